/*
 * Passes its text to the base text cell and adds no behaviour.
 */
#include "lists/MessageRecordItemTextEdit.h"

CMessageRecordItemTextEdit::CMessageRecordItemTextEdit(const QString& text) : ReportRecordItemText(text) {}
