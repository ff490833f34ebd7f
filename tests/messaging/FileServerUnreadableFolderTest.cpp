// The file windows beside a server folder the server may not read: each says so in its own words,
// and nothing is taken for gone or deleted on its account.
#include "FileLibraryFixture.h"
#include "common/DialogPicShow.h"
#include "messaging/fileserver/DialogFileManage.h"

#include <QFile>
#include <QLabel>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Makes a folder unreadable, and readable again when it goes.
class CUnreadableFolder
{
public:
    explicit CUnreadableFolder(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::chmod(m_path.constData(), 0) == 0;
    }
    ~CUnreadableFolder() { ::chmod(m_path.constData(), 0755); }
    bool Made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
};

} // namespace

TEST_F(FileLibraryTest, AFolderTheServerMayNotReadIsAnErrorInEveryWindow)
{
    // a server that may not read a folder its mode forbids, whoever runs it
    CFileServerProcess server({}, -1, PreloadedInServer(u"pelto_unreadable_folders"_s));
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint(u"127.0.0.1"_s, server.Port());
    const QString bill = server.Root() + u"/BillInfo/PayRecord_40"_s;
    const QString category = server.Root() + u"/合同管理"_s;
    ASSERT_TRUE(WriteAll(bill + u"/收据.png"_s, "png"));
    ASSERT_TRUE(WriteAll(category + u"/合同.doc"_s, "doc"));
    CUnreadableFolder unreadableBill(bill);
    CUnreadableFolder unreadableCategory(category);
    ASSERT_TRUE(unreadableBill.Made() && unreadableCategory.Made());
    const QString billUnreadable = u"服务端的文件夹: \\BillInfo\\PayRecord_40无法读取"_s;

    // the bill's attachments: the window says why it lists nothing
    CDialogFileManage attachments(u"PayRecord_40"_s);
    attachments.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !attachments.IsBusy(); }));
    EXPECT_TRUE(attachments.names.isEmpty());
    EXPECT_EQ(attachments.stateLabel->text(), billUnreadable);

    // the viewer on the bill's folder
    CDialogPicShow viewer;
    viewer.serverFolder = u"\\BillInfo\\PayRecord_40"_s;
    viewer.downloadMissing = 1;
    viewer.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !viewer.IsDownloadWorkerRunning(); }));
    EXPECT_FALSE(viewer.downloadsComplete);
    EXPECT_EQ(log.Texts(), QStringList{u"后台任务出错："_s + billUnreadable});
    viewer.OnDestroy();

    // 文件库: neither a download nor a delete takes the file for gone, and its row stays
    AddFileRow(u"合同.doc"_s, u"admin"_s, 0);
    CFileManageView view;
    view.list->SelectOnly(0);
    const QString target = AppDir() + u"/down"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    DownloadInto(target);
    view.OnDownload();
    EXPECT_EQ(log.Last(), u"服务端下载文件: "_s + target + u"/合同.doc失败"_s);
    view.list->SelectOnly(0);
    log.Answer(IDYES);
    script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        EXPECT_EQ(d->fileList->GetItemText(0, 3), QString());
        return int(IDCANCEL);
    });
    view.OnDelete();
    EXPECT_EQ(log.Last(), u"删除文件失败"_s);
    EXPECT_EQ(Names(view.files), QStringList{u"合同.doc"_s});
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);
    EXPECT_TRUE(QFile::exists(category + u"/合同.doc"_s));
    g_fileServer.Disconnect();
}
