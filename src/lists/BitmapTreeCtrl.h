#pragma once

#include "lists/TreeItemInfo.h"

#include <QPixmap>
#include <QTreeWidget>

// The tree of the navigation, department, catalogue and category views: an ordinary tree that
// can paint its items over a tiled background picture, with whole-tree walks to collect its
// items and to find one by text or by item data.
class CBitmapTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CBitmapTreeCtrl(QWidget* parent = nullptr);
    ~CBitmapTreeCtrl() override;

    // Tiles the picture behind the items; a null picture shows the window colour.
    void SetBackgroundBitmap(const QPixmap& bitmap);
    QPixmap BackgroundBitmap() const { return m_background; }

    // Appends every item of every top-level tree in the walk's order (see CollectTreeSubtree).
    void CollectItems(std::vector<TreeItemInfo>& items) const;
    // The first item in the walk's order whose text equals `text` (ignoring case when asked),
    // over the whole tree when `start` is null or the first top-level item, else over the
    // subtree of `start` alone. A descendant therefore wins over its same-named ancestor.
    QTreeWidgetItem* FindItemByText(const QString& text, bool ignoreCase,
                                    QTreeWidgetItem* start = nullptr) const;
    // The same walk, matching the item data.
    QTreeWidgetItem* FindItemByData(int value, QTreeWidgetItem* start = nullptr) const;

    // Item helpers of the owners.
    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr, int value = 0);
    static int GetItemData(const QTreeWidgetItem* item) { return GetTreeItemData(item); }
    static void SetItemData(QTreeWidgetItem* item, int value) { SetTreeItemData(item, value); }

private:
    QPixmap m_background;
};
