// Shared customers from the follow-up side, search texts, and writes that fail.
#include "FollowupFixture.h"

#include "common/CommandRegistry.h"
#include "common/ViewRegistry.h"
#include "customers/CustomerEdit.h"
#include "customers/CustomerFormFields.h"
#include "customers/CustomersModule.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "data/Seeding.h"
#include "followup/CustomerRecordView.h"
#include "followup/DayReportView.h"
#include "followup/DialogContactRecord.h"
#include "followup/DialogDayReport.h"
#include "followup/DialogModifyWorkPlan.h"
#include "followup/DialogMonthReport.h"
#include "followup/DialogReplyReport.h"
#include "followup/DilaogTimeScheduleResult.h"
#include "followup/FollowupModule.h"
#include "followup/PageDialogContactRecord.h"
#include "followup/ReportView.h"
#include "followup/WeekReportView.h"
#include "followup/WorkReportEditor.h"
#include "followup/WorkReports.h"
#include "lists/ListViewCtrl.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// Creates a view the way the program does, by its class name, and checks that the object has the
// type the test asked for. On a mismatch the check fails and the result is null, so callers test
// it before use. Registering on every call lets a test open a view without any preparation of its
// own.
template <class View> std::unique_ptr<View> OpenFollowupView(const char* className)
{
    RegisterFollowupModule();
    auto* view = qobject_cast<View*>(CreateViewByClass(QLatin1String(className), u"客户跟进管理"_s));
    EXPECT_TRUE(view) << className;
    return std::unique_ptr<View>(view);
}

// Runs the dialog's own confirm method and turns the outcome into the code a scripted dialog
// returns. An editor that refuses its input is not accepted and gives IDCANCEL, so the caller goes
// on as after a cancel.
int Confirm(QDialog* dialog, const std::function<void()>& ok)
{
    ok();
    return dialog->result() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace

// 李四 finds the customer 王五 shared with him through his schedule: the editor only shows the
// customer, yet he adds his own contact record, and the schedule is finished with it.
TEST_F(FollowupTest, ASharedMemberAddsHisContactRecordAndFinishesTheScheduleByItsLink)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    // The path crosses from the day view into the customer editor, so both modules are registered.
    RegisterCustomersModule();
    RegisterFollowupModule();
    const int customer = InsertCustomer(u"甲公司"_s, u"王五"_s);
    // The share list is one text with a semicolon after each name. 李四 stands second, so he must be
    // found inside the list and not just at its start.
    ASSERT_EQ(
        g_localDb.ExecSql(u"update customers set isshare = '赵六;李四;' where customerid = ?"_s, {customer}),
        1);
    // One record by each member: the count of 1 seen later can then be 李四's own record alone.
    InsertContact(customer, u"2026-12-01 09:00:00"_s, u"王五"_s);
    InsertContact(customer, u"2026-12-02 09:00:00"_s, u"李四"_s);
    InsertSchedule(u"李四"_s, u"2026-12-16 15:00:00"_s, u"回访甲公司"_s, 0, customer);
    // The login changes before the view opens, because the list is filled for the current user.
    // The schedule falls on the fixture's day, which puts it in the day view.
    LogInAsClerk(u"李四"_s);

    auto view = OpenFollowupView<CDayReportView>("CDayReportView");
    ASSERT_TRUE(view);
    DialogScript dialogs;
    // The handler takes the place of the modal dialog and is queued before the click that opens
    // it. It is handed the live editor and returns the code the dialog would end with.
    dialogs.Next<CCustomerEdit>([&dialogs](CCustomerEdit* editor) {
        EXPECT_TRUE(editor->IsReadOnly());
        EXPECT_FALSE(editor->Control(IDC_CUSTOMER_OK)->isEnabled());
        // The tab is looked up by its caption, so the test does not depend on the order of the
        // tabs.
        editor->OnSelChangeTab(static_cast<int>(editor->TabCaptions().indexOf(u"联系记录"_s)));
        auto* page = qobject_cast<CPageDialogContactRecord*>(editor->CurrentPage());
        EXPECT_TRUE(page);
        // A lambda that returns a value cannot use ASSERT, so a missing page is reported by EXPECT
        // and left by hand before it is used.
        if (!page)
            return IDCANCEL;
        // His own records only, by the share rule; he adds, he deletes nothing.
        EXPECT_EQ(page->StatusText(), u"数目: 1"_s);
        EXPECT_TRUE(page->Button(u"添加联系记录"_s)->isEnabled());
        EXPECT_FALSE(page->Button(u"删除"_s)->isEnabled());
        // Queued from inside the outer handler, as the contact record editor opens while the
        // customer editor is still running. OnAddRecord below then consumes it.
        dialogs.Next<CDialogContactRecord>([](CDialogContactRecord* d) {
            // The editor comes with the customer's contact person named.
            EXPECT_EQ(qobject_cast<QComboBox*>(d->FieldInput(u"contactorname"_s))->currentText(),
                      u"甲公司联系人"_s);
            qobject_cast<QPlainTextEdit*>(d->FieldInput(u"contactcontent"_s))->setPlainText(u"电话回访"_s);
            return Confirm(d, [d] { d->OnConfirm(); });
        });
        page->OnAddRecord();
        EXPECT_EQ(page->StatusText(), u"数目: 2"_s);
        return IDCANCEL; // the only way out of an editor that only shows
    });
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
    // The whole nest of dialogs runs inside this call, so the checks that follow see the final
    // rows.
    view->OnScheduleLinkClick(view->List()->GetRecords()->GetAt(0));
    EXPECT_TRUE(dialogs.Unhandled().isEmpty()) << dialogs.Unhandled().join(u',').toStdString();
    // 电话 is the record inserted above and 电话回访 the one added in the dialog. The outer parentheses
    // keep the macro from splitting the list at its comma.
    EXPECT_EQ(Column(u"select * from contactrecord where customerid = ? and member = ?"_s,
                     u"contactcontent"_s, {customer, u"李四"_s}),
              (QStringList{u"电话"_s, u"电话回访"_s}));
    // The customer editor ended with IDCANCEL, yet the schedule is finished: the new contact
    // record decides, and its content becomes the result after "内容: ".
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"finishstatus"_s), QStringList{u"1"_s});
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"contentresult"_s), QStringList{u"内容: 电话回访"_s});
    // The customer itself is as it was.
    EXPECT_EQ(Column(u"select * from customers"_s, u"seller"_s), QStringList{u"王五"_s});
}

TEST_F(FollowupTest, ContactRecordSearchMatchesTheTypedTextItself)
{
    const int customer = InsertCustomer(u"甲公司"_s, u"张三"_s);
    // The texts come in pairs. One holds a character that is special in a LIKE pattern or its
    // escaping, and its partner would be found too if that character were not taken literally:
    // "0%满" as a pattern also matches "100 满意", and "_" would match every row.
    for (const QString& content : {u"100%满意"_s, u"100 满意"_s, u"a_b"_s, u"axb"_s, uR"(c\d)"_s, u"cd"_s})
        ASSERT_EQ(
            g_localDb.ExecSql(
                u"insert into contactrecord (customerid, member, contactcontent) values(?, '张三', ?)"_s,
                {customer, content}),
            1);
    auto view = OpenFollowupView<CCustomerRecordView>("CCustomerRecordView");
    ASSERT_TRUE(view);
    struct Case
    {
        QString typed;
        QStringList found;
    };
    // The last case shows that the typed text is trimmed: with its spaces, " 满意 " is contained in
    // none of the rows.
    const Case cases[] = {
        {u"%"_s, {u"100%满意"_s}},
        {u"0%满"_s, {u"100%满意"_s}},
        {u"_"_s, {u"a_b"_s}},
        {uR"(\)"_s, {uR"(c\d)"_s}},
        {u" 满意 "_s, {u"100%满意"_s, u"100 满意"_s}},
    };
    CStripFilter* search = view->Filter(CCustomerRecordView::kSearchFilter);
    search->SetOn(true);
    // The rows have no contacttime, so a time filter left on could hide them. With both filters
    // off, the search text alone decides.
    view->Filter(CCustomerRecordView::kSellerFilter)->SetOn(false);
    view->Filter(CCustomerRecordView::kTimeFilter)->SetOn(false);
    search->Combo()->setCurrentText(u"联系内容"_s);
    for (const Case& c : cases) {
        search->SetText(c.typed);
        view->OnQuery();
        QStringList found;
        for (const ContactRecordInfo& r : view->Rows())
            found << r.contactcontent;
        // Whole lists are compared, so a row too many fails as surely as a missing one, and the
        // order of insertion is expected too.
        EXPECT_EQ(found, c.found) << c.typed.toStdString();
    }
}

// Each write of the follow-up windows fails once (a trigger raises): the window says so and
// nothing is written.
TEST_F(FollowupTest, AFailedFollowupWriteIsShownAndChangesNothing)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    RegisterFollowupModule();
    const int customer = InsertCustomer(u"甲公司"_s, u"张三"_s);
    // One contact record and one schedule, and below one report and one reply. The cases rely on
    // this when they expect a count of 1 after a refused write.
    InsertContact(customer, u"2026-12-15 09:00:00"_s);
    InsertSchedule(u"张三"_s, u"2026-12-16 09:00:00"_s, u"拜访乙"_s);
    MemberReportInfo report;
    report.reporttype = kDayReport;
    report.addpersion = u"张三"_s;
    report.begtime = u"2026-12-10"_s;
    report.reportstatus = 1;
    ASSERT_EQ(InsertMemberReport(report), 1);
    // The reply needs the report's id, which has to be read before the next insert replaces it.
    // The copy captured by reportEditor below carries this id as well.
    report.memberreportid = static_cast<int>(GetLastInsertId());
    ReplyReportInfo reply;
    reply.memberreportid = report.memberreportid;
    reply.replycontent = u"好"_s;
    reply.replypersion = u"张三"_s;
    ASSERT_EQ(InsertReplyReport(reply), 1);

    DialogScript dialogs;
    // Queues one contact record editor that types 寄样品 and confirms. The customer is given as the
    // literal 1, which relies on the customer inserted above having that id.
    const auto contactEditor = [&dialogs](bool remind) {
        dialogs.Next<CDialogContactRecord>([customer = 1, remind](CDialogContactRecord* d) {
            d->customerId = customer;
            qobject_cast<QPlainTextEdit*>(d->FieldInput(u"contactcontent"_s))->setPlainText(u"寄样品"_s);
            qobject_cast<QCheckBox*>(d->Control(CDialogContactRecord::IdRemind))->setChecked(remind);
            return Confirm(d, [d] { d->OnConfirm(); });
        });
    };
    const auto scheduleEditor = [&dialogs] {
        dialogs.Next<CDialogMonthReport>([](CDialogMonthReport* d) {
            d->contentEdit->setPlainText(u"送样品"_s);
            return Confirm(d, [d] { d->OnConfirm(); });
        });
    };
    const auto contactList = [] {
        auto view = OpenFollowupView<CCustomerRecordView>("CCustomerRecordView");
        EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
        return view;
    };
    // The row is focused here because the schedule menu commands that modify or delete act on the
    // focused record.
    const auto dayView = [] {
        auto view = OpenFollowupView<CDayReportView>("CDayReportView");
        EXPECT_TRUE(view->List()->SetFocusedRecord(view->List()->GetRecords()->GetAt(0)));
        return view;
    };
    // Opens the stored report for modification and selects its single reply, which gives the
    // delete case something to act on.
    const auto reportEditor = [report] {
        auto editor = std::make_unique<CDialogDayReport>();
        editor->report = report;
        editor->modifyMode = 1;
        editor->OnInitDialog();
        editor->replyList->SelectOnly(0);
        return editor;
    };
    // Each row holds a label, the event on which the trigger raises, the action and the message
    // expected. The actions queue their dialog before the command that opens it, and most end by
    // checking that the window still shows the old state. They capture by reference, so the table
    // must be used within this test.
    const std::vector<RefusedWrite> rows = {
        {"contact record: add", u"before insert on contactrecord"_s,
         [&] {
             auto view = contactList();
             contactEditor(false);
             view->OnAddContactRecord();
             EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
         },
         u"保存联系记录失败"_s},
        {"contact record: its return visit", u"before insert on timeschedule"_s,
         [&] {
             // With the reminder ticked, saving also inserts a schedule, and that second insert is
             // the one refused. The list must still hold one record, so the contact record may not
             // stay behind without its return visit: both are stored or neither.
             auto view = contactList();
             contactEditor(true);
             view->OnAddContactRecord();
             EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
         },
         u"保存联系记录失败"_s},
        {"contact record: modify", u"before update on contactrecord"_s,
         [&] {
             auto view = contactList();
             view->List()->SelectAllRows();
             contactEditor(false);
             view->OnModifyContactRecord();
             // Reads the list's own copy of the row. It must still say 电话 and not the typed 寄样品,
             // so the list may not take over the new values before the write has succeeded.
             ContactRecordInfo shown;
             static_cast<CMessageRecordContactRecord*>(view->List()->GetRecords()->GetAt(0))
                 ->GetInfo(0, &shown);
             EXPECT_EQ(shown.contactcontent, u"电话"_s);
         },
         u"保存联系记录失败"_s},
        {"contact record: delete", u"before delete on contactrecord"_s,
         [&] {
             auto view = contactList();
             view->List()->SelectAllRows();
             view->RunCommand(ListCommand::Delete);
             EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
         },
         u"删除联系记录失败"_s},
        {"schedule: add", u"before insert on timeschedule"_s,
         [&] {
             auto view = dayView();
             scheduleEditor();
             view->RunMenuCommand(CScheduleListView::ID_ADD_SCHEDULE);
             EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
         },
         u"保存日程失败"_s},
        {"schedule: modify", u"before update on timeschedule"_s,
         [&] {
             auto view = dayView();
             scheduleEditor();
             view->RunMenuCommand(CScheduleListView::ID_MODIFY_SCHEDULE);
             // The focused row has to keep 拜访乙, although the editor was accepted with 送样品.
             EXPECT_EQ(view->RecordSchedule(view->List()->GetRecords()->GetAt(0)).content, u"拜访乙"_s);
         },
         u"保存日程失败"_s},
        {"schedule: delete", u"before delete on timeschedule"_s,
         [&] {
             auto view = dayView();
             view->RunMenuCommand(CScheduleListView::ID_DELETE_SCHEDULE);
             EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);
         },
         u"删除日程失败"_s},
        {"schedule: its result", u"before update on timeschedule"_s,
         [&] {
             // This schedule was inserted without a customer, so its link leads to the result
             // dialog and not to the customer editor as in the sharing test.
             auto view = dayView();
             dialogs.Next<CDilaogTimeScheduleResult>([](CDilaogTimeScheduleResult* d) {
                 d->resultEdit->setPlainText(u"已送到"_s);
                 return Confirm(d, [d] { d->OnOK(); });
             });
             view->OnScheduleLinkClick(view->List()->GetRecords()->GetAt(0));
         },
         u"保存日程失败"_s},
        {"work report: store", u"before insert on memberreport"_s,
         [&] {
             // The view is built directly and not through the factory, so the test calls
             // OnInitialUpdate itself to fill the list.
             CReportView view;
             view.OnInitialUpdate();
             dialogs.Next<CDialogDayReport>([](CDialogDayReport* d) {
                 d->summaryEdit->setPlainText(u"今日拜访"_s);
                 return Confirm(d, [d] { d->OnSubmit(); });
             });
             ASSERT_TRUE(RunRegisteredCommand(ID_ADD_WORK_PLAN, &view));
             EXPECT_EQ(view.List()->GetRecords()->GetCount(), 1);
         },
         u"保存工作报告失败"_s},
        {"work report: delete", u"before delete on memberreport"_s,
         [&] {
             CReportView view;
             view.OnInitialUpdate();
             view.List()->SelectAllRows();
             view.RunCommand(ListCommand::Delete);
             EXPECT_EQ(view.List()->GetRecords()->GetCount(), 1);
         },
         u"删除工作报告失败"_s},
        {"reply: add", u"before insert on replyreport"_s,
         [&] {
             auto editor = reportEditor();
             dialogs.Next<CDialogReplyReport>([](CDialogReplyReport* d) {
                 d->textEdit->setPlainText(u"收到"_s);
                 return Confirm(d, [d] { d->OnConfirm(); });
             });
             editor->OnAddReply();
             // The reply is kept in the editor's own vector, which may not grow before the insert
             // has succeeded.
             EXPECT_EQ(editor->replies.size(), 1u);
         },
         u"保存回复失败"_s},
        {"reply: delete", u"before delete on replyreport"_s,
         [&] {
             auto editor = reportEditor();
             editor->OnDeleteReply();
             EXPECT_EQ(editor->replies.size(), 1u);
         },
         u"删除回复失败"_s},
        {"week plan: add", u"before insert on planandsummary"_s,
         [&] {
             auto view = OpenFollowupView<CWeekReportView>("CWeekReportView");
             dialogs.Next<CDialogModifyWorkPlan>([](CDialogModifyWorkPlan* d) {
                 d->textEdit->setPlainText(u"拜访十家"_s);
                 return Confirm(d, [d] { d->OnConfirm(); });
             });
             view->OnAddPlan();
             // No plan exists for the week, so the edit starts empty and must stay empty when the
             // insert is refused.
             EXPECT_TRUE(view->PlanEdit()->toPlainText().isEmpty());
         },
         u"保存失败"_s},
    };
    MessageLog messages;
    // The tables named are the five on which the triggers above sit. A case that writes to a
    // further table needs that table added here.
    CheckRefusedWrites(
        rows, {"contactrecord", "timeschedule", "memberreport", "replyreport", "planandsummary"}, messages);
    EXPECT_TRUE(dialogs.Unhandled().isEmpty()) << dialogs.Unhandled().join(u',').toStdString();
}

// A command on a row of a list starts from the row as stored when the command starts: the list's
// copy lacks the columns it does not show (a schedule's title) or is older than the table (another
// window changed the row after the list was filled). Each command changes another column than
// the one the case looks at, which keeps what is stored.
TEST_F(FollowupTest, ACommandOnAListedRowKeepsWhatItDidNotChange)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    RegisterFollowupModule();
    struct Case
    {
        const char* name;
        // opens the list, changes the row behind it and runs the command through its dialog
        std::function<void(DialogScript&)> run;
        // The row is looked up by the value the command typed in. If the change was not saved, the
        // query finds nothing and the case fails, so both the new value and the kept one are
        // checked.
        QString row; // the row afterwards
        QString column;
        QString expected;
    };
    const Case cases[] = {
        {"schedule: 修改日程 keeps the title the row does not show",
         [](DialogScript& dialogs) {
             // 15 December lies in the same week as the fixture's Wednesday, so the week view
             // lists the schedule.
             ASSERT_TRUE(g_localDb.Execute(
                 u"insert into timeschedule (scheduletitle, scheduletime, procpersion, content, addpersion) "
                 "values('促收货款', '2026-12-15 09:00:00', '张三', '收货款', '张三')"_s));
             auto view = OpenFollowupView<CWeekReportView>("CWeekReportView");
             // The week view can also hold records without a schedule behind them. The loop takes
             // the first one with an id above 0 and stops there.
             ReportRecord* row = nullptr;
             for (int i = 0; i < view->List()->GetRecords()->GetCount() && !row; ++i)
                 if (view->RecordSchedule(view->List()->GetRecords()->GetAt(i)).timescheduleid > 0)
                     row = view->List()->GetRecords()->GetAt(i);
             // A failed ASSERT leaves this lambda only; the checks in the loop at the end still
             // run for the case.
             ASSERT_TRUE(row);
             ASSERT_TRUE(view->List()->SetFocusedRecord(row));
             dialogs.Next<CDialogMonthReport>([](CDialogMonthReport* d) {
                 d->contentEdit->setPlainText(u"收货款两万"_s);
                 return Confirm(d, [d] { d->OnConfirm(); });
             });
             view->RunMenuCommand(CScheduleListView::ID_MODIFY_SCHEDULE);
         },
         u"select * from timeschedule where content = '收货款两万'"_s, u"scheduletitle"_s, u"促收货款"_s},
        {"contact record: 修改 keeps a result stored after the list was filled",
         [](DialogScript& dialogs) {
             const int customer = InsertCustomer(u"甲公司"_s, u"张三"_s);
             InsertContact(customer, u"2026-12-15 09:00:00"_s);
             auto view = OpenFollowupView<CCustomerRecordView>("CCustomerRecordView");
             ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
             // The order is the point: the list was filled before this update, so its copy has no
             // result. Saving that copy would wipe out 已报价.
             ASSERT_TRUE(g_localDb.Execute(u"update contactrecord set contactresult = '已报价'"_s));
             view->List()->SelectAllRows();
             dialogs.Next<CDialogContactRecord>([](CDialogContactRecord* d) {
                 qobject_cast<QPlainTextEdit*>(d->FieldInput(u"contactcontent"_s))->setPlainText(u"电话二"_s);
                 return Confirm(d, [d] { d->OnConfirm(); });
             });
             view->OnModifyContactRecord();
         },
         u"select * from contactrecord where contactcontent = '电话二'"_s, u"contactresult"_s, u"已报价"_s},
        {"work report: 修改 keeps a plan stored after the list was filled",
         [](DialogScript& dialogs) {
             MemberReportInfo report;
             report.reporttype = kDayReport;
             report.addpersion = u"张三"_s;
             report.begtime = u"2026-12-16"_s;
             report.timeperiode = u"2026-12-16"_s;
             report.summary = u"拜访两家"_s;
             ASSERT_EQ(InsertMemberReport(report), 1);
             CReportView view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
             // Written behind the open list, as another window would do. The editor changes the
             // summary, so nextplan must come from the table and not from the listed copy.
             ASSERT_TRUE(g_localDb.Execute(u"update memberreport set nextplan = '明天拜访三家'"_s));
             view.List()->SelectAllRows();
             dialogs.Next<CWorkReportEditor>([](CWorkReportEditor* d) {
                 d->summaryEdit->setPlainText(u"拜访三家"_s);
                 return Confirm(d, [d] { d->OnSave(); });
             });
             view.RunCommand(ListCommand::Modify);
         },
         u"select * from memberreport where summary = '拜访三家'"_s, u"nextplan"_s, u"明天拜访三家"_s},
        {"week plan: 修改计划 keeps a comment stored after the view was filled",
         [](DialogScript& dialogs) {
             PlanAndSummaryInfo plan;
             // The Monday of the fixture's week, which is the week the view shows when it opens.
             plan.asstime = u"2026-12-14"_s;
             plan.timetype = 1;
             plan.contenttype = 0;
             plan.issubmit = 1;
             plan.content = u"拜访十家"_s;
             plan.procpersion = u"张三"_s;
             ASSERT_EQ(InsertPlanAndSummary(plan), 1);
             auto view = OpenFollowupView<CWeekReportView>("CWeekReportView");
             ASSERT_TRUE(g_localDb.Execute(u"update planandsummary set comment = '好'"_s));
             dialogs.Next<CDialogModifyWorkPlan>([](CDialogModifyWorkPlan* d) {
                 d->textEdit->setPlainText(u"拜访十二家"_s);
                 return Confirm(d, [d] { d->OnConfirm(); });
             });
             // The same call adds a plan when the week has none, as in the refused write above.
             // Here the week has one, so it is changed and its comment must survive.
             view->OnAddPlan();
         },
         u"select * from planandsummary where content = '拜访十二家'"_s, u"comment"_s, u"好"_s},
    };
    // The cases share one database and run in order. That works because each fills a table of its
    // own, so the counts of 1 they expect are not disturbed by the rows of earlier cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so the count below covers that case's dialog alone.
        DialogScript dialogs;
        c.run(dialogs);
        EXPECT_EQ(dialogs.Count(), 1);
        // A list of one value also demands that exactly one row matches; a command that inserted a
        // second row instead of updating the first would lose the kept column and fail here.
        EXPECT_EQ(Column(c.row, c.column), QStringList{c.expected});
    }
}
