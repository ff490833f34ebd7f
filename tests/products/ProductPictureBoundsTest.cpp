// A product's picture tab: thumbnails of pictures of any size without pausing the window, within
// bounded memory, a bomb unpacked once; and a picture the server will not give passed over.
#include "ProductFixture.h"

#include "platform/fileserver/FileServerClient.h"
#include "products/PageProductPic.h"
#include "products/ProductPictures.h"
#include "support/LargePictures.h"
#include "support/RefusedPictures.h"

#include <QListWidget>

using namespace large_pictures;

namespace {

constexpr qint64 kPauseMostMs = 500;
constexpr qint64 kMemoryMost = 160LL * 1024 * 1024;
// What an opening that has nothing new to read may add to the memory.
constexpr qint64 kAgainMost = 48LL * 1024 * 1024;

class PictureBoundsTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        product = Product(QStringLiteral("相机"), AddFolder(QStringLiteral("数码")));
        product.productid = AddProduct(product);
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        ProductTest::TearDown();
    }
    QString OnDisk(const CFileServerProcess& server) const
    {
        return server.Root() + QStringLiteral("/ProductImage/Product_%1").arg(product.productid);
    }
    ProductInfo product;
};

// An SVGZ that unpacks to a quarter of a gigabyte and a 48-megapixel photo: both thumbnails show (the
// drawing's says "图片过大"), the window never pauses, the memory stays bounded, and the next opening
// does not unpack the bomb again.
TEST_F(PictureBoundsTest, TheTabShowsThumbnailsOfLargePicturesAndUnpacksABombOnce)
{
    CFileServerProcess server;
    ASSERT_TRUE(server.Started());
    g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), server.Port());
    ASSERT_TRUE(WriteAll(OnDisk(server) + "/bomb.svgz", SvgzBomb(256)));
    ASSERT_TRUE(WriteAll(OnDisk(server) + "/photo.jpg", UniformJpeg(8000, 6000)));
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(ResetPeakMemory());
        const qint64 before = StatusBytes("VmRSS");
        CPageProductPic page;
        page.m_productInfo = product;
        EXPECT_LT(LongestBusyStall([&] { page.show(); },
                                   [&] {
                                       return !page.IsBusy() && page.m_downloadComplete == 1 &&
                                              page.m_fileNames.size() == 2;
                                   },
                                   120000),
                  kPauseMostMs);
        ASSERT_EQ(page.m_fileNames, (QStringList{QStringLiteral("bomb.svgz"), QStringLiteral("photo.jpg")}));
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(large_pictures::ThumbnailDrawn(page.m_listPictures->item(i)))
                << page.m_fileNames[i].toStdString();
        EXPECT_LT(StatusBytes("VmHWM") - before, opening == 0 ? kMemoryMost : kAgainMost);
        page.StopWorkers();
        ASSERT_TRUE(WaitUntil([&] { return !page.IsBusy(); }));
    }
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join('\n').toStdString();
}

// A picture the server will not give is passed over and named; the others come and show.
TEST_F(PictureBoundsTest, APictureTheServerWillNotGiveIsPassedOverAndTheOthersShow)
{
    for (const refused_pictures::Case& c : refused_pictures::kCases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        CFileServerProcess server({}, -1, PreloadedInServer(QString::fromLatin1(c.preload)));
        ASSERT_TRUE(server.Started());
        g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), server.Port());
        QDir(LocalPictureFolder(product.productid)).removeRecursively();
        ASSERT_TRUE(refused_pictures::SetUpFolder(c, OnDisk(server)));
        CPageProductPic page;
        page.m_productInfo = product;
        page.show();
        ASSERT_TRUE(WaitUntil([&] { return !page.IsBusy() && !page.IsDownloadRunning(); }, 60000));
        EXPECT_EQ(page.m_downloadComplete, 1);
        EXPECT_EQ(page.m_fileNames, (QStringList{QStringLiteral("b.png"), QStringLiteral("c.png")}));
        EXPECT_EQ(log.Texts(),
                  QStringList{QStringLiteral("服务端未能提供以下图片（已删除或无法读取），未能下载：\n") +
                              VisibleFileName(c.refused)});
        page.StopWorkers();
        ASSERT_TRUE(WaitUntil([&] { return !page.IsBusy(); }));
        g_fileServer.Disconnect();
    }
}

} // namespace
