/*
 * Gives inventory tests a known starting state and short helpers to fill it. A test usually stores
 * a product with AddProduct and passes the returned id to Line, BookIn or Stock; Line and Stock
 * read the product back from the database, so it has to be stored first. The logged-in user is a
 * global that SetUp fills and TearDown resets, while the clock, message log and dialog script are
 * members that live as long as one test.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/DefaultRows.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/StockHelpers.h"
#include "inventory/InventoryModule.h"
#include "support/Fixtures.h"

// A database with the product columns seeded, two warehouses, the administrator logged in, the
// inventory module registered and the message and dialog hooks installed.
class InventoryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(SeedProductColumns(), 1);
        // The first name is the beginning of the second, so code that matched warehouses by prefix
        // would mix their rows. The order counts too: tests pick a warehouse by its position.
        for (const char* name : {"一号库", "一号库东"})
            ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage (storagename) values (?)"),
                                        {QString::fromUtf8(name)}),
                      1);
        LogIn(-1);
        RegisterInventoryModule();
    }
    void TearDown() override
    {
        // The user is a global, so without this the login would carry over into the next test of
        // the process.
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // rightId -1 is the administrator; any other id a member with the rights given.
    static void LogIn(int rightId, RightsInfo rights = {})
    {
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.account = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("li");
        g_currentUser.name = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("李四");
        g_currentUser.rightId = rightId;
        g_currentUser.rights = rights;
    }

    // The stock is put straight on the product, with no movement made here. The id is that of the
    // last insert, so no other insert may come between the two calls.
    static int AddProduct(const QString& name, double stock = 0.0)
    {
        ProductInfo p;
        p.productname = name;
        p.productno = name + QStringLiteral("-01");
        p.unit = QStringLiteral("个");
        p.curstoragenum = stock;
        EXPECT_EQ(InsertProduct(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // Both quantities are set so that one helper serves bills of either direction; a test that
    // needs a one-way movement zeroes the other.
    static InStorageInfo Line(int productid, double num, double unitpercent = 1.0)
    {
        const ProductInfo p = LoadProduct(productid);
        InStorageInfo l;
        l.productid = productid;
        l.productname = p.productname;
        l.productno = p.productno;
        l.productunit = p.unit;
        l.innum = num;
        l.outnum = num;
        l.unitpercent = unitpercent;
        return l;
    }

    static double Stock(int productid) { return LoadProduct(productid).curstoragenum; }

    // Stocks `num` of the product into 一号库 with an in-storage bill, booked.
    static void BookIn(int productid, double num)
    {
        InStorageBillInfo bill;
        bill.storagename = QStringLiteral("一号库");
        bill.instoragestatus = 1;
        InStorageInfo line;
        line.productid = productid;
        line.storagename = bill.storagename;
        line.innum = num;
        line.isproc = 1;
        std::vector<InStorageInfo> lines = {line};
        ASSERT_TRUE(StoreInStorageBill(bill, lines));
    }

    // The query has to name its result column n. A failed query or an empty result gives -1, which
    // can't be mistaken for a count of 0.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    // Makes 2026-12-13 today for the tests, so days written in their rows fall before, on or after
    // it by design.
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    MessageLog log;
    DialogScript script;
};
