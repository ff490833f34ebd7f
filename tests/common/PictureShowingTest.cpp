// The viewer shows pictures of any size without pausing its window, within bounded memory, and
// passes over a picture the server will not give.
#include "common/DialogPicShow.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"
#include "support/LargePictures.h"
#include "support/RefusedPictures.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <vector>

using namespace large_pictures;

namespace {

// The longest the window's thread may work without turning its event loop.
constexpr qint64 kPauseMostMs = 500;
// What showing a folder of large pictures may add to the process's memory at most.
constexpr qint64 kMemoryMost = 128LL * 1024 * 1024;

QString PaneText(const CDialogPicShow& dlg)
{
    const auto* state = dlg.findChild<QLabel*>(QStringLiteral("pictureState"));
    return state && !state->isHidden() ? state->text() : QString();
}

// The pane shows the chosen picture, or says why it does not.
bool Settled(const CDialogPicShow& dlg)
{
    const QString text = PaneText(dlg);
    return !dlg.shownPicture.isNull() || (!text.isEmpty() && text != QStringLiteral("正在读取图片…"));
}

class PictureShowingTest : public TempAppDirTest
{
protected:
    MessageLog log;
};

// A 48-megapixel photo (Qt reads it whole only past its allocation limit), an SVGZ that unpacks to
// a quarter of a gigabyte and an SVG of 100 MB, in a bill's viewer: each thumbnail shows, the photo at
// the size of its pane, the two drawings as "图片过大"; the window never pauses and the memory stays
// bounded, also when a drawing is chosen again. (They are here as on the server: the memory measured
// is that of showing them.)
TEST_F(PictureShowingTest, LargePicturesShowWithoutPausingTheWindowInBoundedMemory)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), server.Port());
    const QString remote = QStringLiteral("\\BillInfo\\PayRecord_61");
    const QString onDisk = server.Root() + QStringLiteral("/BillInfo/PayRecord_61/");
    const QString local = CDialogPicShow::LocalFolderFor(remote) + "/";
    struct Case
    {
        QString name;
        QString pane; // empty: the picture shows
    };
    const Case cases[] = {
        {QStringLiteral("a_bomb.svgz"), QStringLiteral("图片过大")},
        {QStringLiteral("b_photo.jpg"), {}},
        {QStringLiteral("c_drawing.svg"), QStringLiteral("图片过大")},
    };
    ASSERT_TRUE(WriteAll(onDisk + cases[0].name, SvgzBomb(256)));
    ASSERT_TRUE(WriteAll(onDisk + cases[1].name, UniformJpeg(8000, 6000)));
    ASSERT_TRUE(WriteLargeDrawing(onDisk + cases[2].name, 100LL * 1024 * 1024));
    ASSERT_TRUE(QDir().mkpath(local));
    for (const Case& c : cases)
        ASSERT_TRUE(QFile::copy(onDisk + c.name, local + c.name));
    // the server works out the digests of new files while it lists them: wait until it knows all
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<RemoteFileEntry> entries;
            return g_fileServer.ListServerFolder(remote, &entries).ok && entries.size() == std::size(cases) &&
                   std::none_of(entries.cbegin(), entries.cend(),
                                [](const RemoteFileEntry& e) { return e.digest.isEmpty(); });
        },
        60000));

    ASSERT_TRUE(ResetPeakMemory());
    const qint64 before = StatusBytes("VmRSS");
    CDialogPicShow dlg;
    dlg.showFolder = local;
    dlg.serverFolder = remote;
    dlg.downloadMissing = 1;
    EXPECT_LT(LongestBusyStall([&] { dlg.show(); },
                               [&] {
                                   return !dlg.IsDownloadWorkerRunning() && !dlg.IsThumbnailWorkerRunning() &&
                                          dlg.pictureNames.size() == qsizetype(std::size(cases));
                               },
                               60000),
              kPauseMostMs);
    EXPECT_TRUE(dlg.downloadsComplete);
    ASSERT_EQ(dlg.pictureList->count(), int(std::size(cases)));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_TRUE(large_pictures::ThumbnailDrawn(dlg.pictureList->item(i)));
            EXPECT_LT(LongestBusyStall([&] { dlg.pictureList->setCurrentRow(i); },
                                       [&] { return Settled(dlg); }, 60000),
                      kPauseMostMs);
            EXPECT_EQ(PaneText(dlg), c.pane);
            if (c.pane.isEmpty()) {
                // at the size of its band, its proportions kept
                const QSize shown = dlg.shownPicture.size();
                EXPECT_LE(shown.width(), dlg.width());
                EXPECT_LE(shown.height(), dlg.height() - 260);
                EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0 / 3.0, 0.01);
            } else {
                EXPECT_TRUE(dlg.shownPicture.isNull());
            }
        }
    }
    EXPECT_LT(StatusBytes("VmHWM") - before, kMemoryMost);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join('\n').toStdString();
    dlg.reject();
    EXPECT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    g_fileServer.Disconnect();
}

// A picture the server will not give (deleted after the listing named it, beside a name the listing
// leaves out; or one it may not read) is passed over and named: the others come and show.
TEST_F(PictureShowingTest, APictureTheServerWillNotGiveIsPassedOverAndTheOthersShow)
{
    for (const refused_pictures::Case& c : refused_pictures::kCases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        CFileServerProcess server({}, -1, PreloadedInServer(QString::fromLatin1(c.preload)));
        ASSERT_TRUE(server.Started());
        g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), server.Port());
        const QString folder =
            QStringLiteral("BillInfo/PayRecord_%1").arg(&c - refused_pictures::kCases + 70);
        ASSERT_TRUE(refused_pictures::SetUpFolder(c, server.Root() + "/" + folder));
        CDialogPicShow dlg;
        dlg.serverFolder = QString(folder).replace('/', '\\');
        dlg.downloadMissing = 1;
        dlg.OnInitDialog();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsDownloadWorkerRunning(); }));
        EXPECT_EQ(dlg.pictureNames, (QStringList{QStringLiteral("b.png"), QStringLiteral("c.png")}));
        EXPECT_EQ(log.Texts(),
                  QStringList{QStringLiteral("服务端未能提供以下图片（已删除或无法读取），未能下载：\n") +
                              VisibleFileName(c.refused)});
        dlg.OnDestroy();
        g_fileServer.Disconnect();
    }
}

} // namespace
