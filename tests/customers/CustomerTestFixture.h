/*
 * Prepares the global state the customer tests share and offers helpers for storing rows, counting
 * them and reaching the editor's controls by numeric id. The code under test reads the current
 * user from a global, so a test changes its member there before opening a window.
 */
#pragma once

#include "customers/CustomerEdit.h"
#include "customers/CustomersModule.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

// A database with the default catalogue and category values, the customers module registered
// and a logged-in member (the administrator unless a test changes the right).
class CustomerTest : public DbTest
{
protected:
    // The base class comes first, because seeding needs its database. The user is reset before it
    // is filled, so no right from an earlier test remains.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(SeedConfigTables(), 1);
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.name = QStringLiteral("张三");
        g_currentUser.rightId = -1;
        RegisterCustomersModule();
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    static void LogInAs(const QString& name, int rightId)
    {
        // Changes name and right only. Single rights such as modifyOthersCustomer keep their last
        // value.
        g_currentUser.name = name;
        g_currentUser.rightId = rightId;
    }

    // A stored customer with its primary contact person.
    static CustomerInfo StoreCustomer(const QString& company, const QString& contactor, const QString& seller)
    {
        CustomerInfo c;
        c.companyname = company;
        c.contactor = contactor;
        c.seller = seller;
        EXPECT_EQ(InsertCustomer(c), 1);
        // Read before the contact person is inserted, since that insert would replace the last id.
        c.customerid = static_cast<int>(GetLastInsertId());
        ContactorInfo p;
        p.customerid = c.customerid;
        p.isprimary = 1;
        p.contactorname = contactor;
        EXPECT_EQ(InsertContactor(p), 1);
        return c;
    }

    // The query has to name its number n. Without a readable value the result stays 0.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params)) << sql.toStdString();
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    static void ShowField(const QString& dbname, int shown)
    {
        ASSERT_EQ(g_localDb.ExecSql(
                      QStringLiteral("update listctrlcolumns set isshow = ? where databasecolumnname = ?"),
                      {shown, dbname}),
                  1);
    }

    // The id has to belong to a QLineEdit, because the cast result is used unchecked.
    static void SetText(CCustomerEdit& e, int id, const QString& text)
    {
        qobject_cast<QLineEdit*>(e.Control(id))->setText(text);
    }
    static QString Text(CCustomerEdit& e, int id) { return qobject_cast<QLineEdit*>(e.Control(id))->text(); }
    static QComboBox* Combo(CCustomerEdit& e, int id) { return qobject_cast<QComboBox*>(e.Control(id)); }
};

// Ids of the fields the tests type into.
enum TestFieldId
{
    kContactorId = 1055,
    kCompanyId = 1046,
    kPhoneId = 1032,
    kCustomerTypeId = 1056,
    kSelfTime0Id = 1383,
};
