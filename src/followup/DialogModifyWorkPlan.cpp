/*
 * Sets the captions of the plan box and checks the typed plan before finishing.
 */
#include "followup/DialogModifyWorkPlan.h"

#include "platform/Dialogs.h"

CDialogModifyWorkPlan::CDialogModifyWorkPlan(QWidget* parent)
    : CWorkTextDialog(QStringLiteral("计划"), QStringLiteral("计划内容："), parent)
{
}

void CDialogModifyWorkPlan::OnConfirm()
{
    // Must come before the test, which reads planText and not the edit.
    TakeText();
    if (planText.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("计划不能为空"));
        return;
    }
    Finish(planText);
}
