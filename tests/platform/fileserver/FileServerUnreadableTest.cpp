// A folder the file server cannot read (its user may not, or it has no descriptor left) is an error
// the client is told, never an empty folder: nothing in it is taken for gone or for deleted.
#include "support/FileServerPeer.h"

#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// How a folder of the server is made unreadable, and made readable again.
struct Unreadable
{
    const char* how;
    std::function<bool(const QString& folder)> make;
    std::function<bool(const QString& folder)> undo;
};

} // namespace

// The folder "docs" holds a file. Made unreadable, its listing is refused with a message that names
// it; a download of its file fails without saying that the file is gone, and a delete fails while the
// file stays. Readable again, it lists its file.
TEST(FileServerUnreadable, AFolderTheServerCannotReadIsAnErrorNeverAnEmptyFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // while this file exists, the server has no descriptor left for a folder
    const QString noDescriptors = outside.filePath(u"no-descriptors"_s);
    const Unreadable ways[] = {
        // a server run by root reads every folder: the preload takes that right from it
        {"no right to read it",
         [](const QString& folder) { return ::chmod(QFile::encodeName(folder).constData(), 0) == 0; },
         [](const QString& folder) { return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0; }},
        {"no descriptor left", [&](const QString&) { return WriteAll(noDescriptors, {}); },
         [&](const QString&) { return QFile::remove(noDescriptors); }},
    };
    for (const Unreadable& way : ways) {
        SCOPED_TRACE(way.how);
        CFileServerProcess server({}, -1,
                                  PreloadedInServer(u"pelto_unreadable_folders"_s)
                                      << u"PELTO_NO_DESCRIPTORS_WHILE="_s + noDescriptors);
        ASSERT_TRUE(server.Started());
        const QString folder = server.Root() + u"/docs"_s;
        ASSERT_TRUE(WriteAll(folder + u"/报价.txt"_s, "quote"));
        QTemporaryDir local;
        ASSERT_TRUE(local.isValid());
        CFileServerClient client(u"127.0.0.1"_s, server.Port());
        std::vector<RemoteFileEntry> entries;
        ASSERT_TRUE(client.ListServerFolder(u"docs"_s, &entries).ok);
        ASSERT_EQ(entries.size(), 1u);

        ASSERT_TRUE(way.make(folder));
        const FileServerResult listed = client.ListServerFolder(u"docs"_s, &entries);
        EXPECT_FALSE(listed.ok);
        EXPECT_TRUE(listed.refused);
        EXPECT_EQ(listed.message, u"服务端的文件夹: docs无法读取"_s);
        EXPECT_TRUE(entries.empty());

        const QString target = local.filePath(u"报价.txt"_s);
        const FileServerResult fetched =
            client.Download(u"docs"_s, u"报价.txt"_s, target, DownloadMode::Replace);
        EXPECT_FALSE(fetched.ok);
        EXPECT_FALSE(fetched.gone);
        EXPECT_EQ(fetched.message, u"服务端下载文件: "_s + target + u"失败"_s);
        EXPECT_FALSE(QFile::exists(target));

        const FileServerResult deleted = client.Delete(u"docs"_s, u"报价.txt"_s);
        EXPECT_FALSE(deleted.ok);
        EXPECT_FALSE(deleted.gone);
        EXPECT_EQ(deleted.message, u"删除文件失败"_s);

        ASSERT_TRUE(way.undo(folder));
        EXPECT_TRUE(QFile::exists(folder + u"/报价.txt"_s));
        const FileServerResult again = client.ListServerFolder(u"docs"_s, &entries);
        EXPECT_TRUE(again.ok) << again.message.toStdString();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, u"报价.txt"_s);
        // a folder that is not there is still one without files
        EXPECT_TRUE(client.ListServerFolder(u"none"_s, &entries).ok);
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(server.Stop());
    }
}
