/*
 * Makes the team hooks on first use. A hook whose accessor was not yet called is not in the list
 * SaveDialogHooks works through, since HookBehind enters it on creation.
 */
#include "common/hooks/TeamDialogs.h"

DialogHook<void()>& TargetSettingsDialog()
{
    return HookBehind<&TargetSettingsDialog>(PeltoModule::Team);
}

DialogHook<void(const AnnouncementInfo&)>& AnnouncementDialog()
{
    return HookBehind<&AnnouncementDialog>(PeltoModule::Team);
}

DialogHook<bool(std::vector<DeptMemberInfo>&)>& ChooseMembersDialog()
{
    return HookBehind<&ChooseMembersDialog>(PeltoModule::Team);
}

DialogHook<bool(QString&)>& AuditorChoiceDialog()
{
    return HookBehind<&AuditorChoiceDialog>(PeltoModule::Team);
}
