#pragma once

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/SalesRows.h"
#include "sales/SalesBillKinds.h"
#include "support/Fixtures.h"

#include <QString>
#include <QVariantList>

// A database with the administrator logged in and the message and dialog hooks installed, for
// the order store, editor, chooser and tab.
class OrderTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        RegisterSalesBillKinds();
        OrderLogIn(-1);
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // rightId -1 is the administrator ("admin"); any other a member "李四" with the rights given.
    static void OrderLogIn(int rightId, RightsInfo rights = {})
    {
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.account = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("li");
        g_currentUser.name = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("李四");
        g_currentUser.rightId = rightId;
        g_currentUser.rights = rights;
    }

    static int OrderCount(const QString& sql, const QVariantList& params = {})
    {
        if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    static TransactionProductInfo OrderLine(int productid, const QString& name, double num, double price)
    {
        TransactionProductInfo l;
        l.productid = productid;
        l.productname = name;
        l.num = num;
        l.perprice = price;
        l.discount = 100;
        l.unitpercent = 1;
        l.totalprice = num * price;
        return l;
    }

    MessageLog log;
    DialogScript script;
};
