#pragma once

#include "followup/WorkTextDialog.h"

// "点评": another member's comment on a plan or summary. The comment comes back trimmed; when it
// differs from the one the dialog opened with (letter case aside) it is signed with the
// commenter's name and the time: "<text>(<name>: %Y-%m-%d %H:%M:%S)". A blank comment is refused
// ("点评内容不能为空").
class CDialogComment : public CWorkTextDialog
{
    Q_OBJECT

public:
    explicit CDialogComment(QWidget* parent = nullptr);

    QString commentText; // in: the stored comment; edited
    QString resultText;  // out: what to store
    QString openingText; // the comment as the dialog opened

    void OnConfirm() override;

protected:
    QString& BoundText() override { return commentText; }
    void TextShown() override { openingText = commentText; }
};
