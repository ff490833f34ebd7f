#include "app/GuideView.h"

#include "app/DialogShowSet.h"
#include "app/GuideData.h"
#include "app/MainFrame.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <set>

QString g_guideContentValueIniPath;
QString g_guideParentOrderIniPath;

namespace {

const QString kShowTreeSection = QStringLiteral("ShowTree");
const QString kTreeOrderSection = QStringLiteral("TreeOrder");
const QString kTreeShowSection = QStringLiteral("TreeShow");
const QColor kBackground(212, 227, 227);
constexpr int kNavImage = 0;
constexpr int kCategoryImage = 2;

int OrderOf(int id)
{
    return GetProfileInt(g_guideContentValueIniPath, kTreeOrderSection, QString::number(id), 400);
}

} // namespace

CGuideView::CGuideView(CMainFrame* mainFrame, QWidget* parent) : QWidget(parent), frame(mainFrame)
{
    showInfoIniPath = ConfigPath(QStringLiteral("showinfo.ini"));
    g_guideContentValueIniPath = ConfigPath(QStringLiteral("ContentValue.ini"));
    g_guideParentOrderIniPath = ConfigPath(QStringLiteral("GuideParentOrder.ini"));
    for (int i = 0; i < static_cast<int>(KeptSlot::Count); ++i)
        KeptSlotRef(static_cast<KeptSlot>(i)) = nullptr;

    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    navTree = new QTreeWidget(this);
    navTree->setObjectName(QStringLiteral("navTree"));
    navTree->setHeaderHidden(true);
    navTree->setColumnCount(1);
    navTree->setRootIsDecorated(true);
    navTree->setSelectionMode(QAbstractItemView::SingleSelection);
    navTree->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette treePal = navTree->palette();
    treePal.setColor(QPalette::Base, kBackground);
    navTree->setPalette(treePal);
    connect(navTree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
    connect(navTree, &QWidget::customContextMenuRequested, this, &CGuideView::OnTreeRightClick);

    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    settingsButton->setDefault(true);
    connect(settingsButton, &QPushButton::clicked, this, &CGuideView::OnSettingsButton);

    BuildTree();
    SetCategoryNavigation(this);
}

CGuideView::~CGuideView()
{
    if (CategoryNavigation() == this)
        SetCategoryNavigation(nullptr);
    SaveShownItems();
}

void CGuideView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    navTree->setGeometry(0, 20, std::max(0, width() - 2), std::max(0, height() - 21));
    settingsButton->setGeometry(width() - 42, 0, 35, 20);
}

int CGuideView::ItemId(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem* CGuideView::FindItemByText(const QString& text, Qt::CaseSensitivity cs,
                                            QTreeWidgetItem* start) const
{
    std::vector<QTreeWidgetItem*> stack;
    if (start) {
        stack.push_back(start);
    } else {
        for (int i = navTree->topLevelItemCount() - 1; i >= 0; --i)
            stack.push_back(navTree->topLevelItem(i));
    }
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (item->text(0).compare(text, cs) == 0)
            return item;
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    return nullptr;
}

std::vector<QTreeWidgetItem*> CGuideView::CollectItems() const
{
    std::vector<QTreeWidgetItem*> items;
    std::vector<QTreeWidgetItem*> stack;
    for (int i = navTree->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(navTree->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        items.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    return items;
}

bool CGuideView::SelectItemByCaption(const QString& caption)
{
    QTreeWidgetItem* item = FindItemByText(caption, Qt::CaseSensitive);
    if (!item)
        return false;
    navTree->setCurrentItem(item);
    return true;
}

QTreeWidgetItem* CGuideView::NewItem(const TreeParamInfo& row, int image)
{
    auto* item = new QTreeWidgetItem(QStringList{row.name});
    item->setData(0, Qt::UserRole, row.treeparametersid);
    item->setIcon(0, style()->standardIcon(image == kNavImage ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    return item;
}

int CGuideView::BuildTree()
{
    const QSignalBlocker block(navTree);
    navTree->clear();
    protectedItem = nullptr;
    LoadCategoryRows();
    BuildShowList();
    for (int type = 14; type <= 17; ++type)
        AddNavigationLevelItems(type);
    AddCustomerCategoryItems();
    AddCategoryItems(2, QStringLiteral("文档管理"));
    AddCategoryItems(3, QStringLiteral("财务管理"));
    AddCategoryItems(4, QStringLiteral("财务管理"));
    AddCategoryItems(7, QStringLiteral("预收预付"));
    AddCategoryItems(8, QStringLiteral("预收预付"));
    navTree->collapseAll();
    return 1;
}

void CGuideView::LoadCategoryRows()
{
    if (!g_currentUser.loggedIn || !g_localDb.IsOpen())
        return;
    std::vector<TreeParamInfo> rows;
    if (!GuideQueryTreeParams(
            QStringLiteral("select * from treeparametes where dbname != '' order by treeparametersid"), {},
            &rows)) {
        ShowMessage(QStringLiteral("查询数据库表 Treeparameters失败"));
        return;
    }
    categoryRows = rows;
}

int CGuideView::LoadTreeParams()
{
    if (!g_currentUser.loggedIn || !g_localDb.IsOpen())
        return 1;
    std::vector<TreeParamInfo> rows;
    if (!GuideQueryTreeParams(
            QStringLiteral("select * from treeparametes where dbname != '' order by treeparametersid"), {},
            &rows)) {
        ShowMessage(QStringLiteral("查询数据库表 Treeparameters失败"));
        return 0;
    }
    categoryRows = rows;
    return 1;
}

std::vector<ModuleShowInfo> CGuideView::LoadRoleShowRows()
{
    std::vector<ModuleShowInfo> rows;
    if (!g_currentUser.loggedIn || g_currentUser.roleId < 1 || !g_localDb.IsOpen())
        return rows;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from treeguidshow where rightid = ?"),
                             {g_currentUser.roleId})) {
        ShowMessage(QStringLiteral("查询数据库 treeguidshow失败"));
        return rows;
    }
    if (g_localDb.GetRowCount() == 0)
        return rows;
    while (!g_localDb.IsEof()) {
        ModuleShowInfo row;
        g_localDb.GetIntField(QStringLiteral("treeguidshowid"), &row.treeguidshowid);
        g_localDb.GetIntField(QStringLiteral("rightid"), &row.rightid);
        g_localDb.GetIntField(QStringLiteral("treeid"), &row.treeid);
        g_localDb.GetIntField(QStringLiteral("isshow"), &row.isshow);
        rows.push_back(row);
        g_localDb.NextRow();
    }
    return rows;
}

void CGuideView::BuildShowList()
{
    if (g_currentUser.roleId < 1) {
        moduleShowList.clear();
        for (const TreeParamInfo& row : GuideLoadTreeParams())
            moduleShowList.push_back({0, 0, row.treeparametersid, 0});
    } else {
        moduleShowList = LoadRoleShowRows();
    }
    ApplyShowSettings();
    shownIds.clear();
    for (const ModuleShowInfo& m : moduleShowList) {
        if (m.isshow)
            shownIds.push_back(m.treeid);
    }
    if (shownIds.empty()) {
        for (const ModuleShowInfo& m : moduleShowList)
            shownIds.push_back(m.treeid);
    }
}

void CGuideView::ApplyShowSettings()
{
    for (ModuleShowInfo& m : moduleShowList)
        m.isshow = GetProfileInt(showInfoIniPath, kShowTreeSection, QString::number(m.treeid), 0);
}

void CGuideView::SaveShowSettings()
{
    DeleteProfileSection(showInfoIniPath, kShowTreeSection);
    for (const ModuleShowInfo& m : moduleShowList) {
        if (m.isshow)
            WriteProfileString(showInfoIniPath, kShowTreeSection, QString::number(m.treeid),
                               QStringLiteral("1"));
    }
}

void CGuideView::SaveShownItems()
{
    DeleteProfileSection(showInfoIniPath, kShowTreeSection);
    for (QTreeWidgetItem* item : CollectItems())
        WriteProfileString(showInfoIniPath, kShowTreeSection, QString::number(ItemId(item)),
                           QStringLiteral("1"));
}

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
            row.parentname.isEmpty() ? nullptr : FindItemByText(row.parentname, Qt::CaseInsensitive);
        if (parent)
            parent->addChild(item);
        else
            navTree->addTopLevelItem(item);
    }
}

void CGuideView::AddCustomerCategoryItems()
{
    QTreeWidgetItem* customers = FindItemByText(QStringLiteral("客户管理"), Qt::CaseInsensitive);
    if (!customers)
        return;
    QTreeWidgetItem* pool = FindItemByText(QStringLiteral("公共客户池"), Qt::CaseInsensitive, customers);
    if (!pool || pool == customers)
        pool = FindItemByText(QStringLiteral("客户池"), Qt::CaseInsensitive, customers);
    if (pool == customers)
        pool = nullptr;
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(0)) {
        if (!IsShown(row.treeparametersid))
            continue;
        if (row.parentname.isEmpty()) {
            QTreeWidgetItem* item = NewItem(row, kNavImage);
            // Directly after the pool item (or last when there is none below the module).
            if (pool && pool->parent() == customers)
                customers->insertChild(customers->indexOfChild(pool) + 1, item);
            else if (pool)
                pool->parent()->insertChild(pool->parent()->indexOfChild(pool) + 1, item);
            else
                customers->addChild(item);
            continue;
        }
        if (QTreeWidgetItem* parent = FindItemByText(row.parentname, Qt::CaseInsensitive))
            parent->addChild(NewItem(row, kNavImage));
    }
}

void CGuideView::AddCategoryItems(int treeType, const QString& moduleCaption)
{
    QTreeWidgetItem* module = FindItemByText(moduleCaption, Qt::CaseInsensitive);
    if (!module)
        return;
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(treeType)) {
        if (!IsShown(row.treeparametersid))
            continue;
        if (row.parentname.isEmpty()) {
            QTreeWidgetItem* item = NewItem(row, kCategoryImage);
            if (treeType == 4) {
                const bool afterIncome =
                    module->childCount() > 0 && module->child(0)->text(0) == QStringLiteral("收入");
                module->insertChild(afterIncome ? 1 : 0, item);
            } else {
                module->addChild(item);
            }
            continue;
        }
        if (QTreeWidgetItem* parent = FindItemByText(row.parentname, Qt::CaseInsensitive))
            parent->addChild(NewItem(row, kCategoryImage));
    }
    SortTree();
}

void CGuideView::SortTree()
{
    for (int i = 0; i < navTree->topLevelItemCount(); ++i)
        SortChildrenByOrder(navTree->topLevelItem(i));
}

void CGuideView::SortChildrenByOrder(QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return;
    const QSignalBlocker block(navTree);
    QTreeWidgetItem* current = navTree->currentItem();
    QList<QTreeWidgetItem*> children = item->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return OrderOf(ItemId(a)) < OrderOf(ItemId(b));
    });
    item->addChildren(children);
    if (current && navTree->currentItem() != current)
        navTree->setCurrentItem(current);
    for (QTreeWidgetItem* child : children)
        SortChildrenByOrder(child);
}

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

void CGuideView::RebuildFileCategoryItems()
{
    const QSignalBlocker block(navTree);
    const std::vector<TreeParamInfo> rows = GuideLoadTreeParamsByType(2);
    for (const TreeParamInfo& row : rows) {
        if (!row.parentname.isEmpty())
            continue;
        QTreeWidgetItem* item = FindItemByText(row.name, Qt::CaseSensitive);
        protectedItem = item;
        if (!item)
            continue;
        if (item->childCount() > 0)
            DeleteSubtree(item);
        if (row.dbname.left(7).compare(QStringLiteral("selfdef"), Qt::CaseInsensitive) == 0) {
            delete item;
            protectedItem = nullptr;
            continue;
        }
        item->setData(0, Qt::UserRole, row.treeparametersid);
    }
    for (const TreeParamInfo& row : rows) {
        if (!row.parentname.isEmpty()) {
            QTreeWidgetItem* parent = FindItemByText(row.parentname, Qt::CaseSensitive);
            if (parent)
                parent->addChild(NewItem(row, kNavImage));
            else
                navTree->addTopLevelItem(NewItem(row, kNavImage));
        } else if (row.dbname.left(7).compare(QStringLiteral("selfdef"), Qt::CaseInsensitive) == 0) {
            if (QTreeWidgetItem* customers = FindItemByText(QStringLiteral("客户管理"), Qt::CaseSensitive))
                customers->addChild(NewItem(row, kNavImage));
        }
    }
    SortTree();
}

void CGuideView::RebuildPublicPoolItems()
{
    QTreeWidgetItem* customers = FindItemByText(QStringLiteral("客户管理"), Qt::CaseInsensitive);
    QTreeWidgetItem* pool =
        customers ? FindItemByText(QStringLiteral("公共客户池"), Qt::CaseInsensitive, customers) : nullptr;
    if (!pool || pool == customers) {
        ShowMessage(QStringLiteral("查找公共客户池失败"));
        return;
    }
    const QSignalBlocker block(navTree);
    const std::vector<TreeParamInfo> rows = GuideLoadTreeParamsByType(0);
    std::set<int> categoryIds;
    for (const TreeParamInfo& row : rows)
        categoryIds.insert(row.treeparametersid);
    for (int i = customers->childCount() - 1; i >= 0; --i) {
        if (categoryIds.contains(ItemId(customers->child(i))))
            delete customers->takeChild(i);
    }
    // Which roots show is the stored choice of the hide command; before it was ever used, the
    // shown items of the tree decide.
    const bool choiceStored = !GetProfileKeys(g_guideParentOrderIniPath, kTreeShowSection).isEmpty();
    for (const TreeParamInfo& row : rows) {
        if (row.parentname.isEmpty()) {
            const bool show = choiceStored ? GetProfileInt(g_guideParentOrderIniPath, kTreeShowSection,
                                                           QString::number(row.treeparametersid), 0) != 0
                                           : IsShown(row.treeparametersid);
            if (show)
                customers->insertChild(customers->indexOfChild(pool) + 1, NewItem(row, kNavImage));
            continue;
        }
        if (QTreeWidgetItem* parent = FindItemByText(row.parentname, Qt::CaseSensitive, customers);
            parent && parent != customers)
            parent->addChild(NewItem(row, kNavImage));
    }
}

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
    SaveShowSettings();
    BuildTree();
}
