#include "platform/ShellServices.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<void(const QString&)>& OpenUrlHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void ShellOpenUrl(const QString& url)
{
    if (OpenUrlHook()) {
        OpenUrlHook()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(url));
}

void SetOpenUrlHook(std::function<void(const QString& url)> hook)
{
    OpenUrlHook() = std::move(hook);
}
