// Loaded into pelto-fileserver by a test (LD_PRELOAD): folders the server cannot read. The server
// reads its folders as a user that may not override their modes, whoever runs it, so that a folder
// made unreadable (chmod 000) is one even to a server run by root: the rights to pass over a file's
// mode go from the process as it loads, before it starts any thread. And while the file that
// PELTO_NO_DESCRIPTORS_WHILE names exists, every folder the server opens fails as in a process
// that has no descriptor left (EMFILE). (A limit lowered for real would leave the sanitizers of
// the test build, which open a pipe to look at memory, without one either.)
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <initializer_list>

namespace {

__attribute__((constructor)) void DropTheRightToReadEveryFolder()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[right / 32].effective &= ~(1u << (right % 32));
        data[right / 32].permitted &= ~(1u << (right % 32));
        data[right / 32].inheritable &= ~(1u << (right % 32));
    }
    syscall(SYS_capset, &header, data);
}

// Whether the server has no descriptor left now.
bool NoDescriptorLeft()
{
    const char* mark = std::getenv("PELTO_NO_DESCRIPTORS_WHILE");
    return mark && syscall(SYS_faccessat, AT_FDCWD, mark, F_OK, 0) == 0;
}

int OpenAt(const char* real, int folder, const char* name, int flags, mode_t mode)
{
    if ((flags & O_DIRECTORY) != 0 && NoDescriptorLeft()) {
        errno = EMFILE;
        return -1;
    }
    using Open = int (*)(int, const char*, int, ...);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, real));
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
