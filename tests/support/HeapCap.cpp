#include "support/HeapCap.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's own interface (GCC ships no header of it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace {

constexpr int kOverCap = 77;

#if defined(__SANITIZE_ADDRESS__)
// The child's heap growth since the cap was set. Blocks it frees that were taken before count
// off too, which only ever lets it grow a little more.
long long g_grown = 0;
long long g_cap = 0;

void OnMalloc(const volatile void*, size_t size)
{
    g_grown += static_cast<long long>(size);
    if (g_grown > g_cap)
        ::_exit(kOverCap);
}

void OnFree(const volatile void* block)
{
    g_grown -= static_cast<long long>(__sanitizer_get_allocated_size(block));
}
#endif

// Sets the cap in the child.
void CapMemory(size_t capBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space at start, so a limit on the address
    // space cannot tell: its allocator reports every block instead.
    g_cap = static_cast<long long>(capBytes);
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#else
    // Whatever the child maps from now on counts against its address space.
    QFile statm(QStringLiteral("/proc/self/statm"));
    const long long pages =
        statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(0).toLongLong() : 0;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + capBytes;
    const rlimit cap{limit, limit};
    ::setrlimit(RLIMIT_AS, &cap);
#endif
}

bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Runs `work` in a child made ready by `limit` and gives the child's wait status (-1 when no child
// could be started); `text` gets what `work` returned when the child ended by returning (status 0).
int RunInChild(const std::function<void()>& limit, const std::function<QString()>& work, QString* text)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        limit();
        const QByteArray result = work().toUtf8();
        ::_exit(WriteAll(fds[1], result) ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (status == 0)
        *text = QString::fromUtf8(data);
    return status;
}

} // namespace

testing::AssertionResult RunUnderHeapCap(size_t capBytes, const std::function<QString()>& work, QString* text)
{
    const int status = RunInChild([capBytes] { CapMemory(capBytes); }, work, text);
    if (status == 0)
        return testing::AssertionSuccess();
    if (status < 0)
        return testing::AssertionFailure() << "no child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOverCap)
        return testing::AssertionFailure() << "the child went past its cap of " << (capBytes >> 20) << " MB";
    return testing::AssertionFailure()
           << "the child ended with status " << status << " (an allocation past the cap, or a crash)";
}

testing::AssertionResult RunWithinProcessorSeconds(unsigned seconds, const std::function<QString()>& work,
                                                   QString* text)
{
    const int status = RunInChild(
        [seconds] {
            const rlimit limit{seconds, seconds + 1};
            ::setrlimit(RLIMIT_CPU, &limit);
            ::alarm(300);
        },
        work, text);
    if (status == 0)
        return testing::AssertionSuccess();
    if (status < 0)
        return testing::AssertionFailure() << "no child";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return testing::AssertionFailure() << "the child worked longer than " << seconds << " s";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return testing::AssertionFailure() << "the child waited five minutes without an answer";
    return testing::AssertionFailure() << "the child ended with status " << status << " (a crash)";
}
