#pragma once

#include "followup/WorkReportEditor.h"

// "月报": the month report editor over a calendar month.
class CDialogMonthReport1 : public CWorkReportEditor
{
    Q_OBJECT

public:
    explicit CDialogMonthReport1(QWidget* parent = nullptr);
};
