#pragma once

#include "common/SplitPrintButton.h"
#include "data/PurchaseRows.h"

#include <QString>
#include <QWidget>

// Choosing the counterparty of a plan: a customer, a supplier or a member, each through its own
// chooser. The id stored with the plan carries no kind.

enum class CounterpartyKind
{
    None,
    Customer, // "查询客户"
    Supplier, // "查询供应商"
    Member,   // "查询成员"
};

struct ChosenCounterparty
{
    CounterpartyKind kind = CounterpartyKind::None; // None: nothing was chosen
    QString name;          // company name, or the contact's name when that is blank; a member's name
    int id = 0;            // customerid, suppliertabletid or memberid
    SupplierInfo supplier; // the chosen supplier
};

// Runs the chooser of the kind; kind None when it was closed without a choice (a member chooser
// closed with no member chosen too).
ChosenCounterparty ChooseCounterparty(CounterpartyKind kind);

// The menu of the chooser button's arrow: "查询客户", "查询供应商", "查询成员", below the anchor's
// left edge. None when the menu was closed without a choice.
CounterpartyKind PickCounterpartyKind(QWidget* anchor);

// The chooser button: a main part and an arrow beside it.
using CCounterpartyButton = SplitPrintButton;

class QComboBox;

// The responsible-member drop-down of a plan editor: `first` entries, then the names of all the
// members the user knows (sorted when asked). Selects `shown`; a stored name no longer listed is
// offered as an entry of its own and selected, so the plan keeps it. An empty `shown` selects
// the user's own name, else the first entry.
void FillResponsibleChoice(QComboBox* combo, const QStringList& first, bool sorted, const QString& shown);
// The instalments a plan may name: an empty entry, then "1期" to "10期".
QStringList InstalmentLabels();
// Selects the entry whose text is exactly `text`; a text not listed is added and selected, so a
// stored value is kept. An empty text leaves the selection.
void SelectOrKeep(QComboBox* combo, const QString& text);
