#include "data/Settings.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"

namespace {
QString SecuritySetting(const QString& key, const QString& defaultValue)
{
    const QString value = GetProfileString(ConfigPath(QStringLiteral("base.ini")), QStringLiteral("Security"),
                                           key, defaultValue);
    // An empty value would leave an account that anyone could enter.
    return value.isEmpty() ? defaultValue : value;
}
} // namespace

QString DefaultAdminPassword()
{
    return SecuritySetting(QStringLiteral("adminpassword"), QStringLiteral("907381"));
}

QString DemoMemberPassword()
{
    return SecuritySetting(QStringLiteral("demopassword"), QStringLiteral("test123"));
}
