#pragma once

#include <QString>

// Passwords the program would otherwise carry built in. Each is a setting of config/security.ini,
// section "Passwords", whose default is the value the program has always shipped with, so a site
// can change them without a new build. Read here and nowhere else.

// The first password of the administrator account that a login inserts into an empty members
// table (key "adminpassword", default "907381").
QString DefaultAdminPassword();

// The password of the demonstration member "test123" (key "demopassword"; by default the
// administrator's first password, "907381").
QString DemoMemberPassword();
