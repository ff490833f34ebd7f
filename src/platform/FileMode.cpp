/*
 * Works out permission bits for files the program writes: an existing regular file's own bits,
 * else 0666 without the bits of the creation mask (022 gives 0644).
 */
#include "platform/FileMode.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The process's file-creation mask, read without changing it (other threads may create files).
mode_t CreationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    // umask() can be read only by setting it, hence the second call that restores it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

mode_t NewFileMode()
{
    return 0666 & ~CreationMask();
}

mode_t UserFileMode(const QString& target)
{
    struct stat existing;
    // stat follows links, so a link to a file yields that file's mode.
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return NewFileMode();
}
