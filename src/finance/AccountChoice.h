#pragma once

#include "data/FinanceRows.h"

#include <QString>

#include <vector>

class QComboBox;

// An account drop-down of the finance editors: the names of the visible accounts, each entry
// carrying its account id. An account the record names that the user cannot see (keptId above
// 0, not among the accounts) is offered too, under its stored name, so the record keeps it
// unless the user picks another. Selects the kept account, else the first entry.
void FillAccountChoice(QComboBox* combo, const std::vector<BankAccInfo>& accounts, int keptId = 0,
                       const QString& keptName = QString());
// The account id of the selected entry; 0 when nothing is selected.
int ChosenAccountId(const QComboBox* combo);

// The amount box of a finance editor: the typed number in cents, or nothing after the message
// (TypedNumberRefusedText) for text that is no number.
struct TypedAmount
{
    bool ok = false;
    double value = 0.0;
};
TypedAmount ReadTypedAmount(const QString& caption, const QString& text);
