#include "platform/ShellServices.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

std::function<bool(const QString&)>& OpenUrlHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

bool DesktopHasHandlerFor(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return true;
    const QString kind = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), kind});
    // A local look-up in the desktop's settings: it answers at once or not at all.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool ShellOpenUrl(const QString& url)
{
    if (OpenUrlHook())
        return OpenUrlHook()(url);
    const QUrl target = QUrl::fromUserInput(url);
    // The desktop's opener starts in the background and reports success even when no program
    // takes the file: ask first, so the caller can tell the user where the file is.
    if (target.isLocalFile() && !DesktopHasHandlerFor(target.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(target);
}

void SetOpenUrlHook(std::function<bool(const QString& url)> hook)
{
    OpenUrlHook() = std::move(hook);
}

QString NoBrowserText(const QString& url)
{
    return QStringLiteral("没有找到可以打开网页的浏览器，请在浏览器中打开：\n%1").arg(url);
}

void OpenWebAddress(const QString& url)
{
    if (!ShellOpenUrl(url))
        ShowMessage(NoBrowserText(url));
}
