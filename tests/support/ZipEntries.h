#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading a zip package (.docx, .xlsx) back in tests: the names of its entries, and one
// entry's bytes (empty when it is missing or the file is no zip).
QStringList ZipEntryNames(const QString& path);
QByteArray ReadZipEntry(const QString& path, const QString& name);
// Puts `data` into the package as entry `name` (deflated), in place of an entry of that name;
// false when the package cannot be written.
bool PutZipEntry(const QString& path, const QString& name, const QByteArray& data);
