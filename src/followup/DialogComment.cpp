/*
 * Checks and signs the edited comment before the dialog finishes with it.
 */
#include "followup/DialogComment.h"

#include "data/CurrentUser.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

CDialogComment::CDialogComment(QWidget* parent)
    : CWorkTextDialog(QStringLiteral("点评"), QStringLiteral("点评："), parent)
{
}

void CDialogComment::OnConfirm()
{
    TakeText();
    commentText = commentText.trimmed();
    if (commentText.isEmpty()) {
        ShowMessage(QStringLiteral("点评内容不能为空"));
        return;
    }
    QString text = commentText;
    // The opening text may already carry a signature, so an unchanged comment is returned without
    // a second one.
    if (text.compare(openingText, Qt::CaseInsensitive) != 0)
        text +=
            QStringLiteral("(") + g_currentUser.name + QStringLiteral(": ") + NowText() + QStringLiteral(")");
    resultText = text;
    Finish(resultText);
}
