/*
 * Decides which filemanage rows the logged-in member sees, and reads, adds, changes and deletes
 * such rows. The visibility rule stands twice, as SQL for loading and in code for a single row,
 * both fed by g_currentUser, so a change to one needs the same change in the other. Changing and
 * deleting act on the id alone: callers settle ownership and open audits first.
 */
#include "messaging/fileserver/FileRows.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/RowTable.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "platform/Clock.h"
#include "platform/fileserver/FileServerTexts.h"
#include "team/AuditRecords.h"

SqlCondition VisibleFilesCondition()
{
    // The condition 0 holds for no row, so the query still runs and gives an empty list.
    if (!g_currentUser.loggedIn)
        return {QStringLiteral("0"), {}};
    if (g_currentUser.IsAdministrator())
        return {};
    const SqlCondition department = BuildVisibleRowsFilter(QStringLiteral("uppersion"), false,
                                                           g_currentUser.rights.viewDeptDocuments != 0);
    // A file with any other fileright, such as 3, matches no branch and shows to the administrator
    // alone.
    return SqlCondition{QStringLiteral("fileright = 1"), {}} ||
           SqlCondition{QStringLiteral("fileright = 0 and uppersion = ?"), {g_currentUser.name}} ||
           (SqlCondition{QStringLiteral("fileright = 2"), {}} && department);
}

bool IsFileVisible(const FileInfo& file)
{
    if (!g_currentUser.loggedIn)
        return false;
    if (g_currentUser.IsAdministrator() || file.fileright == 1)
        return true;
    // An own file is settled here: 0 and 2 show it, 1 has returned above, and another value hides
    // it.
    if (file.uppersion == g_currentUser.name)
        return file.fileright == 0 || file.fileright == 2;
    // Somebody else's file can still show only with fileright 2, and then only to a member who has
    // both the right and a department.
    if (file.fileright != 2 || !g_currentUser.rights.viewDeptDocuments || !g_currentUser.departmentId)
        return false;
    for (const DeptMemberInfo& m : g_currentUser.visibleMembers)
        if (m.name == file.uppersion)
            return true;
    return false;
}

bool LoadVisibleFiles(const SqlCondition& where, std::vector<FileInfo>* files)
{
    SqlCondition condition = VisibleFilesCondition() && where;
    // The text goes straight in front of "order by" and must not be empty: the administrator
    // without a filter gets 1, which holds for every row.
    if (condition.isEmpty())
        condition.sql = QStringLiteral("1");
    return QueryRowsWhere(condition.sql + QStringLiteral(" order by filemanageid"), condition.params, files);
}

QString FileRightText(int fileright)
{
    switch (fileright) {
    case 0:
        return QStringLiteral("管理员与自己可见");
    case 1:
        return QStringLiteral("所有人可见");
    case 2:
        return QStringLiteral("部门中有权限人可见");
    default:
        return QStringLiteral("未知");
    }
}

QString FileStatusText(int filestatus)
{
    switch (filestatus) {
    case 0:
        return QStringLiteral("可用");
    case 1:
        return QStringLiteral("审核中");
    default:
        return QStringLiteral("未知");
    }
}

bool RecordUploadedFiles(const std::vector<UploadFileInfo>& uploaded, std::vector<FileInfo>* added)
{
    // Emptied first and filled only after the commit, so a failure leaves the caller no rows.
    added->clear();
    if (uploaded.empty())
        return true;
    const QString time = NowText();
    std::vector<FileInfo> rows;
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    for (const UploadFileInfo& u : uploaded) {
        FileInfo f;
        f.customerid = u.customerid;
        f.customercomp = u.customercomp;
        f.filename = u.bareName;
        f.fileright = u.fileright;
        f.uppersion = g_currentUser.name;
        f.uptime = time;
        f.filetype = u.filetype;
        // A file without a server folder of its own is recorded with its type as the folder.
        f.serverfolder = u.serverfolder.isEmpty() ? u.filetype : u.serverfolder;
        if (InsertRowReturningCount(f) != 1)
            return false;
        // Read straight after its own insert, before the next one replaces the last id.
        f.filemanageid = int(GetLastInsertId());
        rows.push_back(f);
    }
    if (!transaction.Commit())
        return false;
    *added = rows;
    return true;
}

bool UpdateFileRight(int filemanageid, int fileright)
{
    return g_localDb.Execute(QStringLiteral("update filemanage set fileright = ? where filemanageid = ?"),
                             {fileright, filemanageid});
}

bool DeleteFileRow(int filemanageid)
{
    return g_localDb.Execute(QStringLiteral("delete from filemanage where filemanageid = ?"), {filemanageid});
}

int CheckAuditFinished(int filemanageid, QString* error)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select status from audit where typedbid = ? and type = 2"),
                             {filemanageid})) {
        *error = QStringLiteral("查询数据库 audit失败");
        return 0;
    }
    // A file without audit rows skips the loop and counts as finished. An open audit gives 0
    // without touching `error`, which only a failed query sets.
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        int status = 0;
        g_localDb.GetIntField(QStringLiteral("status"), &status);
        if (status == 0 || status == 3)
            return 0;
    }
    return 1;
}

bool IsFileOwnerOrAdministrator(const FileInfo& file)
{
    return g_currentUser.IsAdministrator() ||
           file.uppersion.compare(g_currentUser.name, Qt::CaseInsensitive) == 0;
}

bool SubmitFilesForAudit(const std::vector<FileInfo>& files, const QString& auditor, QString* error)
{
    std::vector<AuditItem> items;
    for (const FileInfo& f : files)
        items.push_back({f.filemanageid, VisibleFileName(f.filename)}); // the name as messages show it
    return SubmitForAudit(AuditFile, items, auditor, error);
}
