#include "FileLibraryFixture.h"
#include "common/DialogPicShow.h"
#include "common/DialogUpFileStatus.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogFileManage.h"
#include "support/LayoutChecks.h"
#include "support/PeerSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The attachments of a finance bill ("文档管理", opened by 关联单据...): the server folder's listing,
// adding and deleting files, and the picture viewer over them.
namespace {

TEST_F(FileLibraryTest, BillAttachmentsAreCopiedWholeAndLeaveWhenTheServerHasThemNoMore)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"BillInfo/PayRecord_3"_s, u"old.png"_s), "png"));
    CDialogFileManage d(u"PayRecord_3"_s);
    d.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    EXPECT_EQ(d.names, QStringList{u"old.png"_s});

    QByteArray big(4 * 1024 * 1024 + 1000, 'a');
    for (qsizetype i = 0; i < big.size(); i += 4093)
        big[i] = char(i % 251);
    const QString source = Local(u"scan.pdf"_s, big);
    ASSERT_TRUE(WriteAll(d.localFolder + u"/scan.pdf"_s, QByteArray(6 * 1024 * 1024, 'x'))); // a stale copy
    PickerStub picker;
    picker.Push(source);
    script.Next<CDialogUpFileStatus>([](CDialogUpFileStatus* s) {
        s->OnInitDialog();
        EXPECT_TRUE(WaitUntil([s] { return !s->IsWorkerRunning(); }));
        return int(IDOK);
    });
    d.OnAdd();
    EXPECT_EQ(d.names, (QStringList{u"old.png"_s, u"scan.pdf"_s}));
    EXPECT_EQ(ReadAll(d.localFolder + u"/scan.pdf"_s), big);
    EXPECT_EQ(ReadAll(ServerFile(u"BillInfo/PayRecord_3"_s, u"scan.pdf"_s)), big);

    d.OnDelete();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    ASSERT_TRUE(WriteAll(ServerFile(u"BillInfo/PayRecord_3"_s, u"scan.pdf"_s), "LOCKED"));
    d.fileList->SelectOnly(1);
    d.OnDelete(); // the server refuses to delete it: everything stays
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    EXPECT_EQ(log.Last(), u"删除文件失败"_s);
    EXPECT_EQ(d.names.size(), 2);
    EXPECT_TRUE(QFile::exists(d.localFolder + u"/scan.pdf"_s));
    d.fileList->SelectOnly(0);
    d.OnDelete(); // no local copy: the server's goes all the same
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    EXPECT_EQ(d.names, QStringList{u"scan.pdf"_s});
    EXPECT_FALSE(QFile::exists(ServerFile(u"BillInfo/PayRecord_3"_s, u"old.png"_s)));
    // Deleted on the server meanwhile: the delete succeeds, and the row and the local copy go.
    ASSERT_TRUE(QFile::remove(ServerFile(u"BillInfo/PayRecord_3"_s, u"scan.pdf"_s)));
    d.fileList->SelectOnly(0);
    d.OnDelete();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    EXPECT_TRUE(d.names.isEmpty());
    EXPECT_FALSE(QFile::exists(d.localFolder + u"/scan.pdf"_s));
    EXPECT_EQ(log.Last(), u"删除文件失败"_s); // nothing more was said
}

// A bill's attachments of any name are listed, added, downloaded and deleted, each byte for byte and
// each as itself: names in scripts GBK lacks and an emoji as well as Chinese ones, a name with a
// byte-order mark before it beside the same name without, and one with a control character stored
// before. A file whose name cannot travel (no UTF-8 on the server's disk, too long for the wire) is left
// out, and a line under the list says how many are.
TEST_F(FileLibraryTest, BillAttachmentsOfAnyNameAreListedAddedDownloadedAndDeleted)
{
    const QString folder = u"BillInfo/PayRecord_11"_s;
    const auto content = [](const QString& name) -> QByteArray {
        return QByteArray("\x00\xFF\x80 ", 4) + name.toUtf8();
    };
    const QStringList placed{u"Straße.pdf"_s,     u"한국어.doc"_s, u"合同.doc"_s,
                             u"\uFEFF合同.doc"_s, u"发票😀.txt"_s,  u"scan\u0085.pdf"_s};
    for (const QString& name : placed)
        ASSERT_TRUE(WriteAll(ServerFile(folder, name), content(name)));
    RemovedAtEnd unnamed;
    const QByteArray disk = QFile::encodeName(ServerFile(folder, {}));
    unnamed.paths = {disk + "scan-\xFF\xFE.pdf", disk + QString(64, QChar(0xD55C)).toUtf8()};
    for (const QByteArray& path : unnamed.paths) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    CDialogFileManage d(u"PayRecord_11"_s);
    d.show();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    // in byte order of the names on the server's disk
    EXPECT_EQ(d.names, (QStringList{u"Straße.pdf"_s, u"scan\u0085.pdf"_s, u"发票😀.txt"_s, u"合同.doc"_s,
                                    u"한국어.doc"_s, u"\uFEFF合同.doc"_s}));
    QStringList shown;
    for (const QLabel* label : d.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            shown << label->text();
    EXPECT_EQ(shown, QStringList{u"有2个文件的文件名无法识别或太长，没有列出"_s});
    EXPECT_EQ(DrawnFaults(&d, {1280, 800}), QStringList{});

    // Added: uploaded and copied here byte for byte, the emoji's first. A name too long for the
    // server, and one with a control character, are refused with their reasons, and the others go up.
    const QStringList added{u"报告😀.png"_s, u"Győr és Ősz.txt"_s, u"\uFEFF新.pdf"_s};
    const QString tooLong = QString(64, QChar(0xD55C)) + u".txt"_s; // 260 bytes on the wire
    const QString control = u"新\u0085.pdf"_s;
    PickerStub picker;
    picker.Push(Local(added[0], content(added[0])) + u"\n"_s + Local(tooLong, "long") + u"\n"_s +
                Local(added[1], content(added[1])) + u"\n"_s + Local(control, "control") + u"\n"_s +
                Local(added[2], content(added[2])));
    script.Next<CDialogUpFileStatus>([](CDialogUpFileStatus* status) {
        status->OnInitDialog();
        EXPECT_TRUE(WaitUntil([status] { return !status->IsWorkerRunning(); }));
        return int(IDOK);
    });
    const qsizetype told = log.Texts().size();
    d.OnAdd();
    EXPECT_EQ(log.Texts().mid(told),
              QStringList{u"以下文件不能上传到文件服务器：\n文件名: %1太长，不能上传\n"
                          u"文件名无效: 新‹U+0085›.pdf（含有控制字符 U+0085）"_s.arg(tooLong)});
    EXPECT_FALSE(QFile::exists(ServerFile(folder, tooLong)));
    EXPECT_FALSE(QFile::exists(ServerFile(folder, control)));
    EXPECT_FALSE(QFile::exists(ServerFile(folder, u"新.pdf"_s)));
    EXPECT_EQ(d.names.mid(6), added);
    for (const QString& name : added) {
        EXPECT_EQ(ReadAll(ServerFile(folder, name)), content(name)) << name.toStdString();
        EXPECT_EQ(ReadAll(d.localFolder + u"/"_s + name), content(name)) << name.toStdString();
    }

    // Downloaded: every one, byte for byte.
    const QString target = AppDir() + u"/down"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    for (int row = 0; row < d.fileList->GetItemCount(); ++row)
        d.fileList->SelectRow(row, true);
    DownloadInto(target);
    d.OnDownload();
    EXPECT_EQ(log.Last(), u"下载完成"_s);
    for (const QString& name : d.names)
        EXPECT_EQ(ReadAll(target + u"/"_s + name), content(name)) << name.toStdString();

    // Deleted, one at a time.
    const QStringList all = d.names;
    for (const QString& name : all) {
        SCOPED_TRACE(name.toStdString());
        d.fileList->SelectOnly(int(d.names.indexOf(name)));
        d.OnDelete();
        ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
        EXPECT_FALSE(d.names.contains(name));
        EXPECT_FALSE(QFile::exists(ServerFile(folder, name)));
    }
    EXPECT_TRUE(d.names.isEmpty());
}

TEST_F(FileLibraryTest, BillAttachmentsNeverHoldTheWindowWhileTheServerIsSilent)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"BillInfo/PayRecord_4"_s, u"a.png"_s), "png"));
    g_fileServer.Disconnect();
    {
        PausedServer paused(*s_server);
        CDialogFileManage silent(u"PayRecord_4"_s);
        EXPECT_LT(LongestStall([&] { silent.OnInitDialog(); }, [&] { return !silent.IsBusy(); }),
                  kStallLimitMs);
        EXPECT_TRUE(silent.names.isEmpty()); // no answer: no attachments
        g_fileServer.Disconnect();
    }
    CDialogFileManage d(u"PayRecord_4"_s);
    d.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    ASSERT_EQ(d.names, QStringList{u"a.png"_s});
    d.fileList->SelectOnly(0);
    PausedServer paused(*s_server);
    QElapsedTimer asked;
    asked.start();
    EXPECT_LT(LongestStall([&] { d.OnDelete(); }, [&] { return asked.elapsed() > 500; }), kStallLimitMs);
    EXPECT_TRUE(d.IsBusy());
    EXPECT_EQ(d.stateLabel->text(), u"正在删除a.png…"_s);
    // closing stops the wait for the silent server
    bool closed = false;
    QObject::connect(&d, &QDialog::finished, [&] { closed = true; });
    d.reject();
    EXPECT_TRUE(WaitUntil([&] { return closed; }, 3000));
    EXPECT_EQ(d.names, QStringList{u"a.png"_s});
}

// With every place at the server taken, the bill's folder is not shown as an empty one: the window
// says that the listing failed. Once a place is free, the attachments show.
TEST_F(FileLibraryTest, BillAttachmentsSayWhenTheServerRefusesTheListing)
{
    CFileServerProcess busy({u"--max-connections"_s, u"1"_s});
    ASSERT_TRUE(busy.Started());
    ASSERT_TRUE(WriteAll(busy.Root() + u"/BillInfo/PayRecord_5/a.png"_s, "png"));
    CTcpSocket taken;
    ASSERT_EQ(taken.Connect(u"127.0.0.1"_s, busy.Port(), 5000), CTcpSocket::ConnectResult::Ok);
    ASSERT_TRUE(taken.SendAll(FileServerPacket{FileServerCode::FileMd5, "x", "y", 0, {}}.Encode(), 5000));
    ASSERT_FALSE(ReadMessage(taken).isEmpty()); // served: the one place is taken
    g_fileServer.SetEndpoint(u"127.0.0.1"_s, busy.Port());

    CDialogFileManage refused(u"PayRecord_5"_s);
    refused.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !refused.IsBusy(); }));
    EXPECT_TRUE(refused.names.isEmpty());
    EXPECT_EQ(refused.stateLabel->text(), u"服务端读取文件列表失败"_s);

    taken.Close();
    QStringList shown;
    QString state;
    ASSERT_TRUE(WaitUntil(
        [&] {
            g_fileServer.Disconnect();
            CDialogFileManage d(u"PayRecord_5"_s);
            d.OnInitDialog();
            WaitUntil([&] { return !d.IsBusy(); });
            shown = d.names;
            state = d.stateLabel->text();
            return !shown.isEmpty();
        },
        10000));
    EXPECT_EQ(shown, QStringList{u"a.png"_s});
    EXPECT_EQ(state, QString());
}

// A listing carries at most 65,535 files: a folder the server cuts there shows them with a line that
// says the list stops there, so that the user knows why a file past them is missing. A folder the
// listing holds whole has no such line, though it fills every place: 65,535 files, or 65,534 beside
// one whose name cannot travel, whose count takes the last place (it has its own line).
TEST_F(FileLibraryTest, BillAttachmentsSayWhenTheListingHoldsAllItCarries)
{
    const QString full = u"文件夹的列表最多只能列出65535个文件, 超出的文件没有列出"_s;
    const QString leftOut = u"有1个文件的文件名无法识别或太长，没有列出"_s;
    const QByteArray folder = QFile::encodeName(ServerFile(u"BillInfo/PayRecord_7"_s, {}));
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
    const auto make = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ::close(fd);
        return fd >= 0;
    };
    RemovedAtEnd unnamed; // a name that is no UTF-8, which cannot travel
    unnamed.paths.push_back(folder + "g\xFF.png");
    struct Case
    {
        int files;    // whose names travel
        bool unnamed; // and the one whose name does not
        QStringList notes;
    };
    const Case cases[] = {{1, false, {}},
                          {kFolderListMost - 1, false, {}},
                          {kFolderListMost - 1, true, {leftOut}},
                          {kFolderListMost, true, {full, leftOut}},
                          {kFolderListMost, false, {}},
                          {kFolderListMost + 465, false, {full}}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << (c.unnamed ? " and one unnamed" : ""));
        // empty files: quick to make, and the listing costs the same whatever they hold
        for (; made < c.files; ++made)
            ASSERT_TRUE(make(folder + "f" + QByteArray::number(made).rightJustified(5, '0') + ".png"));
        if (c.unnamed)
            ASSERT_TRUE(make(unnamed.paths.back()));
        else
            ::unlink(unnamed.paths.back().constData());
        const int listed = std::min(c.files, kFolderListMost - (c.unnamed ? 1 : 0));
        CDialogFileManage d(u"PayRecord_7"_s);
        d.show();
        ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }, 120000));
        ASSERT_EQ(d.names.size(), listed);
        EXPECT_EQ(d.names.last(), u"f%1.png"_s.arg(listed - 1, 5, 10, QChar(u'0')));
        QStringList shown;
        for (const QLabel* label : d.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label->text();
        EXPECT_EQ(shown, c.notes);
        EXPECT_EQ(DrawnFaults(&d, {1280, 800}), QStringList{});
    }
}

// The picture viewer of a bill's attachments names in one message every picture of the bill's
// list that it could not fetch: one deleted on the server after the list was read, and one that
// vanishes while it fetches. The others come and show.
TEST_F(FileLibraryTest, TheBillsPictureViewerNamesEveryListedPictureItCouldNotFetch)
{
    const QString remote = u"\\BillInfo\\PayRecord_8"_s;
    QByteArray png;
    {
        QBuffer buffer(&png);
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    }
    // "VANISH": deleted by the program beside the server as the server opens it to send it
    for (const auto& [name, bytes] : {std::pair{u"a.png"_s, png},
                                      {u"b.png"_s, QByteArray("VANISH")},
                                      {u"c.png"_s, png},
                                      {u"gone.png"_s, png}})
        ASSERT_TRUE(g_fileServer.Upload(Local(name, bytes), remote, name).ok) << name.toStdString();
    CDialogFileManage d(u"PayRecord_8"_s);
    d.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    ASSERT_EQ(d.names, (QStringList{u"a.png"_s, u"b.png"_s, u"c.png"_s, u"gone.png"_s}));
    ASSERT_TRUE(QFile::remove(ServerFile(u"BillInfo/PayRecord_8"_s, u"gone.png"_s)));

    QStringList shown;
    script.Next<CDialogPicShow>([&shown](CDialogPicShow* viewer) {
        viewer->OnInitDialog();
        EXPECT_TRUE(WaitUntil([viewer] { return !viewer->IsDownloadWorkerRunning(); }));
        EXPECT_TRUE(viewer->downloadsComplete);
        shown = viewer->pictureNames;
        return int(IDOK);
    });
    d.fileList->SelectOnly(0);
    d.OnShowPictures();
    EXPECT_EQ(shown, (QStringList{u"a.png"_s, u"c.png"_s}));
    EXPECT_EQ(log.Texts(), QStringList{u"服务端已没有以下图片，未能下载：\nb.png\ngone.png"_s});
}

// A run that a failure stops names, with the failure, the pictures of the bill's list that it did
// not fetch: the one it could not write here and those after it; and every one not held here when
// the server cannot be reached once the list was read.
TEST_F(FileLibraryTest, TheBillsPictureViewerNamesWhatAFailureLeftUnfetched)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint(u"127.0.0.1"_s, server.Port());
    const QString remote = u"\\BillInfo\\PayRecord_9"_s;
    const std::pair<QString, QColor> pictures[] = {
        {u"a.png"_s, Qt::red}, {u"b.png"_s, Qt::green}, {u"c.png"_s, Qt::blue}};
    for (const auto& [name, color] : pictures) {
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = AppDir() + u"/local/"_s + name;
        ASSERT_TRUE(QDir().mkpath(AppDir() + u"/local"_s) && picture.save(path));
        ASSERT_TRUE(g_fileServer.Upload(path, remote, name).ok) << name.toStdString();
    }
    CDialogFileManage d(u"PayRecord_9"_s);
    d.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    ASSERT_EQ(d.names.size(), 3);
    // a folder stands where b.png would be written
    ASSERT_TRUE(QDir().mkpath(d.localFolder + u"/b.png"_s));

    QStringList shown;
    auto view = [&] {
        script.Next<CDialogPicShow>([&shown](CDialogPicShow* viewer) {
            viewer->OnInitDialog();
            EXPECT_TRUE(WaitUntil([viewer] { return !viewer->IsDownloadWorkerRunning(); }));
            EXPECT_FALSE(viewer->downloadsComplete);
            shown = viewer->pictureNames;
            return int(IDOK);
        });
        d.fileList->SelectOnly(0);
        d.OnShowPictures();
    };
    view();
    EXPECT_EQ(shown, QStringList{u"a.png"_s}); // what came before the failure shows
    EXPECT_EQ(log.Texts(), QStringList{u"以下文件未能下载（写文件: "_s + d.localFolder +
                                       u"/b.png异常）：\nb.png\nc.png"_s});

    ASSERT_TRUE(server.Stop());
    g_fileServer.Disconnect();
    log.Clear();
    view();
    EXPECT_EQ(shown, QStringList{u"a.png"_s});
    ASSERT_EQ(log.Texts().size(), 1);
    EXPECT_TRUE(log.Last().startsWith(u"以下文件未能下载（dwcode: "_s)) << log.Last().toStdString();
    EXPECT_TRUE(log.Last().endsWith(u"连接服务端失败，请检查服务端是否开启）：\nb.png\nc.png"_s))
        << log.Last().toStdString();
}

// Attachments the previous version stored under names with a control character (a Windows name read
// in the wrong code page: an archive's "–" read as U+0096), and a name with a byte-order mark before it
// beside its namesake, are all listed, with nothing said to be left out. Every row shows each character
// of its name, one that draws nothing as a mark, so no two rows look alike; so do the picture viewer's
// thumbnails and its message, and the download dialog's rows. Each file comes down byte for byte and is
// deleted by its very name, the others staying.
TEST_F(FileLibraryTest, BillAttachmentsStoredBeforeAreShownApartAndReachedByTheirNames)
{
    const QString folder = u"BillInfo/PayRecord_21"_s;
    const auto png = [](QColor color) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(color);
        return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") ? bytes : QByteArray();
    };
    struct Stored
    {
        QString name;
        QString shown;
        QByteArray bytes;
    };
    const Stored stored[] = {
        {u"报价单.txt"_s, u"报价单.txt"_s, "plain"},
        {u"\uFEFF报价单.txt"_s, u"‹U+FEFF›报价单.txt"_s, "marked"},
        {u"合同\u0096终稿.pdf"_s, u"合同‹U+0096›终稿.pdf"_s, "%PDF-1.4"},
        {u"收据\u0085.png"_s, u"收据‹U+0085›.png"_s, png(Qt::red)},
        {u"\u200B收据.png"_s, u"‹U+200B›收据.png"_s, png(Qt::blue)},
    };
    for (const Stored& f : stored)
        ASSERT_TRUE(WriteAll(ServerFile(folder, f.name), f.bytes)) << f.name.toStdString();

    CDialogFileManage d(u"PayRecord_21"_s);
    d.show();
    ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
    EXPECT_TRUE(d.leftOutNote->isHidden());
    ASSERT_EQ(d.names.size(), qsizetype(std::size(stored)));
    QStringList rows;
    for (int row = 0; row < d.fileList->GetItemCount(); ++row) {
        const auto found = std::find_if(std::begin(stored), std::end(stored),
                                        [&](const Stored& f) { return f.name == d.names[row]; });
        ASSERT_NE(found, std::end(stored)) << d.names[row].toStdString();
        EXPECT_EQ(d.fileList->GetItemText(row, 0), found->shown);
        rows << d.fileList->GetItemText(row, 0);
    }
    rows.removeDuplicates();
    EXPECT_EQ(rows.size(), qsizetype(std::size(stored)));

    // The viewer fetches the pictures among them, shows their names marked, and names one the bill's
    // list holds that the server no longer has with its mark as well.
    QStringList thumbnails;
    script.Next<CDialogPicShow>([&](CDialogPicShow* viewer) {
        viewer->expectedNames << u"旧\u00A0收据.png"_s;
        viewer->OnInitDialog();
        EXPECT_TRUE(WaitUntil([viewer] { return !viewer->IsDownloadWorkerRunning(); }));
        for (int i = 0; i < viewer->pictureList->count(); ++i)
            thumbnails << viewer->pictureList->item(i)->text();
        return int(IDOK);
    });
    d.fileList->SelectOnly(0);
    d.OnShowPictures();
    thumbnails.sort();
    EXPECT_EQ(thumbnails, (QStringList{u"‹U+200B›收据.png"_s, u"收据‹U+0085›.png"_s}));
    EXPECT_EQ(log.Texts(), QStringList{u"服务端已没有以下图片，未能下载：\n旧\u00A0收据.png"_s});

    // Downloaded, all at once: the download dialog's rows show the names as the list does.
    const QString target = AppDir() + u"/down"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    for (int row = 0; row < d.fileList->GetItemCount(); ++row)
        d.fileList->SelectRow(row, true);
    QStringList downloadRows;
    script.Next<CDialogDownFile>([&](CDialogDownFile* dialog) {
        dialog->OnInitDialog();
        for (int row = 0; row < dialog->fileList->GetItemCount(); ++row)
            downloadRows << dialog->fileList->GetItemText(row, 0);
        dialog->folderEdit->setText(target);
        dialog->OnOK();
        EXPECT_TRUE(WaitUntil([dialog] { return !dialog->IsWorkerRunning(); }));
        return int(IDOK);
    });
    d.OnDownload();
    EXPECT_EQ(log.Last(), u"下载完成"_s);
    downloadRows.sort();
    rows.sort();
    EXPECT_EQ(downloadRows, rows);
    for (const Stored& f : stored)
        EXPECT_EQ(ReadAll(target + u"/"_s + f.name), f.bytes) << f.name.toStdString();

    // Deleted one at a time, each by its very name.
    qsizetype left = qsizetype(std::size(stored));
    for (const Stored& f : stored) {
        SCOPED_TRACE(f.name.toStdString());
        d.fileList->SelectOnly(int(d.names.indexOf(f.name)));
        d.OnDelete();
        ASSERT_TRUE(WaitUntil([&] { return !d.IsBusy(); }));
        EXPECT_FALSE(d.names.contains(f.name));
        EXPECT_FALSE(QFile::exists(ServerFile(folder, f.name)));
        EXPECT_EQ(QDir(ServerFile(folder, {})).entryList(QDir::Files | QDir::Hidden).size(), --left);
    }
}

} // namespace
