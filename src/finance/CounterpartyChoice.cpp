/*
 * Lets the user choose a customer, supplier or member as counterparty and fills the drop-downs of
 * a plan editor. PickCounterpartyKind turns a menu choice into a kind, which ChooseCounterparty
 * takes to open the matching chooser and bring its answer into one common form. The drop-down
 * helpers share SelectOrKeep, so that a stored text missing from the list is still shown.
 */
#include "finance/CounterpartyChoice.h"

#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "data/CurrentUser.h"
#include "data/CustomerRows.h"
#include "data/TeamRows.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <vector>

namespace {

// A name of blanks only counts as empty, but a name that is used is returned untrimmed.
QString CounterpartyNameOr(const QString& name, const QString& fallback)
{
    return name.trimmed().isEmpty() ? fallback : name;
}

} // namespace

ChosenCounterparty ChooseCounterparty(CounterpartyKind kind)
{
    ChosenCounterparty result;
    switch (kind) {
    case CounterpartyKind::Customer: {
        CustomerInfo customer;
        if (!ChooseCustomerDialog().Open(customer))
            return result;
        result.name = CounterpartyNameOr(customer.companyname, customer.contactor);
        result.id = customer.customerid;
        break;
    }
    case CounterpartyKind::Supplier: {
        SupplierInfo supplier;
        if (!ChooseSupplierDialog().Open(supplier))
            return result;
        result.name = CounterpartyNameOr(supplier.suppliercomp, supplier.contactorname);
        result.id = supplier.suppliertabletid;
        result.supplier = supplier;
        break;
    }
    case CounterpartyKind::Member: {
        std::vector<DeptMemberInfo> members;
        // Only the first member counts when several were chosen.
        if (!ChooseMembersDialog().Open(members) || members.empty())
            return result;
        result.name = members.front().name;
        result.id = members.front().memberid;
        break;
    }
    case CounterpartyKind::None:
        return result;
    }
    // Set last, so that each early return above leaves the kind at None, which callers read as
    // nothing chosen.
    result.kind = kind;
    return result;
}

CounterpartyKind PickCounterpartyKind(QWidget* anchor)
{
    QMenu menu(anchor);
    QAction* customer = menu.addAction(QStringLiteral("查询客户"));
    QAction* supplier = menu.addAction(QStringLiteral("查询供应商"));
    QAction* member = menu.addAction(QStringLiteral("查询成员"));
    QAction* chosen = ExecMenu(&menu, anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (chosen == customer)
        return CounterpartyKind::Customer;
    if (chosen == supplier)
        return CounterpartyKind::Supplier;
    if (chosen == member)
        return CounterpartyKind::Member;
    // Also reached when the menu closes without a choice, as no action matches then.
    return CounterpartyKind::None;
}

QStringList InstalmentLabels()
{
    // The empty first entry makes index and number agree: index 3 is "3期".
    QStringList labels{QString()};
    for (int i = 1; i <= 10; ++i)
        labels << QStringLiteral("%1期").arg(i);
    return labels;
}

void SelectOrKeep(QComboBox* combo, const QString& text)
{
    if (text.isEmpty())
        return;
    // The match is exact, so "1期" does not select "10期".
    int at = combo->findText(text, Qt::MatchExactly);
    if (at < 0) {
        combo->addItem(text);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

void FillResponsibleChoice(QComboBox* combo, const QStringList& first, bool sorted, const QString& shown)
{
    QStringList names;
    // Members sharing a name give one entry, since the drop-down holds only names and no ids.
    for (const DeptMemberInfo& m : g_currentUser.allMembers)
        if (!names.contains(m.name))
            names << m.name;
    // Sorts only the member names; the entries of `first` stay on top in their given order.
    if (sorted)
        names.sort();
    combo->clear();
    combo->addItems(first);
    combo->addItems(names);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    // The user's own name is selected only if it is listed; it is never added, unlike a stored
    // name.
    if (!shown.isEmpty())
        SelectOrKeep(combo, shown);
    else if (const int self = combo->findText(g_currentUser.name); self >= 0)
        combo->setCurrentIndex(self);
}
