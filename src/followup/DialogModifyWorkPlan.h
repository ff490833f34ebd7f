#pragma once

#include "followup/WorkTextDialog.h"

// "计划": the plan of a week or month. A plan of blanks only is refused ("计划不能为空"); the
// plan comes back as typed.
class CDialogModifyWorkPlan : public CWorkTextDialog
{
    Q_OBJECT

public:
    explicit CDialogModifyWorkPlan(QWidget* parent = nullptr);

    QString planText; // in and out

    void OnConfirm() override;

protected:
    QString& BoundText() override { return planText; }
};
