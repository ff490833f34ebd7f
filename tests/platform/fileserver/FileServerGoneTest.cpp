// When the client takes a file for gone from the server: a name it can send is never among those a
// listing leaves out for their names (those cannot travel), but for names with a control character,
// which a server of the version before this one left out.
#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A server of the version before this one refuses to delete the file (it is gone, or it will not)
// and lists its folder with one file left out. A name without a control character cannot be that
// one: its delete is done. One with a control character may be: the refusal stands.
TEST(FileServerGone, ARefusedDeleteIsDoneUnlessTheFileMayBeAmongThoseLeftOut)
{
    CScriptedPeer peer([](CTcpSocket& socket, int) {
        for (;;) {
            const QByteArray request = ReadMessage(socket);
            if (request.size() < 6)
                return;
            const quint16 code = GetU16(request.constData() + 4);
            if (code == FileServerCode::Delete) {
                socket.SendAll(Message(FileServerCode::DeleteFailed), 5000);
            } else if (code == FileServerCode::ListFolder) {
                QByteArray entries = RemoteFileEntry{u"other.txt"_s, {}}.Encode();
                entries += QByteArray(kRemoteFileEntrySize, '\0');
                PutLeftOutEntry(entries.data() + kRemoteFileEntrySize, 1);
                QByteArray header(kFolderListHeaderSize, '\0');
                PutU32(header.data(), quint32(kFolderListHeaderSize + entries.size()));
                PutU16(header.data() + 4, FileServerCode::FolderList);
                PutU16(header.data() + 6, 2);
                socket.SendAll(header + entries, 5000);
            }
        }
    });
    CFileServerClient client(u"127.0.0.1"_s, peer.Port());
    const struct
    {
        QString name;
        bool deleted;
    } cases[] = {
        {u"gone.txt"_s, true},       {u"报价\uFEFF单.txt"_s, true}, {u"a\u0096b.txt"_s, false},
        {u"tab\tname.txt"_s, false}, {u"other.txt"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const FileServerResult deleted = client.Delete(u"docs"_s, c.name);
        EXPECT_EQ(deleted.ok, c.deleted);
        EXPECT_EQ(deleted.gone, c.deleted);
        EXPECT_EQ(deleted.message, c.deleted ? QString() : u"删除文件失败"_s);
    }
}
