#pragma once

class QTranslator;

// Loads Qt's own Chinese texts (the print, preview and file dialogs, the standard buttons) into
// the application, whatever the desktop's language: the program speaks Chinese throughout.
// Returns the installed translator (owned by the application), or null when Qt's translation
// files are not installed (Debian qt6-translations-l10n); those dialogs then stay in English.
QTranslator* InstallQtChineseTranslations();

// Makes Chinese (China) the program's default locale for what Qt shows (the calendars of the date
// pickers, the dates, sizes and kinds in the file dialogs) and installs Qt's Chinese texts. Only
// what is shown follows it: dates and numbers are stored and read in fixed formats, never through
// a locale. Returns the translator as InstallQtChineseTranslations does.
QTranslator* UseChineseLocale();
