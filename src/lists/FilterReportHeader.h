#pragma once

#include "platform/report/ReportHeader.h"

class CMyReport;

// Header of a filterable list: releasing the button over the column it was pressed on, at most
// 20 pixels left of that column's right edge, asks the list's owner for that column's filter
// (CMyReport::reportHeaderFilter) instead of sorting.
class CFilterReportHeader : public ReportHeader
{
    Q_OBJECT

public:
    explicit CFilterReportHeader(CMyReport* report);

    static constexpr int FilterZone = 20;

protected:
    bool OnLButtonUp(const QPoint& point) override;

private:
    CMyReport* m_report;
};
