// Loaded into pelto-fileserver by a test (LD_PRELOAD): counts the character converters the server
// opens (iconv_open) and keeps the count, as decimal text, in the file that PELTO_ICONV_COUNT
// names. The file is replaced whole at each count, so that a reader never sees half of one.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" iconv_t iconv_open(const char* to, const char* from)
{
    using Open = iconv_t (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    static std::mutex mutex;
    static long count = 0;
    if (const char* path = std::getenv("PELTO_ICONV_COUNT")) {
        const std::lock_guard lock(mutex);
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%ld\n", ++count);
        char partial[4096];
        std::snprintf(partial, sizeof partial, "%s.partial", path);
        const int fd = open(partial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Should the write fail, the test finds no count and says so.
        if (fd >= 0 && write(fd, text, static_cast<size_t>(length)) == length && close(fd) == 0)
            std::rename(partial, path);
        else if (fd >= 0)
            close(fd);
    }
    return real(to, from);
}
