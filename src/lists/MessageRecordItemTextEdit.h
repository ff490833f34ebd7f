#pragma once

#include "platform/report/ReportRecordItemText.h"

// A text cell the owner lets the user edit in place; behaves exactly as a text cell.
class CMessageRecordItemTextEdit : public ReportRecordItemText
{
public:
    explicit CMessageRecordItemTextEdit(const QString& text = {});
};
