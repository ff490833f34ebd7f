// How pelto-fileserver sends a folder listing: laid out as the program reads it, its header as soon
// as the files are counted, and its entries made as they go out.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

namespace Code = FileServerCode;

QByteArray HexMd5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// The request of a listing of `folder` (its bytes on the wire).
QByteArray ListingRequest(const QByteArray& folder)
{
    return FileServerPacket{Code::ListFolder, folder, {}, 0, {}}.Encode();
}

// The whole reply to a listing on `socket`, after its header `header`; empty when it did not come.
QByteArray ListingAfter(CTcpSocket& socket, const QByteArray& header)
{
    QByteArray reply = header;
    reply.resize(GetU32(header.constData()));
    if (!socket.ReceiveExactly(reply.data() + header.size(), reply.size() - header.size(), 60000))
        return {};
    return reply;
}

// Entry i of a listing reply: its name and digest.
std::pair<QByteArray, QByteArray> EntryOf(const QByteArray& reply, int i)
{
    const char* entry = reply.constData() + kFolderListHeaderSize + qsizetype(i) * kRemoteFileEntrySize;
    return {BoundedText(entry, kFileServerTextField),
            BoundedText(entry + kFileServerTextField, kRemoteFileDigestField)};
}

// The reply to a listing, byte for byte: an 8-byte header (its whole length, the code 81 and the
// count) and a 356-byte entry for each file in byte order of its name, the name (GBK's bytes for one
// GBK holds) and the digest
// in lower-case hex each NUL-padded to its field. Subfolders are not listed.
TEST(FileServerListingReply, IsLaidOutByteForByteAsTheProgramReadsIt)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    const QString folder = QStringLiteral("\\BillInfo\\PayRecord_7");
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("a.doc"), "one"},
        {QStringLiteral("b.txt"), "two"},
        {QStringLiteral("发票扫描.txt"), "three"},
    };
    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    for (const auto& [name, content] : files) {
        ASSERT_TRUE(WriteAll(local.filePath(name), content));
        // Received whole, so its digest is known at once.
        ASSERT_TRUE(client.Upload(local.filePath(name), folder, name).ok);
    }
    ASSERT_TRUE(QDir().mkpath(server.Root() + QStringLiteral("/BillInfo/PayRecord_7/sub")));

    QByteArray expected(kFolderListHeaderSize, '\0');
    PutU32(expected.data(), kFolderListHeaderSize + 3 * kRemoteFileEntrySize);
    PutU16(expected.data() + 4, Code::FolderList);
    PutU16(expected.data() + 6, 3);
    for (const auto& [name, content] : files) {
        QByteArray entry(kRemoteFileEntrySize, '\0');
        const QByteArray gbk = ToGbk(name);
        const QByteArray digest = HexMd5(content);
        std::memcpy(entry.data(), gbk.constData(), size_t(gbk.size()));
        std::memcpy(entry.data() + kFileServerTextField, digest.constData(), size_t(digest.size()));
        expected += entry;
    }
    EXPECT_EQ(RawExchange(server.Port(), FileServerPacket{Code::ListFolder, ToGbk(folder), {}, 0, {}}),
              expected);
}

// A file of zeros that takes no room: reading it for its digest takes the server seconds.
bool PlaceSparseFile(const QString& path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.resize(qint64(3) << 30);
}

// The header does not wait for digests still being worked out (here of a large file the server
// has never read, which outlasts the server's wait for digests): a program that waits for the
// header less long than that wait gets its listing all the same.
TEST(FileServerListingReply, TheHeaderComesBeforeTheWaitForDigests)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/scans/small.txt"), "small"));
    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    FileServerTimeouts impatient;
    impatient.replyMs = 400; // the server waits up to 500 ms for digests
    client.SetTimeouts(impatient);
    // Each try adds a large file that has not been read yet. A try may be slowed down on a busy
    // machine; a server whose header waited for the digests would never be in time.
    bool inTime = false;
    for (int turn = 0; turn < 5 && !inTime; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(PlaceSparseFile(server.Root() + QStringLiteral("/scans/large-%1.bin").arg(turn)));
        std::vector<RemoteFileEntry> entries;
        const FileServerResult listed = client.ListServerFolder(QStringLiteral("scans"), &entries);
        inTime = listed.ok;
        if (inTime) {
            ASSERT_EQ(entries.size(), size_t(turn) + 2);
            EXPECT_EQ(entries[size_t(turn)].name, QStringLiteral("large-%1.bin").arg(turn));
            EXPECT_EQ(entries[size_t(turn)].digest, QString()); // not read yet
            EXPECT_EQ(entries.back().name, QStringLiteral("small.txt"));
        }
    }
    EXPECT_TRUE(inTime);
}

// So many entries that a connection whose receive buffer is small cannot hold them all (the send
// buffer may grow to tcp_wmem's largest).
int EntriesBeyondTheConnection()
{
    QFile limits(QStringLiteral("/proc/sys/net/ipv4/tcp_wmem"));
    qint64 sendBuffer = 4 * 1024 * 1024;
    if (limits.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = limits.readAll().simplified().split(' ');
        if (fields.size() == 3)
            sendBuffer = std::max(sendBuffer, fields[2].toLongLong());
    }
    return int(std::min<qint64>((sendBuffer + 2 * 1024 * 1024) / kRemoteFileEntrySize, 0xfff0));
}

// The count goes out first, so a file removed after it was counted still has its entry, with no
// digest (as a file removed just after the listing: the program would fetch it and be told it is
// not there), and the entries that follow are as many as the header says.
TEST(FileServerListingReply, AFileRemovedAfterItWasCountedIsSentWithoutADigest)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QString docs = server.Root() + QStringLiteral("/docs/");
    ASSERT_TRUE(QDir().mkpath(docs));
    const int files = EntriesBeyondTheConnection();
    for (int i = 0; i < files; ++i) {
        const QByteArray path =
            QFile::encodeName(docs + QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString last = QStringLiteral("zz-removed.txt");
    ASSERT_TRUE(WriteAll(docs + last, {}));
    const QByteArray empty = HexMd5({});

    CTcpSocket socket;
    ASSERT_EQ(socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000),
              CTcpSocket::ConnectResult::Ok);
    // Every digest is known first: the last file's would otherwise be empty anyway.
    const auto listing = [&socket] {
        QByteArray header(kFolderListHeaderSize, '\0');
        return socket.SendAll(ListingRequest("docs"), 5000) &&
                       socket.ReceiveExactly(header.data(), header.size(), 60000)
                   ? ListingAfter(socket, header)
                   : QByteArray();
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QByteArray reply = listing();
            return !reply.isEmpty() && GetU16(reply.constData() + 6) == files + 1 &&
                   EntryOf(reply, files).second == empty;
        },
        120000));

    // A client whose connection holds little of the reply: the server makes the last entries only
    // once the client has read the first.
    CTcpSocket slow;
    ASSERT_EQ(slow.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000), CTcpSocket::ConnectResult::Ok);
    const int little = 64 * 1024;
    ASSERT_EQ(::setsockopt(slow.Descriptor(), SOL_SOCKET, SO_RCVBUF, &little, sizeof little), 0);
    ASSERT_TRUE(slow.SendAll(ListingRequest("docs"), 5000));
    QByteArray header(kFolderListHeaderSize, '\0');
    ASSERT_TRUE(slow.ReceiveExactly(header.data(), header.size(), 60000));
    ASSERT_EQ(GetU16(header.constData() + 6), files + 1);
    ASSERT_TRUE(QFile::remove(docs + last));

    const QByteArray reply = ListingAfter(slow, header);
    ASSERT_EQ(reply.size(), kFolderListHeaderSize + qsizetype(files + 1) * kRemoteFileEntrySize);
    EXPECT_EQ(EntryOf(reply, 0), std::make_pair(QByteArray("f00000"), empty));
    EXPECT_EQ(EntryOf(reply, files - 1).second, empty);
    EXPECT_EQ(EntryOf(reply, files), std::make_pair(last.toLatin1(), QByteArray()));
    // The connection is in step: the next listing leaves the file out.
    ASSERT_TRUE(slow.SendAll(ListingRequest("docs"), 5000));
    ASSERT_TRUE(slow.ReceiveExactly(header.data(), header.size(), 60000));
    EXPECT_EQ(GetU16(header.constData() + 6), files);
    EXPECT_EQ(ListingAfter(slow, header).size(),
              kFolderListHeaderSize + qsizetype(files) * kRemoteFileEntrySize);
}

// Makes an empty file of the name's bytes as they stand (QFile would take them as UTF-8).
bool MakeEmptyFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// A folder of more files than a listing carries: the listing names the first of the files a client
// can ask for again (in byte order), whatever the folder holds among them: names in scripts GBK
// lacks and names with a control character are listed, names that are no UTF-8 or hold a backslash
// are left out (among the first, so that the next names take their places), and so are subfolders. The word
// on the files left out takes the last place.
TEST(FileServerListingReply, AFolderLargerThanAListingGivesItsFirstNames)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QByteArray docs = QFile::encodeName(server.Root()) + "/docs/";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(docs) + QStringLiteral("f00040-sub")));
    constexpr int kMost = kFolderListMost;
    RemovedAtEnd noUtf8;                                   // names that are no UTF-8
    std::vector<std::pair<QByteArray, QByteArray>> listed; // the name on the disk, and as listed
    int leftOut = 0;
    for (int i = 0; i < kMost + 600; ++i) {
        const QByteArray name = "f" + QByteArray::number(i).rightJustified(5, '0');
        ASSERT_TRUE(MakeEmptyFile(docs + name));
        listed.emplace_back(name, name);
        if (i < 700 && i % 2 == 0) {
            ASSERT_TRUE(MakeEmptyFile(docs + name + "\xF0\x9F\x98\x80")); // a character GBK lacks
            listed.emplace_back(name + "\xF0\x9F\x98\x80", name + "\x94\x39\xFC\x36");
            noUtf8.paths.push_back(docs + name + "-\xFF");
            ASSERT_TRUE(MakeEmptyFile(noUtf8.paths.back())); // no UTF-8
            ASSERT_TRUE(MakeEmptyFile(docs + name + "\\x")); // a separator a client cannot send
            leftOut += 2;
            ASSERT_TRUE(MakeEmptyFile(docs + name + "\x01")); // a control character, listed
            listed.emplace_back(name + "\x01", name + "\x01");
        }
        if (i % 1000 == 0) {
            const QString chinese = QString::fromLatin1(name) + QStringLiteral("-客户资料.doc");
            ASSERT_TRUE(MakeEmptyFile(docs + chinese.toUtf8()));
            listed.emplace_back(chinese.toUtf8(), ToGbk(chinese));
        }
    }
    std::sort(listed.begin(), listed.end());
    listed.resize(kMost - 1);

    CTcpSocket socket;
    ASSERT_EQ(socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000),
              CTcpSocket::ConnectResult::Ok);
    ASSERT_TRUE(socket.SendAll(ListingRequest("docs"), 5000));
    QByteArray header(kFolderListHeaderSize, '\0');
    ASSERT_TRUE(socket.ReceiveExactly(header.data(), header.size(), 60000));
    ASSERT_EQ(GetU16(header.constData() + 4), Code::FolderList);
    ASSERT_EQ(GetU16(header.constData() + 6), kMost);
    const QByteArray reply = ListingAfter(socket, header);
    ASSERT_EQ(reply.size(), kFolderListHeaderSize + qsizetype(kMost) * kRemoteFileEntrySize);
    int wrong = 0;
    for (int i = 0; i < kMost - 1 && wrong < 5; ++i) {
        if (EntryOf(reply, i).first != listed[size_t(i)].second) {
            ADD_FAILURE() << "entry " << i << ": " << EntryOf(reply, i).first.toHex().toStdString()
                          << " where " << listed[size_t(i)].second.toHex().toStdString() << " belongs";
            ++wrong;
        }
    }
    EXPECT_EQ(EntryOf(reply, kMost - 1), std::make_pair(QByteArray(), QByteArray::number(leftOut)));
    // and it says that the listing cut names
    EXPECT_EQ(ListingCutOf(reply.constData() + reply.size() - kRemoteFileEntrySize),
              std::optional<bool>(true));
}

// The names of the files of a listing reply.
std::vector<QByteArray> NamesOf(const QByteArray& reply)
{
    std::vector<QByteArray> names;
    for (int i = 0; i < GetU16(reply.constData() + 6); ++i)
        names.push_back(EntryOf(reply, i).first);
    return names;
}

// A folder larger than a listing, by the runs of its names in byte order: how many names in a run,
// and whether a client can ask for them (those that are no UTF-8 or too long for the wire it
// cannot).
struct NameRun
{
    int count;
    bool held;
};
struct LargeFolderShape
{
    const char* what;
    std::vector<NameRun> runs;
};

// A folder open to make files in (one call a file).
struct OpenFolder
{
    explicit OpenFolder(const QByteArray& path)
        : fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    const int fd;
};

// The entries the server has read from its folders so far (tests/support/preload/FolderScans).
long EntriesRead(const QString& countFile)
{
    return ReadAll(countFile).trimmed().toLong();
}

// However many of the names of a folder a listing cannot carry, and wherever they lie, the server
// goes over the folder once to choose them, and the listing gives the first names it can carry, in
// byte order, and how many it left out. Names in scripts GBK lacks are carried like any other.
TEST(FileServerListingReply, AFolderLargerThanAListingIsReadOnceWhateverItsNames)
{
    constexpr int kMost = kFolderListMost;
    const LargeFolderShape shapes[] = {
        {"unheld names first", {{700, false}, {kMost + 100, true}}},
        {"unheld names across the cut", {{kMost - 500, true}, {1500, false}, {600, true}}},
        {"500 unheld names just past the cut", {{kMost - 1, true}, {500, false}, {1, true}}},
        {"2,000 unheld names just past the cut", {{kMost - 1, true}, {2000, false}, {1, true}}},
        {"unheld names but the last", {{kMost + 1500, false}, {2, true}}},
    };
    // Names a client can ask for, in scripts GBK lacks too: German, French, Spanish and Korean
    // letters, an emoji; and names it cannot: no UTF-8, 64 Korean letters (256 bytes on the wire).
    const QByteArray held[] = {".doc", "ß", "ç", "ñ", "한", "\xF0\x9F\x98\x80"};
    QByteArray tooLong;
    for (int i = 0; i < 64; ++i)
        tooLong += "한";
    const QByteArray unheld[] = {"\xFF", "-" + tooLong};
    QTemporaryDir counts;
    const QString countFile = counts.filePath(QStringLiteral("entries-read"));
    CFileServerProcess server({}, -1,
                              PreloadedInServer(QStringLiteral("pelto_folder_scans"))
                                  << QStringLiteral("PELTO_FOLDER_SCANS=") + countFile);
    ASSERT_TRUE(server.Started());
    int folder = 0;
    for (const LargeFolderShape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const QByteArray name = "docs" + QByteArray::number(++folder);
        const QByteArray path = QFile::encodeName(server.Root()) + '/' + name + '/';
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path)));
        const OpenFolder made(path);
        ASSERT_GE(made.fd, 0);
        std::vector<QByteArray> expected;
        int files = 0;
        int leftOut = 0;
        RemovedAtEnd noUtf8;
        for (const NameRun& run : shape.runs) {
            for (int i = 0; i < run.count; ++i, ++files) {
                // The number first: the names sort in the order they are made.
                const QByteArray number = "f" + QByteArray::number(files).rightJustified(6, '0');
                const QByteArray file = number + (run.held ? held[size_t(files) % std::size(held)]
                                                           : unheld[size_t(files) % std::size(unheld)]);
                ASSERT_EQ(::mknodat(made.fd, file.constData(), S_IFREG | 0644, 0), 0);
                if (!run.held) {
                    ++leftOut;
                    noUtf8.paths.push_back(path + file);
                } else if (expected.size() < size_t(kMost - 1)) {
                    QByteArray wire;
                    ASSERT_TRUE(ToGbkSuperset(QString::fromUtf8(file), &wire));
                    expected.push_back(wire);
                }
            }
        }
        const long before = EntriesRead(countFile);
        CTcpSocket socket;
        ASSERT_EQ(socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000),
                  CTcpSocket::ConnectResult::Ok);
        ASSERT_TRUE(socket.SendAll(ListingRequest(name), 5000));
        QByteArray header(kFolderListHeaderSize, '\0');
        ASSERT_TRUE(socket.ReceiveExactly(header.data(), header.size(), 120000));
        // The names are chosen before the header goes out.
        const long read = EntriesRead(countFile) - before;
        ASSERT_GE(read, files) << "no count from the server";
        EXPECT_LE(read, files + 2) << "the folder was read " << double(read) / (files + 2) << " times";
        const QByteArray reply = ListingAfter(socket, header);
        std::vector<QByteArray> listed = NamesOf(reply);
        ASSERT_FALSE(listed.empty());
        // the last entry names no file: it counts those left out
        EXPECT_EQ(EntryOf(reply, int(listed.size()) - 1),
                  std::make_pair(QByteArray(), QByteArray::number(leftOut)));
        listed.pop_back();
        const auto differ = std::mismatch(listed.begin(), listed.end(), expected.begin(), expected.end());
        EXPECT_TRUE(differ.first == listed.end() && differ.second == expected.end())
            << listed.size() << " names listed, " << expected.size() << " expected; the first that differ: \""
            << (differ.first == listed.end() ? "" : differ.first->toStdString()) << "\" where \""
            << (differ.second == expected.end() ? "" : differ.second->toStdString()) << "\" belongs";
    }
}

// Listings that come together, or while a folder stays as it is, share its names; every change to
// the folder shows in the next listing, whenever it comes.
TEST(FileServerListingReply, ListingsOfAFolderShowEachChangeToIt)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QString docs = server.Root() + QStringLiteral("/docs/");
    for (const char* name : {"b.txt", "a.txt"})
        ASSERT_TRUE(WriteAll(docs + QLatin1String(name), name));
    // Only the names of a folder that has not changed for a while are shared.
    const auto settled = [&docs] {
        struct stat info;
        return ::stat(QFile::encodeName(docs).constData(), &info) == 0 &&
               info.st_ctim.tv_sec < std::time(nullptr) - 3;
    };
    ASSERT_TRUE(WaitUntil(settled, 10000));
    const auto listingsAtOnce = [&server](int count) {
        std::vector<CTcpSocket> sockets(static_cast<size_t>(count));
        for (CTcpSocket& socket : sockets)
            if (socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 5000) !=
                    CTcpSocket::ConnectResult::Ok ||
                !socket.SendAll(ListingRequest("docs"), 5000))
                return std::vector<std::vector<QByteArray>>();
        std::vector<std::vector<QByteArray>> names;
        for (CTcpSocket& socket : sockets) {
            QByteArray header(kFolderListHeaderSize, '\0');
            names.push_back(socket.ReceiveExactly(header.data(), header.size(), 60000)
                                ? NamesOf(ListingAfter(socket, header))
                                : std::vector<QByteArray>());
        }
        return names;
    };
    const std::vector<QByteArray> ab{"a.txt", "b.txt"};
    EXPECT_EQ(listingsAtOnce(8), std::vector<std::vector<QByteArray>>(8, ab));
    EXPECT_EQ(listingsAtOnce(1), std::vector<std::vector<QByteArray>>(1, ab));

    // A file added shows at once, and a file removed goes at once, also once the folder has settled.
    ASSERT_TRUE(WriteAll(docs + QStringLiteral("c.txt"), "c"));
    const std::vector<QByteArray> abc{"a.txt", "b.txt", "c.txt"};
    EXPECT_EQ(listingsAtOnce(4), std::vector<std::vector<QByteArray>>(4, abc));
    ASSERT_TRUE(WaitUntil(settled, 10000));
    EXPECT_EQ(listingsAtOnce(4), std::vector<std::vector<QByteArray>>(4, abc));
    ASSERT_TRUE(QFile::remove(docs + QStringLiteral("a.txt")));
    const std::vector<QByteArray> bc{"b.txt", "c.txt"};
    EXPECT_EQ(listingsAtOnce(4), std::vector<std::vector<QByteArray>>(4, bc));
    ASSERT_TRUE(WaitUntil(settled, 10000));
    EXPECT_EQ(listingsAtOnce(1), std::vector<std::vector<QByteArray>>(1, bc));
    // A file that becomes a folder is no file of the listing any more.
    ASSERT_TRUE(QFile::remove(docs + QStringLiteral("b.txt")) &&
                QDir().mkdir(docs + QStringLiteral("b.txt")));
    EXPECT_EQ(listingsAtOnce(1), std::vector<std::vector<QByteArray>>(1, {"c.txt"}));
}

// Names are converted with converters each thread of the server opens once: the requests that come
// after the first on a connection open none (opening one takes a lock every thread shares, and may
// load the C library's module of the character set, and closing it unload the module again).
TEST(FileServerRequests, OpenNoConverterOfTheirOwn)
{
    QTemporaryDir counts;
    const QString countFile = counts.filePath(QStringLiteral("converters-opened"));
    CFileServerProcess server({}, -1,
                              PreloadedInServer(QStringLiteral("pelto_iconv_count"))
                                  << QStringLiteral("PELTO_ICONV_COUNT=") + countFile);
    ASSERT_TRUE(server.Started());
    const QString folder = QStringLiteral("客户资料\\合同");
    ASSERT_TRUE(WriteAll(server.Root() + QStringLiteral("/客户资料/合同/合同.txt"), "contract"));
    QTemporaryDir local;
    ASSERT_TRUE(WriteAll(local.filePath(QStringLiteral("报价.txt")), "quote"));
    CFileServerClient client(QStringLiteral("127.0.0.1"), server.Port());
    // One request of each kind that names a file or a folder, on the one connection.
    const auto requests = [&](int turn) {
        SCOPED_TRACE(turn);
        std::vector<RemoteFileEntry> entries;
        EXPECT_TRUE(client.ListServerFolder(folder, &entries).ok);
        EXPECT_EQ(entries.size(), 1u);
        EXPECT_FALSE(client.QueryServerFileMd5(QStringLiteral("合同.txt"), folder).isEmpty());
        EXPECT_TRUE(client
                        .Download(folder, QStringLiteral("合同.txt"),
                                  local.filePath(QStringLiteral("copy%1.txt").arg(turn)),
                                  DownloadMode::Replace)
                        .ok);
        const QString name = QStringLiteral("报价%1.txt").arg(turn);
        EXPECT_TRUE(client.Upload(local.filePath(QStringLiteral("报价.txt")), folder, name).ok);
        EXPECT_TRUE(client.Delete(folder, name).ok);
    };
    requests(0);
    const QByteArray opened = ReadAll(countFile);
    ASSERT_FALSE(opened.isEmpty()) << "no count from the server";
    for (int turn = 1; turn <= 10; ++turn)
        requests(turn);
    EXPECT_EQ(ReadAll(countFile), opened);
    EXPECT_TRUE(client.IsConnected()); // one connection all along
}

} // namespace
