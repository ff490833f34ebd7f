/*
 * Shows one member's schedules between two dates in a report list. OnInitDialog sets up the
 * columns and the caption, then LoadSchedules fills schedules and FillList turns them into rows.
 * It reads member, beginDate and endDate, so an opener has to set them before.
 */
#include "followup/DialogTimeScheduleAss.h"

#include "data/CurrentUser.h"
#include "followup/ScheduleListView.h"
#include "followup/Schedules.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

CDialogTimeScheduleAss::CDialogTimeScheduleAss(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日程参考"));
    member = g_currentUser.name;
    auto* layout = new QVBoxLayout(this);
    captionLabel = new QLabel(this);
    layout->addWidget(captionLabel);
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("dlgassreport.ini"));
    layout->addWidget(list, 1);
    resize(860, 420);
}

void CDialogTimeScheduleAss::OnInitDialog()
{
    // Set first so that showEvent does not load a second time.
    m_initialised = true;
    columns = SetupScheduleColumns(list, false);
    list->SetWordWrap(true);
    // The three-argument form fills all places in one pass, so a "%2" inside a member name stays
    // plain text.
    captionText = QStringLiteral("%1: %2~%3日程").arg(member, beginDate, endDate);
    captionLabel->setText(captionText);
    LoadSchedules();
    FillList();
}

void CDialogTimeScheduleAss::LoadSchedules()
{
    if (!g_currentUser.loggedIn)
        return;
    schedules.clear();
    const QDate first = ParseStoredDate(beginDate);
    const QDate last = ParseStoredDate(endDate);
    // A range of one day is accepted; unreadable or reversed dates leave schedules empty without a
    // message.
    if (!first.isValid() || !last.isValid() || first > last)
        return;
    if (!LoadExecutorSchedules(member, first, last, &schedules))
        ShowMessage(ScheduleQueryFailedText());
}

void CDialogTimeScheduleAss::FillList()
{
    list->ResetContent();
    for (const TimeScheduleInfo& s : schedules)
        list->AddRecord(new CMessageRecordTimeSchedule(s));
    list->Populate();
}

void CDialogTimeScheduleAss::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
