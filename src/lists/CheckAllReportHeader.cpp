/*
 * Turns a click on the check column's header into ticking or unticking the rows, with the column's
 * header state deciding which.
 */
#include "lists/CheckAllReportHeader.h"

#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"

#include <QTimer>

CCheckAllReportHeader::CCheckAllReportHeader(CMyReport* report) : ReportHeader(report), m_report(report) {}

bool CCheckAllReportHeader::OnLButtonUp(const QPoint& point)
{
    ReportColumn* column = HitTest(point);
    if (!column)
        return true;
    if (column->GetItemIndex() != 0)
        return false;
    // Posted: the rows are ticked once this click has been handled.
    CMyReport* report = m_report;
    // Any state but 1 ticks. The report is the timer's context object, so its destruction cancels
    // a pending call.
    if (column->GetHeaderState() == 1) {
        column->SetHeaderState(0);
        QTimer::singleShot(0, report, [report]() { report->UncheckAllRows(); });
    } else {
        column->SetHeaderState(1);
        QTimer::singleShot(0, report, [report]() { report->CheckAllRows(); });
    }
    return true;
}
