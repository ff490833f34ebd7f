/*
 * Checks the lists and editors of receivable plans and payment plans against a real plan table,
 * with 2026-03-20 standing for today. A test inserts rows, opens a list or hook, and queues in a
 * DialogScript what the next editor should do; the command then runs that editor, and the test
 * compares cells, totals, messages and the rows read back. MessageLog and DialogScript must exist
 * before the command that needs them. Login and member list are shared through g_currentUser, so
 * tests that need other rights or members change them before opening a view.
 */
#include "FinanceFixture.h"

#include "common/hooks/FinanceDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "common/listpage/FilterStrip.h"
#include "data/FollowupRows.h"
#include "data/PurchaseRows.h"
#include "finance/DialogPayPlan.h"
#include "finance/DialogYingShou.h"
#include "finance/DialogYingShouPlanList.h"
#include "finance/PayPlanView.h"
#include "finance/YingShouView.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <set>

namespace {

using namespace Qt::StringLiterals;

// Adds to the finance fixture two listed members and small helpers that insert rows, read list
// cells and answer dialogs. The helpers are static because they keep no state of their own.
class PlansTest : public FinanceTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the two members assigned next are the ones the tests
        // start with. Names outside this list, such as 离职员工 further down, stand for people no
        // longer listed.
        FinanceTest::SetUp();
        g_currentUser.allMembers = {{0, {}, {}, u"张三"_s, 1}, {0, {}, {}, u"王五"_s, 2}};
    }

    // Inserts one receivable plan and returns its id. The defaults make an unfinished plan of 张三
    // owed on 2026-03-10, which the period filter lists when it is on, and bound to no order
    // because tradeid is 0.
    static int Plan(const QString& name, double amount, const QString& due, int finished = 0,
                    const QString& owe = u"2026-03-10"_s, const QString& responsible = u"张三"_s,
                    int tradeid = 0)
    {
        YingShouPlanInfo p;
        p.compname = name;
        p.yinshouprice = amount;
        p.expectrecvtime = due;
        p.isyingshoufinish = finished;
        p.owetime = owe;
        p.responspersion = responsible;
        p.tradeid = tradeid;
        // A failed insert is reported but does not stop the helper, which must return a value. The
        // id has to be read straight after the insert, before another row is written.
        EXPECT_EQ(InsertYingShou(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // Inserts one payment plan for 张三 and returns its id. The due date is stored as text, so a
    // test can pass something that is no date, such as 月底.
    static int PayPlan(const QString& supplier, double amount, const QString& due, int paid = 0)
    {
        PayPlanInfo p;
        p.supplyer = supplier;
        p.paymoney = amount;
        p.planpaytime = due;
        p.paystatus = paid;
        p.responpersion = u"张三"_s;
        EXPECT_EQ(InsertPlanPay(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // Reads one column for the records in the order the list holds them, so a caller that does not
    // care about order has to sort the result. The records must be CMessageRecord, since the
    // result of the cast is used directly.
    static QStringList Cells(CListPage* page, int column)
    {
        QStringList cells;
        const ReportRecords* records = page->List()->GetRecords();
        for (int i = 0; i < records->GetCount(); ++i)
            cells << dynamic_cast<const CMessageRecord*>(records->GetAt(i))->CellText(column);
        return cells;
    }

    // Collects the names from the plans the view holds, not from its cells. A set makes the order
    // irrelevant but also merges equal names, so the tests using it give each plan a name of its
    // own.
    static std::set<QString> Companies(const CYingShouView& view)
    {
        std::set<QString> names;
        for (const YingShouPlanInfo& p : view.Plans())
            names.insert(p.compname);
        return names;
    }

    // Presses OK through the given handler and translates the outcome into the value a modal
    // dialog would return. A handler that refuses leaves the dialog unaccepted, so the caller gets
    // IDCANCEL and the list behaves as if the user had given up.
    static int Accept(QDialog* dialog, const std::function<void()>& ok)
    {
        ok();
        return dialog->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
};

// Finished, due yesterday, due today and no date: the state cell and the totals line, the same
// after a row was added in place. A plan without a date has no state and counts in no state sum.
TEST_F(PlansTest, StateCellsAndTotalsOfBothPlanLists)
{
    // Each amount is different, so a plan counted in the wrong sum shows. 100 is finished, 200
    // overdue and 300 still open, while the undated 400 enters just the total: 100 + 200 + 300 +
    // 400 = 1000.
    Plan(u"完成"_s, 100, u"2026-03-10"_s, 1);
    Plan(u"昨天"_s, 200, u"2026-03-19"_s);
    Plan(u"今天"_s, 300, u"2026-03-20"_s);
    Plan(u"无日期"_s, 400, u""_s);
    PayPlan(u"完成"_s, 10, u"2026-03-10"_s, 1);
    PayPlan(u"昨天"_s, 20, u"2026-03-19"_s);
    PayPlan(u"今天"_s, 30, u"2026-03-20"_s);
    // 月底 is text but no date, so this plan must be treated like one without a date: 40 is in the
    // total of 100 and in none of the state sums.
    PayPlan(u"无日期"_s, 40, u"月底"_s);
    MessageLog messages;
    DialogScript script;

    auto receivable = Open<CYingShouView>(u"CYingShouView"_s);
    // The period filter is switched off and the list queried again, so that the totals depend on
    // the four plans alone.
    receivable->Filter(CYingShouView::kPeriodFilter)->SetOn(false);
    receivable->OnQuery();
    QStringList states = Cells(receivable.get(), 5);
    // Sorting removes the dependence on row order. The empty state of the undated plan then comes
    // first.
    states.sort();
    EXPECT_EQ(states, (QStringList{QString(), u"已完成"_s, u"未完成"_s, u"逾期"_s}));
    EXPECT_EQ(receivable->StatusText(),
              u"数目: 4, 金额: 1000.00, 已收金额: 100.00, 未收金额: 300.00, 逾期金额: 200.00"_s);
    script.Next<CDialogYingShou>([](CDialogYingShou* dlg) {
        // Just the amount is typed. The new plan takes today as its due date, so it counts as open
        // and not overdue.
        dlg->amountEdit->setText(u"50.5"_s);
        return Accept(dlg, [dlg] { dlg->OnOK(); });
    });
    receivable->RunCommand(ListCommand::Add);
    // The totals are read without another query: 1000 + 50.50 in all, and 300 + 50.50 open. The
    // overdue sum stays at 200.
    EXPECT_EQ(receivable->StatusText(),
              u"数目: 5, 金额: 1050.50, 已收金额: 100.00, 未收金额: 350.50, 逾期金额: 200.00"_s);

    auto payable = Open<CPayPlanView>(u"CPayPlanView"_s);
    payable->Filter(CPayPlanView::kPeriodFilter)->SetOn(false);
    payable->OnQuery();
    states = Cells(payable.get(), 5);
    states.sort();
    EXPECT_EQ(states, (QStringList{QString(), u"已完成"_s, u"未完成"_s, u"逾期"_s}));
    EXPECT_EQ(payable->StatusText(),
              u"数目: 4, 金额: 100.00, 已付金额: 10.00, 未付金额: 30.00, 逾期金额: 20.00"_s);
    script.Next<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        // Unlike the receivable above, a payment plan is refused without a counterparty, so a name
        // is typed in by hand.
        dlg->counterpartyEdit->setText(u"手填供应商"_s);
        dlg->amountEdit->setText(u"5"_s);
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });
    payable->RunCommand(ListCommand::Add);
    // The added 5 raises the total from 100 to 105 and the open sum from 30 to 35, which again
    // shows a default due date that is not overdue.
    EXPECT_EQ(payable->StatusText(),
              u"数目: 5, 金额: 105.00, 已付金额: 10.00, 未付金额: 35.00, 逾期金额: 20.00"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
}

// Runs the view's modes with the period filter on and off. The filter goes by the day the debt
// arose, not by the due date, and the mode then narrows the rows by state.
TEST_F(PlansTest, ModesAndDebtPeriodOfTheReceivableList)
{
    Plan(u"逾期"_s, 1, u"2026-03-19"_s, 0, u"2026-03-01"_s);
    Plan(u"今天到期"_s, 1, u"2026-03-20"_s, 0, u"2026-03-20"_s);
    Plan(u"已完成"_s, 1, u"2026-03-01"_s, 1, u"2026-03-05"_s);
    // Has the same due date as the finished plan, but its debt arose on 2026-02-28, in the month
    // before. It drops out with the period filter on, while the finished plan, owed on 2026-03-05,
    // stays.
    Plan(u"上月欠款"_s, 1, u"2026-03-01"_s, 0, u"2026-02-28"_s);
    auto view = Open<CYingShouView>(u"CYingShouView"_s);
    // A view opened without navigation starts in mode -1, which does not narrow by state.
    EXPECT_EQ(view->mode, -1);
    struct Case
    {
        int mode;
        bool period;
        std::set<QString> listed;
    };
    // Mode 0 lists unfinished plans, 1 finished ones and 2 overdue ones. Due today is not overdue,
    // so 今天到期 is missing from mode 2, and so is the finished plan although its due date has
    // passed.
    const Case cases[] = {
        {-1, true, {u"逾期"_s, u"今天到期"_s, u"已完成"_s}},
        {0, true, {u"逾期"_s, u"今天到期"_s}},
        {1, true, {u"已完成"_s}},
        {2, true, {u"逾期"_s}},
        {-1, false, {u"逾期"_s, u"今天到期"_s, u"已完成"_s, u"上月欠款"_s}},
        {2, false, {u"逾期"_s, u"上月欠款"_s}},
    };
    for (const Case& c : cases) {
        // The filter is set before the navigation is applied, because applying it is what loads
        // the rows that are compared below.
        view->Filter(CYingShouView::kPeriodFilter)->SetOn(c.period);
        NavigationEntry entry;
        entry.call = u"LoadPlans"_s;
        entry.filter = c.mode;
        view->ApplyNavigation(entry);
        EXPECT_EQ(Companies(*view), c.listed) << c.mode << " " << c.period;
    }
}

// A change starts from the stored row: what the list does not show, and a responsible member
// no longer listed, stay; the reminder names the plan in both add and change.
TEST_F(PlansTest, ModifiedPlanKeepsItsStoredColumnsAndRemindsByItsId)
{
    YingShouPlanInfo stored;
    stored.compname = u"甲公司"_s;
    stored.contactname = u"李四"_s;
    stored.compphone = u"010-1"_s;
    stored.selltitle = u"年度合同"_s;
    stored.expireday = 3;
    stored.expirefees = 9.5;
    stored.yinshouprice = 1234.5;
    stored.expectrecvtime = u"2026-03-25"_s;
    stored.owetime = u"2026-03-02"_s;
    // This name is not in the member list from SetUp, so the editor has to take it from the stored
    // row to show it.
    stored.responspersion = u"离职员工"_s;
    stored.yingshouplancount = u"2期"_s;
    ASSERT_EQ(InsertYingShou(stored), 1);
    const int id = static_cast<int>(GetLastInsertId());
    MessageLog messages;
    DialogScript script;
    auto view = Open<CYingShouView>(u"CYingShouView"_s);
    // Stops the test if the plan is not listed, since the next step takes record 0 as the focused
    // one and Modify works on the focused record.
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
    view->List()->SetFocusedRecord(view->List()->GetRecords()->GetAt(0));

    script.Next<CDialogYingShou>([](CDialogYingShou* dlg) {
        EXPECT_EQ(dlg->responsibleCombo->currentText(), u"离职员工"_s);
        EXPECT_EQ(dlg->instalmentCombo->currentText(), u"2期"_s);
        // The stored 1234.5 is shown with two decimals. When a plan is changed the amount is
        // locked, so what is read back later must still be 1234.5.
        EXPECT_EQ(dlg->amountEdit->text(), u"1234.50"_s);
        EXPECT_FALSE(dlg->amountEdit->isEnabled());
        dlg->summaryEdit->setPlainText(u"催款"_s);
        // Ticking this box is what makes OK write a reminder beside the plan.
        dlg->scheduleCheck->setChecked(true);
        return Accept(dlg, [dlg] { dlg->OnOK(); });
    });
    view->RunCommand(ListCommand::Modify);
    // The row is read again from the table, so the checks below see what was stored and not what
    // the view holds in memory.
    const YingShouPlanInfo after = LoadRowById<YingShouPlanInfo>(id);
    EXPECT_EQ(after.contactname, u"李四"_s);
    EXPECT_EQ(after.compphone, u"010-1"_s);
    EXPECT_EQ(after.selltitle, u"年度合同"_s);
    EXPECT_EQ(after.expireday, 3);
    EXPECT_EQ(after.expirefees, 9.5);
    EXPECT_EQ(after.yinshouprice, 1234.5);
    EXPECT_EQ(after.responspersion, u"离职员工"_s);
    EXPECT_EQ(after.summary, u"催款"_s);
    EXPECT_EQ(after.owetime, u"2026-03-02"_s);

    script.Next<CDialogYingShou>([](CDialogYingShou* dlg) {
        dlg->compNameEdit->setText(u"乙公司"_s);
        // Text that is no number makes OK refuse and leaves the same dialog open, so the handler
        // can correct the amount and press OK again within one Add command.
        dlg->amountEdit->setText(u"abc"_s);
        dlg->OnOK(); // refused: no number
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        dlg->amountEdit->setText(u"80"_s);
        dlg->scheduleCheck->setChecked(true);
        return Accept(dlg, [dlg] { dlg->OnOK(); });
    });
    view->RunCommand(ListCommand::Add);
    // The one message comes from the refused amount; neither the change nor the accepted add shows
    // one.
    EXPECT_EQ(messages.Texts().size(), 1);
    // Count returns the number in column n, so here it serves to read the highest id, which
    // belongs to the plan just added.
    const int added = Count(u"select max(yingshouid) as n from yingshou"_s);

    const std::vector<TimeScheduleInfo> reminders =
        LoadRowsWhere<TimeScheduleInfo>(u"1 = 1 order by timescheduleid"_s, {});
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0].typeId, id);
    // The customer text joins company, contact and phone with their labels. The second plan has
    // neither contact nor phone, and its text leaves those labels out altogether.
    EXPECT_EQ(reminders[0].asscustomer, u"单位: 甲公司 联系人: 李四 电话: 010-1"_s);
    EXPECT_EQ(reminders[0].scheduletime, u"2026-03-25"_s);
    EXPECT_EQ(reminders[0].scheduletitle, u"收款"_s);
    EXPECT_EQ(reminders[0].content, u"添加收款记录生成的回访计划"_s);
    EXPECT_EQ(reminders[0].type, 1);
    // The reminder goes to 张三 although the plan's responsible member is 离职员工, so the name is not
    // copied from the plan.
    EXPECT_EQ(reminders[0].procpersion, u"张三"_s);
    EXPECT_EQ(reminders[1].typeId, added);
    EXPECT_EQ(reminders[1].asscustomer, u"单位: 乙公司"_s);
    // No due date was entered for the added plan, so its reminder falls on today.
    EXPECT_EQ(reminders[1].scheduletime, u"2026-03-20"_s);
}

// Without the rights each list refuses its commands with its own text and nothing changes.
TEST_F(PlansTest, RightsOfThePlanLists)
{
    // Belongs to order 7 and to 张三, so the one row serves both the general list and the list of
    // the order.
    Plan(u"甲"_s, 10, u"2026-03-25"_s, 0, u"2026-03-10"_s, u"张三"_s, 7);
    LogInAs(u"张三"_s, false, false);
    g_currentUser.allMembers = {{0, {}, {}, u"张三"_s, 1}};
    MessageLog messages;
    DialogScript script;
    // The script would accept any receivable editor that opens. A command that got past the rights
    // check would therefore store a plan, and the counts at the end would show it.
    script.Always<CDialogYingShou>([](CDialogYingShou* dlg) { return Accept(dlg, [dlg] { dlg->OnOK(); }); });

    auto receivable = Open<CYingShouView>(u"CYingShouView"_s);
    ASSERT_EQ(receivable->List()->GetRecords()->GetCount(), 1);
    receivable->List()->SetFocusedRecord(receivable->List()->GetRecords()->GetAt(0));
    // A record is focused, so Modify and Delete are refused for the missing right and not for a
    // missing selection.
    for (ListCommand c : {ListCommand::Add, ListCommand::Modify, ListCommand::Delete})
        receivable->RunCommand(c);
    EXPECT_EQ(messages.Texts(), (QStringList{u"你没有权限添加"_s, u"你没有权限修改"_s, u"你没有权限删除"_s}));

    messages.Clear();
    CDialogYingShouPlanList order;
    // The order id has to be set before OnInitDialog, which creates the page and loads the plans
    // of that order.
    order.transaction.transactionid = 7;
    order.OnInitDialog();
    ASSERT_EQ(order.page->List()->GetRecords()->GetCount(), 1);
    order.page->RunCommand(ListCommand::Add);
    EXPECT_EQ(messages.Texts(), QStringList{u"你没有权限添加"_s});

    // The plan inserted at the start is still the single row, and no reminder was written.
    EXPECT_EQ(Count(u"select count(*) as n from yingshou"_s), 1);
    EXPECT_EQ(Count(u"select count(*) as n from timeschedule"_s), 0);
}

// A change reaches the plan selected in the list, whatever the sort did to the rows; after a
// refill nothing is selected and the list asks for a choice.
TEST_F(PlansTest, ModifyReachesTheSelectedPlanAcrossASort)
{
    Plan(u"甲"_s, 10, u"2026-03-25"_s);
    Plan(u"乙"_s, 99, u"2026-03-21"_s);
    PayPlan(u"甲"_s, 10, u"2026-03-25"_s);
    PayPlan(u"乙"_s, 99, u"2026-03-21"_s);
    MessageLog messages;
    DialogScript script;
    QStringList opened;
    // The scripted editors note whose plan they were opened with and then cancel, so the rows stay
    // as they are and the result is simply the list of opened names.
    script.Always<CDialogYingShou>([&opened](CDialogYingShou* dlg) {
        opened << dlg->compNameEdit->text();
        return IDCANCEL;
    });
    script.Always<CDialogPayPlan>([&opened](CDialogPayPlan* dlg) {
        opened << dlg->counterpartyEdit->text();
        return IDCANCEL;
    });
    // Both views are held as CListPage, so one loop can put them through the same steps.
    std::unique_ptr<CListPage> views[] = {Open<CYingShouView>(u"CYingShouView"_s),
                                          Open<CPayPlanView>(u"CPayPlanView"_s)};
    for (auto& view : views) {
        SCOPED_TRACE(view->metaObject()->className());
        opened.clear();
        messages.Clear();
        view->Filter(CYingShouView::kPeriodFilter)->SetOn(false); // the same box in both
        view->Reload();
        CMyReport* list = view->List();
        ASSERT_EQ(list->GetRecords()->GetCount(), 2);
        // Sorts one way, focuses a plan, then sorts the other way. A selection remembered as a row
        // position could end up on 甲 after that; one tied to the plan still opens 乙.
        list->SetSortColumn(list->GetColumns()->GetAt(0), true);
        list->Populate();
        list->SetFocusedRecord(list->GetRecords()->GetAt(1)); // 乙, due first
        list->SetSortColumn(list->GetColumns()->GetAt(0), false);
        list->Populate();
        view->RunCommand(ListCommand::Modify);
        // Refilling the list drops the selection, so the second Modify opens no editor and asks
        // for a choice instead. That leaves one opened name and one message for each view.
        view->Reload();
        view->RunCommand(ListCommand::Modify);
        EXPECT_EQ(opened, QStringList{u"乙"_s});
        EXPECT_EQ(messages.Texts(), QStringList{u"请选择"_s});
    }
}

// Pay plans are recorded, changed and deleted by whoever sees them, without the rights of
// receipts; the purchases' hook opens the editor the same way.
TEST_F(PlansTest, PayPlansNeedNoReceiptRights)
{
    PayPlan(u"乙"_s, 20, u"2026-03-12"_s);
    LogInAs(u"张三"_s, false, false);
    g_currentUser.allMembers = {{0, {}, {}, u"张三"_s, 1}};
    MessageLog messages;
    // Answers the question that Delete asks; adding and changing ask nothing.
    messages.Answer(IDYES);
    DialogScript script;
    // Each payment editor that opens is given the supplier 丙 and accepted, so counting the rows
    // named 丙 tells how many were added or changed.
    script.Always<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        dlg->counterpartyEdit->setText(u"丙"_s);
        dlg->amountEdit->setText(u"30"_s);
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });

    auto payable = Open<CPayPlanView>(u"CPayPlanView"_s);
    ASSERT_EQ(payable->List()->GetRecords()->GetCount(), 1);
    payable->RunCommand(ListCommand::Add);
    EXPECT_EQ(Count(u"select count(*) as n from planpay where supplyer = '丙'"_s), 1);
    // Record 0 is still 乙 here: the count of 丙 rows goes from 1 to 2 below, which would not happen
    // if the row just added were changed again.
    payable->List()->SetFocusedRecord(payable->List()->GetRecords()->GetAt(0));
    payable->RunCommand(ListCommand::Modify);
    EXPECT_EQ(Count(u"select count(*) as n from planpay where supplyer = '丙'"_s), 2);
    payable->RunCommand(ListCommand::Delete);
    // Two rows existed, the original and the added one, so one is left after the deletion.
    EXPECT_EQ(Count(u"select count(*) as n from planpay"_s), 1);
    PayPlanInfo viaHook;
    // The hook fills the structure passed to it, which is why the supplier typed in the editor can
    // be read from viaHook.
    EXPECT_TRUE(PayPlanDialog().Open(viaHook, false));
    EXPECT_EQ(viaHook.supplyer, u"丙"_s);
    EXPECT_EQ(messages.Texts(), QStringList{u"您确定要删除？"_s});
    // Three editors were opened: for the add, the change and the hook. Deleting just asks its
    // question.
    EXPECT_EQ(script.Count(), 3);
}

// The plans of one order: every plan of the order whoever is responsible, a new one names the
// order (its contact when the company is blank); the list keeps its own layout file.
TEST_F(PlansTest, PlansOfAnOrder)
{
    // Neither 别人 as responsible member nor a debt from January hides this plan, because the list
    // of an order selects by order id. The plan of order 8 must stay out.
    Plan(u"本单"_s, 10, u"2026-03-25"_s, 0, u"2026-01-01"_s, u"别人"_s, 7);
    Plan(u"他单"_s, 20, u"2026-03-25"_s, 0, u"2026-03-10"_s, u"张三"_s, 8);
    LogInAs(u"王五"_s, false);
    // This right alone lets 王五 add plans from the order's list.
    g_currentUser.rights.editReceivablePlans = 1;
    MessageLog messages;
    DialogScript script;
    ASSERT_TRUE(OrderReceivablePlansDialog().IsInstalled());

    CDialogYingShouPlanList dialog;
    dialog.transaction.transactionid = 7;
    dialog.transaction.customerid = 31;
    dialog.transaction.contactorname = u"赵六"_s;
    // A company name made of spaces counts as blank, so the new plan has to be named after the
    // contact 赵六.
    dialog.transaction.compname = u"  "_s;
    dialog.transaction.sellno = u"XS-7"_s;
    dialog.OnInitDialog();
    EXPECT_EQ(Cells(dialog.page, 2), QStringList{u"本单"_s});
    EXPECT_TRUE(dialog.page->LayoutPath().endsWith(u"yingshouplanlist.ini"_s));

    script.Next<CDialogYingShou>([](CDialogYingShou* dlg) {
        EXPECT_EQ(dlg->compNameEdit->text(), u"赵六"_s);
        EXPECT_EQ(dlg->orderCombo->currentText(), u"XS-7"_s);
        dlg->amountEdit->setText(u"5"_s);
        return Accept(dlg, [dlg] { dlg->OnOK(); });
    });
    dialog.page->RunCommand(ListCommand::Add);
    // The stored 10 and the new 5 make 15, all of it open. The new plan is due today by default
    // and so adds nothing to the overdue sum.
    EXPECT_EQ(dialog.page->StatusText(),
              u"数目: 2, 金额: 15.00, 已收金额: 0.00, 未收金额: 15.00, 逾期金额: 0.00"_s);
    const YingShouPlanInfo added =
        LoadRowById<YingShouPlanInfo>(Count(u"select max(yingshouid) as n from yingshou"_s));
    // Order id, customer, name and order number come from the transaction given to the dialog,
    // while the person who added the plan is the one logged in.
    EXPECT_EQ(added.tradeid, 7);
    EXPECT_EQ(added.customerid, 31);
    EXPECT_EQ(added.compname, u"赵六"_s);
    EXPECT_EQ(added.sellno, u"XS-7"_s);
    EXPECT_EQ(added.addpersion, u"王五"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
}

// The pay plan editor through the purchases' hook: the purchase asked for is shown and kept,
// a supplier's purchases come with it, a member chooser closed without a member changes nothing.
TEST_F(PlansTest, PayPlanEditorKeepsItsPurchase)
{
    // Both purchases belong to this supplier, and the plan asks for the second one. An editor that
    // just preselected the first entry would show CG-A and fail.
    const int supplier = 41;
    PurchaseInfo a;
    a.customerid = supplier;
    a.purchaseno = u"CG-A"_s;
    ASSERT_EQ(InsertPurchase(a), 1);
    PurchaseInfo b = a;
    b.purchaseno = u"CG-B"_s;
    ASSERT_EQ(InsertPurchase(b), 1);
    const int bId = Count(u"select max(purchaseid) as n from purchase"_s);
    MessageLog messages;
    DialogScript script;
    MenuScript menu;

    PayPlanInfo plan;
    plan.supplyerid = supplier;
    plan.supplyer = u"供应商甲"_s;
    plan.purchaseid = bId;
    script.Next<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        EXPECT_EQ(dlg->purchaseCombo->currentText(), u"CG-B"_s);
        // The list of responsible members begins with an entry for nobody, yet a new plan starts
        // with 张三 selected.
        EXPECT_EQ(dlg->responsibleCombo->itemText(0), u"无"_s);
        EXPECT_EQ(dlg->responsibleCombo->currentText(), u"张三"_s);
        dlg->amountEdit->setText(u"500"_s);
        dlg->periodCombo->setCurrentIndex(1);
        dlg->statusCombo->setCurrentIndex(1);
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });
    ASSERT_TRUE(PayPlanDialog().Open(plan, false));
    // Open writes the new id back into the plan, and the later steps use it to read and change the
    // same row.
    ASSERT_GT(plan.planpayid, 0);
    PayPlanInfo stored = LoadRowById<PayPlanInfo>(plan.planpayid);
    EXPECT_EQ(stored.purchaseid, bId);
    EXPECT_EQ(stored.purchasetitle, u"CG-B"_s);
    EXPECT_EQ(stored.paymoney, 500);
    EXPECT_EQ(stored.periode, u"1期"_s);
    EXPECT_EQ(stored.paystatus, 1);
    EXPECT_EQ(stored.planpaytime, u"2026-03-20"_s);

    // A member chooser closed with no member, then only the amount changes.
    ChooseMembersDialog().Install([](std::vector<DeptMemberInfo>&) { return true; });
    // The menu choice is queued first, because OnLookupMenu asks for it as soon as it runs.
    menu.Pick(u"查询成员"_s);
    script.Next<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        dlg->OnLookupMenu();
        EXPECT_EQ(dlg->counterpartyEdit->text(), u"供应商甲"_s);
        dlg->amountEdit->setText(u"450"_s);
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });
    ASSERT_TRUE(PayPlanDialog().Open(stored, true));
    stored = LoadRowById<PayPlanInfo>(plan.planpayid);
    EXPECT_EQ(stored.purchaseid, bId);
    EXPECT_EQ(stored.purchasetitle, u"CG-B"_s);
    EXPECT_EQ(stored.supplyerid, supplier);
    EXPECT_EQ(stored.paymoney, 450);

    // The supplier chooser brings the supplier's purchases; an empty name is refused.
    ChooseSupplierDialog().Install([supplier](SupplierInfo& chosen) {
        chosen.suppliertabletid = supplier;
        chosen.contactorname = u"钱七"_s;
        return true;
    });
    script.Next<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        // The first OK meets an empty counterparty and is refused, which gives the one message
        // expected below. The dialog stays open and the supplier is then chosen.
        dlg->OnConfirm();
        dlg->OnQuerySupplier();
        EXPECT_EQ(dlg->counterpartyEdit->text(), u"钱七"_s);
        EXPECT_EQ(dlg->purchaseCombo->count(), 2);
        EXPECT_EQ(dlg->purchaseCombo->currentText(), u"CG-A"_s);
        // No amount was typed, and the plan is stored all the same: the editor insists on a
        // counterparty, not on an amount.
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });
    PayPlanInfo fresh;
    ASSERT_TRUE(PayPlanDialog().Open(fresh, false));
    EXPECT_EQ(LoadRowById<PayPlanInfo>(fresh.planpayid).purchasetitle, u"CG-A"_s);
    EXPECT_EQ(messages.Texts(), QStringList{u"供应商或客户不能为空"_s});

    // A supplier without purchases: the plan names no purchase any more.
    ChooseSupplierDialog().Install([](SupplierInfo& chosen) {
        chosen.suppliertabletid = 42;
        chosen.suppliercomp = u"供应商乙"_s;
        return true;
    });
    script.Next<CDialogPayPlan>([](CDialogPayPlan* dlg) {
        dlg->OnQuerySupplier();
        EXPECT_EQ(dlg->purchaseCombo->count(), 0);
        return Accept(dlg, [dlg] { dlg->OnConfirm(); });
    });
    ASSERT_TRUE(PayPlanDialog().Open(stored, true));
    stored = LoadRowById<PayPlanInfo>(plan.planpayid);
    EXPECT_EQ(stored.supplyerid, 42);
    EXPECT_EQ(stored.supplyer, u"供应商乙"_s);
    EXPECT_EQ(stored.purchaseid, 0);
    EXPECT_EQ(stored.purchasetitle, QString());
}

} // namespace
