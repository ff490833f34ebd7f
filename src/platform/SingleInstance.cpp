/*
 * Takes an exclusive flock without waiting and keeps its descriptor open until destruction.
 */
#include "platform/SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstanceLock::CSingleInstanceLock(const QString& path) : m_path(path) {}

CSingleInstanceLock::~CSingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock
}

CSingleInstanceLock::Outcome CSingleInstanceLock::TryLock()
{
    // A second open would conflict with this object's own lock and report another holder.
    if (m_fd >= 0)
        return Outcome::Locked;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Outcome::Unavailable;
    int r = 0;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Read before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Outcome::HeldByOther : Outcome::Unavailable;
    }
    m_fd = fd;
    return Outcome::Locked;
}
