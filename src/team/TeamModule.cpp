/*
 * Connects the team views and dialogs to the registries in common, so other code can open them by
 * class name or through a hook without including their headers. RegisterTeamModule hands over a
 * factory for each view class and a handler for each dialog hook. A handler builds its dialog on
 * the stack over the active window, prepares it with OnInitDialog and then runs it modally.
 */
#include "team/TeamModule.h"

#include "common/ViewRegistry.h"
#include "common/hooks/TeamDialogs.h"
#include "platform/Dialogs.h"
#include "team/AnnouncementView.h"
#include "team/AppraisalView.h"
#include "team/AuditView.h"
#include "team/DepartmentView.h"
#include "team/DialogAudit.h"
#include "team/DialogChoosers.h"
#include "team/DialogTargetSet.h"
#include "team/MemberRightView.h"
#include "team/MemberView.h"
#include "team/TeamManageView.h"

#include <QApplication>

void RegisterTeamModule()
{
    // The string is the key a view is later created by, so it has to stay in step with the callers
    // that ask for it.
    RegisterViewClass(QStringLiteral("CTeamManageView"), [] { return new CTeamManageView; });
    RegisterViewClass(QStringLiteral("CMemberRightView"), [] { return new CMemberRightView; });
    RegisterViewClass(QStringLiteral("CDepartmentView"), [] { return new CDepartmentView; });
    RegisterViewClass(QStringLiteral("CMemberView"), [] { return new CMemberView; });
    RegisterViewClass(QStringLiteral("CAppraisalView"), [] { return new CAppraisalView; });
    RegisterViewClass(QStringLiteral("CAuditView"), [] { return new CAuditView; });
    RegisterViewClass(QStringLiteral("CAnnouncementView"), [] { return new CAnnouncementView; });
    AnnouncementDialog().Install([](const AnnouncementInfo& announcement) {
        CDialogAnnouncement dialog(QApplication::activeWindow());
        dialog.readOnly = true;
        dialog.announcement = announcement;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
    // Cancelling returns false and leaves the caller's auditor as it was.
    AuditorChoiceDialog().Install([](QString& auditor) {
        CDialogAuditPersion dialog(QApplication::activeWindow());
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        auditor = dialog.auditPersion;
        return true;
    });
    TargetSettingsDialog().Install([] {
        CDialogTargetSet dialog(QApplication::activeWindow());
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
    ChooseMembersDialog().Install([](std::vector<DeptMemberInfo>& chosen) {
        CDialogMemberSelect dialog(QApplication::activeWindow());
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        // Replaces what the caller had chosen before; nothing is appended.
        chosen = dialog.selectedMembers;
        return true;
    });
}
