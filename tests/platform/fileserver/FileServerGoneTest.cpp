// When the client takes a file for gone from the server: a name it can send is never among those a
// listing leaves out for their names (those cannot travel), but for names with a control character,
// which a server of the version before this one left out.
#include "LeftOutListingPeer.h"
#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A server of the version before this one refuses to delete the file (it is gone, or it will not)
// and lists its folder with one file left out. A name without a control character cannot be that
// one: its delete is done. One with a control character may be: the refusal stands.
TEST(FileServerGone, ARefusedDeleteIsDoneUnlessTheFileMayBeAmongThoseLeftOut)
{
    CScriptedPeer peer(RefuseDeletesAndListOneLeftOut);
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
