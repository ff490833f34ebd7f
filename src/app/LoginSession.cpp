/*
 * Checks a login against the members table of the local database and fills the shared
 * g_currentUser from the matching row. EnsureAdministrator has to run before LoginMember on an
 * empty table, since LoginMember only searches and never inserts. LoadGloabset adds two global
 * settings to the same record. All three work through the one g_localDb object, so a result has to
 * be read out before the next query is made.
 */
#include "app/LoginSession.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "team/Rights.h"
#include "team/TeamRecords.h"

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

// A linear search; an id that is not in the list gives an empty name.
QString DepartmentNameOf(const std::vector<DepartmentInfo>& departments, int id)
{
    for (const DepartmentInfo& d : departments) {
        if (d.departmentid == id)
            return d.departmentname;
    }
    return {};
}

} // namespace

bool EnsureAdministrator()
{
    if (!g_localDb.ExecQuery(QStringLiteral("select account, nickname from members"))) {
        ShowMessage(QStringLiteral("查询账号失败"));
        return false;
    }
    // One row of whatever account is enough: the administrator is added to an empty table only,
    // not whenever that account is absent.
    if (g_localDb.GetRowCount() > 0)
        return true;
    // The right of -1 and the nickname are the two values LoginMember later passes to
    // IsAdministratorMember.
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
    // The column holds digests, so the typed password is digested the same way before comparing.
    // Both values are bound, so quotes in an account stay plain text.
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
    // The row is copied out completely before the rights and departments are loaded below.
    LoginRow row;
    g_localDb.GetIntField(QStringLiteral("memberid"), &row.memberid);
    g_localDb.GetStringField(QStringLiteral("account"), &row.account);
    g_localDb.GetStringField(QStringLiteral("name"), &row.name);
    g_localDb.GetStringField(QStringLiteral("nickname"), &row.nickname);
    g_localDb.GetIntField(QStringLiteral("department"), &row.department);
    g_localDb.GetIntField(QStringLiteral("memberright"), &row.memberright);

    // Only the seeded administrator row is the administrator; everyone else gets the flags of
    // his own right.
    const bool admin = IsAdministratorMember(row.memberright, row.nickname);
    CurrentUserInfo& user = g_currentUser;
    user.memberId = row.memberid;
    user.account = row.account;
    user.name = row.name;
    // The value -1 is kept for the administrator: another member whose row holds -1 gets 0, while
    // a right of 3 stays 3.
    user.rightId = admin ? -1 : (row.memberright == -1 ? 0 : row.memberright);
    user.roleId = user.rightId;
    // Only a positive id has a right set to load. The others get an empty RightsInfo, which also
    // replaces the flags of a member logged in before.
    user.rights = user.rightId > 0 ? DecodeRightSet(LoadRightSet(user.rightId)) : RightsInfo{};
    user.departmentId = row.department;
    user.loggedIn = 1;
    std::vector<DepartmentInfo> departments;
    LoadDepartments(departments);
    user.departmentName = row.department > 0 ? DepartmentNameOf(departments, row.department) : QString();
    // Comes last, when the fields of the current user are set.
    RefreshCurrentUserLists();
    return true;
}

// A failed query is passed over silently and, like an empty table, leaves both fields as they
// were.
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
