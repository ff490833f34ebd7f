#pragma once

#include <QString>

#include <functional>

// Opens a web address or a local page with the desktop's handler; false when the desktop has
// none for it. Tests install a hook in place of the desktop (a null hook restores it).
bool ShellOpenUrl(const QString& url);
// Whether the desktop names a program for the kind of the local file (asked of xdg-mime, which
// the desktop's opener follows); true when there is no such tool to ask or it does not answer,
// so that the desktop itself decides.
bool DesktopHasHandlerFor(const QString& path);
void SetOpenUrlHook(std::function<bool(const QString& url)> hook);

// Opens a web address in the desktop's browser; without a browser the user is told so, with the
// address to open by hand.
void OpenWebAddress(const QString& url);
QString NoBrowserText(const QString& url);
