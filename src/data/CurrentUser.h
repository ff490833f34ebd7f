#pragma once

#include "team/Rights.h"
#include "team/TeamRecords.h"

#include <QString>

#include <vector>

// The logged-in user, filled by the login (and again after all data were cleared) and read
// everywhere: the name as owner in filters, the right checks, the members the user may see.
// The login fills it from the member's own row: administrator (rightId -1) only for the
// seeded admin account.
struct CurrentUserInfo
{
    int memberId = 0;
    int loggedIn = 0;
    QString account;
    QString name;
    int roleId = 0;       // the member's right id; selects the treeguidshow rows
    int rightId = 0;      // effective right: -1 passes every check and sees every row
    int departmentId = 0; // non-zero selects department scope
    QString departmentName;
    RightsInfo rights;
    std::vector<DeptMemberInfo> visibleMembers;
    std::vector<DepartmentInfo> visibleDepartments;
    std::vector<DeptMemberInfo> allMembers;
    int gloabsetId = 0;
    int queryCustType = 0;
};

extern CurrentUserInfo g_currentUser;
