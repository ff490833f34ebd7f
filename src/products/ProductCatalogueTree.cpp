#include "products/ProductCatalogueTree.h"

#include "lists/BitmapTreeCtrl.h"
#include "lists/DropTreeCombo.h"

#include <QHash>
#include <QSet>

bool FillCatalogueTree(CBitmapTreeCtrl* tree, const std::vector<ProductContentInfo>& contents)
{
    tree->clear();
    bool nested = false;
    // The folders placed so far by name, so that finding a parent does not walk the whole tree
    // for every folder; a name that is used twice is looked up in the tree, which finds the
    // first of them in the tree's order.
    QHash<QString, QTreeWidgetItem*> placed;
    QSet<QString> repeated;
    for (const ProductContentInfo& c : contents) {
        QTreeWidgetItem* parent = nullptr;
        if (!c.parentname.isEmpty())
            parent = repeated.contains(c.parentname) ? tree->FindItemByText(c.parentname, false)
                                                     : placed.value(c.parentname);
        nested = nested || parent;
        QTreeWidgetItem* item = tree->InsertItem(c.contentname, parent, c.productcontentid);
        if (placed.contains(c.contentname))
            repeated.insert(c.contentname);
        else
            placed.insert(c.contentname, item);
    }
    if (nested && tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    return nested;
}

bool FillCatalogueCombo(CDropTreeCombo* combo, const std::vector<ProductContentInfo>& contents)
{
    combo->DeleteAllItems();
    bool nested = false;
    for (const ProductContentInfo& c : contents) {
        const QString parentName = c.parentname.trimmed();
        QTreeWidgetItem* parent = parentName.isEmpty() ? nullptr : combo->FindItemByText(parentName, true);
        nested = nested || parent;
        combo->SetItemData(combo->AddItem(c.contentname, parent), c.productcontentid);
    }
    return nested;
}
