#pragma once

#include "data/SqlCondition.h"
#include "data/TeamRows.h"

#include <QString>

#include <vector>

// Reading and writing members, departments, rights and the modules a right may see. Every
// loader shows its own failure message ("查询数据库 <table>失败") and returns false; every write
// returns whether it was stored.

// The members rows that meet the condition (every row when it is empty), all columns.
bool LoadMemberRows(std::vector<MemberInfo>& out, const SqlCondition& where = {});
// Members of one department (all members when department is below 0), appended to `out` with
// their department id, name and id. Nothing while no one is logged in.
bool LoadDeptMembers(int department, std::vector<DeptMemberInfo>& out);
// Inserts the member (right 0) and sets its memberid; false when nothing was stored.
bool InsertMember(MemberInfo& member);
// Writes every column but password, isonline, lastip and memberright.
bool UpdateMember(const MemberInfo& member);
// Writes only the password digest.
bool SetMemberPassword(int memberid, const QString& digest);
bool SetMemberRight(int memberid, int rightid);
bool SetMemberDepartment(int memberid, int departmentid);
bool DeleteMember(int memberid);
// Whether customers still name the member as seller (also when the query failed).
bool MemberOwnsCustomers(const QString& name);

// Every right with its rightset rows; nothing while no one is logged in.
bool LoadRightsWithSets(std::vector<MemberRightWithSetInfo>& out);
// Every Department row; nothing while no one is logged in.
bool LoadDepartments(std::vector<DepartmentInfo>& out);
// The treeguidshow rows of one right.
bool LoadModuleRows(int rightid, std::vector<ModuleShowInfo>& out);
// Appends the module rows of one right, whoever is logged in; false (after its message) when the
// query failed.
bool ReadModuleShowRows(int rightid, std::vector<ModuleShowInfo>& out);

// A new right with its rows and modules in one transaction; sets the ids. False: nothing stored.
bool CreateRight(MemberRightWithSetInfo& right, const std::vector<ModuleShowInfo>& modules);
// Writes the flags into the right's rows (a category without a row gets one, so no flag is
// dropped) and, when modulesChanged, replaces its modules; one transaction. The right's rows
// come back as stored.
bool ModifyRight(MemberRightWithSetInfo& right, const RightsInfo& flags, bool modulesChanged,
                 const std::vector<ModuleShowInfo>& modules);
// The right with its rows and modules; members keep their right id.
bool DeleteRight(int rightid);

// A new department; sets its id.
bool InsertDepartment(DepartmentInfo& department);
// Renames the department and the parentname of its direct children, in one transaction; the
// children follow the name the department has as stored, and nothing else of it changes.
bool RenameDepartment(int departmentid, const QString& newName);
bool DeleteDepartment(int departmentid);
// Whether members belong to the department (also when the query failed).
bool DepartmentHasMembers(int departmentid);

// Every department below `name` (compared ignoring case), depth first; each department is
// visited once, so a cycle of parent names ends.
std::vector<DepartmentInfo> CollectSubDepartments(const std::vector<DepartmentInfo>& departments,
                                                  const QString& name);

// Rebuilds g_currentUser.allMembers, visibleMembers and visibleDepartments from the database for
// the user's right and department: the login, the member views and the department view call it.
void RefreshCurrentUserLists();
