#pragma once

#include "followup/WorkTextDialog.h"

// "总结": the summary of a week or month. A summary of blanks only is refused ("总结不能为空");
// the summary comes back as typed.
class CDialogSummary : public CWorkTextDialog
{
    Q_OBJECT

public:
    explicit CDialogSummary(QWidget* parent = nullptr);

    QString summaryText; // in and out

    void OnConfirm() override;

protected:
    QString& BoundText() override { return summaryText; }
};
