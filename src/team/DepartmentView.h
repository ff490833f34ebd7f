#pragma once

#include "data/TeamRows.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class CBitmapTreeCtrl;
class QLineEdit;

// "部门管理": the department tree; the administrator adds departments beside or under the
// selected one, renames and deletes them. After every change the current user's member lists
// are rebuilt.
class CDepartmentView final : public QWidget
{
    Q_OBJECT

public:
    explicit CDepartmentView(QWidget* parent = nullptr);

    void OnInitialUpdate();
    void OnAddDepartment();
    void OnAddSubDepartment();
    void OnModifyDepartment();
    void OnDeleteDepartment();
    void FillTree();

    CBitmapTreeCtrl* departmentTree = nullptr;
    const std::vector<DepartmentInfo>& Departments() const { return m_departments; }

private:
    void AddUnder(const QString& parentName);

    std::vector<DepartmentInfo> m_departments;
};

// "部门名字": a department name, trimmed; refused when empty or already in the tree.
class CDialogGroupName : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogGroupName(QWidget* parent = nullptr);

    QString departmentName;
    bool showInitialName = false;
    const CBitmapTreeCtrl* departmentTree = nullptr;
    QLineEdit* nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();
};
