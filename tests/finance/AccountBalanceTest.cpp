/*
 * Checks the bank account list: the balances it computes, who may see an account, and what adding
 * or deleting one does to linked rows. Tests store accounts and money movements through the
 * fixture's helpers, then open the view or call the data functions and compare texts or table
 * contents. Balances are compared as Money texts with two decimals, not as doubles. The view shows
 * new movements only after OnQuery, so Balances sets the period and queries before it reads.
 * Dialogs and message boxes are answered by scripts that must be queued before the command runs.
 */
#include "FinanceFixture.h"

#include "common/hooks/TeamDialogs.h"
#include "common/listpage/FilterStrip.h"
#include "data/Money.h"
#include "data/SalesHelpers.h"
#include "data/ScopedLookups.h"
#include "data/TeamRows.h"
#include "finance/BankAccInfoView.h"
#include "finance/DialogBankAccInfo.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace Qt::StringLiterals;

class AccountBalanceTest : public FinanceTest
{
protected:
    // The four balances of the account as the list shows them for the days.
    QStringList Balances(int account, const QDate& from, const QDate& to)
    {
        // Each call opens a fresh view, so a period set by an earlier call cannot carry over.
        auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
        view->Filter(CBankAccInfoView::kPeriodFilter)->SetPeriod(from, to);
        view->OnQuery();
        for (const BankAccInfo& a : view->Accounts())
            if (a.bankaccinfoid == account)
                return {Money::FromDouble(a.origmoney).Text(), Money::FromDouble(a.inmoney).Text(),
                        Money::FromDouble(a.outmoney).Text(), Money::FromDouble(a.lastmoney).Text()};
        // An account that is not listed gives an empty list, which cannot be mistaken for four
        // zero balances.
        return {};
    }
};

TEST_F(AccountBalanceTest, EachSourceCountsOnceByItsDay)
{
    const int a = Account(u"基本户"_s);
    const int b = Account(u"现金"_s);
    const QDate from(2026, 3, 10), to(2026, 3, 20);
    // The 50 falls the day before the period and so goes to the opening balance. The transfer
    // falls within it and counts once per side: 50 - 20 = 30 closes the first account, and 0 + 20
    // = 20 the second.
    Entry(a, 0, 50, u"2026-03-09"_s);
    Transfer(a, b, 20, u"2026-03-15"_s, u"备用金"_s);
    EXPECT_EQ(Balances(a, from, to), (QStringList{u"50.00"_s, u"0.00"_s, u"20.00"_s, u"30.00"_s}));
    EXPECT_EQ(Balances(b, from, to), (QStringList{u"0.00"_s, u"20.00"_s, u"0.00"_s, u"20.00"_s}));

    struct Case
    {
        const char* what;
        std::function<void(int account)> add;
        QStringList expected; // opening, in, out, closing for 03-10..03-20
    };
    // In each case the closing figure is opening plus in minus out. The receipt of 1000 with 300
    // deducted brings in 700, since the advance had already reached an account. The first case
    // carries a time of day to show that 08:00 on the start day is still within the period.
    const Case cases[] = {
        {"on the start day: within, not before",
         [](int c) { Entry(c, 0, 10, u"2026-03-10 08:00:00"_s); },
         {u"0.00"_s, u"10.00"_s, u"0.00"_s, u"10.00"_s}},
        {"on the end day: within and up to the end",
         [](int c) { Entry(c, 1, 10, u"2026-03-20"_s); },
         {u"0.00"_s, u"0.00"_s, u"10.00"_s, u"-10.00"_s}},
        {"after the end: nowhere",
         [](int c) { Entry(c, 0, 10, u"2026-03-21"_s); },
         {u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}},
        {"a receipt of 1000 with 300 from an advance",
         [](int c) { Receipt(c, 0, 1000, 300, u"2026-03-12"_s); },
         {u"0.00"_s, u"700.00"_s, u"0.00"_s, u"700.00"_s}},
        {"a payment before the days",
         [](int c) { Receipt(c, 1, 40.1, 0, u"2026-03-01"_s); },
         {u"-40.10"_s, u"0.00"_s, u"0.00"_s, u"-40.10"_s}},
        {"an advance and a deduction of it",
         [](int c) {
             // The deduction is a negative amount on the incoming side, so it lowers the income to
             // 500 - 120 = 380 and does not appear as money out.
             Advance(c, 0, 500, u"2026-03-11"_s);
             Advance(c, 0, -120, u"2026-03-12"_s, 3);
         },
         {u"0.00"_s, u"380.00"_s, u"0.00"_s, u"380.00"_s}},
        {"cents stay exact",
         [](int c) {
             // A double cannot hold 0.1 exactly; ten such entries must still show as 1.00.
             for (int i = 0; i < 10; ++i)
                 Entry(c, 0, 0.1, u"2026-03-13"_s);
         },
         {u"0.00"_s, u"1.00"_s, u"0.00"_s, u"1.00"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new account per case keeps the rows of earlier cases out of its balances, as Balances
        // picks the account by id.
        const int account = Account(QString::fromUtf8(c.what));
        c.add(account);
        EXPECT_EQ(Balances(account, from, to), c.expected);
    }
}

TEST_F(AccountBalanceTest, StartAfterEndSumsNothingWithinAndClosesAtTheEndDay)
{
    // The closing balance is summed on its own up to the end day. Opening plus in minus out would
    // give 130 here, but only the entry of 03-05 lies on or before 03-10, hence 100.
    const int a = Account(u"基本户"_s);
    Entry(a, 0, 100, u"2026-03-05"_s);
    Entry(a, 0, 30, u"2026-03-15"_s);
    // From 03-20 back to 03-10: opening before 03-20 is 130, closing up to 03-10 is 100.
    EXPECT_EQ(Balances(a, QDate(2026, 3, 20), QDate(2026, 3, 10)),
              (QStringList{u"130.00"_s, u"0.00"_s, u"0.00"_s, u"100.00"_s}));
}

TEST_F(AccountBalanceTest, StatusLineTotalsEveryListedAccount)
{
    MessageLog messages;
    // Before any account exists the status line must still show four zeros.
    auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
    EXPECT_EQ(view->StatusText(),
              u"账户期初总金额为: 0.00, 本期收入: 0.00, 本期支出: 0.00, 当前余额: 0.00"_s);
    const int a = Account(u"基本户"_s);
    const int b = Account(u"现金"_s);
    // No period is set, so the view's own default applies: the February entry falls before it and
    // the March transfer within it. The transfer adds 20 to both income and expense, so the total
    // stays at 50.
    Entry(a, 0, 50, u"2026-02-01"_s);
    Transfer(a, b, 20, u"2026-03-15"_s);
    view->OnQuery();
    EXPECT_EQ(view->StatusText(),
              u"账户期初总金额为: 50.00, 本期收入: 20.00, 本期支出: 20.00, 当前余额: 50.00"_s);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(AccountBalanceTest, MembersSeeTheAccountsWhoseViewersNameThem)
{
    // Viewers are stored with a semicolon on both sides of each name, which keeps A from matching
    // inside ;AB;.
    Account(u"甲乙"_s, u";AB;"_s);
    Account(u"甲"_s, u";AB;;A;"_s);
    Account(u"无人"_s);
    struct Case
    {
        QString name;
        bool administrator;
        QStringList seen;
    };
    // Matching ignores case, so a finds the account naming A. The names with % and _ must match
    // literally: taken as SQL wildcards, A_ would find ;AB; and % would find any account that
    // names a viewer. The account without viewers is seen by the administrator alone.
    const Case cases[] = {
        {u"A"_s, false, {u"甲"_s}},
        {u"a"_s, false, {u"甲"_s}},
        {u"AB"_s, false, {u"甲乙"_s, u"甲"_s}},
        {u"A%"_s, false, {}},
        {u"%"_s, false, {}},
        {u"_"_s, false, {}},
        {u"A_"_s, false, {}},
        {u"admin"_s, true, {u"甲乙"_s, u"甲"_s, u"无人"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        LogInAs(c.name, c.administrator);
        QStringList seen;
        for (const BankAccInfo& a : LoadVisibleBankAccounts())
            seen << a.accname;
        EXPECT_EQ(seen, c.seen);
        auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
        // The list must apply the same rule as LoadVisibleBankAccounts, so its record count is
        // held against the same expectation.
        EXPECT_EQ(view->List()->GetRecords()->GetCount(), c.seen.size());
    }
}

TEST_F(AccountBalanceTest, NewAccountWithViewersIsStoredAndListed)
{
    MessageLog messages;
    DialogScript script;
    // One entry for each time the viewers are chosen; the hook hands out the first and removes it.
    // The hook captures this vector by reference, so it must outlive the dialog calls.
    std::vector<std::vector<DeptMemberInfo>> choices = {
        {DeptMemberInfo{0, {}, {}, u"A"_s, 1}, DeptMemberInfo{0, {}, {}, u"B"_s, 2}},
        {DeptMemberInfo{0, {}, {}, u"D"_s, 4}}};
    ChooseMembersDialog().Install([&choices](std::vector<DeptMemberInfo>& chosen) {
        chosen = choices.front();
        choices.erase(choices.begin());
        return true;
    });
    auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
    // A name of blanks counts as empty and leaves the dialog open with its result at 0. Choosing
    // viewers a second time replaces the first choice instead of adding to it, so ;A;;B; becomes
    // ;D;.
    script.Next<CDialogBankAccInfo>([](CDialogBankAccInfo* d) {
        d->accnameEdit->setText(u"   "_s);
        d->OnOK();
        EXPECT_EQ(d->result(), 0); // stays open
        d->OnChooseViewers();
        EXPECT_EQ(d->viewersEdit->toPlainText(), u";A;;B;"_s);
        d->OnChooseViewers();
        EXPECT_EQ(d->viewersEdit->toPlainText(), u";D;"_s);
        d->accnameEdit->setText(u"  基本户 "_s);
        d->bankaccEdit->setText(u" 6222 "_s);
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->OnAddAccount();
    EXPECT_EQ(messages.Texts(), QStringList{u"账户名称不能为空"_s});
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
    // The condition 1 = 1 loads the whole table, so the size check also shows that the refused
    // first attempt stored nothing.
    const std::vector<BankAccInfo> stored = LoadRowsWhere<BankAccInfo>(u"1 = 1"_s, {});
    ASSERT_EQ(stored.size(), 1u);
    // The name is stored trimmed, while the account number keeps the blanks as typed.
    EXPECT_EQ(stored[0].accname, u"基本户"_s);
    EXPECT_EQ(stored[0].bankacc, u" 6222 "_s);
    EXPECT_EQ(stored[0].lookpersion, u";D;"_s);

    // A member without the rights of receipts opens an account too.
    messages.Clear();
    LogInAs(u"D"_s, false, false);
    script.Next<CDialogBankAccInfo>([](CDialogBankAccInfo* d) {
        d->accnameEdit->setText(u"现金"_s);
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->OnAddAccount();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    // Both queued dialogs were really opened, one for each add command.
    EXPECT_EQ(script.Count(), 2);
    // Read from the table and not from the list, so the result does not depend on which accounts D
    // may see.
    EXPECT_EQ(Count(u"select count(*) as n from bankaccinfo where accname = '现金'"_s), 1);
}

TEST_F(AccountBalanceTest, DeletingAnAccountTakesItsRowsAndKeepsThePaidStateTrue)
{
    const int a = Account(u"基本户"_s);
    const int b = Account(u"现金"_s);
    TransactionInfo order;
    order.doneprice = 1000;
    ASSERT_EQ(InsertTransaction(order), 1);
    const int orderId = static_cast<int>(GetLastInsertId());
    // The two receipts together cover the order: 600 + 400 = 1000. They sit on different accounts,
    // so deleting one account leaves the order partly paid.
    Receipt(a, 0, 600, 0, u"2026-03-12"_s, 0, orderId);
    Receipt(b, 0, 400, 0, u"2026-03-12"_s, 0, orderId);
    // Brings the order's stored paid state up to date with both receipts, so the delete has a
    // state to correct.
    ASSERT_TRUE(UpdateTransactionPaidState(orderId));
    Entry(a, 0, 50, u"2026-03-09"_s);
    const BankAccChangeInfo t = Transfer(a, b, 20, u"2026-03-15"_s);
    Advance(a, 0, 30, u"2026-03-15"_s);

    MessageLog messages;
    // The answer to the delete question has to be set before the command asks it.
    messages.Answer(IDYES);
    auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
    // The first record is the account created first, as the count on its id below confirms.
    ASSERT_TRUE(view->List()->SetFocusedRecord(view->List()->GetRecords()->GetAt(0)));
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(),
              QStringList{u"您确定要删除？删除之后与之关联的收款记录，付款记录将一并删除, 请慎删"_s});
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
    EXPECT_EQ(Count(u"select count(*) as n from bankaccinfo where bankaccinfoid = ?"_s, {a}), 0);
    // No entry of the account remains, whether entered directly or made by a transfer.
    EXPECT_EQ(Count(u"select count(*) as n from bankproclist where bankaccid = ?"_s, {a}), 0);
    EXPECT_EQ(Count(u"select count(*) as n from yingshourecord where recvbankid = ?"_s, {a}), 0);
    // The transfer, its other half and the advance stay.
    EXPECT_EQ(
        Count(u"select count(*) as n from bankaccchange where bankaccchangeid = ?"_s, {t.bankaccchangeid}),
        1);
    EXPECT_EQ(Count(u"select count(*) as n from bankproclist where bankaccid = ? and genid = ?"_s,
                    {b, t.bankaccchangeid}),
              1);
    EXPECT_EQ(Count(u"select count(*) as n from prepayshou where assbankid = ?"_s, {a}), 1);
    // The order has 400 received now.
    const TransactionInfo after = LoadRowById<TransactionInfo>(orderId);
    EXPECT_EQ(after.ispaid, 0);
    EXPECT_EQ(Money::FromDouble(after.areadyrecvprice).Text(), u"400.00"_s);
    // What remains on the second account is the receipt of 400 and its half of the transfer, 20.
    EXPECT_EQ(Balances(b, QDate(2026, 3, 1), QDate(2026, 3, 20)),
              (QStringList{u"0.00"_s, u"420.00"_s, u"0.00"_s, u"420.00"_s}));
}

// A purchase's paid state counts every payment linked to it, whoever the payer was entered as;
// deleting an account recounts it by that same rule.
TEST_F(AccountBalanceTest, DeletingAnAccountRecountsPurchasesByEveryLinkedPayment)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, int>> kept;    // amount, yewutype, on the account kept
        std::vector<std::pair<double, int>> deleted; // on the account deleted
        int haspaid;
        int purchasestatus;
        const char16_t* needpay;
    };
    // Each purchase costs 1000. With 600 kept, 400 is still owed; with nothing kept, the whole
    // 1000 is. In the last case 700 + 300 from kinds 0 and 2 still cover the price after the 50 is
    // gone, so the purchase stays paid.
    const Case cases[] = {
        {"400 and 600 paid to a supplier, the 400's account deleted",
         {{600, 1}},
         {{400, 1}},
         0,
         0,
         u"400.00"},
        {"paid once as a customer-kind payment, its account deleted", {}, {{1000, 0}}, 0, 0, u"1000.00"},
        {"a supplier payment deleted, a customer-kind one covering the rest",
         {{700, 0}, {300, 2}},
         {{50, 1}},
         1,
         2,
         u"0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int kept = Account(u"基本户"_s);
        const int gone = Account(u"现金"_s);
        PurchaseInfo purchase;
        // The purchase starts as paid with status 2, so in the first two cases a delete that
        // skipped the recount would leave the wrong state behind.
        purchase.purchaseacc = 1000;
        purchase.haspaid = 1;
        purchase.purchasestatus = 2;
        ASSERT_EQ(InsertPurchase(purchase), 1);
        const int id = static_cast<int>(GetLastInsertId());
        for (const auto& [amount, kind] : c.kept)
            Receipt(kept, 1, amount, 0, u"2026-03-12"_s, kind, id);
        for (const auto& [amount, kind] : c.deleted)
            Receipt(gone, 1, amount, 0, u"2026-03-12"_s, kind, id);

        // Calls the data function directly, without the view and its question.
        ASSERT_TRUE(DeleteBankAccount(gone));
        const PurchaseInfo after = LoadPurchase(id);
        EXPECT_EQ(after.haspaid, c.haspaid);
        EXPECT_EQ(after.purchasestatus, c.purchasestatus);
        EXPECT_EQ(Money::FromDouble(after.needpay).Text(), QString::fromUtf16(c.needpay));
    }
}

TEST_F(AccountBalanceTest, AFailedAccountDeleteLeavesEverything)
{
    const int a = Account(u"基本户"_s);
    Entry(a, 0, 50, u"2026-03-09"_s);
    // Gives the trigger below a receipt row to refuse.
    Receipt(a, 0, 600, 0, u"2026-03-12"_s);
    MessageLog messages;
    auto view = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
    const QStringList before = TableDump({"bankaccinfo", "bankproclist", "yingshourecord"});
    // Makes the database reject the delete of receipts, so the account delete fails inside its
    // work. It is set after the dump and stays in force until the test ends.
    RefusingTrigger refuse(u"before delete on yingshourecord"_s);
    view->List()->SelectAllRows();
    view->RunCommand(ListCommand::Delete);
    // Just the last message is compared, because the delete question comes before it.
    EXPECT_EQ(messages.Last(), u"删除账户失败"_s);
    // The delete must be all or nothing: the account and its direct entry have to survive along
    // with the receipt that was refused.
    EXPECT_EQ(TableDump({"bankaccinfo", "bankproclist", "yingshourecord"}), before);
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
}

} // namespace
