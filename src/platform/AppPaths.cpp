#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

// Constant-initialised (QString's default constructor is constexpr), so it is empty before any
// dynamic initialisation runs, whatever the order of the translation units.
QString g_appDir;

QString ResolveAppDir()
{
    const QByteArray home = qgetenv("PELTO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(QString::fromLocal8Bit(home)).absolutePath());
    // Works before QCoreApplication exists (the database object is built during static init).
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    if (target.isEmpty())
        return {};
    const QString dir = QFileInfo(target).absolutePath();
    return dir == QLatin1String("/") ? QString() : dir;
}

QString ConfigPath(const QString& name)
{
    return g_appDir + QStringLiteral("/config/") + name;
}

QString AppPath(const QString& relative)
{
    return g_appDir + QLatin1Char('/') + relative;
}
