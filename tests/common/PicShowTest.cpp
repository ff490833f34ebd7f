#include "common/DialogPicShow.h"
#include "data/Md5.h"
#include "platform/AppPaths.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"
#include "support/PeerSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QImage Picture(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QPainter(&img).fillRect(0, 0, w / 4, h / 4, Qt::black); // marks the top-left corner
    return img;
}

// The bytes of the picture saved as a file of the format (PNG, JPEG, TIFF).
QByteArray PngOf(const QImage& picture, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format) ? bytes : QByteArray();
}

void WaitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QApplication::processEvents();
}

class PicShowTest : public TempAppDirTest
{
protected:
    QString Folder(const QString& name)
    {
        const QString path = AppDir() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    MessageLog log;
    PickerStub picker;
};

TEST_F(PicShowTest, ListsOnlyPicturesByTheirNamesWithThumbnails)
{
    const QString dir = Folder("pics");
    ASSERT_TRUE(Picture(200, 100, Qt::red).save(dir + "/Wide.PNG"));
    ASSERT_TRUE(Picture(50, 150, Qt::blue).save(dir + "/tall.jpg", "JPEG"));
    QFile fake(dir + "/fake.png");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();
    QFile exe(dir + "/run.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("MZ");
    exe.close();

    CDialogPicShow dlg;
    dlg.showFolder = dir;
    dlg.firstIndex = 1;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.pictureNames, (QStringList{"tall.jpg", "Wide.PNG"}));
    EXPECT_EQ(dlg.shownIndex, 1);
    EXPECT_EQ(dlg.shownPicture.size(), QSize(200, 100));
    EXPECT_TRUE(QFile::exists(dir + "/Wide.PNG")); // names on disk keep their case
    WaitFor([&] { return !dlg.IsThumbnailWorkerRunning(); });
    EXPECT_FALSE(dlg.pictureList->item(0)->icon().isNull());

    const QImage before = dlg.shownPicture;
    dlg.ShowPicture(1); // the same item again: nothing reloads
    EXPECT_EQ(dlg.shownPicture.cacheKey(), before.cacheKey());

    const QString empty = Folder("none");
    dlg.LoadFolder(empty);
    EXPECT_TRUE(dlg.pictureNames.isEmpty());
    EXPECT_TRUE(dlg.shownPicture.isNull());
    dlg.OnDestroy();
}

TEST(PicShowLayout, PictureFillsWidthOrBandHeight)
{
    struct Case
    {
        QSize client, picture;
        QRect expected;
    };
    const Case cases[] = {
        {{800, 660}, {400, 100}, QRect(0, 30 + (400 - 200) / 2, 800, 200)}, // wide: full width, centred
        {{800, 660}, {100, 400}, QRect((800 - 100) / 2, 30, 100, 400)},     // tall: band height
        {{800, 660}, {}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDialogPicShow::CanvasRect(c.client, c.picture), c.expected);
    const QImage thumb = CDialogPicShow::MakeThumbnail(Picture(200, 100, Qt::red));
    EXPECT_EQ(thumb.size(), QSize(100, 90));
    EXPECT_EQ(thumb.pixelColor(50, 5), QColor(Qt::white)); // letterboxed top
    EXPECT_EQ(thumb.pixelColor(90, 45), QColor(Qt::red));
}

TEST_F(PicShowTest, SaveAsWritesTheFormatOfTheExtension)
{
    const QString dir = Folder("pics");
    ASSERT_TRUE(Picture(40, 20, Qt::green).save(dir + "/a.png"));
    CDialogPicShow dlg;
    dlg.showFolder = dir;
    dlg.firstIndex = 0;
    dlg.OnInitDialog();
    dlg.OnRotate();
    struct Case
    {
        QString name;
        QByteArray format;
    };
    const Case cases[] = {{"out.JPG", "jpeg"}, {"out.png", "png"}, {"out.jpeg", "bmp"}, {"out.tif", "bmp"}};
    for (const Case& c : cases) {
        const QString path = AppDir() + "/" + c.name;
        picker.Push(path);
        dlg.OnSaveAs();
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name.toStdString();
        EXPECT_EQ(reader.size(), QSize(20, 40)) << "rotated before saving";
    }
    EXPECT_EQ(CDialogPicShow::GetMimeTypeForFile("a.GIF"), QString("image/gif"));
    EXPECT_EQ(CDialogPicShow::GetMimeTypeForFile("gif"), QString("image/bmp"));
    dlg.OnDestroy();
}

RemoteFileEntry Entry(const char* name, const char* digest)
{
    RemoteFileEntry e;
    e.name = QString::fromUtf8(name);
    e.digest = QString::fromLatin1(digest);
    return e;
}

QStringList NamesOf(const std::vector<RemoteFileEntry>& entries)
{
    QStringList names;
    for (const RemoteFileEntry& e : entries)
        names << e.name;
    return names;
}

// Every server file comes under its own name: fetched when its content is nowhere here, copied
// from the file here that has it otherwise (a namesake with other content, a second file of the
// same content as one fetched in the run); a file here as it is on the server stays.
TEST(PicShowDownloads, ContentHereIsCopiedUnderTheServersNameAndTheRestIsFetched)
{
    const std::vector<RemoteFileEntry> server = {
        Entry("a.png", "111"), Entry("b.png", "222"), Entry("c.png", "333"), Entry("d.png", "111"),
        Entry("e.png", ""),    Entry("F.png", "222"), Entry("..", "444"),    Entry("x/y.png", "555")};
    const std::vector<RemoteFileEntry> local = {Entry("b.png", "222"), Entry("c.png", "999"),
                                                Entry("renamed.png", "333"), Entry("f.png", "222")};
    const CDialogPicShow::FolderPlan plan = CDialogPicShow::PlanFolder(server, local);
    EXPECT_EQ(NamesOf(plan.fetch), (QStringList{"a.png", "e.png"}));
    EXPECT_EQ(NamesOf(plan.copy), (QStringList{"c.png", "d.png", "F.png"}));
    const std::vector<RemoteFileEntry> all = {Entry("a.png", "111"), Entry("b.png", "222"),
                                              Entry("c.png", "333"), Entry("d.png", "111"),
                                              Entry("F.png", "222")};
    const CDialogPicShow::FolderPlan none = CDialogPicShow::PlanFolder(server, all);
    EXPECT_EQ(NamesOf(none.fetch), QStringList{"e.png"}); // a digest not worked out yet tells nothing
    EXPECT_TRUE(none.copy.empty());
}

TEST_F(PicShowTest, LocalFolderStaysBelowTheProgramFolder)
{
    EXPECT_EQ(CDialogPicShow::LocalFolderFor("ProductImage\\Product_7"),
              AppDir() + "/ProductImage/Product_7");
    EXPECT_EQ(CDialogPicShow::LocalFolderFor("\\..\\..\\etc"), AppDir() + "/etc");
}

TEST_F(PicShowTest, DownloadsWhatIsMissingByContentAndReplacesChangedFiles)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    const QString remote = "ProductImage\\Product_7";
    const QString staging = Folder("staging");
    Picture(30, 30, Qt::red).save(staging + "/same.png");
    Picture(30, 30, Qt::blue).save(staging + "/changed.png");
    Picture(30, 30, Qt::yellow).save(staging + "/new.png");
    for (const char* name : {"same.png", "changed.png", "new.png"})
        ASSERT_TRUE(g_fileServer.Upload(staging + "/" + name, remote, QString::fromLatin1(name)).ok) << name;

    const QString local = Folder("ProductImage/Product_7");
    ASSERT_TRUE(QFile::copy(staging + "/same.png", local + "/renamed.png")); // same content, other name
    Picture(30, 30, Qt::green).save(local + "/changed.png");                 // same name, other content

    CDialogPicShow dlg;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.localFolder, local);
    WaitFor([&] { return !dlg.IsDownloadWorkerRunning(); });
    EXPECT_TRUE(dlg.downloadsComplete);
    EXPECT_EQ(GetFileMd5(local + "/same.png"), GetFileMd5(staging + "/same.png")); // copied here
    EXPECT_EQ(GetFileMd5(local + "/changed.png"), GetFileMd5(staging + "/changed.png"));
    EXPECT_TRUE(QFile::exists(local + "/new.png"));
    EXPECT_EQ(dlg.pictureNames, (QStringList{"changed.png", "new.png", "renamed.png", "same.png"}));
    dlg.OnDestroy();

    // everything present now: nothing more is fetched, and no local file is written again
    QFile::remove(staging + "/new.png");
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    std::map<QString, QDateTime> before;
    for (const QFileInfo& f : QDir(local).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(old, QFileDevice::FileModificationTime));
        before[f.fileName()] = QFileInfo(f.filePath()).lastModified();
    }
    CDialogPicShow again;
    std::vector<int> fetched;
    QObject::connect(&again, &CDialogPicShow::downloadsFinished, &again,
                     [&fetched](bool, int count) { fetched.push_back(count); });
    again.serverFolder = remote;
    again.downloadMissing = 1;
    again.showFolder = local;
    again.OnInitDialog();
    WaitFor([&] { return !again.IsDownloadWorkerRunning() && !fetched.empty(); });
    EXPECT_TRUE(again.downloadsComplete);
    EXPECT_EQ(fetched, std::vector<int>{0});
    std::map<QString, QDateTime> after;
    for (const QFileInfo& f : QDir(local).entryInfoList(QDir::Files))
        after[f.fileName()] = f.lastModified();
    EXPECT_EQ(after, before);
    again.OnDestroy();
    g_fileServer.Disconnect();
}

// With every place at the server taken, the server answers the listing with a refusal: the viewer
// says so instead of passing for a folder with nothing missing, and the pictures held here show.
TEST_F(PicShowTest, ARefusedListingIsToldAndThePicturesHeldHereStillShow)
{
    CFileServerProcess busy({"--max-connections", "1"});
    ASSERT_TRUE(busy.Started());
    CTcpSocket taken;
    ASSERT_EQ(taken.Connect("127.0.0.1", busy.Port(), 5000), CTcpSocket::ConnectResult::Ok);
    ASSERT_TRUE(taken.SendAll(FileServerPacket{FileServerCode::FileMd5, "x", "y", 0, {}}.Encode(), 5000));
    ASSERT_FALSE(ReadMessage(taken).isEmpty()); // served: the one place is taken
    g_fileServer.SetEndpoint("127.0.0.1", busy.Port());
    g_fileServer.Disconnect();
    ASSERT_TRUE(Picture(30, 30, Qt::red).save(Folder("ProductImage/Product_3") + "/held.png"));

    CDialogPicShow dlg; // as the product chooser opens it: no local folder of its own
    dlg.serverFolder = "ProductImage\\Product_3";
    dlg.downloadMissing = 1;
    dlg.OnInitDialog();
    WaitFor([&] { return !dlg.IsDownloadWorkerRunning(); });
    EXPECT_FALSE(dlg.downloadsComplete);
    EXPECT_EQ(log.Texts(), QStringList{"后台任务出错：服务端读取文件列表失败"});
    EXPECT_EQ(dlg.pictureNames, QStringList{"held.png"});
    dlg.OnDestroy();
    g_fileServer.Disconnect();
}

// A picture deleted on the server after the listing named it is passed over: the pictures after it
// come and show, and one message names it. While the pictures come, the window counts them.
TEST_F(PicShowTest, APictureGoneFromTheServerIsPassedOverAndNamedOnceTheOthersShow)
{
    // Another program beside the server deletes a file whose content begins with "VANISH" as the
    // server opens it (tests/support/preload/FolderNeighbour.cpp).
    CFileServerProcess server({}, -1, PreloadedInServer("pelto_folder_neighbour"));
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    const QString remote = "\\BillInfo\\PayRecord_8";
    const QString staging = Folder("staging");
    const std::pair<QString, QColor> pictures[] = {
        {"a.png", Qt::red}, {"b.png", {}}, {"c.png", Qt::green}, {"d.png", Qt::blue}};
    for (const auto& [name, color] : pictures) {
        const QString path = staging + "/" + name;
        ASSERT_TRUE(color.isValid() ? Picture(30, 30, color).save(path) : WriteAll(path, "VANISH"))
            << name.toStdString();
        ASSERT_TRUE(g_fileServer.Upload(path, remote, name).ok) << name.toStdString();
    }

    CDialogPicShow dlg;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    QStringList counted; // what the window said as each picture was handled
    QObject::connect(
        &dlg, &CDialogPicShow::downloadProgress, &dlg,
        [&] { counted << (dlg.progressLabel->isHidden() ? QString() : dlg.progressLabel->text()); },
        Qt::QueuedConnection);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.progressLabel->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
    EXPECT_EQ(counted, (QStringList{"正在下载图片：0/4", "正在下载图片：1/4", "正在下载图片：2/4",
                                    "正在下载图片：3/4", "正在下载图片：4/4"}));
    EXPECT_TRUE(dlg.progressLabel->isHidden());
    EXPECT_TRUE(dlg.downloadsComplete);
    EXPECT_EQ(dlg.pictureNames, (QStringList{"a.png", "c.png", "d.png"}));
    EXPECT_EQ(log.Texts(), QStringList{"服务端已没有以下图片，未能下载：\nb.png"});
    dlg.OnDestroy();
    g_fileServer.Disconnect();

    // A long run of missing names is cut short and counted.
    QStringList many;
    for (int i = 1; i <= 25; ++i)
        many << QString("p%1.png").arg(i);
    const QStringList lines = CDialogPicShow::MissingPicturesText(many).split('\n');
    EXPECT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[20], "p20.png");
    EXPECT_EQ(lines[21], "……共25个");
}

TEST(PicShowDownloads, OnlyAKnownDocumentExtensionTellsAFileIsNoPicture)
{
    for (const char* name : {"contract.pdf", "NOTES.TXT", "报价.docx", "a.xlsx", "b.ppt", "list.csv",
                             "archive.png.zip", "c.rar", "d.7z", "mail.eml"})
        EXPECT_TRUE(CDialogPicShow::IsDocumentName(QString::fromUtf8(name))) << name;
    for (const char* name : {"a.png", "B.JPG", "收据.jfif", "IMG_2031", "scan.TIF", "photo.webp", "pdf",
                             "报告 1.png", "x.pdf.png"})
        EXPECT_FALSE(CDialogPicShow::IsDocumentName(QString::fromUtf8(name))) << name;
}

// A bill's folder holds pictures under any name: a JPEG as browsers save it (.jfif), one without
// an extension, a TIFF scan. Each comes and shows, told by its content; so does a text file named
// as a picture come, to show nothing. Documents are not fetched, and of the files the server no
// longer has, only those that may be pictures are named.
TEST_F(PicShowTest, PicturesAreFetchedWhateverTheirNamesAndShownByTheirContent)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    struct File
    {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray receipt = PngOf(Picture(40, 30, Qt::red), "JPEG");
    const QByteArray camera = PngOf(Picture(30, 40, Qt::blue), "JPEG");
    const QByteArray scan = PngOf(Picture(50, 20, Qt::green), "TIFF");
    ASSERT_FALSE(receipt.isEmpty() || camera.isEmpty() || scan.isEmpty());
    const File files[] = {
        {"收据.jfif", receipt},
        {"IMG_2031", camera},
        {"scan.TIF", scan},
        {"photo.png", "not a picture, only text named as one"},
        {"合同.pdf", "%PDF-1.4\n%\xe2\xe3"},
        {"说明.txt", "text"},
    };
    for (const File& f : files)
        ASSERT_TRUE(WriteAll(server.Root() + "/BillInfo/PayRecord_31/" + QString::fromUtf8(f.name), f.bytes));
    for (const char* name : {"photo.png", "合同.pdf"})
        ASSERT_TRUE(WriteAll(server.Root() + "/BillInfo/PayRecord_32/" + QString::fromUtf8(name),
                             ReadAll(server.Root() + "/BillInfo/PayRecord_31/" + QString::fromUtf8(name))));

    struct Run
    {
        QString folder;
        QStringList expected; // the bill's list
        QStringList fetched;  // as on disk, by name
        QStringList pictures;
        std::vector<QSize> sizes; // of each picture shown
        QStringList messages;
    };
    const Run runs[] = {
        {"\\BillInfo\\PayRecord_31",
         {"收据.jfif", "IMG_2031", "scan.TIF", "photo.png", "合同.pdf", "说明.txt", "IMG_2040", "旧合同.pdf",
          "gone.jpg"},
         {"IMG_2031", "photo.png", "scan.TIF", "收据.jfif"},
         {"IMG_2031", "scan.TIF", "收据.jfif"},
         {{30, 40}, {50, 20}, {40, 30}},
         {"服务端已没有以下图片，未能下载：\nIMG_2040\ngone.jpg"}},
        {"\\BillInfo\\PayRecord_32",
         {"photo.png", "合同.pdf"},
         {"photo.png"},
         {},
         {},
         {"没有可以显示的图片"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.folder.toStdString());
        log.Clear();
        // as a bill's folder opens it: on the folder that mirrors the server's here
        const QString local = CDialogPicShow::LocalFolderFor(run.folder);
        QDir().mkpath(local);
        CDialogPicShow dlg;
        dlg.showFolder = local;
        dlg.serverFolder = run.folder;
        dlg.downloadMissing = 1;
        dlg.expectedNames = run.expected;
        dlg.show();
        ASSERT_TRUE(
            WaitUntil([&] { return !dlg.IsDownloadWorkerRunning() && !dlg.IsThumbnailWorkerRunning(); }));
        EXPECT_TRUE(dlg.downloadsComplete);
        EXPECT_EQ(QDir(local).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), run.fetched);
        for (const QString& name : run.fetched)
            EXPECT_EQ(ReadAll(local + "/" + name), ReadAll(server.Root() + "/BillInfo/PayRecord_31/" + name))
                << name.toStdString();
        EXPECT_EQ(dlg.pictureNames, run.pictures);
        ASSERT_EQ(dlg.pictureList->count(), run.pictures.size());
        for (int i = 0; i < dlg.pictureList->count(); ++i) {
            // its thumbnail is drawn, not the white place held for it
            const QImage thumbnail = dlg.pictureList->item(i)->icon().pixmap(QSize(100, 90)).toImage();
            EXPECT_NE(thumbnail.pixelColor(50, 45), QColor(Qt::white)) << run.pictures[i].toStdString();
            dlg.pictureList->setCurrentRow(i);
            ASSERT_TRUE(WaitUntil([&] { return dlg.IsPictureSettled(); }));
            EXPECT_EQ(dlg.shownPicture.size(), run.sizes[size_t(i)]) << run.pictures[i].toStdString();
        }
        EXPECT_EQ(log.Texts(), run.messages);
        dlg.reject();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    }
    g_fileServer.Disconnect();
}

// The viewer fetches no documents: of a bill's folder of documents and a picture it fetches the
// picture, counts only pictures while it fetches, and names only pictures it could not fetch. Over a
// folder of documents alone it fetches nothing and says that there is no picture to show.
TEST_F(PicShowTest, OnlyPicturesAreFetchedAndAFolderWithoutPicturesSaysSo)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    const QByteArray png = PngOf(Picture(8, 6, Qt::red));
    ASSERT_FALSE(png.isEmpty());
    constexpr int kDocuments = 300;
    QStringList documents;
    for (const char* folder : {"/BillInfo/PayRecord_6/", "/BillInfo/PayRecord_12/"})
        for (int i = 0; i < kDocuments; ++i) {
            const QString name = QString("note%1.txt").arg(i, 3, 10, QChar('0'));
            ASSERT_TRUE(WriteAll(server.Root() + folder + name, "text " + name.toUtf8()));
            if (documents.size() < kDocuments)
                documents << name;
        }
    ASSERT_TRUE(WriteAll(server.Root() + "/BillInfo/PayRecord_6/contract.pdf", "%PDF-1.4"));
    ASSERT_TRUE(WriteAll(server.Root() + "/BillInfo/PayRecord_6/scan.png", png));

    struct Run
    {
        QString folder;
        QStringList expected; // the bill's list
        QStringList pictures;
        std::vector<int> totals; // the number of pictures to fetch, as counted
        QStringList messages;
    };
    const Run runs[] = {
        {"\\BillInfo\\PayRecord_6",
         QStringList{"contract.pdf", "scan.png", "gone.png", "gone.pdf"} + documents,
         {"scan.png"},
         {1, 1},
         {"服务端已没有以下图片，未能下载：\ngone.png"}},
        {"\\BillInfo\\PayRecord_12", documents, {}, {0}, {"没有可以显示的图片"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.folder.toStdString());
        log.Clear();
        CDialogPicShow dlg;
        dlg.serverFolder = run.folder;
        dlg.downloadMissing = 1;
        dlg.expectedNames = run.expected;
        std::vector<int> totals;
        QObject::connect(&dlg, &CDialogPicShow::downloadProgress, &dlg,
                         [&totals](int, int total) { totals.push_back(total); });
        dlg.OnInitDialog();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
        EXPECT_TRUE(dlg.downloadsComplete);
        EXPECT_EQ(totals, run.totals);
        EXPECT_EQ(dlg.pictureNames, run.pictures);
        // nothing but the pictures came
        EXPECT_EQ(QDir(dlg.localFolder).entryList(QDir::Files), run.pictures);
        EXPECT_EQ(log.Texts(), run.messages);
        dlg.OnDestroy();
    }
    g_fileServer.Disconnect();
}

// A listing that holds all a listing carries may leave out what the caller's list names: such a
// name is asked for by itself. One the server has comes; one it cannot give is passed over and named
// (in a full folder the listing cannot show that it is gone).
TEST_F(PicShowTest, NamesOfTheCallersListPastAFullListingAreAskedForByName)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    const QByteArray png = PngOf(Picture(8, 6, Qt::red));
    ASSERT_FALSE(png.isEmpty());
    // one content under every name of the listing, held here under one of them: none is fetched,
    // each is copied here under its name
    const QString remote = server.Root() + "/BillInfo/PayRecord_2/";
    for (int i = 0; i < kFolderListMost; ++i)
        ASSERT_TRUE(WriteAll(remote + QString("p%1.png").arg(i, 5, 10, QChar('0')), png));
    const QString local = Folder("BillInfo/PayRecord_2");
    ASSERT_TRUE(WriteAll(local + "/p00000.png", png));
    ASSERT_TRUE(Picture(8, 6, Qt::blue).save(remote + "zz.png")); // sorts past the listing
    // the server works out the digests of new files while it lists them: wait until it knows all
    const QString digest = GetFileMd5(local + "/p00000.png");
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<RemoteFileEntry> entries;
            return g_fileServer.ListServerFolder("\\BillInfo\\PayRecord_2", &entries).ok &&
                   entries.size() == size_t(kFolderListMost) &&
                   std::all_of(entries.cbegin(), entries.cend(),
                               [&digest](const RemoteFileEntry& e) { return e.digest == digest; });
        },
        120000));

    CDialogPicShow dlg;
    dlg.serverFolder = "\\BillInfo\\PayRecord_2";
    dlg.downloadMissing = 1;
    dlg.expectedNames = QStringList{"p00001.png", "zz.png", "zzz.png"};
    dlg.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }, 120000));
    EXPECT_TRUE(dlg.downloadsComplete);
    EXPECT_TRUE(QFile::exists(local + "/zz.png"));
    EXPECT_EQ(ReadAll(local + "/p65534.png"), png);
    ASSERT_EQ(dlg.pictureNames.size(), kFolderListMost + 1);
    EXPECT_EQ(dlg.pictureNames.last(), "zz.png");
    EXPECT_EQ(log.Texts(), QStringList{"服务端未能提供以下图片（已删除或无法读取），未能下载：\nzzz.png"});
    dlg.OnDestroy();
    g_fileServer.Disconnect();
}

// Many pictures fetched at once keep the window turning while they come and when they show: the
// files fetched are told from other files on the worker, not on the window's thread.
TEST_F(PicShowTest, FetchingManyPicturesNeverHoldsTheWindow)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    const QByteArray png = PngOf(Picture(8, 6, Qt::red));
    ASSERT_FALSE(png.isEmpty());
    constexpr int kPictures = 1500;
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(WriteAll(
            server.Root() + QString("/BillInfo/PayRecord_9/p%1.png").arg(i, 4, 10, QChar('0')), png));

    CDialogPicShow dlg;
    dlg.serverFolder = "\\BillInfo\\PayRecord_9";
    dlg.downloadMissing = 1;
    // the window's own work between two turns: a loaded machine's pauses are no fault of it
    EXPECT_LT(LongestBusyStall(
                  [&] { dlg.OnInitDialog(); },
                  [&] { return !dlg.IsDownloadWorkerRunning() && dlg.pictureNames.size() == kPictures; },
                  120000),
              kStallLimitMs);
    EXPECT_TRUE(dlg.downloadsComplete);
    dlg.OnDestroy();
    g_fileServer.Disconnect();
}

// The names of the files of a folder that were opened since the watch began.
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN))
    {
    }
    ~OpenedFiles() { ::close(m_fd); }
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }
    QStringList Names() const
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names << QFile::decodeName(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
    int m_watch;
};

class PicShowServerTest : public PicShowTest
{
protected:
    void SetUp() override
    {
        PicShowTest::SetUp();
        ASSERT_TRUE(server.Started());
        g_fileServer.SetEndpoint("127.0.0.1", server.Port());
        // One picture on the server that the local folder lacks, one that it holds.
        const QString staging = Folder("staging");
        Picture(30, 30, Qt::red).save(staging + "/held.png");
        Picture(30, 30, Qt::blue).save(staging + "/missing.png");
        for (const char* name : {"held.png", "missing.png"})
            ASSERT_TRUE(g_fileServer.Upload(staging + "/" + name, remote, QString::fromLatin1(name)).ok);
        local = Folder("ProductImage/Product_9");
        ASSERT_TRUE(QFile::copy(staging + "/held.png", local + "/held.png"));
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        PicShowTest::TearDown();
    }

    CFileServerProcess server;
    const QString remote = "ProductImage\\Product_9";
    QString local;
};

TEST_F(PicShowServerTest, OpeningReadsNoLocalPictureOnTheWindowsThread)
{
    CDialogPicShow dlg;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    OpenedFiles opened(local);
    ASSERT_TRUE(opened.Watching());
    {
        // The worker waits for the client while the dialog opens.
        CFileServerClientHold hold(g_fileServer);
        ASSERT_TRUE(hold.Holding());
        dlg.OnInitDialog();
        const QStringList names = opened.Names();
        EXPECT_TRUE(names.isEmpty()) << "opened: " << names.join(' ').toStdString();
        EXPECT_TRUE(dlg.IsDownloadWorkerRunning());
    }
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
    EXPECT_TRUE(dlg.downloadsComplete);
    EXPECT_TRUE(opened.Names().contains("held.png")); // compared on the worker
    EXPECT_TRUE(QFile::exists(local + "/missing.png"));
    EXPECT_EQ(dlg.pictureNames, (QStringList{"held.png", "missing.png"}));
}

TEST_F(PicShowServerTest, ClosingDuringTheDownloadStopsItWithoutHoldingUpTheEventLoop)
{
    CDialogPicShow dlg;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    {
        CFileServerClientHold hold(g_fileServer);
        ASSERT_TRUE(hold.Holding());
        dlg.show(); // opens, and starts the download worker
        ASSERT_TRUE(dlg.IsDownloadWorkerRunning());
        dlg.accept();
        // The close waits for the worker, but not here.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.IsDownloadWorkerRunning());
    }
    EXPECT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.IsDownloadWorkerRunning());
    EXPECT_FALSE(dlg.downloadsComplete);
    EXPECT_FALSE(QFile::exists(local + "/missing.png"));
}

// The bytes this process has read so far from files and connections, by all its threads.
qint64 BytesReadSoFar()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A file that begins like a GIF or a JPEG and runs on for a quarter of a gigabyte (of nothing: the
// file takes no room) is told to be no picture from its first megabytes, never read through. A TIFF
// scan whose directory stands at its end, past megabytes of pixels, is told to be a picture without
// reading them.
TEST_F(PicShowTest, APictureIsToldByItsHeaderNeverByReadingTheWholeFile)
{
    const QString dir = Folder("header");
    // what telling may read at most: a few megabytes, whatever the file's size
    constexpr qint64 kHeaderBudget = 4LL * 1024 * 1024;
    constexpr qint64 kLarge = 256LL * 1024 * 1024;
    const std::pair<const char*, QByteArray> beginnings[] = {
        {"like.gif", QByteArray("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13)},
        {"like.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)},
    };
    for (const auto& [name, beginning] : beginnings) {
        SCOPED_TRACE(name);
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(beginning) == beginning.size() &&
                    file.resize(kLarge));
        file.close();
        const qint64 before = BytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_FALSE(CDialogPicShow::IsPictureFile(file.fileName()));
        EXPECT_LT(BytesReadSoFar() - before, 2 * kHeaderBudget);
    }
    QImage scan(2600, 2000, QImage::Format_RGB32);
    scan.fill(Qt::darkGreen);
    const QByteArray tiff = PngOf(scan, "TIFF");
    // its directory stands past the pixels, well beyond what a header takes
    ASSERT_TRUE(tiff.startsWith("II"));
    ASSERT_GT(qint64(GetU32(tiff.constData() + 4)), 3 * kHeaderBudget);
    ASSERT_TRUE(WriteAll(dir + "/scan.tif", tiff));
    const qint64 before = BytesReadSoFar();
    EXPECT_TRUE(CDialogPicShow::IsPictureFile(dir + "/scan.tif"));
    EXPECT_LT(BytesReadSoFar() - before, 2 * kHeaderBudget);
    ASSERT_TRUE(WriteAll(dir + "/small.jpg", PngOf(Picture(30, 20, Qt::red), "JPEG")));
    EXPECT_TRUE(CDialogPicShow::IsPictureFile(dir + "/small.jpg"));
}

// The viewer never fetches what it holds already, a picture or not: over two openings of a bill's
// folder the server sends a film of an unknown kind (.mts), an invoice (.ofd) and a picture once, and
// a contract (.pdf) never; the second opening costs the listing alone.
TEST_F(PicShowTest, NothingIsFetchedTwiceOverTwoOpenings)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QString remote = "\\BillInfo\\PayRecord_41";
    const QString onDisk = server.Root() + "/BillInfo/PayRecord_41/";
    const QByteArray picture = PngOf(Picture(30, 20, Qt::red));
    const QByteArray film = Pattern(3 * 1024 * 1024, 1);
    const QByteArray invoice = Pattern(50 * 1024, 2);
    const QByteArray contract = Pattern(200 * 1024, 3);
    ASSERT_TRUE(WriteAll(onDisk + "收据.png", picture) && WriteAll(onDisk + "录像.mts", film) &&
                WriteAll(onDisk + "发票.ofd", invoice) && WriteAll(onDisk + "合同.pdf", contract));
    // the server knows every digest before the viewer asks (it works new files' out meanwhile)
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<RemoteFileEntry> entries;
        return g_fileServer.ListServerFolder(remote, &entries).ok && entries.size() == 4 &&
               std::none_of(entries.cbegin(), entries.cend(),
                            [](const RemoteFileEntry& e) { return e.digest.isEmpty(); });
    }));
    g_fileServer.Disconnect();
    CCountingRelay relay(server.Port());
    g_fileServer.SetEndpoint("127.0.0.1", relay.Port());
    const QString local = Folder("BillInfo/PayRecord_41");
    std::vector<qint64> sent;
    for (int opening = 0; opening < 2; ++opening) {
        const qint64 before = relay.ServerBytes();
        CDialogPicShow dlg; // as a bill's attachments open it
        dlg.showFolder = local;
        dlg.serverFolder = remote;
        dlg.downloadMissing = 1;
        dlg.OnInitDialog();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
        EXPECT_TRUE(dlg.downloadsComplete);
        EXPECT_EQ(dlg.pictureNames, QStringList{"收据.png"});
        dlg.OnDestroy();
        sent.push_back(relay.ServerBytes() - before);
    }
    const qint64 listing = kFolderListHeaderSize + 4 * kRemoteFileEntrySize;
    const qint64 fetched = picture.size() + film.size() + invoice.size();
    EXPECT_GE(sent[0], listing + fetched);
    EXPECT_LT(sent[0], listing + fetched + contract.size()); // the contract stayed on the server
    EXPECT_EQ(sent[1], listing);
    EXPECT_EQ(ReadAll(local + "/录像.mts"), film);
    EXPECT_EQ(ReadAll(local + "/发票.ofd"), invoice);
    EXPECT_FALSE(QFile::exists(local + "/合同.pdf"));
    g_fileServer.Disconnect();
}

} // namespace
