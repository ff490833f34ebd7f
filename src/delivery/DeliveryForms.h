#pragma once

class QDateEdit;
class QPlainTextEdit;
class QWidget;

// Parts of this module's editors.

// A day picker ("yyyy-MM-dd", calendar popup) on today.
QDateEdit* DayPicker(QWidget* parent);
// A multi-line edit of a few lines.
QPlainTextEdit* ShortTextBox(QWidget* parent, int maxHeight);
