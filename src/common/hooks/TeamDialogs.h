#pragma once

#include "common/hooks/DialogHook.h"

#include <QString>

struct AnnouncementInfo;

// Dialogs served by the team module.

// "目标设置", opened by the dashboard.
DialogHook<void()>& TargetSettingsDialog();
// One announcement shown read-only ("公告"), opened by the dashboard.
DialogHook<void(const AnnouncementInfo& announcement)>& AnnouncementDialog();
// The auditor chooser of a submission for audit ("选择审核人"), opened by the file library:
// true with the auditor's member name.
DialogHook<bool(QString& auditor)>& AuditorChoiceDialog();
