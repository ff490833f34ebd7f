#pragma once

#include <QString>
#include <QStringList>

// INI files with the semantics of the Windows private-profile functions: sections and keys
// compare ignoring case, a missing file, section or key gives the default, values are trimmed
// (and a pair of enclosing double quotes dropped), writes keep every other line of the file,
// create the file and its folder when needed, and replace the file atomically. Files are UTF-8.
// `file` is a full path; ConfigPath() of platform/AppPaths.h gives the config folder's files.

QString GetProfileString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue = {});

// The leading integer of the value (an optional sign, then digits); the default when the key is
// missing; 0 when the value starts with no digit.
int GetProfileInt(const QString& file, const QString& section, const QString& key, int defaultValue = 0);

// Writes key=value into the section (added at the end of the file when missing). False when the
// file cannot be written.
bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);
bool WriteProfileInt(const QString& file, const QString& section, const QString& key, int value);

// Removes one key, or a whole section with all its keys.
bool DeleteProfileKey(const QString& file, const QString& section, const QString& key);
bool DeleteProfileSection(const QString& file, const QString& section);

// The keys of a section and the sections of a file, in file order, as spelt in the file.
QStringList GetProfileKeys(const QString& file, const QString& section);
QStringList GetProfileSections(const QString& file);
