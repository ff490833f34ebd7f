#pragma once

#include "customers/CustomerSearchConditions.h"
#include "data/CustomerRows.h"
#include "data/TeamRows.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "高级查询": the ticked conditions of the customer search's advanced query, remembered in
// config/querycus.ini between uses.
class CDialogAdvantageQuery : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAdvantageQuery(QWidget* parent = nullptr);

    // 基本筛选1 to 6: tick, field list, condition text.
    std::array<QCheckBox*, 6> fieldChecks{};
    std::array<QComboBox*, 6> fieldBoxes{};
    std::array<QLineEdit*, 6> fieldEdits{};
    QCheckBox* addTimeCheck = nullptr;
    QDateEdit* addFromEdit = nullptr;
    QDateEdit* addToEdit = nullptr;
    QCheckBox* dealTimeCheck = nullptr;
    QDateEdit* dealFromEdit = nullptr;
    QDateEdit* dealToEdit = nullptr;
    // 客户来源, 客户类型, 所在地区, 价值评估, 客户状态.
    std::array<QCheckBox*, 5> valueChecks{};
    std::array<QComboBox*, 5> valueBoxes{};
    // 消费金额大于 ... 退货次数小于.
    std::array<QCheckBox*, 12> boundChecks{};
    std::array<QLineEdit*, 12> boundEdits{};
    QCheckBox* departmentCheck = nullptr;
    QComboBox* departmentBox = nullptr;
    QCheckBox* sellerCheck = nullptr;
    QComboBox* sellerBox = nullptr;

    // The columns the field lists offer, the departments of the department list.
    std::vector<CustomerColumnInfo> fieldList;
    std::vector<DepartmentInfo> departments;
    // Set by 确定: the chosen columns of the ticked filters and the chosen department.
    std::array<QString, 6> chosenColumns;
    DepartmentInfo chosenDepartment;

    void OnInitDialog();
    void OnConfirm();
    void LoadConditions();
    void SaveConditions();
    // What the controls ask for, with the columns and department chosen at 确定.
    AdvancedQueryOptions Options() const;

    static QString IniFile();
};
