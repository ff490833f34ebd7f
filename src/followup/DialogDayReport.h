#pragma once

#include "followup/WorkReportEditor.h"

// "日报": the day report editor; the next period is the next day.
class CDialogDayReport : public CWorkReportEditor
{
    Q_OBJECT

public:
    explicit CDialogDayReport(QWidget* parent = nullptr);
};
