#include "platform/ShellServices.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<bool(const QString&)>& OpenUrlHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

bool ShellOpenUrl(const QString& url)
{
    if (OpenUrlHook())
        return OpenUrlHook()(url);
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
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
