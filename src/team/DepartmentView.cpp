/*
 * Shows the departments as a tree and lets the administrator change them. Each command checks the
 * right first (rightId -1 passes), then the selection, then asks for a name or tests whether the
 * change is allowed, and only then writes to the database. Adding appends the new row to
 * m_departments and refills the tree; renaming and deleting load all rows again. Departments are
 * tied to their parent by name, not by id, which is why CDialogGroupName refuses a name the tree
 * already has.
 */
#include "team/DepartmentView.h"

#include "common/NameEntryDialog.h"
#include "data/CurrentUser.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/Dialogs.h"
#include "team/DialogChoosers.h"
#include "team/TeamRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDepartmentView::CDepartmentView(QWidget* parent) : QWidget(parent)
{
    departmentTree = new CBitmapTreeCtrl(this);
    departmentTree->setHeaderHidden(true);
    departmentTree->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char16_t*, void (CDepartmentView::*)()> commands[] = {
        {u"添加部门", &CDepartmentView::OnAddDepartment},
        {u"修改部门", &CDepartmentView::OnModifyDepartment},
        {u"删除部门", &CDepartmentView::OnDeleteDepartment},
        {u"添加子部门", &CDepartmentView::OnAddSubDepartment}};
    for (const auto& [caption, handler] : commands) {
        auto* button = new QPushButton(QString::fromUtf16(caption), this);
        button->setMinimumWidth(110);
        // h copies the member pointer: a structured binding cannot be captured directly in C++17,
        // and the lambda outlives the loop and its table.
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 20);
    page->addLayout(buttons);
    page->addSpacing(20);
    // The tree gets one part of the spare width, the empty stretch after it two.
    page->addWidget(departmentTree, 1);
    page->addStretch(2);
    OnInitialUpdate();
}

// Also the reload after a rename or a delete. It replaces the tree items, so a QTreeWidgetItem
// pointer taken earlier must not be used after it.
void CDepartmentView::OnInitialUpdate()
{
    m_departments.clear();
    LoadDepartments(m_departments);
    FillTree();
}

// Rebuilds the tree from m_departments without reading the database. A parent is searched among
// the items inserted so far, so its row has to come before those of its children.
void CDepartmentView::FillTree()
{
    departmentTree->clear();
    bool nested = false;
    for (const DepartmentInfo& d : m_departments) {
        QTreeWidgetItem* parent = nullptr;
        if (!d.parentname.isEmpty()) {
            nested = true;
            parent = departmentTree->FindItemByText(d.parentname, false);
        }
        // The id travels with the item as its data; renaming and deleting read it back with
        // GetItemData.
        departmentTree->InsertItem(d.departmentname, parent, d.departmentid);
    }
    // Only the first top-level department is opened, and only when some department has a parent.
    if (nested && departmentTree->topLevelItemCount() > 0)
        departmentTree->topLevelItem(0)->setExpanded(true);
    // Placed here because adding, renaming and deleting all end in FillTree; it runs on the first
    // fill too.
    RefreshCurrentUserLists();
}

// An empty parentName makes a top-level department. The dialog gets the tree to check the name
// against. The row joins m_departments only once the insert has succeeded, so a failure leaves the
// tree as it was.
void CDepartmentView::AddUnder(const QString& parentName)
{
    CDialogGroupName dialog(this);
    dialog.departmentTree = departmentTree;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    DepartmentInfo d;
    d.departmentname = dialog.departmentName;
    d.parentname = parentName;
    if (!InsertDepartment(d)) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    m_departments.push_back(d);
    FillTree();
}

void CDepartmentView::OnAddDepartment()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能添加部门"));
        return;
    }
    const QTreeWidgetItem* selected = departmentTree->currentItem();
    // The new department becomes a sibling of the selected one: with B under A selected, it goes
    // under A. With a top-level item or nothing selected it goes to the top level.
    const QTreeWidgetItem* parent = selected ? selected->parent() : nullptr;
    AddUnder(parent ? parent->text(0) : QString());
}

void CDepartmentView::OnAddSubDepartment()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能添加部门"));
        return;
    }
    const QTreeWidgetItem* selected = departmentTree->currentItem();
    if (!selected || selected->text(0).isEmpty()) {
        ShowMessage(QStringLiteral("请选择上级部门"));
        return;
    }
    AddUnder(selected->text(0));
}

void CDepartmentView::OnModifyDepartment()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能修改部门"));
        return;
    }
    const QTreeWidgetItem* selected = departmentTree->currentItem();
    if (!selected || selected->text(0).isEmpty()) {
        ShowMessage(QStringLiteral("请选择需要修改的部门"));
        return;
    }
    const int id = CBitmapTreeCtrl::GetItemData(selected);
    // Tested before the name is asked for, so the user does not type one in vain.
    if (DepartmentHasMembers(id)) {
        ShowMessage(QStringLiteral("有成员属于该部门，不能被修改"));
        return;
    }
    const QString oldName = selected->text(0);
    CDialogGroupName dialog(this);
    dialog.departmentName = oldName;
    // Without this flag OnInitDialog leaves the field empty, as it does for a new department.
    dialog.showInitialName = true;
    dialog.departmentTree = departmentTree;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!RenameDepartment(id, dialog.departmentName)) {
        ShowMessage(QStringLiteral("修改失败"));
        return;
    }
    OnInitialUpdate();
}

void CDepartmentView::OnDeleteDepartment()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能删除部门"));
        return;
    }
    const QTreeWidgetItem* selected = departmentTree->currentItem();
    if (!selected || selected->text(0).isEmpty()) {
        ShowMessage(QStringLiteral("请选择需要删除的部门"));
        return;
    }
    // The children name this department as their parent and would be left without it.
    if (selected->childCount() > 0) {
        ShowMessage(QStringLiteral("该部门含有子部门，不能能被删除"));
        return;
    }
    const int id = CBitmapTreeCtrl::GetItemData(selected);
    if (DepartmentHasMembers(id)) {
        ShowMessage(QStringLiteral("有成员属于该部门，不能被删除"));
        return;
    }
    if (!DeleteDepartment(id)) {
        ShowMessage(QStringLiteral("删除失败"));
        return;
    }
    OnInitialUpdate();
}

CDialogGroupName::CDialogGroupName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("部门名字"));
    nameEdit = new QLineEdit(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部门名字："), this));
    row->addWidget(nameEdit);
    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("确定"), [this] { OnOK(); });
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addLayout(buttons);
    setMinimumWidth(320);
}

// The caller sets departmentName, showInitialName and departmentTree before this call.
void CDialogGroupName::OnInitDialog()
{
    if (showInitialName)
        nameEdit->setText(departmentName);
}

void CDialogGroupName::OnOK()
{
    const QString name = TrimmedName(nameEdit->text());
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("请填写部门名字"));
        return;
    }
    // Without a tree the check is skipped. On a rename the old name is still in the tree, so
    // confirming it unchanged is refused as well.
    if (departmentTree && departmentTree->FindItemByText(name, false)) {
        ShowMessage(QStringLiteral("该部门已经存在"));
        return;
    }
    // Written only on success: after a cancel departmentName still holds what the caller put in.
    departmentName = name;
    accept();
}
