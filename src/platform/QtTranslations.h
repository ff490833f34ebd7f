#pragma once

class QTranslator;

// Loads Qt's own Chinese texts (the print, preview and file dialogs, the standard buttons) into
// the application, whatever the desktop's language: the program speaks Chinese throughout.
// Returns the installed translator (owned by the application), or null when Qt's translation
// files are not installed (Debian qt6-translations-l10n); those dialogs then stay in English.
QTranslator* InstallQtChineseTranslations();
