// A folder an upload makes is named as a new file is: no control character, said by the program and
// held by the server whoever asks; a folder of such a name stored before is still used.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray WireOfFolder(const QString& text)
{
    QByteArray wire;
    EXPECT_TRUE(ToGbkSuperset(text, &wire));
    return wire;
}

// The code of a reply, or 0.
quint16 CodeOfReply(const QByteArray& reply)
{
    return reply.size() >= 6 ? GetU16(reply.constData() + 4) : 0;
}

} // namespace

TEST(FileServerFolderNames, AFolderWithAControlCharacterIsNeverMadeByAnUpload)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    CFileServerClient client(u"127.0.0.1"_s, server.Port());
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString source = local.filePath(u"a.txt"_s);
    ASSERT_TRUE(WriteAll(source, "hello"));
    for (const char32_t c :
         {char32_t(0x01), char32_t(0x1B), char32_t(0x7F), char32_t(0x85), char32_t(0x9F)}) {
        const QString code = u"U+%1"_s.arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        const QString bad = u"新"_s + QChar(char16_t(c)) + u"夹"_s;
        for (const QString& folder : QStringList{bad, u"\\BillInfo\\"_s + bad, bad + u"\\子"_s}) {
            SCOPED_TRACE(QString(folder + u" "_s + code).toStdString());
            // the program says which character, and nothing is made
            EXPECT_EQ(client.Upload(source, folder, u"a.txt"_s).message,
                      u"文件夹名无效: %1（含有控制字符 %2）"_s.arg(VisibleFileName(bad), code));
            // the server refuses it through the raw protocol
            const QByteArray reply =
                RawExchange(server.Port(),
                            FileServerPacket{FileServerCode::Upload, WireOfFolder(folder), "a.txt", 5, {}});
            EXPECT_EQ(CodeOfReply(reply), FileServerCode::WriteFailed);
            EXPECT_FALSE(QFileInfo::exists(server.Root() + u"/"_s + bad));
            EXPECT_FALSE(QFileInfo::exists(server.Root() + u"/BillInfo/"_s + bad));
        }
    }
    // A folder of such a name placed on the disk before is used: files go up into it and below it,
    // from the program as through the raw protocol.
    const QString stored = u"旧\u0096夹"_s;
    ASSERT_TRUE(QDir().mkpath(server.Root() + u"/"_s + stored));
    for (const QString& folder : QStringList{stored, stored + u"\\子"_s}) {
        SCOPED_TRACE(folder.toStdString());
        const QByteArray reply = RawExchange(
            server.Port(), FileServerPacket{FileServerCode::Upload, WireOfFolder(folder), "a.txt", 5, {}});
        EXPECT_EQ(CodeOfReply(reply), FileServerCode::UploadReady);
    }
    for (const QString& folder : QStringList{stored, u"\\"_s + stored + u"\\子"_s}) {
        SCOPED_TRACE(folder.toStdString());
        const FileServerResult sent = client.Upload(source, folder, u"b.txt"_s);
        EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    }
    EXPECT_EQ(ReadAll(server.Root() + u"/"_s + stored + u"/b.txt"_s), "hello");
    EXPECT_EQ(ReadAll(server.Root() + u"/"_s + stored + u"/子/b.txt"_s), "hello");
    // but a new folder of such a name below it is not made
    const QString below = stored + u"\\新\u0085夹"_s;
    EXPECT_EQ(client.Upload(source, below, u"c.txt"_s).message,
              u"文件夹名无效: 新‹U+0085›夹（含有控制字符 U+0085）"_s);
    EXPECT_FALSE(QFileInfo::exists(server.Root() + u"/"_s + stored + u"/新\u0085夹"_s));
    // and a folder of a plain name is made as ever
    EXPECT_TRUE(client.Upload(source, u"\\BillInfo\\新夹"_s, u"a.txt"_s).ok);
    EXPECT_EQ(ReadAll(server.Root() + u"/BillInfo/新夹/a.txt"_s), "hello");
}
