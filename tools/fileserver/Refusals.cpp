/*
 * Answers surplus connections from one background thread. Take queues a socket under the mutex and
 * writes to the eventfd; Run, woken by it, moves the queue into its own list, polls those sockets
 * together, and closes each once ReadAndAnswer is done with it or its deadline has passed.
 * m_waiting counts queued and polled clients alike, so the limit covers both.
 */
#include "Refusals.h"

#include "Session.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A refused client that has not sent its whole request yet.
struct Waiting
{
    CTcpSocket socket;
    QByteArray received; // the request so far, length field first
    Clock::time_point deadline;
};

// Reads what the client has sent; true when it is done with: answered, or gone, or sending
// something that is not a request (requests are one header long at most).
bool ReadAndAnswer(Waiting& client)
{
    const qsizetype have = client.received.size();
    // Asks for the length field alone, then for just what the request still lacks, so a read never
    // runs past its end.
    const qsizetype want = have < 4 ? 4 : static_cast<qsizetype>(GetU32(client.received.constData()));
    char buffer[kFileServerHeaderSize];
    const qsizetype n = client.socket.ReceiveSome(buffer, want - have, 0);
    if (n <= 0)
        return true;
    client.received.append(buffer, n);
    // Bytes already queued behind the length field make the next poll return at once, so nothing
    // is lost by leaving here.
    if (client.received.size() < 4)
        return false;
    const quint32 length = GetU32(client.received.constData());
    // The upper bound also keeps later reads within `buffer`.
    if (length < kFileServerAckSize || length > kFileServerHeaderSize)
        return true;
    if (static_cast<quint32>(client.received.size()) < length)
        return false;
    const QByteArray reply = CSession::Refusal(BodyCommand(client.received.mid(4)));
    if (!reply.isEmpty())
        client.socket.SendAll(reply, 0); // a few bytes into an empty send buffer: they fit at once
    return true;
}

} // namespace

CRefusals::CRefusals(int most) : m_most(most), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_thread = std::thread([this] { Run(); });
}

CRefusals::~CRefusals()
{
    {
        // The flag is set before the wake-up, so the round that follows it finds m_stop and the
        // join ends.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof one);
    m_thread.join();
}

bool CRefusals::Take(CTcpSocket socket)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting >= m_most || !m_wake.IsOpen())
            return false;
        ++m_waiting;
        m_incoming.push_back(std::move(socket));
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof one);
    return true;
}

void CRefusals::Run()
{
    std::vector<Waiting> waiting;
    std::vector<pollfd> polls;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            for (CTcpSocket& socket : m_incoming)
                waiting.push_back({std::move(socket), {}, Clock::now() + std::chrono::milliseconds(kWaitMs)});
            m_incoming.clear();
        }
        polls.assign(1, pollfd{m_wake.Get(), POLLIN, 0});
        // With no client waiting, this alone bounds the poll.
        Clock::time_point nearest = Clock::now() + std::chrono::milliseconds(kWaitMs);
        for (const Waiting& client : waiting) {
            polls.push_back(pollfd{client.socket.Descriptor(), POLLIN, 0});
            nearest = std::min(nearest, client.deadline);
        }
        // The cast drops fractions: 2.7 ms left gives 2, and the 1 added below makes it 3, so the
        // poll does not spin just short of a deadline.
        const auto waitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
        ::poll(polls.data(), polls.size(), static_cast<int>(std::max<qint64>(waitMs, 0) + 1));
        if (polls[0].revents != 0) {
            quint64 count = 0;
            // Reading sets the counter back to zero; otherwise every later poll would return at
            // once.
            [[maybe_unused]] const ssize_t read = ::read(m_wake.Get(), &count, sizeof count);
        }
        const Clock::time_point now = Clock::now();
        int done = 0;
        for (size_t i = 0; i < waiting.size(); ++i) {
            Waiting& client = waiting[i];
            // polls[0] is the eventfd, hence i + 1. Reading comes before the deadline check, so a
            // request completed at the last moment is still answered.
            const bool over = (polls[i + 1].revents != 0 && ReadAndAnswer(client)) || now >= client.deadline;
            if (over) {
                client.socket.Close();
                ++done;
            }
        }
        if (done == 0)
            continue;
        // Erased only after the loop, since erasing inside it would shift clients away from their
        // poll entries.
        std::erase_if(waiting, [](const Waiting& client) { return !client.socket.IsOpen(); });
        std::lock_guard lock(m_mutex);
        m_waiting -= done;
    }
}
