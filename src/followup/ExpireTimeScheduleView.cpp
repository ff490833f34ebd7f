#include "followup/ExpireTimeScheduleView.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "followup/ContactRecords.h"
#include "followup/Schedules.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"

CExpireTimeScheduleView::CExpireTimeScheduleView(QWidget* parent)
    : CScheduleListView(QStringLiteral("reportexpireview.ini"), parent)
{
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
}

void CExpireTimeScheduleView::OnInitialUpdate()
{
    SetupScheduleList(true);
    // Grouped by the column the user sees third (the executor unless he moved the columns).
    const std::vector<ReportColumn*> order = list->GetColumns()->GetDisplayOrder();
    if (order.size() > 2)
        list->SetGroupColumn(order[2]);
    list->SetWordWrap(true);
    initialised = 1;
    LayoutControls();
    LoadSchedules();
    FillList();
}

bool CExpireTimeScheduleView::LoadSchedules()
{
    schedules.clear();
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadOverdueSchedules(VisibleScheduleMembers(), Today(), &schedules)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

void CExpireTimeScheduleView::FillList()
{
    list->ResetContent();
    for (const TimeScheduleInfo& s : schedules)
        AddScheduleRecord(s);
    RepopulateList();
}

void CExpireTimeScheduleView::OnListDblClk(ReportRecord*)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The row stays even when the entry no longer is overdue; the next load drops it.
    if (ModifyScheduleRecord(selected.front()))
        RepopulateList();
}

void CExpireTimeScheduleView::AfterScheduleResult(bool customerLinked)
{
    if (customerLinked) {
        LoadSchedules();
        FillList();
    } else {
        RepopulateList();
    }
}

void CExpireTimeScheduleView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    list->setGeometry(10, 10, std::max(0, c.width() - 10), std::max(0, c.height() - 10));
}

void CExpireTimeScheduleView::resizeEvent(QResizeEvent* event)
{
    CScheduleListView::resizeEvent(event);
    LayoutControls();
}
