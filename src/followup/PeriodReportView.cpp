/*
 * Shows one member's schedules for a period together with the plan, the summary and a comment on
 * each, and lets the user page through periods or switch members. The derived view decides through
 * virtual methods where a period begins and ends, how it is captioned and which timetype its plan
 * rows have. SetPeriod has to run before any load, because LoadRows and LoadPlans read the period
 * strings. Plan data flows one way: from m_planRows through ShowPlanRows into the text members,
 * and from there through ShowTexts into the controls.
 */
#include "followup/PeriodReportView.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogComment.h"
#include "followup/DialogModifyWorkPlan.h"
#include "followup/DialogSummary.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QPlainTextEdit* NewReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

// The add captions are needed when the buttons are built and again when a period or member change
// resets them.
const QString& AddPlanCaption()
{
    static const QString text = QStringLiteral("添加计划");
    return text;
}
const QString& AddSummaryCaption()
{
    static const QString text = QStringLiteral("添加总结");
    return text;
}
const QString& AddCommentCaption()
{
    static const QString text = QStringLiteral("添加点评");
    return text;
}

// Stores a plan, summary or comment: a row without id is inserted (and gets its id); of a stored
// one, only the columns that differ from `before` (as the view read it) are written, so what was
// stored meanwhile in the others stays. False, after "保存失败", when nothing was written.
bool StorePlanRow(PlanAndSummaryInfo& row, const PlanAndSummaryInfo& before = {})
{
    // With id 12 the update has to return exactly 1 to count as stored; with id 0 the result of
    // StoreRow decides.
    if (row.planandsummaryid > 0 ? UpdateChangedColumns(before, row) == 1 : StoreRow(row))
        return true;
    ShowMessage(QStringLiteral("保存失败"));
    return false;
}

} // namespace

CPeriodReportView::CPeriodReportView(const QString& iniName, const Texts& texts, QWidget* parent)
    : CScheduleListView(parent), m_texts(texts)
{
    FilterDecl member = MembersFilter(kMemberFilter, {}, {});
    member.label = QStringLiteral("执行人");
    member.memberStart = MemberStart::SelfOrFirst;
    member.picked = [this] { OnMemberChanged(); };
    ListPageDecl decl;
    decl.rightsKey = QString::fromUtf16(texts.view);
    decl.strip = {
        StripLabel(QString::fromUtf16(texts.title)),
        StripButton({QString::fromUtf16(texts.prev), ListCommand::None, [this] { OnPrevPeriod(); }}),
        FilterItem(CustomFilter(0,
                                [this](QWidget* host) {
                                    m_periodLabel = new QLabel(host);
                                    m_periodLabel->setAlignment(Qt::AlignCenter);
                                    // Sized for a month caption with a two-digit month, so that
                                    // the buttons beside it need not move while paging.
                                    m_periodLabel->setMinimumWidth(
                                        m_periodLabel->fontMetrics().horizontalAdvance(
                                            QStringLiteral("第12月(2000-12-01~2000-12-31)")) +
                                        16);
                                    return m_periodLabel;
                                })),
        StripButton({QString::fromUtf16(texts.next), ListCommand::None, [this] { OnNextPeriod(); }}),
        FilterItem(std::move(member)),
        StripButton({QStringLiteral("计划>>"), ListCommand::None, [this] { OnTogglePlanPanel(); }})};
    BuildScheduleList(std::move(decl), iniName, false);
    // The button is found by its caption, so this text has to match the one declared in the strip.
    m_panelButton = Button(QStringLiteral("计划>>"));
    // MakePanel also sets the edit and button members of its kind, so both panels must exist
    // before ShowPlanRows or ShowTexts runs.
    m_planPanel = MakePanel(0);
    m_summaryPanel = MakePanel(1);
    SetHeaderWidget(m_planPanel);
    SetDetailWidget(m_summaryPanel);
    m_planPanel->hide();
    m_summaryPanel->hide();

    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
    connect(List(), &ReportControl::itemRightClicked, this,
            [this](ReportRecord* record, int, const QPoint& globalPos) { OnListRClick(record, globalPos); });
}

// Builds the same row of widgets for either kind: contenttype 0 makes the plan panel, anything
// else the summary panel. The last branch stores the widgets in the members of that kind and
// connects its own handlers.
QWidget* CPeriodReportView::MakePanel(int contenttype)
{
    const bool plan = contenttype == 0;
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QString::fromUtf16(plan ? m_texts.plan : m_texts.summary), panel));
    auto* add = new QPushButton(plan ? AddPlanCaption() : AddSummaryCaption(), panel);
    left->addWidget(add);
    left->addStretch(1);
    QPlainTextEdit* text = NewReadOnlyEdit(panel);
    QPlainTextEdit* comment = NewReadOnlyEdit(panel);
    for (QPlainTextEdit* edit : {text, comment})
        edit->setFixedHeight(65);
    auto* right = new QVBoxLayout;
    auto* commentButton = new QPushButton(AddCommentCaption(), panel);
    right->addWidget(commentButton);
    right->addStretch(1);
    row->addLayout(left);
    // Spare width is shared two to one: of 300 pixels the text gets about 200 and the comment
    // about 100.
    row->addWidget(text, 2);
    row->addWidget(comment, 1);
    row->addLayout(right);
    if (plan) {
        m_addPlanButton = add;
        m_planEdit = text;
        m_planCommentEdit = comment;
        m_commentPlanButton = commentButton;
        connect(add, &QPushButton::clicked, this, &CPeriodReportView::OnAddPlan);
        connect(commentButton, &QPushButton::clicked, this, &CPeriodReportView::OnCommentPlan);
    } else {
        m_addSummaryButton = add;
        m_summaryEdit = text;
        m_summaryCommentEdit = comment;
        m_commentSummaryButton = commentButton;
        connect(add, &QPushButton::clicked, this, &CPeriodReportView::OnAddSummary);
        connect(commentButton, &QPushButton::clicked, this, &CPeriodReportView::OnCommentSummary);
    }
    return panel;
}

// Only sets the strings; the caller has to reload and show them. Both days belong to the period,
// so February 2024 is kept as "2024-02-01" and "2024-02-29".
void CPeriodReportView::SetPeriod(const SchedulePeriod& period)
{
    m_periodStart = DayText(period.first);
    m_periodEnd = DayText(period.last);
    m_periodText = PeriodCaption(period);
}

void CPeriodReportView::OnOpening()
{
    CScheduleListView::OnOpening();
    // The period is set here, not in the constructor: it needs the derived view's rules.
    SetPeriod(PeriodOf(Today()));
    List()->SetGroupColumn(Columns()[0].column);
    // Only the first group row gets the hint. It goes behind the caption because OnListRClick
    // reads the day from the first ten characters of the row.
    List()->SetGroupTextHandler([](const QString& caption, int position) {
        return position == 0 ? caption + RightClickAddHint() : caption;
    });
    List()->SetGridColor(QColor(153, 153, 153));
    List()->SetWordWrap(true);
    List()->SetHighlightColors(QColor(144, 196, 255), QColor());
    // The order matters: the rows are loaded, then turned into texts and captions, then put into
    // the controls.
    LoadPlans();
    ShowPlanRows();
    ShowTexts();
}

// Copies the text members into the controls and never back, so a change has to be made in the
// members first.
void CPeriodReportView::ShowTexts()
{
    m_periodLabel->setText(m_periodText);
    m_planEdit->setPlainText(m_planText);
    m_summaryEdit->setPlainText(m_summaryText);
    m_planCommentEdit->setPlainText(m_planComment);
    m_summaryCommentEdit->setPlainText(m_summaryComment);
}

bool CPeriodReportView::LoadRows()
{
    // Without a login nothing is queried and the load still counts as successful.
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadExecutorSchedules(Filter(kMemberFilter)->CurrentText(), ParseStoredDate(m_periodStart),
                               ParseStoredDate(m_periodEnd), &m_schedules)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

bool CPeriodReportView::LoadPlans()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Three conditions pick the rows: the view's timetype, the member chosen in the filter and a
    // date within the period. EditPlanText dates a new row on the first day of the period, so it
    // is found again here.
    const SqlCondition where = SqlCondition{QStringLiteral("timetype = ? and procpersion = ?"),
                                            {PlanTimeType(), Filter(kMemberFilter)->CurrentText()}} &&
                               DayRangeCondition(QStringLiteral("asstime"), m_periodStart, m_periodEnd);
    if (!QueryRowsWhere(where.sql, where.params, &m_planRows)) {
        ShowMessage(QStringLiteral("查询数据库planandsummary失败"));
        return false;
    }
    return true;
}

bool CPeriodReportView::CompareScheduleTime(const TimeScheduleInfo& a, const TimeScheduleInfo& b)
{
    const QDateTime ta = ParseStoredDateTime(a.scheduletime);
    const QDateTime tb = ParseStoredDateTime(b.scheduletime);
    // Entries with a readable time come before those without one. Two unreadable times compare as
    // equal, which keeps the ordering consistent, as the sort requires.
    if (ta.isValid() != tb.isValid())
        return ta.isValid();
    return ta.isValid() && ta < tb;
}

void CPeriodReportView::FillList()
{
    List()->ResetContent();
    const QDate first = ParseStoredDate(m_periodStart);
    const QDate last = ParseStoredDate(m_periodEnd);
    // The list has been emptied by now, so an unreadable period leaves it blank after the message.
    if (!first.isValid() || !last.isValid()) {
        ShowMessage(QStringLiteral("时间格式不正确"));
        return;
    }
    // Every day without an entry gets a blank row to add one.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString text = DayText(day);
        // Only the day part counts: "2024-03-05 14:30:00" is cut to "2024-03-05" and so covers
        // that day.
        const bool has =
            std::any_of(m_schedules.begin(), m_schedules.end(), [&text](const TimeScheduleInfo& s) {
                return s.scheduletime.left(10).compare(text, Qt::CaseInsensitive) == 0;
            });
        if (!has) {
            TimeScheduleInfo blank;
            blank.scheduletime = text;
            // The blank joins m_schedules itself, so that it is sorted in with the real entries.
            // Only its day is set; RunMenuCommand tells blanks apart by an id that is not above 0.
            m_schedules.push_back(blank);
        }
    }
    // A stable sort keeps entries with equal or unreadable times in the order in which they were
    // loaded.
    std::stable_sort(m_schedules.begin(), m_schedules.end(), CompareScheduleTime);
    for (const TimeScheduleInfo& s : m_schedules)
        AddScheduleRecord(s);
    RepopulateList();
    ShowTexts();
}

void CPeriodReportView::Refresh()
{
    RepopulateList();
    ShowTexts();
}

void CPeriodReportView::RowsChanged()
{
    Refresh();
}

// Writes only the texts and captions for which a row exists and leaves the others alone, so old
// values have to be cleared before a call for another period or member. When several rows of one
// kind exist, the last one is shown.
void CPeriodReportView::ShowPlanRows()
{
    for (const PlanAndSummaryInfo& row : m_planRows) {
        if (row.timetype != PlanTimeType())
            continue;
        // Text of nothing but blanks counts as none, so the button keeps offering to add.
        const bool hasText = !row.content.trimmed().isEmpty();
        const bool hasComment = !row.comment.trimmed().isEmpty();
        if (row.contenttype == 0) {
            m_addPlanButton->setText(hasText ? QStringLiteral("修改计划") : AddPlanCaption());
            m_planText = row.content;
            m_commentPlanButton->setText(hasComment ? QStringLiteral("修改点评") : AddCommentCaption());
            m_planComment = row.comment;
        } else if (row.contenttype == 1) {
            m_addSummaryButton->setText(hasText ? QStringLiteral("修改总结") : AddSummaryCaption());
            m_summaryText = row.content;
            m_commentSummaryButton->setText(hasComment ? QStringLiteral("修改点评") : AddCommentCaption());
            m_summaryComment = row.comment;
        }
    }
}

// Runs after the period or the member has changed. The new period caption is set before the
// queries; the old plan texts and button captions are reset before ShowPlanRows, since a period
// without plan rows would otherwise keep showing those of the previous one.
void CPeriodReportView::ReloadForPeriodOrMember()
{
    ShowTexts();
    Reload();
    LoadPlans();
    m_planText.clear();
    m_planComment.clear();
    m_summaryText.clear();
    m_summaryComment.clear();
    m_addPlanButton->setText(AddPlanCaption());
    m_addSummaryButton->setText(AddSummaryCaption());
    m_commentPlanButton->setText(AddCommentCaption());
    m_commentSummaryButton->setText(AddCommentCaption());
    ShowPlanRows();
    ShowTexts();
}

void CPeriodReportView::ShiftPeriod(bool forward)
{
    // Steps one day over the edge and lets PeriodOf find the period around that day, so periods
    // may differ in length. From March 2024, forward goes from 2024-03-31 to 2024-04-01 and gives
    // April; back goes from 2024-03-01 to 2024-02-29 and gives February.
    const QDate from = ParseStoredDate(forward ? m_periodEnd : m_periodStart);
    if (!from.isValid()) {
        ShowMessage(QStringLiteral("时间不正确"));
        return;
    }
    SetPeriod(PeriodOf(from.addDays(forward ? 1 : -1)));
    ReloadForPeriodOrMember();
}

void CPeriodReportView::OnPrevPeriod()
{
    ShiftPeriod(false);
}

void CPeriodReportView::OnNextPeriod()
{
    ShiftPeriod(true);
}

void CPeriodReportView::OnMemberChanged()
{
    ReloadForPeriodOrMember();
}

// Takes only submitted rows of this view's timetype, and returns null when there is none. The
// pointer leads into m_planRows and is valid only until that vector is reloaded or grows.
PlanAndSummaryInfo* CPeriodReportView::FirstPlanRow(int contenttype)
{
    for (PlanAndSummaryInfo& row : m_planRows)
        if (row.timetype == PlanTimeType() && row.contenttype == contenttype && row.issubmit == 1)
            return &row;
    return nullptr;
}

// The text on show decides the path: when there is one, its row is changed, which needs the
// modifySchedule right; when it is blank, a new row is added. Either way the database write
// happens inside the dialog's OK, and the view is updated only after the dialog has closed with
// success.
void CPeriodReportView::EditPlanText(int contenttype)
{
    const bool plan = contenttype == 0;
    // A reference, so assigning to it below changes the plan or summary member itself.
    QString& shown = plan ? m_planText : m_summaryText;
    // The text dialog of the kind on the given text, storing it inside its OK; true when it did.
    auto edit = [this, plan](const QString& text, const std::function<bool(const QString&)>& store) {
        if (plan) {
            CDialogModifyWorkPlan dialog(this);
            dialog.planText = text;
            // Set before the dialog runs, because OK calls it; a false return is how a failed
            // write is reported to the dialog.
            dialog.store = store;
            dialog.OnInitDialog();
            return ExecModal(&dialog) == IDOK;
        }
        CDialogSummary dialog(this);
        dialog.summaryText = text;
        dialog.store = store;
        dialog.OnInitDialog();
        return ExecModal(&dialog) == IDOK;
    };
    if (!shown.trimmed().isEmpty()) {
        if (!HasRight(&RightsInfo::modifySchedule)) {
            ShowMessage(plan ? QStringLiteral("您没有权限修改计划") : QStringLiteral("您没有权限修改总结"));
            return;
        }
        PlanAndSummaryInfo* row = FirstPlanRow(contenttype);
        if (!row)
            return;
        // The change is made on a copy, so a failed write leaves the row in m_planRows as it was,
        // and the old row shows StorePlanRow which columns differ. The captured pointer requires
        // that m_planRows is not reloaded while the dialog is open.
        const bool stored = edit(row->content, [row](const QString& text) {
            PlanAndSummaryInfo changed = *row;
            changed.content = text;
            if (!StorePlanRow(changed, *row))
                return false;
            *row = changed;
            return true;
        });
        if (!stored)
            return;
        shown = row->content;
        ShowTexts();
        return;
    }
    PlanAndSummaryInfo added;
    const bool stored = edit(QString(), [this, contenttype, &added](const QString& text) {
        // Built afresh on each OK, so a second try after a failed write starts again from a row
        // without an id.
        PlanAndSummaryInfo row;
        row.asstime = m_periodStart;
        row.timetype = PlanTimeType();
        row.contenttype = contenttype;
        row.issubmit = 1;
        row.content = text;
        row.procpersion = g_currentUser.name;
        if (!StorePlanRow(row))
            return false;
        // Copied after the write, so that it carries the id given by the insert.
        added = row;
        return true;
    });
    if (!stored)
        return;
    // With the row in m_planRows and marked as submitted, the next click finds it through
    // FirstPlanRow and changes it, without a new query.
    m_planRows.push_back(added);
    shown = added.content;
    (plan ? m_addPlanButton : m_addSummaryButton)
        ->setText(plan ? QStringLiteral("修改计划") : QStringLiteral("修改总结"));
    ShowTexts();
}

// Needs the auditMemberSchedules right, a text on show and its submitted row, checked in that
// order. A comment is a column of the plan or summary row, not a row of its own, so there has to
// be a row to hold it.
void CPeriodReportView::CommentPlanText(int contenttype)
{
    const bool plan = contenttype == 0;
    if (!HasRight(&RightsInfo::auditMemberSchedules)) {
        ShowMessage(plan ? QStringLiteral("您没有权限点评计划") : QStringLiteral("您没有权限点评总结"));
        return;
    }
    if ((plan ? m_planText : m_summaryText).trimmed().isEmpty()) {
        ShowMessage(plan ? QStringLiteral("计划未提交, 不能点评") : QStringLiteral("总结未提交, 不能点评"));
        return;
    }
    PlanAndSummaryInfo* row = FirstPlanRow(contenttype);
    if (!row)
        return;
    CDialogComment dialog(this);
    dialog.commentText = row->comment;
    dialog.store = [row](const QString& text) {
        PlanAndSummaryInfo changed = *row;
        // Only this column differs from the old row, so a plan text that was changed in the
        // database meanwhile is not overwritten.
        changed.comment = text;
        if (!StorePlanRow(changed, *row))
            return false;
        *row = changed;
        return true;
    };
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    (plan ? m_planComment : m_summaryComment) = row->comment;
    ShowTexts();
}

void CPeriodReportView::OnAddPlan()
{
    EditPlanText(0);
}

void CPeriodReportView::OnAddSummary()
{
    EditPlanText(1);
}

void CPeriodReportView::OnCommentPlan()
{
    CommentPlanText(0);
}

void CPeriodReportView::OnCommentSummary()
{
    CommentPlanText(1);
}

void CPeriodReportView::OnTogglePlanPanel()
{
    // Only visibility changes: the texts are kept up to date while the panels are hidden, so
    // opening them needs no load.
    m_planPanelShown = !m_planPanelShown;
    m_panelButton->setText(m_planPanelShown ? QStringLiteral("<<计划") : QStringLiteral("计划>>"));
    m_planPanel->setVisible(m_planPanelShown);
    m_summaryPanel->setVisible(m_planPanelShown);
}

void CPeriodReportView::OnListDblClk(ReportRecord*)
{
    // EditSelectedRow works on the selection, so the record passed in is not needed.
    if (EditSelectedRow())
        Refresh();
}

void CPeriodReportView::OnListRClick(ReportRecord* record, const QPoint& globalPos)
{
    const QPoint point = List()->viewport()->mapFromGlobal(globalPos);
    QDate groupDay;
    // No record means a group row or empty space. Only a group row whose text starts with a
    // readable day, such as "2024-03-05", gets a menu; that day then stands in for the missing
    // record.
    if (!record) {
        if (!List()->HitTest(point).groupRow)
            return;
        groupDay = ParseStoredDate(List()->indexAt(point).data().toString().left(10));
        if (!groupDay.isValid())
            return;
    }
    QMenu menu(this);
    auto add = [&menu](int command, const char16_t* text) {
        menu.addAction(QString::fromUtf16(text))->setData(command);
    };
    // Adding and exporting are offered on either kind of row, while changing and deleting need a
    // record.
    add(ID_ADD_SCHEDULE, u"添加日程");
    if (record) {
        add(ID_MODIFY_SCHEDULE, u"修改日程");
        add(ID_DELETE_SCHEDULE, u"删除日程");
    }
    add(ID_EXPORT_SCHEDULES, u"导出到Excel");
    const QAction* chosen = ExecMenu(&menu, globalPos);
    // Closing the menu without a choice gives null. For a click on a record groupDay is still
    // invalid, which sends an add to the selected row's day.
    if (chosen)
        RunMenuCommand(chosen->data().toInt(), groupDay);
}

void CPeriodReportView::RunMenuCommand(int command, const QDate& groupDay)
{
    // The branches are ordered by what they need: export needs no row, an add on a group row needs
    // only its day, delete is left to the list command, and the rest need a selected record.
    if (command == ID_EXPORT_SCHEDULES) {
        ExportSchedules(QString::fromUtf16(m_texts.sheet));
        return;
    }
    if (command == ID_ADD_SCHEDULE && groupDay.isValid()) {
        if (const std::optional<TimeScheduleInfo> added = AddScheduleOn(groupDay)) {
            AddScheduleRecord(*added);
            Refresh();
        }
        return;
    }
    if (command == ID_DELETE_SCHEDULE) {
        RunCommand(ListCommand::Delete);
        return;
    }
    // Of several selected records only the first is used; with none, the command ends here without
    // a message.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty())
        return;
    ReportRecord* record = selected.front();
    const TimeScheduleInfo s = RecordSchedule(record);
    if (command == ID_ADD_SCHEDULE) {
        // The new entry takes the day of the selected row: "2024-03-05 14:30:00" gives 2024-03-05.
        // This works for blank rows too, whose time is just the day.
        if (const std::optional<TimeScheduleInfo> added =
                AddScheduleOn(ParseStoredDate(s.scheduletime.left(10)))) {
            AddScheduleRecord(*added);
            Refresh();
        }
    } else if (command == ID_MODIFY_SCHEDULE) {
        // An id above 0 marks a stored entry, which is changed; otherwise the row is a day's
        // blank, and changing it means adding an entry in its place.
        if (s.timescheduleid > 0) {
            if (ModifyScheduleRecord(record))
                Refresh();
        } else {
            if (AddOnBlankRow(record))
                Refresh();
        }
    }
}

void CPeriodReportView::AfterScheduleResult(bool customerLinked)
{
    // An outcome linked to a customer fetches the schedules again; otherwise a redraw is enough.
    // Neither path queries the plan rows.
    if (customerLinked) {
        Reload();
    } else {
        Refresh();
    }
}
