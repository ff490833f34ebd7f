#pragma once

#include "app/NavigationRules.h"
#include "common/CategoryNavigation.h"
#include "data/SettingsRows.h"
#include "data/TeamRows.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CBitmapTreeCtrl;
class CMainFrame;
class QPushButton;
class QTreeWidgetItem;

// The order file of the category values and items, and the file the hide command writes.
extern QString g_guideContentValueIniPath;
extern QString g_guideParentOrderIniPath;
// The kept-view slots of the switchboard, emptied by the navigation view's constructor. A slot
// empties itself when its view is destroyed and is cleared when its view leaves the pane.
QPointer<QWidget>& KeptSlotRef(KeptSlot slot);
// Direction of the caption sort of the category menu.
extern bool g_guideSortDescending;

// The navigation pane: a tree of the program's modules built from treeparametes (levels 14 to
// 17) with the category values of customers, files, receipts, payments and advances below
// them, filtered by showinfo.ini and ordered by ContentValue.ini. Selecting an item switches the
// main frame's working pane; a right click on a category value offers its editing commands.
// While it exists it is the category navigation the value editor reports its changes to.
class CGuideView : public QWidget, public ICategoryNavigation
{
    Q_OBJECT

public:
    explicit CGuideView(CMainFrame* frame, QWidget* parent = nullptr);
    ~CGuideView() override;

    // Rebuilds the whole tree (collapsed); returns 1.
    int BuildTree();
    // Sorts the children of every item by ContentValue.ini.
    void SortTree();
    void ShowTreeItem(int id);
    void HideTreeItem(int id);
    // Reloads the category cache: 1, or 0 when the query failed.
    int LoadTreeParams();
    void RebuildPublicPoolItems();
    void RebuildFileCategoryItems();
    // One item per department the user may see below "部门管理" (id departmentid + 10000),
    // made again after the login and after member or department changes.
    void RebuildDepartmentItems();

    // Selects the first item captioned exactly so, in the tree's find order (which switches the
    // working pane); false when the tree has none. The main frame's navigator.
    bool SelectItemByCaption(const QString& caption);
    // Every item of the tree once, depth first.
    std::vector<QTreeWidgetItem*> CollectItems() const;
    static int ItemId(const QTreeWidgetItem* item);

    // The switchboard: runs the rules for the tree's selected item.
    void OnSelChanged();
    void OnSettingsButton();

    // The category menu and its commands, on the selected item.
    void OnTreeRightClick(const QPoint& pos);
    void OnAddItem();
    void OnAddChildItem();
    void OnModifyItem();
    void OnDeleteItem();
    void OnMoveUp();
    void OnMoveDown();
    void OnSortAscending();
    void OnSortDescending();
    void OnHideItems();

    // Changes made in the value editor.
    void CategoryValueAdded(int parentId, const TreeParamInfo& row) override;
    void CategoryValueRenamed(int id, const QString& name) override;
    void CategoryValueDeleted(int id) override;
    void CategoryOrderChanged() override;
    void CustomerColumnsChanged() override;

    // The view a kept slot holds (null when none).
    static QWidget* KeptView(KeptSlot slot);

    CBitmapTreeCtrl* navTree = nullptr; // item data: the treeparametes row id
    QPushButton* settingsButton = nullptr;
    std::vector<TreeParamInfo> categoryRows;
    std::vector<ModuleShowInfo> moduleShowList;
    std::vector<int> shownIds;
    QString showInfoIniPath;

private:
    // Tree building.
    void LoadCategoryRows();
    void BuildShowList();
    void SaveShownItems();
    bool IsShown(int id) const;
    void AddNavigationLevelItems(int treeType);
    void AddCustomerCategoryItems();
    void AddCategoryItems(int treeType, const QString& moduleCaption);
    void SortChildrenByOrder(QTreeWidgetItem* item);
    void DeleteSubtree(QTreeWidgetItem* item);
    QTreeWidgetItem* NewItem(const TreeParamInfo& row, int image);

    // Switching.
    QWidget* ShowViewClass(const QString& className, const QString& caption);
    QWidget* ShowKeptView(KeptSlot slot, const QString& className, const QString& caption, bool* reused);
    void FollowSelectionOnPlaceholder(QTreeWidgetItem* item);
    void RunRule(const NavigationRule& rule, const QString& caption);
    bool DispatchCategory(QTreeWidgetItem* item, QTreeWidgetItem* parent);
    // A department item lists its members in the kept member view, whatever its caption.
    bool DispatchDepartment(QTreeWidgetItem* item);
    // The department and member items below "考核管理" appraise those members in the kept view.
    void RebuildAppraisalItems();
    bool DispatchAppraisal(QTreeWidgetItem* item);
    static void CollectSubtreeCaptions(QTreeWidgetItem* item, QStringList* captions);
    void LeaveWorkingPane(QWidget* view);

    // Category commands.
    bool IsCategoryRoot(const QString& caption) const;
    void MoveSelected(int step);
    void SortSelectedSiblings(bool descending);
    void SortChildrenByText(QTreeWidgetItem* parent);

    CMainFrame* frame = nullptr;
    QTreeWidgetItem* protectedItem = nullptr;
};
