/*
 * Reads a QTreeWidget as a flat sequence of items and keeps an integer key on each. Both key
 * accessors use Qt::UserRole of column 0, so what one writes the other reads. CollectTreeFrom
 * chooses the roots and CollectTreeSubtree recurses below each, while NextItemInOrder moves one
 * item at a time with the help of NextSiblingItem.
 */
#include "lists/TreeItemInfo.h"

#include <QTreeWidget>

int GetTreeItemData(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void SetTreeItemData(QTreeWidgetItem* item, int data)
{
    if (item)
        item->setData(0, Qt::UserRole, data);
}

QTreeWidgetItem* NextSiblingItem(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (QTreeWidgetItem* parent = item->parent()) {
        const int i = parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
        return i + 1 < parent->childCount() ? parent->child(i + 1) : nullptr;
    }
    QTreeWidget* tree = item->treeWidget();
    if (!tree)
        return nullptr;
    const int i = tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // indexOfTopLevelItem gives -1 for an item it does not find; without the i >= 0 test, -1 + 1
    // would pick the first top-level item.
    return i >= 0 && i + 1 < tree->topLevelItemCount() ? tree->topLevelItem(i + 1) : nullptr;
}

QTreeWidgetItem* NextItemInOrder(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // The climb begins at the item itself, so its own next sibling comes before an ancestor's.
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        if (QTreeWidgetItem* next = NextSiblingItem(i))
            return next;
    return nullptr;
}

static TreeItemInfo InfoOf(QTreeWidgetItem* item)
{
    return TreeItemInfo{item, item->text(0), GetTreeItemData(item)};
}

// For A holding B, and B holding C, a call on A appends B, C, B, A.
void CollectTreeSubtree(QTreeWidgetItem* item, std::vector<TreeItemInfo>& out)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        out.push_back(InfoOf(child));
        if (child->childCount() > 0)
            CollectTreeSubtree(child, out);
    }
    out.push_back(InfoOf(item));
}

std::vector<TreeItemInfo> CollectTreeFrom(const QTreeWidget* tree, QTreeWidgetItem* start)
{
    std::vector<TreeItemInfo> entries;
    if (!tree || tree->topLevelItemCount() == 0)
        return entries;
    if (!start || start == tree->topLevelItem(0)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            CollectTreeSubtree(tree->topLevelItem(i), entries);
    } else {
        CollectTreeSubtree(start, entries);
    }
    return entries;
}
