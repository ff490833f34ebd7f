#pragma once

#include <QString>

#include <functional>

// Opens a web address or a local page with the desktop's handler. Tests install a hook in
// place of the desktop (a null hook restores it).
void ShellOpenUrl(const QString& url);
void SetOpenUrlHook(std::function<void(const QString& url)> hook);
