#include "data/CurrentUser.h"

CurrentUserInfo g_currentUser;
