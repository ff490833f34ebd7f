#pragma once

#include "common/hooks/DialogHook.h"

#include <vector>

struct ModuleShowInfo;

// Dialogs served by the shell.

// "显示界面设置": the navigation items with tick boxes. User mode (rightsMode false): rows are the
// items offered, checkedIds the ticked ones; rights mode (the rights editor): every item is
// offered and rows are the ticked ones. True when confirmed, with rows the ticked items.
DialogHook<bool(bool rightsMode, std::vector<ModuleShowInfo>& rows, const std::vector<int>& checkedIds)>&
ModuleDisplayDialog();
