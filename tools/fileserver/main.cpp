// pelto-fileserver: the file server that Pelto's file library, attachments and pictures use.
// It keeps the files under one root folder and answers the client's requests over TCP.
#include "FileStore.h"
#include "Session.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelto-fileserver"));
    std::signal(SIGPIPE, SIG_IGN);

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
    parser.addOptions({rootOption, portOption, listenOption});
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

    // One thread per connection; the server runs until it is stopped by a signal.
    for (;;) {
        CTcpSocket connection = listener.Accept(-1);
        if (!connection.IsOpen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // out of descriptors, say
            continue;
        }
        std::thread([socket = std::move(connection), &store]() mutable {
            CSession session(std::move(socket), store);
            session.Run();
        }).detach();
    }
}
