// File names between the program and pelto-fileserver: a name travels only as itself, character for
// character, and the server acts only on the file of exactly that name.
#include "LeftOutListingPeer.h"
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Makes `text` the one character, whatever it is (QString's own constructions from UTF-8 or UTF-32
// drop a byte-order mark at the start), in the room it has.
void SetCharacter(QString* text, char32_t c)
{
    text->resize(0);
    if (c > 0xFFFF)
        text->append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
    else
        text->append(QChar(char16_t(c)));
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// What goes wrong with the characters [from, until) on their way, one line each (at most a few), and
// the characters that do not travel.
struct Journey
{
    std::vector<std::string> faults;
    std::vector<char32_t> refused;
};

Journey Travel(char32_t from, char32_t until)
{
    Journey journey;
    CGbkSupersetConverter& server = CGbkSupersetConverter::ForThisThread();
    QByteArray wire;
    QByteArray utf8;
    QString text;
    QString names[2];
    const auto fault = [&journey](char32_t c, const QString& name, const char* what) {
        std::ostringstream line;
        line << "U+" << std::hex << std::uppercase << uint(c) << " in \"" << name.toStdString()
             << "\": " << what;
        journey.faults.push_back(line.str());
    };
    for (char32_t c = from; c < until && journey.faults.size() < 8; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // alone; and first, in the middle and last
        SetCharacter(&names[0], c);
        names[1].resize(0);
        names[1].append(names[0]).append(u'a').append(names[0]).append(u'b').append(names[0]);
        bool travels = true;
        for (const QString& name : names) {
            // The program's text on the wire and back, which takes it through the server's conversions
            // of its UTF-8 as well (and their checks that it comes back as it went).
            const bool sent = ToGbkSuperset(name, &wire);
            if (&name == &names[0])
                travels = sent;
            else if (sent != travels)
                fault(c, name, "travels alone and not among others, or the other way round");
            if (sent && (!FromGbkSuperset(wire, &text) || text != name))
                fault(c, name, "comes back from the wire as another text");
            // the server's quick look at its UTF-8 (whether a listing may name it)
            utf8 = name.toUtf8();
            if (server.Fits(utf8, kFileServerTextField - 1) != sent)
                fault(c, name, "the server's quick look disagrees with its conversion");
        }
        // The name rules, the same on both sides (a name of "." alone is none): a file stored under
        // any name that travels and holds no separator is reached by it; a new one's holds no control
        // character either.
        const bool reached = travels && c != 0 && c != '/' && c != '\\';
        const bool given = reached && !IsControl(c);
        if (IsSafeRemoteName(names[1]) != reached)
            fault(c, names[1], reached ? "refused by the program" : "taken by the program");
        if (IsNewRemoteName(names[1]) != given)
            fault(c, names[1], given ? "refused for a new file" : "taken for a new file");
        if (c != 0 && IsSafeRemoteNameUtf8(utf8.constData()) != reached)
            fault(c, names[1], "the server and the program disagree whether a file of it is reached");
        if (!travels)
            journey.refused.push_back(c);
    }
    return journey;
}

} // namespace

// Every character (all of U+0000 to U+10FFFF but the surrogates), alone in a name, and first, in the
// middle and last in one, travels as itself or not at all, both ways on both sides: the program's text goes
// on the wire only as bytes that come back as the very same text, and the server's UTF-8 only as bytes that
// come back byte for byte. Only private-use characters that GB18030 lacks do not travel. The program
// and the server agree on every name a stored file is reached by: one that travels and holds no
// separator (nor U+0000, which would end it on the wire); a new file's name holds no control character
// (U+0001 to U+001F, U+007F to U+009F) either.
TEST(FileServerNames, EveryCharacterTravelsAsItselfOrNotAtAll)
{
    // The characters are shared out among threads, each with converters of its own.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<Journey> journeys(threads);
    std::vector<std::thread> workers;
    constexpr char32_t kAll = 0x110000;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&journeys, t, threads] {
            journeys[t] = Travel(char32_t(kAll * t / threads), char32_t(kAll * (t + 1) / threads));
        });
    for (std::thread& worker : workers)
        worker.join();
    std::vector<char32_t> refused;
    for (const Journey& journey : journeys) {
        for (const std::string& fault : journey.faults)
            ADD_FAILURE() << fault;
        refused.insert(refused.end(), journey.refused.begin(), journey.refused.end());
    }
    for (const char32_t c : refused)
        EXPECT_TRUE(c >= 0xE000 && c <= 0xF8FF) << std::hex << uint(c) << " does not travel";
    EXPECT_LT(refused.size(), 100u);
}

namespace {

// A representative set of characters, each of which travels: a byte-order mark (which QString's
// reading of UTF-8 drops at the start), blanks and marks that show nothing, direction marks, a
// combining accent, GBK's euro, noncharacters, characters of the private-use area GB18030 holds (in
// GBK's user-defined area, and where GB18030-2000 and 2005 differ), GB18030's first and last
// four-byte characters, an emoji and the last code point.
constexpr char32_t kTravelling[] = {0xFEFF, 0x0020, 0x00A0, 0x00AD, 0x00FF, 0x0301,  0x200B,  0x200E,
                                    0x2028, 0x202E, 0x20AC, 0x3000, 0xFFFD, 0xFFFE,  0xFFFF,  0xFDD0,
                                    0xE000, 0xE5E5, 0xE7C7, 0x1E3F, 0xFE10, 0x10000, 0x1F600, 0x10FFFF};

// The names of a character: alone, first, in the middle and last.
QStringList NamesWith(char32_t c)
{
    QString character;
    SetCharacter(&character, c);
    return {character, character + u"报价.pdf"_s, u"报"_s + character + u"价.pdf"_s,
            u"报价.pdf"_s + character};
}

QString HexDigestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// A server of the test's own, its client and a local folder.
class FileServerNamesThroughTheServer : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    CFileServerProcess server;
    CFileServerClient client{u"127.0.0.1"_s, server.Port()};
    QTemporaryDir local;
};

} // namespace

// Through the server, names with each character of a representative set, alone, first, in the middle
// and last, go up, are listed, come down byte for byte and are deleted, each as itself: every file
// keeps its own name on the server's disk (in UTF-8) and its own bytes. A new file's name with a
// control character (U+0080 to U+009F as well as U+0001 to U+001F) is refused before it is sent,
// naming the character; a file placed on the disk under one is listed all the same.
TEST_F(FileServerNamesThroughTheServer, ARepresentativeSetTravelsAsItself)
{
    const QString folder = u"\\BillInfo\\PayRecord_5"_s;
    const QString onDisk = server.Root() + u"/BillInfo/PayRecord_5/"_s;
    std::map<QString, QByteArray> contents;
    for (const char32_t c : kTravelling)
        for (const QString& name : NamesWith(c))
            contents[name] = (u"%1 U+%2"_s.arg(name).arg(uint(c), 4, 16)).toUtf8();
    contents[u"报价.pdf"_s] = "the plain one";
    for (const auto& [name, content] : contents) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(WriteAll(local.filePath(u"up"_s), content));
        const FileServerResult up = client.Upload(local.filePath(u"up"_s), folder, name);
        ASSERT_TRUE(up.ok) << up.message.toStdString();
    }
    // each under its own name, in UTF-8
    EXPECT_EQ(qsizetype(contents.size()), QDir(onDisk).entryList(QDir::Files | QDir::Hidden).size());
    for (const auto& [name, content] : contents) {
        EXPECT_EQ(ReadAll(onDisk + name), content) << name.toStdString();
    }

    std::vector<RemoteFileEntry> entries;
    const FileServerResult listed = client.ListServerFolder(folder, &entries);
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.leftOut, 0);
    EXPECT_FALSE(listed.full);
    std::map<QString, QString> digests;
    for (const RemoteFileEntry& e : entries)
        digests[e.name] = e.digest;
    EXPECT_EQ(digests.size(), entries.size()) << "a name is listed twice";
    for (const auto& [name, content] : contents)
        EXPECT_EQ(digests[name], HexDigestOf(content)) << name.toStdString();

    const QString copy = local.filePath(u"copy"_s);
    for (const auto& [name, content] : contents) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(client.Download(folder, name, copy, DownloadMode::Replace).ok);
        EXPECT_EQ(ReadAll(copy), content);
        EXPECT_EQ(client.QueryServerFileMd5(name, folder), HexDigestOf(content));
    }
    // deleted one by one: each takes its own file, and the others stay
    qsizetype left = qsizetype(contents.size());
    for (const auto& [name, content] : contents) {
        SCOPED_TRACE(name.toStdString());
        const FileServerResult deleted = client.Delete(folder, name);
        ASSERT_TRUE(deleted.ok);
        EXPECT_FALSE(deleted.gone);
        EXPECT_EQ(QDir(onDisk).entryList(QDir::Files | QDir::Hidden).size(), --left);
    }

    // A new file's name with a control character is refused with the character before anything is
    // sent; one placed on the disk by other means is listed.
    ASSERT_TRUE(WriteAll(local.filePath(u"up"_s), "control"));
    QStringList placed{u"报价.pdf"_s};
    for (const char32_t c :
         {char32_t(0x01), char32_t(0x7F), char32_t(0x80), char32_t(0x85), char32_t(0x9F)}) {
        for (const QString& name : NamesWith(c)) {
            SCOPED_TRACE(name.toStdString());
            const QString code = u"U+%1"_s.arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            EXPECT_EQ(client.Upload(local.filePath(u"up"_s), folder, name).message,
                      u"文件名无效: %1（含有控制字符 %2）"_s.arg(VisibleFileName(name), code));
            EXPECT_TRUE(WriteAll(onDisk + name, "on the disk"));
            placed << name;
        }
    }
    ASSERT_TRUE(WriteAll(onDisk + u"报价.pdf"_s, "listed"));
    const FileServerResult withControls = client.ListServerFolder(folder, &entries);
    ASSERT_TRUE(withControls.ok);
    EXPECT_EQ(withControls.leftOut, 0);
    QStringList listedNames;
    for (const RemoteFileEntry& e : entries)
        listedNames << e.name;
    listedNames.sort();
    placed.sort();
    EXPECT_EQ(listedNames, placed);
}

// A file and one named as it with a byte-order mark before it, placed on the server's disk side by
// side: both are listed, each comes down with its own bytes, and a delete of either takes that one
// alone; the other is then fetched and deleted as well.
TEST_F(FileServerNamesThroughTheServer, AFileAndOneWithAByteOrderMarkBeforeItsNameStayApart)
{
    const QString plain = u"报价.pdf"_s;
    const QString marked = QChar(0xFEFF) + plain;
    const QString onDisk = server.Root() + u"/docs/"_s;
    for (const bool markedFirst : {true, false}) {
        SCOPED_TRACE(markedFirst ? "the marked one deleted first" : "the plain one deleted first");
        ASSERT_TRUE(WriteAll(onDisk + plain, "plain"));
        ASSERT_TRUE(WriteAll(onDisk + marked, "marked"));
        std::vector<RemoteFileEntry> entries;
        ASSERT_TRUE(client.ListServerFolder(u"docs"_s, &entries).ok);
        QStringList names;
        for (const RemoteFileEntry& e : entries)
            names << e.name;
        names.sort();
        EXPECT_EQ(names, (QStringList{plain, marked}));
        for (const auto& [name, content] :
             {std::pair{plain, QByteArray("plain")}, {marked, QByteArray("marked")}}) {
            ASSERT_TRUE(
                client.Download(u"docs"_s, name, local.filePath(u"copy"_s), DownloadMode::Replace).ok);
            EXPECT_EQ(ReadAll(local.filePath(u"copy"_s)), content);
        }
        const QString first = markedFirst ? marked : plain;
        const QString second = markedFirst ? plain : marked;
        ASSERT_TRUE(client.Delete(u"docs"_s, first).ok);
        EXPECT_FALSE(QFile::exists(onDisk + first));
        ASSERT_TRUE(QFile::exists(onDisk + second));
        ASSERT_TRUE(client.Download(u"docs"_s, second, local.filePath(u"copy"_s), DownloadMode::Replace).ok);
        EXPECT_EQ(ReadAll(local.filePath(u"copy"_s)), markedFirst ? "plain" : "marked");
        const FileServerResult deleted = client.Delete(u"docs"_s, second);
        EXPECT_TRUE(deleted.ok && !deleted.gone);
        EXPECT_FALSE(QFile::exists(onDisk + second));
    }
}

// Files the previous version stored under names with control characters (a Windows name read in the
// wrong code page: an archive's "–" read as U+0096), beside a name with a byte-order mark before it and
// its namesake, are listed with nothing left out, and each is asked for its digest, fetched byte for
// byte and deleted by its very name: the server acts on that one file alone. So is one a program
// placed there with a control character below a blank.
TEST_F(FileServerNamesThroughTheServer, NamesStoredBeforeAreReachedByTheirVeryNames)
{
    const QString folder = u"\\BillInfo\\PayRecord_7"_s;
    const QString onDisk = server.Root() + u"/BillInfo/PayRecord_7/"_s;
    const QStringList stored{u"a\u0096b.txt"_s,     u"\u0085报价.pdf"_s, u"报价单.txt"_s,
                             u"\uFEFF报价单.txt"_s, u"c\u0001d.txt"_s,   u"合同\u009F"_s};
    const auto content = [](const QString& name) { return u"content of %1"_s.arg(name).toUtf8(); };
    for (const QString& name : stored)
        ASSERT_TRUE(WriteAll(onDisk + name, content(name))) << name.toStdString();

    std::vector<RemoteFileEntry> entries;
    const FileServerResult listed = client.ListServerFolder(folder, &entries);
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.leftOut, 0);
    QStringList names;
    for (const RemoteFileEntry& e : entries) {
        names << e.name;
        EXPECT_EQ(e.digest, HexDigestOf(content(e.name))) << e.name.toStdString();
    }
    names.sort();
    QStringList expected = stored;
    expected.sort();
    EXPECT_EQ(names, expected);

    qsizetype left = stored.size();
    for (const QString& name : stored) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(client.QueryServerFileMd5(name, folder), HexDigestOf(content(name)));
        const FileServerResult fetched =
            client.Download(folder, name, local.filePath(u"copy"_s), DownloadMode::Replace);
        ASSERT_TRUE(fetched.ok) << fetched.message.toStdString();
        EXPECT_EQ(ReadAll(local.filePath(u"copy"_s)), content(name));
        const FileServerResult deleted = client.Delete(folder, name);
        EXPECT_TRUE(deleted.ok && !deleted.gone) << deleted.message.toStdString();
        EXPECT_FALSE(QFile::exists(onDisk + name));
        EXPECT_EQ(QDir(onDisk).entryList(QDir::Files | QDir::Hidden).size(), --left);
    }
}

namespace {

// What the previous version's client sent to delete a file, and how it read the answers, byte for
// byte: FS_DELETE of the folder and name in GB18030 on its kept connection; on FS_DELETE_FAILED, a
// listing of the folder on the same connection. It took the delete for done on FS_DELETE_OK, or when
// the listing came whole (fewer entries than a listing carries) without the name, each name read
// from GB18030 as UTF-8 text whose byte-order mark at the start it dropped.
struct PreviousDelete
{
    bool done = false;
    quint16 answer = 0;
};

PreviousDelete DeleteAsThePreviousClient(CTcpSocket& socket, const QByteArray& folderWire,
                                         const QByteArray& nameWire, const QString& name)
{
    PreviousDelete result;
    if (!socket.SendAll(FileServerPacket{FileServerCode::Delete, folderWire, nameWire, 0, {}}.Encode(), 5000))
        return result;
    const QByteArray answer = ReadMessage(socket);
    result.answer = answer.size() >= 6 ? GetU16(answer.constData() + 4) : 0;
    if (result.answer == FileServerCode::DeleteOk) {
        result.done = true;
        return result;
    }
    if (result.answer != FileServerCode::DeleteFailed ||
        !socket.SendAll(FileServerPacket{FileServerCode::ListFolder, folderWire, {}, 0, {}}.Encode(), 5000))
        return result;
    char header[kFolderListHeaderSize];
    if (!socket.ReceiveExactly(header, kFolderListHeaderSize, 5000))
        return result;
    const quint16 code = GetU16(header + 4);
    const quint16 count = GetU16(header + 6);
    if (code != FileServerCode::FolderList)
        return result;
    QByteArray bytes(qsizetype(count) * kRemoteFileEntrySize, '\0');
    if (!socket.ReceiveExactly(bytes.data(), bytes.size(), 5000))
        return result;
    bool named = false;
    for (int i = 0; i < count; ++i) {
        const char* entry = bytes.constData() + qsizetype(i) * kRemoteFileEntrySize;
        if (LeftOutOf(entry))
            continue;
        QString listedName;
        if (FromGbkSuperset(BoundedText(entry, kFileServerTextField), &listedName) &&
            listedName.startsWith(QChar(0xFEFF)))
            listedName.remove(0, 1);
        named = named || listedName == name;
    }
    result.done = count < kFolderListMost && !named;
    return result;
}

} // namespace

// The previous version's client, against this server, never takes a delete for done while the file
// stays on the disk: a file it stored under a name with a control character is deleted (its listing
// no longer leaves it out, so a refusal would not pass for a delete either), a name with a namesake
// that has a byte-order mark takes its own file alone, and a name the server does not have is done
// with nothing on the disk.
TEST_F(FileServerNamesThroughTheServer, ThePreviousClientsDeleteIsDoneOnlyWhenTheFileIsGone)
{
    const QString onDisk = server.Root() + u"/docs/"_s;
    for (const QString& name : {u"a\u0096b.txt"_s, u"x\u0085.pdf"_s, u"报价单.txt"_s, u"\uFEFF报价单.txt"_s})
        ASSERT_TRUE(WriteAll(onDisk + name, name.toUtf8()));
    struct Case
    {
        QString name;
        QByteArray wire; // as the previous client put it on the wire
        quint16 answer;
    };
    const Case cases[] = {
        {u"a\u0096b.txt"_s, "\x61\x81\x30\x83\x32\x62\x2E\x74\x78\x74", FileServerCode::DeleteOk},
        {u"x\u0085.pdf"_s, "\x78\x81\x30\x81\x35\x2E\x70\x64\x66", FileServerCode::DeleteOk},
        {u"报价单.txt"_s, "\xB1\xA8\xBC\xDB\xB5\xA5\x2E\x74\x78\x74", FileServerCode::DeleteOk},
        {u"不存在.txt"_s, "\xB2\xBB\xB4\xE6\xD4\xDA\x2E\x74\x78\x74", FileServerCode::DeleteFailed},
    };
    CTcpSocket socket;
    ASSERT_EQ(socket.Connect(u"127.0.0.1"_s, server.Port(), 5000), CTcpSocket::ConnectResult::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PreviousDelete deleted = DeleteAsThePreviousClient(socket, "docs", c.wire, c.name);
        EXPECT_EQ(deleted.answer, c.answer);
        EXPECT_TRUE(deleted.done);
        EXPECT_FALSE(QFile::exists(onDisk + c.name));
    }
    // the namesake with the byte-order mark is the one file left
    EXPECT_EQ(QDir(onDisk).entryList(QDir::Files | QDir::Hidden), QStringList{u"\uFEFF报价单.txt"_s});
}

// A server that refuses to delete a file and leaves files out of the folder's listing for their names
// (as the version before this one did with names holding U+0080 to U+009F) may have left out the very
// file: the client does not take the refusal for a delete.
TEST(FileServerNames, ARefusalBesideFilesLeftOutIsNoDelete)
{
    CScriptedPeer peer(RefuseDeletesAndListOneLeftOut);
    CFileServerClient client(u"127.0.0.1"_s, peer.Port());
    const FileServerResult deleted = client.Delete(u"docs"_s, u"a\u0096b.txt"_s);
    EXPECT_FALSE(deleted.ok);
    EXPECT_FALSE(deleted.gone);
    EXPECT_EQ(deleted.message, u"删除文件失败"_s);
}

// Wherever a name is shown, a character that draws nothing shows as its code point in a mark, and so
// does the mark's own opening character: two names that differ are seen to differ.
TEST(FileServerNames, ACharacterThatDrawsNothingIsShownAsAMark)
{
    const std::pair<QString, QString> cases[] = {
        {u"报价单.txt"_s, u"报价单.txt"_s},
        {u"\uFEFF报价单.txt"_s, u"‹U+FEFF›报价单.txt"_s},
        {u"a\u0096b.txt"_s, u"a‹U+0096›b.txt"_s},
        {u"a\u0001b\u007F.txt"_s, u"a‹U+0001›b‹U+007F›.txt"_s},
        {u"零\u200B宽.doc"_s, u"零‹U+200B›宽.doc"_s},
        {u"右\u202Egpj.exe"_s, u"右‹U+202E›gpj.exe"_s},
        {u"不\u00A0断.txt "_s, u"不\u00A0断.txt‹U+0020›"_s},
        {u"行\u2028分.txt"_s, u"行‹U+2028›分.txt"_s},
        {u"填\u3164字.txt"_s, u"填‹U+3164›字.txt"_s},
        {u"造\uE000字.txt"_s, u"造‹U+E000›字.txt"_s},
        {u"非\uFFFF字.txt"_s, u"非‹U+FFFF›字.txt"_s},
        {u"a\U000E0001b"_s, u"a‹U+E0001›b"_s},
        {u" 空格 .txt "_s, u"‹U+0020›空格 .txt‹U+0020›"_s},
        {u"全角　空格.txt"_s, u"全角　空格.txt"_s},
        {u"‹U+FEFF›报价单.txt"_s, u"‹U+2039›U+FEFF›报价单.txt"_s},
        {u"报告😀.pdf"_s, u"报告😀.pdf"_s},
        {u"Straße 한국어 é.txt"_s, u"Straße 한국어 é.txt"_s},
        {QString(QChar(0xD800)) + u"x"_s, u"‹U+D800›x"_s},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(VisibleFileName(name), shown) << name.toStdString();
    // distinct names show distinctly
    QSet<QString> seen;
    for (const auto& [name, shown] : cases)
        seen.insert(VisibleFileName(name));
    EXPECT_EQ(seen.size(), qsizetype(std::size(cases)));
}
