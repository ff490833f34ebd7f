#pragma once

#include "data/TeamRows.h"

#include <QString>

#include <vector>

// The steps of logging in against members that the login dialog and the clear-all-data
// command share. Each shows its own failure message and returns false.

// Inserts the administrator "admin" with the digest of the default password when members is
// empty ("查询账号失败", "插入管理员信息失败").
bool EnsureAdministrator();

// Checks the account and the password's digest against members and fills g_currentUser from
// the one matching row: its own right, flags, department and member lists. No row, or more
// than one, is "账号或者密码错误"; a failed query "查询密码账号失败".
bool LoginMember(const QString& account, const QString& password);

// Rebuilds g_currentUser.allMembers, visibleMembers and visibleDepartments for the user's
// right and department. Also used after the team views change members or departments.
void BuildMemberLists();

// g_currentUser.queryCustType and gloabsetId from gloabset (the last row wins).
void LoadGloabset();

// Members of one department (all members when department is below 0), appended to `out`;
// "查询数据库 members失败" on failure. Nothing while no one is logged in.
bool LoadMembers(int department, std::vector<DeptMemberInfo>& out);

// Every Department row; "查询数据库 Department失败" on failure. Nothing while no one is
// logged in.
bool LoadDepartments(std::vector<DepartmentInfo>& out);

// Every department below `name` (compared ignoring case), depth first; each department is
// visited once, so a cycle of parent names ends.
std::vector<DepartmentInfo> CollectSubDepartments(const std::vector<DepartmentInfo>& departments,
                                                  const QString& name);
