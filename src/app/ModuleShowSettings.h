#pragma once

#include "data/TeamRows.h"

#include <QString>

#include <vector>

// The navigation modules of the display settings: which a right may see (treeguidshow) and
// which are shown (the show file, section "ShowTree", key = module id, value 1).

// A display setting file of the logged-in account: config/<name>.ini for the administrator (and
// before a login), config/<name>-<member id>.ini for every other member, so that what one
// account shows, and what its tree held when it closed, never changes another account's tree.
QString AccountIniPath(const QString& name);
// The show file: AccountIniPath("showinfo").
QString ShowInfoIniPath();

// Every navigation module, each {0, 0, module id, 0}, for a user without a right of his own
// (roleId not above 0) and for one whose right names no module (a right the rights editor never
// limited); otherwise the treeguidshow rows of his right. "查询数据库 treeguidshow失败" and none
// when the query fails; none while no one is logged in.
std::vector<ModuleShowInfo> BuildModuleShowList();

// Each entry's isshow from the show file (default 0).
void LoadModuleShowFlags(std::vector<ModuleShowInfo>& list);

// Rewrites the section: "1" for every entry shown, nothing for the others.
void SaveModuleShowFlags(const std::vector<ModuleShowInfo>& list);

// The ids of the shown entries; the ids of all entries when none is shown.
std::vector<int> ShownModuleIds(const std::vector<ModuleShowInfo>& list);
