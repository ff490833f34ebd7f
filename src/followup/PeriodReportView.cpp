#include "followup/PeriodReportView.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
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

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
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

constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;

} // namespace

CPeriodReportView::CPeriodReportView(const QString& iniName, const Texts& texts, QWidget* parent)
    : CScheduleListView(iniName, parent), m_texts(texts)
{
    titleLabel = new QLabel(QString::fromUtf16(texts.title), this);
    prevButton = new QPushButton(QString::fromUtf16(texts.prev), this);
    periodLabel = new QLabel(this);
    nextButton = new QPushButton(QString::fromUtf16(texts.next), this);
    auto* memberLabel = new QLabel(QStringLiteral("执行人"), this);
    memberCombo = new QComboBox(this);
    panelButton = new QPushButton(QStringLiteral("计划>>"), this);
    titleLabel->setGeometry(8, 3, 50, 24);
    prevButton->setGeometry(60, 3, 64, 24);
    periodLabel->setGeometry(130, 3, 230, 24);
    periodLabel->setAlignment(Qt::AlignCenter);
    nextButton->setGeometry(365, 3, 64, 24);
    memberLabel->setGeometry(440, 3, 45, 24);
    memberCombo->setGeometry(485, 3, 150, 24);
    panelButton->setGeometry(645, 3, 80, 24);

    planLabel = new QLabel(QString::fromUtf16(texts.plan), this);
    planEdit = NewReadOnlyEdit(this);
    addPlanButton = new QPushButton(AddPlanCaption(), this);
    planCommentEdit = NewReadOnlyEdit(this);
    commentPlanButton = new QPushButton(AddCommentCaption(), this);
    summaryLabel = new QLabel(QString::fromUtf16(texts.summary), this);
    summaryEdit = NewReadOnlyEdit(this);
    addSummaryButton = new QPushButton(AddSummaryCaption(), this);
    summaryCommentEdit = NewReadOnlyEdit(this);
    commentSummaryButton = new QPushButton(AddCommentCaption(), this);
    for (QPushButton* b : {addPlanButton, commentPlanButton, addSummaryButton, commentSummaryButton})
        b->resize(kButtonWidth, kButtonHeight);
    planLabel->setGeometry(5, 32, 72, 18);
    summaryLabel->resize(72, 18);
    addPlanButton->move(3, 55);

    connect(prevButton, &QPushButton::clicked, this, &CPeriodReportView::OnPrevPeriod);
    connect(nextButton, &QPushButton::clicked, this, &CPeriodReportView::OnNextPeriod);
    connect(memberCombo, &QComboBox::activated, this, [this] { OnMemberChanged(); });
    connect(panelButton, &QPushButton::clicked, this, &CPeriodReportView::OnTogglePlanPanel);
    connect(addPlanButton, &QPushButton::clicked, this, &CPeriodReportView::OnAddPlan);
    connect(commentPlanButton, &QPushButton::clicked, this, &CPeriodReportView::OnCommentPlan);
    connect(addSummaryButton, &QPushButton::clicked, this, &CPeriodReportView::OnAddSummary);
    connect(commentSummaryButton, &QPushButton::clicked, this, &CPeriodReportView::OnCommentSummary);
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
    connect(list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord* record, int, const QPoint& globalPos) { OnListRClick(record, globalPos); });
}

void CPeriodReportView::SetPeriod(const SchedulePeriod& period)
{
    periodStart = DayText(period.first);
    periodEnd = DayText(period.last);
    periodText = PeriodCaption(period);
}

void CPeriodReportView::OnInitialUpdate()
{
    // The period is set here, not in the constructor: it needs the derived view's rules.
    SetPeriod(PeriodOf(Today()));
    SetupScheduleList(false);
    list->SetGroupColumn(columns[0].column);
    list->SetGroupTextHandler([](const QString& caption, int position) {
        return position == 0 ? caption + RightClickAddHint() : caption;
    });
    list->SetGridColor(QColor(153, 153, 153));
    list->SetWordWrap(true);
    list->SetHighlightColors(QColor(144, 196, 255), QColor());

    memberCombo->clear();
    memberCombo->addItems(VisibleScheduleMembers());
    memberCombo->setCurrentIndex(memberCombo->count() > 0 ? 0 : -1);
    for (int i = 0; i < memberCombo->count(); ++i) {
        if (memberCombo->itemText(i).compare(g_currentUser.name, Qt::CaseInsensitive) == 0) {
            memberCombo->setCurrentIndex(i);
            break;
        }
    }
    ShowMembers();

    LoadSchedules();
    FillScheduleList();
    initialised = 1;
    LayoutControls();
    LoadPlans();
    ShowPlanRows();
    ShowMembers();
}

void CPeriodReportView::ShowMembers()
{
    periodLabel->setText(periodText);
    planEdit->setPlainText(planText);
    summaryEdit->setPlainText(summaryText);
    planCommentEdit->setPlainText(planComment);
    summaryCommentEdit->setPlainText(summaryComment);
}

bool CPeriodReportView::LoadSchedules()
{
    memberName = memberCombo->currentText();
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadExecutorSchedules(memberName, ParseStoredDate(periodStart), ParseStoredDate(periodEnd),
                               &schedules)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

bool CPeriodReportView::LoadPlans()
{
    memberName = memberCombo->currentText();
    if (!g_currentUser.loggedIn)
        return true;
    if (!QueryRowsWhere(
            QStringLiteral("timetype = ? and procpersion = ? and datediff('day', asstime, ?) <= 0 "
                           "and datediff('day', asstime, ?) >= 0"),
            {PlanTimeType(), memberName, periodStart, periodEnd}, &planRows)) {
        ShowMessage(QStringLiteral("查询数据库planandsummary失败"));
        return false;
    }
    return true;
}

bool CPeriodReportView::CompareScheduleTime(const TimeScheduleInfo& a, const TimeScheduleInfo& b)
{
    const QDateTime ta = ParseStoredDateTime(a.scheduletime);
    const QDateTime tb = ParseStoredDateTime(b.scheduletime);
    if (ta.isValid() != tb.isValid())
        return ta.isValid();
    return ta.isValid() && ta < tb;
}

void CPeriodReportView::FillScheduleList()
{
    list->ResetContent();
    const QDate first = ParseStoredDate(periodStart);
    const QDate last = ParseStoredDate(periodEnd);
    if (!first.isValid() || !last.isValid()) {
        ShowMessage(QStringLiteral("时间格式不正确"));
        return;
    }
    // Every day without an entry gets a blank row to add one.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString text = DayText(day);
        const bool has = std::any_of(schedules.begin(), schedules.end(), [&text](const TimeScheduleInfo& s) {
            return s.scheduletime.left(10).compare(text, Qt::CaseInsensitive) == 0;
        });
        if (!has) {
            TimeScheduleInfo blank;
            blank.scheduletime = text;
            schedules.push_back(blank);
        }
    }
    std::stable_sort(schedules.begin(), schedules.end(), CompareScheduleTime);
    for (const TimeScheduleInfo& s : schedules)
        AddScheduleRecord(s);
    RepopulateList();
    ShowMembers();
}

void CPeriodReportView::Refresh()
{
    RepopulateList();
    ShowMembers();
}

void CPeriodReportView::ShowPlanRows()
{
    for (const PlanAndSummaryInfo& row : planRows) {
        if (row.timetype != PlanTimeType())
            continue;
        const bool hasText = !row.content.trimmed().isEmpty();
        const bool hasComment = !row.comment.trimmed().isEmpty();
        if (row.contenttype == 0) {
            addPlanButton->setText(hasText ? QStringLiteral("修改计划") : AddPlanCaption());
            planText = row.content;
            commentPlanButton->setText(hasComment ? QStringLiteral("修改点评") : AddCommentCaption());
            planComment = row.comment;
        } else if (row.contenttype == 1) {
            addSummaryButton->setText(hasText ? QStringLiteral("修改总结") : AddSummaryCaption());
            summaryText = row.content;
            commentSummaryButton->setText(hasComment ? QStringLiteral("修改点评") : AddCommentCaption());
            summaryComment = row.comment;
        }
    }
}

void CPeriodReportView::ReloadForPeriodOrMember()
{
    ShowMembers();
    LoadSchedules();
    FillScheduleList();
    LoadPlans();
    planText.clear();
    planComment.clear();
    summaryText.clear();
    summaryComment.clear();
    addPlanButton->setText(AddPlanCaption());
    addSummaryButton->setText(AddSummaryCaption());
    commentPlanButton->setText(AddCommentCaption());
    commentSummaryButton->setText(AddCommentCaption());
    ShowPlanRows();
    ShowMembers();
}

void CPeriodReportView::ShiftPeriod(bool forward)
{
    const QDate from = ParseStoredDate(forward ? periodEnd : periodStart);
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

PlanAndSummaryInfo* CPeriodReportView::FirstPlanRow(int contenttype)
{
    for (PlanAndSummaryInfo& row : planRows)
        if (row.timetype == PlanTimeType() && row.contenttype == contenttype && row.issubmit == 1)
            return &row;
    return nullptr;
}

void CPeriodReportView::EditPlanText(int contenttype)
{
    const bool plan = contenttype == 0;
    QString& shown = plan ? planText : summaryText;
    // The text dialog of the kind, on the given text; the text typed, or nothing after Cancel.
    auto edit = [this, plan](const QString& text) -> std::optional<QString> {
        if (plan) {
            CDialogModifyWorkPlan dialog(this);
            dialog.planText = text;
            dialog.OnInitDialog();
            if (ExecModal(&dialog) != IDOK)
                return std::nullopt;
            return dialog.planText;
        }
        CDialogSummary dialog(this);
        dialog.summaryText = text;
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return std::nullopt;
        return dialog.summaryText;
    };
    if (!shown.trimmed().isEmpty()) {
        if (!HasRight(&RightsInfo::modifySchedule)) {
            ShowMessage(plan ? QStringLiteral("您没有权限修改计划") : QStringLiteral("您没有权限修改总结"));
            return;
        }
        PlanAndSummaryInfo* row = FirstPlanRow(contenttype);
        if (!row)
            return;
        const std::optional<QString> text = edit(row->content);
        if (!text)
            return;
        PlanAndSummaryInfo changed = *row;
        changed.content = *text;
        if (UpdatePlanAndSummary(changed) != 1) {
            ShowMessage(QStringLiteral("保存失败"));
            return;
        }
        *row = changed;
        shown = *text;
        ShowMembers();
        return;
    }
    const std::optional<QString> text = edit(QString());
    if (!text)
        return;
    PlanAndSummaryInfo row;
    row.asstime = periodStart;
    row.timetype = PlanTimeType();
    row.contenttype = contenttype;
    row.issubmit = 1;
    row.content = *text;
    row.procpersion = g_currentUser.name;
    if (InsertPlanAndSummary(row) != 1) {
        ShowMessage(QStringLiteral("保存失败"));
        return;
    }
    row.planandsummaryid = static_cast<int>(GetLastInsertId());
    planRows.push_back(row);
    shown = *text;
    (plan ? addPlanButton : addSummaryButton)
        ->setText(plan ? QStringLiteral("修改计划") : QStringLiteral("修改总结"));
    ShowMembers();
}

void CPeriodReportView::CommentPlanText(int contenttype)
{
    const bool plan = contenttype == 0;
    if (!HasRight(&RightsInfo::auditMemberSchedules)) {
        ShowMessage(plan ? QStringLiteral("您没有权限点评计划") : QStringLiteral("您没有权限点评总结"));
        return;
    }
    if ((plan ? planText : summaryText).trimmed().isEmpty()) {
        ShowMessage(plan ? QStringLiteral("计划未提交, 不能点评") : QStringLiteral("总结未提交, 不能点评"));
        return;
    }
    PlanAndSummaryInfo* row = FirstPlanRow(contenttype);
    if (!row)
        return;
    CDialogComment dialog(this);
    dialog.commentText = row->comment;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    PlanAndSummaryInfo changed = *row;
    changed.comment = dialog.resultText;
    if (UpdatePlanAndSummary(changed) != 1) {
        ShowMessage(QStringLiteral("保存失败"));
        return;
    }
    *row = changed;
    (plan ? planComment : summaryComment) = changed.comment;
    ShowMembers();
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
    planPanelShown = planPanelShown ? 0 : 1;
    panelButton->setText(planPanelShown ? QStringLiteral("<<计划") : QStringLiteral("计划>>"));
    LayoutControls();
}

void CPeriodReportView::OnListDblClk(ReportRecord*)
{
    if (EditSelectedRow())
        Refresh();
}

void CPeriodReportView::OnListRClick(ReportRecord* record, const QPoint& globalPos)
{
    const QPoint point = list->viewport()->mapFromGlobal(globalPos);
    QDate groupDay;
    if (!record) {
        if (!list->HitTest(point).groupRow)
            return;
        groupDay = ParseStoredDate(list->indexAt(point).data().toString().left(10));
        if (!groupDay.isValid())
            return;
    }
    QMenu menu(this);
    auto add = [&menu](int command, const char16_t* text) {
        menu.addAction(QString::fromUtf16(text))->setData(command);
    };
    add(ID_ADD_SCHEDULE, u"添加日程");
    if (record) {
        add(ID_MODIFY_SCHEDULE, u"修改日程");
        add(ID_DELETE_SCHEDULE, u"删除日程");
    }
    add(ID_EXPORT_SCHEDULES, u"导出到Excel");
    const QAction* chosen = ExecMenu(&menu, globalPos);
    if (chosen)
        RunCommand(chosen->data().toInt(), groupDay);
}

void CPeriodReportView::RunCommand(int command, const QDate& groupDay)
{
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
        DeleteSelectedSchedules();
        Refresh();
        return;
    }
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty())
        return;
    ReportRecord* record = selected.front();
    const TimeScheduleInfo s = RecordSchedule(record);
    if (command == ID_ADD_SCHEDULE) {
        if (const std::optional<TimeScheduleInfo> added =
                AddScheduleOn(ParseStoredDate(s.scheduletime.left(10)))) {
            AddScheduleRecord(*added);
            Refresh();
        }
    } else if (command == ID_MODIFY_SCHEDULE) {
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
    if (customerLinked) {
        LoadSchedules();
        FillScheduleList();
    } else {
        Refresh();
    }
}

void CPeriodReportView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect v = rect();
    const int w = v.width();
    QWidget* panel[] = {planLabel,          addPlanButton,       planEdit,         planCommentEdit,
                        commentPlanButton,  summaryLabel,        addSummaryButton, summaryEdit,
                        summaryCommentEdit, commentSummaryButton};
    if (!planPanelShown) {
        list->setGeometry(10, 30, std::max(0, v.right() - 10), std::max(0, v.height() - 40));
        for (QWidget* c : panel)
            c->hide();
        return;
    }
    list->setGeometry(10, 90, std::max(0, v.right() - 10), std::max(0, v.height() - 190));
    const int h = list->height();
    const int bw = addPlanButton->width();
    const int bh = addPlanButton->height();
    const int lw = summaryLabel->width();
    const int lh = summaryLabel->height();
    const int textWidth = std::max(40, ((w - lw - bw) * 2 - 60) / 3);
    const int commentWidth = std::max(40, (w - lw - bw - 30) / 3 - 5);
    commentPlanButton->setGeometry(v.right() - bw - 5, 40, bw, bh);
    summaryLabel->setGeometry(10, h + 110, lw, lh);
    addSummaryButton->setGeometry(10, h + 130, bw, bh);
    summaryEdit->setGeometry(lw + 15, h + 110, textWidth, 65);
    planEdit->setGeometry(lw + 15, 25, textWidth, 65);
    const int pw = planEdit->width();
    planCommentEdit->setGeometry(lw + pw + 40, 25, commentWidth, 65);
    summaryCommentEdit->setGeometry(lw + pw + 40, h + 110, commentWidth, 65);
    commentSummaryButton->setGeometry(v.right() - bw - 5, h + 125, bw, bh);
    for (QWidget* c : panel)
        c->show();
}

void CPeriodReportView::resizeEvent(QResizeEvent* event)
{
    CScheduleListView::resizeEvent(event);
    LayoutControls();
}
