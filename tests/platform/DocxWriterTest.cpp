#include "platform/DocxWriter.h"
#include "support/ZipEntries.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QByteArray Png(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every element of a well-formed part as "name@attr=value ..." lines; fails the test when the
// XML is not well-formed.
QStringList Elements(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            QString line = r.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                line += u' ' + a.qualifiedName().toString() + u'=' + a.value().toString();
            out << line;
        } else if (r.tokenType() == QXmlStreamReader::Characters && !r.isWhitespace()) {
            out << u'"' + r.text().toString() + u'"';
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

} // namespace

TEST(DocxWriter, CaptionAndPictureReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.docx"));
    CDocxWriter doc;
    DocxTextStyle style;
    style.pointSize = 12.0;
    style.fontName = QStringLiteral("宋体");
    doc.AddParagraph(QStringLiteral("2013-09-01到2013-09-30成交额统计：<&>"), style, 0);
    doc.AddEmptyParagraph();
    doc.AddPicture(Png(QSize(321, 203)), QSize(321, 203));
    QString error;
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();

    const QStringList names = ZipEntryNames(path);
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                             "word/_rels/document.xml.rels", "word/media/image1.png"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(part))) << part;

    const QStringList body = Elements(ReadZipEntry(path, QStringLiteral("word/document.xml")));
    EXPECT_TRUE(body.contains(QStringLiteral("\"2013-09-01到2013-09-30成交额统计：<&>\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("w:sz w:val=24")));
    EXPECT_TRUE(body.contains(QStringLiteral("w:jc w:val=left")));
    EXPECT_TRUE(body.contains(QStringLiteral("w:color w:val=000000")));
    EXPECT_TRUE(
        body.contains(QStringLiteral("w:rFonts w:ascii=宋体 w:hAnsi=宋体 w:eastAsia=宋体 w:cs=宋体")));
    EXPECT_TRUE(body.contains(QStringLiteral("wp:extent cx=%1 cy=%2").arg(321 * 9525).arg(203 * 9525)));
    EXPECT_TRUE(body.contains(QStringLiteral("a:blip r:embed=rIdImage1")));
    // Three paragraphs: caption, empty, picture.
    EXPECT_EQ(body.count(QStringLiteral("w:p")), 3);

    const QStringList rels = Elements(ReadZipEntry(path, QStringLiteral("word/_rels/document.xml.rels")));
    EXPECT_TRUE(rels.join(u'\n').contains(QStringLiteral("Id=rIdImage1")));
    EXPECT_TRUE(rels.join(u'\n').contains(QStringLiteral("Target=media/image1.png")));
    const QStringList types = Elements(ReadZipEntry(path, QStringLiteral("[Content_Types].xml")));
    EXPECT_TRUE(types.contains(QStringLiteral("Default Extension=png ContentType=image/png")));

    const QImage image = QImage::fromData(ReadZipEntry(path, QStringLiteral("word/media/image1.png")), "PNG");
    EXPECT_EQ(image.size(), QSize(321, 203));
}

TEST(DocxWriter, UnwritablePathFails)
{
    QTemporaryDir dir;
    CDocxWriter doc;
    doc.AddParagraph(QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(doc.Save(dir.filePath(QStringLiteral("no/such/folder/a.docx")), &error));
    EXPECT_FALSE(error.isEmpty());
}
