/*
 * Lists the unfinished schedules whose day has passed for the members visible to the user.
 * LoadRows fetches them into m_schedules and FillList turns them into list records. Edits work on
 * the records in the list, so some changes need only a redraw while others go through a full
 * reload.
 */
#include "followup/ExpireTimeScheduleView.h"

#include "data/CurrentUser.h"
#include "followup/Schedules.h"
#include "lists/ListTexts.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"

CExpireTimeScheduleView::CExpireTimeScheduleView(QWidget* parent) : CScheduleListView(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CExpireTimeScheduleView");
    BuildScheduleList(std::move(decl), QStringLiteral("reportexpireview.ini"), true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
}

void CExpireTimeScheduleView::OnOpening()
{
    CScheduleListView::OnOpening();
    // Grouped by the column the user sees third (the executor unless he moved the columns).
    const std::vector<ReportColumn*> order = List()->GetColumns()->GetDisplayOrder();
    // Index 2 exists only with at least three displayed columns; with fewer, no grouping is set
    // here.
    if (order.size() > 2)
        List()->SetGroupColumn(order[2]);
    List()->SetWordWrap(true);
}

bool CExpireTimeScheduleView::LoadRows()
{
    // Cleared before the login check, so that without a login no rows of an earlier load remain.
    m_schedules.clear();
    if (!g_currentUser.loggedIn)
        return true;
    QStringList members;
    for (const DeptMemberInfo& m : VisibleMembers())
        members << m.name;
    if (!LoadOverdueSchedules(members, Today(), &m_schedules)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

void CExpireTimeScheduleView::FillList()
{
    List()->ResetContent();
    for (const TimeScheduleInfo& s : m_schedules)
        AddScheduleRecord(s);
    RepopulateList();
}

void CExpireTimeScheduleView::OnListDblClk(ReportRecord*)
{
    // The selection decides which entry is changed, not the record passed in; of several selected
    // ones the first is taken.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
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
    // An outcome recorded through a customer link fetches the rows again; any other one only
    // redraws the records already listed.
    if (customerLinked)
        Reload();
    else
        RepopulateList();
}
