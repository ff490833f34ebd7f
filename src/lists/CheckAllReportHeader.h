#pragma once

#include "platform/report/ReportHeader.h"

class CMyReport;

// Header of a list whose column with item index 0 is a check column: a click on that header
// ticks every row, the next click unticks every row (the state is the column's header state,
// which the owner sets to 0 when it makes its columns). Other headers sort as usual.
class CCheckAllReportHeader : public ReportHeader
{
    Q_OBJECT

public:
    explicit CCheckAllReportHeader(CMyReport* report);

protected:
    bool OnLButtonUp(const QPoint& point) override;

private:
    CMyReport* m_report;
};
