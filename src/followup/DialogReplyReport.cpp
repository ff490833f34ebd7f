/*
 * Passes a typed reply on unchecked; the base class supplies the window.
 */
#include "followup/DialogReplyReport.h"

CDialogReplyReport::CDialogReplyReport(QWidget* parent)
    : CWorkTextDialog(QStringLiteral("回复补充内容"), QStringLiteral("回复内容："), parent)
{
    okButton->setDefault(false);
}

void CDialogReplyReport::OnConfirm()
{
    TakeText();
    Finish(replyText);
}
