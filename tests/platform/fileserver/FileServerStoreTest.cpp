// What pelto-fileserver keeps and where: nothing outside its root, whatever links someone places
// in it, and files with the permissions its umask allows.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

namespace Code = FileServerCode;

quint16 ReplyCode(const QByteArray& reply)
{
    return reply.size() >= 6 ? GetU16(reply.constData() + 4) : 0;
}

// The permission bits of a path itself (a link is not followed).
mode_t Permissions(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

class FileServerLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Started());
        m_client = std::make_unique<CFileServerClient>(QStringLiteral("127.0.0.1"), m_server.Port());
        // Outside the root: a file, a folder with a file, and a name nothing is at yet.
        ASSERT_TRUE(WriteAll(Outside(QStringLiteral("secret.txt")), "outside file"));
        ASSERT_TRUE(WriteAll(Outside(QStringLiteral("away/inner.txt")), "outside folder"));
        // Inside the root, beside a plain file: links to each of them.
        ASSERT_TRUE(WriteAll(Root(QStringLiteral("docs/plain.txt")), "plain"));
        ASSERT_TRUE(
            QFile::link(Outside(QStringLiteral("secret.txt")), Root(QStringLiteral("docs/file-link.txt"))));
        ASSERT_TRUE(QFile::link(Outside(QStringLiteral("away")), Root(QStringLiteral("folder-link"))));
        ASSERT_TRUE(
            QFile::link(Outside(QStringLiteral("made.txt")), Root(QStringLiteral("docs/dangling.txt"))));
    }

    QString Root(const QString& relative) const { return m_server.Root() + QLatin1Char('/') + relative; }
    QString Outside(const QString& relative) const
    {
        return m_server.Outside() + QStringLiteral("/outside/") + relative;
    }
    QByteArray Raw(quint16 command, const QByteArray& folder, const QByteArray& name, quint64 length = 0)
    {
        return RawExchange(m_server.Port(), FileServerPacket{command, folder, name, length, {}});
    }
    // Nothing outside the root was read, changed, removed or made.
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(ReadAll(Outside(QStringLiteral("secret.txt"))), QByteArray("outside file"));
        EXPECT_EQ(ReadAll(Outside(QStringLiteral("away/inner.txt"))), QByteArray("outside folder"));
        EXPECT_EQ(QDir(Outside(QStringLiteral("away"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("inner.txt")});
        EXPECT_FALSE(QFileInfo::exists(Outside(QStringLiteral("made.txt"))));
        EXPECT_TRUE(QFileInfo(Root(QStringLiteral("docs/file-link.txt"))).isSymLink());
        EXPECT_TRUE(QFileInfo(Root(QStringLiteral("folder-link"))).isSymLink());
        EXPECT_TRUE(QFileInfo(Root(QStringLiteral("docs/dangling.txt"))).isSymLink());
    }

    CFileServerProcess m_server;
    QTemporaryDir m_local;
    std::unique_ptr<CFileServerClient> m_client;
};

// Each way into a link: as the file asked for, or as a folder on the way to it.
TEST_F(FileServerLinksTest, LinksAreNotFollowedByAnyRequest)
{
    const struct
    {
        QByteArray folder;
        QByteArray name;
    } cases[] = {
        {"docs", "file-link.txt"},
        {"docs", "dangling.txt"},
        {"folder-link", "inner.txt"},
        {"\\folder-link\\", "inner.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArray(c.folder + " | " + c.name).toStdString());
        EXPECT_EQ(ReplyCode(Raw(Code::Download, c.folder, c.name)), Code::ServerReadFailed);
        EXPECT_EQ(Raw(Code::FileMd5, c.folder, c.name), QByteArray("\x05\0\0\0\0", 5)); // no digest
        EXPECT_EQ(ReplyCode(Raw(Code::Delete, c.folder, c.name)), Code::DeleteFailed);
        // An upload onto the link's name is refused before any data are taken.
        const quint16 upload = ReplyCode(Raw(Code::Upload, c.folder, c.name, 5));
        EXPECT_TRUE(upload == Code::FileExists || upload == Code::WriteFailed) << upload;
        ExpectOutsideUntouched();
    }
}

TEST_F(FileServerLinksTest, UploadsThroughALinkedFolderAreRefused)
{
    const QString source = m_local.filePath(QStringLiteral("new.txt"));
    ASSERT_TRUE(WriteAll(source, "new"));
    const FileServerResult result =
        m_client->Upload(source, QStringLiteral("folder-link\\deeper"), QStringLiteral("new.txt"));
    EXPECT_FALSE(result.ok);
    m_client->Disconnect();
    EXPECT_FALSE(m_client->Upload(source, QStringLiteral("folder-link"), QStringLiteral("new.txt")).ok);
    ExpectOutsideUntouched();
    EXPECT_FALSE(QFileInfo::exists(Outside(QStringLiteral("away/deeper"))));

    // The plain folder beside the links takes the same upload.
    m_client->Disconnect();
    EXPECT_TRUE(m_client->Upload(source, QStringLiteral("docs"), QStringLiteral("new.txt")).ok);
    EXPECT_EQ(ReadAll(Root(QStringLiteral("docs/new.txt"))), QByteArray("new"));
}

TEST_F(FileServerLinksTest, ListingsShowPlainFilesOnly)
{
    std::vector<RemoteFileEntry> entries;
    ASSERT_TRUE(m_client->ListServerFolder(QStringLiteral("docs"), &entries).ok);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, QStringLiteral("plain.txt"));
    EXPECT_TRUE(m_client->ListServerFolder(QStringLiteral("folder-link"), &entries).ok);
    EXPECT_TRUE(entries.empty());
    // A plain file is served as before.
    EXPECT_EQ(m_client->QueryServerFileMd5(QStringLiteral("plain.txt"), QStringLiteral("docs")).size(), 32);
    EXPECT_TRUE(m_client->Delete(QStringLiteral("docs"), QStringLiteral("plain.txt")).ok);
    ExpectOutsideUntouched();
}

// A listing names the plain files a client can ask for again by the bytes it was given (GBK's bytes
// for a name GBK holds, GB18030's for every other character), in byte order of their names on the
// disk. Every other file is left out, and a last entry without a name says how many.
TEST(FileServerListing, NamesAreThoseAClientCanAskForAgain)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QByteArray folder = server.Root().toUtf8() + "/docs/";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder + "sub")));
    QByteArray tooLong; // 64 Korean letters: 192 bytes of UTF-8, 256 on the wire
    for (int i = 0; i < 64; ++i)
        tooLong += "한";
    const struct
    {
        QByteArray local;               // the name on the disk, in UTF-8 or not
        std::optional<QByteArray> wire; // as listed; none: left out
    } cases[] = {
        {"plain.txt", QByteArray("plain.txt")},
        {"发票扫描.txt", ToGbk(u"发票扫描.txt"_qs)},
        {"Zeta 客户 (2).doc", ToGbk(u"Zeta 客户 (2).doc"_qs)},
        {"价格€.txt", ToGbk(u"价格€.txt"_qs)},
        {"Straße.txt", QByteArray("Stra\x81\x30\x89\x38"
                                  "e.txt")},
        {"한국어.doc", QByteArray("\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35.doc")},
        {"smile\xF0\x9F\x98\x80.txt", QByteArray("smile\x94\x39\xFC\x36.txt")},
        {"Győr.txt", QByteArray("Gy\x81\x30\x93\x32r.txt")},
        {"报价.pdf", ToGbk(u"报价.pdf"_qs)},
        {"\xEF\xBB\xBF报价.pdf",
         QByteArray("\x84\x31\x95\x33") + ToGbk(u"报价.pdf"_qs)}, // a byte-order mark first
        {"back\\slash.txt", std::nullopt},
        // control characters, as earlier versions stored them (U+0085: a Windows name read in the
        // wrong code page), are listed as they are
        {"control\x01.txt", QByteArray("control\x01.txt")},
        {"control\xC2\x85.txt", QByteArray("control\x81\x30\x81\x35.txt")},
        {"\xFF\xFE-bytes.bin", std::nullopt}, // no UTF-8
        {tooLong, std::nullopt},
    };
    RemovedAtEnd made;                         // names that are no UTF-8
    std::map<QByteArray, QByteArray> expected; // name on the wire: content
    std::vector<QByteArray> order;             // the names on the wire, in byte order of the local names
    int leftOut = 0;
    for (const auto& c : cases) {
        const QByteArray path = folder + c.local;
        made.paths.push_back(path);
        // QFile would take the bytes as UTF-8: the name is made as it stands.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << c.local.toStdString();
        ASSERT_EQ(::write(fd, c.local.constData(), size_t(c.local.size())), c.local.size());
        ::close(fd);
        if (c.wire)
            expected[*c.wire] = c.local;
        else
            ++leftOut;
    }
    {
        std::vector<std::pair<QByteArray, QByteArray>> sorted;
        for (const auto& c : cases)
            if (c.wire)
                sorted.emplace_back(c.local, *c.wire);
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [local, wire] : sorted)
            order.push_back(wire);
    }

    CTcpSocket socket;
    ASSERT_EQ(socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000),
              CTcpSocket::ConnectResult::Ok);
    ASSERT_TRUE(socket.SendAll(FileServerPacket{Code::ListFolder, "docs", {}, 0, {}}.Encode(), 5000));
    char header[kFolderListHeaderSize];
    ASSERT_TRUE(socket.ReceiveExactly(header, sizeof header, 5000));
    ASSERT_EQ(GetU16(header + 4), Code::FolderList);
    const int count = GetU16(header + 6);
    ASSERT_EQ(GetU32(header), quint32(kFolderListHeaderSize + count * kRemoteFileEntrySize));
    ASSERT_EQ(count, int(order.size()) + 1);
    QByteArray entries(count * kRemoteFileEntrySize, '\0');
    ASSERT_TRUE(socket.ReceiveExactly(entries.data(), entries.size(), 5000));
    std::vector<QByteArray> names;
    for (int i = 0; i + 1 < count; ++i) {
        const char* entry = entries.constData() + i * kRemoteFileEntrySize;
        names.push_back(BoundedText(entry, kFileServerTextField));
        const QByteArray content = expected.count(names.back()) ? expected[names.back()] : QByteArray();
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(BoundedText(entry + kFileServerTextField, kRemoteFileDigestField),
                  QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
        // Asked for by the bytes it was given, the file is there.
        const QByteArray size =
            RawExchange(server.Port(), FileServerPacket{Code::Download, "docs", names.back(), 0, {}});
        ASSERT_GE(size.size(), 10);
        EXPECT_EQ(GetU16(size.constData() + 4), Code::FileSize);
        EXPECT_EQ(GetU32(size.constData() + 6), quint32(content.size()));
    }
    EXPECT_EQ(names, order);
    // The last entry names no file and counts those left out.
    QByteArray note(kRemoteFileEntrySize, '\0'); // the name field stays empty
    std::memcpy(note.data() + kFileServerTextField, QByteArray::number(leftOut).constData(),
                size_t(QByteArray::number(leftOut).size()));
    EXPECT_EQ(entries.right(kRemoteFileEntrySize).toHex().toStdString(), note.toHex().toStdString());
    EXPECT_EQ(LeftOutOf(entries.constData() + qsizetype(count - 1) * kRemoteFileEntrySize),
              std::optional<quint64>(leftOut));
}

// Stored files and the folders made for them get what the server's umask leaves of rw for all.
TEST(FileServerPermissions, StoredFilesFollowTheUmask)
{
    for (const int umask : {022, 027, 002}) {
        SCOPED_TRACE(umask);
        CFileServerProcess server({}, umask);
        ASSERT_TRUE(server.Started());
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("p.txt"));
        ASSERT_TRUE(WriteAll(source, "permissions"));
        CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
        ASSERT_TRUE(client.Upload(source, QStringLiteral("made\\here"), QStringLiteral("p.txt")).ok);
        const mode_t mask = static_cast<mode_t>(umask);
        EXPECT_EQ(Permissions(server.Root() + QStringLiteral("/made/here/p.txt")), 0666 & ~mask);
        EXPECT_EQ(Permissions(server.Root() + QStringLiteral("/made/here")), 0777 & ~mask);
        EXPECT_EQ(Permissions(server.Root() + QStringLiteral("/made")), 0777 & ~mask);
    }
}

} // namespace
