/*
 * Each chooser hands its choice back through a public field, which counts only once the dialog was
 * accepted. The right and department dialogs load their rows in OnInitDialog and turn the picked
 * row back into an id in OnOK; the member dialog lists g_currentUser.allMembers and returns copies
 * of the picked entries. The constructors build only the widgets, so OnInitDialog has to run
 * before there is anything to choose.
 */
#include "team/DialogChoosers.h"

#include "data/CurrentUser.h"
#include "lists/ListViewCtrl.h"
#include "platform/Dialogs.h"
#include "team/TeamRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A label, the list, and 确定/取消 below.
void LayOutChooser(QDialog* dialog, const QString& label, QWidget* list, const QString& okCaption,
                   const std::function<void()>& onOk)
{
    auto* page = new QVBoxLayout(dialog);
    // CDialogMemberSelect passes an empty label, and its list then starts at the top without a
    // blank line.
    if (!label.isEmpty())
        page->addWidget(new QLabel(label, dialog));
    page->addWidget(list);
    page->addLayout(OkCancelRow(dialog, okCaption, onOk));
}

} // namespace

// The returned layout has no parent yet, so the caller must add it to a layout of the dialog. The
// connection keeps its own copy of onOk, so a temporary function may be passed. The default button
// does not close the dialog itself: onOk has to call accept() once its checks pass.
QHBoxLayout* OkCancelRow(QDialog* dialog, const QString& okCaption, const std::function<void()>& onOk)
{
    auto* ok = new QPushButton(okCaption, dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

CDialogSelectRight::CDialogSelectRight(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择权限"));
    rightList = new QListWidget(this);
    LayOutChooser(this, QStringLiteral("请选择权限："), rightList, QStringLiteral("确定"),
                  [this] { OnOK(); });
    connect(rightList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    resize(300, 320);
}

void CDialogSelectRight::OnInitDialog()
{
    rights.clear();
    LoadRightsWithSets(rights);
    rightList->clear();
    // This extra entry shifts the list by one against `rights`; OnOK takes the shift back.
    rightList->addItem(QStringLiteral("不指定权限"));
    for (const MemberRightWithSetInfo& r : rights)
        rightList->addItem(r.rightname);
}

void CDialogSelectRight::OnOK()
{
    // An item can be current, for instance through keyboard focus, without being selected. Such a
    // row counts as no choice.
    const int row =
        rightList->currentItem() && rightList->currentItem()->isSelected() ? rightList->currentRow() : -1;
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择权限"));
        return;
    }
    // Row 0 gives 0 and row 3 gives rights[2].rightid, so `rights` must not change after the list
    // was filled.
    chosenRightId = row == 0 ? 0 : rights[static_cast<size_t>(row - 1)].rightid;
    accept();
}

CDialogSelectDepartment::CDialogSelectDepartment(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择部门"));
    departmentList = new QListWidget(this);
    LayOutChooser(this, QStringLiteral("请选择部门："), departmentList, QStringLiteral("确定"),
                  [this] { OnOK(); });
    connect(departmentList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    resize(300, 320);
}

void CDialogSelectDepartment::OnInitDialog()
{
    departments.clear();
    LoadDepartments(departments);
    departmentList->clear();
    departmentList->addItem(QStringLiteral("不指定部门"));
    for (const DepartmentInfo& d : departments)
        departmentList->addItem(d.departmentname);
}

void CDialogSelectDepartment::OnOK()
{
    const int row = departmentList->currentItem() && departmentList->currentItem()->isSelected()
                        ? departmentList->currentRow()
                        : -1;
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择"));
        return;
    }
    // None is -1 here, not 0 as with rights. Row 2 gives departments[1].departmentid.
    chosenDepartmentId = row == 0 ? -1 : departments[static_cast<size_t>(row - 1)].departmentid;
    accept();
}

CDialogMemberSelect::CDialogMemberSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择成员"));
    memberList = new CListViewCtrl(this);
    memberList->SetSingleSelection(false);
    LayOutChooser(this, QString(), memberList, QStringLiteral("确定"), [this] { OnOK(); });
    connect(memberList, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    resize(320, 400);
}

void CDialogMemberSelect::OnInitDialog()
{
    // The columns are made once; a second OnInitDialog only fills the rows again.
    if (memberList->GetColumnCount() == 0) {
        memberList->InsertColumn(0, QStringLiteral("所在部门"), Qt::AlignLeft, 100);
        memberList->InsertColumn(1, QStringLiteral("成员名称"), Qt::AlignLeft, 100);
        memberList->SetExtendedStyle(memberList->GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                     LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    }
    FillList();
}

// Row i shows allMembers[i], and OnOK turns rows back into members by that index. Sorting or
// filtering the rows here would break it.
void CDialogMemberSelect::FillList()
{
    memberList->DeleteAllItems();
    const std::vector<DeptMemberInfo>& members = g_currentUser.allMembers;
    for (size_t i = 0; i < members.size(); ++i) {
        const int row = memberList->InsertItem(static_cast<int>(i), members[i].departmentname);
        memberList->SetItemText(row, 1, members[i].name);
    }
}

void CDialogMemberSelect::OnOK()
{
    selectedMembers.clear();
    std::vector<int> rows = memberList->GetSelectedRows();
    std::sort(rows.begin(), rows.end());
    const std::vector<DeptMemberInfo>& members = g_currentUser.allMembers;
    for (int row : rows) {
        // allMembers is read afresh, so a row past the end of a list that has become shorter since
        // FillList is skipped.
        if (row >= 0 && row < static_cast<int>(members.size()))
            selectedMembers.push_back(members[static_cast<size_t>(row)]);
    }
    if (selectedMembers.empty()) {
        ShowMessage(QStringLiteral("请选择成员"));
        return;
    }
    accept();
}
