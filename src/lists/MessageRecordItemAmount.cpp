/*
 * Checks a typed amount before the number cell may take it.
 */
#include "lists/MessageRecordItemAmount.h"

#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"

void CMessageRecordItemAmount::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    // Returning before the base call is what keeps the old value. Without a column the message has
    // an empty caption.
    if (!ReadAmountOrSay(args.column ? args.column->GetCaption() : QString(), text, Money::FromLeadingText))
        return;
    ReportRecordItemNumber::OnEditChanged(args, text);
}
