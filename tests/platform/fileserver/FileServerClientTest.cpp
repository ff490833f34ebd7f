// The file-server client against pelto-fileserver on a loopback port.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/fileserver/FileServerIo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <utility>

namespace {

namespace Code = FileServerCode;

// The file's MD5 as lower-case hex, as the server reports it.
QString FileMd5(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(ReadAll(path));
    return QString::fromLatin1(hash.result().toHex());
}

class FileServerTest : public ::testing::Test
{
protected:
    // Beside the server another program keeps a file whose content begins with "LOCKED" from
    // being deleted (tests/support/preload/FolderNeighbour.cpp).
    static void SetUpTestSuite()
    {
        s_server =
            new CFileServerProcess({}, -1, PreloadedInServer(QStringLiteral("pelto_folder_neighbour")));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Started()) << "pelto-fileserver did not start";
        m_client = std::make_unique<CFileServerClient>(QStringLiteral("127.0.0.1"), s_server->Port());
    }

    // A local file of the test with the given bytes.
    QString Local(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_local.filePath(name);
        EXPECT_TRUE(WriteAll(path, bytes));
        return path;
    }
    static QString OnServer(const QString& folder, const QString& name)
    {
        QString path = s_server->Root();
        for (const QString& part : RemoteFolderParts(folder))
            path += QLatin1Char('/') + part;
        return path + QLatin1Char('/') + name;
    }
    // Local files left in the test's folder, temporary ones included.
    QStringList LocalEntries() const
    {
        return QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // One raw request to the server on a connection of its own; the whole reply.
    static QByteArray RawExchange(quint16 command, const QByteArray& folder, const QByteArray& name,
                                  quint64 dataLength = 0)
    {
        return ::RawExchange(s_server->Port(), FileServerPacket{command, folder, name, dataLength, {}});
    }

    static CFileServerProcess* s_server;
    QTemporaryDir m_local;
    std::unique_ptr<CFileServerClient> m_client;
};

CFileServerProcess* FileServerTest::s_server = nullptr;

TEST_F(FileServerTest, FilesRoundTripAcrossChunkBoundaries)
{
    // One byte; exactly one chunk (one WHOLE message); one byte more (FIRST and LAST); two chunks
    // and a byte (FIRST, MORE and LAST).
    const qsizetype sizes[] = {1, 4194304, 4194305, 8388609};
    // the digest of the largest file can take the server longer than the usual reply time on a
    // loaded test machine
    FileServerTimeouts timeouts;
    timeouts.replyMs = 10000;
    m_client->SetTimeouts(timeouts);
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("size-%1.bin").arg(size);
        const QByteArray bytes = Pattern(size, static_cast<int>(size));
        const QString source = Local(name, bytes);
        double lastPercent = -1;
        const FileServerResult up =
            m_client->Upload(source, QStringLiteral("合同"), name, [&](double p) { lastPercent = p; });
        EXPECT_TRUE(up.ok);
        EXPECT_EQ(up.message, QStringLiteral("传输完成"));
        EXPECT_DOUBLE_EQ(lastPercent, 100.0);
        EXPECT_TRUE(ReadAll(OnServer(QStringLiteral("合同"), name)) == bytes);
        EXPECT_EQ(m_client->QueryServerFileMd5(name, QStringLiteral("合同")), FileMd5(source));

        const QString target = m_local.filePath(QStringLiteral("copy-") + name);
        lastPercent = -1;
        const FileServerResult down =
            m_client->Download(QStringLiteral("合同"), name, target, DownloadMode::CreateNew,
                               [&](double p) { lastPercent = p; });
        EXPECT_TRUE(down.ok) << down.message.toStdString();
        EXPECT_DOUBLE_EQ(lastPercent, 100.0);
        EXPECT_TRUE(ReadAll(target) == bytes);
    }
    // No temporary download file is left behind.
    for (const QString& entry : LocalEntries())
        EXPECT_FALSE(entry.startsWith(QLatin1Char('.'))) << entry.toStdString();
    EXPECT_TRUE(m_client->IsConnected()); // the connection is kept for the next exchange
}

TEST_F(FileServerTest, EmptyFilesAreRefusedOnBothSides)
{
    const QString empty = Local(QStringLiteral("empty.txt"), {});
    const FileServerResult up = m_client->Upload(empty, QStringLiteral("empty"), QStringLiteral("empty.txt"));
    EXPECT_FALSE(up.ok);
    EXPECT_EQ(up.message, QStringLiteral("文件大小为0"));
    EXPECT_FALSE(m_client->IsConnected()); // refused before anything was sent
    EXPECT_FALSE(QFileInfo::exists(OnServer(QStringLiteral("empty"), QStringLiteral("empty.txt"))));

    // The server refuses an upload request of size 0 and does not serve an empty file.
    const QByteArray refused = RawExchange(Code::Upload, "empty", "zero.txt", 0);
    ASSERT_EQ(refused.size(), 6);
    EXPECT_EQ(GetU16(refused.constData() + 4), Code::WriteFailed);
    ASSERT_TRUE(WriteAll(OnServer(QStringLiteral("empty"), QStringLiteral("placed.txt")), {}));
    const QString target = m_local.filePath(QStringLiteral("placed.txt"));
    const FileServerResult down = m_client->Download(QStringLiteral("empty"), QStringLiteral("placed.txt"),
                                                     target, DownloadMode::Replace);
    EXPECT_FALSE(down.ok);
    EXPECT_EQ(down.message, QStringLiteral("服务端下载文件: %1失败").arg(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FileServerTest, UploadOfAnExistingNameIsRefused)
{
    const QString source = Local(QStringLiteral("a.txt"), "first");
    ASSERT_TRUE(m_client->Upload(source, QStringLiteral("dup"), QStringLiteral("a.txt")).ok);
    const QString other = Local(QStringLiteral("b.txt"), "second");
    const FileServerResult again = m_client->Upload(other, QStringLiteral("dup"), QStringLiteral("a.txt"));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, QStringLiteral("文件: a.txt已经存在"));
    EXPECT_EQ(ReadAll(OnServer(QStringLiteral("dup"), QStringLiteral("a.txt"))), QByteArray("first"));
}

// Files of any name are uploaded, listed with their digests, fetched byte for byte and deleted: names
// GBK holds and names in other scripts alike, in a folder named in either. A file whose name is no
// text on the server's disk is left out of the listing, and counted.
TEST_F(FileServerTest, FilesOfAnyNameAreListedFetchedAndDeleted)
{
    const QString folders[] = {QStringLiteral("\\BillInfo\\PayRecord_7"), QStringLiteral("Größe\\한국")};
    const QString names[] = {QStringLiteral("a.doc"),          QStringLiteral("发票扫描.txt"),
                             QStringLiteral("Straße.txt"),     QStringLiteral("한국어 문서.doc"),
                             QStringLiteral("Ősz és tél.txt"), QStringLiteral("报告\U0001F600.pdf")};
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        std::map<QString, QByteArray> contents;
        for (const QString& name : names) {
            contents[name] = (name + folder).toUtf8();
            const FileServerResult up =
                m_client->Upload(Local(QStringLiteral("up"), contents[name]), folder, name);
            ASSERT_TRUE(up.ok) << name.toStdString() << ": " << up.message.toStdString();
            EXPECT_EQ(ReadAll(OnServer(folder, name)), contents[name]); // kept in UTF-8 on the disk
        }
        std::vector<RemoteFileEntry> entries;
        const FileServerResult listed = m_client->ListServerFolder(folder, &entries);
        ASSERT_TRUE(listed.ok);
        EXPECT_EQ(listed.leftOut, 0);
        ASSERT_EQ(entries.size(), contents.size());
        for (const RemoteFileEntry& e : entries) {
            SCOPED_TRACE(e.name.toStdString());
            ASSERT_TRUE(contents.count(e.name));
            EXPECT_EQ(e.digest, FileMd5(Local(QStringLiteral("expected"), contents[e.name])));
            EXPECT_EQ(m_client->QueryServerFileMd5(e.name, folder), e.digest);
            const QString copy = m_local.filePath(QStringLiteral("copy"));
            EXPECT_TRUE(m_client->Download(folder, e.name, copy, DownloadMode::Replace).ok);
            EXPECT_EQ(ReadAll(copy), contents[e.name]);
            EXPECT_TRUE(m_client->Delete(folder, e.name).ok);
            EXPECT_FALSE(QFileInfo::exists(OnServer(folder, e.name)));
        }
    }

    // A name that is no UTF-8 on the disk cannot travel: left out, and counted.
    const QString folder = QStringLiteral("docs");
    ASSERT_TRUE(m_client->Upload(Local(QStringLiteral("up"), "kept"), folder, QStringLiteral("kept.txt")).ok);
    RemovedAtEnd made;
    made.paths.push_back(QFile::encodeName(OnServer(folder, {})) + "\xFF\xFE.bin");
    const int fd = ::open(made.paths.back().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::vector<RemoteFileEntry> entries;
    const FileServerResult listed = m_client->ListServerFolder(folder, &entries);
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.leftOut, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, QStringLiteral("kept.txt"));

    // A folder that does not exist lists nothing.
    EXPECT_TRUE(m_client->ListServerFolder(QStringLiteral("nothing-here"), &entries).ok);
    EXPECT_TRUE(entries.empty());
    // A file that does not exist has no digest.
    EXPECT_EQ(m_client->QueryServerFileMd5(QStringLiteral("missing.txt"), folder), QString());
}

// A delete succeeds, and so does one of a file the server no longer has (it says so); a file the
// server refuses to delete stays, with the refusal.
TEST_F(FileServerTest, DeleteReportsSuccessAndFailure)
{
    const QString folder = QStringLiteral("del");
    for (const auto& [name, content] : {std::pair{QStringLiteral("d.txt"), QByteArray("bye")},
                                        std::pair{QStringLiteral("kept.txt"), QByteArray("LOCKED")}})
        ASSERT_TRUE(m_client->Upload(Local(name, content), folder, name).ok);
    const FileServerResult first = m_client->Delete(folder, QStringLiteral("d.txt"));
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(first.gone);
    EXPECT_FALSE(QFileInfo::exists(OnServer(folder, QStringLiteral("d.txt"))));
    const FileServerResult second = m_client->Delete(folder, QStringLiteral("d.txt"));
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.gone);
    const FileServerResult refused = m_client->Delete(folder, QStringLiteral("kept.txt"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.gone);
    EXPECT_EQ(refused.message, QStringLiteral("删除文件失败"));
    EXPECT_TRUE(QFileInfo::exists(OnServer(folder, QStringLiteral("kept.txt"))));
}

TEST_F(FileServerTest, DownloadKeepsOrReplacesAnExistingLocalFile)
{
    ASSERT_TRUE(m_client
                    ->Upload(Local(QStringLiteral("src.txt"), "server copy"), QStringLiteral("dl"),
                             QStringLiteral("r.txt"))
                    .ok);
    const QString target = Local(QStringLiteral("r.txt"), "local copy");

    const FileServerResult kept =
        m_client->Download(QStringLiteral("dl"), QStringLiteral("r.txt"), target, DownloadMode::CreateNew);
    EXPECT_FALSE(kept.ok);
    EXPECT_EQ(kept.message, QStringLiteral("创建文件: %1失败").arg(target));
    EXPECT_EQ(ReadAll(target), QByteArray("local copy"));

    // The refusal was acknowledged, so the same connection serves the next download.
    const FileServerResult replaced =
        m_client->Download(QStringLiteral("dl"), QStringLiteral("r.txt"), target, DownloadMode::Replace);
    EXPECT_TRUE(replaced.ok) << replaced.message.toStdString();
    EXPECT_EQ(ReadAll(target), QByteArray("server copy"));

    const QString missing = m_local.filePath(QStringLiteral("missing.txt"));
    const FileServerResult absent = m_client->Download(QStringLiteral("dl"), QStringLiteral("missing.txt"),
                                                       missing, DownloadMode::Replace);
    EXPECT_FALSE(absent.ok);
    EXPECT_TRUE(absent.gone);
    EXPECT_EQ(absent.message, QStringLiteral("服务端下载文件: %1失败，服务端已没有该文件").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(LocalEntries(), QStringList({QStringLiteral("r.txt"), QStringLiteral("src.txt")}));
}

// A downloaded file is the user's own: a new one gets the mode his mask gives, one it replaces
// keeps its mode.
TEST_F(FileServerTest, DownloadsGetTheUsersModeOrKeepTheReplacedFiles)
{
    ASSERT_TRUE(m_client
                    ->Upload(Local(QStringLiteral("src.txt"), "server copy"), QStringLiteral("modes"),
                             QStringLiteral("m.txt"))
                    .ok);
    const auto mode = [](const QString& path) {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    const struct
    {
        mode_t mask;
        const char* file;
        DownloadMode how;
        mode_t before; // the mode of a file the download replaces; 0: none is there
        mode_t after;
    } cases[] = {
        {0077, "own.txt", DownloadMode::CreateNew, 0, 0600},
        {0027, "group.txt", DownloadMode::Replace, 0, 0640},
        {0022, "group.txt", DownloadMode::Replace, 0660, 0660},
    };
    const mode_t saved = ::umask(0);
    for (const auto& c : cases) {
        const QString target = m_local.filePath(QString::fromLatin1(c.file));
        if (c.before)
            ::chmod(QFile::encodeName(target).constData(), c.before);
        ::umask(c.mask);
        EXPECT_TRUE(m_client->Download(QStringLiteral("modes"), QStringLiteral("m.txt"), target, c.how).ok);
        ::umask(0);
        EXPECT_EQ(mode(target), c.after) << c.file << " under " << c.mask;
        EXPECT_EQ(ReadAll(target), QByteArray("server copy"));
    }
    ::umask(saved);
}

// A name that could leave its folder, or that the wire cannot carry, is refused before anything is
// sent, with the reason (the name shown with a character that draws nothing marked). A new file's name
// with a control character is refused for the upload, naming the character; a file stored under it is
// asked for all the same.
TEST_F(FileServerTest, ClientRefusesNamesThatCannotTravelAndSaysWhy)
{
    const QString source = Local(QStringLiteral("n.txt"), "x");
    const struct
    {
        QString folder;
        QString name;
        QString refusal;
    } cases[] = {
        {QStringLiteral("ok"), QStringLiteral(".."), QStringLiteral("文件名无效: ..（不能是“.”或“..”）")},
        {QStringLiteral("ok"), QStringLiteral("../n.txt"),
         QStringLiteral("文件名无效: ../n.txt（含有“\\”或“/”）")},
        {QStringLiteral("ok"), QStringLiteral("a\\n.txt"),
         QStringLiteral("文件名无效: a\\n.txt（含有“\\”或“/”）")},
        {QStringLiteral("ok"), QStringLiteral("/etc/passwd"),
         QStringLiteral("文件名无效: /etc/passwd（含有“\\”或“/”）")},
        // a private-use character that GB18030 lacks
        {QStringLiteral("ok"), QStringLiteral("a\uE78D.txt"),
         QStringLiteral("文件名无效: a‹U+E78D›.txt（含有文件服务器不能传送的字符）")},
        {QStringLiteral("..\\.."), QStringLiteral("n.txt"),
         QStringLiteral("文件夹名无效: ..（不能是“.”或“..”）")},
        {QStringLiteral("a/../../b"), QStringLiteral("n.txt"),
         QStringLiteral("文件夹名无效: ..（不能是“.”或“..”）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " | " + c.name.toStdString());
        m_client->Disconnect();
        EXPECT_EQ(m_client->Upload(source, c.folder, c.name).message, c.refusal);
        EXPECT_EQ(
            m_client
                ->Download(c.folder, c.name, m_local.filePath(QStringLiteral("out")), DownloadMode::Replace)
                .message,
            c.refusal);
        EXPECT_EQ(m_client->Delete(c.folder, c.name).message, c.refusal);
        EXPECT_EQ(m_client->QueryServerFileMd5(c.name, c.folder), QString());
        EXPECT_FALSE(m_client->IsConnected()); // nothing was sent
    }
    std::vector<RemoteFileEntry> entries;
    const FileServerResult listing = m_client->ListServerFolder(QStringLiteral("..\\x"), &entries);
    EXPECT_FALSE(listing.ok);
    EXPECT_EQ(listing.message, QStringLiteral("文件夹名无效: ..（不能是“.”或“..”）"));

    const QString tab = QStringLiteral("tab\there.txt");
    EXPECT_EQ(m_client->Upload(source, QStringLiteral("ok"), tab).message,
              QStringLiteral("文件名无效: tab‹U+0009›here.txt（含有控制字符 U+0009）"));
    EXPECT_FALSE(m_client->IsConnected());
    const FileServerResult fetched = m_client->Download(
        QStringLiteral("ok"), tab, m_local.filePath(QStringLiteral("out")), DownloadMode::Replace);
    EXPECT_TRUE(fetched.gone); // asked for: the server has no such file
    EXPECT_TRUE(m_client->IsConnected());
}

// The field holds 255 bytes on the wire (two for a Chinese character, four for one outside GBK), the
// server's disk 255 bytes of UTF-8: 85 Chinese characters fit, 86 do not, though they fit the field;
// 63 Korean letters fit, 64 do not, though their UTF-8 fits the disk. The user is told the name is
// too long.
TEST_F(FileServerTest, NamesTooLongForTheServerAreRefusedAsTooLong)
{
    const QString source = Local(QStringLiteral("n.txt"), "x");
    const QString fits(85, QChar(0x6587));
    const QString over(86, QChar(0x6587));
    const QString wide(300, QLatin1Char('n'));
    const QString korean(63, QChar(0xD55C));
    const QString moreKorean(64, QChar(0xD55C));
    const QString sharpS = QString(63, QChar(0xDF)) + QStringLiteral("abc");
    const QString moreSharpS(64, QChar(0xDF));
    const struct
    {
        QString folder;
        QString name;
        QString message; // empty: uploaded
    } cases[] = {
        {QStringLiteral("long"), fits, {}},
        {fits, QStringLiteral("n.txt"), {}},
        {QStringLiteral("long"), korean, {}},
        {QStringLiteral("long"), sharpS, {}},
        {QStringLiteral("long"), over, QStringLiteral("文件名: %1太长，不能上传").arg(over)},
        {QStringLiteral("long"), wide, QStringLiteral("文件名: %1太长，不能上传").arg(wide)},
        {QStringLiteral("long"), moreKorean, QStringLiteral("文件名: %1太长，不能上传").arg(moreKorean)},
        {QStringLiteral("long"), moreSharpS, QStringLiteral("文件名: %1太长，不能上传").arg(moreSharpS)},
        {QStringLiteral("a\\") + over, QStringLiteral("n.txt"),
         QStringLiteral("文件夹名: %1太长，不能上传").arg(over)},
        {QStringLiteral("a\\") + moreKorean, QStringLiteral("n.txt"),
         QStringLiteral("文件夹名: %1太长，不能上传").arg(moreKorean)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " | " + c.name.toStdString());
        m_client->Disconnect();
        const FileServerResult result = m_client->Upload(source, c.folder, c.name);
        EXPECT_EQ(result.ok, c.message.isEmpty());
        EXPECT_EQ(result.message, c.message.isEmpty() ? QStringLiteral("传输完成") : c.message);
        if (c.message.isEmpty())
            EXPECT_EQ(ReadAll(OnServer(c.folder, c.name)), QByteArray("x"));
        else
            EXPECT_FALSE(m_client->IsConnected()); // refused before anything was sent
    }
}

// Two programs upload files of one new name at once: the second is told at once that the file
// exists, as when it is there already; one that takes the name while an upload's data come makes
// that upload end so too, and stays as it is.
TEST_F(FileServerTest, AnUploadOfANameThatAnotherTookIsToldItExists)
{
    CTcpSocket first;
    ASSERT_EQ(first.Connect(QStringLiteral("127.0.0.1"), s_server->Port(), 5000),
              CTcpSocket::ConnectResult::Ok);
    ASSERT_TRUE(first.SendAll(FileServerPacket{Code::Upload, "race", "new.txt", 5, {}}.Encode(), 5000));
    ASSERT_EQ(ReadMessage(first), FileServerAck{Code::UploadReady}.Encode());
    const FileServerResult second = m_client->Upload(Local(QStringLiteral("other.txt"), "other"),
                                                     QStringLiteral("race"), QStringLiteral("new.txt"));
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, QStringLiteral("文件: new.txt已经存在"));
    ASSERT_TRUE(
        first.SendAll(FileServerPacket{Code::UploadWhole, "race", "new.txt", 5, "first"}.Encode(), 5000));
    EXPECT_EQ(ReadMessage(first), FileServerAck{Code::UploadDone}.Encode());
    EXPECT_EQ(ReadAll(OnServer(QStringLiteral("race"), QStringLiteral("new.txt"))), QByteArray("first"));

    const QString placed = OnServer(QStringLiteral("race"), QStringLiteral("late.bin"));
    const FileServerResult late = m_client->Upload(
        Local(QStringLiteral("late.bin"), Pattern(kFileServerChunk + 1)), QStringLiteral("race"),
        QStringLiteral("late.bin"), [&](double) { WriteAll(placed, "placed"); });
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.message, QStringLiteral("文件: late.bin已经存在"));
    EXPECT_EQ(ReadAll(placed), QByteArray("placed"));
}

// A request whose fields cannot be read (a name without its end, a body too short) is refused as
// its kind is refused; a listing is not taken for one of the top folder.
TEST_F(FileServerTest, RequestsThatCannotBeReadAreRefused)
{
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/top.txt"), "top"));
    QByteArray endless = FileServerPacket{Code::ListFolder, "docs", {}, 0, {}}.Encode();
    endless.replace(6, kFileServerTextField, QByteArray(kFileServerTextField, 'a'));
    const QByteArray refused("\x08\0\0\0\0\0\0\0", 8); // code 0, no entries
    for (const QByteArray& request : {endless, Message(Code::ListFolder)}) {
        CTcpSocket socket;
        ASSERT_EQ(socket.Connect(QStringLiteral("127.0.0.1"), s_server->Port(), 5000),
                  CTcpSocket::ConnectResult::Ok);
        ASSERT_TRUE(socket.SendAll(request, 5000));
        EXPECT_EQ(ReadMessage(socket), refused);
    }
}

TEST_F(FileServerTest, ServerRefusesNamesThatLeaveItsRoot)
{
    const QString secret = s_server->Outside() + QStringLiteral("/secret.txt");
    ASSERT_TRUE(WriteAll(secret, "keep me"));
    const struct
    {
        QByteArray folder;
        QByteArray name;
    } cases[] = {{"..", "secret.txt"},
                 {"", "..\\secret.txt"},
                 {"x", "../../secret.txt"},
                 {"\\..\\", "secret.txt"},
                 {".pelto-fileserver", "dbpassword"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArray(c.folder + " | " + c.name).toStdString());
        QByteArray reply = RawExchange(Code::Delete, c.folder, c.name);
        ASSERT_EQ(reply.size(), 6);
        EXPECT_EQ(GetU16(reply.constData() + 4), Code::DeleteFailed);
        reply = RawExchange(Code::Download, c.folder, c.name);
        ASSERT_EQ(reply.size(), 6);
        EXPECT_EQ(GetU16(reply.constData() + 4), Code::ServerReadFailed);
        reply = RawExchange(Code::Upload, c.folder, c.name, 5);
        ASSERT_EQ(reply.size(), 6);
        EXPECT_EQ(GetU16(reply.constData() + 4), Code::WriteFailed);
        reply = RawExchange(Code::FileMd5, c.folder, c.name);
        EXPECT_EQ(reply, QByteArray("\x05\0\0\0\0", 5)); // the empty digest text
    }
    const QByteArray listing = RawExchange(Code::ListFolder, "..", {});
    ASSERT_EQ(listing.size(), 8);
    EXPECT_NE(GetU16(listing.constData() + 4), Code::FolderList);
    EXPECT_EQ(ReadAll(secret), QByteArray("keep me"));
}

TEST_F(FileServerTest, CancelledUploadLeavesNothingOnTheServer)
{
    const QString source = Local(QStringLiteral("big.bin"), Pattern(4194305));
    std::atomic_bool cancel{false};
    const FileServerResult up = m_client->Upload(
        source, QStringLiteral("cancel"), QStringLiteral("big.bin"), [&](double) { cancel = true; }, &cancel);
    EXPECT_FALSE(up.ok);
    EXPECT_EQ(up.message, QString());
    EXPECT_FALSE(m_client->IsConnected());
    // The next upload of that name is not told it exists: the first never counted as done.
    const FileServerResult again =
        m_client->Upload(source, QStringLiteral("cancel"), QStringLiteral("big.bin"));
    EXPECT_TRUE(again.ok) << again.message.toStdString();
}

TEST_F(FileServerTest, DatabasePasswordGetsTheServersAnswer)
{
    const FileServerResult result = m_client->SetDatabasePassword(QStringLiteral("secret123"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("数据库密码已修改"));
    const QByteArray stored = ReadAll(s_server->Root() + QStringLiteral("/.pelto-fileserver/dbpassword"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("secret123"));
}

TEST(FileServerConnection, UnreachableServerIsReported)
{
    CTcpListener closed; // a port that was free a moment ago and is closed now
    ASSERT_TRUE(closed.Listen(QStringLiteral("127.0.0.1"), 0));
    const quint16 port = closed.Port();
    closed.Close();
    CFileServerClient client(QStringLiteral("127.0.0.1"), port);
    const FileServerResult result = client.SetDatabasePassword(QStringLiteral("secret123"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("dwcode: ")));
    EXPECT_TRUE(result.message.endsWith(QStringLiteral(" 连接服务端失败，请检查服务端是否开启")));
    EXPECT_EQ(client.QueryServerFileMd5(QStringLiteral("a.txt"), QStringLiteral("x")), QString());
}

} // namespace
