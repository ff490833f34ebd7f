/*
 * Works out which navigation modules an account may see and which of them are shown. A list is
 * built from the right's rows or from all modules, the flags are then read into it from the
 * account's ini file, and the ids to show are taken from the flagged list. Saving goes the other
 * way, from the list back to the file.
 */
#include "app/ModuleShowSettings.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "team/TeamRecords.h"

QString AccountIniPath(const QString& name)
{
    const CurrentUserInfo& user = g_currentUser;
    if (!user.loggedIn || user.IsAdministrator() || user.memberId <= 0)
        return ConfigPath(name + QStringLiteral(".ini"));
    return ConfigPath(QStringLiteral("%1-%2.ini").arg(name).arg(user.memberId));
}

QString ShowInfoIniPath()
{
    return AccountIniPath(QStringLiteral("showinfo"));
}

namespace {

const QString kShowTree = QStringLiteral("ShowTree");

} // namespace

std::vector<ModuleShowInfo> BuildModuleShowList()
{
    std::vector<ModuleShowInfo> list;
    if (g_currentUser.loggedIn == 0 || !g_localDb.IsOpen())
        return list;
    // Both a failed query and a right with rows end here; a successful query without rows goes on
    // to all modules.
    if (g_currentUser.roleId > 0 && (!ReadModuleShowRows(g_currentUser.roleId, list) || !list.empty()))
        return list;
    for (const TreeParamInfo& p : LoadAllTreeParameters())
        list.push_back({0, 0, p.treeparametersid, 0});
    return list;
}

void LoadModuleShowFlags(std::vector<ModuleShowInfo>& list)
{
    for (ModuleShowInfo& m : list)
        m.isshow = GetProfileInt(ShowInfoIniPath(), kShowTree, QString::number(m.treeid), 0);
}

void SaveModuleShowFlags(const std::vector<ModuleShowInfo>& list)
{
    // Only shown modules are written below, so without this a module just unticked would keep its
    // old "1".
    DeleteProfileSection(ShowInfoIniPath(), kShowTree);
    for (const ModuleShowInfo& m : list) {
        if (m.isshow != 0)
            WriteProfileString(ShowInfoIniPath(), kShowTree, QString::number(m.treeid), QStringLiteral("1"));
    }
}

std::vector<int> ShownModuleIds(const std::vector<ModuleShowInfo>& list)
{
    std::vector<int> shown;
    std::vector<int> all;
    for (const ModuleShowInfo& m : list) {
        all.push_back(m.treeid);
        if (m.isshow != 0)
            shown.push_back(m.treeid);
    }
    // With modules 3, 5 and 8 and only 5 flagged this gives {5}; with none flagged, {3, 5, 8}.
    return shown.empty() ? all : shown;
}
