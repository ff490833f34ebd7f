#pragma once

#include <QString>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// One collected tree item: the item, its text and its item data.
struct TreeItemInfo
{
    QTreeWidgetItem* item = nullptr;
    QString text;
    int data = 0;
};

// The item data of a tree item (its integer key; 0 when none was set).
int GetTreeItemData(const QTreeWidgetItem* item);
void SetTreeItemData(QTreeWidgetItem* item, int data);

// The next sibling of an item (for a top-level item, the next top-level item); null at the end.
QTreeWidgetItem* NextSiblingItem(const QTreeWidgetItem* item);
// Depth-first successor: the first child, else the next sibling, else the next sibling of the
// nearest ancestor that has one; null at the end.
QTreeWidgetItem* NextItemInOrder(const QTreeWidgetItem* item);

// The walk under the trees' find and collect operations. For an item with children: each child
// in order, then that child's own subtree when it has one (so an item with children stands before
// them and once more right after them), and last the item itself. An item without children is
// appended once.
void CollectTreeSubtree(QTreeWidgetItem* item, std::vector<TreeItemInfo>& out);
// The walk over the whole tree (every top-level item in turn) when `start` is null or the first
// top-level item, else over the subtree of `start` alone.
std::vector<TreeItemInfo> CollectTreeFrom(const QTreeWidget* tree, QTreeWidgetItem* start);
