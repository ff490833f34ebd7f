#pragma once

#include "followup/WorkReportEditor.h"

// "周报": the week report editor; a week runs from Sunday to Saturday.
class CDialogWeekReport : public CWorkReportEditor
{
    Q_OBJECT

public:
    explicit CDialogWeekReport(QWidget* parent = nullptr);
};
