// pelto-fileserver's memory: many listings of a large folder at once, and the digests of files
// that come and go.
#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerIo.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace Code = FileServerCode;

// The server's resident memory in MiB.
qint64 ResidentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

// While it lives, servers started by the test keep no freed memory aside for the address
// sanitizer's checks, so that what they hold is what they use.
class OwnMemoryOnly
{
public:
    OwnMemoryOnly() : m_saved(qgetenv("ASAN_OPTIONS"))
    {
        qputenv("ASAN_OPTIONS", m_saved + (m_saved.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
    }
    ~OwnMemoryOnly() { qputenv("ASAN_OPTIONS", m_saved); }

private:
    QByteArray m_saved;
};

// Empty files named prefix0, prefix1, ... in a folder.
void MakeFiles(const QString& folder, const QString& prefix, int count)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray start = QFile::encodeName(folder + QLatin1Char('/') + prefix);
    for (int i = 0; i < count; ++i) {
        const int fd =
            ::open(QByteArray(start + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
}

CTcpSocket Connect(quint16 port)
{
    return ConnectToFileServer(QStringLiteral("127.0.0.1"), port, 5000);
}

// Clients of the server at port that have been served already, so that their sessions count in
// the memory measured before they do anything more.
std::vector<CTcpSocket> ServedClients(quint16 port, int count)
{
    std::vector<CTcpSocket> clients;
    for (int i = 0; i < count; ++i) {
        CTcpSocket client = Connect(port);
        if (!client.SendAll(FileServerPacket{Code::FileMd5, "big", "none", 0, {}}.Encode(), 5000) ||
            ReadMessage(client).isEmpty())
            return {};
        clients.push_back(std::move(client));
    }
    return clients;
}

// The whole listing of a folder; the count of its entries, -1 on a failure. A first listing digests
// every file, which may take a while.
int ReadListing(CTcpSocket& socket, const QByteArray& folder)
{
    char header[kFolderListHeaderSize];
    if (!socket.SendAll(FileServerPacket{Code::ListFolder, folder, {}, 0, {}}.Encode(), 5000) ||
        !socket.ReceiveExactly(header, sizeof header, 60000))
        return -1;
    QByteArray entries(GetU32(header) - kFolderListHeaderSize, '\0');
    return socket.ReceiveExactly(entries.data(), entries.size(), 60000) ? GetU16(header + 6) : -1;
}

TEST(FileServerMemory, ManyListingsOfALargeFolderAtOnceTakeLittleMemory)
{
    const OwnMemoryOnly ownMemory;
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const int files = 6000; // 2.1 MB of listing each time
    MakeFiles(server.Root() + QStringLiteral("/big"), QStringLiteral("f"), files);
    CTcpSocket first = Connect(server.Port());
    ASSERT_EQ(ReadListing(first, "big"), files);

    // Clients ask for the listing together and read none of it.
    std::vector<CTcpSocket> clients = ServedClients(server.Port(), 16);
    ASSERT_EQ(clients.size(), 16u);
    const qint64 before = ResidentMb(server.ProcessId());
    for (CTcpSocket& client : clients)
        ASSERT_TRUE(client.SendAll(FileServerPacket{Code::ListFolder, "big", {}, 0, {}}.Encode(), 5000));
    for (CTcpSocket& client : clients)
        ASSERT_TRUE(client.WaitReadable(60000)); // the reply has begun: the listing is made
    QThread::msleep(200);
    EXPECT_LT(ResidentMb(server.ProcessId()) - before, 32); // not 16 listings of 2.1 MB held whole
}

// Clients that stop taking (or sending) a part of a file in the middle hold next to nothing of it
// in the server: parts go from the file to the connection, and from the connection to the file, a
// piece at a time.
TEST(FileServerMemory, ClientsStalledInsideAPartHoldLittleMemory)
{
    const OwnMemoryOnly ownMemory;
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/big/part.bin"), Pattern(2 * kFileServerChunk)));
    const QByteArray chunk = Pattern(kFileServerChunk, 7);
    const struct
    {
        const char* what;
        std::function<bool(CTcpSocket&, int)> stall;
    } cases[] = {
        {"downloads not taken",
         [](CTcpSocket& s, int) {
             const QByteArray size =
                 s.SendAll(FileServerPacket{Code::Download, "big", "part.bin", 0, {}}.Encode(), 5000)
                     ? ReadMessage(s)
                     : QByteArray();
             // The part that follows the acknowledgement is never read.
             return size.size() >= 6 && GetU16(size.constData() + 4) == Code::FileSize &&
                    s.SendAll(FileServerAck{Code::FileSizeAck}.Encode(), 5000);
         }},
        {"uploads that stop short of a part's end",
         [&](CTcpSocket& s, int i) {
             const QByteArray name = "up" + QByteArray::number(i) + ".bin";
             const quint64 size = 2 * quint64(kFileServerChunk);
             if (!s.SendAll(FileServerPacket{Code::Upload, "big", name, size, {}}.Encode(), 5000) ||
                 ReadMessage(s) != FileServerAck{Code::UploadReady}.Encode())
                 return false;
             const QByteArray part =
                 FileServerPacket{Code::UploadFirst, "big", name, quint64(kFileServerChunk), chunk}.Encode();
             return s.SendAll(part.left(part.size() - 1), 5000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CTcpSocket> clients = ServedClients(server.Port(), 16);
        ASSERT_EQ(clients.size(), 16u);
        const qint64 before = ResidentMb(server.ProcessId());
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(c.stall(clients[size_t(i)], i));
        QThread::msleep(500);
        EXPECT_LT(ResidentMb(server.ProcessId()) - before, 16); // not 16 parts of 4 MiB, or twice that
    }
}

TEST(FileServerMemory, DigestsOfDeletedFilesAreNotKept)
{
    const OwnMemoryOnly ownMemory;
    // A root of some 3,500 characters, so that a digest kept by its file's path would cost
    // kilobytes and a few thousand of them would show.
    QTemporaryDir base;
    QString root = base.path();
    for (int i = 0; i < 14; ++i)
        root += QLatin1Char('/') + QString(250, QLatin1Char('a' + i));
    CFileServerProcess server({QStringLiteral("--root"), root}); // the last --root counts
    ASSERT_TRUE(server.Started());
    CTcpSocket client = Connect(server.Port());
    const int files = 1500;
    // Files made, listed (so digested) and deleted through the server, round after round.
    const auto round = [&](int number) {
        const QString prefix = QStringLiteral("round%1-").arg(number);
        MakeFiles(root + QStringLiteral("/cache"), prefix, files);
        ASSERT_EQ(ReadListing(client, "cache"), files);
        for (int i = 0; i < files; ++i) {
            const QByteArray name = (prefix + QString::number(i)).toLatin1();
            ASSERT_TRUE(client.SendAll(FileServerPacket{Code::Delete, "cache", name, 0, {}}.Encode(), 5000));
            ASSERT_EQ(ReadMessage(client), FileServerAck{Code::DeleteOk}.Encode());
        }
    };
    round(0);
    const qint64 before = ResidentMb(server.ProcessId());
    for (int number = 1; number <= 2; ++number)
        round(number);
    EXPECT_LT(ResidentMb(server.ProcessId()) - before, 12); // 3,000 paths of 3.5 K would be 21 MB
}

} // namespace
