#pragma once

#include "data/TeamRows.h"

#include <QDialog>

#include <vector>

#include <functional>

class CListViewCtrl;
class QHBoxLayout;
class QListWidget;

// The row of the team's small dialogs: the default button (running onOk) and "取消" at the right.
QHBoxLayout* OkCancelRow(QDialog* dialog, const QString& okCaption, const std::function<void()>& onOk);

// "选择权限" and "选择部门": one right or department for the selected members, with a first
// entry that means none.
class CDialogSelectRight : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSelectRight(QWidget* parent = nullptr);

    std::vector<MemberRightWithSetInfo> rights;
    int chosenRightId = 0; // 0: "不指定权限"
    QListWidget* rightList = nullptr;

    void OnInitDialog();
    void OnOK();
};

class CDialogSelectDepartment : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSelectDepartment(QWidget* parent = nullptr);

    std::vector<DepartmentInfo> departments;
    int chosenDepartmentId = -1; // -1: "不指定部门"
    QListWidget* departmentList = nullptr;

    void OnInitDialog();
    void OnOK();
};

// "选择成员": one or more members of g_currentUser.allMembers; after IDOK `selectedMembers`
// holds the chosen entries in row order.
class CDialogMemberSelect : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogMemberSelect(QWidget* parent = nullptr);

    std::vector<DeptMemberInfo> selectedMembers;
    CListViewCtrl* memberList = nullptr;

    void OnInitDialog();
    void FillList();
    void OnOK();
};
