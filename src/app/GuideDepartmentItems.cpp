// The department items of the navigation tree: one per department the user may see, below
// "部门管理", each listing its members in the kept member view.
#include "app/GuideView.h"
#include "common/ViewRegistry.h"
#include "data/CurrentUser.h"
#include "lists/BitmapTreeCtrl.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Marks a department item with its department id; the caption never decides.
constexpr int kDepartmentRole = Qt::UserRole + 40;
constexpr int kDepartmentItemBase = 10000;

} // namespace

void CGuideView::RebuildDepartmentItems()
{
    const QSignalBlocker block(navTree);
    for (QTreeWidgetItem* item : CollectItems()) {
        if (item->data(0, kDepartmentRole).isValid())
            delete item;
    }
    QTreeWidgetItem* home = navTree->FindItemByText(QStringLiteral("部门管理"), true);
    if (!home)
        return;
    for (const DepartmentInfo& d : g_currentUser.visibleDepartments) {
        auto* item = new QTreeWidgetItem(QStringList{d.departmentname});
        CBitmapTreeCtrl::SetItemData(item, d.departmentid + kDepartmentItemBase);
        item->setData(0, kDepartmentRole, d.departmentid);
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        home->addChild(item);
    }
}

bool CGuideView::DispatchDepartment(QTreeWidgetItem* item)
{
    const QVariant department = item->data(0, kDepartmentRole);
    if (!department.isValid())
        return false;
    NavigationEntry entry;
    entry.call = QStringLiteral("ShowDepartment");
    entry.filter = department.toInt();
    QWidget* view =
        ShowKeptView(KeptSlot::Member, QStringLiteral("CMemberView"), item->text(0), &entry.reused);
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
    return true;
}
