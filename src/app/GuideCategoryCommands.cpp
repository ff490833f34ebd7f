// The category menu of the navigation tree: add, rename, delete, move, sort and hide category
// values in place. The writes are the value editor's (common/CategoryValues), so both keep
// treeparametes, the tables that hold the captions and the INI files in step the same way; the
// tree changes only after its write succeeded.
#include "app/GuideData.h"
#include "app/GuideView.h"
#include "common/CategoryValues.h"
#include "common/DialogTreeName.h"
#include "common/DialogTreeParamHideShow.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/ListTexts.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

// Direction for the comparison in SortSelectedSiblings, which captures nothing and reads it from
// here. It keeps the last direction used.
bool g_guideSortDescending = false;

namespace {

// Both sections use the item id as key. OnHideItems reads them to fill its dialog and rewrites
// them after IDOK.
const QString kTreeOrder = QStringLiteral("TreeOrder");
const QString kTreeShow = QStringLiteral("TreeShow");

// Captions are compared without regard to case throughout these commands, including the tests for
// fixed captions.
bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Add, rename and delete ask for this; moving, sorting and hiding do not.
bool IsAdministrator()
{
    return g_currentUser.rightId == -1;
}

// The value set (dbname and treetype) of the row with that id; an empty dbname when the row
// cannot be read or names no column (a navigation item).
TreeParamInfo ValueSetOf(int id)
{
    TreeParamInfo row;
    ReadTreeParam(id, &row);
    return row;
}

// The customer list column of a customer category takes the root's caption and is shown.
bool RenameCustomerColumn(const QString& dbname, const QString& caption)
{
    return g_localDb.Execute(QStringLiteral("update listctrlcolumns set isshow = ?, listctrlcolumnname = ? "
                                            "where databasecolumnname = ?"),
                             {1, caption, dbname});
}

// The text is returned even after a cancel, so callers must look at ok before using it.
QString AskName(QWidget* parent, const QString& initial, bool* ok)
{
    CDialogTreeName dialog(parent);
    dialog.entryName = initial;
    dialog.OnInitDialog();
    *ok = ExecModal(&dialog) == IDOK;
    return dialog.entryName;
}

} // namespace

// A root is recognised by its caption and an empty parentname, not by its id. Moving and sorting
// are refused for it.
bool CGuideView::IsCategoryRoot(const QString& caption) const
{
    return std::any_of(categoryRows.begin(), categoryRows.end(), [&caption](const TreeParamInfo& r) {
        return Same(r.name, caption) && r.parentname.isEmpty();
    });
}

// Opens the menu only over an item whose caption is found in categoryRows, so plain navigation
// items get none.
void CGuideView::OnTreeRightClick(const QPoint& pos)
{
    QTreeWidgetItem* item = navTree->itemAt(pos);
    const QString caption = item ? item->text(0) : QString();
    if (!item || std::none_of(categoryRows.begin(), categoryRows.end(),
                              [&caption](const TreeParamInfo& r) { return Same(r.name, caption); }))
        return;
    // The menu handlers take no argument and work on the current item, so the clicked item must
    // become current before the menu runs.
    navTree->setCurrentItem(item);
    QMenu menu(this);
    menu.addAction(QStringLiteral("添加"), this, &CGuideView::OnAddItem);
    menu.addAction(QStringLiteral("修改"), this, &CGuideView::OnModifyItem);
    menu.addAction(QStringLiteral("删除"), this, &CGuideView::OnDeleteItem);
    menu.addAction(QStringLiteral("添加子项"), this, &CGuideView::OnAddChildItem);
    menu.addAction(QStringLiteral("上移"), this, &CGuideView::OnMoveUp);
    menu.addAction(QStringLiteral("下移"), this, &CGuideView::OnMoveDown);
    menu.addAction(QStringLiteral("顺序排列"), this, &CGuideView::OnSortAscending);
    menu.addAction(QStringLiteral("反序排列"), this, &CGuideView::OnSortDescending);
    menu.addAction(QStringLiteral("隐藏"), this, &CGuideView::OnHideItems);
    ExecMenu(&menu, navTree->viewport()->mapToGlobal(pos));
}

// Adds a sibling: the new value goes under the parent of the selected item. A top-level item has
// no parent and is ignored.
void CGuideView::OnAddItem()
{
    if (!IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员有权限添加"));
        return;
    }
    QTreeWidgetItem* s = navTree->currentItem();
    QTreeWidgetItem* p = s ? s->parent() : nullptr;
    if (!s || !p)
        return;
    // Siblings at this level would be new category roots directly under a module item, so only
    // child items may be added here.
    if (Same(p->text(0), QStringLiteral("客户管理")) || Same(p->text(0), QStringLiteral("文档管理"))) {
        ShowMessage(QStringLiteral("该项只能添加子目录"));
        return;
    }
    bool ok = false;
    const QString name = AskName(this, QString(), &ok);
    if (!ok)
        return;
    if (QTreeWidgetItem* dup = navTree->FindItemByText(name, false, p)) {
        ShowMessage(QStringLiteral("%1 已经存在不能添加").arg(dup->text(0)));
        return;
    }
    // Starting from the parent's row gives the new value the same dbname and treetype; the name
    // and parentname are then replaced.
    TreeParamInfo row = ValueSetOf(ItemId(p));
    row.parentname = p->text(0);
    row.name = name;
    if (const QString failure = AddCategoryValue(&row); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    // The node and the categoryRows entry belong together: without the entry a right click on the
    // new item would open no menu. The id is taken from the row only after AddCategoryValue has
    // succeeded.
    p->addChild(NewItem(row, 0));
    categoryRows.push_back(row);
    ShowTreeItem(row.treeparametersid);
}

// Adds below the selected item instead of beside it, so the search for an existing name covers the
// selected item's branch.
void CGuideView::OnAddChildItem()
{
    if (!IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员有权限添加"));
        return;
    }
    QTreeWidgetItem* s = navTree->currentItem();
    if (!s)
        return;
    QTreeWidgetItem* p = s->parent();
    bool ok = false;
    const QString name = AskName(this, QString(), &ok);
    if (!ok)
        return;
    if (QTreeWidgetItem* dup = navTree->FindItemByText(name, false, s)) {
        ShowMessage(QStringLiteral("%1 已经存在不能添加").arg(dup->text(0)));
        return;
    }
    // The set of the parent's row; a category root directly under a module item gives its own.
    TreeParamInfo row = p ? ValueSetOf(ItemId(p)) : TreeParamInfo{};
    // For a root directly under a module item the parent's row names no column, so the root's own
    // row supplies the set. Deeper items normally share the set of their parent.
    if (row.dbname.isEmpty())
        row = ValueSetOf(ItemId(s));
    row.parentname = s->text(0);
    row.name = name;
    if (const QString failure = AddCategoryValue(&row); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    s->addChild(NewItem(row, 0));
    categoryRows.push_back(row);
    ShowTreeItem(row.treeparametersid);
}

// Takes the value set from the parent's row, then renames through RenameCategoryValue. The
// database is written before the tree text, so a failure leaves the old caption visible.
void CGuideView::OnModifyItem()
{
    if (!IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员有权限修改"));
        return;
    }
    QTreeWidgetItem* s = navTree->currentItem();
    QTreeWidgetItem* p = s ? s->parent() : nullptr;
    if (!s || !p)
        return;
    if (Same(p->text(0), QStringLiteral("文档管理"))) {
        ShowMessage(QStringLiteral("该项不能被修改"));
        return;
    }
    // This caption is fixed: it is refused here and in OnDeleteItem, wherever in the tree it
    // stands.
    if (Same(s->text(0), QStringLiteral("成交客户"))) {
        ShowMessage(QStringLiteral("成交客户不能被修改"));
        return;
    }
    const QString oldName = s->text(0);
    bool ok = false;
    const QString newName = AskName(this, oldName, &ok);
    if (!ok)
        return;
    if (QTreeWidgetItem* dup = navTree->FindItemByText(newName, false, p)) {
        ShowMessage(QStringLiteral("%1 已经存在不能修改").arg(dup->text(0)));
        return;
    }
    TreeParamInfo value = ValueSetOf(ItemId(p));
    // Stays empty for ordinary values. For a customer root it carries the extra write to the
    // column caption, so RenameCategoryValue receives both changes together.
    std::function<bool()> alsoWrite;
    if (value.dbname.isEmpty()) {
        // S sits directly under a module item: only a customer category root is renamed, and its
        // customer list column takes the new caption with it.
        const auto root =
            std::find_if(categoryRows.begin(), categoryRows.end(), [&oldName](const TreeParamInfo& r) {
                return Same(r.name, oldName) && r.parentname.isEmpty() && r.treetype == 0;
            });
        value.treetype = 0;
        // If no customer root has this caption, dbname stays empty and RenameCategoryValue
        // receives a value without a set.
        if (root != categoryRows.end()) {
            value.dbname = root->dbname;
            alsoWrite = [dbname = root->dbname, newName] { return RenameCustomerColumn(dbname, newName); };
        }
    }
    // The row was read for the parent, so its id and name must be replaced with those of the
    // selected item, and the name has to be the old one.
    value.treeparametersid = ItemId(s);
    value.name = oldName;
    if (const QString failure = RenameCategoryValue(value, newName, alsoWrite); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    s->setText(0, newName);
    navTree->setCurrentItem(s);
}

// Checks the fixed items first, then lets DeleteCategoryValue do the write. The node, the
// categoryRows entry and the shown state are removed only after it reports no failure.
void CGuideView::OnDeleteItem()
{
    if (!IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员有权限删除"));
        return;
    }
    QTreeWidgetItem* s = navTree->currentItem();
    QTreeWidgetItem* p = s ? s->parent() : nullptr;
    if (!s || !p)
        return;
    const QString caption = s->text(0);
    if (Same(p->text(0), QStringLiteral("文档管理"))) {
        ShowMessage(QStringLiteral("该项不能被删除"));
        return;
    }
    // Items directly under the customer module pass even with children, so that they reach the
    // more precise message below.
    if (s->childCount() > 0 && !Same(p->text(0), QStringLiteral("客户管理"))) {
        ShowMessage(QStringLiteral("有子节点不能被删除"));
        return;
    }
    if (Same(caption, QStringLiteral("成交客户"))) {
        ShowMessage(QStringLiteral("成交客户不能被删除"));
        return;
    }
    TreeParamInfo value = ValueSetOf(ItemId(p));
    // An empty dbname means the parent is a module item. The loop only tells the user where a
    // customer root can be switched off; it does not leave the method, and the refusal still comes
    // from DeleteCategoryValue.
    if (value.dbname.isEmpty()) {
        for (const TreeParamInfo& r : categoryRows) {
            if (Same(r.name, caption) && r.parentname.isEmpty() && r.treetype == 0)
                ShowMessage(QStringLiteral("该项不能被删除, 若要取消请到客户列设置中禁用"));
        }
    }
    value.treeparametersid = ItemId(s);
    value.name = caption;
    // A value without a set (directly under a module item) is refused with "删除失败".
    if (const QString failure = DeleteCategoryValue(value); !failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    const int id = value.treeparametersid;
    {
        // Deleting the current item makes the tree choose another one and signal it. Blocking
        // keeps handlers from running while categoryRows still holds the deleted value. The item
        // pointer must not be used after this block.
        const QSignalBlocker block(navTree);
        delete s;
    }
    // Looked up by id, since captions can occur more than once.
    const auto it = std::find_if(categoryRows.begin(), categoryRows.end(),
                                 [id](const TreeParamInfo& r) { return r.treeparametersid == id; });
    if (it != categoryRows.end())
        categoryRows.erase(it);
    HideTreeItem(id);
}

// Moves the selected item one place among its siblings; step is -1 for up and 1 for down. The edge
// test below covers a single place only, so larger steps would need another check.
void CGuideView::MoveSelected(int step)
{
    QTreeWidgetItem* s = navTree->currentItem();
    if (!s) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (IsCategoryRoot(s->text(0))) {
        ShowMessage(QStringLiteral("该项不能移动"));
        return;
    }
    QTreeWidgetItem* p = s->parent();
    if (!p)
        return;
    // Every sibling gets a number from its present position, so the complete order is written and
    // not just the two that change.
    std::vector<TreeOrderInfo> entries;
    for (int i = 0; i < p->childCount(); ++i)
        entries.push_back({ItemId(p->child(i)), i + 1, p->child(i)->text(0)});
    // With A, B, C numbered 1, 2, 3, moving B up swaps its number with A's: A 2, B 1, C 3, which
    // sorts to B, A, C.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&s](const TreeOrderInfo& e) { return e.itemId == ItemId(s); });
    if (it != entries.end()) {
        const auto other = it + step;
        // The first item cannot go up nor the last one down; the numbers then stay as they are and
        // are still written.
        if (step < 0 ? it != entries.begin() : other != entries.end())
            std::swap(it->sortOrder, other->sortOrder);
    }
    // SortChildrenByOrder receives only the parent, so the new numbers have to be stored before it
    // runs.
    WriteTreeOrder(entries);
    SortChildrenByOrder(p);
}

void CGuideView::OnMoveUp()
{
    MoveSelected(-1);
}

void CGuideView::OnMoveDown()
{
    MoveSelected(1);
}

// Sorts all children of the selected item's parent by caption, not just the selected one, and
// stores the result as their new order. Deeper levels are left alone.
void CGuideView::SortSelectedSiblings(bool descending)
{
    QTreeWidgetItem* s = navTree->currentItem();
    if (!s) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (IsCategoryRoot(s->text(0))) {
        ShowMessage(QStringLiteral("该项不能移动"));
        return;
    }
    QTreeWidgetItem* p = s->parent();
    if (!p)
        return;
    std::vector<TreeOrderInfo> entries;
    // The position given here is provisional and is replaced after the sort.
    for (int i = 0; i < p->childCount(); ++i)
        entries.push_back({ItemId(p->child(i)), i, p->child(i)->text(0)});
    // Must be set before the sort, since the comparison reads it.
    g_guideSortDescending = descending;
    // GBK byte order puts the common Chinese characters in pinyin order. Equal captions keep their
    // present order in both directions.
    std::stable_sort(entries.begin(), entries.end(), [](const TreeOrderInfo& a, const TreeOrderInfo& b) {
        const int c = CompareGbk(a.itemText, b.itemText);
        return g_guideSortDescending ? c > 0 : c < 0;
    });
    // Numbering starts at 0 here and at 1 in MoveSelected. Each call numbers all children of the
    // parent, so the two never mix in one write.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].sortOrder = static_cast<int>(i);
    WriteTreeOrder(entries);
    SortChildrenByOrder(p);
}

void CGuideView::OnSortAscending()
{
    SortSelectedSiblings(false);
}

void CGuideView::OnSortDescending()
{
    SortSelectedSiblings(true);
}

// Lets the user choose which customer category roots are shown and in what order. It is offered
// only for items directly under the customer module; without a selection the parent is null and
// the same refusal appears.
void CGuideView::OnHideItems()
{
    QTreeWidgetItem* s = navTree->currentItem();
    QTreeWidgetItem* p = s ? s->parent() : nullptr;
    if (!p || !Same(p->text(0), QStringLiteral("客户管理"))) {
        ShowMessage(QStringLiteral("该项不能被隐藏"));
        return;
    }
    CDialogTreeParamHideShow dialog(this);
    std::vector<TreeParamInfo> roots = GuideLoadTreeRoots(0);
    // Tells a stored choice from none at all. Once the section has keys, a root without one counts
    // as hidden: with only 12 stored, root 15 starts unticked. With an empty section, 15 is ticked
    // if shownIds contains it.
    const bool choiceStored = !GetProfileKeys(g_guideParentOrderIniPath, kTreeShow).isEmpty();
    for (size_t i = 0; i < roots.size(); ++i) {
        TreeParamInfo& r = roots[i];
        const QString key = QString::number(r.treeparametersid);
        // A root without a stored order takes its position in the loaded list.
        r.showOrder = GetProfileInt(g_guideParentOrderIniPath, kTreeOrder, key, static_cast<int>(i));
        r.showFlag =
            choiceStored
                ? GetProfileInt(g_guideParentOrderIniPath, kTreeShow, key, 0)
                : (std::find(shownIds.begin(), shownIds.end(), r.treeparametersid) != shownIds.end());
    }
    // Roots with equal order numbers keep the order in which they were loaded.
    std::stable_sort(roots.begin(), roots.end(), [](const TreeParamInfo& a, const TreeParamInfo& b) {
        return a.showOrder < b.showOrder;
    });
    dialog.hideShowRows = roots;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // Reached only after IDOK, so a cancel leaves the stored choice alone. Emptying both sections
    // first removes keys of roots that no longer exist.
    DeleteProfileSection(g_guideParentOrderIniPath, kTreeOrder);
    DeleteProfileSection(g_guideParentOrderIniPath, kTreeShow);
    for (const TreeParamInfo& r : dialog.hideShowRows) {
        const QString key = QString::number(r.treeparametersid);
        WriteProfileInt(g_guideParentOrderIniPath, kTreeOrder, key, r.showOrder);
        // Hidden roots are written too, with their flag. If everything is hidden the section still
        // has keys, and the next call recognises a stored choice.
        WriteProfileInt(g_guideParentOrderIniPath, kTreeShow, key, r.showFlag);
    }
    // Comes last so that the rebuild can see the settings just written.
    RebuildPublicPoolItems();
}
