#include "products/ProductCatalogueTree.h"

#include "lists/BitmapTreeCtrl.h"
#include "lists/DropTreeCombo.h"

bool FillCatalogueTree(CBitmapTreeCtrl* tree, const std::vector<ProductContentInfo>& contents)
{
    tree->clear();
    bool nested = false;
    for (const ProductContentInfo& c : contents) {
        QTreeWidgetItem* parent = nullptr;
        if (!c.parentname.isEmpty())
            parent = tree->FindItemByText(c.parentname, false);
        nested = nested || parent;
        tree->InsertItem(c.contentname, parent, c.productcontentid);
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
