#include "lists/MessageRecordItemAmount.h"

#include "data/Money.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"

void CMessageRecordItemAmount::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    NumberRefusal refusal = NumberRefusal::NotANumber;
    if (!Money::FromLeadingText(text, &refusal)) {
        ShowMessage(
            TypedAmountRefusedText(args.column ? args.column->GetCaption() : QString(), text, refusal));
        return;
    }
    ReportRecordItemNumber::OnEditChanged(args, text);
}
