/*
 * Runs the modify command on the single row of five finance lists, with a scripted editor that
 * changes only the amount, and then compares the stored row with what is expected. Each case
 * stores its row, opens its view and calls ModifyFirstRow; the loop at the end reads the columns
 * back through OnlyRow. The cases share one database, so the table a case checks must hold exactly
 * one row at that moment.
 */
#include "ReceiptFixture.h"

#include "common/listpage/FilterStrip.h"
#include "finance/AdvanceStore.h"
#include "finance/BankAccChangeView.h"
#include "finance/BankAccDetailView.h"
#include "finance/DialogBankAccChange.h"
#include "finance/DialogBankAccDirectProc.h"
#include "finance/DialogPayPlan.h"
#include "finance/DialogPrePayShouInfo.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/PayPlanView.h"
#include "finance/PreShouFuAddView.h"
#include "finance/ReceiptStore.h"
#include "finance/YingShouRecordView.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// One column of the only row of a table, as text (an amount as the engine gives it: "120.0").
QString OnlyRow(const char* table, const char* column)
{
    // Stays empty when the query fails or the table does not hold exactly one row. As no case
    // expects an empty text, a lost or duplicated row shows up as a mismatch.
    QString value;
    if (g_localDb.ExecQuery(QStringLiteral("select * from %1").arg(QLatin1String(table))) &&
        g_localDb.GetRowCount() == 1)
        g_localDb.GetStringField(QLatin1String(column), &value);
    return value;
}

// Selects the list's first row and runs the page's 修改 with the editor `Dialog`, whose amount is
// changed to `amount` before its OK.
template <class Dialog>
void ModifyFirstRow(CListPage* page, DialogScript& script, const QString& amount, void (Dialog::*ok)())
{
    // A failed ASSERT leaves only this helper, not the test. The editor then never opens, which
    // the loop notices by its count of dialogs.
    ASSERT_EQ(page->List()->GetRecords()->GetCount(), 1);
    ASSERT_TRUE(page->List()->SetFocusedRecord(page->List()->GetRecords()->GetAt(0)));
    // The answer has to be queued before the command runs, because the editor opens inside
    // RunCommand. Dialog is deduced from the handler passed in: it is the class that declares that
    // handler.
    script.Next<Dialog>([amount, ok](Dialog* dlg) {
        dlg->amountEdit->setText(amount);
        (dlg->*ok)();
        // The handler may refuse the input and leave the editor open; the command is then told of
        // a cancel, so the old amount stays stored and the comparison fails.
        return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    page->RunCommand(ListCommand::Modify);
}

} // namespace

// 修改 on a row of a finance list starts from the row as stored when the command starts: the
// list's copy lacks columns it does not show (an advance's invoice fields, the time of its entry)
// or is older than the table (another window changed the row after the list was filled). Each
// command changes the amount; every other column keeps what is stored.
TEST_F(ReceiptTest, AModifiedFinanceRowKeepsWhatTheCommandDidNotChange)
{
    // A later LogInAs would drop this list, as it replaces the whole user. The name is the one the
    // pay plan below stores as its responpersion.
    g_currentUser.allMembers = {{0, {}, {}, u"张三"_s, 1}};
    const int account = Account(u"甲"_s);
    const int other = Account(u"乙"_s);
    struct Case
    {
        const char* name;
        std::function<void(DialogScript&)> run;
        const char* table;
        QStringList columns;
        // Matches columns by position, as the text the engine returns: an amount set to 120 is
        // expected as "120.0".
        QStringList expected;
    };
    const Case cases[] = {
        {"pay plan",
         [](DialogScript& script) {
             PayPlanInfo p;
             p.supplyer = u"乙供应"_s;
             p.paymoney = 100;
             p.planpaytime = u"2026-03-20"_s;
             p.responpersion = u"张三"_s;
             ASSERT_EQ(InsertPlanPay(p), 1);
             auto view = Open<CPayPlanView>(u"CPayPlanView"_s);
             // The view has already loaded the plan without a summary. A modify that started from
             // the list's copy would write that empty summary back over this one.
             ASSERT_TRUE(g_localDb.Execute(u"update planpay set summary = '分两次付'"_s));
             ModifyFirstRow(view.get(), script, u"120"_s, &CDialogPayPlan::OnConfirm);
         },
         "planpay",
         {u"paymoney"_s, u"summary"_s},
         {u"120.0"_s, u"分两次付"_s}},
        {"account entry",
         [account](DialogScript& script) {
             Entry(account, 0, 50, u"2026-03-20"_s, u"存现"_s);
             auto view = Open<CBankAccDetailView>(u"CBankAccDetailView"_s);
             // Covers the whole year, so the entry of 2026-03-20 is listed whatever period the
             // view opens with. The new period takes effect with OnQuery.
             view->Filter(CBankAccDetailView::kPeriodFilter)
                 ->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
             view->OnQuery();
             // Comes after the query on purpose: the list still holds 存现 while the table has 备用金,
             // and only the latter may survive the change from 50 to 60.
             ASSERT_TRUE(g_localDb.Execute(u"update bankproclist set summary = '备用金'"_s));
             ModifyFirstRow(view.get(), script, u"60"_s, &CDialogBankAccDirectProc::OnConfirm);
         },
         "bankproclist",
         {u"inmoneynum"_s, u"summary"_s},
         {u"60.0"_s, u"备用金"_s}},
        {"transfer",
         [account, other](DialogScript& script) {
             Transfer(account, other, 100, u"2026-03-20"_s, u"房租"_s);
             auto view = Open<CBankAccChangeView>(u"CBankAccChangeView"_s);
             // The list was filled with 房租, so finding 押金 next to the new amount of 80 shows that
             // the editor began from the stored transfer.
             ASSERT_TRUE(g_localDb.Execute(u"update bankaccchange set summary = '押金'"_s));
             ModifyFirstRow(view.get(), script, u"80"_s, &CDialogBankAccChange::OnOK);
         },
         "bankaccchange",
         {u"chanagemoney"_s, u"summary"_s},
         {u"80.0"_s, u"押金"_s}},
        {"advance",
         [](DialogScript& script) {
             PrePayShouInfo a;
             a.customerid = 5;
             a.compname = u"甲公司"_s;
             a.preshoumoney = 100;
             a.owetime = u"2026-03-20"_s;
             // Earlier than the fixture's clock of 10:00, so an entry time stamped anew by the
             // modify would differ from the one expected.
             a.addtime = u"2026-03-20 09:30:00"_s;
             a.addpersion = u"张三"_s;
             a.prepayshoutype = u"预收货款"_s;
             // This case needs no update behind the view: the invoice fields are missing from the
             // list's copy from the start, and saving that copy would empty them.
             a.checkstatus = u"已开国税发票"_s;
             a.checkhead = u"甲公司"_s;
             ASSERT_TRUE(StoreNewAdvance(a));
             auto view = Open<CPreShouFuAddView>(u"CPreShouFuAddView"_s);
             ModifyFirstRow(view.get(), script, u"150"_s, &CDialogPrePayShouInfo::OnConfirm);
         },
         "prepayshou",
         {u"preshoumoney"_s, u"checkstatus"_s, u"checkhead"_s, u"addtime"_s},
         {u"150.0"_s, u"已开国税发票"_s, u"甲公司"_s, u"2026-03-20 09:30:00"_s}},
        {"receipt",
         [](DialogScript& script) {
             YingShouRecordInfo r;
             r.inmoneyrecord = 100;
             r.customerid = 5;
             r.compname = u"甲公司"_s;
             r.owetime = u"2026-03-20 09:00:00"_s;
             r.addpersion = u"张三"_s;
             r.yingshoutype = u"销售收入"_s;
             ASSERT_TRUE(StoreYingShouRecord(r));
             auto view = Open<CYingShouRecord>(u"CYingShouRecord"_s);
             // The receipt was stored without a summary, so the list's copy has none to keep.
             ASSERT_TRUE(g_localDb.Execute(u"update yingshourecord set summary = '尾款'"_s));
             ModifyFirstRow(view.get(), script, u"70"_s, &CMoneyRecordEditor::OnOK);
         },
         "yingshourecord",
         {u"inmoneyrecord"_s, u"summary"_s},
         {u"70.0"_s, u"尾款"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog messages;
        // Made anew for each case, so the counts of dialogs and messages start from zero.
        DialogScript script;
        c.run(script);
        // Exactly one editor must have opened. A count of 0 means that an ASSERT ended the case
        // early or that the command stopped before its dialog.
        EXPECT_EQ(script.Count(), 1);
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
        QStringList stored;
        for (const QString& column : c.columns)
            stored << OnlyRow(c.table, column.toLatin1().constData());
        EXPECT_EQ(stored, c.expected);
    }
}
