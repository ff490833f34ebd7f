#pragma once

#include "data/TeamRows.h"

#include <QString>

#include <vector>

// The record of the logged-in user. Filled by the login (and again after all data are
// cleared) and read everywhere: the name as owner in SQL filters, the right checks, and the
// members whose rows the user may see. The login fills it from the member's own row and right:
// only the seeded administrator account has rightId -1.
struct CurrentUserInfo
{
    int memberId = 0;
    int loggedIn = 0; // 1 once a login succeeded
    QString account;
    QString name; // the member's name as stored in members.name
    int roleId = 0;
    int rightId = 0;      // -1 is the administrator, who passes every check and sees every row
    int departmentId = 0; // 0: no department; non-zero selects department scope
    QString departmentName;
    RightsInfo rights;
    std::vector<DeptMemberInfo> visibleMembers; // whose rows the user may see under department scope
    std::vector<DepartmentInfo> visibleDepartments;
    std::vector<DeptMemberInfo> allMembers;
    int gloabsetId = 0;
    int queryCustType = 0;

    bool IsAdministrator() const { return rightId == -1; }
};

extern CurrentUserInfo g_currentUser;

// The rule of every guarded action: the flag is granted or the user is the administrator.
bool HasRight(int RightsInfo::*flag);
