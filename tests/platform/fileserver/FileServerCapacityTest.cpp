// pelto-fileserver's limits: clients served at one time, quiet and slow clients, free space, and files
// too long for the protocol.
#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"
#include "platform/fileserver/FileServerIo.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>

namespace {

namespace Code = FileServerCode;

// Whether the server closes the connection within timeoutMs; what it sends first is read and dropped.
bool ClosedByServerWithin(CTcpSocket& socket, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char buffer[4096];
    for (;;) {
        const qsizetype n = socket.ReceiveSome(buffer, sizeof buffer, int(deadline.remainingTime()));
        if (n == 0 || (n < 0 && socket.LastError() == ECONNRESET))
            return true;
        if (n < 0 || deadline.hasExpired())
            return false;
    }
}

CTcpSocket Connect(const CFileServerProcess& server)
{
    return ConnectToFileServer(QStringLiteral("127.0.0.1"), server.Port(), 5000);
}

QByteArray Md5Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

TEST(FileServerCapacity, ClientsBeyondTheCapGetTheRefusalOfTheirRequest)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/docs/a.txt"), "kept"));
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("up.txt"));
    ASSERT_TRUE(WriteAll(source, "new"));

    // Two clients keep their connections: the server is full.
    CFileServerClient first(QStringLiteral("127.0.0.1"), server.Port());
    EXPECT_EQ(first.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("docs")).size(), 32);
    CTcpSocket second = ConnectToFileServer(QStringLiteral("127.0.0.1"), server.Port(), 5000);
    ASSERT_TRUE(second.IsOpen());

    // The server closes each refused connection: every exchange below starts a new one.
    CFileServerClient late(QStringLiteral("127.0.0.1"), server.Port());
    const QString target = local.filePath(QStringLiteral("a.txt"));
    EXPECT_EQ(
        late.Download(QStringLiteral("docs"), QStringLiteral("a.txt"), target, DownloadMode::Replace).message,
        QStringLiteral("服务端下载文件: %1失败").arg(target));
    late.Disconnect();
    EXPECT_EQ(late.Upload(source, QStringLiteral("docs"), QStringLiteral("up.txt")).message,
              QStringLiteral("接收未定义回应，不能上传"));
    late.Disconnect();
    EXPECT_EQ(late.Delete(QStringLiteral("docs"), QStringLiteral("a.txt")).message,
              QStringLiteral("删除文件失败"));
    late.Disconnect();
    EXPECT_EQ(late.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("docs")), QString());
    late.Disconnect();
    // A folder the server did not list is no empty folder: the listing fails with its refusal.
    std::vector<RemoteFileEntry> entries;
    const FileServerResult listing = late.ListServerFolder(QStringLiteral("docs"), &entries);
    EXPECT_FALSE(listing.ok);
    EXPECT_EQ(listing.message, QStringLiteral("服务端读取文件列表失败"));
    EXPECT_TRUE(entries.empty());
    late.Disconnect();
    EXPECT_EQ(late.SetDatabasePassword(QStringLiteral("secret123")).message,
              QStringLiteral("文件服务器忙，请稍后再试"));
    late.Disconnect();
    EXPECT_TRUE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/up.txt")));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A client that leaves frees its place.
    second.Close();
    FileServerResult again;
    const QDeadlineTimer deadline(5000);
    for (;;) {
        again = late.Download(QStringLiteral("docs"), QStringLiteral("a.txt"), target, DownloadMode::Replace);
        if (again.ok || deadline.hasExpired())
            break;
        late.Disconnect();
        QThread::msleep(20);
    }
    EXPECT_TRUE(again.ok) << again.message.toStdString();
}

TEST(FileServerCapacity, QuietClientsAreLetGoAndComeBack)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("1"),
                               QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/docs/a.txt"), "kept"));

    // A connection that says nothing is closed after the idle time, and its place is free again.
    CTcpSocket quiet = ConnectToFileServer(QStringLiteral("127.0.0.1"), server.Port(), 5000);
    ASSERT_TRUE(quiet.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    char byte;
    EXPECT_EQ(quiet.ReceiveSome(&byte, 1, 10000), 0); // closed by the server, not timed out here
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    QString digest;
    const QDeadlineTimer deadline(5000);
    while (digest.isEmpty() && !deadline.hasExpired()) {
        digest = client.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("docs"));
        if (digest.isEmpty()) {
            client.Disconnect();
            QThread::msleep(20);
        }
    }
    EXPECT_EQ(digest.size(), 32);
    // The client's kept connection goes quiet too; its next exchange connects again.
    QThread::msleep(1500);
    EXPECT_EQ(client.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("docs")), digest);
}

TEST(FileServerCapacity, EveryClientBeyondTheCapIsAnswered)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("1")});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/docs/a.txt"), "kept"));
    CFileServerClient first(QStringLiteral("127.0.0.1"), server.Port());
    EXPECT_EQ(first.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("docs")).size(), 32);
    // Refused clients that have not said what they want yet.
    std::vector<CTcpSocket> silent;
    for (int i = 0; i < 16; ++i) {
        silent.push_back(Connect(server));
        ASSERT_TRUE(silent.back().IsOpen());
    }
    CFileServerClient late(QStringLiteral("127.0.0.1"), server.Port());
    EXPECT_EQ(late.Delete(QStringLiteral("docs"), QStringLiteral("a.txt")).message,
              QStringLiteral("删除文件失败"));
    EXPECT_TRUE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/a.txt")));
}

// With --idle-seconds 1, a client that stops in the middle of an exchange is let go after about a
// second, as one that is quiet between requests is.
TEST(FileServerCapacity, ClientsQuietInsideAnExchangeAreLetGoAfterTheIdleTime)
{
    CFileServerProcess server({QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/docs/a.txt"), "kept"));
    const FileServerPacket download{Code::Download, "docs", "a.txt", 0, {}};
    const FileServerPacket upload{Code::Upload, "docs", "up.txt", 10, {}};
    const FileServerPacket data{Code::UploadWhole, "docs", "up.txt", 10, "0123456789"};
    const struct
    {
        const char* what;
        std::function<void(CTcpSocket&)> script;
    } cases[] = {
        {"inside a request", [&](CTcpSocket& s) { s.SendAll(download.Encode().left(100), 1000); }},
        {"inside an upload's data",
         [&](CTcpSocket& s) {
             s.SendAll(upload.Encode(), 1000);
             EXPECT_EQ(ReadMessage(s), FileServerAck{Code::UploadReady}.Encode());
             s.SendAll(data.Encode().left(530), 1000);
         }},
        {"before acknowledging a download's size",
         [&](CTcpSocket& s) {
             s.SendAll(download.Encode(), 1000);
             EXPECT_EQ(GetU16(ReadMessage(s).constData() + 4), Code::FileSize);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTcpSocket socket = Connect(server);
        ASSERT_TRUE(socket.IsOpen());
        c.script(socket);
        EXPECT_TRUE(ClosedByServerWithin(socket, 5000));
    }
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/up.txt")));
}

TEST(FileServerCapacity, AClientTricklingAMessageIsLetGoByTheMessageBound)
{
    CFileServerProcess server({QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(server.Started());
    const QByteArray request = FileServerPacket{Code::Download, "docs", "a.txt", 0, {}}.Encode();
    CTcpSocket socket = Connect(server);
    ASSERT_TRUE(socket.IsOpen());
    // A byte every 200 ms: never quiet for the idle time, yet the request would take 105 s.
    qsizetype sent = 0;
    bool closed = false;
    const QDeadlineTimer deadline(10000);
    while (!closed && sent < request.size() && !deadline.hasExpired()) {
        if (!socket.SendAll(request.constData() + sent, 1, 1000)) {
            closed = true;
            break;
        }
        ++sent;
        char byte;
        if (socket.WaitReadable(200))
            closed = socket.ReceiveSome(&byte, 1, 0) <= 0;
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(sent, 50); // a few seconds' worth, far from the whole request
}

// Uploads that share the free space of a disk: `count` of `size` bytes each fit, with room to spare
// for half of one more either way (for what others write to the disk meanwhile), and one more does
// not. None is larger than the protocol takes.
struct FreeSpaceShares
{
    int count = 0;
    quint64 size = 0;
};

FreeSpaceShares SharesOfTheFreeSpace(const QString& path)
{
    const qint64 available = QStorageInfo(path).bytesAvailable();
    if (available <= 0)
        return {};
    const quint64 count = (quint64(available) + kFileServerLargestFile - 1) / kFileServerLargestFile;
    return {int(count), quint64(double(available) / (double(count) + 0.5))};
}

// Asks for an upload of `size` bytes on a new connection; the answer's code, 0 when there is none.
quint16 AskForUpload(const CFileServerProcess& server, CTcpSocket& socket, const QByteArray& name,
                     quint64 size)
{
    socket = Connect(server);
    if (!socket.SendAll(FileServerPacket{Code::Upload, "big", name, size, {}}.Encode(), 1000))
        return 0;
    const QByteArray reply = ReadMessage(socket);
    return reply.size() == 6 ? GetU16(reply.constData() + 4) : 0;
}

// The same until the server has room for it: uploads given up a moment ago free theirs as soon as
// the server has seen their connections close.
quint16 AskForUploadUntilReady(const CFileServerProcess& server, CTcpSocket& socket, const QByteArray& name,
                               quint64 size)
{
    quint16 answer = 0;
    const QDeadlineTimer deadline(5000);
    while (answer != Code::UploadReady && !deadline.hasExpired())
        answer = AskForUpload(server, socket, name, size);
    return answer;
}

// The free space is shared by the uploads under way: each counts with the size it announced until
// it ends.
TEST(FileServerCapacity, RunningUploadsCountAgainstTheFreeSpace)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("10000")});
    ASSERT_TRUE(server.Started());
    const FreeSpaceShares shares = SharesOfTheFreeSpace(server.Root());
    ASSERT_GT(shares.count, 0);
    std::vector<CTcpSocket> running(size_t(shares.count));
    for (int i = 0; i < shares.count; ++i)
        EXPECT_EQ(AskForUpload(server, running[size_t(i)], "share" + QByteArray::number(i), shares.size),
                  Code::UploadReady);
    CTcpSocket late;
    EXPECT_EQ(AskForUpload(server, late, "late.bin", shares.size), Code::DiskFull);
    // Once one upload is given up, its room is free again.
    running.front().Close();
    EXPECT_EQ(AskForUploadUntilReady(server, late, "late.bin", shares.size), Code::UploadReady);
}

// One client cannot keep the room it asked for without sending its data: neither by asking again
// nor by sending a byte now and then. Its upload is given up (and the client let go) once it falls
// behind the stall limit plus a second for every 16 KiB sent, and the room is free for others.
TEST(FileServerCapacity, AnUploadHoldsItsRoomOnlyWhileItsDataCome)
{
    CFileServerProcess server({QStringLiteral("--idle-seconds"), QStringLiteral("1"),
                               QStringLiteral("--max-connections"), QStringLiteral("10000")});
    ASSERT_TRUE(server.Started());
    const FreeSpaceShares shares = SharesOfTheFreeSpace(server.Root());
    ASSERT_GT(shares.count, 0);
    const QByteArray part = Pattern(256 * 1024); // the pace of 16 s
    const struct
    {
        const char* what;
        std::function<void(CTcpSocket&)> hold; // one turn of holding on, every half second
    } cases[] = {
        {"asking again",
         [&](CTcpSocket& s) {
             s.SendAll(FileServerPacket{Code::Upload, "big", "one.bin", shares.size, {}}.Encode(), 1000);
             ReadMessage(s);
         }},
        {"a byte at a time",
         [sent = 0](CTcpSocket& s) mutable {
             const quint16 code = sent++ == 0 ? Code::UploadFirst : Code::UploadMore;
             s.SendAll(FileServerPacket{code, "big", "one.bin", 1, "x"}.Encode(), 1000);
             ReadMessage(s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rest of the room goes to uploads whose data come at their pace.
        std::vector<CTcpSocket> others(size_t(shares.count - 1));
        for (size_t i = 0; i < others.size(); ++i) {
            const QByteArray name = "share" + QByteArray::number(qulonglong(i));
            ASSERT_EQ(AskForUploadUntilReady(server, others[i], name, shares.size), Code::UploadReady);
            ASSERT_TRUE(others[i].SendAll(
                FileServerPacket{Code::UploadFirst, "big", name, quint64(part.size()), part}.Encode(), 5000));
        }
        CTcpSocket holder;
        ASSERT_EQ(AskForUploadUntilReady(server, holder, "one.bin", shares.size), Code::UploadReady);
        // Never quiet for the idle second, for three of them.
        for (int turn = 0; turn < 6; ++turn) {
            QThread::msleep(500);
            c.hold(holder);
        }
        CTcpSocket late;
        EXPECT_EQ(AskForUpload(server, late, "late.bin", shares.size), Code::UploadReady);
        EXPECT_TRUE(ClosedByServerWithin(holder, 1000));
    }
}

// Stopped (SIGTERM) in the middle of its work, the server ends every session and joins every thread
// of its own before it exits: the sessions of a quiet client and of one inside an upload, the one
// answering refused clients, the one working out a large file's digest. It exits with status 0 (in
// the sanitizer build also after its leak check, which must not run beside a live thread).
TEST(FileServerCapacity, StoppedTheServerJoinsEveryThreadAndExitsCleanly)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_TRUE(server.Started());
    QFile big(server.Root() + QStringLiteral("/docs/big.bin"));
    ASSERT_TRUE(QDir().mkpath(server.Root() + QStringLiteral("/docs")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(3) << 29)); // sparse, 1.5 GiB
    big.close();

    CTcpSocket quiet = Connect(server);
    ASSERT_TRUE(quiet.SendAll(FileServerPacket{Code::ListFolder, "docs", {}, 0, {}}.Encode(), 5000));
    char header[kFolderListHeaderSize];
    ASSERT_TRUE(quiet.ReceiveExactly(header, sizeof header, 60000)); // the digest is being worked out
    CTcpSocket uploading = Connect(server);
    ASSERT_TRUE(uploading.SendAll(FileServerPacket{Code::Upload, "docs", "up.bin", 100, {}}.Encode(), 5000));
    ASSERT_EQ(ReadMessage(uploading), FileServerAck{Code::UploadReady}.Encode());
    const QByteArray data = FileServerPacket{Code::UploadWhole, "docs", "up.bin", 100, Pattern(100)}.Encode();
    ASSERT_TRUE(uploading.SendAll(data.left(600), 5000)); // and stops in the middle
    CTcpSocket refused = Connect(server);                 // says nothing: waits among the refused
    ASSERT_TRUE(refused.IsOpen());
    QThread::msleep(200);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(server.Stop(60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/up.bin")));
}

TEST(FileServerCapacity, FilesLongerThanTheSizeMessageCarriesAreNotServed)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    QFile huge(server.Root() + QStringLiteral("/docs/huge.bin"));
    ASSERT_TRUE(QDir().mkpath(server.Root() + QStringLiteral("/docs")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(0xffffffffu) + 1)); // sparse: no data written
    huge.close();
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("huge.bin"));
    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    const FileServerResult result =
        client.Download(QStringLiteral("docs"), QStringLiteral("huge.bin"), target, DownloadMode::Replace);
    EXPECT_EQ(result.message, QStringLiteral("服务端下载文件: %1失败").arg(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// What cannot be served is not taken: the program refuses a file of 4 GiB or more before it sends
// a byte, and the server refuses the upload of one that another make of client announces.
TEST(FileServerCapacity, FilesOfFourGibibytesOrMoreAreRefusedAtUpload)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("备份.bin"));
    QFile huge(source);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(4) << 30)); // sparse: no data written
    huge.close();
    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    std::atomic_bool cancel{false};
    // Should a byte go out after all, the upload is cancelled at once instead of sending 4 GiB.
    const FileServerResult result = client.Upload(
        source, QStringLiteral("docs"), QStringLiteral("备份.bin"), [&](double) { cancel = true; }, &cancel);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("文件: 备份.bin太大（4GB或以上），不能上传"));
    EXPECT_FALSE(client.IsConnected()); // nothing was sent: no connection was even made
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/docs/备份.bin")));

    const qint64 available = QStorageInfo(server.Root()).bytesAvailable();
    const struct
    {
        quint64 size;
        quint16 answer;
    } cases[] = {
        {0xffffffffu, available > qint64(0xffffffffu) ? Code::UploadReady : Code::DiskFull}, // served
        {quint64(0xffffffffu) + 1, Code::WriteFailed},
        {quint64(1) << 40, Code::WriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray reply =
            RawExchange(server.Port(), FileServerPacket{Code::Upload, "docs", "big.bin", c.size, {}});
        EXPECT_EQ(reply, FileServerAck{c.answer}.Encode());
    }
}

// A burst of clients that open their connections at once, as many as the server answers at a time
// beyond those it serves: the system takes every connection for the server even while it is busy
// (here stopped), none is put off to a later try of the client's, and each is answered.
TEST(FileServerCapacity, ABurstOfClientsIsTakenWholeAndAnswered)
{
    CFileServerProcess server({QStringLiteral("--max-connections"), QStringLiteral("8")});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/docs/a.txt"), "kept"));
    server.Pause();
    constexpr int kBurst = 200;
    std::vector<CTcpSocket> clients(kBurst);
    for (int i = 0; i < kBurst; ++i) {
        SCOPED_TRACE(i);
        // A connection the system did not take now would wait a second or more for a retry.
        ASSERT_EQ(clients[size_t(i)].Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000),
                  CTcpSocket::ConnectResult::Ok);
    }
    const QByteArray request = FileServerPacket{Code::FileMd5, "docs", "a.txt", 0, {}}.Encode();
    for (CTcpSocket& client : clients)
        ASSERT_TRUE(client.SendAll(request, 5000));
    server.Resume();
    int answered = 0;
    for (CTcpSocket& client : clients) {
        // The digest from a session, or the empty text a refused client gets.
        const QByteArray reply = ReadMessage(client);
        answered += reply == QByteArray("\x25\0\0\0", 4) + Md5Hex("kept") + '\0' ||
                    reply == QByteArray("\x05\0\0\0\0", 5);
    }
    EXPECT_EQ(answered, kBurst);
}

// A second server started on a root in use leaves it as it is (the first one's upload under way
// included) and says so; once the first has stopped, the root may be used again.
TEST(FileServerCapacity, ASecondServerOnARootInUseRefusesToStart)
{
    CFileServerProcess first;
    ASSERT_TRUE(first.Started());
    CTcpSocket uploading = Connect(first);
    const QByteArray data = Pattern(100);
    ASSERT_TRUE(uploading.SendAll(FileServerPacket{Code::Upload, "docs", "up.bin", 100, {}}.Encode(), 5000));
    ASSERT_EQ(ReadMessage(uploading), FileServerAck{Code::UploadReady}.Encode());
    const QByteArray message = FileServerPacket{Code::UploadWhole, "docs", "up.bin", 100, data}.Encode();
    ASSERT_TRUE(uploading.SendAll(message.left(600), 5000)); // the upload is under way

    QProcess second;
    second.start(FileServerBinary(),
                 {QStringLiteral("--root"), first.Root(), QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_TRUE(second.readAllStandardError().contains("is in use by another pelto-fileserver"));
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty()); // it never listened

    ASSERT_TRUE(uploading.SendAll(message.mid(600), 5000));
    EXPECT_EQ(ReadMessage(uploading), FileServerAck{Code::UploadDone}.Encode());
    EXPECT_EQ(ReadAll(first.Root() + QStringLiteral("/docs/up.bin")), data);

    const QString root = first.Root();
    ASSERT_TRUE(first.Stop());
    CFileServerProcess again({QStringLiteral("--root"), root}); // the last --root counts
    EXPECT_TRUE(again.Started());
}

} // namespace
