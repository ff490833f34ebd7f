/*
 * Grants a right when its flag is non-zero or rightId is -1, reading the one shared user record.
 */
#include "data/CurrentUser.h"

CurrentUserInfo g_currentUser;

bool HasRight(int RightsInfo::*flag)
{
    return g_currentUser.rightId == -1 || g_currentUser.rights.*flag != 0;
}
