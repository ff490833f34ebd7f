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

// g_currentUser.queryCustType and gloabsetId from gloabset (the last row wins).
void LoadGloabset();
