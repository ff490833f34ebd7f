#include "app/LoginSession.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "team/Rights.h"

#include <QSet>

namespace {

// A member's own row, as the login reads it.
struct LoginRow
{
    int memberid = 0;
    QString account;
    QString name;
    QString nickname;
    int department = 0;
    int memberright = 0;
};

QString DepartmentNameOf(const std::vector<DepartmentInfo>& departments, int id)
{
    for (const DepartmentInfo& d : departments) {
        if (d.departmentid == id)
            return d.departmentname;
    }
    return {};
}

void FillDepartmentNames(std::vector<DeptMemberInfo>& members, const std::vector<DepartmentInfo>& departments)
{
    for (DeptMemberInfo& m : members) {
        for (const DepartmentInfo& d : departments) {
            if (d.departmentid == m.departmentid) {
                m.departmentname = d.departmentname;
                m.parentname = d.parentname;
                break;
            }
        }
    }
}

void CollectInto(const std::vector<DepartmentInfo>& departments, const QString& name, QSet<QString>& seen,
                 std::vector<DepartmentInfo>& out)
{
    if (name.isEmpty())
        return;
    for (const DepartmentInfo& d : departments) {
        if (d.parentname.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString key = d.departmentname.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(d);
        CollectInto(departments, d.departmentname, seen, out);
    }
}

} // namespace

bool EnsureAdministrator()
{
    if (!g_localDb.ExecQuery(QStringLiteral("select account, nickname from members"))) {
        ShowMessage(QStringLiteral("查询账号失败"));
        return false;
    }
    if (g_localDb.GetRowCount() > 0)
        return true;
    const int inserted = g_localDb.ExecSql(
        QStringLiteral("insert into members (account, password, name, nickname, memberright, isonline) "
                       "values(?, ?, ?, ?, ?, 1)"),
        {QStringLiteral("admin"), CMd5::HexDigestOf(DefaultAdminPassword()), QStringLiteral("admin"),
         QStringLiteral("admin"), -1});
    if (inserted <= 0) {
        ShowMessage(QStringLiteral("插入管理员信息失败"));
        return false;
    }
    return true;
}

bool LoginMember(const QString& account, const QString& password)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select * from members where account = ? and password = ?"),
                             {account, CMd5::HexDigestOf(password)})) {
        ShowMessage(QStringLiteral("查询密码账号失败"));
        return false;
    }
    // Exactly one member must match; anything else logs no one in.
    if (g_localDb.GetRowCount() != 1) {
        ShowMessage(QStringLiteral("账号或者密码错误"));
        return false;
    }
    LoginRow row;
    g_localDb.GetIntField(QStringLiteral("memberid"), &row.memberid);
    g_localDb.GetStringField(QStringLiteral("account"), &row.account);
    g_localDb.GetStringField(QStringLiteral("name"), &row.name);
    g_localDb.GetStringField(QStringLiteral("nickname"), &row.nickname);
    g_localDb.GetIntField(QStringLiteral("department"), &row.department);
    g_localDb.GetIntField(QStringLiteral("memberright"), &row.memberright);

    // Only the seeded administrator row is the administrator; everyone else gets the flags of
    // his own right.
    const bool admin = row.memberright == -1 && row.nickname == QLatin1String("admin");
    CurrentUserInfo& user = g_currentUser;
    user.memberId = row.memberid;
    user.account = row.account;
    user.name = row.name;
    user.rightId = admin ? -1 : (row.memberright == -1 ? 0 : row.memberright);
    user.roleId = user.rightId;
    user.rights = user.rightId > 0 ? DecodeRightSet(LoadRightSet(user.rightId)) : RightsInfo{};
    user.departmentId = row.department;
    user.loggedIn = 1;
    std::vector<DepartmentInfo> departments;
    LoadDepartments(departments);
    user.departmentName = row.department > 0 ? DepartmentNameOf(departments, row.department) : QString();
    BuildMemberLists();
    return true;
}

void BuildMemberLists()
{
    CurrentUserInfo& user = g_currentUser;
    std::vector<DepartmentInfo> departments;
    LoadDepartments(departments);
    std::vector<DeptMemberInfo> members;
    LoadMembers(-1, members);
    FillDepartmentNames(members, departments);
    user.allMembers = members;

    if (user.rightId != -1) {
        members.clear();
        if (user.departmentId > 0) {
            LoadMembers(user.departmentId, members);
            for (const DepartmentInfo& d : CollectSubDepartments(departments, user.departmentName))
                LoadMembers(d.departmentid, members);
            FillDepartmentNames(members, departments);
        } else {
            // Without a department a member sees his own rows only.
            for (const DeptMemberInfo& m : user.allMembers) {
                if (m.memberid == user.memberId)
                    members.push_back(m);
            }
        }
    }
    user.visibleMembers = members;
    user.visibleDepartments.clear();
    for (const DeptMemberInfo& m : members) {
        const QString name = m.departmentname.trimmed();
        if (name.isEmpty())
            continue;
        bool known = false;
        for (const DepartmentInfo& d : user.visibleDepartments)
            known = known || d.departmentname.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            user.visibleDepartments.push_back({m.departmentid, name, m.parentname});
    }
}

void LoadGloabset()
{
    if (!g_localDb.ExecQuery(QStringLiteral("select * from gloabset")))
        return;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("querycusttype"), &g_currentUser.queryCustType);
        g_localDb.GetIntField(QStringLiteral("gloabsetid"), &g_currentUser.gloabsetId);
        g_localDb.NextRow();
    }
}

bool LoadMembers(int department, std::vector<DeptMemberInfo>& out)
{
    if (g_currentUser.loggedIn == 0)
        return true;
    const bool ok =
        department >= 0
            ? g_localDb.ExecQuery(QStringLiteral("select * from members where department = ?"), {department})
            : g_localDb.ExecQuery(QStringLiteral("select * from members"));
    if (!ok) {
        ShowMessage(QStringLiteral("查询数据库 members失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        DeptMemberInfo m;
        g_localDb.GetIntField(QStringLiteral("department"), &m.departmentid);
        g_localDb.GetStringField(QStringLiteral("name"), &m.name);
        g_localDb.GetIntField(QStringLiteral("memberid"), &m.memberid);
        out.push_back(m);
        g_localDb.NextRow();
    }
    return true;
}

bool LoadDepartments(std::vector<DepartmentInfo>& out)
{
    if (g_currentUser.loggedIn == 0)
        return true;
    out.clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from Department"))) {
        ShowMessage(QStringLiteral("查询数据库 Department失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        DepartmentInfo d;
        g_localDb.GetIntField(QStringLiteral("departmentid"), &d.departmentid);
        g_localDb.GetStringField(QStringLiteral("departmentname"), &d.departmentname);
        g_localDb.GetStringField(QStringLiteral("parentname"), &d.parentname);
        out.push_back(d);
        g_localDb.NextRow();
    }
    return true;
}

std::vector<DepartmentInfo> CollectSubDepartments(const std::vector<DepartmentInfo>& departments,
                                                  const QString& name)
{
    std::vector<DepartmentInfo> out;
    QSet<QString> seen{name.toLower()};
    CollectInto(departments, name, seen, out);
    return out;
}
