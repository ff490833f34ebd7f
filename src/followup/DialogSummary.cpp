/*
 * Sets the captions of the summary box and checks the typed text before finishing.
 */
#include "followup/DialogSummary.h"

#include "platform/Dialogs.h"

CDialogSummary::CDialogSummary(QWidget* parent)
    : CWorkTextDialog(QStringLiteral("总结"), QStringLiteral("总结："), parent)
{
}

void CDialogSummary::OnConfirm()
{
    // The test below reads summaryText, not the edit.
    TakeText();
    if (summaryText.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("总结不能为空"));
        return;
    }
    Finish(summaryText);
}
