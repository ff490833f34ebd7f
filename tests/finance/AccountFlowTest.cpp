/*
 * Checks the account flow view, which merges direct entries and transfers, receipts and payments,
 * and advances into one list with a totals line. The tests store rows through the fixture's
 * helpers or by SQL, open the view over the whole of 2026 and compare the listed lines or the
 * status text. They cover the filters, agreement with the balance list, which rows may be changed
 * here and which accounts a member sees. A filter takes effect at the next OnQuery, so a test sets
 * its filters first and then queries.
 */
#include "FinanceFixture.h"

#include "common/listpage/FilterStrip.h"
#include "data/Money.h"
#include "finance/BankAccDetailView.h"
#include "finance/BankAccInfoView.h"
#include "finance/DialogBankAccDirectProc.h"
#include "lists/MessageRecordBankAccDetail.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace Qt::StringLiterals;

class AccountFlowTest : public FinanceTest
{
protected:
    // The view over every day of every account.
    std::unique_ptr<CBankAccDetailView> OpenFlow()
    {
        // The year-long period covers the dates the tests use, so a row missing from the list is
        // missing for some other reason than its day.
        auto view = Open<CBankAccDetailView>(u"CBankAccDetailView"_s);
        view->Filter(CBankAccDetailView::kPeriodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
        view->OnQuery();
        return view;
    }

    // Each listed line: kind, in, out, account, summary.
    static QStringList Lines(const CBankAccDetailView& view)
    {
        QStringList lines;
        const ReportRecords* records = view.List()->GetRecords();
        for (int i = 0; i < records->GetCount(); ++i) {
            auto* r = dynamic_cast<CMessageRecordBankAccDetail*>(records->GetAt(i));
            BankAccDetailInfo line;
            r->GetInfo(i, &line);
            // The two amounts go into one arg call, which fills both places in a single pass. The
            // summary goes in last, so a percent sign in its text cannot be taken for a
            // placeholder by a later call.
            lines << u"%1|%2|%3|%4|%5"_s.arg(line.proctype)
                         .arg(Money::FromDouble(line.inmoneynum).Text(),
                              Money::FromDouble(line.outmoneynum).Text())
                         .arg(line.bankaccid)
                         .arg(line.summary);
        }
        return lines;
    }

    // A failed ASSERT leaves this helper but not the calling test, which then goes on with
    // whatever row was focused before.
    static void Select(CBankAccDetailView& view, int row)
    {
        ASSERT_TRUE(view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(row)));
    }
};

TEST_F(AccountFlowTest, ThreeSourcesMergeAndEachCountsOnce)
{
    const int a = Account(u"甲"_s);
    Entry(a, 0, 50, u"2026-03-09"_s, u"存现"_s);
    Receipt(a, 0, 1000, 300, u"2026-03-12"_s);
    Receipt(a, 1, 80, 0, u"2026-03-13"_s);
    Advance(a, 0, 500, u"2026-03-14"_s);
    Advance(a, 0, -120, u"2026-03-15"_s, 3);
    // Rows that name no account are never listed.
    Receipt(0, 0, 999, 0, u"2026-03-12"_s);
    Advance(0, 0, 999, u"2026-03-12"_s);
    Entry(0, 0, 999, u"2026-03-12"_s);
    MessageLog messages;
    auto view = OpenFlow();
    // A receipt is listed with the money that reached the account, 1000 - 300 = 700, and its
    // summary names the total and the deduction. The deduction from an advance is listed as
    // negative income.
    EXPECT_EQ(Lines(*view), (QStringList{u"0|50.00|0.00|%1|存现"_s.arg(a),
                                         u"0|700.00|0.00|%1|货款(总额: 1000.00 其中抵扣了 300.00)"_s.arg(a),
                                         u"1|0.00|80.00|%1|货款"_s.arg(a), u"0|500.00|0.00|%1|预收"_s.arg(a),
                                         u"0|-120.00|0.00|%1|预收"_s.arg(a)}));
    // Money in is 50 + 700 + 500 - 120 = 1130, and 1130 - 80 leaves 1050.
    EXPECT_EQ(view->StatusText(), u"数目: 5, 存入: 1130.00, 取出: 80.00, 剩余金额: 1050.00"_s);
    EXPECT_TRUE(messages.Texts().isEmpty());

    // The kind and the date narrow every source.
    view->Filter(CBankAccDetailView::kKindFilter)->SetCurrentIndex(2);
    view->OnQuery();
    EXPECT_EQ(Lines(*view), QStringList{u"1|0.00|80.00|%1|货款"_s.arg(a)});
    view->Filter(CBankAccDetailView::kKindFilter)->SetCurrentIndex(0);
    // A period of a single day includes that day, so the receipt of 03-12 stays listed.
    view->Filter(CBankAccDetailView::kPeriodFilter)->SetPeriod(QDate(2026, 3, 12), QDate(2026, 3, 12));
    view->OnQuery();
    EXPECT_EQ(Lines(*view), QStringList{u"0|700.00|0.00|%1|货款(总额: 1000.00 其中抵扣了 300.00)"_s.arg(a)});
}

// A receipt or payment kept finer than a cent that then got a deduction moves on its account the
// money it stored as reaching or leaving it, and the flow lists that very figure: the flow's sums
// and the account's balances add the same figure per row and round once.
TEST_F(AccountFlowTest, TheFlowAndTheBalancesAddOneFigurePerRow)
{
    struct Case
    {
        const char* what;
        int type;
        double total, deducted, onAccount; // onAccount: as the receipt editor stores it, rounded
        QString flow, balances;            // twice the row
    };
    // In the first two cases the stored figure is already rounded. 10.125 - 1.00 = 9.125 is kept
    // as 9.13, and twice that is 18.26; 20.245 - 0.12 = 20.125 is kept as 20.13, giving 40.26.
    // Working from total less deduction without rounding would give 18.25 and 40.25, so the
    // expected texts show which figure was used.
    const Case cases[] = {
        {"receipts", 0, 10.125, 1.0, 9.13, u"存入: 18.26, 取出: 0.00, 剩余金额: 18.26"_s,
         u"本期收入: 18.26, 本期支出: 0.00"_s},
        {"payments", 1, 20.245, 0.12, 20.13, u"存入: 0.00, 取出: 40.26, 剩余金额: -40.26"_s,
         u"本期收入: 0.00, 本期支出: 40.26"_s},
        // each row shows 9.13: the two as they show, never their sum rounded once (18.25)
        {"kept as another program wrote them", 0, 10.125, 1.0, 9.125,
         u"存入: 18.26, 取出: 0.00, 剩余金额: 18.26"_s, u"本期收入: 18.26, 本期支出: 0.00"_s},
    };
    for (const Case& c : cases) {
        // Only the rows of the case, whichever accounts are listed.
        ASSERT_TRUE(g_localDb.Execute(u"delete from yingshourecord"_s));
        const int a = Account(QString::fromUtf8(c.what));
        // Written by SQL so that the money on the account can be set apart from total and
        // deduction. Type 0 fills the incoming pair of columns and type 1 the outgoing pair; the
        // other pair stays 0.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(g_localDb.Execute(
                u"insert into yingshourecord (recvbankid, recvbankacc, type, inmoneyrecord, outmoneyrecord, "
                u"decpremoney, inbankmoney, outbankmoney, prepayrecordid, owetime, yingshoutype) "
                u"values (?, '账户', ?, ?, ?, ?, ?, ?, 1, '2026-03-12', '货款')"_s,
                {a, c.type, c.type == 0 ? c.total : 0.0, c.type == 1 ? c.total : 0.0, c.deducted,
                 c.type == 0 ? c.onAccount : 0.0, c.type == 1 ? c.onAccount : 0.0}));
        auto flow = OpenFlow();
        // The flow covers the whole year and the balances just 03-01 to 03-20, but the rows are
        // dated 03-12, so both views see the same two.
        EXPECT_EQ(flow->StatusText().toStdString(), QString(u"数目: 2, "_s + c.flow).toStdString()) << c.what;
        auto balances = Open<CBankAccInfoView>(u"CBankAccInfoView"_s);
        balances->Filter(CBankAccInfoView::kPeriodFilter)->SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 20));
        balances->OnQuery();
        // The status line of the balances also holds opening and closing totals, so only the part
        // for the period is compared.
        EXPECT_TRUE(balances->StatusText().contains(c.balances))
            << c.what << " " << balances->StatusText().toStdString();
    }
}

TEST_F(AccountFlowTest, SummaryFilterMatchesItsTextLiterallyOnTheAccountRows)
{
    const int a = Account(u"甲"_s);
    // The amounts 1, 2, 4 and 8 make each sum tell which rows were found: 9.00 can only be the
    // first entry and the receipt.
    Entry(a, 0, 1, u"2026-03-01"_s, u"O'Brien 的 50% 订金"_s);
    Entry(a, 0, 2, u"2026-03-01"_s, u"50 元"_s);
    Entry(a, 0, 4, u"2026-03-01"_s, u"其他"_s);
    Receipt(a, 0, 8, 0, u"2026-03-01"_s);
    auto view = OpenFlow();
    // Switched on once for the whole test; the loop changes the text alone.
    view->Filter(CBankAccDetailView::kSummaryFilter)->SetOn(true);
    struct Case
    {
        QString text;
        QString status;
    };
    // The receipt of 8 is listed in each case, because the text narrows the direct entries and not
    // the receipts. As a wildcard, 50% would also find the entry of 2 and give 11.00, and % would
    // give 15.00. An underscore occurs in no summary, which leaves the 8, and blanks count as no
    // text at all.
    const Case cases[] = {
        {u"O'Brien"_s, u"数目: 2, 存入: 9.00, 取出: 0.00, 剩余金额: 9.00"_s},
        {u"50%"_s, u"数目: 2, 存入: 9.00, 取出: 0.00, 剩余金额: 9.00"_s},
        {u"%"_s, u"数目: 2, 存入: 9.00, 取出: 0.00, 剩余金额: 9.00"_s},
        {u"_"_s, u"数目: 1, 存入: 8.00, 取出: 0.00, 剩余金额: 8.00"_s},
        {u"  "_s, u"数目: 4, 存入: 15.00, 取出: 0.00, 剩余金额: 15.00"_s},
    };
    for (const Case& c : cases) {
        view->SummaryEdit()->setText(c.text);
        view->OnQuery();
        EXPECT_EQ(view->StatusText(), c.status) << c.text.toStdString();
    }
}

TEST_F(AccountFlowTest, OnlyDirectEntriesChangeHere)
{
    const int a = Account(u"甲"_s);
    const int b = Account(u"乙"_s);
    Receipt(a, 0, 1000, 300, u"2026-03-12"_s);
    Advance(a, 0, 500, u"2026-03-14"_s);
    Transfer(a, b, 20, u"2026-03-15"_s);
    const QStringList before = TableDump({"bankproclist", "yingshourecord", "prepayshou", "bankaccchange"});
    auto view = OpenFlow();
    // The transfer gives two lines, one per account, and the receipt and the advance one each. The
    // list goes by source and not by day: the transfer of 03-15 comes before the receipt of 03-12.
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 4);
    // Rows 0 and 1 are the transfer's halves, 2 the receipt, 3 the advance.
    const QString derived = u"非直接入账，不能查看修改，如需修改，请到对应的收款，付款记录中修改"_s;
    const QString transfer = u"该记录由账间转账生成，如需修改，请到“账间转账”中修改"_s;
    // One half of the transfer and one row from each other source are tried, each with its own
    // message log and script.
    for (const auto& [row, text] : {std::pair{0, transfer}, std::pair{2, derived}, std::pair{3, derived}}) {
        SCOPED_TRACE(row);
        MessageLog messages;
        DialogScript script;
        Select(*view, row);
        view->RunCommand(ListCommand::Modify);
        // Modify is refused with the message alone, and the count below confirms that no editor
        // opened.
        EXPECT_EQ(messages.Texts(), QStringList{text});
        EXPECT_EQ(script.Count(), 0);
        messages.Clear();
        // The question is answered with yes, so it is the refusal that keeps the row and not a
        // declined delete.
        messages.Answer(IDYES);
        view->RunCommand(ListCommand::Delete);
        EXPECT_EQ(messages.Texts(), (QStringList{u"您确定要删除？"_s, text}));
        EXPECT_EQ(view->List()->GetRecords()->GetCount(), 4);
    }
    // Compares the contents of the four tables, which would also reveal a change that leaves the
    // number of rows the same.
    EXPECT_EQ(TableDump({"bankproclist", "yingshourecord", "prepayshou", "bankaccchange"}), before);
}

TEST_F(AccountFlowTest, DirectEntriesAreAddedChangedAndDeleted)
{
    const int a = Account(u"甲"_s);
    const int b = Account(u"乙"_s);
    MessageLog messages;
    DialogScript script;
    auto view = OpenFlow();
    // The first confirm has no amount and must leave the editor open with one message; the second,
    // with the boxes filled, stores the entry.
    script.Next<CDialogBankAccDirectProc>([](CDialogBankAccDirectProc* d) {
        d->OnConfirm();
        EXPECT_NE(d->result(), QDialog::Accepted); // no amount
        d->accountCombo->setCurrentIndex(d->accountCombo->findText(u"乙"_s));
        d->amountEdit->setText(u"66.5"_s);
        d->dateEdit->setDate(QDate(2026, 3, 3));
        d->summaryEdit->setPlainText(u"备用"_s);
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->RunCommand(ListCommand::Add);
    EXPECT_EQ(messages.Texts(), QStringList{u"存取金额不能为空"_s});
    // The new line appears without another OnQuery, and the totals below already include it.
    EXPECT_EQ(Lines(*view), QStringList{u"0|66.50|0.00|%1|备用"_s.arg(b)});
    EXPECT_EQ(view->StatusText(), u"数目: 1, 存入: 66.50, 取出: 0.00, 剩余金额: 66.50"_s);

    // A deposit turned into a withdrawal on another account.
    Select(*view, 0);
    // The editor must open with the stored values, the amount shown as 66.50 although it was typed
    // as 66.5. Kind and account are then changed together, so the money has to move to the other
    // column and the other account.
    script.Next<CDialogBankAccDirectProc>([](CDialogBankAccDirectProc* d) {
        EXPECT_EQ(d->amountEdit->text(), u"66.50"_s);
        EXPECT_EQ(d->accountCombo->currentText(), u"乙"_s);
        d->kindCombo->setCurrentIndex(1);
        d->accountCombo->setCurrentIndex(d->accountCombo->findText(u"甲"_s));
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->RunCommand(ListCommand::Modify);
    EXPECT_EQ(Lines(*view), QStringList{u"1|0.00|66.50|%1|备用"_s.arg(a)});
    // The first comparison reads the line as the command left it in the list; after this query the
    // same line must come from the table.
    view->OnQuery();
    EXPECT_EQ(Lines(*view), QStringList{u"1|0.00|66.50|%1|备用"_s.arg(a)});

    messages.Clear();
    messages.Answer(IDYES);
    view->List()->SelectAllRows();
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count(u"select count(*) as n from bankproclist"_s), 0);
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 0);

    // Without the right nothing is added.
    LogInAs(u"李四"_s, false, false);
    messages.Clear();
    view->RunCommand(ListCommand::Add);
    EXPECT_EQ(messages.Texts(), QStringList{u"你没有权限添加"_s});
}

TEST_F(AccountFlowTest, AccountFilterFollowsTheVisibleAccounts)
{
    const int a = Account(u"甲"_s, u";李四;"_s);
    const int b = Account(u"乙"_s, u";李四;;王五;"_s);
    Account(u"丙"_s);
    Entry(a, 0, 1, u"2026-03-01"_s);
    Entry(b, 0, 2, u"2026-03-01"_s);
    // The 4 must show up in no member's total: 3.00 is the 1 and the 2 together.
    Entry(3, 0, 4, u"2026-03-01"_s);
    struct Case
    {
        QString member;
        QStringList entries;
        QString status;
    };
    // The entry for all accounts is offered when a member sees more than one. With a single
    // account that account is the sole entry, and with none the filter is empty and nothing is
    // listed, so an empty filter must not be read as no restriction.
    const Case cases[] = {
        {u"李四"_s, {u"全部"_s, u"甲"_s, u"乙"_s}, u"数目: 2, 存入: 3.00, 取出: 0.00, 剩余金额: 3.00"_s},
        {u"王五"_s, {u"乙"_s}, u"数目: 1, 存入: 2.00, 取出: 0.00, 剩余金额: 2.00"_s},
        {u"赵六"_s, {}, u"数目: 0, 存入: 0.00, 取出: 0.00, 剩余金额: 0.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.toStdString());
        // The login comes before the view is opened, because the account filter is filled for the
        // member logged in at that time.
        LogInAs(c.member, false);
        auto view = OpenFlow();
        const CStripFilter* accounts = view->Filter(CBankAccDetailView::kAccountFilter);
        QStringList entries;
        for (int i = 0; i < accounts->EntryCount(); ++i)
            entries << accounts->EntryText(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(view->StatusText(), c.status);
    }
}

} // namespace
