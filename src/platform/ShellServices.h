#pragma once

#include <QString>

#include <functional>

// Opens a web address or a local page with the desktop's handler; false when the desktop has
// none for it. Tests install a hook in place of the desktop (a null hook restores it).
bool ShellOpenUrl(const QString& url);
void SetOpenUrlHook(std::function<bool(const QString& url)> hook);

// Opens a web address in the desktop's browser; without a browser the user is told so, with the
// address to open by hand.
void OpenWebAddress(const QString& url);
QString NoBrowserText(const QString& url);
