/*
 * Takes product pictures through upload, fetch, display, deletion and cancelling, mostly against a
 * real file server process on the local machine. A picture can exist in the server's folder for
 * the product and in a local folder, while the product's productpic names the main one; the tests
 * compare these three after each step. Transfers run on workers, so a test waits with WaitFor,
 * which keeps the event loop going, before it reads a list or a file. Tests that need a silent,
 * misbehaving or counting server point the global g_fileServer at a peer of their own.
 */
#include "ProductFixture.h"

#include "common/DialogPicShow.h"
#include "common/DialogUpFileStatus.h"
#include "data/Md5.h"
#include "data/StockHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MyReport.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductPic.h"
#include "products/ProductPictures.h"
#include "support/PeerSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

namespace Code = FileServerCode;

// A single opaque colour, so that a file's content is told by its colour and the drawn part of a
// thumbnail has sharp edges.
QImage Picture(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// Creates the folder first, because QImage::save does not. The content is PNG whatever ending the
// path has.
bool Save(const QImage& img, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return img.save(path, "PNG");
}

// The part of a thumbnail that is not white.
QRect Drawn(const QImage& thumb)
{
    // Grows from an empty rectangle by one pixel at a time into the bounding box; an all-white
    // thumbnail leaves it empty.
    QRect r;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            if (thumb.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}

// One server process serves the whole suite, while the endpoint, the product and the emptied
// server folder are set up anew for each test.
class PicturesTest : public ProductTest
{
protected:
    // Whether the process came up is checked in SetUp, so a failed start fails each test there and
    // its body is not run.
    static void SetUpTestSuite() { s_server = new CFileServerProcess; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ProductTest::SetUp();
        ASSERT_TRUE(s_server->Started());
        // every test's product has the same id: its server folder starts empty
        QDir(s_server->Root() + "/ProductImage").removeRecursively();
        // Set for every test, since some of them leave the global client pointing at another port.
        g_fileServer.SetEndpoint("127.0.0.1", s_server->Port());
        product = Product("相机", AddFolder("数码"));
        product.productid = AddProduct(product);
    }
    void TearDown() override
    {
        // The client is global and would carry its connection over into the next test.
        g_fileServer.Disconnect();
        ProductTest::TearDown();
    }
    // The file's place on the server's disk. The tests read and write it directly, past the
    // protocol, so the product's id has to be known first.
    QString ServerFile(const QString& name) const
    {
        return s_server->Root() + QString("/ProductImage/Product_%1/").arg(product.productid) + name;
    }
    // Writes a picture to a staging folder, apart from the product's own folder, so an upload has
    // to make the local copy itself. A failed save is only an EXPECT, as ASSERT cannot be used in
    // a function that returns a value.
    QString Staged(const QString& name, QColor color, int w = 40, int h = 30)
    {
        const QString path = AppDir() + "/staging/" + name;
        EXPECT_TRUE(Save(Picture(w, h, color), path));
        return path;
    }
    // Queues the file picker's answer, one path per line, and a handler that sits out the status
    // dialog until its worker has ended. Both have to be queued before OnUploadPictures. The
    // transfer is over when this returns, but the page may still be refreshing its list, so
    // callers wait for IsBusy as well.
    void Upload(CPageProductPic& page, const QStringList& paths)
    {
        picker.Push(paths.join('\n'));
        script.Next<CDialogUpFileStatus>([](CDialogUpFileStatus* d) {
            d->OnInitDialog();
            WaitFor([d] { return !d->IsWorkerRunning(); });
            return static_cast<int>(IDOK);
        });
        page.OnUploadPictures();
    }
    static CFileServerProcess* s_server;
    ProductInfo product;
};
CFileServerProcess* PicturesTest::s_server = nullptr;

// The main picture is set by an upload only when the product has none: the first upload sets it to
// the first file chosen, the second leaves it alone.
TEST_F(PicturesTest, UploadCopiesLocallyAndMakesTheFirstTheMainPicture)
{
    CPageProductPic unsaved;
    // This page has no stored product. The refusal comes before any picker or dialog, and none is
    // queued.
    unsaved.OnUploadPictures();
    EXPECT_EQ(log.Last(), QString("请先保存产品再上传图片"));

    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    // Lets the fetch started by opening end first, so that it does not mix with the upload.
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_EQ(page.m_listPictures->count(), 0); // no local folder yet

    Upload(page, {Staged("Front.PNG", Qt::red), Staged("back.png", Qt::blue)});
    EXPECT_TRUE(QFile::exists(ServerFile("Front.PNG")));
    EXPECT_TRUE(QFile::exists(ServerFile("back.png")));
    EXPECT_EQ(GetFileMd5(LocalPictureFolder(product.productid) + "/Front.PNG"),
              GetFileMd5(ServerFile("Front.PNG")));
    EXPECT_EQ(LoadProduct(product.productid).productpic, QString("Front.PNG")); // as chosen
    WaitFor([&] { return !page.IsBusy(); });
    // The order ignores letter case: by character code, the capital F of Front.PNG would come
    // before the b of back.png.
    EXPECT_EQ(page.m_fileNames, (QStringList{"back.png", "Front.PNG"})); // names as they are

    // a name too long for the server is refused with its reason; the picture picked with it goes up
    const QString tooLong = QString(64, QChar(0xD55C)) + ".png"; // 260 bytes on the wire
    // One refused file must not hold back the others picked with it.
    Upload(page, {Staged(tooLong, Qt::yellow), Staged("side.png", Qt::green)});
    EXPECT_EQ(log.Last(), QString("以下文件不能上传到文件服务器：\n文件名: %1太长，不能上传").arg(tooLong));
    EXPECT_TRUE(QFile::exists(ServerFile("side.png")));
    EXPECT_FALSE(QFile::exists(ServerFile(tooLong)));
    EXPECT_EQ(LoadProduct(product.productid).productpic, QString("Front.PNG")); // it had one
}

// Files are matched by content, not by name. The local folder starts with one file of the right
// content under another name and one of the right name with other content.
TEST_F(PicturesTest, SyncFetchesByContentAndCopiesWhatIsHereUnderTheServersName)
{
    const QString local = LocalPictureFolder(product.productid);
    ASSERT_TRUE(Save(Picture(30, 30, Qt::red), ServerFile("red.png")));
    ASSERT_TRUE(Save(Picture(30, 30, Qt::green), ServerFile("green.png")));
    ASSERT_TRUE(Save(Picture(30, 30, Qt::blue), ServerFile("blue.png")));
    ASSERT_TRUE(QDir().mkpath(local));
    ASSERT_TRUE(QFile::copy(ServerFile("red.png"), local + "/rot.png"));
    ASSERT_TRUE(Save(Picture(30, 30, Qt::black), local + "/green.png")); // same name, other content
    // Never raised here, so the sync runs to its end.
    std::atomic_bool stop{false};
    const TransferOutcome outcome = SyncProductPictures(product.productid, stop);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.count, 3); // green and blue fetched; red, here under another name, copied
    EXPECT_EQ(GetFileMd5(local + "/red.png"), GetFileMd5(ServerFile("red.png")));
    // The black picture that stood under this name has been replaced by the server's.
    EXPECT_EQ(GetFileMd5(local + "/green.png"), GetFileMd5(ServerFile("green.png")));
    EXPECT_TRUE(QFile::exists(local + "/blue.png"));
    EXPECT_EQ(SyncProductPictures(product.productid, stop).count, 0); // nothing left to fetch

    // the tab shows the fetched pictures once its worker is done
    QDir(local).removeRecursively();
    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    // Waits for the names as well as for the worker, because the list is what the next line reads.
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 3; });
    EXPECT_EQ(page.m_fileNames, (QStringList{"blue.png", "green.png", "red.png"}));
    EXPECT_EQ(page.m_downloadComplete, 1);
}

// Another machine's pictures come whatever their names: a JPEG as browsers save it, one without an
// extension, a TIFF scan. So does every other file whose content no picture here has; the tab shows
// what reads as a picture by its content.
TEST_F(PicturesTest, TheTabFetchesEveryServerFileWhateverItsNameAndShowsThePictures)
{
    // Gives an empty array when the buffer does not open or the format cannot be written. The
    // check in the loop below then fails at once, instead of the test going on with an empty file.
    const auto encoded = [](const QImage& picture, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format) ? bytes : QByteArray();
    };
    const std::pair<QString, QByteArray> files[] = {
        {"shoe.jfif", encoded(Picture(40, 30, Qt::red), "JPEG")},
        {"IMG_1234", encoded(Picture(30, 40, Qt::blue), "JPEG")},
        {"scan.TIF", encoded(Picture(50, 20, Qt::green), "TIFF")},
        {"fake.png", "not a picture, only text named as one"},
        {"manual.pdf", "%PDF-1.4\n%\xe2\xe3"},
    };
    for (const auto& [name, bytes] : files) {
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        ASSERT_TRUE(WriteAll(ServerFile(name), bytes)) << name.toStdString();
    }
    // In the order the tab lists them. The three sizes differ in proportion, so a thumbnail under
    // the wrong name would show.
    const std::pair<QString, QSize> pictures[] = {
        {"IMG_1234", {30, 40}}, {"scan.TIF", {50, 20}}, {"shoe.jfif", {40, 30}}};

    CPageProductPic page;
    page.m_productInfo = product;
    // Showing the page is what opens it here; other tests call OnInitDialog instead.
    page.show();
    WaitFor([&] { return !page.IsBusy() && page.m_downloadComplete == 1 && page.m_fileNames.size() == 3; });
    EXPECT_EQ(page.m_downloadComplete, 1);
    // every file came but the known document, as in the picture viewer
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadAll(LocalPictureFolder(product.productid) + "/" + name),
                  name == "manual.pdf" ? QByteArray() : bytes)
            << name.toStdString();
    // Has to hold before the loop, which uses the list's rows as indexes into pictures.
    ASSERT_EQ(page.m_listPictures->count(), int(std::size(pictures)));
    for (int i = 0; i < page.m_listPictures->count(); ++i) {
        EXPECT_EQ(page.m_fileNames[i], pictures[i].first);
        page.m_listPictures->setCurrentRow(i);
        EXPECT_EQ(page.m_selectedName, pictures[i].first);
        // its thumbnail shows it, its proportions kept
        const QImage thumb = page.m_listPictures->item(i)->icon().pixmap(QSize(100, 90)).toImage();
        // A thumbnail is 100 by 90. The 40 by 30 picture is scaled by 2.5 to 100 by 75, which
        // keeps 1.33. The 30 by 40 one is scaled by 2.25 to a width of 67.5, which has to be
        // rounded, hence the tolerance of 0.05.
        const QSize drawn = Drawn(thumb).size();
        EXPECT_NEAR(double(drawn.width()) / drawn.height(),
                    double(pictures[i].second.width()) / pictures[i].second.height(), 0.05)
            << pictures[i].first.toStdString();
    }
}

// Over two openings of the tab the server sends a picture and a film of a kind the viewer does not
// know (.mts) once, and a data sheet (.pdf) and a demonstration film (.mp4) never: a file whose
// content is here is not fetched again, a picture or not, and known documents are not fetched at all.
// The second opening costs the listing alone.
TEST_F(PicturesTest, TheTabFetchesNothingTwiceAndNoKnownDocument)
{
    // Encoded in memory, because its exact size is needed for the byte count below.
    const QByteArray picture = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        return buffer.open(QIODevice::WriteOnly) && Picture(30, 20, Qt::red).save(&buffer, "PNG")
                   ? bytes
                   : QByteArray();
    }();
    // All four sizes differ, so no file can be taken for another by its content.
    const std::pair<QString, QByteArray> files[] = {{"正面.png", picture},
                                                    {"录像.mts", Pattern(3 * 1024 * 1024, 1)},
                                                    {"规格书.pdf", Pattern(200 * 1024, 2)},
                                                    {"演示.mp4", Pattern(1024 * 1024, 3)}};
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(WriteAll(ServerFile(name), bytes)) << name.toStdString();
    const QString folder = ServerPictureFolder(product.productid);
    // the server knows every digest before the tab asks (it works new files' out meanwhile)
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<RemoteFileEntry> entries;
        return g_fileServer.ListServerFolder(folder, &entries).ok && entries.size() == 4 &&
               std::none_of(entries.cbegin(), entries.cend(),
                            [](const RemoteFileEntry& e) { return e.digest.isEmpty(); });
    }));
    // Drops the direct connection used for the wait above, so that the tab has to connect through
    // the counting relay.
    g_fileServer.Disconnect();
    CCountingRelay relay(s_server->Port());
    g_fileServer.SetEndpoint("127.0.0.1", relay.Port());
    std::vector<qint64> sent;
    // The relay's count runs on across both openings, so each one is measured as a difference.
    for (int opening = 0; opening < 2; ++opening) {
        const qint64 before = relay.ServerBytes();
        CPageProductPic page;
        page.m_productInfo = product;
        page.OnInitDialog();
        // Only the PNG is listed: the .mts film is fetched but does not read as a picture.
        WaitFor(
            [&] { return !page.IsBusy() && page.m_downloadComplete == 1 && page.m_fileNames.size() == 1; });
        EXPECT_EQ(page.m_fileNames, QStringList{"正面.png"});
        sent.push_back(relay.ServerBytes() - before);
    }
    // The exact size of a listing of four files, and all that the second opening may cost.
    const qint64 listing = kFolderListHeaderSize + 4 * kRemoteFileEntrySize;
    const qint64 fetched = files[0].second.size() + files[1].second.size();
    // The fetch adds some bytes of protocol, so the total is held between two bounds. The upper
    // one adds the 200 KiB of the .pdf, the smaller document: had either document come, the total
    // would have reached it.
    EXPECT_GE(sent[0], listing + fetched);
    EXPECT_LT(sent[0], listing + fetched + files[2].second.size()); // no document came
    // An exact match: the server sent no byte beyond the listing.
    EXPECT_EQ(sent[1], listing);
    const QString local = LocalPictureFolder(product.productid) + "/";
    EXPECT_EQ(ReadAll(local + "录像.mts"), files[1].second);
    EXPECT_FALSE(QFile::exists(local + "规格书.pdf"));
    EXPECT_FALSE(QFile::exists(local + "演示.mp4"));
    g_fileServer.Disconnect();
}

// Pictures the previous version stored under names with a character that draws nothing (a control
// character of a Windows name read in the wrong code page, a byte-order mark before a namesake's
// name) come to the tab, show with the character marked, and are deleted by their very names.
TEST_F(PicturesTest, PicturesStoredBeforeUnderAnyNameComeShowMarkedAndAreDeleted)
{
    // Two of the names look alike on the screen. The colours differ, so the digests below show
    // whether one file was written over the other.
    const std::pair<QString, QColor> stored[] = {
        {u"侧\u0096面.png"_s, Qt::red}, {u"正面.png"_s, Qt::green}, {u"\uFEFF正面.png"_s, Qt::blue}};
    for (const auto& [name, color] : stored)
        ASSERT_TRUE(Save(Picture(20, 20, color), ServerFile(name))) << name.toStdString();
    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 3; });
    QStringList shown;
    // The item's text carries the mark, while m_fileNames keeps the very name that file operations
    // need.
    for (int i = 0; i < page.m_listPictures->count(); ++i)
        shown << page.m_listPictures->item(i)->text();
    // Sorted by character code, which puts the mark's ‹ before the Chinese characters.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"‹U+FEFF›正面.png"_s, u"侧‹U+0096›面.png"_s, u"正面.png"_s}));
    for (const auto& [name, color] : stored)
        EXPECT_EQ(GetFileMd5(LocalPictureFolder(product.productid) + "/" + name),
                  GetFileMd5(ServerFile(name)))
            << name.toStdString();

    // Found by the real name; the marked text would not be in this list.
    const int row = int(page.m_fileNames.indexOf(u"侧\u0096面.png"_s));
    ASSERT_GE(row, 0);
    page.m_listPictures->setCurrentRow(row);
    page.OnDeletePicture();
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_FALSE(QFile::exists(ServerFile(u"侧\u0096面.png"_s)));
    EXPECT_TRUE(QFile::exists(ServerFile(u"正面.png"_s)));
    // The file whose name differs only by the invisible mark must survive.
    EXPECT_TRUE(QFile::exists(ServerFile(u"\uFEFF正面.png"_s)));
    EXPECT_EQ(page.m_fileNames.size(), 2);
}

// Deletes twice, so that both outcomes for the main picture are seen: it passes to the picture
// that is left, and becomes empty when none is.
TEST_F(PicturesTest, DeleteRemovesBothCopiesAndPassesTheMainPictureOn)
{
    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    Upload(page, {Staged("a.png", Qt::red), Staged("b.png", Qt::blue)});
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 2; });
    // Makes sure that the picture deleted first really is the main one.
    ASSERT_EQ(page.m_productInfo.productpic, QString("a.png"));

    // No row is selected yet, so nothing may be deleted.
    page.OnDeletePicture();
    EXPECT_EQ(log.Last(), QString("请选择"));
    page.m_listPictures->setCurrentRow(0); // a.png, the main picture
    page.OnDeletePicture();
    // The deletion runs on a worker; the files and the product are read only after it has ended.
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_FALSE(QFile::exists(LocalPictureFolder(product.productid) + "/a.png"));
    EXPECT_FALSE(QFile::exists(ServerFile("a.png")));
    EXPECT_EQ(LoadProduct(product.productid).productpic, QString("b.png"));
    ASSERT_EQ(page.m_fileNames, QStringList{"b.png"});

    page.m_listPictures->setCurrentRow(0);
    page.OnSetMainPicture();
    page.OnDeletePicture();
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_TRUE(page.m_fileNames.isEmpty());
    EXPECT_EQ(LoadProduct(product.productid).productpic, QString());
    EXPECT_FALSE(QFile::exists(ServerFile("b.png")));
}

// The fetch on opening fails as well, yet the tab still lists the pictures that are here.
TEST_F(PicturesTest, DeleteWithoutTheServerSaysSoAndKeepsTheList)
{
    CPageProductPic page;
    page.m_productInfo = product;
    // Written straight into the local folder, as there is no server to fetch them from.
    ASSERT_TRUE(Save(Picture(20, 20, Qt::red), LocalPictureFolder(product.productid) + "/x.png"));
    ASSERT_TRUE(Save(Picture(20, 20, Qt::red), LocalPictureFolder(product.productid) + "/y.png"));
    g_fileServer.SetEndpoint("127.0.0.1", 1); // nobody listens there
    page.OnInitDialog();
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 2; });
    // This is y.png. It leaves the list although the server cannot be reached, and the message
    // tells of the broken connection.
    page.m_listPictures->setCurrentRow(1);
    page.OnDeletePicture();
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_EQ(log.Last(), QString("网络中断"));
    EXPECT_EQ(page.m_fileNames, QStringList{"x.png"});
}

// A listed name that leads out of the product's folder is skipped, with either kind of separator.
// The sync still counts as successful, with nothing fetched.
TEST(PictureTransfer, HostileListingNameIsNeverFetched)
{
    // Atomic because the peer answers on another thread while the sync holds up this one.
    std::atomic_int downloads{0};
    CScriptedPeer peer([&](CTcpSocket& socket, int) {
        for (;;) {
            const QByteArray request = ReadMessage(socket);
            // A message starts with a length of 4 bytes and a code of 2, so anything shorter than
            // 6 bytes ends the conversation.
            if (request.size() < 6)
                return;
            const quint16 code = GetU16(request.constData() + 4);
            if (code == Code::ListFolder) {
                QByteArray entries = RemoteFileEntry{"..\\..\\evil.png", "aa"}.Encode() +
                                     RemoteFileEntry{"../evil.png", "bb"}.Encode();
                // The reply's header has 8 bytes: the total length including the header, the code
                // at offset 4 and the number of entries at offset 6.
                QByteArray header(8, '\0');
                PutU32(header.data(), 8 + entries.size());
                PutU16(header.data() + 4, Code::FolderList);
                PutU16(header.data() + 6, 2);
                socket.SendAll(header + entries, 5000);
            } else if (code == Code::Download) {
                // Should a download be asked for after all, it is counted and the connection ends.
                ++downloads;
                return;
            }
        }
    });
    QTemporaryDir dir;
    // No fixture resets the global folder for a plain TEST, so it is put back by hand before the
    // checks.
    const QString saved = g_appDir;
    g_appDir = dir.path();
    g_fileServer.SetEndpoint("127.0.0.1", peer.Port());
    std::atomic_bool stop{false};
    const TransferOutcome outcome = SyncProductPictures(9, stop);
    g_fileServer.Disconnect();
    g_appDir = saved;
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.count, 0);
    EXPECT_EQ(downloads.load(), 0);
    // From a folder ProductImage/Product_9, two steps up lead to the first of these places and one
    // step up to the second.
    EXPECT_FALSE(QFile::exists(dir.path() + "/evil.png"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/ProductImage/evil.png"));
}

// The client has to give up on the announced length alone.
TEST(PictureTransfer, OverLongReplyEndsTheFetchWithoutAFile)
{
    CScriptedPeer peer([](CTcpSocket& socket, int) {
        const QByteArray request = ReadMessage(socket);
        if (request.size() < 6)
            return;
        QByteArray header(6, '\0');
        // Announces 4195900 bytes, of which little more than 4096 are sent.
        PutU32(header.data(), 4194900 + 1000); // more than any reply may be
        PutU16(header.data() + 4, Code::DownloadWhole);
        socket.SendAll(header + QByteArray(4096, 'x'), 5000);
        // Keeps the connection open, so the fetch cannot end merely because the peer hung up.
        WaitForClose(socket);
    });
    QTemporaryDir dir;
    g_fileServer.SetEndpoint("127.0.0.1", peer.Port());
    std::atomic_bool stop{false};
    const QString target = dir.path() + "/ProductImage/Product_3/big.png";
    const TransferOutcome outcome = FetchPictures({{"ProductImage\\Product_3", "big.png", target}}, stop);
    g_fileServer.Disconnect();
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    // No partial file is left under another name either.
    EXPECT_TRUE(QDir(dir.path() + "/ProductImage/Product_3").entryList(QDir::Files).isEmpty());
}

// The picture is scaled by the smaller of 100 / width and 90 / height and then centred. For 400 by
// 100 that is 0.25, giving 100 by 25, and the 65 rows left over put its top at 32. For 100 by 100
// it is 0.9, giving 90 by 90 with 5 columns on either side.
TEST(PictureTransfer, ThumbnailGeometry)
{
    struct Case
    {
        QSize picture;
        QRect drawn;
    };
    const Case cases[] = {
        {{400, 100}, {0, 32, 100, 25}}, // wide: full width, centred vertically
        {{50, 90}, {25, 0, 50, 90}},    // tall: full height, centred across
        {{200, 180}, {0, 0, 100, 90}},  // same proportions: the whole thumbnail
        {{100, 100}, {5, 0, 90, 90}},
    };
    for (const Case& c : cases) {
        // Black on white, so that Drawn finds the exact edges.
        const QImage thumb =
            CDialogPicShow::MakeThumbnail(Picture(c.picture.width(), c.picture.height(), Qt::black));
        EXPECT_EQ(thumb.size(), QSize(100, 90));
        EXPECT_EQ(Drawn(thumb), c.drawn) << c.picture.width() << "x" << c.picture.height();
    }
}

// The main picture exists only on the server when the chooser opens.
TEST_F(PicturesTest, ChooserFetchesMissingMainPicturesAndShowsThem)
{
    ProductInfo withPicture = product;
    withPicture.productpic = "main.png";
    ASSERT_GT(UpdateProduct(withPicture), 0);
    ASSERT_TRUE(Save(Picture(60, 40, Qt::red), ServerFile("main.png")));
    CDialogSelectProduct d;
    d.OnInitDialog();
    // Selecting the folder fills the list and starts the fetch.
    d.m_tree->setCurrentItem(d.m_tree->topLevelItem(0));
    ASSERT_EQ(d.m_list->GetRecords()->GetCount(), 1);
    // Checked before the wait: the cell names the picture already while the fetch is still to end.
    EXPECT_TRUE(d.m_list->GetRecords()->GetAt(0)->GetItem(1)->GetCaption().contains("main.png\"/>"));
    WaitFor([&] { return !d.IsDownloadRunning() && d.m_downloadComplete == 1; });
    EXPECT_TRUE(QFile::exists(LocalPictureFolder(product.productid) + "/main.png"));
    EXPECT_EQ(d.m_statusText, QString("下载完成"));
}

// Closing asks the worker to stop and returns at once; the window disappears later, when the
// worker has ended.
TEST_F(PicturesTest, ClosingTheChooserStopsItsFetchFirst)
{
    // a server that takes the request and never answers
    CScriptedPeer peer([](CTcpSocket& socket, int) {
        ReadMessage(socket);
        WaitForClose(socket);
    });
    g_fileServer.SetEndpoint("127.0.0.1", peer.Port());
    ProductInfo withPicture = product;
    withPicture.productpic = "slow.png";
    ASSERT_GT(UpdateProduct(withPicture), 0);
    CDialogSelectProduct d;
    d.OnInitDialog();
    // The dialog has to be on the screen for isVisible to tell anything about closing.
    d.show();
    d.m_tree->setCurrentItem(d.m_tree->topLevelItem(0));
    // Without a running fetch the rest would prove nothing.
    ASSERT_TRUE(d.IsDownloadRunning());
    d.reject();
    EXPECT_TRUE(d.isVisible()); // the window waits for the worker, the event loop does not
    WaitFor([&] { return !d.isVisible(); });
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.IsDownloadRunning());
    g_fileServer.Disconnect();
}

// An exception on the worker must become a finished signal with a failure, and a run replaced by a
// newer one must not report at all.
TEST(PictureTransfer, ATransferThatThrowsEndsAsAFailureAndOnlyTheLastRunIsReported)
{
    CTransferTask task;
    // The signal carries success, a count and a message, read below as arguments 0, 1 and 2.
    QSignalSpy ended(&task, &CTransferTask::finished);
    task.Start([](const std::atomic_bool&) -> TransferOutcome { throw std::runtime_error("no memory"); });
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_EQ(ended.at(0).at(2).toString(), QString("后台任务出错：no memory"));
    EXPECT_FALSE(task.IsRunning());

    // a run still going is stopped for the new one, without waiting on the window's thread
    std::atomic_bool firstStopped{false};
    // Ends only when its stop flag is raised, which the second Start has to do. Its count of 1
    // would show up if its outcome were reported.
    task.Start([&](const std::atomic_bool& stop) {
        while (!stop.load())
            QThread::msleep(5);
        firstStopped = true;
        return TransferOutcome{false, 1, "stopped"};
    });
    // Returns while the first run may still be going, so the task counts as running throughout.
    task.Start([](const std::atomic_bool&) { return TransferOutcome{true, 7, {}}; });
    EXPECT_TRUE(task.IsRunning());
    // The second signal overall is that of the last run, as the count of 7 shows.
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 2; }));
    EXPECT_TRUE(firstStopped.load());
    EXPECT_TRUE(ended.at(1).at(0).toBool());
    EXPECT_EQ(ended.at(1).at(1).toInt(), 7);
    EXPECT_FALSE(task.IsRunning());
}

// Closing a window while its transfer waits on a server that never answers: the window stays
// until the worker has stopped, and the event loop runs on meanwhile.
TEST_F(PicturesTest, ClosingDuringATransferDoesNotHoldUpTheEventLoop)
{
    CScriptedPeer peer([](CTcpSocket& socket, int) {
        ReadMessage(socket);
        WaitForClose(socket);
    });
    g_fileServer.SetEndpoint("127.0.0.1", peer.Port());

    // The upload dialog comes first, the product editor with its picture tab second; both are
    // closed in the middle of a transfer.
    CDialogUpFileStatus upload;
    UploadFileInfo file;
    file.filename = Staged("a.png", Qt::red);
    file.filetype = ServerPictureFolder(product.productid);
    file.bareName = "a.png";
    upload.uploadList = {file};
    upload.show();
    ASSERT_TRUE(upload.IsWorkerRunning());
    bool ticked = false;
    // A timer of 0 ms fires only when the event loop runs, so ticked shows that closing did not
    // block it. It is started before reject for that reason.
    QTimer::singleShot(0, [&] { ticked = true; });
    upload.reject();
    // reject has returned, but the worker is still to stop, so the window is still there.
    EXPECT_TRUE(upload.isVisible());
    WaitFor([&] { return ticked && !upload.isVisible(); });
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(upload.isVisible());
    // The cancelled file must not be recorded as uploaded.
    EXPECT_TRUE(upload.uploaded.empty());
    EXPECT_FALSE(upload.doneFlag);
    EXPECT_TRUE(log.Texts().isEmpty()); // a cancelled upload is no failure to report

    CDialogProduct editor;
    editor.m_productInfo = product;
    editor.OnInitDialog();
    editor.show();
    // Showing the editor is not enough: the fetch begins when its picture tab is chosen.
    editor.m_tab->setCurrentWidget(editor.m_pagePic); // the tab starts fetching the server's pictures
    ASSERT_TRUE(editor.m_pagePic->IsDownloadRunning());
    // Reset, as the first half has already set it.
    ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    editor.reject();
    EXPECT_TRUE(editor.isVisible());
    WaitFor([&] { return ticked && !editor.isVisible(); });
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(editor.isVisible());
    // By the time the window is gone, its page has no worker left that could still use it.
    EXPECT_FALSE(editor.m_pagePic->IsBusy());
    g_fileServer.Disconnect();
}

} // namespace
