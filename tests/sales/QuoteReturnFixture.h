/*
 * Gives sales tests a seeded database and a current user whose rights do not get in the way, plus
 * small builders for the rows they start from. SetUp runs before each test and TearDown puts the
 * global user back, so no login leaks into the next one. The Store helpers insert a row through
 * the application's own insert functions and return the struct with its new id filled in, ready
 * for linking further rows. Count reads results back.
 */
#pragma once

#include "common/DialogContactColumn.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/SalesHelpers.h"
#include "data/Seeding.h"
#include "sales/SalesBillKinds.h"
#include "support/Fixtures.h"

// A database with the default catalogues, a logged-in administrator and helpers that store the
// orders, quotations and returns the tests start from.
class QuoteReturnTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        RegisterSalesBillKinds();
        // The configuration tables live in the database, so they can be seeded only after
        // DbTest::SetUp has run.
        ASSERT_EQ(SeedConfigTables(), 1);
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.name = QStringLiteral("张三");
        // With this id the return editor lets a bill be changed although no rights flag is set.
        // Tests of the rights replace it, for example with 3, and then set the flags one by one.
        g_currentUser.rightId = -1;
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // The query has to name its result column n. A failed query gives -1, so it cannot pass for a
    // count of 0.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        if (!g_localDb.ExecQuery(sql, params))
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    static CustomerInfo StoreCustomer(const QString& company, const QString& contactor)
    {
        CustomerInfo c;
        c.companyname = company;
        c.contactor = contactor;
        c.phone = QStringLiteral("010-1234");
        c.fax = QStringLiteral("010-5678");
        c.address = QStringLiteral("北京路1号");
        EXPECT_EQ(InsertCustomer(c), 1);
        // The id must be fetched directly after the insert, before another insert replaces it.
        c.customerid = static_cast<int>(GetLastInsertId());
        return c;
    }

    // The customer id is stored as given and no customer is created for it. The order has no
    // product lines either; a test that needs them inserts them with the returned transactionid.
    static TransactionInfo StoreTestOrder(int customerid, const QString& title)
    {
        TransactionInfo o;
        o.customerid = customerid;
        o.selltitle = title;
        o.compname = QStringLiteral("甲公司");
        o.contactorname = QStringLiteral("李四");
        o.seller = QStringLiteral("张三");
        o.donetime = QStringLiteral("2026-03-12 10:30:00");
        EXPECT_EQ(InsertTransaction(o), 1);
        o.transactionid = static_cast<int>(GetLastInsertId());
        return o;
    }

    // The user's part in the contract-field settings: the second spare field named "交货期",
    // the first one dropped.
    static int NameDeliveryDropFirstContractField(CDialogContactColumn* d)
    {
        for (ContractColumnInfo& c : d->contractColumns)
            if (c.databasecolumnname == QStringLiteral("selfdef1")) {
                c.isshow = 1;
                c.listctrlcolumnname = QStringLiteral("交货期");
            }
        // The field is copied into removedColumns while its entry stays in contractColumns.
        for (const ContractColumnInfo& c : d->contractColumns)
            if (c.databasecolumnname == QStringLiteral("selfdef0"))
                d->removedColumns.push_back(c);
        return IDOK;
    }

    static ProductInfo StoreProduct(const QString& name, double declareprice, double costprice)
    {
        ProductInfo p;
        p.productname = name;
        p.productno = name + QStringLiteral("-01");
        p.declareprice = declareprice;
        p.costprice = costprice;
        EXPECT_EQ(InsertProduct(p), 1);
        p.productid = static_cast<int>(GetLastInsertId());
        return p;
    }
};
