// Loaded into pelto-fileserver by a test (LD_PRELOAD): counts the entries the server reads from
// its folders (readdir), so that a test can tell how many times a listing went over a folder.
// At each closedir the count so far is kept, as decimal text, in the file that PELTO_FOLDER_SCANS
// names; the file is replaced whole, so that a reader never sees half of one.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<long> g_entries{0};

template <typename Entry> Entry* Counted(Entry* entry)
{
    if (entry)
        g_entries.fetch_add(1, std::memory_order_relaxed);
    return entry;
}

void KeepCount()
{
    const char* path = std::getenv("PELTO_FOLDER_SCANS");
    if (!path)
        return;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", g_entries.load());
    char partial[4096];
    std::snprintf(partial, sizeof partial, "%s.partial", path);
    const int fd = open(partial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Should the write fail, the test finds no count and says so.
    if (fd >= 0 && write(fd, text, static_cast<size_t>(length)) == length && close(fd) == 0)
        std::rename(partial, path);
    else if (fd >= 0)
        close(fd);
}

} // namespace

extern "C" dirent* readdir(DIR* dir)
{
    using Read = dirent* (*)(DIR*);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "readdir"));
    return Counted(real(dir));
}

extern "C" dirent64* readdir64(DIR* dir)
{
    using Read = dirent64* (*)(DIR*);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "readdir64"));
    return Counted(real(dir));
}

extern "C" int closedir(DIR* dir)
{
    using Close = int (*)(DIR*);
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "closedir"));
    const int result = real(dir);
    KeepCount();
    return result;
}
