#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading a zip package (.docx, .xlsx) back in tests: the names of its entries, and one
// entry's bytes (empty when it is missing or the file is no zip).
QStringList ZipEntryNames(const QString& path);
QByteArray ReadZipEntry(const QString& path, const QString& name);
