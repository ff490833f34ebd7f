/*
 * A check-box cell that sorts by its tick.
 */
#include "lists/MessageRecordItemCheck.h"

CMessageRecordItemCheck::CMessageRecordItemCheck(bool checked)
{
    HasCheckbox(true);
    SetChecked(checked);
}

int CMessageRecordItemCheck::Compare(const ReportRecordItem* other) const
{
    // A null other counts as unticked: a ticked cell gives 1 against it, an unticked one 0.
    return (IsChecked() ? 1 : 0) - (other && other->IsChecked() ? 1 : 0);
}
