/*
 * Gives the order tests a known user, a fixed time and short ways to store and count rows. Order
 * builds an order in memory, AddOrder stores it and returns it with its new id, and Count asks the
 * database directly, past any view. The logged-in user is global state that tests may change at
 * will, because SetUp and TearDown both put it back to empty. The using directive brings the _s
 * literals to the files that include this header.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/SalesHelpers.h"
#include "data/Seeding.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"
#include "sales/SalesModule.h"
#include "support/Fixtures.h"

#include <QItemSelectionModel>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A database with the default catalogues, two members (张三 and 李四, the latter of right 2), the
// sales module registered, the administrator 张三 logged in and the clock at 2026-12-10 09:30.
class OrderListTest : public DbTest
{
protected:
    void SetUp() override
    {
        // Comes first because the seeding and the inserts below need the open database.
        DbTest::SetUp();
        ASSERT_EQ(SeedConfigTables(), 1);
        // Starts from empty, as the loop appends to allMembers and would otherwise add to what an
        // earlier test left.
        g_currentUser = CurrentUserInfo{};
        for (const auto& [name, right] :
             {std::pair{QStringLiteral("张三"), -1}, {QStringLiteral("李四"), 2}}) {
            DeptMemberInfo m;
            m.name = name;
            g_currentUser.allMembers.push_back(m);
            ASSERT_EQ(g_localDb.ExecSql(
                          QStringLiteral("insert into members (account, name, memberright) values(?, ?, ?)"),
                          {name, name, right}),
                      1);
        }
        g_currentUser.loggedIn = 1;
        g_currentUser.name = QStringLiteral("张三");
        g_currentUser.rightId = -1;
        // Without a fixed time the list's starting period, this month up to today, would move away
        // from the dates of the test orders.
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        RegisterSalesModule();
    }
    void TearDown() override
    {
        clock.reset();
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // A plain member who sees only his own rows.
    static void LogInAsMember(const QString& name)
    {
        g_currentUser.name = name;
        g_currentUser.rightId = 2;
        // Emptied so that no single permission given earlier in the test stays in force.
        g_currentUser.rights = RightsInfo{};
    }

    // A stored order with one line of `product` (quantity 1 at the order's total).
    static TransactionInfo AddOrder(TransactionInfo order, const QString& product = QString())
    {
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_EQ(InsertTransaction(order), 1);
        // Has to be read before the line is inserted, which changes the last id. The order is a
        // copy, so callers need the returned one to know the id.
        order.transactionid = static_cast<int>(GetLastInsertId());
        if (!product.isEmpty()) {
            TransactionProductInfo line;
            line.tradeid = order.transactionid;
            line.customerid = order.customerid;
            line.productname = product;
            line.num = 1;
            line.perprice = order.doneprice;
            line.totalprice = order.doneprice;
            line.sellor = order.seller;
            line.selltitle = order.selltitle;
            line.selltime = order.donetime;
            EXPECT_EQ(InsertTransactionProduct(line), 1);
        }
        return order;
    }

    // Stores nothing. Amounts, states and customer keep their defaults until the test sets them.
    static TransactionInfo Order(const QString& title, const QString& seller, const QString& donetime)
    {
        TransactionInfo t;
        t.selltitle = title;
        t.seller = seller;
        t.donetime = donetime;
        return t;
    }

    static int Count(const QString& sql, const QVariantList& params = {})
    {
        // The statement must name its result n. If no such field can be read, the count stays 0.
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params)) << sql.toStdString();
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    // Selects the rows of the records one after the other, as a user ctrl-clicking them.
    static void SelectInOrder(ReportControl* list, const std::vector<int>& rows)
    {
        // Selects row by row because printing and reassigning go by the order of selection, not by
        // the order of the rows.
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->GetModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<FixedClock> clock;
};
