#pragma once

#include "followup/WorkTextDialog.h"

// "回复补充内容": the text of a reply to a work report, or an existing reply shown again. Any
// text, an empty one too, is taken.
class CDialogReplyReport : public CWorkTextDialog
{
    Q_OBJECT

public:
    explicit CDialogReplyReport(QWidget* parent = nullptr);

    QString replyText; // in and out

    void OnConfirm() override;

protected:
    QString& BoundText() override { return replyText; }
};
