#pragma once

#include "data/FinanceRows.h"
#include "lists/KeptFigure.h"

#include <QDate>
#include <QString>

#include <vector>

class QComboBox;
class QDialog;
class QLayout;
class QPushButton;
class QWidget;

// An account drop-down of the finance editors: the names of the visible accounts, each entry
// carrying its account id. An account the record names that the user cannot see (keptId above
// 0, not among the accounts) is offered too, under its stored name, so the record keeps it
// unless the user picks another. Selects the kept account, else the first entry.
void FillAccountChoice(QComboBox* combo, const std::vector<BankAccInfo>& accounts, int keptId = 0,
                       const QString& keptName = QString());
// The account id of the selected entry; 0 when nothing is selected.
int ChosenAccountId(const QComboBox* combo);

// The amount box of a finance editor: the typed number in cents, or nothing after the message
// (TypedAmountRefusedText) for text that is no number or an amount too large to keep. A box that
// still shows the stored amount (`shown`) gives that amount as it is stored.
struct TypedAmount
{
    bool ok = false;
    double value = 0.0;
};
TypedAmount ReadTypedAmount(const QString& caption, const QString& text, const KeptFigure& shown = {});

// The rows of a finance editor's form: a caption and its field, one row each; a multi-line
// field's caption stands at its top. The fields stretch.
struct EditorRow
{
    QString caption;
    QWidget* field = nullptr;
    bool multiLine = false;
};
QLayout* EditorRows(QWidget* owner, const std::vector<EditorRow>& rows);
// Puts the fields of a finance editor above "确定" (the default button, returned: the editor
// connects its own OK) and "取消" (closes the editor with cancel).
QPushButton* FinishEditorForm(QDialog* dialog, QLayout* fields);

// A stored day ("yyyy-MM-dd", maybe with a time) as a date; today when the text is no date.
QDate StoredDayOrToday(const QString& text);
