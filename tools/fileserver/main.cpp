// pelto-fileserver: the file server that Pelto's file library, attachments and pictures use.
// It keeps the files under one root folder and answers the client's requests over TCP.
#include "FileStore.h"
#include "Refusals.h"
#include "Session.h"
#include "StoreTypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Clients that come while every session is taken and wait to be told so.
constexpr int kRefusalsWaitingMax = 256;
// The exit status when another server keeps its files in the root.
constexpr int kExitRootInUse = 3;

// The sessions under way, up to their cap, each on a thread of its own. The threads are joined:
// those that ended whenever the server looks (Reap), the rest when it stops (StopAll), which
// ends their connections so that every one of them returns at once.
class CSessions
{
public:
    explicit CSessions(int most) : m_most(most) {}
    ~CSessions() { StopAll(); }
    CSessions(const CSessions&) = delete;
    CSessions& operator=(const CSessions&) = delete;

    // Starts a session for the connection; false (the connection is handed back) when every
    // session is taken.
    bool Start(CTcpSocket* connection, CFileStore& store, int idleMs)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || static_cast<int>(m_sessions.size()) >= m_most)
            return false;
        auto entry = m_sessions.emplace(m_sessions.end());
        entry->descriptor = connection->Descriptor();
        try {
            entry->thread =
                std::thread([this, entry, socket = std::move(*connection), &store, idleMs]() mutable {
                    CSession session(std::move(socket), store, idleMs);
                    session.Run();
                    // Before the connection closes with the session: its descriptor is not ours to end any
                    // more.
                    std::lock_guard ended(m_mutex);
                    entry->descriptor = -1;
                    entry->ended = true;
                });
        } catch (const std::system_error&) {
            m_sessions.erase(entry); // no thread to be had: the connection closes
        }
        return true;
    }

    // Joins the threads whose sessions have ended.
    void Reap()
    {
        std::list<Entry> ended;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_sessions.begin(); it != m_sessions.end();) {
                const auto next = std::next(it);
                if (it->ended)
                    ended.splice(ended.end(), m_sessions, it);
                it = next;
            }
        }
        for (Entry& entry : ended)
            entry.thread.join();
    }

    // Ends every connection and joins every session.
    void StopAll()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (const Entry& entry : m_sessions) {
                if (entry.descriptor >= 0)
                    ::shutdown(entry.descriptor, SHUT_RDWR);
            }
        }
        // No session starts or leaves the list any more: it is read without the lock.
        for (Entry& entry : m_sessions) {
            if (entry.thread.joinable())
                entry.thread.join();
        }
        m_sessions.clear();
    }

private:
    struct Entry
    {
        std::thread thread;
        int descriptor = -1; // the connection's, while its session runs
        bool ended = false;
    };
    std::mutex m_mutex;
    const int m_most;
    bool m_stopping = false;
    std::list<Entry> m_sessions;
};

// A positive whole number of an option, or 0 when it is not one.
int PositiveOption(const QCommandLineParser& parser, const QCommandLineOption& option, int most)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    return ok && value > 0 && value <= most ? value : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelto-fileserver"));
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT stop the server: they are taken from a descriptor by the main thread
    // alone (every thread started later inherits the mask), which then ends the sessions and
    // joins every thread before it returns.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const CFd stopped(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    // Large buffers (parts of files, listings) come from and go back to the system each time,
    // instead of staying with the heap of whichever thread used them last.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pelto file server"));
    parser.addHelpOption();
    const QCommandLineOption rootOption(
        QStringLiteral("root"), QStringLiteral("Folder the files are kept in."), QStringLiteral("DIR"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 6666; 0 picks a free one)."),
                                        QStringLiteral("PORT"), QStringLiteral("6666"));
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("IPv4 address to listen on (default 127.0.0.1)."),
                                          QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption connectionsOption(
        QStringLiteral("max-connections"),
        QStringLiteral("Clients served at one time (default 64); more are refused."), QStringLiteral("COUNT"),
        QStringLiteral("64"));
    const QCommandLineOption idleOption(
        QStringLiteral("idle-seconds"),
        QStringLiteral(
            "Seconds a client may stay quiet (default 600; within a request or a transfer 180 at most)."),
        QStringLiteral("SECONDS"), QStringLiteral("600"));
    parser.addOptions({rootOption, portOption, listenOption, connectionsOption, idleOption});
    parser.process(app);

    if (!parser.isSet(rootOption)) {
        std::fprintf(stderr, "pelto-fileserver: --root DIR is required\n");
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "pelto-fileserver: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    const int maxConnections = PositiveOption(parser, connectionsOption, 100000);
    const int idleSeconds = PositiveOption(parser, idleOption, 24 * 3600);
    if (maxConnections == 0 || idleSeconds == 0) {
        std::fprintf(stderr,
                     "pelto-fileserver: --max-connections and --idle-seconds take a positive number\n");
        return 2;
    }
    const int idleMs = idleSeconds * 1000;

    CFileStore store(parser.value(rootOption));
    switch (store.Prepare()) {
    case CFileStore::Prepared::Ready:
        break;
    case CFileStore::Prepared::Unusable:
        std::fprintf(stderr, "pelto-fileserver: cannot use folder %s\n", qPrintable(store.Root()));
        return 1;
    case CFileStore::Prepared::InUse:
        std::fprintf(stderr, "pelto-fileserver: folder %s is in use by another pelto-fileserver\n",
                     qPrintable(store.Root()));
        return kExitRootInUse;
    }
    CTcpListener listener;
    // Room for every client the server answers at a time, served or refused, to wait for its turn
    // without its connection being put off (the system may allow fewer: net.core.somaxconn).
    if (!listener.Listen(parser.value(listenOption), static_cast<quint16>(port),
                         maxConnections + kRefusalsWaitingMax)) {
        std::fprintf(stderr, "pelto-fileserver: cannot listen on %s:%u (error %d)\n",
                     qPrintable(parser.value(listenOption)), port, listener.LastError());
        return 1;
    }
    // Whoever started the server (a test with --port 0) reads the port from this line.
    std::printf("pelto-fileserver listening on %s:%u, root %s\n", qPrintable(parser.value(listenOption)),
                static_cast<unsigned>(listener.Port()), qPrintable(store.Root()));
    std::fflush(stdout);

    CRefusals refusals(kRefusalsWaitingMax);
    CSessions sessions(maxConnections);
    for (;;) {
        // Ended sessions are joined at least once a second.
        pollfd waits[2] = {{listener.Descriptor(), POLLIN, 0}, {stopped.Get(), POLLIN, 0}};
        ::poll(waits, stopped.IsOpen() ? 2 : 1, 1000);
        sessions.Reap();
        if (waits[1].revents != 0)
            break;
        if (waits[0].revents == 0)
            continue;
        CTcpSocket connection = listener.Accept(0);
        if (!connection.IsOpen()) {
            if (listener.LastError() != ETIMEDOUT)
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // out of descriptors, say
            continue;
        }
        if (!sessions.Start(&connection, store, idleMs))
            refusals.Take(std::move(connection)); // closed at once when too many wait already
    }
    listener.Close();
    sessions.StopAll();
    return 0;
}
