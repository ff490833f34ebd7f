/*
 * Sets up the ground the finance tests share: a clock fixed at one moment, a logged-in user, the
 * finance views registered and helpers that fill the database. A test stores its rows with the
 * static helpers, opens a view with Open and checks what the view shows or what Count finds. The
 * current user is a global, so SetUp puts it in place and TearDown resets it. The base class is
 * set up first and torn down last, since everything here builds on it.
 */
#pragma once

#include "common/ViewRegistry.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "finance/BankAccountStore.h"
#include "finance/FinanceModule.h"
#include "support/Fixtures.h"

#include <memory>

// A database with a logged-in administrator and the finance views registered, and helpers that
// store accounts and the rows that move money through them.
class FinanceTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        LogInAs(QStringLiteral("张三"), true);
        RegisterFinanceModule();
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        m_clock.reset();
        DbTest::TearDown();
    }

    // Replaces the whole user, so a right set by hand must be set after this call or it is lost.
    // With mayEdit left out, a user who is no administrator can still edit and delete receipts.
    static void LogInAs(const QString& name, bool administrator, bool mayEdit = true)
    {
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.name = name;
        g_currentUser.rightId = administrator ? -1 : 7;
        g_currentUser.rights.editReceipts = mayEdit ? 1 : 0;
        g_currentUser.rights.deleteReceipts = mayEdit ? 1 : 0;
    }

    static int Account(const QString& name, const QString& viewers = QString())
    {
        BankAccInfo a;
        a.accname = name;
        a.lookpersion = viewers;
        const int id = InsertBankAccount(a);
        EXPECT_GT(id, 0);
        return id;
    }

    // Proctype 0 puts the amount in inmoneynum, another value in outmoneynum. The account name is
    // made from the id, so account 3 is stored as 账户3 whatever name Account gave it.
    static int Entry(int account, int proctype, double amount, const QString& day,
                     const QString& summary = {})
    {
        BankAccDetailInfo e;
        e.bankaccid = account;
        e.bankaccname = QStringLiteral("账户%1").arg(account);
        e.proctype = proctype;
        (proctype == 0 ? e.inmoneynum : e.outmoneynum) = amount;
        e.proctime = day;
        e.summary = summary;
        EXPECT_TRUE(InsertDirectEntry(e));
        return e.bankproclistid;
    }

    static BankAccChangeInfo Transfer(int from, int to, double amount, const QString& day,
                                      const QString& summary = {})
    {
        BankAccChangeInfo t;
        t.outbankid = from;
        t.outbankaccname = QStringLiteral("账户%1").arg(from);
        t.inbankid = to;
        t.inbankaccname = QStringLiteral("账户%1").arg(to);
        t.chanagemoney = amount;
        t.proctime = day;
        t.summary = summary;
        t.addpersion = QStringLiteral("张三");
        EXPECT_TRUE(StoreTransfer(t));
        return t;
    }

    // A receipt (type 0) or payment (type 1) of `total` on the account, `fromAdvance` of it
    // drawn from an advance, as the receipt editor stores it.
    static int Receipt(int account, int type, double total, double fromAdvance, const QString& day,
                       int yewutype = 0, int tradeid = 0)
    {
        // A total of 500 with 300 from an advance stores 500 as the record's amount, 300 as
        // decpremoney and only the remaining 200 as bank money.
        YingShouRecordInfo r;
        r.recvbankid = account;
        r.recvbankacc = QStringLiteral("账户%1").arg(account);
        r.type = type;
        (type == 0 ? r.inmoneyrecord : r.outmoneyrecord) = total;
        (type == 0 ? r.inbankmoney : r.outbankmoney) = total - fromAdvance;
        r.decpremoney = fromAdvance;
        r.owetime = day;
        r.yingshoutype = QStringLiteral("货款");
        r.yewutype = yewutype;
        r.tradeid = tradeid;
        EXPECT_EQ(InsertYingShouRecord(r), 1);
        // Takes the id of the latest insert, so no other insert may come between.
        return static_cast<int>(GetLastInsertId());
    }

    // An advance received (inouttype 0) or paid (1); yewutype 3 is a direct deduction, whose
    // amount is negative.
    static void Advance(int account, int inouttype, double amount, const QString& day, int yewutype = 0)
    {
        EXPECT_TRUE(g_localDb.Execute(
            QStringLiteral(
                "insert into prepayshou (assbankid, assbankacc, inouttype, preshoumoney, prepaymoney, "
                "owetime, prepayshoutype, yewutype) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {account, QStringLiteral("账户%1").arg(account), inouttype, inouttype == 0 ? amount : 0.0,
             inouttype == 1 ? amount : 0.0, day, QStringLiteral("预收"), yewutype}));
    }

    static int Count(const QString& sql, const QVariantList& params = {})
    {
        // The query must name its number n. A failed query gives -1, which no test can mistake for
        // a count of 0.
        if (!g_localDb.ExecQuery(sql, params))
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    template <class View> static std::unique_ptr<View> Open(const QString& className)
    {
        // The caller owns the view; a class name that does not create a View gives a null pointer.
        return std::unique_ptr<View>(qobject_cast<View*>(CreateViewByClass(className, className)));
    }

    // Lives as long as the test; a test can set it to move on to another day.
    std::unique_ptr<FixedClock> m_clock;
};
