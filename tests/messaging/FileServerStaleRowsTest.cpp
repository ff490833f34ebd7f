// Rows of files the server no longer has, in folders whose listings leave a name out: a file named
// on the server's disk in bytes that are no text (GBK's, as another program wrote it) cannot travel,
// so it is never the file a row names.
#include "FileLibraryFixture.h"
#include "common/DialogPicShow.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "报价.doc" in GBK's bytes, which are no UTF-8: the server leaves the file out of its listings.
const QByteArray kGbkName = "\xB1\xA8\xBC\xDB.doc";

// Makes a file named in GBK's bytes in the server folder; false when it could not.
bool MakeGbkNamedFile(const QString& folder, RemovedAtEnd* removed)
{
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder) + '/' + kGbkName;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    removed->paths.push_back(path);
    return true;
}

QByteArray Png(const QColor& color)
{
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// 删除文件 of a row whose file is gone succeeds beside a file whose name cannot travel, and the row
// leaves; a file the server refuses to delete still keeps its row, and is never reported deleted.
TEST_F(FileLibraryTest, AStaleRowLeavesBesideANameThatCannotTravel)
{
    RemovedAtEnd removed;
    ASSERT_TRUE(MakeGbkNamedFile(s_server->Root() + u"/合同管理"_s, &removed));
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"there.doc"_s), "x"));
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"kept.doc"_s), "LOCKED"));
    for (const QString& name : {u"there.doc"_s, u"gone.doc"_s, u"kept.doc"_s})
        AddFileRow(name, u"admin"_s, 0);
    CFileManageView view;
    for (int row = 0; row < 3; ++row)
        view.list->SelectRow(row, true);
    log.Answer(IDYES);
    script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        EXPECT_EQ(d->fileList->GetItemText(0, 3), u"完成"_s);
        EXPECT_EQ(d->fileList->GetItemText(1, 3), u"完成"_s);
        EXPECT_EQ(d->fileList->GetItemText(2, 3), QString());
        return int(IDCANCEL);
    });
    view.OnDelete();
    EXPECT_EQ(log.Last(), u"删除文件失败"_s);
    EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, u"there.doc"_s)));
    EXPECT_TRUE(QFile::exists(ServerFile(u"合同管理"_s, u"kept.doc"_s)));
    EXPECT_EQ(Names(view.files), QStringList{u"kept.doc"_s});
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);

    // 下载 of a stale row there says that the server no longer has the file.
    const QString target = AppDir() + u"/down"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    AddFileRow(u"gone.doc"_s, u"admin"_s, 0);
    CFileManageView again;
    again.list->SelectOnly(again.list->GetItemCount() - 1);
    DownloadInto(target);
    again.OnDownload();
    EXPECT_EQ(log.Last(), u"服务端下载文件: "_s + target + u"/gone.doc失败，服务端已没有该文件"_s);
}

// In a bill's folder that holds a file whose name cannot travel, a picture deleted on the server
// between the listing and its fetch is passed over: the others come and show, and the missing one is
// named.
TEST_F(FileLibraryTest, TheViewerPassesOverAPictureGoneBesideANameThatCannotTravel)
{
    const QString remote = u"\\BillInfo\\PayRecord_31"_s;
    RemovedAtEnd removed;
    ASSERT_TRUE(MakeGbkNamedFile(s_server->Root() + u"/BillInfo/PayRecord_31"_s, &removed));
    // Another program beside the server deletes a file whose content begins with "VANISH" as the
    // server opens it (tests/support/preload/FolderNeighbour.cpp).
    const std::pair<QString, QByteArray> pictures[] = {
        {u"a.png"_s, Png(Qt::red)}, {u"b.png"_s, "VANISH"}, {u"c.png"_s, Png(Qt::green)}};
    for (const auto& [name, bytes] : pictures)
        ASSERT_TRUE(WriteAll(s_server->Root() + u"/BillInfo/PayRecord_31/"_s + name, bytes));

    CDialogPicShow viewer;
    viewer.serverFolder = remote;
    viewer.downloadMissing = 1;
    viewer.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !viewer.IsDownloadWorkerRunning(); }));
    EXPECT_TRUE(viewer.downloadsComplete);
    EXPECT_EQ(viewer.pictureNames, (QStringList{u"a.png"_s, u"c.png"_s}));
    EXPECT_EQ(log.Texts(), QStringList{u"服务端已没有以下图片，未能下载：\nb.png"_s});
    viewer.OnDestroy();
}
