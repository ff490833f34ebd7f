// The digests pelto-fileserver gives in listings and digest queries: never waited for behind a large
// file, kept across a restart, and those of what a file holds.
#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

namespace Code = FileServerCode;

// A file of zeros that takes no room (the folder is made first); its digest takes the server
// seconds to work out, longer than the program waits for a listing (2 s).
constexpr qint64 kLargeFileSize = qint64(3) << 29; // 1.5 GiB

bool MakeLargeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(kLargeFileSize);
}

QString Md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The entries of a listing by name: their digests.
std::map<QString, QString> Digests(const std::vector<RemoteFileEntry>& entries)
{
    std::map<QString, QString> digests;
    for (const RemoteFileEntry& e : entries)
        digests[e.name] = e.digest;
    return digests;
}

// Programs that open a folder at the same time, each with the client's own patience, while its
// largest file has never been digested: each gets its listing, the small file's digest with it.
// The large file's digest comes soon after, and a restarted server knows it at once.
TEST(FileServerDigests, ListingsAnswerPromptlyBehindALargeFileAndAfterARestart)
{
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("root"));
    ASSERT_TRUE(MakeLargeFile(root + QStringLiteral("/scans/big.bin")));
    ASSERT_TRUE(WriteAll(root + QStringLiteral("/scans/small.txt"), "small"));
    const QStringList options{QStringLiteral("--root"), root}; // the last --root counts
    auto server = std::make_unique<CFileServerProcess>(options);
    ASSERT_TRUE(server->Started());

    constexpr int programs = 8;
    std::vector<FileServerResult> results(programs);
    std::vector<std::vector<RemoteFileEntry>> listings(programs);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < programs; ++i)
            threads.emplace_back([&, i] {
                CFileServerClient client(QStringLiteral("127.0.0.1"), server->Port());
                results[size_t(i)] = client.ListServerFolder(QStringLiteral("scans"), &listings[size_t(i)]);
            });
        for (std::thread& t : threads)
            t.join();
    }
    for (int i = 0; i < programs; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[size_t(i)].ok) << results[size_t(i)].message.toStdString();
        const auto digests = Digests(listings[size_t(i)]);
        EXPECT_EQ(digests.size(), 2u);
        EXPECT_TRUE(digests.contains(QStringLiteral("big.bin")));
        EXPECT_EQ(digests.count(QStringLiteral("small.txt")) ? digests.at(QStringLiteral("small.txt"))
                                                             : QString(),
                  Md5Of("small"));
    }

    CFileServerClient client(QStringLiteral("127.0.0.1"), server->Port());
    QString digest;
    const QDeadlineTimer deadline(120000);
    while (digest.isEmpty() && !deadline.hasExpired()) {
        digest = client.QueryServerFileMd5(QStringLiteral("big.bin"), QStringLiteral("scans"));
        if (digest.isEmpty())
            QThread::msleep(200);
    }
    ASSERT_EQ(digest.size(), 32);

    ASSERT_TRUE(server->Stop());
    server = std::make_unique<CFileServerProcess>(options);
    ASSERT_TRUE(server->Started());
    CFileServerClient again(QStringLiteral("127.0.0.1"), server->Port());
    std::vector<RemoteFileEntry> entries;
    ASSERT_TRUE(again.ListServerFolder(QStringLiteral("scans"), &entries).ok);
    EXPECT_EQ(Digests(entries), (std::map<QString, QString>{{QStringLiteral("big.bin"), digest},
                                                            {QStringLiteral("small.txt"), Md5Of("small")}}));
}

// A file written to the moment its upload is in place keeps no digest of the uploaded bytes: the
// digest the server gives is that of what the file holds, and so it is after a restart.
TEST(FileServerDigests, AFileWrittenToAsItsUploadEndsGetsTheDigestOfWhatItHolds)
{
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("root"));
    const QStringList options{QStringLiteral("--root"), root}; // the last --root counts
    // Another program beside the server writes to each upload named "raced-..." as soon as it is
    // in place (tests/support/preload/RenameRace.cpp).
    auto server = std::make_unique<CFileServerProcess>(options, -1, PreloadedInServer("pelto_rename_race"));
    ASSERT_TRUE(server->Started());
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(WriteAll(source, "original-content"));
    CFileServerClient client(QStringLiteral("127.0.0.1"), server->Port());
    ASSERT_TRUE(client.Upload(source, QStringLiteral("docs"), QStringLiteral("raced-notes.txt")).ok);
    ASSERT_EQ(ReadAll(root + QStringLiteral("/docs/raced-notes.txt")), QByteArray("replaced-content"));

    // Once it is worked out, the digest is that of the bytes the file holds.
    const auto digest = [](CFileServerClient& c) {
        QString text;
        const QDeadlineTimer deadline(30000);
        while (text.isEmpty() && !deadline.hasExpired()) {
            text = c.QueryServerFileMd5(QStringLiteral("raced-notes.txt"), QStringLiteral("docs"));
            if (text.isEmpty())
                QThread::msleep(50);
        }
        return text;
    };
    EXPECT_EQ(digest(client), Md5Of("replaced-content"));
    ASSERT_TRUE(server->Stop());
    server = std::make_unique<CFileServerProcess>(options);
    ASSERT_TRUE(server->Started());
    CFileServerClient again(QStringLiteral("127.0.0.1"), server->Port());
    EXPECT_EQ(digest(again), Md5Of("replaced-content"));
}

} // namespace
