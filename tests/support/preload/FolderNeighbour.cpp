// Loaded into pelto-fileserver by a test (LD_PRELOAD): another program beside the server acts on
// the files of its folder as the server touches them. A file whose content begins with "VANISH"
// is deleted the moment the server opens it to read it, as one deleted just after a listing named
// it; a file whose content begins with "LOCKED" cannot be deleted, as one the system keeps (the
// deletion fails with EPERM). The marks are in the content, so that a test can take them away.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

constexpr size_t kMarkSize = 6;

// Whether the file `name` of the folder `folder` begins with `mark`; looked at with the system's
// own calls, which this library does not stand in for.
bool BeginsWith(int folder, const char* name, const char* mark)
{
    const int fd = static_cast<int>(
        syscall(SYS_openat, folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (fd < 0)
        return false;
    char start[kMarkSize];
    const ssize_t n = pread(fd, start, kMarkSize, 0);
    close(fd);
    return n == static_cast<ssize_t>(kMarkSize) && std::memcmp(start, mark, kMarkSize) == 0;
}

int OpenAt(const char* real, int folder, const char* name, int flags, mode_t mode)
{
    using Open = int (*)(int, const char*, int, ...);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, real));
    const bool reading = (flags & O_ACCMODE) == O_RDONLY && (flags & (O_CREAT | O_DIRECTORY)) == 0;
    if (reading && BeginsWith(folder, name, "VANISH"))
        syscall(SYS_unlinkat, folder, name, 0);
    return open(folder, name, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, int))
               : 0;
}

} // namespace

extern "C" int openat(int folder, const char* name, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenAt("openat", folder, name, flags, mode);
}

extern "C" int openat64(int folder, const char* name, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenAt("openat64", folder, name, flags, mode);
}

extern "C" int unlinkat(int folder, const char* name, int flags)
{
    using Unlink = int (*)(int, const char*, int);
    static const auto real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlinkat"));
    if ((flags & AT_REMOVEDIR) == 0 && BeginsWith(folder, name, "LOCKED")) {
        errno = EPERM;
        return -1;
    }
    return real(folder, name, flags);
}
