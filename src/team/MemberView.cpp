/*
 * Lists the members of one department, turning their department and right ids into names through
 * two lookup tables kept beside the rows. A navigation entry sets departmentId and reloads:
 * LoadRows refreshes the rights and replaces the rows, then FillList draws them. The departments
 * are read in OnOpening, not in LoadRows, so a reload keeps the department names it already has.
 */
#include "team/MemberView.h"

#include "data/CurrentUser.h"
#include "data/SqlCondition.h"
#include "lists/StripeListCtrl.h"
#include "team/TeamManageView.h"
#include "team/TeamRecords.h"

CMemberView::CMemberView(QWidget* parent) : CListPage(parent), m_records(nullptr, QString(), {})
{
    m_records.columns = {
        MemberTextCell(u"账号", &MemberInfo::account),
        MemberTextCell(u"姓名", &MemberInfo::name),
        {QStringLiteral("部门"),
         [this](const MemberInfo& m) {
             // A department id with no match in m_departments gives an empty cell; the member is
             // still listed.
             for (const DepartmentInfo& d : m_departments)
                 if (d.departmentid == m.department)
                     return d.departmentname;
             return QString();
         }},
        MemberTextCell(u"职位", &MemberInfo::position),
        {QStringLiteral("权限"),
         [this](const MemberInfo& m) {
             for (const MemberRightWithSetInfo& r : m_rights)
                 if (r.rightid == m.memberright)
                     return r.rightname;
             return QString();
         }},
        MemberTextCell(u"联系电话", &MemberInfo::phone),
        MemberTextCell(u"电子邮件", &MemberInfo::email),
        MemberTextCell(u"QQ", &MemberInfo::qq),
        MemberTextCell(u"MSN", &MemberInfo::msn),
        MemberTextCell(u"性别", &MemberInfo::sex),
        MemberTextCell(u"备注", &MemberInfo::summary),
    };
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CMemberView");
    decl.listKind = ListKind::Plain;
    Build(std::move(decl));
    m_records.SetList(PlainList());
    OnInitialUpdate();
}

void CMemberView::OnOpening()
{
    LoadDepartments(m_departments);
    m_records.Open();
}

void CMemberView::ApplyNavigation(const NavigationEntry& entry)
{
    ShowDepartment(entry.filter);
}

void CMemberView::ShowDepartment(int id)
{
    departmentId = id;
    Reload();
}

bool CMemberView::LoadRows()
{
    // Without a login this counts as success and leaves the present rows as they are.
    if (!g_currentUser.loggedIn)
        return true;
    LoadRightsWithSets(m_rights);
    std::vector<MemberInfo> rows;
    if (!LoadMemberRows(rows, SqlCondition{QStringLiteral("department = ?"), {departmentId}}))
        return false;
    // Moved in only after the query succeeded, so a failed load keeps the earlier rows.
    m_records.rows = std::move(rows);
    return true;
}

void CMemberView::FillList()
{
    m_records.Fill();
}
