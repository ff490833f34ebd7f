#pragma once

#include "common/hooks/DialogHook.h"

struct AnnouncementInfo;

// Dialogs served by the team module.

// "目标设置", opened by the dashboard.
DialogHook<void()>& TargetSettingsDialog();
// One announcement shown read-only ("公告"), opened by the dashboard.
DialogHook<void(const AnnouncementInfo& announcement)>& AnnouncementDialog();
