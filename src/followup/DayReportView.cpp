#include "followup/DayReportView.h"

#include "data/CurrentUser.h"
#include "followup/ContactRecords.h"
#include "followup/Schedules.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Selects the entry equal to the name (ignoring case); the first entry when none is.
void SelectName(QComboBox* combo, const QString& name)
{
    int index = combo->count() > 0 ? 0 : -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

} // namespace

CDayReportView::CDayReportView(QWidget* parent)
    : CScheduleListView(QStringLiteral("reportdayview.ini"), parent)
{
    dateText = TodayText();
    prevButton = new QPushButton(QStringLiteral("上一天"), this);
    dateLabel = new QLabel(this);
    dateLabel->setAlignment(Qt::AlignCenter);
    nextButton = new QPushButton(QStringLiteral("下一天"), this);
    auto* executorLabel = new QLabel(QStringLiteral("执行人"), this);
    executorCombo = new QComboBox(this);
    prevButton->setGeometry(10, 3, 70, 24);
    dateLabel->setGeometry(85, 3, 110, 24);
    nextButton->setGeometry(200, 3, 70, 24);
    executorLabel->setGeometry(285, 3, 50, 24);
    executorCombo->setGeometry(335, 3, 150, 24);
    connect(prevButton, &QPushButton::clicked, this, &CDayReportView::OnPrevDay);
    connect(nextButton, &QPushButton::clicked, this, &CDayReportView::OnNextDay);
    connect(executorCombo, &QComboBox::activated, this, [this] { OnExecutorChange(); });
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnRowDblClick(record);
    });
    connect(list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord* record, int, const QPoint& globalPos) { OnRowRClick(record, globalPos); });
}

void CDayReportView::OnInitialUpdate()
{
    SetupScheduleList(false);
    list->SetSortColumn(columns[0].column, true);
    list->SetWordWrap(true);
    list->SetGridColor(QColor(153, 153, 153));
    list->SetHighlightColors(QColor(144, 196, 255), QColor());

    executorCombo->clear();
    executorCombo->addItems(VisibleScheduleMembers());
    SelectName(executorCombo, g_currentUser.name);
    ShowControls();

    LoadDay();
    FillList();
    initialised = 1;
    LayoutControls();
}

void CDayReportView::TakeControls()
{
    executorName = executorCombo->currentText();
}

void CDayReportView::ShowControls()
{
    dateLabel->setText(dateText);
}

bool CDayReportView::LoadDay()
{
    TakeControls();
    if (!g_currentUser.loggedIn)
        return true;
    const QDate day = ParseStoredDate(dateText);
    if (!LoadExecutorSchedules(executorName, day, day, &entries)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

void CDayReportView::FillList()
{
    list->ResetContent();
    const QDate day = ParseStoredDate(dateText);
    if (!day.isValid()) {
        ShowMessage(QStringLiteral("时间格式不正确"));
        return;
    }
    std::vector<TimeScheduleInfo> rows = entries;
    if (rows.empty()) {
        TimeScheduleInfo blank;
        blank.scheduletime = dateText;
        rows.push_back(blank);
    }
    for (const TimeScheduleInfo& s : rows)
        AddScheduleRecord(s);
    RepopulateList();
    // The first column the user sees says how to add.
    for (ReportColumn* column : list->GetColumns()->GetDisplayOrder()) {
        if (!column->IsVisible())
            continue;
        for (const ReportColumnInfo& c : columns)
            if (c.column == column)
                column->SetCaption(c.caption + RightClickAddHint());
        break;
    }
    ShowControls();
}

void CDayReportView::RefreshList()
{
    RepopulateList();
    ShowControls();
}

void CDayReportView::ShiftDay(int days)
{
    QDate day = ParseStoredDate(dateText);
    if (!day.isValid())
        day = Today();
    dateText = day.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    ShowControls();
    LoadDay();
    FillList();
}

void CDayReportView::OnPrevDay()
{
    ShiftDay(-1);
}

void CDayReportView::OnNextDay()
{
    ShiftDay(1);
}

void CDayReportView::OnExecutorChange()
{
    LoadDay();
    FillList();
}

void CDayReportView::OnRowDblClick(ReportRecord*)
{
    if (EditSelectedRow())
        RefreshList();
}

void CDayReportView::OnRowRClick(ReportRecord* record, const QPoint& globalPos)
{
    const QPoint point = list->viewport()->mapFromGlobal(globalPos);
    const ReportHitInfo hit = list->HitTest(point);
    QDate groupDay;
    if (!record) {
        if (!hit.groupRow)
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

void CDayReportView::RunCommand(int command, const QDate& groupDay)
{
    if (command == ID_EXPORT_SCHEDULES) {
        ExportDay();
        return;
    }
    if (command == ID_ADD_SCHEDULE && groupDay.isValid()) {
        if (const std::optional<TimeScheduleInfo> added = AddScheduleOn(groupDay)) {
            AddScheduleRecord(*added);
            RefreshList();
        }
        return;
    }
    if (command == ID_DELETE_SCHEDULE) {
        DeleteSelectedSchedules();
        RefreshList();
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
            RefreshList();
        }
    } else if (command == ID_MODIFY_SCHEDULE) {
        // A blank row has nothing stored to change: the command adds an entry there.
        if (s.timescheduleid > 0) {
            if (ModifyScheduleRecord(record))
                RefreshList();
        } else {
            if (AddOnBlankRow(record))
                RefreshList();
        }
    }
}

void CDayReportView::ExportDay()
{
    ExportSchedules(QStringLiteral("本日日程"));
}

void CDayReportView::AfterScheduleResult(bool customerLinked)
{
    if (customerLinked) {
        LoadDay();
        FillList();
    } else {
        RefreshList();
    }
}

void CDayReportView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    list->setGeometry(10, 30, std::max(0, c.right() - 10), std::max(0, c.height() - 40));
}

void CDayReportView::resizeEvent(QResizeEvent* event)
{
    CScheduleListView::resizeEvent(event);
    LayoutControls();
}
