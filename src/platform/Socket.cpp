/*
 * Gives blocking calls over non-blocking descriptors: an operation is tried at once, and only when
 * the system says it would block does a poll wait for it. Connecting first resolves the name, on a
 * separate thread unless the address is dotted, and then connects under the same deadline. Sending
 * and receiving instead start a new time-out at each wait. The listener hands accepted descriptors
 * to socket objects, which own and close them. The lookup function is the state shared by all
 * connections and has its own mutex.
 */
#include "platform/Socket.h"
#include "platform/WorkerThread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Descriptors stay non-blocking inside this file; every wait is a poll() with a time-out.
void PrepareDescriptor(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int one = 1;
    // Requests and replies are written in one piece each; small acknowledgements must not wait
    // for the peer's delayed ACK.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// poll() on one descriptor, restarted after signals with the time that is left.
// 1 ready, 0 time-out, -1 error (errno set).
int PollOne(int fd, short events, int timeoutMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            // With no time left poll still looks once without waiting, so a descriptor that is
            // ready already is reported as ready.
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        // Ready also covers an error or a hang-up on the descriptor; the caller's next operation
        // on it brings out the reason.
        return r == 0 ? 0 : 1;
    }
}

// Asks for IPv4 only and takes the first address found, which is already in network byte order.
bool SystemLookup(const QByteArray& name, quint32* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

// Guards g_lookup, which may be replaced while other threads connect.
std::mutex g_lookupMutex;
NameLookup g_lookup;

// Returns a copy, so the lookup itself runs without the mutex and a later replacement does not
// disturb it.
NameLookup CurrentLookup()
{
    std::lock_guard lock(g_lookupMutex);
    return g_lookup ? g_lookup : NameLookup(SystemLookup);
}

// The time left until a deadline, for poll(): -1 without a deadline, never below 0.
int MillisecondsLeft(const std::optional<SteadyClock::time_point>& deadline)
{
    if (!deadline)
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - SteadyClock::now()).count();
    // Part of a millisecond rounds down to 0, which the callers take as the deadline having
    // passed.
    return left > 0 ? static_cast<int>(std::min<long long>(left, INT_MAX)) : 0;
}

// The longest a wait runs before it looks at the cancel flag again.
constexpr int kCancelSliceMs = 100;

bool Cancelled(const std::atomic_bool* cancel)
{
    return cancel && cancel->load();
}

// One lookup on its own thread. The caller may stop waiting for it; whichever side ends last
// frees the state.
struct LookupState
{
    // Guards all the fields below, which the lookup thread sets and the waiter reads.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool found = false;
    quint32 address = 0;
};

// 0 found, else the error: EHOSTUNREACH (no such name), ETIMEDOUT, ECANCELED or EAGAIN (no thread).
int LookUp(const QByteArray& name, quint32* address, const std::optional<SteadyClock::time_point>& deadline,
           const std::atomic_bool* cancel)
{
    // The job and the waiter each hold a reference, so a lookup that ends after the waiter has
    // given up still writes to live memory. The name and the lookup function are copied into the
    // job for the same reason.
    auto state = std::make_shared<LookupState>();
    const bool started = StartUnwaitedJob([state, name, lookup = CurrentLookup()] {
        quint32 found = 0;
        bool ok = false;
        try {
            ok = lookup(name, &found);
        } catch (...) {
            ok = false; // a lookup that throws found nothing; the waiter hears so at once
        }
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->found = ok;
        state->address = found;
        state->done.notify_all();
    });
    if (!started)
        return EAGAIN;
    std::unique_lock lock(state->mutex);
    // The result is checked before the cancel flag and the deadline, so an answer that has come in
    // is used even if time ran out meanwhile. The loop also covers wake-ups without a result.
    while (!state->finished) {
        if (Cancelled(cancel))
            return ECANCELED;
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return ETIMEDOUT;
        // With a cancel flag and 250 ms left the waits are about 100, 100 and 50 ms; without the
        // flag it is one wait of 250. With neither flag nor deadline the slice is -1, a wait
        // without limit.
        const int slice = cancel ? (left < 0 ? kCancelSliceMs : std::min(left, kCancelSliceMs)) : left;
        if (slice < 0)
            state->done.wait(lock);
        else
            state->done.wait_for(lock, std::chrono::milliseconds(slice));
    }
    if (!state->found)
        return EHOSTUNREACH;
    *address = state->address;
    return 0;
}

// The address of host:port; 0 or the error of LookUp. A dotted address needs no lookup, and an
// empty host name is the local machine.
int ResolveIpv4(const QString& host, quint16 port, sockaddr_in* out,
                const std::optional<SteadyClock::time_point>& deadline, const std::atomic_bool* cancel)
{
    *out = {};
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    const QByteArray name = host.trimmed().isEmpty() ? QByteArray("127.0.0.1") : host.trimmed().toUtf8();
    // Succeeds only for a dotted address, which it stores in network byte order; anything else
    // goes on to the lookup.
    if (inet_pton(AF_INET, name.constData(), &out->sin_addr) == 1)
        return 0;
    quint32 address = 0;
    const int error = LookUp(name, &address, deadline, cancel);
    if (error == 0)
        out->sin_addr.s_addr = address;
    return error;
}

} // namespace

CTcpSocket::CTcpSocket(int descriptor) : m_fd(descriptor)
{
    if (m_fd >= 0)
        PrepareDescriptor(m_fd);
}

CTcpSocket::~CTcpSocket()
{
    Close();
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
CTcpSocket::CTcpSocket(CTcpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_lastError(other.m_lastError)
{
}

CTcpSocket& CTcpSocket::operator=(CTcpSocket&& other) noexcept
{
    // Moving a socket onto itself must not close the connection it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_lastError = other.m_lastError;
    }
    return *this;
}

void CTcpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CTcpSocket::ConnectResult CTcpSocket::Connect(const QString& host, quint16 port, int timeoutMs,
                                              const std::atomic_bool* cancel)
{
    Close();
    std::optional<SteadyClock::time_point> deadline;
    // One deadline serves both phases: of 5000 ms, a lookup that takes 3000 leaves 2000 for the
    // connection.
    if (timeoutMs >= 0)
        deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_in address;
    if (const int error = ResolveIpv4(host, port, &address, deadline, cancel); error != 0) {
        m_lastError = error;
        // A cancel gives the same result whether it comes during the lookup or during the
        // connection.
        return error == ECANCELED ? ConnectResult::ConnectFailed : ConnectResult::ResolveFailed;
    }
    // The descriptor stays in a local variable until the connection stands, so after any failure
    // the object is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_lastError = errno;
        return ConnectResult::ConnectFailed;
    }
    PrepareDescriptor(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // On a non-blocking descriptor EINPROGRESS means that the connection is under way; any
        // other error is final.
        if (errno != EINPROGRESS) {
            m_lastError = errno;
            ::close(fd);
            return ConnectResult::ConnectFailed;
        }
        // Waits in slices when a cancel may come, so that it is seen soon.
        int ready = 0;
        int error = 0;
        for (;;) {
            if (Cancelled(cancel)) {
                error = ECANCELED;
                break;
            }
            const int left = MillisecondsLeft(deadline);
            if (left == 0) {
                error = ETIMEDOUT;
                break;
            }
            const int slice = cancel ? (left < 0 ? kCancelSliceMs : std::min(left, kCancelSliceMs)) : left;
            ready = PollOne(fd, POLLOUT, slice);
            if (ready != 0)
                break;
        }
        socklen_t length = sizeof error;
        // A descriptor turns writable when the connection fails as well as when it succeeds.
        // SO_ERROR tells which: it puts 0 into error on success and the reason otherwise. A cancel
        // or time-out set in the loop is kept.
        if (error == 0 && ready < 0)
            error = errno;
        else if (error == 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error != 0) {
            m_lastError = error;
            ::close(fd);
            return ConnectResult::ConnectFailed;
        }
    }
    m_fd = fd;
    m_lastError = 0;
    return ConnectResult::Ok;
}

// Turns the three results of PollOne into a bool and records the reason for a false one; errno
// must be read before any other call.
bool CTcpSocket::Wait(short events, int timeoutMs)
{
    const int r = PollOne(m_fd, events, timeoutMs);
    if (r > 0)
        return true;
    m_lastError = r == 0 ? ETIMEDOUT : errno;
    return false;
}

// The time-out applies to each wait, not to the whole: with 1000 ms, a peer that takes some bytes
// every 900 ms is never timed out. After a false result part of the data may have been sent
// already.
bool CTcpSocket::SendAll(const char* data, qsizetype length, int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = ENOTCONN;
        return false;
    }
    qsizetype sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL makes a connection the peer has closed an EPIPE error here instead of a
        // SIGPIPE signal.
        const ssize_t n = ::send(m_fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(POLLOUT, timeoutMs))
                return false;
            continue;
        }
        m_lastError = n < 0 ? errno : ECONNRESET;
        return false;
    }
    return true;
}

bool CTcpSocket::SendFile(int fileFd, qint64 offset, qint64 length, int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = ENOTCONN;
        return false;
    }
    // sendfile is given its own position to advance, so the file's read position is neither used
    // nor moved.
    off_t at = static_cast<off_t>(offset);
    const off_t end = at + static_cast<off_t>(length);
    while (at < end) {
        const ssize_t n = ::sendfile(m_fd, fileFd, &at, static_cast<size_t>(end - at));
        if (n > 0)
            continue; // sendfile moved `at` on
        if (n == 0) {
            m_lastError = EIO; // the file is shorter than it was
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!Wait(POLLOUT, timeoutMs))
                return false;
            continue;
        }
        m_lastError = errno;
        return false;
    }
    return true;
}

// Each piece received starts the time-out anew. On failure the buffer may hold a part of the data,
// and its size is not reported.
bool CTcpSocket::ReceiveExactly(char* buffer, qsizetype length, int timeoutMs)
{
    qsizetype received = 0;
    while (received < length) {
        const qsizetype n = ReceiveSome(buffer + received, length - received, timeoutMs);
        if (n <= 0) {
            // For -1 the reason has been recorded by ReceiveSome and must stay as it is.
            if (n == 0)
                m_lastError = ECONNRESET;
            return false;
        }
        received += n;
    }
    return true;
}

qsizetype CTcpSocket::ReceiveSome(char* buffer, qsizetype maxLength, int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = ENOTCONN;
        return -1;
    }
    for (;;) {
        // Reads before waiting, so data that is already there costs no poll. It returns with
        // whatever came, which may be less than maxLength.
        const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(maxLength), 0);
        if (n >= 0) {
            if (n == 0)
                m_lastError = ECONNRESET;
            return n;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = errno;
            return -1;
        }
        if (!Wait(POLLIN, timeoutMs))
            return -1;
    }
}

bool CTcpSocket::WaitReadable(int timeoutMs)
{
    return m_fd >= 0 && Wait(POLLIN, timeoutMs);
}

// Takes effect for lookups that start afterwards; one already running keeps its copy.
void SetNameLookup(NameLookup lookup)
{
    std::lock_guard lock(g_lookupMutex);
    g_lookup = std::move(lookup);
}

CTcpListener::~CTcpListener()
{
    Close();
}

void CTcpListener::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CTcpListener::Listen(const QString& address, quint16 port, int backlog)
{
    Close();
    sockaddr_in bindAddress{};
    bindAddress.sin_family = AF_INET;
    bindAddress.sin_port = htons(port);
    // Only a dotted address is taken; a host name ends in EINVAL and is not looked up.
    if (inet_pton(AF_INET, address.toUtf8().constData(), &bindAddress.sin_addr) != 1) {
        m_lastError = EINVAL;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    int one = 1;
    // Lets a restarted server bind its port again while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // getsockname comes after bind because only then is the port known when 0 was asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&bindAddress), sizeof bindAddress) != 0 ||
        ::listen(fd, backlog) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        m_lastError = errno;
        ::close(fd);
        return false;
    }
    const int flags = fcntl(fd, F_GETFL, 0);
    // A waiting client may vanish between poll and accept; on a non-blocking descriptor accept
    // then returns at once instead of hanging past the time-out.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    m_fd = fd;
    m_port = ntohs(bound.sin_port);
    return true;
}

CTcpSocket CTcpListener::Accept(int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = ENOTCONN;
        return CTcpSocket();
    }
    for (;;) {
        // On Linux the new descriptor does not inherit the listener's non-blocking mode; the
        // CTcpSocket constructor sets it.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return CTcpSocket(fd);
        // ECONNABORTED concerns one client that left before it was accepted, so the next one is
        // tried.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = errno;
            return CTcpSocket();
        }
        const int r = PollOne(m_fd, POLLIN, timeoutMs);
        if (r <= 0) {
            m_lastError = r == 0 ? ETIMEDOUT : errno;
            return CTcpSocket();
        }
    }
}
