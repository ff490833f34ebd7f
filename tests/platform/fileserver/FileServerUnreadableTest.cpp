// A folder the file server cannot read (its user may not, or it has no descriptor left) is an error
// the client is told, never an empty folder: nothing in it is taken for gone or for deleted.
#include "support/FileServerPeer.h"

#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The lowest descriptor number the process does not use: with its limit there, it can open nothing.
rlim_t LowestFreeDescriptor(qint64 pid)
{
    std::set<rlim_t> used;
    for (const QString& fd :
         QDir(u"/proc/%1/fd"_s.arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
        used.insert(fd.toULongLong());
    rlim_t lowest = 0;
    while (used.count(lowest) > 0)
        ++lowest;
    return lowest;
}

// How a folder of the server is made unreadable, and made readable again.
struct Unreadable
{
    const char* how;
    std::function<bool(CFileServerProcess& server, const QString& folder)> make;
    std::function<bool(CFileServerProcess& server, const QString& folder)> undo;
};

} // namespace

// The folder "docs" holds a file. Made unreadable, its listing is refused with a message that names
// it; a download of its file fails without saying that the file is gone, and a delete fails while the
// file stays. Readable again, it lists its file.
TEST(FileServerUnreadable, AFolderTheServerCannotReadIsAnErrorNeverAnEmptyFolder)
{
    rlimit saved{};
    const Unreadable ways[] = {
        // a server run by root reads every folder: the preload takes that right from it
        {"no right to read it",
         [](CFileServerProcess&, const QString& folder) {
             return ::chmod(QFile::encodeName(folder).constData(), 0) == 0;
         },
         [](CFileServerProcess&, const QString& folder) {
             return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
         }},
        {"no descriptor left",
         [&saved](CFileServerProcess& server, const QString&) {
             const auto pid = static_cast<pid_t>(server.ProcessId());
             if (::prlimit(pid, RLIMIT_NOFILE, nullptr, &saved) != 0)
                 return false;
             const rlimit lowered{LowestFreeDescriptor(server.ProcessId()), saved.rlim_max};
             return ::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr) == 0;
         },
         [&saved](CFileServerProcess& server, const QString&) {
             return ::prlimit(static_cast<pid_t>(server.ProcessId()), RLIMIT_NOFILE, &saved, nullptr) == 0;
         }},
    };
    for (const Unreadable& way : ways) {
        SCOPED_TRACE(way.how);
        CFileServerProcess server({}, -1, PreloadedInServer(u"pelto_no_read_override"_s));
        ASSERT_TRUE(server.Started());
        const QString folder = server.Root() + u"/docs"_s;
        ASSERT_TRUE(WriteAll(folder + u"/报价.txt"_s, "quote"));
        QTemporaryDir local;
        ASSERT_TRUE(local.isValid());
        CFileServerClient client(u"127.0.0.1"_s, server.Port());
        std::vector<RemoteFileEntry> entries;
        // connected before the descriptors run out: the connection is kept
        ASSERT_TRUE(client.ListServerFolder(u"docs"_s, &entries).ok);
        ASSERT_EQ(entries.size(), 1u);

        ASSERT_TRUE(way.make(server, folder));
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

        ASSERT_TRUE(way.undo(server, folder));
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
