/*
 * Edits one set of category values as a tree and returns the value the user confirms. The first
 * show reads the rows of dbname and treetype into loadedRows and builds the tree, whose items
 * carry the row id that later writes need. Add, rename and delete each check their rules, change
 * the stored value, then update the tree and tell the navigation, if there is one. Moves and sorts
 * renumber all the children of one parent and meet in WriteLevelOrder. Edits take effect at once,
 * so Cancel gives up only the choice.
 */
#include "common/DialogContentValue.h"
#include "lists/ListTexts.h"

#include "common/CategoryNavigation.h"
#include "common/CategoryValues.h"
#include "common/DialogTreeName.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

namespace {
// OnModify and OnDelete refuse a value with this caption, in any letter case and at any depth.
const QString kDealCustomer = QStringLiteral("成交客户");
} // namespace

CDialogContentValue::CDialogContentValue(QWidget* parent) : QDialog(parent)
{
    g_contentValueIniPath = ContentValueIniPath();
    setWindowTitle(QStringLiteral("内容列"));
    auto* layout = new QGridLayout(this);
    valueTree = new CBitmapTreeCtrl(this);
    // Ten rows span the nine commands and the cancel button beside the tree; a further command
    // needs a larger span.
    layout->addWidget(valueTree, 0, 0, 10, 1);
    const std::pair<const char16_t*, void (CDialogContentValue::*)()> commands[] = {
        {u"添加", &CDialogContentValue::OnAdd},
        {u"添加子项", &CDialogContentValue::OnAddChild},
        {u"修改", &CDialogContentValue::OnModify},
        {u"删除", &CDialogContentValue::OnDelete},
        {u"上移", &CDialogContentValue::OnMoveUp},
        {u"下移", &CDialogContentValue::OnMoveDown},
        {u"顺序排列", &CDialogContentValue::OnSortAscending},
        {u"反序排列", &CDialogContentValue::OnSortDescending},
        {u"确定", &CDialogContentValue::OnConfirm},
    };
    int row = 0;
    for (const auto& [text, slot] : commands) {
        auto* b = new QPushButton(QString::fromUtf16(text), this);
        // Push buttons in a QDialog are auto-default, so without this the Enter key could trigger
        // a command such as add.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b, row++, 1);
    }
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, row, 1);
}

void CDialogContentValue::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogContentValue::OnInitDialog()
{
    m_initialised = true;
    loadedRows = ReadTreeParameters(treetype, dbname);
    // An empty set first gets its root, since OnAdd and OnAddChild both need a selected item to
    // start from. The second read brings the new row into loadedRows, where the top-level rule
    // looks for it.
    if (loadedRows.empty() && !defaultRoot.name.trimmed().isEmpty()) {
        InsertTreeParam(defaultRoot);
        loadedRows = ReadTreeParameters(treetype, dbname);
    }
    BuildValueTree();
}

void CDialogContentValue::BuildValueTree()
{
    valueTree->clear();
    // Parents are found by caption among the items inserted so far, so a parent's row has to come
    // before those of its children.
    for (const TreeParamInfo& row : loadedRows) {
        QTreeWidgetItem* parent = nullptr;
        if (!row.parentname.isEmpty())
            parent = valueTree->FindItemByText(row.parentname, true, nullptr);
        valueTree->InsertItem(row.name, parent, row.treeparametersid);
    }
    // Only the first top-level item is expanded and has its descendants sorted; other roots keep
    // the order of the rows.
    if (QTreeWidgetItem* first = valueTree->topLevelItem(0)) {
        first->setExpanded(true);
        SortChildrenByOrder(first, true);
    }
}

int CDialogContentValue::ItemId(const QTreeWidgetItem* item)
{
    return CBitmapTreeCtrl::GetItemData(item);
}

QString CDialogContentValue::GetItemPath(const QTreeWidgetItem* item)
{
    // Walks up to the root and prepends each caption, so C below B below A gives "A/B/C". A null
    // item gives an empty string.
    QStringList parts;
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        parts.prepend(i->text(0));
    return parts.join(QLatin1Char('/'));
}

// Negative when the first id sorts before the second. The order is looked up by id on each call,
// so a sort sees what was last written.
int CDialogContentValue::CompareTreeOrder(int firstId, int secondId)
{
    return ReadTreeOrder(firstId) - ReadTreeOrder(secondId);
}

int CDialogContentValue::CompareItemText(const QString& a, const QString& b)
{
    return CompareGbk(a, b);
}

void CDialogContentValue::SortChildrenByOrder(QTreeWidgetItem* parent, bool recursive)
{
    if (!parent)
        return;
    QTreeWidget* tree = parent->treeWidget();
    // Taking the children out of the tree can change the current item, so it is remembered here
    // and set again once they are back.
    QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    // Stable, so values with equal order numbers keep their present sequence.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return CompareTreeOrder(ItemId(a), ItemId(b)) < 0;
    });
    parent->addChildren(children);
    if (current && tree)
        tree->setCurrentItem(current);
    if (!recursive)
        return;
    // The list still holds the same item pointers after addChildren, so it can drive the descent.
    for (QTreeWidgetItem* child : children)
        if (child->childCount() > 0)
            SortChildrenByOrder(child, true);
}

QTreeWidgetItem* CDialogContentValue::Selected(bool warn) const
{
    QTreeWidgetItem* item = valueTree->currentItem();
    if (!item && warn)
        ShowMessage(PleaseSelectText());
    return item;
}

// Decides by caption alone, not by the item's place in the tree. loadedRows is not updated by
// edits, so the answer reflects the set as it was when the dialog opened.
bool CDialogContentValue::IsTopLevelValue(const QString& caption) const
{
    for (const TreeParamInfo& row : loadedRows)
        if (row.parentname.isEmpty() && row.name.compare(caption, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Shared by OnAdd and OnAddChild, which differ only in the parent they pass. The tree is touched
// only after AddCategoryValue reports no failure, so it never shows a value that was refused.
void CDialogContentValue::AddValue(QTreeWidgetItem* parent)
{
    CDialogTreeName name(this);
    if (ExecModal(&name) != IDOK)
        return;
    const QString caption = name.entryName;
    if (QTreeWidgetItem* found = valueTree->FindItemByText(caption, false, parent)) {
        ShowMessage(QStringLiteral("%1 已经存在不能添加").arg(found->text(0)));
        return;
    }
    TreeParamInfo row;
    row.parentname = parent ? parent->text(0) : QString();
    row.name = caption;
    row.dbname = dbname;
    row.treetype = defaultRoot.treetype;
    // An empty string means success. The row goes in by pointer because its treeparametersid is
    // needed afterwards to tag the new tree item.
    if (const QString failure = AddCategoryValue(&row); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    valueTree->InsertItem(caption, parent, row.treeparametersid);
    if (ICategoryNavigation* nav = CategoryNavigation())
        nav->CategoryValueAdded(ItemId(parent), row);
}

void CDialogContentValue::OnAdd()
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    if (IsTopLevelValue(item->text(0))) {
        ShowMessage(QStringLiteral("该项只能添加子目录"));
        return;
    }
    // The new value becomes a sibling of the selected one, hence the refusal above for top-level
    // values.
    AddValue(item->parent());
}

void CDialogContentValue::OnAddChild()
{
    if (QTreeWidgetItem* item = Selected(true))
        AddValue(item);
}

void CDialogContentValue::OnModify()
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    const QString oldName = item->text(0);
    if (IsTopLevelValue(oldName)) {
        ShowMessage(QStringLiteral("该项不能被修改"));
        return;
    }
    if (oldName.compare(kDealCustomer, Qt::CaseInsensitive) == 0) {
        ShowMessage(QStringLiteral("成交客户不能被修改"));
        return;
    }
    CDialogTreeName name(this);
    name.entryName = oldName;
    name.OnInitDialog();
    if (ExecModal(&name) != IDOK)
        return;
    const QString newName = name.entryName;
    if (QTreeWidgetItem* found = valueTree->FindItemByText(newName, false, item->parent())) {
        ShowMessage(QStringLiteral("%1 已经存在不能修改").arg(found->text(0)));
        return;
    }
    // Carries the id together with the old caption; the new one is passed separately, so
    // RenameCategoryValue knows both.
    TreeParamInfo value;
    value.treeparametersid = ItemId(item);
    value.name = oldName;
    value.dbname = dbname;
    value.treetype = treetype;
    if (const QString failure = RenameCategoryValue(value, newName); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    // Reached only after the stored value was renamed; a failure leaves the old caption on screen.
    item->setText(0, newName);
    if (ICategoryNavigation* nav = CategoryNavigation())
        nav->CategoryValueRenamed(value.treeparametersid, newName);
}

void CDialogContentValue::OnDelete()
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    const QString caption = item->text(0);
    if (IsTopLevelValue(caption)) {
        ShowMessage(QStringLiteral("该项不能被删除, 若需删除请禁用"));
        return;
    }
    // Only leaves can go, so a subtree has to be removed from the bottom up.
    if (item->childCount() > 0) {
        ShowMessage(QStringLiteral("有子节点不能被删除"));
        return;
    }
    if (caption.compare(kDealCustomer, Qt::CaseInsensitive) == 0) {
        ShowMessage(QStringLiteral("成交客户不能被删除"));
        return;
    }
    // Id and caption are copied out of the item because it is deleted before the navigation is
    // told which value has gone.
    TreeParamInfo value;
    value.treeparametersid = ItemId(item);
    value.name = caption;
    value.dbname = dbname;
    value.treetype = treetype;
    if (const QString failure = DeleteCategoryValue(value); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree.
    delete item;
    if (ICategoryNavigation* nav = CategoryNavigation())
        nav->CategoryValueDeleted(value.treeparametersid);
}

// Writes the numbers first and then sorts from them, so the reverse order would show the old
// sequence. The selected item must have a parent, which both callers check.
void CDialogContentValue::WriteLevelOrder(QTreeWidgetItem* selected, std::vector<TreeOrderInfo>& entries)
{
    WriteTreeOrder(entries);
    SortChildrenByOrder(selected->parent(), false);
    valueTree->setCurrentItem(selected);
    if (ICategoryNavigation* nav = CategoryNavigation())
        nav->CategoryOrderChanged();
}

void CDialogContentValue::MoveValue(int delta)
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    if (IsTopLevelValue(item->text(0))) {
        ShowMessage(QStringLiteral("该项不能移动"));
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return;
    std::vector<TreeOrderInfo> entries;
    int at = -1;
    for (int i = 0; i < parent->childCount(); ++i) {
        // The whole level is numbered from 1 in its present sequence, not just the two values that
        // change places. For A, B, C, moving B up turns 1, 2, 3 into A=2, B=1, C=3, which sorts as
        // B, A, C.
        entries.push_back({ItemId(parent->child(i)), i + 1, {}});
        if (parent->child(i) == item)
            at = i;
    }
    const int other = at + delta;
    // Moving the first value up gives other = -1 and moving the last one down gives the child
    // count; both skip the swap, and the level is written unchanged.
    if (at >= 0 && other >= 0 && other < static_cast<int>(entries.size()))
        std::swap(entries[static_cast<size_t>(at)].sortOrder, entries[static_cast<size_t>(other)].sortOrder);
    WriteLevelOrder(item, entries);
}

void CDialogContentValue::OnMoveUp()
{
    MoveValue(-1);
}

void CDialogContentValue::OnMoveDown()
{
    MoveValue(1);
}

void CDialogContentValue::SortLevel(bool ascending)
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    if (IsTopLevelValue(item->text(0))) {
        ShowMessage(QStringLiteral("该项不能移动"));
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return;
    std::vector<TreeOrderInfo> entries;
    for (int i = 0; i < parent->childCount(); ++i)
        entries.push_back({ItemId(parent->child(i)), 0, parent->child(i)->text(0)});
    // Both directions use a strict comparison, as std::stable_sort requires, so equal captions
    // keep their sequence either way.
    std::stable_sort(entries.begin(), entries.end(),
                     [ascending](const TreeOrderInfo& a, const TreeOrderInfo& b) {
                         const int c = CompareItemText(a.itemText, b.itemText);
                         return ascending ? c < 0 : c > 0;
                     });
    // Numbering starts at 0 here and at 1 in MoveValue; this does no harm, as each rewrites the
    // whole level and only the relative order counts.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].sortOrder = static_cast<int>(i);
    WriteLevelOrder(item, entries);
}

void CDialogContentValue::OnSortAscending()
{
    SortLevel(true);
}

void CDialogContentValue::OnSortDescending()
{
    SortLevel(false);
}

void CDialogContentValue::OnConfirm()
{
    QTreeWidgetItem* item = Selected(true);
    if (!item)
        return;
    chosenValue = item->text(0);
    const QString path = GetItemPath(item);
    // Drops the root caption but keeps the slash: "A/B/C" has its first slash at 1 and becomes
    // "/B/C". A root alone has no slash and is returned whole.
    const int slash = path.indexOf(QLatin1Char('/'));
    chosenPath = slash < 0 ? path : path.mid(slash);
    accept();
}
