// File names between the program and pelto-fileserver: a name travels only as itself, character for
// character, and the server acts only on the file of exactly that name.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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
        // the name rules, the same on both sides (a name of "." alone is none)
        const bool safe = travels && !IsControl(c) && c != '/' && c != '\\';
        if (IsSafeRemoteName(names[1]) != safe)
            fault(c, names[1], safe ? "refused by the program" : "taken by the program");
        if (c != 0 && IsSafeRemoteNameUtf8(utf8.constData()) != safe)
            fault(c, names[1], "the server and the program disagree whether it may be stored");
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
// and the server agree on every name they may store: one that travels and holds no control character
// (U+0000 to U+001F, U+007F to U+009F) or separator.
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
// keeps its own name on the server's disk (in UTF-8) and its own bytes. A name with a control
// character (U+0080 to U+009F as well as U+0000 to U+001F) is refused before it is sent, and one
// placed on the disk by other means is left out of the listing and counted.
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

    // Control characters do not travel: refused with the reason before anything is sent, and left out
    // of a listing when placed on the disk.
    ASSERT_TRUE(WriteAll(local.filePath(u"up"_s), "control"));
    for (const char32_t c :
         {char32_t(0x01), char32_t(0x7F), char32_t(0x80), char32_t(0x85), char32_t(0x9F)}) {
        for (const QString& name : NamesWith(c)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(client.Upload(local.filePath(u"up"_s), folder, name).message,
                      u"文件名无效: %1（含有控制字符）"_s.arg(name));
            EXPECT_TRUE(WriteAll(onDisk + name, "on the disk"));
        }
    }
    ASSERT_TRUE(WriteAll(onDisk + u"报价.pdf"_s, "listed"));
    const FileServerResult withControls = client.ListServerFolder(folder, &entries);
    ASSERT_TRUE(withControls.ok);
    EXPECT_EQ(withControls.leftOut, 5 * 4);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u"报价.pdf"_s);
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
