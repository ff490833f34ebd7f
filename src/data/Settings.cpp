/*
 * Reads two account passwords from the settings file through one helper that falls back to a
 * built-in default. The two keys are independent: changing only adminpassword leaves the
 * demonstration member's password as it was.
 */
#include "data/Settings.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"

namespace {
QString PasswordSetting(const QString& key, const QString& defaultValue)
{
    const QString value = GetProfileString(ConfigPath(QStringLiteral("security.ini")),
                                           QStringLiteral("Passwords"), key, defaultValue);
    // An empty value would leave an account that anyone could enter.
    return value.isEmpty() ? defaultValue : value;
}
} // namespace

QString DefaultAdminPassword()
{
    return PasswordSetting(QStringLiteral("adminpassword"), QStringLiteral("907381"));
}

QString DemoMemberPassword()
{
    return PasswordSetting(QStringLiteral("demopassword"), QStringLiteral("907381"));
}
