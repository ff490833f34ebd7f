/*
 * Drives the follow-up views and dialogs as a user would and compares what the lists show with
 * what the fixture's database holds. Views are created by class name from the registry, so the
 * module has to be registered first. A DialogScript queued before a command plays the user in the
 * dialogs which that command opens, and a MessageLog keeps the messages shown. Rows are found
 * through the entry behind each record and stored values through Column(). The expected dates rest
 * on Today() being 2026-12-16.
 */
#include "FollowupFixture.h"
#include "support/RowClicks.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/DefaultRows.h"
#include "data/FollowupHelpers.h"
#include "followup/CustomerRecordView.h"
#include "followup/DayReportView.h"
#include "followup/DialogComment.h"
#include "followup/DialogContactRecord.h"
#include "followup/DialogModifyWorkPlan.h"
#include "followup/DialogMonthReport.h"
#include "followup/DialogSummary.h"
#include "followup/DilaogTimeScheduleResult.h"
#include "followup/ExpireTimeScheduleView.h"
#include "followup/FollowupModule.h"
#include "followup/MonthReportView.h"
#include "followup/PageDialogContactRecord.h"
#include "followup/RecentUnContactView.h"
#include "followup/WeekReportView.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <memory>

namespace {

// A view as the navigation tree puts it into the working pane.
template <class View> std::unique_ptr<View> OpenView(const char* className)
{
    // CreateViewByClass finds the view by its registered name, so registration comes first.
    // Several tests get here more than once in a run, so registering again has to be harmless.
    RegisterFollowupModule();
    QWidget* view = CreateViewByClass(QLatin1String(className), u"客户跟进管理"_s);
    auto* typed = qobject_cast<View*>(view);
    EXPECT_TRUE(typed) << className;
    // A view of another class has no owner yet, so it is deleted before null is returned; deleting
    // null, when nothing was created, does nothing. Callers must test the result before using it.
    if (!typed)
        delete view;
    return std::unique_ptr<View>(typed);
}

// The contents of a schedule list's rows, in record order (blank day rows give "").
QStringList Contents(const CScheduleListView& view)
{
    QStringList out;
    const ReportRecords* records = view.List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        out << view.RecordSchedule(records->GetAt(i)).content;
    return out;
}

// Removes the blank day rows, which Contents() reports as empty texts. Qt treats a null and an
// empty QString as equal, so removing QString() catches both. The period views need this because
// their days without entries have rows as well.
QStringList NonBlank(QStringList contents)
{
    contents.removeAll(QString());
    return contents;
}

// Runs the dialog's own confirm slot and translates its result into the code a script handler
// returns. The slot must run before the result is read: a dialog that refuses to close is not
// Accepted then and is reported as cancelled.
int Accept(QDialog* dialog, const std::function<void()>& confirm)
{
    confirm();
    return dialog->result() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The row of the list that shows the entry; null when none does.
ReportRecord* EntryRow(const CScheduleListView& view, int timescheduleid)
{
    const ReportRecords* records = view.List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        if (view.RecordSchedule(records->GetAt(i)).timescheduleid == timescheduleid)
            return records->GetAt(i);
    return nullptr;
}

// A user who types into a dialog, confirms, and - when it stays open - gives up: the dialog must
// still be open with the text typed.
template <class Dialog, class Base>
std::function<int(Dialog*)> ConfirmKeepsText(QPlainTextEdit* Base::*edit, const QString& text,
                                             void (Dialog::*confirm)())
{
    // Base is deduced apart from Dialog because a field such as CWorkTextDialog::textEdit is named
    // through a base class, while the confirm slot belongs to the derived dialog. All three values
    // are captured by copy, since the handler runs after this function has returned.
    return [edit, text, confirm](Dialog* d) {
        (d->*edit)->setPlainText(text);
        (d->*confirm)();
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ((d->*edit)->toPlainText(), text);
        return IDCANCEL;
    };
}

} // namespace

TEST_F(FollowupTest, DayViewShowsTheUsersDayAndFillsTheBlankRow)
{
    InsertSchedule(u"张三"_s, u"2026-12-16 09:00:00"_s, u"拜访甲"_s);
    InsertSchedule(u"李四"_s, u"2026-12-16 09:00:00"_s, u"李四的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-17 09:00:00"_s, u"明天的"_s);
    auto view = OpenView<CDayReportView>("CDayReportView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->DateLabel()->text(), u"2026-12-16"_s);
    EXPECT_EQ(view->Filter(CDayReportView::kExecutorFilter)->CurrentText(), u"张三"_s);
    EXPECT_EQ(Contents(*view), QStringList{u"拜访甲"_s});

    // The day after tomorrow has nothing: one blank row, which a double click fills.
    view->OnNextDay();
    view->OnNextDay();
    ASSERT_EQ(Contents(*view), QStringList{QString()});
    const QString hinted = u"日程内容(右击可添加新日程)"_s;
    int hintedColumns = 0;
    // Counts the columns whose caption carries the hint instead of testing a fixed position, so
    // the check holds in any column order and also fails if the hint appears twice.
    for (ReportColumn* column : view->List()->GetColumns()->GetDisplayOrder())
        hintedColumns += column->GetCaption() == hinted ? 1 : 0;
    EXPECT_EQ(hintedColumns, 1);

    DialogScript dialogs;
    dialogs.Next<CDialogMonthReport>([](CDialogMonthReport* d) {
        d->contentEdit->setPlainText(u"送样品"_s);
        return Accept(d, [d] { d->OnConfirm(); });
    });
    ASSERT_TRUE(view->List()->SetFocusedRecord(view->List()->GetRecords()->GetAt(0)));
    view->OnRowDblClick(view->List()->GetRecords()->GetAt(0));
    // The new entry takes the place of the blank row, and a fresh blank row follows it for the
    // next entry.
    EXPECT_EQ(Contents(*view), (QStringList{u"送样品"_s, QString()}));
    // Only the content was typed. The day is the one shown, two steps on from the 16th, which
    // gives the 18th; the time 10:00:00 is filled in without the user's doing.
    EXPECT_EQ(Column(u"select * from timeschedule where content = ?"_s, u"scheduletime"_s, {u"送样品"_s}),
              QStringList{u"2026-12-18 10:00:00"_s});
}

TEST_F(FollowupTest, DayViewModifyOnTheBlankRowAddsOrNothing)
{
    auto view = OpenView<CDayReportView>("CDayReportView");
    ASSERT_TRUE(view);
    ReportRecord* blank = view->List()->GetRecords()->GetAt(0);
    ASSERT_TRUE(view->List()->SetFocusedRecord(blank));
    DialogScript dialogs; // the editor is cancelled
    view->RunMenuCommand(CScheduleListView::ID_MODIFY_SCHEDULE);
    // No handler was queued, so the script reports the dialog as unhandled. That proves the modify
    // command opened the editor on a row without an entry, where there was nothing to change.
    EXPECT_EQ(dialogs.Unhandled(), QStringList{u"CDialogMonthReport"_s});
    EXPECT_EQ(Contents(*view), QStringList{QString()});
    EXPECT_TRUE(Column(u"select * from timeschedule"_s, u"content"_s).isEmpty());
}

TEST_F(FollowupTest, DayViewFinishesALinkedEntryWithTheContactSummary)
{
    const int id = InsertSchedule(u"张三"_s, u"2026-12-16 15:00:00"_s, u"回访"_s, 0, 8);
    // Gives the entry a source, type 0 and typeid 44. The last check of the test expects that
    // typeid to survive the finishing.
    ASSERT_EQ(
        g_localDb.ExecSql(u"update timeschedule set type = 0, typeid = 44 where timescheduleid = ?"_s, {id}),
        1);
    auto view = OpenView<CDayReportView>("CDayReportView");
    ASSERT_TRUE(view);
    int opened = 0;
    QString summary;
    // Stands in for the customer editor. It hands back whatever summary holds at the time of the
    // click: empty at first, like a user who closes the editor without recording a contact, and
    // filled for the second click. The locals are captured by reference, so the links have to be
    // clicked while this test runs.
    CustomerEditorDialog().Install([&](int customerid) {
        EXPECT_EQ(customerid, 8);
        ++opened;
        return summary;
    });
    view->OnScheduleLinkClick(view->List()->GetRecords()->GetAt(0));
    // An empty summary leaves the entry open.
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"finishstatus"_s), QStringList{u"0"_s});

    summary = u" 内容: 已报价 "_s;
    view->OnScheduleLinkClick(view->List()->GetRecords()->GetAt(0));
    // Both clicks led to the customer editor with customer 8, because the entry is linked to a
    // customer. The other tests click entries without one and get the result dialog.
    EXPECT_EQ(opened, 2);
    // The summary is stored as the result without its surrounding blanks.
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"contentresult"_s), QStringList{u"内容: 已报价"_s});
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"finishstatus"_s), QStringList{u"1"_s});
    // Finishing keeps the entry's source, so its contact record still moves it.
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"typeid"_s), QStringList{u"44"_s});
}

// Which right each schedule command of another member's entry needs: deleting needs the right to
// delete schedules and nothing else; changing an entry and recording its result need none.
TEST_F(FollowupTest, ScheduleCommandsNeedOnlyTheDeleteRightToDelete)
{
    enum Command
    {
        Delete,
        Modify,
        Result,
    };
    struct Case
    {
        const char* view;
        Command command;
        bool deleteRight;
        bool modifyRight;
        const char16_t* message; // the last message shown, or null for none
        const char16_t* stored;  // the entry's content afterwards, or null when it is gone
    };
    // Each pair of Delete cases grants exactly one of the two rights, so a check that asked for
    // the wrong one would fail both ways. Modify and Result run with neither right. In the cases
    // that delete, the confirmation is the last message, so nothing more is said after a
    // successful deletion.
    const Case cases[] = {
        {"CDayReportView", Delete, false, true, u"你没有权限删除", u"李四的"},
        {"CDayReportView", Delete, true, false, u"您确定要删除？", nullptr},
        {"CWeekReportView", Delete, false, true, u"你没有权限删除", u"李四的"},
        {"CWeekReportView", Delete, true, false, u"您确定要删除？", nullptr},
        {"CWeekReportView", Modify, false, false, nullptr, u"改过的"},
        {"CWeekReportView", Result, false, false, nullptr, u"李四的"},
        {"CExpireTimeScheduleView", Modify, false, false, nullptr, u"改过的"},
        {"CExpireTimeScheduleView", Result, false, false, nullptr, u"李四的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " command " + std::to_string(c.command));
        // Every case starts from an empty table, because the checks at the end read the whole
        // table and expect this case's entry alone.
        ASSERT_TRUE(g_localDb.Execute(u"delete from timeschedule"_s));
        const int id = InsertSchedule(u"李四"_s, u"2026-12-15 09:00:00"_s, u"李四的"_s);
        RightsInfo rights;
        // Lets the clerk 张三 see the entry of 李四. Without it the overdue list would hold just the
        // clerk's own entries, and EntryRow() would find nothing.
        rights.viewAllSchedules = 1;
        rights.deleteSchedule = c.deleteRight ? 1 : 0;
        rights.modifySchedule = c.modifyRight ? 1 : 0;
        // The login comes before the view is created, because a view fills its list for the
        // current user as it opens.
        LogInAsClerk(u"张三"_s, rights);
        RegisterFollowupModule();
        std::unique_ptr<CScheduleListView> view(
            qobject_cast<CScheduleListView*>(CreateViewByClass(QLatin1String(c.view), u"客户跟进管理"_s)));
        ASSERT_TRUE(view);
        // The day view has to be switched to 李四 and moved back one day to the 15th. The week of
        // the 16th already contains the 15th, so the week view needs the member alone. The overdue
        // list needs neither, as it shows the open entries of all visible members.
        if (auto* day = qobject_cast<CDayReportView*>(view.get())) {
            day->Filter(CDayReportView::kExecutorFilter)->Combo()->setCurrentText(u"李四"_s);
            day->OnExecutorChange();
            day->OnPrevDay();
        } else if (auto* week = qobject_cast<CPeriodReportView*>(view.get())) {
            week->Filter(CPeriodReportView::kMemberFilter)->Combo()->setCurrentText(u"李四"_s);
            week->OnMemberChanged();
        }
        ReportRecord* row = EntryRow(*view, id);
        ASSERT_TRUE(row);
        ASSERT_TRUE(view->List()->SetFocusedRecord(row));

        MessageLog messages;
        // Yes is the answer to the question before a deletion. The commands that ask nothing leave
        // it unused.
        messages.Answer(IDYES);
        DialogScript dialogs;
        // Handlers are chosen by the type of the dialog, so both can be queued for every case.
        // Modify uses this one, Result the next, and Delete opens neither.
        dialogs.Next<CDialogMonthReport>([](CDialogMonthReport* d) {
            d->contentEdit->setPlainText(u"改过的"_s);
            return Accept(d, [d] { d->OnConfirm(); });
        });
        dialogs.Next<CDilaogTimeScheduleResult>([](CDilaogTimeScheduleResult* d) {
            d->resultEdit->setPlainText(u"已电话"_s);
            // Entry 1 is 未完成, so the result text is recorded while the entry stays open.
            d->statusCombo->setCurrentIndex(1);
            return Accept(d, [d] { d->OnOK(); });
        });
        // The commands are started through the concrete view classes, hence the casts. The overdue
        // list is driven by a double click on the row instead of a menu command.
        switch (c.command) {
        case Delete:
            if (auto* day = qobject_cast<CDayReportView*>(view.get()))
                day->RunMenuCommand(CScheduleListView::ID_DELETE_SCHEDULE);
            else
                qobject_cast<CPeriodReportView*>(view.get())
                    ->RunMenuCommand(CScheduleListView::ID_DELETE_SCHEDULE);
            break;
        case Modify:
            if (auto* week = qobject_cast<CPeriodReportView*>(view.get()))
                week->RunMenuCommand(CScheduleListView::ID_MODIFY_SCHEDULE);
            else
                qobject_cast<CExpireTimeScheduleView*>(view.get())->OnListDblClk(row);
            break;
        case Result:
            view->OnScheduleLinkClick(row);
            break;
        }
        EXPECT_EQ(messages.Last(), c.message ? QString::fromUtf16(c.message) : QString());
        const QStringList stored = Column(u"select content from timeschedule"_s, u"content"_s);
        // Compares the whole table, so a leftover entry after a deletion or an unwanted second one
        // after a change fails here. A null in the case stands for an empty table.
        EXPECT_EQ(stored, c.stored ? QStringList{QString::fromUtf16(c.stored)} : QStringList{});
        if (c.command == Result) {
            EXPECT_EQ(Column(u"select contentresult from timeschedule"_s, u"contentresult"_s),
                      QStringList{u"已电话"_s});
        }
    }
}

// An entry whose write fails keeps its editor open with what was typed, in every schedule view
// and for every way of writing one: adding, changing and recording the result, and the week
// view's plan, summary and comment. The user is told, and nothing is written.
TEST_F(FollowupTest, ScheduleEditorsStayOpenWithTheirTextsWhenTheWriteFails)
{
    // The 15th suits all four views: it is yesterday, so the overdue list shows the entry; it lies
    // in the current week and month; and the day view reaches it with one step back.
    const int id = InsertSchedule(u"张三"_s, u"2026-12-15 09:00:00"_s, u"拜访甲"_s);
    // A submitted summary for the week that starts on Monday, 2026-12-14. Because it exists,
    // saving a summary or a comment later changes this row, while the plan, which has no row yet,
    // is inserted. The triggers chosen further down depend on that difference.
    PlanAndSummaryInfo summary;
    summary.asstime = u"2026-12-14"_s;
    summary.timetype = 1;
    summary.contenttype = 1;
    summary.issubmit = 1;
    summary.content = u"本周总结"_s;
    summary.procpersion = u"张三"_s;
    ASSERT_EQ(InsertPlanAndSummary(summary), 1);
    RegisterFollowupModule();
    MessageLog messages;

    enum Command
    {
        Add,
        Modify,
        Result,
    };
    // Opens the view on the entry's day, selects the entry and runs the command.
    const auto run = [id](const char* className, Command command) {
        std::unique_ptr<CScheduleListView> view(
            qobject_cast<CScheduleListView*>(CreateViewByClass(QLatin1String(className), u"客户跟进管理"_s)));
        // A failed ASSERT returns from the lambda alone, so it ends this run and not the whole
        // test body. It also requires the lambda to return nothing.
        ASSERT_TRUE(view);
        auto* day = qobject_cast<CDayReportView*>(view.get());
        auto* period = qobject_cast<CPeriodReportView*>(view.get());
        if (day)
            day->OnPrevDay();
        ReportRecord* row = EntryRow(*view, id);
        ASSERT_TRUE(row);
        ASSERT_TRUE(view->List()->SetFocusedRecord(row));
        DialogScript dialogs;
        // Both dialogs are queued because the lambda serves every command. Each handler types a
        // text, confirms, checks that the dialog is still open with that text, and then gives up.
        dialogs.Next<CDialogMonthReport>(ConfirmKeepsText(&CDialogMonthReport::contentEdit, u"改成电话"_s,
                                                          &CDialogMonthReport::OnConfirm));
        dialogs.Next<CDilaogTimeScheduleResult>(ConfirmKeepsText(
            &CDilaogTimeScheduleResult::resultEdit, u"已电话"_s, &CDilaogTimeScheduleResult::OnOK));
        const int menu =
            command == Add ? CScheduleListView::ID_ADD_SCHEDULE : CScheduleListView::ID_MODIFY_SCHEDULE;
        if (command == Result)
            view->OnScheduleLinkClick(row);
        else if (day)
            day->RunMenuCommand(menu);
        else if (period)
            period->RunMenuCommand(menu);
        else
            qobject_cast<CExpireTimeScheduleView*>(view.get())->OnListDblClk(row);
        // Two handlers are waiting but just one dialog may have opened, and only once. A second
        // opening after the failed write would be counted here.
        EXPECT_EQ(dialogs.Count(), 1);
        // The list still shows the stored text and not the one typed. The row is looked up again
        // by id, since the command may have rebuilt the records and left the earlier pointer
        // stale.
        EXPECT_EQ(view->RecordSchedule(EntryRow(*view, id)).content, u"拜访甲"_s);
    };
    // Runs a plan command of the week view with the dialog's text typed.
    const auto runPlan = [](void (CPeriodReportView::*command)(), std::function<void(DialogScript&)> script) {
        auto view = OpenView<CWeekReportView>("CWeekReportView");
        ASSERT_TRUE(view);
        DialogScript dialogs;
        script(dialogs);
        (view.get()->*command)();
        EXPECT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(view->SummaryEdit()->toPlainText(), u"本周总结"_s);
    };
    // These texts have the form of a trigger's event clause in SQL. Each row hands one to
    // CheckRefusedWrites to name the write that is to be refused, together with the action to run
    // and the message expected.
    const QString insert = u"before insert on timeschedule"_s;
    const QString update = u"before update on timeschedule"_s;
    const QString saveFailed = u"保存日程失败"_s;
    std::vector<RefusedWrite> rows;
    // The overdue list is left out here because run() reaches it by a double click alone, which
    // changes an entry and does not add one.
    for (const char* className : {"CDayReportView", "CWeekReportView", "CMonthReportView"})
        rows.push_back({className, insert, [run, className] { run(className, Add); }, saveFailed});
    for (const char* className :
         {"CDayReportView", "CWeekReportView", "CMonthReportView", "CExpireTimeScheduleView"}) {
        // The actions are run later by CheckRefusedWrites, after these loops have ended, so run
        // and className are captured by value. The copied pointer stays valid because it points to
        // a string literal.
        rows.push_back({className, update, [run, className] { run(className, Modify); }, saveFailed});
        rows.push_back({className, update, [run, className] { run(className, Result); }, saveFailed});
    }
    // No plan is stored for the week, so saving one is an insert.
    rows.push_back({"plan", u"before insert on planandsummary"_s,
                    [runPlan] {
                        runPlan(&CPeriodReportView::OnAddPlan, [](DialogScript& d) {
                            d.Next<CDialogModifyWorkPlan>(
                                ConfirmKeepsText(&CWorkTextDialog::textEdit, u"拜访十家"_s,
                                                 &CDialogModifyWorkPlan::OnConfirm));
                        });
                    },
                    u"保存失败"_s});
    // The summary stored at the start makes this an update; a trigger on inserts would never fire.
    rows.push_back({"summary", u"before update on planandsummary"_s,
                    [runPlan] {
                        runPlan(&CPeriodReportView::OnAddSummary, [](DialogScript& d) {
                            d.Next<CDialogSummary>(ConfirmKeepsText(
                                &CWorkTextDialog::textEdit, u"改过的总结"_s, &CDialogSummary::OnConfirm));
                        });
                    },
                    u"保存失败"_s});
    rows.push_back({"comment", u"before update on planandsummary"_s,
                    [runPlan] {
                        runPlan(&CPeriodReportView::OnCommentSummary, [](DialogScript& d) {
                            d.Next<CDialogComment>(ConfirmKeepsText(&CWorkTextDialog::textEdit, u"很好"_s,
                                                                    &CDialogComment::OnConfirm));
                        });
                    },
                    u"保存失败"_s});
    CheckRefusedWrites(rows, {"timeschedule", "planandsummary"}, messages);
}

namespace {

// Clicks the link "添加执行结果" of the row where the list draws it; false when no link is drawn
// in the row's content cell.
bool ClickDrawnResultLink(CScheduleListView& view, ReportRecord* record)
{
    // The view is given a size first, because the link is looked for where the list draws it, and
    // that needs cells with room to draw their text.
    view.resize(1000, 700);
    CMyReport* list = view.List();
    int column = 0;
    // The content column is found by its item index and not by its position, since hidden columns
    // shift the positions. The search has no end test and relies on the list having a column with
    // item index 1.
    while (list->GetModel()->ColumnAt(column)->GetItemIndex() != 1)
        ++column;
    const QModelIndex cell = list->GetModel()->IndexOf(ReportModel::RowOfRecord(record), column);
    const QPoint link = DrawnLinkPoint(list, cell);
    if (link == QPoint(-1, -1))
        return false;
    // The click goes to the viewport, the widget in which an item view paints its cells and
    // receives the mouse; the point from the cell is relative to it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, link);
    return true;
}

// Every column of the stored entry, as "column=value".
QStringList StoredSchedule(int timescheduleid)
{
    QStringList out;
    for (const char* column :
         {"scheduletitle", "scheduletime", "procpersion", "content", "finishstatus", "contentresult",
          "comment", "addpersion", "customerid", "asscustomer", "type", "typeid"}) {
        // Declared inside the loop so that a column which can't be read gives "column=" and not
        // the value of the column before it. An entry that is missing gives empty values
        // throughout, which the caller has to rule out.
        QString value;
        if (g_localDb.ExecQuery(u"select * from timeschedule where timescheduleid = ?"_s, {timescheduleid}) &&
            g_localDb.GetRowCount() == 1)
            g_localDb.GetStringField(QLatin1String(column), &value);
        out << QLatin1String(column) + u"="_s + value;
    }
    return out;
}

} // namespace

// The link "添加执行结果" answers a click of the mouse where each schedule list draws it.
TEST_F(FollowupTest, TheResultLinkAnswersAClickWhereItIsDrawn)
{
    // Yesterday's entry is there for the overdue list and today's for the day view, which opens on
    // the 16th. The week and the month contain both.
    InsertSchedule(u"张三"_s, u"2026-12-15 09:00:00"_s, u"昨天的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-16 09:00:00"_s, u"今天的"_s);
    for (const char* className :
         {"CDayReportView", "CWeekReportView", "CMonthReportView", "CExpireTimeScheduleView"}) {
        std::unique_ptr<CScheduleListView> view = OpenView<CScheduleListView>(className);
        ASSERT_TRUE(view);
        CMyReport* list = view->List();
        ReportRecord* record = nullptr;
        // Takes the first record with a content. The week and month lists also hold blank rows for
        // days without entries, and those have no result to record.
        for (int i = 0; i < list->GetRecords()->GetCount() && !record; ++i)
            if (!view->RecordSchedule(list->GetRecords()->GetAt(i)).content.isEmpty())
                record = list->GetRecords()->GetAt(i);
        ASSERT_TRUE(record) << className;

        DialogScript dialogs;
        int opened = 0;
        dialogs.Next<CDilaogTimeScheduleResult>([&](CDilaogTimeScheduleResult*) {
            ++opened;
            // Cancelling leaves the entry unfinished, so the next view in the loop finds the same
            // data and the overdue list still shows it.
            return IDCANCEL;
        });
        ASSERT_TRUE(ClickDrawnResultLink(*view, record)) << className;
        EXPECT_EQ(opened, 1) << className;
    }
}

// A result recorded through the link stores the result and the status and nothing else: the
// entry keeps its title, time, executor, comment, customer text and source as stored, in every
// schedule list, for an entry stored before the list opened and for one added in the list; the
// row then shows the stored title.
TEST_F(FollowupTest, TheResultOfAnEntryKeepsEveryOtherColumn)
{
    struct Case
    {
        const char* view;
        bool addedInList; // added through the day view's editor on today's blank row
    };
    const Case cases[] = {
        {"CDayReportView", false},          {"CWeekReportView", false}, {"CMonthReportView", false},
        {"CExpireTimeScheduleView", false}, {"CDayReportView", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.addedInList ? " added in the list" : " stored before"));
        ASSERT_TRUE(g_localDb.Execute(u"delete from timeschedule"_s));
        int id = 0;
        if (!c.addedInList) {
            // A receivable plan's reminder: a bare date, its source, a customer text, a comment.
            ASSERT_TRUE(g_localDb.ExecSql(
                u"insert into timeschedule (scheduletitle, scheduletime, procpersion, content, comment, "
                "addpersion, asscustomer, type, typeid) values('促收货款', '2026-12-15', '张三', '收货款', "
                "'很好(李四: 2026-12-14 10:00:00)', '李四', '单位: 甲公司', 1, 5)"_s));
            // Read directly after the insert, before another insert can replace the id.
            id = static_cast<int>(GetLastInsertId());
        }
        std::unique_ptr<CScheduleListView> view = OpenView<CScheduleListView>(c.view);
        ASSERT_TRUE(view);
        auto* day = qobject_cast<CDayReportView*>(view.get());
        if (c.addedInList) {
            DialogScript editor;
            editor.Next<CDialogMonthReport>([](CDialogMonthReport* d) {
                d->titleCombo->setCurrentText(u"节日问候"_s);
                d->contentEdit->setPlainText(u"寄贺卡"_s);
                return Accept(d, [d] { d->OnConfirm(); });
            });
            ReportRecord* blank = view->List()->GetRecords()->GetAt(0);
            ASSERT_TRUE(view->List()->SetFocusedRecord(blank));
            day->OnRowDblClick(blank);
            // The record that was blank now carries the new entry, so the same pointer yields the
            // stored id. An id of 0 would mean that the row was not filled.
            id = view->RecordSchedule(blank).timescheduleid;
            ASSERT_GT(id, 0);
        } else if (day) {
            // The stored entry is dated the 15th, one day before the day the view opens on.
            day->OnPrevDay();
        }
        const QStringList before = StoredSchedule(id);
        // Guards the title check at the end: with an empty title, that check would look for the
        // label alone and pass whatever the row showed.
        ASSERT_FALSE(before.contains(u"scheduletitle="_s));
        ReportRecord* row = EntryRow(*view, id);
        ASSERT_TRUE(row);

        DialogScript dialogs;
        dialogs.Next<CDilaogTimeScheduleResult>([](CDilaogTimeScheduleResult* d) {
            d->statusCombo->setCurrentIndex(0); // 完成
            d->resultEdit->setPlainText(u"已电话"_s);
            return Accept(d, [d] { d->OnOK(); });
        });
        ASSERT_TRUE(ClickDrawnResultLink(*view, row));
        EXPECT_EQ(dialogs.Count(), 1);

        QStringList expected = before;
        expected.replaceInStrings(u"finishstatus=0"_s, u"finishstatus=1"_s);
        // The pattern is anchored at both ends, so it replaces the whole element whatever the
        // result held before and leaves the other columns alone. Together with the status these
        // are the two differences allowed between before and after.
        expected.replaceInStrings(QRegularExpression(u"^contentresult=.*$"_s), u"contentresult=已电话"_s);
        EXPECT_EQ(StoredSchedule(id), expected);
        // Cuts off the 14 characters of "scheduletitle=" and leaves the stored title, such as
        // 促收货款.
        const QString title = before.filter(u"scheduletitle="_s).value(0).mid(14);
        EXPECT_TRUE(row->GetItem(1)->GetCaption().contains(u"主题: </Bold>"_s + title))
            << row->GetItem(1)->GetCaption().toStdString();
    }
}

TEST_F(FollowupTest, WeekViewListsTheWeekAndStoresThePlan)
{
    InsertSchedule(u"张三"_s, u"2026-12-14 08:00:00"_s, u"周一的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-20 18:00:00"_s, u"周日的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-21 08:00:00"_s, u"下周的"_s);
    auto view = OpenView<CWeekReportView>("CWeekReportView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->PeriodLabel()->text(), u"2026-12-14~2026-12-20"_s);
    EXPECT_EQ(NonBlank(Contents(*view)), (QStringList{u"周一的"_s, u"周日的"_s}));
    // The days head their groups, in the first shown column (the date column is hidden).
    const QAbstractItemModel* model = view->List()->model();
    // Without a parent index the model gives top-level rows, so Tuesday's heading follows Monday's
    // directly although Monday has an entry.
    EXPECT_EQ(model->index(0, 1).data().toString(), u"2026-12-14 星期一(右击可添加新日程)"_s);
    EXPECT_EQ(model->index(1, 1).data().toString(), u"2026-12-15 星期二"_s);

    DialogScript dialogs;
    dialogs.Next<CDialogModifyWorkPlan>([](CDialogModifyWorkPlan* d) {
        d->textEdit->setPlainText(u"拜访十家"_s);
        return Accept(d, [d] { d->OnConfirm(); });
    });
    view->OnAddPlan();
    // A week's plan is stored under the week's Monday, with timetype 1 for the week and
    // contenttype 0 for a plan; the summary in the write-failure test uses contenttype 1.
    EXPECT_EQ(Column(u"select * from planandsummary where asstime = ? and timetype = 1 and contenttype = 0"_s,
                     u"content"_s, {u"2026-12-14"_s}),
              QStringList{u"拜访十家"_s});

    view->OnNextPeriod();
    EXPECT_EQ(NonBlank(Contents(*view)), QStringList{u"下周的"_s});
    // The plan belongs to the week of the 14th, so the week of the 21st must not go on showing it.
    EXPECT_TRUE(view->PlanEdit()->toPlainText().isEmpty());
}

TEST_F(FollowupTest, MonthViewListsTheMonth)
{
    // The entries sit close to the edges of December: an hour before it starts, at its first
    // second and at its last. An end bound taken as midnight of the 31st would lose 月末的.
    InsertSchedule(u"张三"_s, u"2026-11-30 23:00:00"_s, u"上月的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-01 00:00:00"_s, u"月初的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-31 23:59:59"_s, u"月末的"_s);
    InsertSchedule(u"李四"_s, u"2026-12-10 10:00:00"_s, u"李四的"_s);
    auto view = OpenView<CMonthReportView>("CMonthReportView");
    ASSERT_TRUE(view);
    EXPECT_EQ(NonBlank(Contents(*view)), (QStringList{u"月初的"_s, u"月末的"_s}));
    view->OnPrevPeriod();
    EXPECT_EQ(NonBlank(Contents(*view)), QStringList{u"上月的"_s});
}

TEST_F(FollowupTest, OverdueViewListsOpenEntriesOfVisibleMembers)
{
    InsertSchedule(u"张三"_s, u"2026-12-15 23:59:00"_s, u"昨晚"_s);
    InsertSchedule(u"李四"_s, u"2026-12-10 09:00:00"_s, u"李四的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-16 00:00:00"_s, u"今天的"_s);
    InsertSchedule(u"张三"_s, u"2026-12-01 09:00:00"_s, u"已完成"_s, 1);
    {
        // The inner block destroys the first view before another user logs in, so the view made
        // afterwards shows that user's entries alone.
        auto view = OpenView<CExpireTimeScheduleView>("CExpireTimeScheduleView");
        ASSERT_TRUE(view);
        EXPECT_EQ(Contents(*view), (QStringList{u"昨晚"_s, u"李四的"_s}));
    }
    // A clerk without further rights sees only their own entries, so the entry of 李四 disappears
    // from the list.
    LogInAsClerk(u"张三"_s);
    auto view = OpenView<CExpireTimeScheduleView>("CExpireTimeScheduleView");
    ASSERT_TRUE(view);
    EXPECT_EQ(Contents(*view), QStringList{u"昨晚"_s});
}

// A result recorded through the link changes the status cell of the row, which stays, and its
// colour with it: blue when finished, red when not.
TEST_F(FollowupTest, OverdueStatusColourFollowsTheRecordedResultAtOnce)
{
    InsertSchedule(u"张三"_s, u"2026-12-15 09:00:00"_s, u"昨天的"_s);
    auto view = OpenView<CExpireTimeScheduleView>("CExpireTimeScheduleView");
    ASSERT_TRUE(view);
    ReportRecord* row = view->List()->GetRecords()->GetAt(0);
    // Works out the cell anew on each call, because a QModelIndex should not be kept across
    // changes of the model. If no column has item index 3, the invalid index returned has no data
    // and the comparisons fail.
    const auto status = [&view, row]() -> QModelIndex {
        auto* model = static_cast<ReportModel*>(view->List()->model());
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->ColumnAt(c)->GetItemIndex() == 3) // 完成状态
                return model->IndexOf(ReportModel::RowOfRecord(row), c);
        return {};
    };
    EXPECT_EQ(status().data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    struct Case
    {
        int outcome; // entry of the result dialog: 0 完成, 1 未完成
        QString shown;
        QColor colour;
    };
    // Finishing comes first and reopening second, so the colour has to change both ways. Starting
    // with 未完成 would match the red that an open entry shows from the beginning.
    const Case cases[] = {{0, u"已完成"_s, QColor(0, 0, 255)}, {1, u"未完成"_s, QColor(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        DialogScript dialogs;
        dialogs.Next<CDilaogTimeScheduleResult>([&c](CDilaogTimeScheduleResult* d) {
            d->resultEdit->setPlainText(u"已电话"_s);
            d->statusCombo->setCurrentIndex(c.outcome);
            return Accept(d, [d] { d->OnOK(); });
        });
        view->OnScheduleLinkClick(row);
        ASSERT_EQ(view->List()->GetRecords()->GetAt(0), row); // the row stays
        EXPECT_EQ(status().data(Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(status().data(Qt::ForegroundRole).value<QColor>(), c.colour);
    }
}

namespace {

QStringList Companies(const CRecentUnContactView& view)
{
    QStringList out;
    for (const RecentUnContactInfo& r : view.Rows())
        out << r.customer.companyname + u"/"_s + QString::number(r.daysUncontacted);
    // Sorted so that the comparison doesn't depend on the order in which the query returns its
    // rows.
    out.sort();
    return out;
}

} // namespace

TEST_F(FollowupTest, UncontactedCustomersOfNDaysOrMore)
{
    const int seven = InsertCustomer(u"七天"_s, u"张三"_s);
    const int six = InsertCustomer(u"六天"_s, u"张三"_s);
    const int mixed = InsertCustomer(u"近期也联系"_s, u"张三"_s);
    InsertCustomer(u"从未联系"_s, u"张三"_s);
    // Days are counted by date and not by elapsed hours: from the 9th to the 16th is 7 even for a
    // contact at 23:59, while midnight of the 10th gives 6 and falls short of the limit.
    InsertContact(seven, u"2026-12-09 23:59:00"_s);
    InsertContact(six, u"2026-12-10 00:00:00"_s);
    // The latest contact decides. The one in November is old enough, but the one on 2026-12-15
    // makes it a single day, so this customer is not listed.
    InsertContact(mixed, u"2026-11-01 09:00:00"_s);
    InsertContact(mixed, u"2026-12-15 09:00:00"_s);

    auto view = OpenView<CRecentUnContactView>("CRecentUnContactView");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->Rows().empty()); // nothing until "查询"
    view->DaysEdit()->setText(u"7"_s);
    ASSERT_TRUE(view->Query());
    EXPECT_EQ(Companies(*view), QStringList{u"七天/7"_s});

    view->Filter(CRecentUnContactView::kNeverFilter)->SetOn(true);
    ASSERT_TRUE(view->Query());
    // A customer without a contact has no number of days and is shown with -1. Such customers
    // appear when this filter is on, in addition to those who reach the limit.
    EXPECT_EQ(Companies(*view), (QStringList{u"七天/7"_s, u"从未联系/-1"_s}));
}

TEST_F(FollowupTest, ToolbarAddsAContactRecordWithItsReturnVisit)
{
    // The columns are stored before the view opens, because the dialog's inputs are fetched
    // further down by column names such as compname and contactcontent.
    ASSERT_GT(SeedContactRecordColumns(), 0);
    const int customer = InsertCustomer(u"甲公司"_s, u"张三"_s);
    InsertContact(customer, u"2026-12-15 09:00:00"_s);
    auto view = OpenView<CCustomerRecordView>("CCustomerRecordView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 1);

    DialogScript dialogs;
    dialogs.Next<CDialogContactRecord>([customer](CDialogContactRecord* d) {
        d->customerId = customer;
        qobject_cast<QLineEdit*>(d->FieldInput(u"compname"_s))->setText(u"甲公司"_s);
        qobject_cast<QPlainTextEdit*>(d->FieldInput(u"contactcontent"_s))->setPlainText(u"寄样品"_s);
        // With this box ticked, confirming stores a schedule entry besides the contact record. The
        // last check of the test reads that entry back.
        qobject_cast<QCheckBox*>(d->Control(CDialogContactRecord::IdRemind))->setChecked(true);
        return Accept(d, [d] { d->OnConfirm(); });
    });
    // Runs the toolbar command by its id through the command registry with the view as its target,
    // so the registration of the command is tested along with its effect.
    ASSERT_TRUE(RunRegisteredCommand(ID_ADD_CONTACT_RECORD, view.get()));
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 2);
    EXPECT_EQ(view->StatusText(), u"数目: 2"_s);
    // The member was not typed into the dialog; it is the user who is logged in.
    EXPECT_EQ(Column(u"select * from contactrecord where contactcontent = ?"_s, u"member"_s, {u"寄样品"_s}),
              QStringList{u"张三"_s});
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"asscustomer"_s), QStringList{u"单位: 甲公司"_s});
}

namespace {

// The customer editor as the contact-record tab sees it.
class FakeCustomerEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    // Stores a real row, so that CustomerId() and CurrentCustomer() report a usable id from then
    // on. The id is changed only after the insert has succeeded. The counter goes up before that,
    // so it counts attempts and not successes.
    bool SaveCustomer() override
    {
        ++saves;
        if (!g_localDb.ExecSql(u"insert into customers (companyname, contactor) values(?, ?)"_s,
                               {customer.companyname, customer.contactor}))
            return false;
        customer.customerid = static_cast<int>(GetLastInsertId());
        return true;
    }
    bool IsReadOnly() const override { return false; }
    std::vector<ContactorInfo> Contactors() const override { return {}; }
    void SetContactSummary(const QString& text) override { summary = text; }

    CustomerInfo customer;
    QString summary;
    int saves = 0;
};

} // namespace

TEST_F(FollowupTest, CustomerTabAddsUnderAnEarlySavedCustomer)
{
    ASSERT_GT(SeedContactRecordColumns(), 0);
    RegisterFollowupModule();
    ASSERT_TRUE(IsCustomerTabPageRegistered(u"联系记录"_s));
    // Declared before the parent widget, so it is destroyed after it. The page holds on to this
    // context while it lives under the parent and must not outlast it.
    FakeCustomerEditor editor;
    editor.customer.companyname = u"新客户"_s;
    editor.customer.contactor = u"刘经理"_s;
    QWidget parent;
    auto* page =
        qobject_cast<CPageDialogContactRecord*>(CreateCustomerTabPage(u"联系记录"_s, editor, &parent));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->StatusText(), u"数目: 0"_s);

    MessageLog messages; // answers Yes to "save the customer first"
    DialogScript dialogs;
    dialogs.Next<CDialogContactRecord>([](CDialogContactRecord* d) {
        // The company name is already filled in from the editor's current customer; the user did
        // not type it.
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->FieldInput(u"compname"_s))->text(), u"新客户"_s);
        qobject_cast<QPlainTextEdit*>(d->FieldInput(u"contactcontent"_s))->setPlainText(u" 介绍产品 "_s);
        qobject_cast<QCheckBox*>(d->Control(CDialogContactRecord::IdRemind))->setChecked(true);
        return Accept(d, [d] { d->OnConfirm(); });
    });
    page->OnAddRecord();
    EXPECT_EQ(messages.Texts(), QStringList{u"客户信息没有保存请保存后再添加"_s});
    // One save is enough: once the customer has an id, the rest of the command works with that id.
    EXPECT_EQ(editor.saves, 1);
    // The editor receives the content trimmed and with its label, in the same form that the linked
    // day-view entry takes as its result.
    EXPECT_EQ(editor.summary, u"内容: 介绍产品"_s);
    EXPECT_EQ(page->StatusText(), u"数目: 1"_s);
    // Read after the command, when SaveCustomer() has set it. The contact record and the return
    // visit both carry this id, which shows that the customer was stored before either of them was
    // written.
    const QString id = QString::number(editor.customer.customerid);
    EXPECT_EQ(Column(u"select * from contactrecord"_s, u"customerid"_s), QStringList{id});
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"customerid"_s), QStringList{id});
    EXPECT_EQ(Column(u"select * from timeschedule"_s, u"scheduletitle"_s), QStringList{u"客户回访"_s});

    // The page finds the record of the customer stored early.
    page->OnQuery();
    EXPECT_EQ(page->StatusText(), u"数目: 1"_s);
}
