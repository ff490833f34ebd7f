#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/TeamRows.h"
#include "lists/PlainRecordList.h"

#include <vector>

// The members of one department with their contact data and right, read-only. The navigation
// keeps one and hands it each department item it shows (the entry's filter is the department id).
class CMemberView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CMemberView(QWidget* parent = nullptr);

    int departmentId = -1;
    const std::vector<MemberInfo>& Members() const { return m_records.rows; }

    void ApplyNavigation(const NavigationEntry& entry) override;
    // Shows the members of the department (what a department item does).
    void ShowDepartment(int id);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;

private:
    CPlainRecords<MemberInfo> m_records;
    std::vector<MemberRightWithSetInfo> m_rights;
    std::vector<DepartmentInfo> m_departments;
};
