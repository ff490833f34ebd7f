#pragma once

#include "common/hooks/DialogHook.h"

#include <QString>

#include <vector>

struct AnnouncementInfo;
struct DeptMemberInfo;

// Dialogs served by the team module.

// "目标设置", opened by the dashboard.
DialogHook<void()>& TargetSettingsDialog();
// One announcement shown read-only ("公告"), opened by the dashboard.
DialogHook<void(const AnnouncementInfo& announcement)>& AnnouncementDialog();
// The member chooser ("选择成员"), opened by the finance module's account editor for its viewers:
// true on OK with the chosen members in the chooser's row order; false (chosen untouched) when
// cancelled.
DialogHook<bool(std::vector<DeptMemberInfo>& chosen)>& ChooseMembersDialog();
// The auditor chooser of a submission for audit ("选择审核人"), opened by the file library:
// true with the auditor's member name.
DialogHook<bool(QString& auditor)>& AuditorChoiceDialog();
