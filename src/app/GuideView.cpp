/*
 * Builds the navigation tree and rebuilds parts of it when settings, categories or member lists
 * change. BuildTree sets the account's file paths, loads the category rows and the show list, and
 * then adds items in stages, where later stages find their parents by caption among the items
 * already there. The item data carries the row id, which ties an item to shownIds, to its stored
 * position and to categoryRows. Rebuilds block the tree's signals, because a selection change runs
 * OnSelChanged and may replace the view in the working pane.
 */
#include "app/GuideView.h"

#include "app/DialogShowSet.h"
#include "app/GuideData.h"
#include "app/MainFrame.h"
#include "app/ModuleShowSettings.h"
#include "common/RecordEvents.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

// Set in the constructor. OrderOf reads it, so no sort may run earlier.
QString g_guideContentValueIniPath;
// Set again by BuildTree, because the file belongs to the account that is logged in.
QString g_guideParentOrderIniPath;

namespace {

const QString kShowTreeSection = QStringLiteral("ShowTree");
const QString kTreeOrderSection = QStringLiteral("TreeOrder");
const QString kTreeShowSection = QStringLiteral("TreeShow");
const QColor kBackground(212, 227, 227);
constexpr int kNavImage = 0;
constexpr int kCategoryImage = 2;

// An id without a stored position counts as 400, so it lands behind lower positions and ahead of
// higher ones.
int OrderOf(int id)
{
    return GetProfileInt(g_guideContentValueIniPath, kTreeOrderSection, QString::number(id), 400);
}

} // namespace

CGuideView::CGuideView(CMainFrame* mainFrame, QWidget* parent) : QWidget(parent), frame(mainFrame)
{
    g_guideContentValueIniPath = ConfigPath(QStringLiteral("ContentValue.ini"));
    // The slots outlive a single CGuideView, so a new one starts by emptying them.
    for (int i = 0; i < static_cast<int>(KeptSlot::Count); ++i)
        KeptSlotRef(static_cast<KeptSlot>(i)) = nullptr;

    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    navTree = new CBitmapTreeCtrl(this);
    navTree->setObjectName(QStringLiteral("navTree"));
    navTree->setRootIsDecorated(true);
    navTree->setSelectionMode(QAbstractItemView::SingleSelection);
    navTree->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette treePal = navTree->palette();
    treePal.setColor(QPalette::Base, kBackground);
    navTree->setPalette(treePal);
    // The pane follows what the user selects. The current item is no choice of his: a tree that
    // gets the focus with no current item makes its first item current (unselected), so a first
    // click on the tree, even on a branch's arrow, would open that first item.
    connect(navTree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
    connect(navTree, &QWidget::customContextMenuRequested, this, &CGuideView::OnTreeRightClick);

    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    settingsButton->setDefault(true);
    connect(settingsButton, &QPushButton::clicked, this, &CGuideView::OnSettingsButton);
    settingsButton->setFixedSize(35, 20);
    // the settings button sits at the top right above the tree
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 2, 1);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 5, 0);
    top->addStretch(1);
    top->addWidget(settingsButton);
    layout->addLayout(top);
    layout->addWidget(navTree, 1);

    // The tree is filled before the view registers itself, so whoever reaches it through
    // CategoryNavigation finds the items in place.
    BuildTree();
    SetCategoryNavigation(this);
    // Passing this as the context ends the connection when the view is destroyed, so the lambda
    // cannot run on a dead object.
    connect(&RecordEvents(), &CRecordEvents::recordSaved, this, [this](SavedRecordKind kind) {
        if (kind == SavedRecordKind::MemberLists)
            RebuildDepartmentItems();
    });
}

// Unregisters only while this view is still the registered one, so it does not remove a successor.
// navTree can still be read here, as Qt deletes child widgets later, in the QWidget destructor.
CGuideView::~CGuideView()
{
    if (CategoryNavigation() == this)
        SetCategoryNavigation(nullptr);
    SaveShownItems();
}

int CGuideView::ItemId(const QTreeWidgetItem* item)
{
    return CBitmapTreeCtrl::GetItemData(item);
}

// Returns a snapshot, parents before children, so a caller may delete items without upsetting the
// tree iterator. Pointers to deleted items and to their children go stale in it.
std::vector<QTreeWidgetItem*> CGuideView::CollectItems() const
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(navTree); *it; ++it)
        items.push_back(*it);
    return items;
}

// In single selection mode, making an item current also selects it, so this opens the item's view
// through OnSelChanged. An item that is already selected gives no signal.
bool CGuideView::SelectItemByCaption(const QString& caption)
{
    QTreeWidgetItem* item = navTree->FindItemByText(caption, false);
    if (!item)
        return false;
    navTree->setCurrentItem(item);
    return true;
}

// The new item belongs to no tree yet, so the caller must add it or delete it. kNavImage gives the
// folder icon and other values the file icon.
QTreeWidgetItem* CGuideView::NewItem(const TreeParamInfo& row, int image)
{
    auto* item = new QTreeWidgetItem(QStringList{row.name});
    CBitmapTreeCtrl::SetItemData(item, row.treeparametersid);
    item->setIcon(0, style()->standardIcon(image == kNavImage ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    return item;
}

// Clears the tree and fills it again for the current account, with signals blocked throughout, so
// the working pane stays as it is. The order of the steps matters: the file paths must be set
// before flags and positions are read, and the module items must exist before categories are hung
// below them.
int CGuideView::BuildTree()
{
    const QSignalBlocker block(navTree);
    navTree->clear();
    // clear() has deleted the items, so a kept pointer would dangle.
    protectedItem = nullptr;
    // the display files of whoever is logged in now (the clear-data command logs in again)
    showInfoIniPath = ShowInfoIniPath();
    g_guideParentOrderIniPath = AccountIniPath(QStringLiteral("GuideParentOrder"));
    LoadCategoryRows();
    BuildShowList();
    // Types go in ascending order because a row looks for its parent among the items already
    // added. A child that came before its parent would end up at the top level.
    for (int type = 14; type <= 17; ++type)
        AddNavigationLevelItems(type);
    AddCustomerCategoryItems();
    AddCategoryItems(2, QStringLiteral("文档管理"));
    AddCategoryItems(3, QStringLiteral("财务管理"));
    AddCategoryItems(4, QStringLiteral("财务管理"));
    AddCategoryItems(7, QStringLiteral("预收预付"));
    AddCategoryItems(8, QStringLiteral("预收预付"));
    RebuildDepartmentItems();
    navTree->collapseAll();
    return 1;
}

void CGuideView::LoadCategoryRows()
{
    LoadTreeParams();
}

// Returns 0 just for a failed query. With nobody logged in or the database closed it returns 1
// and, as after a failure, leaves categoryRows as it was.
int CGuideView::LoadTreeParams()
{
    if (!g_currentUser.loggedIn || !g_localDb.IsOpen())
        return 1;
    std::vector<TreeParamInfo> rows;
    // Rows without a dbname stay out of categoryRows, so DispatchCategory cannot match their
    // items.
    if (!GuideQueryTreeParams(
            QStringLiteral("select * from treeparametes where dbname != '' order by treeparametersid"), {},
            &rows)) {
        ShowMessage(QStringLiteral("查询数据库表 Treeparameters失败"));
        return 0;
    }
    categoryRows = rows;
    return 1;
}

// shownIds is derived from the flags, so the flags are loaded first. The stages that add items ask
// IsShown, so this must run before them.
void CGuideView::BuildShowList()
{
    moduleShowList = BuildModuleShowList();
    LoadModuleShowFlags(moduleShowList);
    shownIds = ShownModuleIds(moduleShowList);
}

// The section is emptied first; otherwise ids of items that have left the tree would stay marked
// as shown.
void CGuideView::SaveShownItems()
{
    DeleteProfileSection(showInfoIniPath, kShowTreeSection);
    std::vector<TreeItemInfo> items;
    navTree->CollectItems(items);
    for (const TreeItemInfo& item : items)
        WriteProfileString(showInfoIniPath, kShowTreeSection, QString::number(item.data),
                           QStringLiteral("1"));
}

// Changes the file but not shownIds, so IsShown gives its old answer until BuildShowList runs
// again. HideTreeItem works the same way.
void CGuideView::ShowTreeItem(int id)
{
    WriteProfileString(showInfoIniPath, kShowTreeSection, QString::number(id), QStringLiteral("1"));
}

void CGuideView::HideTreeItem(int id)
{
    DeleteProfileKey(showInfoIniPath, kShowTreeSection, QString::number(id));
}

bool CGuideView::IsShown(int id) const
{
    return std::find(shownIds.begin(), shownIds.end(), id) != shownIds.end();
}

void CGuideView::AddNavigationLevelItems(int treeType)
{
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(treeType)) {
        if (!IsShown(row.treeparametersid))
            continue;
        QTreeWidgetItem* item = NewItem(row, kNavImage);
        if (treeType == 14) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        QTreeWidgetItem* parent =
            row.parentname.isEmpty() ? nullptr : navTree->FindItemByText(row.parentname, true);
        // A row whose parent is not in the tree, for instance because it is hidden, is kept as a
        // top-level item.
        if (parent)
            parent->addChild(item);
        else
            navTree->addTopLevelItem(item);
    }
}

void CGuideView::AddCustomerCategoryItems()
{
    QTreeWidgetItem* customers = navTree->FindItemByText(QStringLiteral("客户管理"), true);
    if (!customers)
        return;
    QTreeWidgetItem* pool = navTree->FindItemByText(QStringLiteral("公共客户池"), true, customers);
    // A search result equal to customers, the starting item, counts as not found. The second
    // caption is tried then, and if that gives no separate pool item either, the roots go to the
    // end.
    if (!pool || pool == customers)
        pool = navTree->FindItemByText(QStringLiteral("客户池"), true, customers);
    if (pool == customers)
        pool = nullptr;
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(0)) {
        if (!IsShown(row.treeparametersid))
            continue;
        if (row.parentname.isEmpty()) {
            // Every root goes in directly behind the pool, so rows A, B, C come out as C, B, A.
            // SortTree changes that later just where stored positions differ.
            QTreeWidgetItem* item = NewItem(row, kNavImage);
            // Directly after the pool item (or last when there is none below the module).
            if (pool && pool->parent() == customers)
                customers->insertChild(customers->indexOfChild(pool) + 1, item);
            else if (pool && pool->parent())
                pool->parent()->insertChild(pool->parent()->indexOfChild(pool) + 1, item);
            else
                customers->addChild(item);
            continue;
        }
        // Unlike the navigation levels, a category whose parent is not in the tree is left out
        // rather than moved to the top.
        if (QTreeWidgetItem* parent = navTree->FindItemByText(row.parentname, true))
            parent->addChild(NewItem(row, kNavImage));
    }
}

void CGuideView::AddCategoryItems(int treeType, const QString& moduleCaption)
{
    QTreeWidgetItem* module = navTree->FindItemByText(moduleCaption, true);
    if (!module)
        return;
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(treeType)) {
        if (!IsShown(row.treeparametersid))
            continue;
        if (row.parentname.isEmpty()) {
            QTreeWidgetItem* item = NewItem(row, kCategoryImage);
            // Type 4 roots go to the front of the module, but behind "收入" when that is the first
            // child. With 收入 and X in place, adding Y gives 收入, Y, X.
            if (treeType == 4) {
                const bool afterIncome =
                    module->childCount() > 0 && module->child(0)->text(0) == QStringLiteral("收入");
                module->insertChild(afterIncome ? 1 : 0, item);
            } else {
                module->addChild(item);
            }
            continue;
        }
        if (QTreeWidgetItem* parent = navTree->FindItemByText(row.parentname, true))
            parent->addChild(NewItem(row, kCategoryImage));
    }
    // Sorts the whole tree and not just this module, so the customer categories added earlier get
    // their stored order here too.
    SortTree();
}

// Sorts below the top-level items; these keep the order in which they were added.
void CGuideView::SortTree()
{
    for (int i = 0; i < navTree->topLevelItemCount(); ++i)
        SortChildrenByOrder(navTree->topLevelItem(i));
}

void CGuideView::SortChildrenByOrder(QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return;
    // The calls nest, and an inner blocker puts back the state it found, so signals stay blocked
    // until the outermost call is done.
    const QSignalBlocker block(navTree);
    QTreeWidgetItem* current = navTree->currentItem();
    QList<QTreeWidgetItem*> children = item->takeChildren();
    // The sort is stable, so children with equal positions keep their present order. Positions 3,
    // none and 1 come out as 1, 3, none, the missing one counting as 400.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return OrderOf(ItemId(a)) < OrderOf(ItemId(b));
    });
    item->addChildren(children);
    // Taking the children out of the tree can move the current item. It is put back while signals
    // are blocked, so no view opens because of a sort.
    if (current && navTree->currentItem() != current)
        navTree->setCurrentItem(current);
    for (QTreeWidgetItem* child : children)
        SortChildrenByOrder(child);
}

// An item with children loses them but stays itself. A leaf is deleted, unless it is
// protectedItem.
void CGuideView::DeleteSubtree(QTreeWidgetItem* item)
{
    if (item->childCount() > 0) {
        const QSignalBlocker block(navTree);
        qDeleteAll(item->takeChildren());
        return;
    }
    if (item != protectedItem)
        delete item;
}

// Works in two passes over the type 2 rows. The first empties the branch of each root item it
// finds and either deletes the root or refreshes its id; the second adds the child rows and the
// deleted kind of root again.
void CGuideView::RebuildFileCategoryItems()
{
    const QSignalBlocker block(navTree);
    const std::vector<TreeParamInfo> rows = GuideLoadTreeParamsByType(2);
    for (const TreeParamInfo& row : rows) {
        if (!row.parentname.isEmpty())
            continue;
        QTreeWidgetItem* item = navTree->FindItemByText(row.name, false);
        // Once the loop ends, the last root looked up stays protected if it was found and kept,
        // and CategoryValueDeleted then spares it as well.
        protectedItem = item;
        if (!item)
            continue;
        if (item->childCount() > 0)
            DeleteSubtree(item);
        // Compares just the first seven characters without regard to case, so a dbname such as
        // SelfDef3 counts too. protectedItem is reset after the delete, as it pointed to this
        // item.
        if (row.dbname.left(7).compare(QStringLiteral("selfdef"), Qt::CaseInsensitive) == 0) {
            delete item;
            protectedItem = nullptr;
            continue;
        }
        CBitmapTreeCtrl::SetItemData(item, row.treeparametersid);
    }
    for (const TreeParamInfo& row : rows) {
        if (!row.parentname.isEmpty()) {
            QTreeWidgetItem* parent = navTree->FindItemByText(row.parentname, false);
            if (parent)
                parent->addChild(NewItem(row, kNavImage));
            else
                navTree->addTopLevelItem(NewItem(row, kNavImage));
        } else if (row.dbname.left(7).compare(QStringLiteral("selfdef"), Qt::CaseInsensitive) == 0) {
            if (QTreeWidgetItem* customers = navTree->FindItemByText(QStringLiteral("客户管理"), false))
                customers->addChild(NewItem(row, kNavImage));
        }
    }
    SortTree();
}

void CGuideView::RebuildPublicPoolItems()
{
    QTreeWidgetItem* customers = navTree->FindItemByText(QStringLiteral("客户管理"), true);
    QTreeWidgetItem* pool =
        customers ? navTree->FindItemByText(QStringLiteral("公共客户池"), true, customers) : nullptr;
    // Leaves before anything is removed, so the tree stays whole when the pool item is missing.
    if (!pool || pool == customers) {
        ShowMessage(QStringLiteral("查找公共客户池失败"));
        return;
    }
    const QSignalBlocker block(navTree);
    const std::vector<TreeParamInfo> rows = GuideLoadTreeParamsByType(0);
    std::set<int> categoryIds;
    for (const TreeParamInfo& row : rows)
        categoryIds.insert(row.treeparametersid);
    // Runs backwards so that a removal does not shift the indexes still to be visited. Children
    // are matched by category id, which leaves the pool and the other items in place; a removed
    // root takes its subtree with it.
    for (int i = customers->childCount() - 1; i >= 0; --i) {
        if (categoryIds.contains(ItemId(customers->child(i))))
            delete customers->takeChild(i);
    }
    // Which roots show is the stored choice of the hide command; before it was ever used, the
    // shown items of the tree decide.
    const bool choiceStored = !GetProfileKeys(g_guideParentOrderIniPath, kTreeShowSection).isEmpty();
    for (const TreeParamInfo& row : rows) {
        if (row.parentname.isEmpty()) {
            // Once a choice is stored, a root without an entry counts as hidden, because the
            // default is 0.
            const bool show = choiceStored ? GetProfileInt(g_guideParentOrderIniPath, kTreeShowSection,
                                                           QString::number(row.treeparametersid), 0) != 0
                                           : IsShown(row.treeparametersid);
            if (show)
                customers->insertChild(customers->indexOfChild(pool) + 1, NewItem(row, kNavImage));
            continue;
        }
        // The search starts below the customer module, and a result equal to the module itself is
        // refused. Rows whose parent is not found there are left out.
        if (QTreeWidgetItem* parent = navTree->FindItemByText(row.parentname, false, customers);
            parent && parent != customers)
            parent->addChild(NewItem(row, kNavImage));
    }
}

// Cancel leaves the stored flags and the tree as they are, though the show list has been read
// afresh.
void CGuideView::OnSettingsButton()
{
    BuildShowList();
    CDialogShowSet dialog(this);
    dialog.showRows = moduleShowList;
    dialog.checkedIds = shownIds;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    moduleShowList = dialog.showRows;
    // The flags must be saved before BuildTree, which loads them back through BuildShowList; the
    // other way round the tree would show the old choice.
    SaveModuleShowFlags(moduleShowList);
    BuildTree();
}
