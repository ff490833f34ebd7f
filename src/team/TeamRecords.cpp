/*
 * Stores members, departments and rights in the local database and turns its rows into the structs
 * the team views work with. The functions share one global connection, g_localDb, and the loaders
 * walk its current result row by row, so a result is read out before the next query starts. Writes
 * made of several dependent statements run in a DbTransaction and count only once Commit succeeds.
 * RefreshCurrentUserLists combines the loaders to rebuild what the logged-in user may see, and has
 * to run again before those lists show a changed member or department.
 */
#include "team/TeamRecords.h"

#include "common/RecordEvents.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "platform/Dialogs.h"
#include "team/Rights.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// The members columns and the fields they fill; password, isonline, lastip and memberright are
// written only by their own statements.
struct MemberTextColumn
{
    // Goes into the SQL text itself, not into a bound parameter, so it must be a fixed literal
    // that matches the table's column.
    const char* column;
    QString MemberInfo::*field;
};
// ReadMemberRow, InsertMember and UpdateMember all loop over this table, so a pair added here is
// read, inserted and updated without further changes.
const MemberTextColumn kMemberTexts[] = {
    {"account", &MemberInfo::account},
    {"name", &MemberInfo::name},
    {"nickname", &MemberInfo::nickname},
    {"position", &MemberInfo::position},
    {"phone", &MemberInfo::phone},
    {"email", &MemberInfo::email},
    {"qq", &MemberInfo::qq},
    {"msn", &MemberInfo::msn},
    {"sex", &MemberInfo::sex},
    {"summary", &MemberInfo::summary},
    {"idcard", &MemberInfo::idcard},
    {"collage", &MemberInfo::collage},
    {"curaddr", &MemberInfo::curaddr},
    {"origaddr", &MemberInfo::origaddr},
    {"degree", &MemberInfo::degree},
    {"intime", &MemberInfo::intime},
    {"expiretime", &MemberInfo::expiretime},
    {"leavetime", &MemberInfo::leavetime},
    {"skill", &MemberInfo::skill},
    {"experice", &MemberInfo::experice},
    {"financial", &MemberInfo::financial},
};

// The password digest is never read into a list: only the login compares it.
MemberInfo ReadMemberRow()
{
    // Reads the row the current result stands on and does not move on; the caller checks IsEof
    // first and calls NextRow afterwards.
    MemberInfo m;
    g_localDb.GetIntField(QStringLiteral("memberid"), &m.memberid);
    g_localDb.GetIntField(QStringLiteral("isonline"), &m.isonline);
    g_localDb.GetStringField(QStringLiteral("lastip"), &m.lastip);
    g_localDb.GetIntField(QStringLiteral("department"), &m.department);
    g_localDb.GetIntField(QStringLiteral("memberright"), &m.memberright);
    for (const MemberTextColumn& c : kMemberTexts)
        g_localDb.GetStringField(QLatin1String(c.column), &(m.*c.field));
    return m;
}

// Stops at the first row that fails, leaving the earlier ones inserted, so callers run it inside a
// transaction. The rightid passed in is used, not the one in each entry, which lets a list read
// from another right be stored for this one. An empty list succeeds.
bool InsertModules(int rightid, const std::vector<ModuleShowInfo>& modules)
{
    for (const ModuleShowInfo& m : modules) {
        if (g_localDb.ExecSql(
                QStringLiteral("insert into treeguidshow (rightid, treeid, isshow) values(?, ?, ?)"),
                {rightid, m.treeid, m.isshow}) != 1)
            return false;
    }
    return true;
}

bool InsertRightRow(RightSetInfo& row)
{
    if (g_localDb.ExecSql(
            QStringLiteral("insert into rightset (righttype, rightid, rightvalue) values(?, ?, ?)"),
            {row.righttype, row.rightid, row.rightvalue}) != 1)
        return false;
    // The id has to be fetched before any other insert on this connection, or it would belong to a
    // different row.
    row.rightsetid = static_cast<int>(GetLastInsertId());
    return true;
}

// Adds the children of `name` to `out`, each followed at once by its own descendants. With B and D
// under A and C under B, a start at A gives B, C, D.
void CollectInto(const std::vector<DepartmentInfo>& departments, const QString& name, QSet<QString>& seen,
                 std::vector<DepartmentInfo>& out)
{
    // Top departments carry an empty parentname, so an empty name would match all of them and pull
    // in the whole tree.
    if (name.isEmpty())
        return;
    for (const DepartmentInfo& d : departments) {
        if (d.parentname.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString key = d.departmentname.toLower();
        if (seen.contains(key))
            continue;
        // Marked before descending, so that a cycle ends: if A names B as parent and B names A, a
        // start at A adds B, then finds A already seen and stops.
        seen.insert(key);
        out.push_back(d);
        CollectInto(departments, d.departmentname, seen, out);
    }
}

// Members hold only a department id, so the names are looked up here. A member whose id matches no
// department keeps the names it had.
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

} // namespace

// While no one is logged in this returns true and leaves `out` untouched, so true alone does not
// mean that rows were read.
bool LoadMemberRows(std::vector<MemberInfo>& out, const SqlCondition& where)
{
    if (g_currentUser.loggedIn == 0)
        return true;
    // Only the condition's text is put into the statement; its values travel separately as bound
    // parameters.
    const bool ok = where.isEmpty()
                        ? g_localDb.ExecQuery(QStringLiteral("select * from members"))
                        : g_localDb.ExecQuery(QStringLiteral("select * from members where %1").arg(where.sql),
                                              where.params);
    if (!ok) {
        ShowMessage(QStringLiteral("查询数据库 members失败"));
        return false;
    }
    // Cleared only after the query succeeded, so a failure leaves the caller's earlier rows in
    // place.
    out.clear();
    while (!g_localDb.IsEof()) {
        out.push_back(ReadMemberRow());
        g_localDb.NextRow();
    }
    return true;
}

// Never clears `out`, which lets RefreshCurrentUserLists gather several departments in one list.
// The department names stay empty until FillDepartmentNames sets them. Department 0 is queried
// like any other id; only a negative one selects everybody.
bool LoadDeptMembers(int department, std::vector<DeptMemberInfo>& out)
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

// Columns and values are built side by side in the same order, because the marks are bound by
// position. The three fixed columns and the 21 of kMemberTexts give 24 names, 24 marks and 24
// values.
bool InsertMember(MemberInfo& member)
{
    QStringList columns{QStringLiteral("password"), QStringLiteral("department"),
                        QStringLiteral("memberright")};
    QVariantList values{member.password, member.department, 0};
    for (const MemberTextColumn& c : kMemberTexts) {
        columns << QLatin1String(c.column);
        values << member.*c.field;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (g_localDb.ExecSql(QStringLiteral("insert into members (%1) values(%2)")
                              .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values) != 1)
        return false;
    // The struct is changed only after the insert succeeded. Its right is set to 0 to match the
    // stored row, whatever the caller had put there.
    member.memberid = static_cast<int>(GetLastInsertId());
    member.memberright = 0;
    return true;
}

// Builds one "column = ?" for each value in the same order. False also means that no row has this
// memberid.
bool UpdateMember(const MemberInfo& member)
{
    QStringList sets{QStringLiteral("department = ?")};
    QVariantList values{member.department};
    for (const MemberTextColumn& c : kMemberTexts) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c.column));
        values << member.*c.field;
    }
    // Must come last, since the mark in the where clause follows all those of the set list.
    values << member.memberid;
    return g_localDb.ExecSql(QStringLiteral("update members set %1 where memberid = ?")
                                 .arg(sets.join(QStringLiteral(", "))),
                             values) == 1;
}

// Stores the digest exactly as given; no hashing happens here, so the caller must not pass the
// plain password.
bool SetMemberPassword(int memberid, const QString& digest)
{
    return g_localDb.ExecSql(QStringLiteral("update members set password = ? where memberid = ?"),
                             {digest, memberid}) == 1;
}

bool SetMemberRight(int memberid, int rightid)
{
    return g_localDb.ExecSql(QStringLiteral("update members set memberright = ? where memberid = ?"),
                             {rightid, memberid}) == 1;
}

bool SetMemberDepartment(int memberid, int departmentid)
{
    return g_localDb.ExecSql(QStringLiteral("update members set department = ? where memberid = ?"),
                             {departmentid, memberid}) == 1;
}

bool DeleteMember(int memberid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from members where memberid = ?"), {memberid}) == 1;
}

// Customers refer to their seller by name, not by memberid, hence the text parameter. One row is
// enough to answer, so the query stops there.
bool MemberOwnsCustomers(const QString& name)
{
    // A failed query counts as owning customers, so an error is never mistaken for a member
    // without any.
    if (!g_localDb.ExecQuery(QStringLiteral("select customerid from customers where seller = ? limit 1"),
                             {name}))
        return true;
    return !g_localDb.IsEof();
}

bool LoadRightsWithSets(std::vector<MemberRightWithSetInfo>& out)
{
    if (g_currentUser.loggedIn == 0)
        return true;
    // Cleared before the query, unlike in LoadMemberRows, so a failure leaves the list empty.
    out.clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from MemberRights"))) {
        ShowMessage(QStringLiteral("查询数据库 MemberRights失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        MemberRightWithSetInfo r;
        g_localDb.GetIntField(QStringLiteral("rightid"), &r.rightid);
        g_localDb.GetStringField(QStringLiteral("rightname"), &r.rightname);
        out.push_back(r);
        g_localDb.NextRow();
    }
    // The sets are fetched in a second pass because a query made inside the loop above would
    // replace the result it is still reading.
    for (MemberRightWithSetInfo& r : out)
        r.rightSets = LoadRightSet(r.rightid);
    return true;
}

// Rows come in the order the database returns them, with parents linked by name only;
// CollectSubDepartments works out the tree. A failed query leaves `out` empty, as it is cleared
// first.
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

// Does not clear `out`, so the caller starts with an empty list if it wants this right's rows
// alone.
bool ReadModuleShowRows(int rightid, std::vector<ModuleShowInfo>& out)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select * from treeguidshow where rightid = ?"), {rightid})) {
        ShowMessage(QStringLiteral("查询数据库 treeguidshow失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        ModuleShowInfo m;
        g_localDb.GetIntField(QStringLiteral("treeguidshowid"), &m.treeguidshowid);
        g_localDb.GetIntField(QStringLiteral("rightid"), &m.rightid);
        g_localDb.GetIntField(QStringLiteral("treeid"), &m.treeid);
        g_localDb.GetIntField(QStringLiteral("isshow"), &m.isshow);
        out.push_back(m);
        g_localDb.NextRow();
    }
    return true;
}

// Adds the login check and the clearing that ReadModuleShowRows leaves out. Without a login the
// old rows stay and the result is still true.
bool LoadModuleRows(int rightid, std::vector<ModuleShowInfo>& out)
{
    if (g_currentUser.loggedIn == 0)
        return true;
    out.clear();
    return ReadModuleShowRows(rightid, out);
}

// Inserts the right first, since its generated id is needed by the rightset and module rows. Any
// early return leaves the transaction uncommitted, so no part of the right is kept.
bool CreateRight(MemberRightWithSetInfo& right, const std::vector<ModuleShowInfo>& modules)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (g_localDb.ExecSql(QStringLiteral("insert into MemberRights (rightname) values(?)"),
                          {right.rightname}) != 1)
        return false;
    const int rightid = static_cast<int>(GetLastInsertId());
    // Work goes on in a copy, so that a failure halfway does not leave the caller with ids of rows
    // that were never stored.
    std::vector<RightSetInfo> rows = right.rightSets;
    for (RightSetInfo& row : rows) {
        row.rightid = rightid;
        if (!InsertRightRow(row))
            return false;
    }
    if (!InsertModules(rightid, modules) || !transaction.Commit())
        return false;
    right.rightid = rightid;
    right.rightSets = rows;
    return true;
}

// Completes and encodes the rows in memory first, then writes name, rows and modules in one
// transaction. The new name is taken from right.rightname. When modulesChanged is false, `modules`
// is ignored.
bool ModifyRight(MemberRightWithSetInfo& right, const RightsInfo& flags, bool modulesChanged,
                 const std::vector<ModuleShowInfo>& modules)
{
    std::vector<RightSetInfo> rows = right.rightSets;
    // An older right may lack a category: it gets its row now, so none of its flags is dropped.
    for (const RightSetInfo& fresh : BuildRightSetRows(flags)) {
        // Rows are matched by righttype. If the right has types 1 and 2 and the flags yield 1, 2
        // and 3, only the row for 3 is added.
        const bool present = std::any_of(
            rows.begin(), rows.end(), [&](const RightSetInfo& r) { return r.righttype == fresh.righttype; });
        if (!present) {
            RightSetInfo added = fresh;
            added.rightid = right.rightid;
            rows.push_back(added);
        }
    }
    // Runs after the missing rows were added, so the flags are written into those as well as into
    // the old ones.
    EncodeRightSet(flags, rows);
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (g_localDb.ExecSql(QStringLiteral("update MemberRights set rightname = ? where rightid = ?"),
                          {right.rightname, right.rightid}) != 1)
        return false;
    for (RightSetInfo& row : rows) {
        row.rightid = right.rightid;
        // A row that already has a rightsetid is updated in place; one without is inserted and
        // gets its id from InsertRightRow.
        const bool ok =
            row.rightsetid > 0
                ? g_localDb.ExecSql(QStringLiteral("update rightset set righttype = ?, rightid = ?, "
                                                   "rightvalue = ? where rightsetid = ?"),
                                    {row.righttype, row.rightid, row.rightvalue, row.rightsetid}) == 1
                : InsertRightRow(row);
        if (!ok)
            return false;
    }
    if (modulesChanged) {
        // Checked for success only, not for a row count: a right that had no module rows yet
        // deletes none, and that is fine.
        if (!g_localDb.Execute(QStringLiteral("delete from treeguidshow where rightid = ?"),
                               {right.rightid}) ||
            !InsertModules(right.rightid, modules))
            return false;
    }
    if (!transaction.Commit())
        return false;
    // Hands the new rightsetids back. Without them the next call on the same struct would again
    // find the category missing and insert a second row for it.
    right.rightSets = rows;
    return true;
}

// An unknown rightid fails on the first statement, which must delete exactly one row. The other
// two may delete any number, none included.
bool DeleteRight(int rightid)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (g_localDb.ExecSql(QStringLiteral("delete from MemberRights where rightid = ?"), {rightid}) != 1 ||
        !g_localDb.Execute(QStringLiteral("delete from rightset where rightid = ?"), {rightid}) ||
        !g_localDb.Execute(QStringLiteral("delete from treeguidshow where rightid = ?"), {rightid}))
        return false;
    return transaction.Commit();
}

bool InsertDepartment(DepartmentInfo& department)
{
    // A null QString would be bound as SQL NULL, so it is turned into an empty text; a top
    // department is then stored with an empty parentname.
    if (g_localDb.ExecSql(QStringLiteral("insert into Department (parentname, departmentname) values(?, ?)"),
                          {department.parentname.isNull() ? QStringLiteral("") : department.parentname,
                           department.departmentname}) != 1)
        return false;
    department.departmentid = static_cast<int>(GetLastInsertId());
    return true;
}

// Children point to their parent by name, so a rename has to update them too or they would drop
// out of the tree. Renaming "Sales" to "Trade" turns each parentname "Sales" into "Trade". An
// unknown id returns false with nothing changed.
bool RenameDepartment(int departmentid, const QString& newName)
{
    DbTransaction transaction;
    if (!transaction.ok() ||
        !g_localDb.ExecQuery(QStringLiteral("select departmentname from Department where departmentid = ?"),
                             {departmentid}) ||
        g_localDb.IsEof())
        return false;
    QString oldName;
    // Read before the update below overwrites it; afterwards the children could no longer be found
    // by the old name.
    g_localDb.GetStringField(QStringLiteral("departmentname"), &oldName);
    if (g_localDb.ExecSql(QStringLiteral("update Department set departmentname = ? where departmentid = ?"),
                          {newName, departmentid}) != 1 ||
        !g_localDb.Execute(QStringLiteral("update Department set parentname = ? where parentname = ?"),
                           {newName, oldName}))
        return false;
    return transaction.Commit();
}

// Removes this one row; members and child departments that refer to it are not touched. An unknown
// id returns false.
bool DeleteDepartment(int departmentid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from Department where departmentid = ?"),
                             {departmentid}) == 1;
}

bool DepartmentHasMembers(int departmentid)
{
    // A failed query answers true, so an error never passes for an empty department.
    if (!g_localDb.ExecQuery(QStringLiteral("select memberid from members where department = ? limit 1"),
                             {departmentid}))
        return true;
    return !g_localDb.IsEof();
}

std::vector<DepartmentInfo> CollectSubDepartments(const std::vector<DepartmentInfo>& departments,
                                                  const QString& name)
{
    std::vector<DepartmentInfo> out;
    // Starting with the name itself keeps that department out of its own result, even when a cycle
    // leads back to it.
    QSet<QString> seen{name.toLower()};
    CollectInto(departments, name, seen, out);
    return out;
}

// Loads everyone first, then narrows the list to what the user may see. While no one is logged in
// the loaders add nothing, so all three lists end up empty.
void RefreshCurrentUserLists()
{
    CurrentUserInfo& user = g_currentUser;
    std::vector<DepartmentInfo> departments;
    LoadDepartments(departments);
    std::vector<DeptMemberInfo> members;
    LoadDeptMembers(-1, members);
    FillDepartmentNames(members, departments);
    // Copied before `members` is narrowed; the branch for users without a department picks from
    // this copy.
    user.allMembers = members;

    // With rightId -1 this block is skipped, so `members` still holds everyone and the user sees
    // all of them.
    if (user.rightId != -1) {
        members.clear();
        if (user.departmentId > 0) {
            // Own department first, then each one below it. The calls append, and the
            // subdepartments exclude the user's own, so its members are not added twice.
            LoadDeptMembers(user.departmentId, members);
            for (const DepartmentInfo& d : CollectSubDepartments(departments, user.departmentName))
                LoadDeptMembers(d.departmentid, members);
            // The rows were loaded afresh without names; left like that, the loop below would skip
            // them all and no department would be visible.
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
    // Departments are derived from the visible members, so one without visible members is not
    // listed. Names are trimmed and compared ignoring case, and the first spelling wins: "Sales ",
    // "sales" and an empty name give the single entry "Sales".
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
    // The navigation's department items follow the lists.
    NotifyRecordSaved(SavedRecordKind::MemberLists);
}
