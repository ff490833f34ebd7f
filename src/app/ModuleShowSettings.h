#pragma once

#include "data/TeamRows.h"

#include <vector>

// The navigation modules of the display settings: which a right may see (treeguidshow) and
// which are shown (showinfo.ini, section "ShowTree", key = module id, value 1).

// For a user without a right of his own (roleId not above 0) every navigation module, each
// {0, 0, module id, 0}; otherwise the treeguidshow rows of his right ("查询数据库 treeguidshow失败"
// and none when the query fails; none while no one is logged in).
std::vector<ModuleShowInfo> BuildModuleShowList();

// Each entry's isshow from showinfo.ini (default 0).
void LoadModuleShowFlags(std::vector<ModuleShowInfo>& list);

// Rewrites the section: "1" for every entry shown, nothing for the others.
void SaveModuleShowFlags(const std::vector<ModuleShowInfo>& list);

// The ids of the shown entries; the ids of all entries when none is shown.
std::vector<int> ShownModuleIds(const std::vector<ModuleShowInfo>& list);
