// pelto-fileserver: the file server that Pelto's file library, attachments and pictures use.
// It keeps the files under one root folder and answers the client's requests over TCP.
#include "FileStore.h"
#include "Refusals.h"
#include "Session.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <malloc.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Clients that come while every session is taken and wait to be told so.
constexpr int kRefusalsWaitingMax = 256;

// The sessions under way, up to their cap.
class CSessionSlots
{
public:
    explicit CSessionSlots(int most) : m_most(most) {}
    bool Take()
    {
        std::lock_guard lock(m_mutex);
        if (m_taken >= m_most)
            return false;
        ++m_taken;
        return true;
    }
    void Give()
    {
        std::lock_guard lock(m_mutex);
        --m_taken;
    }

private:
    std::mutex m_mutex;
    const int m_most;
    int m_taken = 0;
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
    if (!store.Prepare()) {
        std::fprintf(stderr, "pelto-fileserver: cannot use folder %s\n", qPrintable(store.Root()));
        return 1;
    }
    CTcpListener listener;
    if (!listener.Listen(parser.value(listenOption), static_cast<quint16>(port))) {
        std::fprintf(stderr, "pelto-fileserver: cannot listen on %s:%u (error %d)\n",
                     qPrintable(parser.value(listenOption)), port, listener.LastError());
        return 1;
    }
    // Whoever started the server (a test with --port 0) reads the port from this line.
    std::printf("pelto-fileserver listening on %s:%u, root %s\n", qPrintable(parser.value(listenOption)),
                static_cast<unsigned>(listener.Port()), qPrintable(store.Root()));
    std::fflush(stdout);

    // One thread per session, as many as the slots allow; the server runs until it is stopped by
    // a signal, so the threads are not joined: each gives its slot back when its client is done.
    CSessionSlots sessionSlots(maxConnections);
    CRefusals refusals(kRefusalsWaitingMax);
    for (;;) {
        CTcpSocket connection = listener.Accept(-1);
        if (!connection.IsOpen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // out of descriptors, say
            continue;
        }
        if (!sessionSlots.Take()) {
            refusals.Take(std::move(connection)); // closed at once when too many wait already
            continue;
        }
        try {
            std::thread([socket = std::move(connection), &store, &sessionSlots, idleMs]() mutable {
                CSession(std::move(socket), store, idleMs).Run();
                sessionSlots.Give();
            }).detach();
        } catch (const std::system_error&) {
            sessionSlots.Give(); // no thread to be had: the connection closes
        }
    }
}
