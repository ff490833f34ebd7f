/*
 * Finds and collects items over a flattened walk: each search first gathers the items through
 * CollectTreeFrom and then returns the first match, or null. InsertItem stores the value that
 * FindItemByData later compares.
 */
#include "lists/BitmapTreeCtrl.h"

#include <QHeaderView>

CBitmapTreeCtrl::CBitmapTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

CBitmapTreeCtrl::~CBitmapTreeCtrl() = default;

void CBitmapTreeCtrl::SetBackgroundBitmap(const QPixmap& bitmap)
{
    m_background = bitmap;
    QPalette p = viewport()->palette();
    // A null picture takes its brush from the control's own palette, since the viewport's palette
    // may still hold the earlier picture.
    p.setBrush(QPalette::Base, bitmap.isNull() ? palette().brush(QPalette::Base) : QBrush(bitmap));
    viewport()->setPalette(p);
    viewport()->update();
}

void CBitmapTreeCtrl::CollectItems(std::vector<TreeItemInfo>& items) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        CollectTreeSubtree(topLevelItem(i), items);
}

QTreeWidgetItem* CBitmapTreeCtrl::FindItemByText(const QString& text, bool ignoreCase,
                                                 QTreeWidgetItem* start) const
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const TreeItemInfo& entry : CollectTreeFrom(this, start))
        if (entry.text.compare(text, cs) == 0)
            return entry.item;
    return nullptr;
}

QTreeWidgetItem* CBitmapTreeCtrl::FindItemByData(int value, QTreeWidgetItem* start) const
{
    for (const TreeItemInfo& entry : CollectTreeFrom(this, start))
        if (entry.data == value)
            return entry.item;
    return nullptr;
}

QTreeWidgetItem* CBitmapTreeCtrl::InsertItem(const QString& text, QTreeWidgetItem* parent, int value)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    // Set before the item joins the tree, which therefore sends no itemChanged for it.
    SetTreeItemData(item, value);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}
