#pragma once

#include <QByteArray>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

// A descriptor, closed when it goes.
class CFd
{
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(CFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CFd& operator=(CFd&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Writes all `size` bytes to the descriptor; false on an error.
inline bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Whether a name of an open folder is a plain file (a link is not followed); its state in *info.
inline bool IsPlainFile(int folderFd, const char* name, struct stat* info)
{
    return ::fstatat(folderFd, name, info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info->st_mode);
}

// Calls visit(entry) with each entry of an open folder but "." and ".."; false when the folder
// could not be read to its end (no descriptor left, no right to read it, a failing disk).
template <typename Visit> bool ForEachEntry(int folderFd, Visit visit)
{
    // A descriptor of its own, which closedir closes: readdir moves its position.
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    for (;;) {
        // readdir ends the folder and fails alike, with a null: only a failure sets errno
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            visit(*entry);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole;
}

// A hash of a file's device and inode, for the tables kept by file.
inline size_t HashOfFile(dev_t device, ino_t inode)
{
    return std::hash<quint64>()(static_cast<quint64>(inode)) ^
           (std::hash<quint64>()(static_cast<quint64>(device)) << 1);
}

// Where a client's folder or file lies below the root: the local names of the folder's parts
// and of the file (empty for a folder).
struct StoredName
{
    QList<QByteArray> folder;
    QByteArray name;
};
