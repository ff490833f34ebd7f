/*
 * Prepares a database, a logged-in user and recorded messages, dialogs and menus for the purchase
 * tests, with short ways to insert suppliers, purchases and products. The logged-in user is a
 * global, so it is set after the database is up and cleared before that is taken down. The helpers
 * that insert return the new row's id, read straight after the insert because a later one would
 * replace it.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "purchase/PurchaseModule.h"
#include "purchase/SupplierStore.h"
#include "support/Fixtures.h"

using namespace Qt::Literals::StringLiterals;

#include <QString>
#include <QVariantList>

// A database with the purchase module registered, the administrator logged in and the message,
// dialog and menu hooks installed.
class PurchaseTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        RegisterPurchaseModule();
        LogIn(-1);
    }
    // g_currentUser outlives the test, so a login left here would carry over into the next one.
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // rightId -1 is the administrator ("admin"); any other the member "李四" with the rights given.
    static void LogIn(int rightId, RightsInfo rights = {})
    {
        // Starts from an empty user, so nothing from an earlier LogIn in the same test remains.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.account = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("li");
        g_currentUser.name = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("李四");
        g_currentUser.rightId = rightId;
        g_currentUser.rights = rights;
    }

    static int Count(const QString& sql, const QVariantList& params = {})
    {
        // Stays -1 when the query yields no row, so a failed statement cannot pass for a count of
        // 0.
        int n = -1;
        g_localDb.StepQuery(sql, params, [&n](const CSqliteRowView& row) { n = row.Int(0); });
        return n;
    }

    static int AddSupplier(const QString& name, const QString& owner = QStringLiteral("admin"),
                           const QString& addr = {})
    {
        SupplierInfo s;
        s.suppliercomp = name;
        s.ownpersion = owner;
        s.addpersion = owner;
        s.addr = addr;
        s.contactorname = name + QStringLiteral("联系人");
        s.contactorphone = QStringLiteral("0571-1");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(InsertRowReturningCount(s), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // A stored purchase of the supplier with its amount and what is still to pay.
    static int AddPurchase(int supplierId, double acc, double needpay,
                           const QString& day = QStringLiteral("2026-03-05"),
                           const QString& addpersion = QStringLiteral("admin"))
    {
        // Inserts the purchase row alone, without lines. StorePurchase is the way to get both.
        PurchaseInfo p;
        p.customerid = supplierId;
        p.supplier = QStringLiteral("供应商%1").arg(supplierId);
        p.purchaseacc = acc;
        p.needpay = needpay;
        p.purchasetime = day + QStringLiteral(" 10:00:00");
        p.addpersion = addpersion;
        p.purchasepersion = addpersion;
        p.needinstorage = 1;
        p.purchasetilte = QStringLiteral("采购%1").arg(acc);
        EXPECT_EQ(InsertRowReturningCount(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // Builds a line in memory without storing it.
    static PurchaseProductInfo Line(int productid, double num, double price, const QString& day = {},
                                    int supplierId = 0)
    {
        PurchaseProductInfo l;
        l.productid = productid;
        l.productname = QStringLiteral("产品%1").arg(productid);
        l.num = num;
        l.perprice = price;
        l.discount = 100;
        l.unitpercent = 1;
        // Right for the full price set here, as 2 × 10 = 20. A test that changes quantity, price
        // or discount afterwards has to see to the total itself.
        l.totalprice = num * price;
        l.purchasetime = day;
        l.customerid = supplierId;
        l.supplier = QStringLiteral("供应商%1").arg(supplierId);
        return l;
    }

    static int AddProduct(const QString& name, double cost)
    {
        EXPECT_EQ(
            g_localDb.ExecSql(QStringLiteral("insert into product (productname, costprice) values(?, ?)"),
                              {name, cost}),
            1);
        return static_cast<int>(GetLastInsertId());
    }

    // As fixture members these exist before SetUp and until after TearDown, and each test gets new
    // ones.
    MessageLog log;
    DialogScript script;
    MenuScript menu;
};
