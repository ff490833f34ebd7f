// libFuzzer harness of the file-server client's readers of replies (platform/fileserver): any
// bytes, played by a peer as the server's replies to a download, a delete or a listing (and to the
// listing a refused download or delete is followed by, and to the connections the client opens
// again), go through the client. Nothing crashes or leaks; a result that says the file is gone is a
// refused download that says so, or a delete that is done; a download that failed leaves no file
// behind, one that succeeded leaves the file. Not part of the build: see scripts/fuzz-fileserver.
//
// The input: one byte that picks the exchange (and the download's kind), then the replies, each a
// u16 length (little-endian) and that many bytes. The peer sends the next reply each time the
// client has sent a message, and closes a connection on which the client stays quiet.
#include "platform/Socket.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Reads one message of the client (its u32 length, then the rest, dropped); false when none comes
// within waitMs, or the connection failed.
bool ReadClientMessage(CTcpSocket& socket, int waitMs)
{
    char length[4];
    if (!socket.ReceiveExactly(length, 4, waitMs))
        return false;
    quint32 rest = GetU32(length);
    if (rest < 4 || rest > 8u * 1024 * 1024)
        return false;
    rest -= 4;
    char buffer[4096];
    while (rest > 0) {
        const qsizetype n = std::min<quint32>(rest, sizeof buffer);
        if (!socket.ReceiveExactly(buffer, n, waitMs))
            return false;
        rest -= static_cast<quint32>(n);
    }
    return true;
}

void Fail(const char* what, const FileServerResult& r)
{
    std::fprintf(stderr, "%s (ok %d, gone %d, full %d, left out %lld, message %s)\n", what, int(r.ok),
                 int(r.gone), int(r.full), static_cast<long long>(r.leftOut), qPrintable(r.message));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static CTcpListener* listener = [] {
        auto* l = new CTcpListener;
        if (!l->Listen(QStringLiteral("127.0.0.1"), 0)) {
            std::fprintf(stderr, "cannot listen\n");
            std::abort();
        }
        return l;
    }();
    static QTemporaryDir* local = new QTemporaryDir;

    const uint8_t pick = data[0];
    std::vector<QByteArray> replies;
    for (size_t at = 1; at + 2 <= size;) {
        const size_t length = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
        replies.emplace_back(reinterpret_cast<const char*>(data + at + 2), qsizetype(length));
        at += 2 + length;
    }

    std::atomic_bool done{false};
    std::thread peer([&] {
        size_t next = 0;
        while (!done.load()) {
            CTcpSocket connection = listener->Accept(5);
            if (!connection.IsOpen())
                continue;
            // Each message of the client is answered with the next reply; a client that stays
            // quiet (it waits for more than the reply held), or replies that ran out, end the
            // connection.
            while (next < replies.size() && ReadClientMessage(connection, 10))
                if (!connection.SendAll(replies[next++], 100))
                    break;
        }
    });

    CFileServerClient client(QStringLiteral("127.0.0.1"), listener->Port());
    FileServerTimeouts timeouts;
    timeouts.connectMs = 1000;
    timeouts.replyMs = 100;
    timeouts.firstAnswerMs = 100;
    timeouts.transferStallMs = 100;
    timeouts.deleteStallMs = 100;
    client.SetTimeouts(timeouts);
    FileServerLimits limits;
    limits.downloadMaxBytes = 1024 * 1024;
    client.SetLimits(limits);

    const QString folder = QStringLiteral("\\BillInfo\\PayRecord_1");
    const QString name = QStringLiteral("发票.png");
    const QString target = QDir(local->path()).filePath(name);
    switch (pick % 5) {
    case 0:
    case 1:
    case 2: {
        const DownloadMode modes[] = {DownloadMode::CreateNew, DownloadMode::Replace,
                                      DownloadMode::ReplacePicture};
        const FileServerResult r = client.Download(folder, name, target, modes[pick % 3]);
        if (r.gone && (r.ok || !r.message.endsWith(QStringLiteral("，服务端已没有该文件"))))
            Fail("a download of a file gone says otherwise", r);
        if (r.ok != QFile::exists(target))
            Fail("the file is there when the download failed, or not there when it succeeded", r);
        break;
    }
    case 3: {
        const FileServerResult r = client.Delete(folder, name);
        if (r.gone && !r.ok)
            Fail("a delete of a file gone is not done", r);
        break;
    }
    default: {
        std::vector<RemoteFileEntry> entries;
        const FileServerResult r = client.ListServerFolder(folder, &entries);
        if (r.gone || (!r.ok && !entries.empty()))
            Fail("a listing that failed gives entries, or a listing says a file is gone", r);
        // only a listing of as many entries as one carries says that the folder may hold more
        if (r.full && !r.ok)
            Fail("a listing that failed says it is full", r);
        if (!r.full && entries.size() >= size_t(kFolderListMost))
            Fail("a listing of all a listing carries does not say it is full", r);
        for (const RemoteFileEntry& e : entries)
            if (!IsSafeRemoteName(e.name))
                Fail("a listing gives a name that leaves its folder", r);
        // the files left out are counted only of a listing that came
        if (r.leftOut < 0 || (!r.ok && r.leftOut != 0))
            Fail("a listing counts the files it left out wrongly", r);
        break;
    }
    }
    client.Disconnect();
    done = true;
    peer.join();
    // nothing is left behind for the next input, a temporary file least of all
    for (const QString& left :
         QDir(local->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (left != name) {
            std::fprintf(stderr, "left behind: %s\n", qPrintable(left));
            std::abort();
        }
        QFile::remove(QDir(local->path()).filePath(left));
    }
    return 0;
}
