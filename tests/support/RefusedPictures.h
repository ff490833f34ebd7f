#pragma once

// Server folders holding one picture the server will not give, as a test sets them up on the
// server's disk: a picture with a control character in its name deleted between the listing and its
// fetch, in a folder whose listing leaves out a name in GBK bytes; or a picture the server may not
// read. The two good pictures "b.png" and "c.png" come after it in the server's order.

#include "support/FileServerPeer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace refused_pictures {

struct Case
{
    const char* label;
    const char* preload; // the library the server runs with (tests/support/preload)
    QString refused;     // the picture's name
};

// "gone": the server deletes a file whose content begins with "VANISH" as it opens it; "unreadable":
// the server may not read a file its mode forbids, whoever runs it.
inline const Case kCases[] = {
    {"gone", "pelto_folder_neighbour", QStringLiteral("a\u0001.png")},
    {"unreadable", "pelto_unreadable_folders", QStringLiteral("a.png")},
};

inline QByteArray PngBytes(QColor color)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Writes a file under a name given as bytes (no text in UTF-8 among them).
inline bool WriteRawName(const QString& folder, const QByteArray& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

// Fills the server folder `onDisk` for the case.
inline bool SetUpFolder(const Case& c, const QString& onDisk)
{
    bool made = WriteRawName(onDisk, "b.png", PngBytes(Qt::blue)) &&
                WriteRawName(onDisk, "c.png", PngBytes(Qt::green));
    if (QByteArray(c.label) == "gone")
        return made && WriteRawName(onDisk, "\xb1\xa8\xbc\xdb.png", PngBytes(Qt::red)) && // 报价 in GBK
               WriteRawName(onDisk, c.refused.toUtf8(), "VANISH, as soon as the server opens it");
    made = made && WriteRawName(onDisk, c.refused.toUtf8(), PngBytes(Qt::red));
    return made && ::chmod(QFile::encodeName(onDisk + "/" + c.refused).constData(), 0) == 0;
}

} // namespace refused_pictures
