// The category menu of the navigation tree: add, rename, delete, move, sort and hide category
// values in place, keeping treeparametes, the tables that hold the captions and the INI files
// in step.
#include "app/GuideData.h"
#include "app/GuideView.h"
#include "common/DialogTreeName.h"
#include "common/DialogTreeParamHideShow.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Schema.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

bool g_guideSortDescending = false;

namespace {

const QString kTreeOrder = QStringLiteral("TreeOrder");
const QString kTreeShow = QStringLiteral("TreeShow");

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsAdministrator()
{
    return g_currentUser.rightId == -1;
}

// dbname and treetype of a treeparametes row; dbname empty when there is none.
void ReadParamColumn(int id, QString* dbname, int* treetype)
{
    dbname->clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from treeparametes where treeparametersid = ?"), {id}))
        return;
    if (g_localDb.GetRowCount() == 0)
        return;
    g_localDb.GetStringField(QStringLiteral("dbname"), dbname);
    g_localDb.GetIntField(QStringLiteral("treetype"), treetype);
}

int InsertTreeParam(const TreeParamInfo& row)
{
    if (!g_localDb.ExecSql(QStringLiteral("insert into treeparametes (parentname, name, dbname, treetype) "
                                          "values(?, ?, ?, ?)"),
                           {row.parentname, row.name, row.dbname, row.treetype}))
        return 0;
    return static_cast<int>(GetLastInsertId());
}

// The table and the kind condition of the records that hold values of a category column. A
// receipt type names only receipts, a payment type only payments; the same for advances.
struct ValueTable
{
    QString table;
    QString kind; // extra condition, empty for none
};

ValueTable ValueTableOf(const QString& dbname, int treetype)
{
    if (Same(dbname, QStringLiteral("yingshoutype"))) {
        if (treetype == 3)
            return {QStringLiteral("yingshourecord"), QStringLiteral("type = 0")};
        if (treetype == 4)
            return {QStringLiteral("yingshourecord"), QStringLiteral("type = 1")};
        return {QStringLiteral("yingshourecord"), {}};
    }
    if (Same(dbname, QStringLiteral("prepayshoutype"))) {
        if (treetype == 7)
            return {QStringLiteral("prepayshou"), QStringLiteral("inouttype = 0")};
        if (treetype == 8)
            return {QStringLiteral("prepayshou"), QStringLiteral("inouttype = 1")};
        return {QStringLiteral("prepayshou"), {}};
    }
    if (Same(dbname, QStringLiteral("filetype")))
        return {QStringLiteral("filemanage"), {}};
    if (Same(dbname, QStringLiteral("feetype")) || Same(dbname, QStringLiteral("feestatus")))
        return {QStringLiteral("fees"), {}};
    return {QStringLiteral("customers"), {}};
}

// Every record holding the old caption in the column takes the new one.
void RenameValueInTables(const QString& dbname, int treetype, const QString& oldName, const QString& newName)
{
    ValueTable t = ValueTableOf(dbname, treetype);
    if (t.table == QStringLiteral("fees")) // fee values are renamed only in the value editor
        t = {QStringLiteral("customers"), {}};
    if (!IsSchemaColumn(t.table, dbname))
        return;
    QString sql = QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(t.table, dbname.toLower());
    if (!t.kind.isEmpty())
        sql += QStringLiteral(" and ") + t.kind;
    g_localDb.ExecSql(sql, {newName, oldName});
}

int CountValueUses(const QString& dbname, const QString& value, int treetype)
{
    if (!g_currentUser.loggedIn)
        return 0;
    const ValueTable t = ValueTableOf(dbname, treetype);
    if (!IsSchemaColumn(t.table, dbname))
        return 0;
    QString sql = QStringLiteral("select * from %1 where %2 = ?").arg(t.table, dbname.toLower());
    if (!t.kind.isEmpty())
        sql += QStringLiteral(" and ") + t.kind;
    if (!g_localDb.ExecQuery(sql, {value}))
        return 0;
    return g_localDb.GetRowCount();
}

void RenameChildParents(const QString& newName, const QString& oldName, const QString& dbname, int treetype)
{
    g_localDb.ExecSql(QStringLiteral("update treeparametes set parentname = ? "
                                     "where parentname = ? and dbname = ? and treetype = ?"),
                      {newName, oldName, dbname, treetype});
}

QString AskName(QWidget* parent, const QString& initial, bool* ok)
{
    CDialogTreeName dialog(parent);
    dialog.entryName = initial;
    *ok = ExecModal(&dialog) == IDOK;
    return dialog.entryName;
}

} // namespace

bool CGuideView::IsCategoryRoot(const QString& caption) const
{
    return std::any_of(categoryRows.begin(), categoryRows.end(), [&caption](const TreeParamInfo& r) {
        return Same(r.name, caption) && r.parentname.isEmpty();
    });
}

void CGuideView::OnTreeRightClick(const QPoint& pos)
{
    QTreeWidgetItem* item = navTree->itemAt(pos);
    const QString caption = item ? item->text(0) : QString();
    if (!item || std::none_of(categoryRows.begin(), categoryRows.end(),
                              [&caption](const TreeParamInfo& r) { return Same(r.name, caption); }))
        return;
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
    menu.exec(navTree->viewport()->mapToGlobal(pos));
}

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
    if (Same(p->text(0), QStringLiteral("客户管理")) || Same(p->text(0), QStringLiteral("文档管理"))) {
        ShowMessage(QStringLiteral("该项只能添加子目录"));
        return;
    }
    bool ok = false;
    const QString name = AskName(this, QString(), &ok);
    if (!ok)
        return;
    if (QTreeWidgetItem* dup = FindItemByText(name, Qt::CaseSensitive, p)) {
        ShowMessage(QStringLiteral("%1 已经存在不能添加").arg(dup->text(0)));
        return;
    }
    TreeParamInfo row;
    ReadParamColumn(ItemId(p), &row.dbname, &row.treetype);
    if (row.dbname.isEmpty()) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    row.parentname = p->text(0);
    row.name = name;
    row.treeparametersid = InsertTreeParam(row);
    if (row.treeparametersid <= 0) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    p->addChild(NewItem(row, 0));
    categoryRows.push_back(row);
    ShowTreeItem(row.treeparametersid);
}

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
    if (QTreeWidgetItem* dup = FindItemByText(name, Qt::CaseSensitive, s)) {
        ShowMessage(QStringLiteral("%1 已经存在不能添加").arg(dup->text(0)));
        return;
    }
    TreeParamInfo row;
    if (p)
        ReadParamColumn(ItemId(p), &row.dbname, &row.treetype);
    if (row.dbname.isEmpty()) {
        row.treetype = 0;
        ReadParamColumn(ItemId(s), &row.dbname, &row.treetype);
    }
    if (row.dbname.isEmpty()) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    row.parentname = s->text(0);
    row.name = name;
    row.treeparametersid = InsertTreeParam(row);
    if (row.treeparametersid <= 0) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    s->addChild(NewItem(row, 0));
    categoryRows.push_back(row);
    ShowTreeItem(row.treeparametersid);
}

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
    if (Same(s->text(0), QStringLiteral("成交客户"))) {
        ShowMessage(QStringLiteral("成交客户不能被修改"));
        return;
    }
    const QString oldName = s->text(0);
    bool ok = false;
    const QString newName = AskName(this, oldName, &ok);
    if (!ok)
        return;
    if (QTreeWidgetItem* dup = FindItemByText(newName, Qt::CaseSensitive, p)) {
        ShowMessage(QStringLiteral("%1 已经存在不能修改").arg(dup->text(0)));
        return;
    }
    QString dbname;
    int treetype = 0;
    ReadParamColumn(ItemId(p), &dbname, &treetype);
    DbTransaction transaction;
    if (!dbname.isEmpty()) {
        g_localDb.ExecSql(QStringLiteral("update treeparametes set name = ? where treeparametersid = ?"),
                          {newName, ItemId(s)});
        RenameChildParents(newName, oldName, dbname, treetype);
        RenameValueInTables(dbname, treetype, oldName, newName);
    } else {
        const auto root =
            std::find_if(categoryRows.begin(), categoryRows.end(), [&oldName](const TreeParamInfo& r) {
                return Same(r.name, oldName) && r.parentname.isEmpty() && r.treetype == 0;
            });
        if (root == categoryRows.end()) {
            ShowMessage(QStringLiteral("修改失败"));
            return;
        }
        dbname = root->dbname;
        g_localDb.ExecSql(QStringLiteral("update treeparametes set name = ? where treeparametersid = ?"),
                          {newName, ItemId(s)});
        RenameChildParents(newName, oldName, dbname, 0);
        RenameValueInTables(dbname, 0, oldName, newName);
        g_localDb.ExecSql(QStringLiteral("update listctrlcolumns set isshow = ?, listctrlcolumnname = ? "
                                         "where databasecolumnname = ?"),
                          {1, newName, dbname});
    }
    transaction.Commit();
    s->setText(0, newName);
    navTree->setCurrentItem(s);
}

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
    if (s->childCount() > 0 && !Same(p->text(0), QStringLiteral("客户管理"))) {
        ShowMessage(QStringLiteral("有子节点不能被删除"));
        return;
    }
    if (Same(caption, QStringLiteral("成交客户"))) {
        ShowMessage(QStringLiteral("成交客户不能被删除"));
        return;
    }
    QString dbname;
    int treetype = 0;
    ReadParamColumn(ItemId(p), &dbname, &treetype);
    if (dbname.isEmpty()) {
        for (const TreeParamInfo& r : categoryRows) {
            if (Same(r.name, caption) && r.parentname.isEmpty() && r.treetype == 0)
                ShowMessage(QStringLiteral("该项不能被删除, 若要取消请到客户列设置中禁用"));
        }
        ShowMessage(QStringLiteral("删除失败"));
        return;
    }
    if (CountValueUses(dbname, caption, treetype) > 0) {
        ShowMessage(QStringLiteral("有客户为 %1, 不能删除").arg(caption));
        return;
    }
    const int id = ItemId(s);
    {
        const QSignalBlocker block(navTree);
        delete s;
    }
    g_localDb.ExecSql(QStringLiteral("delete from treeparametes where treeparametersid = ?"), {id});
    const auto it = std::find_if(categoryRows.begin(), categoryRows.end(),
                                 [id](const TreeParamInfo& r) { return r.treeparametersid == id; });
    if (it != categoryRows.end())
        categoryRows.erase(it);
    HideTreeItem(id);
}

void CGuideView::MoveSelected(int step)
{
    QTreeWidgetItem* s = navTree->currentItem();
    if (!s) {
        ShowMessage(QStringLiteral("请选择"));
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
    for (int i = 0; i < p->childCount(); ++i)
        entries.push_back({ItemId(p->child(i)), i + 1, p->child(i)->text(0)});
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&s](const TreeOrderInfo& e) { return e.itemId == ItemId(s); });
    if (it != entries.end()) {
        const auto other = it + step;
        if (step < 0 ? it != entries.begin() : other != entries.end())
            std::swap(it->sortOrder, other->sortOrder);
    }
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

void CGuideView::SortSelectedSiblings(bool descending)
{
    QTreeWidgetItem* s = navTree->currentItem();
    if (!s) {
        ShowMessage(QStringLiteral("请选择"));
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
    for (int i = 0; i < p->childCount(); ++i)
        entries.push_back({ItemId(p->child(i)), i, p->child(i)->text(0)});
    g_guideSortDescending = descending;
    std::stable_sort(entries.begin(), entries.end(), [](const TreeOrderInfo& a, const TreeOrderInfo& b) {
        const int c = CompareGbk(a.itemText, b.itemText);
        return g_guideSortDescending ? c > 0 : c < 0;
    });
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
    const bool choiceStored = !GetProfileKeys(g_guideParentOrderIniPath, kTreeShow).isEmpty();
    for (size_t i = 0; i < roots.size(); ++i) {
        TreeParamInfo& r = roots[i];
        const QString key = QString::number(r.treeparametersid);
        r.showOrder = GetProfileInt(g_guideParentOrderIniPath, kTreeOrder, key, static_cast<int>(i));
        r.showFlag =
            choiceStored
                ? GetProfileInt(g_guideParentOrderIniPath, kTreeShow, key, 0)
                : (std::find(shownIds.begin(), shownIds.end(), r.treeparametersid) != shownIds.end());
    }
    std::stable_sort(roots.begin(), roots.end(), [](const TreeParamInfo& a, const TreeParamInfo& b) {
        return a.showOrder < b.showOrder;
    });
    dialog.hideShowRows = roots;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    DeleteProfileSection(g_guideParentOrderIniPath, kTreeOrder);
    DeleteProfileSection(g_guideParentOrderIniPath, kTreeShow);
    for (const TreeParamInfo& r : dialog.hideShowRows) {
        const QString key = QString::number(r.treeparametersid);
        WriteProfileInt(g_guideParentOrderIniPath, kTreeOrder, key, r.showOrder);
        WriteProfileInt(g_guideParentOrderIniPath, kTreeShow, key, r.showFlag);
    }
    RebuildPublicPoolItems();
}
