#include "common/DialogPicShow.h"
#include "common/PictureHeader.h"
#include "data/Md5.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"
#include "support/HeapCap.h"
#include "support/PeerSupport.h"
#include "support/PictureFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListWidget>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kLarge = 5 * 1000 * 1000;

// Large pictures of the kinds that were told wrongly, or never told at all, when telling read a
// stream cut short: a drawing, a packed drawing, a photo with megabytes of metadata before its
// image, an animated WebP, an XBM, a TIFF with its directory at the end, an animated GIF.
const char* const kLargeFormats[] = {"svg", "svgz", "jpeg", "webp", "xbm", "tiff", "gif", "png", "bmp"};

class PictureTellingTest : public TempAppDirTest
{
protected:
    QString Folder(const QString& name)
    {
        const QString path = AppDir() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    MessageLog log;
};

// Telling a picture runs in a child process that is stopped after a few seconds of work: a reader
// that loops for ever fails its format instead of holding up the run.
QString ToldUnderWatchdog(const QString& path, unsigned seconds = 20)
{
    QString told;
    const testing::AssertionResult ran = RunWithinProcessorSeconds(
        seconds, [&path] { return QString::number(CDialogPicShow::IsPictureFile(path)); }, &told);
    return ran ? told : QString::fromStdString(ran.message());
}

TEST_F(PictureTellingTest, LargePicturesOfEveryKindAreToldPicturesInAMoment)
{
    const QString dir = Folder("large");
    for (const char* format : kLargeFormats) {
        SCOPED_TRACE(format);
        const QByteArray bytes = picture_files::PictureOfSize(format, kLarge);
        ASSERT_GT(bytes.size(), 4 * 1024 * 1024); // past what a cut stream held
        const QString path = dir + "/picture." + format;
        ASSERT_TRUE(WriteAll(path, bytes));
        EXPECT_EQ(ToldUnderWatchdog(path), "1");
    }
}

// A small file of each format Qt reads here is told as reading it whole tells it, and so is a
// drawing that names no size (measured by what it draws) and files that only begin like pictures.
TEST_F(PictureTellingTest, SmallFilesAreToldAsReadingThemWholeTellsThem)
{
    const QString dir = Folder("small");
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QByteArray& format : picture_files::Formats())
        files.emplace_back("small." + QString::fromLatin1(format),
                           picture_files::PictureOfSize(format, 1000));
    const QByteArray svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const QByteArray photo = picture_files::JpegWithMetadata(1000); // its frame, then its scan
    files.insert(files.end(),
                 {{"drawn.svg", svgHead + "><rect x=\"1\" y=\"1\" width=\"20\" height=\"10\"/></svg>"},
                  {"empty.svg", svgHead + "></svg>"},
                  {"viewbox.svg", svgHead + " viewBox=\"0 0 30 20\"></svg>"},
                  {"zero.svg", svgHead + " width=\"0\" height=\"0\"></svg>"},
                  {"html.svg", "<html><body><svg width=\"10\" height=\"10\"></svg></body></html>"},
                  {"header.h", "#define LIMIT_width 12\n#define LIMIT_height 0\nint x;\n"},
                  {"code.h", "/* a header */\n#define VERSION 3\nint x;\n"},
                  {"cut.jpg", picture_files::JpegWithMetadata(200000).left(150000)},
                  {"unscanned.jpg", photo.left(photo.indexOf("\xff\xda"))},
                  {"cut.gif", picture_files::Gif(1000).left(20)},
                  {"cut.webp", picture_files::AnimatedWebp(1000).left(24)},
                  {"text.txt", "only words"}});
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir + "/" + name;
        ASSERT_TRUE(WriteAll(path, bytes));
        QImageReader whole(path);
        whole.setDecideFormatFromContent(true);
        const bool wholeTells = whole.canRead() && !whole.size().isEmpty();
        EXPECT_EQ(CDialogPicShow::IsPictureFile(path), wholeTells);
    }
}

// A drawing with a long root tag, packed or not, and one with a long comment before its root: each is
// told in a moment (its root tag scanned once, not read attribute by attribute), as a picture.
TEST_F(PictureTellingTest, LongRootTagsAndProloguesAreToldInAMoment)
{
    const QString dir = Folder("drawings");
    const QByteArray svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"";
    const auto attributes = [](qint64 bytes) {
        QByteArray out;
        for (int i = 0; out.size() < bytes; ++i)
            out += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 97) + "\"";
        return out;
    };
    QByteArray many = svgHead;
    for (int i = 0; i < 30000; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    const QByteArray longTag = svgHead + attributes(1024 * 1024) + "><rect width=\"5\" height=\"5\"/></svg>";
    const QByteArray unsized = "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attributes(400 * 1024) +
                               "><rect width=\"5\" height=\"5\"/></svg>";
    // the most processor time each may take, with the sanitizers' cost: a long root tag is scanned
    // byte by byte, what comes before the root is searched for the ends of its parts
    const struct
    {
        const char* name;
        QByteArray bytes;
        int mostMs;
    } cases[] = {
        {"thirty-thousand.svg", many + "><rect width=\"5\" height=\"5\"/></svg>", 1000},
        {"long-tag.svg", longTag, 1000},
        {"long-tag.svgz", picture_files::Deflated(longTag, Z_BEST_COMPRESSION, 15 + 16), 1000},
        {"unsized-long-tag.svg", unsized, 1000},
        {"comment.svg",
         "<?xml version=\"1.0\"?><!--" + QByteArray(kSvgPrologBytes - 100, 'c') + "-->" + svgHead + "/>",
         300},
        {"document-type.svg",
         "<!DOCTYPE svg [" + QByteArray(kSvgPrologBytes - 100, ' ') + "]>" + svgHead + "/>", 400},
    };
    const QString warm = dir + "/warm.svg";
    ASSERT_TRUE(WriteAll(warm, svgHead + "/>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + "/" + c.name;
        ASSERT_TRUE(WriteAll(path, c.bytes));
        // told, and the least processor time of three tellings (a telling before loads the readers;
        // the least is the one the machine's other work slowed least)
        QString told;
        EXPECT_TRUE(RunWithinProcessorSeconds(
            20,
            [&path, &warm, most = c.mostMs]() -> QString {
                CDialogPicShow::IsPictureFile(warm);
                bool picture = false;
                double ms = 1e9;
                for (int i = 0; i < 3; ++i) {
                    const std::clock_t start = std::clock();
                    picture = CDialogPicShow::IsPictureFile(path);
                    ms = std::min(ms, 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
                }
                return QString::number(int(picture)) +
                       (ms < most ? QString(u" moment"_s) : QString(u" %1 ms"_s.arg(ms)));
            },
            &told));
        EXPECT_EQ(told, "1 moment");
    }
}

// A PNG holding a large text chunk before its pixels is told from its header and the chunks' lengths:
// the text is neither read nor held.
TEST_F(PictureTellingTest, APngWithALargeTextChunkIsToldWithoutReadingIt)
{
    const QString path = Folder("png") + "/text.png";
    const QByteArray picture = picture_files::Png(16, 16 * 17);
    const qsizetype pixels = picture.indexOf("IDAT") - 4;
    QByteArray text("Comment");
    text += '\0';
    text += QByteArray(100 * 1000 * 1000, 't');
    ASSERT_TRUE(
        WriteAll(path, picture.left(pixels) + picture_files::PngChunk("tEXt", text) + picture.mid(pixels)));
    QString told;
    ASSERT_TRUE(RunUnderHeapCap(
        32 * 1024 * 1024, [&path] { return QString::number(CDialogPicShow::IsPictureFile(path)); }, &told));
    EXPECT_EQ(told, "1");
}

// Headers that Qt's readers read past or around, told as reading the file whole tells them: #define
// lines in a portable map or an XPM, a GIF whose first frame has no size of its own, stuffed zeros
// and fill bytes between a JPEG's segments, PNG chunks before the pixels, and drawings whose
// prologue or root tag is well formed or not.
TEST_F(PictureTellingTest, HeadersAreToldAsReadingThemWholeTellsThem)
{
    const QString dir = Folder("headers");
    const auto gif = [](int screenWidth, int screenHeight, int frameWidth, int frameHeight) -> QByteArray {
        QByteArray out("GIF89a");
        picture_files::AppendLe16(&out, quint32(screenWidth));
        picture_files::AppendLe16(&out, quint32(screenHeight));
        out += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff\x2c", 10);
        for (const int v : {0, 0, frameWidth, frameHeight})
            picture_files::AppendLe16(&out, quint32(v));
        return out + QByteArray("\x00\x02\x02\x44\x01\x00;", 8);
    };
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const QByteArray photo = picture_files::Saved(small, "jpeg");
    const qsizetype afterFirst = 4 + ((uchar(photo[4]) << 8) | uchar(photo[5])); // SOI and APP0
    const QByteArray png = picture_files::Png(8, 8 * 9);
    const qsizetype pixels = png.indexOf("IDAT") - 4;
    const QByteArray ihdrEnd = png.left(8 + 25);
    QByteArray palette = png;
    palette[8 + 8 + 9] = 3; // a palette picture without its palette
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"5\"";
    std::vector<std::pair<QString, QByteArray>> files;
    const auto add = [&files](const char* name, const QByteArray& bytes) { files.emplace_back(name, bytes); };
    add("define.pbm", "P1\n#define x 5\n2 2\n0 1\n1 0\n");
    add("defines.pbm", "P1\n#define x_width 5\n#define x_height 5\n2 2\n0 1\n1 0\n");
    add("define.xpm", "/* XPM */\n#define x 5\nstatic char *p[] = {\n\"2 2 2 1\",\n\"a c #ffffff\",\n"
                      "\"b c #000000\",\n\"ab\",\n\"ba\"};\n");
    add("frameless.gif", gif(16, 16, 0, 0));
    add("screenless.gif", gif(0, 16, 5, 5));
    add("sizeless.gif", gif(0, 0, 0, 7));
    add("stuffed.jpg", photo.left(afterFirst) + QByteArray("\xff\x00\xff\x00", 4) + photo.mid(afterFirst));
    add("filled.jpg", photo.left(afterFirst) + QByteArray("\x00\x17\xff\xff\xff", 5) + photo.mid(afterFirst));
    add("text.png", png.left(pixels) + picture_files::PngChunk("tEXt", QByteArray("Title\0x", 7)) +
                        picture_files::PngChunk("zzZz", QByteArray(100000, 'z')) + png.mid(pixels));
    add("critical.png", png.left(pixels) + picture_files::PngChunk("ZZZZ", "x") + png.mid(pixels));
    add("unpaletted.png", palette);
    add("headonly.png", ihdrEnd);
    add("dashes.svg", "<!-- a -- b -->" + svg + "/>");
    add("twice.svg", svg + " width=\"5\"/>");
    add("angle.svg", svg + " a=\"<\"/>");
    add("unspaced.svg", svg + "a=\"1\"/>");
    add("prefixed.svg", "<?xml version=\"1.0\"?><s:svg width=\"5\" height=\"5\"/>");
    add("entity.svg", "<!DOCTYPE svg [<!ENTITY w \"5\">]><svg width=\"&w;\" height=\"5\"/>");
    add("reference.svg", "<svg width=\"&#53;\" height=\"5\"/>");
    add("late.svg", "<!-- x --><?xml version=\"1.0\"?>" + svg + "/>");
    add("spaced.svg", "<svg width = \"5\"\nheight='5' />");
    add("utf16.svg", QByteArray("\xff\xfe", 2) +
                         QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(svg + "/>").utf16()),
                                    (svg.size() + 2) * 2));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir + "/" + name;
        ASSERT_TRUE(WriteAll(path, bytes));
        QImageReader whole(path);
        whole.setDecideFormatFromContent(true);
        const bool wholeTells = whole.canRead() && !whole.size().isEmpty();
        EXPECT_EQ(CDialogPicShow::IsPictureFile(path), wholeTells);
    }
}

// The viewer lists every large picture of a folder (and nothing else) without freezing.
TEST_F(PictureTellingTest, TheViewerListsLargePicturesOfEveryKind)
{
    const QString dir = Folder("viewer");
    QStringList expected;
    for (const char* format : kLargeFormats) {
        const QString name = u"图 "_s + QString::fromLatin1(format).toUpper() + "." + format;
        ASSERT_TRUE(WriteAll(dir + "/" + name, picture_files::PictureOfSize(format, kLarge)));
        expected << name;
    }
    ASSERT_TRUE(WriteAll(dir + "/notes.dat", QByteArray(kLarge, '<')));
    expected.sort(Qt::CaseInsensitive);
    QString listed;
    ASSERT_TRUE(RunWithinProcessorSeconds(
        60,
        [&dir] {
            CDialogPicShow dlg;
            dlg.showFolder = dir;
            dlg.OnInitDialog();
            const QString names = dlg.pictureNames.join('\n');
            dlg.OnDestroy();
            return names;
        },
        &listed));
    EXPECT_EQ(listed.split('\n'), expected);
}

// Names are shown and saved as they are: the viewer lists "Foto_ß.jpg" and proposes it to save as.
TEST_F(PictureTellingTest, TheViewerShowsAndSavesNamesAsTheyAre)
{
    const QString dir = Folder("names");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const QString& name : {u"Foto_ß.jpg"_s, u"IMG_0001"_s, u"a.png"_s})
        ASSERT_TRUE(picture.save(dir + "/" + name, "JPEG"));
    CDialogPicShow dlg;
    dlg.showFolder = dir;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.pictureNames, (QStringList{u"a.png"_s, u"Foto_ß.jpg"_s, u"IMG_0001"_s}));
    QStringList shown;
    for (int i = 0; i < dlg.pictureList->count(); ++i)
        shown << dlg.pictureList->item(i)->text();
    EXPECT_EQ(shown, dlg.pictureNames);
    dlg.pictureList->setCurrentRow(1);
    EXPECT_EQ(dlg.shownPicture.size(), QSize(30, 20));
    EXPECT_EQ(dlg.fileName, u"Foto_ß.jpg"_s); // what 另存为 proposes
    dlg.OnDestroy();
}

// The viewer brings a bill's folder to what the server holds, by content and under the server's
// names: a picture replaced on the server by bytes held here under another name shows its new
// content, and two server files of the same bytes both show. Bytes held here are copied, not fetched.
TEST_F(PictureTellingTest, EveryServerPictureShowsUnderItsOwnNameAsItNowIs)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QString remote = "\\BillInfo\\Order_12";
    const QString onDisk = server.Root() + "/BillInfo/Order_12/";
    const QString local = Folder("BillInfo/Order_12");
    const auto picture = [](QColor color, int w) {
        QImage image(w, 20, QImage::Format_RGB32);
        image.fill(color);
        return picture_files::Saved(image, "png");
    };
    const QByteArray red = picture(Qt::red, 10), green = picture(Qt::green, 20), blue = picture(Qt::blue, 30);
    // here: the front as it was, and the side (green) under the name 侧面.png
    ASSERT_TRUE(WriteAll(local + "/正面.png", red) && WriteAll(local + "/侧面.png", green));
    // on the server: the front replaced by the side's bytes, a blue picture twice
    ASSERT_TRUE(WriteAll(onDisk + "正面.png", green) && WriteAll(onDisk + "侧面.png", green) &&
                WriteAll(onDisk + "背面.png", blue) && WriteAll(onDisk + "背面 副本.png", blue));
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

    CDialogPicShow dlg;
    dlg.showFolder = local;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    dlg.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
    EXPECT_TRUE(dlg.downloadsComplete);
    EXPECT_EQ(dlg.pictureNames,
              (QStringList{u"侧面.png"_s, u"正面.png"_s, u"背面 副本.png"_s, u"背面.png"_s}));
    EXPECT_EQ(ReadAll(local + "/正面.png"), green);
    EXPECT_EQ(ReadAll(local + "/背面.png"), blue);
    EXPECT_EQ(ReadAll(local + "/背面 副本.png"), blue);
    EXPECT_EQ(log.Texts(), QStringList());
    // the listing and one blue picture crossed the wire; the green front and the second blue
    // picture were copied here
    const qint64 sent = relay.ServerBytes();
    ASSERT_TRUE(
        g_fileServer.Download(remote, u"背面.png"_s, AppDir() + "/once.png", DownloadMode::CreateNew).ok);
    const qint64 onePicture = relay.ServerBytes() - sent;
    EXPECT_EQ(sent, kFolderListHeaderSize + 4 * kRemoteFileEntrySize + onePicture);
    const int row = int(dlg.pictureNames.indexOf(u"正面.png"_s));
    dlg.pictureList->setCurrentRow(row);
    EXPECT_EQ(dlg.shownPicture.width(), 20);
    dlg.OnDestroy();
    g_fileServer.Disconnect();
}

// What is known of the local files outlives the run: a viewer opened in a new run of the program
// reads no file that has not changed since, and reads again one that has. The files a run brought
// (fetched, or copied from a file held here) are known from what was written: the next run reads
// none of them.
TEST_F(PictureTellingTest, ANewRunReadsOnlyTheLocalFilesThatChanged)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    const QString remote = "ProductImage\\Product_5";
    const QString onDisk = server.Root() + "/ProductImage/Product_5/";
    const QString local = Folder("ProductImage/Product_5");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteAll(local + QString("/held%1.bin").arg(i), Pattern(100000, i)));
    ASSERT_TRUE(WriteAll(onDisk + "server.png", picture_files::Png(64, 64 * 65)) &&
                WriteAll(onDisk + "second.png", picture_files::Png(32, 32 * 33)) &&
                WriteAll(onDisk + "copy.bin", Pattern(100000, 0)));
    g_fileServer.SetEndpoint("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<RemoteFileEntry> entries;
        return g_fileServer.ListServerFolder(remote, &entries).ok && entries.size() == 3 &&
               std::none_of(entries.cbegin(), entries.cend(),
                            [](const RemoteFileEntry& e) { return e.digest.isEmpty(); });
    }));
    g_fileServer.Disconnect(); // each run connects by itself
    // one run of the program: a process of its own, which opens the viewer once
    const auto run = [&] {
        QString read;
        const testing::AssertionResult ran = RunWithinProcessorSeconds(
            60,
            [&] {
                const int before = CDialogPicShow::DigestsWorkedOut();
                CDialogPicShow dlg;
                dlg.serverFolder = remote;
                dlg.downloadMissing = 1;
                dlg.OnInitDialog();
                WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); });
                const QString text = dlg.downloadsComplete
                                         ? QString::number(CDialogPicShow::DigestsWorkedOut() - before)
                                         : u"incomplete"_s;
                dlg.OnDestroy();
                g_fileServer.Disconnect();
                return text;
            },
            &read);
        return ran ? read : QString::fromStdString(ran.message());
    };
    EXPECT_EQ(run(), "4"); // the first run reads the files held here (the server's come after)
    EXPECT_EQ(ReadAll(local + "/server.png"), ReadAll(onDisk + "server.png"));
    EXPECT_EQ(ReadAll(local + "/copy.bin"), Pattern(100000, 0));
    EXPECT_EQ(run(), "0"); // nor the files the first run brought
    ASSERT_TRUE(WriteAll(local + "/held2.bin", Pattern(100001, 9)));
    EXPECT_EQ(run(), "1");
    EXPECT_EQ(run(), "0");
    // a file brought again over one changed here is known anew
    ASSERT_TRUE(WriteAll(local + "/second.png", Pattern(5000, 3)));
    EXPECT_EQ(run(), "1"); // the changed file is read, found other than the server's and fetched
    EXPECT_EQ(ReadAll(local + "/second.png"), ReadAll(onDisk + "second.png"));
    EXPECT_EQ(run(), "0");
}

} // namespace
