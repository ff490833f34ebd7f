// pelto-fileserver's limits: clients served at one time, quiet clients, and files too long for the
// protocol.
#include "PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"
#include "platform/fileserver/FileServerIo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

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
    std::vector<RemoteFileEntry> entries;
    EXPECT_TRUE(late.ListServerFolder(QStringLiteral("docs"), &entries).ok);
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

} // namespace
