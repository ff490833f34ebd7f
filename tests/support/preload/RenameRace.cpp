// Loaded into pelto-fileserver by a test (LD_PRELOAD): right after a file whose name begins with
// "raced-" is renamed into place, another program writes to it before the server looks at the
// file again, as a program on the server's machine that watches the folder might. It overwrites
// the first eight bytes with "replaced" (the size stays the same) a little later, so that the
// write shows in the file's modification time whatever the clock of the file system.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0 && std::strncmp(to, "raced-", 6) == 0) {
        const timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        const int fd = openat(toFolder, to, O_WRONLY | O_CLOEXEC);
        // Should the write fail, the test finds the file unchanged and says so.
        if (fd >= 0 && pwrite(fd, "replaced", 8, 0) == 8)
            fsync(fd);
        if (fd >= 0)
            close(fd);
    }
    return result;
}
