#include "app/ModuleShowSettings.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

namespace {

QString ShowInfoIni()
{
    return ConfigPath(QStringLiteral("showinfo.ini"));
}

const QString kShowTree = QStringLiteral("ShowTree");

std::vector<ModuleShowInfo> LoadModuleShowListOfRight(int rightId)
{
    std::vector<ModuleShowInfo> list;
    if (g_currentUser.loggedIn == 0)
        return list;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from treeguidshow where rightid = ?"), {rightId})) {
        ShowMessage(QStringLiteral("查询数据库 treeguidshow失败"));
        return list;
    }
    while (!g_localDb.IsEof()) {
        ModuleShowInfo m;
        g_localDb.GetIntField(QStringLiteral("treeguidshowid"), &m.treeguidshowid);
        g_localDb.GetIntField(QStringLiteral("rightid"), &m.rightid);
        g_localDb.GetIntField(QStringLiteral("treeid"), &m.treeid);
        g_localDb.GetIntField(QStringLiteral("isshow"), &m.isshow);
        list.push_back(m);
        g_localDb.NextRow();
    }
    return list;
}

} // namespace

std::vector<ModuleShowInfo> BuildModuleShowList()
{
    if (g_currentUser.roleId > 0)
        return LoadModuleShowListOfRight(g_currentUser.roleId);
    std::vector<ModuleShowInfo> list;
    for (const TreeParamInfo& p : LoadAllTreeParameters())
        list.push_back({0, 0, p.treeparametersid, 0});
    return list;
}

void LoadModuleShowFlags(std::vector<ModuleShowInfo>& list)
{
    for (ModuleShowInfo& m : list)
        m.isshow = GetProfileInt(ShowInfoIni(), kShowTree, QString::number(m.treeid), 0);
}

void SaveModuleShowFlags(const std::vector<ModuleShowInfo>& list)
{
    DeleteProfileSection(ShowInfoIni(), kShowTree);
    for (const ModuleShowInfo& m : list) {
        if (m.isshow != 0)
            WriteProfileString(ShowInfoIni(), kShowTree, QString::number(m.treeid), QStringLiteral("1"));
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
    return shown.empty() ? all : shown;
}
