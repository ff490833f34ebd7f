#include "team/TeamModule.h"

#include "common/ViewRegistry.h"
#include "common/hooks/TeamDialogs.h"
#include "platform/Dialogs.h"
#include "team/DepartmentView.h"
#include "team/DialogChoosers.h"
#include "team/MemberRightView.h"
#include "team/MemberView.h"
#include "team/TeamManageView.h"

#include <QApplication>

void RegisterTeamModule()
{
    RegisterViewClass(QStringLiteral("CTeamManageView"), [] { return new CTeamManageView; });
    RegisterViewClass(QStringLiteral("CMemberRightView"), [] { return new CMemberRightView; });
    RegisterViewClass(QStringLiteral("CDepartmentView"), [] { return new CDepartmentView; });
    RegisterViewClass(QStringLiteral("CMemberView"), [] { return new CMemberView; });
    ChooseMembersDialog().Install([](std::vector<DeptMemberInfo>& chosen) {
        CDialogMemberSelect dialog(QApplication::activeWindow());
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        chosen = dialog.selectedMembers;
        return true;
    });
}
