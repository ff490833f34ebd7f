#pragma once

#include "common/listpage/FilterStrip.h"

#include <QDate>
#include <QString>

#include <vector>

class QDateEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// Parts of this module's editors.

// A day picker ("yyyy-MM-dd", calendar popup) on today.
QDateEdit* DayPicker(QWidget* parent);
// A multi-line edit of a few lines.
QPlainTextEdit* ShortTextBox(QWidget* parent, int maxHeight);
// An editor opened only to look at its record: its fields show but take no input, and its
// buttons are hidden except those kept (the one that closes it).
void ShowFieldsOnly(QWidget* form, const std::vector<QWidget*>& keep);

// The period choice of an after-sales tab: "全部…记录" or "指定时间" with its two days.
struct AfterSalesPeriod
{
    QRadioButton* allRadio = nullptr;
    QRadioButton* periodRadio = nullptr;
    QDateEdit* fromPicker = nullptr;
    QDateEdit* toPicker = nullptr;
};
// The filter of that choice: every row while "全部…" is chosen (at first), else the rows whose
// day in `column` lies within both days. The pickers start on `from` and today.
FilterDecl AfterSalesPeriodFilter(int id, const QString& allCaption, const QString& column, const QDate& from,
                                  AfterSalesPeriod* period);
