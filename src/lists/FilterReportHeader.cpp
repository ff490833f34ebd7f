/*
 * Turns a button release near a column's right edge into a filter request to the report.
 */
#include "lists/FilterReportHeader.h"

#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"

CFilterReportHeader::CFilterReportHeader(CMyReport* report) : ReportHeader(report), m_report(report) {}

bool CFilterReportHeader::OnLButtonUp(const QPoint& point)
{
    ReportColumn* column = HitTest(point);
    if (!column)
        return true;
    // With the column's right edge at 200, a release at x 180 passes and one at 179 does not.
    if (GetPressedColumn() == column && column->IsSortable() &&
        GetColumnRight(column) - point.x() <= FilterZone) {
        const QPoint p = mapTo(m_report, point);
        m_report->ForwardHeaderFilter(p.x(), p.y());
        return true;
    }
    return false;
}
