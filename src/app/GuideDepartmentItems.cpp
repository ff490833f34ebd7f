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
// The three bases keep the item data of departments, appraisal departments and members in separate
// ranges as long as department ids stay below 20000: department 7 carries 10007 here and 30007
// below "考核管理", member 7 carries 50007.
constexpr int kDepartmentItemBase = 10000;
// Marks an appraisal item below "考核管理": a department's members or one member.
constexpr int kAppraisalRole = Qt::UserRole + 41;
// Set on member items alone. The code tests whether it is present and does not read its value.
constexpr int kAppraisalMemberRole = Qt::UserRole + 42;
constexpr int kAppraisalDepartmentBase = 30000;
constexpr int kAppraisalMemberBase = 50000;

} // namespace

// Drops the department and appraisal items and builds them again from g_currentUser. A tree
// without "部门管理" still gets its appraisal items, because they are rebuilt before that check.
void CGuideView::RebuildDepartmentItems()
{
    // Deleting a selected item would otherwise signal a selection change and run OnSelChanged in
    // the middle of the rebuild.
    const QSignalBlocker block(navTree);
    for (QTreeWidgetItem* item : CollectItems()) {
        if (item->data(0, kDepartmentRole).isValid())
            delete item;
    }
    // Department items are gathered first and deleted afterwards. Deleting one inside the loop
    // would destroy its member items, which the list being walked still points to.
    std::vector<QTreeWidgetItem*> appraisal;
    for (QTreeWidgetItem* item : CollectItems()) {
        if (item->data(0, kAppraisalRole).isValid() && !item->data(0, kAppraisalMemberRole).isValid())
            appraisal.push_back(item);
    }
    for (QTreeWidgetItem* item : appraisal)
        delete item; // its member items go with it
    RebuildAppraisalItems();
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

// Adds without removing, so the old appraisal items must be gone before the call or they would
// appear twice.
void CGuideView::RebuildAppraisalItems()
{
    QTreeWidgetItem* home = navTree->FindItemByText(QStringLiteral("考核管理"), true);
    if (!home)
        return;
    for (const DepartmentInfo& d : g_currentUser.visibleDepartments) {
        auto* item = new QTreeWidgetItem(QStringList{d.departmentname});
        CBitmapTreeCtrl::SetItemData(item, d.departmentid + kAppraisalDepartmentBase);
        item->setData(0, kAppraisalRole, d.departmentid);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        home->addChild(item);
        for (const DeptMemberInfo& m : g_currentUser.visibleMembers) {
            // Members are placed by department id. A member whose department is not among the
            // visible ones gets no item.
            if (m.departmentid != d.departmentid)
                continue;
            auto* member = new QTreeWidgetItem(QStringList{m.name});
            CBitmapTreeCtrl::SetItemData(member, m.memberid + kAppraisalMemberBase);
            member->setData(0, kAppraisalRole, m.memberid);
            member->setData(0, kAppraisalMemberRole, true);
            member->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            item->addChild(member);
        }
    }
}

// Returns false for an item without the appraisal mark, so the caller can try its next choice. The
// mark holds a department id or a member id, and the member role tells which: member 12 leads to
// AppraiseMember with filter 12.
bool CGuideView::DispatchAppraisal(QTreeWidgetItem* item)
{
    const QVariant id = item->data(0, kAppraisalRole);
    if (!id.isValid())
        return false;
    NavigationEntry entry;
    entry.call = item->data(0, kAppraisalMemberRole).isValid() ? QStringLiteral("AppraiseMember")
                                                               : QStringLiteral("AppraiseDepartment");
    entry.filter = id.toInt();
    QWidget* view =
        ShowKeptView(KeptSlot::Appraisal, QStringLiteral("CAppraisalView"), item->text(0), &entry.reused);
    // A view that does not implement INavigationTarget is still shown; it just receives no entry.
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
    return true;
}

// Tries the appraisal marks first, then the department mark. True means the selection is dealt
// with and OnSelChanged must not go on to the caption rules.
bool CGuideView::DispatchDepartment(QTreeWidgetItem* item)
{
    if (DispatchAppraisal(item))
        return true;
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
