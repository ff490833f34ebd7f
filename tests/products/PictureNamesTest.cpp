#include "ProductFixture.h"

#include "data/StockHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MyReport.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductPic.h"
#include "products/ProductPictures.h"
#include "support/HeapCap.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

QByteArray Jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return picture_files::Saved(image, "jpeg");
}

class PictureNamesTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        ASSERT_TRUE(server.Started());
        g_fileServer.SetEndpoint("127.0.0.1", server.Port());
        product = Product("相机", AddFolder("数码"));
        product.productid = AddProduct(product);
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        ProductTest::TearDown();
    }
    QString ServerFile(const QString& name) const
    {
        return server.Root() + QString("/ProductImage/Product_%1/").arg(product.productid) + name;
    }
    QString LocalFile(const QString& name) const
    {
        return LocalPictureFolder(product.productid) + "/" + name;
    }
    // The picture cell of the product's row in the product chooser, once its fetch has ended.
    QString ChooserPictureCell()
    {
        CDialogSelectProduct d;
        d.OnInitDialog();
        d.m_tree->setCurrentItem(d.m_tree->topLevelItem(0));
        WaitFor([&] { return !d.IsDownloadRunning(); });
        if (d.m_list->GetRecords()->GetCount() != 1)
            return {};
        return d.m_list->GetRecords()->GetAt(0)->GetItem(1)->GetCaption();
    }

    CFileServerProcess server;
    ProductInfo product;
};

// 设为主图片 stores the name as it is; the tab shows it so; the chooser's picture cell finds the file.
TEST_F(PictureNamesTest, TheMainPictureIsStoredAndFoundByItsNameAsItIs)
{
    for (const QString& name : {u"Foto_ß.jpg"_s, u"IMG_0001"_s, u"a.jpg"_s})
        ASSERT_TRUE(WriteAll(ServerFile(name), Jpeg(40, 30)));
    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 3; });
    ASSERT_EQ(page.m_fileNames, (QStringList{u"a.jpg"_s, u"Foto_ß.jpg"_s, u"IMG_0001"_s}));
    for (int i = 0; i < page.m_listPictures->count(); ++i)
        EXPECT_EQ(page.m_listPictures->item(i)->text(), page.m_fileNames[i]);
    page.m_listPictures->setCurrentRow(1);
    page.OnSetMainPicture();
    EXPECT_EQ(LoadProduct(product.productid).productpic, u"Foto_ß.jpg"_s);
    EXPECT_EQ(page.m_selectedName, u"Foto_ß.jpg"_s); // what the viewer proposes to save as

    product = LoadProduct(product.productid);
    EXPECT_EQ(MainPicturePath(product), LocalFile(u"Foto_ß.jpg"_s));
    EXPECT_TRUE(ChooserPictureCell().contains(u"/Foto_ß.jpg\"/>"_s));
}

// A main picture an earlier build stored lower-cased is found by its name in another letter case
// when no file has that very name: the chooser's cell shows it, fetches it when it is not here,
// and deleting it passes the main picture on.
TEST_F(PictureNamesTest, AMainPictureStoredLowerCasedIsFoundIgnoringCase)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"Foto_ß.jpg"_s), Jpeg(40, 30)));
    ASSERT_TRUE(WriteAll(ServerFile(u"Zweites.jpg"_s), Jpeg(20, 30)));
    product.productpic = u"foto_ß.jpg"_s;
    ASSERT_GT(UpdateProduct(product), 0);

    // not here yet: the chooser fetches it under the server's name
    EXPECT_TRUE(ChooserPictureCell().contains(u"/Foto_ß.jpg\"/>"_s));
    EXPECT_EQ(ReadAll(LocalFile(u"Foto_ß.jpg"_s)), ReadAll(ServerFile(u"Foto_ß.jpg"_s)));
    EXPECT_EQ(MainPicturePath(product), LocalFile(u"Foto_ß.jpg"_s));
    // a file of the very name is the one meant
    ASSERT_TRUE(WriteAll(LocalFile(u"foto_ß.jpg"_s), Jpeg(10, 10)));
    EXPECT_EQ(MainPicturePath(product), LocalFile(u"foto_ß.jpg"_s));
    ASSERT_TRUE(QFile::remove(LocalFile(u"foto_ß.jpg"_s)));

    CPageProductPic page;
    page.m_productInfo = product;
    page.OnInitDialog();
    WaitFor([&] { return !page.IsBusy() && page.m_fileNames.size() == 2; });
    ASSERT_EQ(page.m_fileNames, (QStringList{u"Foto_ß.jpg"_s, u"Zweites.jpg"_s}));
    page.m_listPictures->setCurrentRow(0);
    page.OnDeletePicture();
    WaitFor([&] { return !page.IsBusy(); });
    EXPECT_FALSE(QFile::exists(ServerFile(u"Foto_ß.jpg"_s)));
    EXPECT_EQ(LoadProduct(product.productid).productpic, u"Zweites.jpg"_s);
}

// The tab fetches and lists large pictures of every kind from the server without freezing.
TEST_F(PictureNamesTest, TheTabShowsLargePicturesOfEveryKind)
{
    QStringList expected;
    for (const char* format : {"svg", "svgz", "jpeg", "webp", "xbm", "tiff", "gif"}) {
        const QString name = u"图 "_s + QString::fromLatin1(format).toUpper() + "." + format;
        ASSERT_TRUE(WriteAll(ServerFile(name), picture_files::PictureOfSize(format, 5 * 1000 * 1000)));
        expected << name;
    }
    expected.sort(Qt::CaseInsensitive);
    g_fileServer.Disconnect(); // the tab's process connects by itself
    QString listed;
    ASSERT_TRUE(RunWithinProcessorSeconds(
        90,
        [&] {
            CPageProductPic page;
            page.m_productInfo = product;
            page.OnInitDialog();
            WaitUntil([&] { return !page.IsBusy() && page.m_downloadComplete == 1; }, 60000);
            const QString names = page.m_fileNames.join('\n');
            page.StopWorkers();
            WaitUntil([&] { return !page.IsBusy(); }, 60000);
            g_fileServer.Disconnect();
            return names;
        },
        &listed));
    EXPECT_EQ(listed.split('\n'), expected);
}

} // namespace
