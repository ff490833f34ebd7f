// Keeps the navigation tree in step with the value editor: values added, renamed or deleted
// there change the tree's items and the cached category rows here.
#include "app/GuideView.h"
#include "lists/BitmapTreeCtrl.h"

#include <QSignalBlocker>

#include <algorithm>

void CGuideView::CategoryValueAdded(int parentId, const TreeParamInfo& row)
{
    ShowTreeItem(row.treeparametersid);
    if (QTreeWidgetItem* parent = parentId != 0 ? navTree->FindItemByData(parentId) : nullptr)
        parent->addChild(NewItem(row, 0));
    categoryRows.push_back(row);
}

void CGuideView::CategoryValueRenamed(int id, const QString& name)
{
    if (QTreeWidgetItem* item = navTree->FindItemByData(id))
        item->setText(0, name);
    for (TreeParamInfo& row : categoryRows) {
        if (row.treeparametersid == id)
            row.name = name;
    }
}

void CGuideView::CategoryValueDeleted(int id)
{
    HideTreeItem(id);
    if (QTreeWidgetItem* item = navTree->FindItemByData(id); item && item != protectedItem) {
        // a deleted value must not switch the working pane on its way out
        const QSignalBlocker block(navTree);
        delete item;
    }
    std::erase_if(categoryRows, [id](const TreeParamInfo& row) { return row.treeparametersid == id; });
}

void CGuideView::CategoryOrderChanged()
{
    SortTree();
}

void CGuideView::CustomerColumnsChanged()
{
    RebuildPublicPoolItems();
    LoadTreeParams();
}
