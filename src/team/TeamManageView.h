#pragma once

#include "common/listpage/ListPage.h"
#include "data/TeamRows.h"
#include "lists/PlainRecordList.h"

#include <vector>

// "成员管理": the members of the team with add, modify, delete, a right, a department and a
// password for the selected ones. The administrator keeps everyone; a member with the right to
// keep his department's members keeps those he may see (a member he adds joins his department);
// anyone else sees only his own row and may change nothing.
// A column showing one text field of the member.
PlainColumn<MemberInfo> MemberTextCell(const char16_t* caption, QString MemberInfo::*field);

// The member rows with the sort kept over reloads.
class CMemberRecords final : public CPlainRecords<MemberInfo>
{
public:
    CMemberRecords() : CPlainRecords<MemberInfo>(nullptr, QString(), {}) {}
    void SetSort(int column, bool descending)
    {
        m_sortedColumn = column;
        m_sortFlag = descending;
    }
    // Sorts freshly loaded rows as the list is sorted.
    void Resort() { SortRows(m_sortedColumn, m_sortFlag); }
};

class CTeamManageView final : public CListPage
{
    Q_OBJECT

public:
    explicit CTeamManageView(QWidget* parent = nullptr);

    const std::vector<MemberInfo>& Members() const { return m_records.rows; }

    void OnAddMember();
    void OnModifyMember();
    void OnDeleteMembers();
    void OnAssignRight();
    void OnAssignDepartment();
    void OnSetPassword();
    // Selects exactly the given rows (what the user does with the mouse).
    void SelectRows(const std::vector<int>& rows);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;

private:
    bool MayEditMembers() const;
    std::vector<int> SelectedRows() const;
    // The member a one-row command acts on; -1 when the list has none selected.
    int SelectedRow() const;
    // The selected rows a right or department goes to; empty after the refusal shown.
    std::vector<int> RowsToAssign(const QString& notAdminText, const QString& adminRowText) const;
    void AssignToRows(const std::vector<int>& rows, int value, bool (*store)(int memberid, int value),
                      int MemberInfo::*field);
    QString DepartmentName(int id) const;
    QString RightName(int id) const;

    CMemberRecords m_records;
    std::vector<MemberRightWithSetInfo> m_rights;
    std::vector<DepartmentInfo> m_departments;
};
