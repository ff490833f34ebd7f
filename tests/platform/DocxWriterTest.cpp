/*
 * Checks the documents CDocxWriter makes by reading them back, either from the saved zip package
 * or from DocumentXml without saving. Elements turns a part into flat text lines that can be
 * searched, and ChildrenOf lists what stands directly inside one element, for checks on order. The
 * tests cover text, picture sizes, a failed save and the links between the parts of the package.
 */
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
    // An element w:jc whose w:val is left gives the line w:jc w:val=left, with attributes in
    // document order, so callers that compare whole lines also fix that order. An element without
    // attributes gives its bare name, which is why counting the line w:p finds paragraphs and not
    // w:pPr. Text gives a line in double quotes, so it cannot be taken for an element.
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
    // atEnd is also true after a parse error, so the loop ends early on a bad part and only this
    // check tells.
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
    // 12 points are written as w:sz 24, since the format counts font sizes in half points.
    style.pointSize = 12.0;
    style.fontName = QStringLiteral("宋体");
    // The <&> tests the escaping: unescaped it would break the XML, escaped twice it would not
    // read back as typed.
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
    // One pixel is 9525 EMU, that is 914400 per inch at 96 pixels per inch, so 321 by 203 pixels
    // become 3057525 by 1933575.
    EXPECT_TRUE(body.contains(QStringLiteral("wp:extent cx=%1 cy=%2").arg(321 * 9525).arg(203 * 9525)));
    EXPECT_TRUE(body.contains(QStringLiteral("a:blip r:embed=rIdImage1")));
    // Three paragraphs: caption, empty, picture.
    EXPECT_EQ(body.count(QStringLiteral("w:p")), 3);

    const QStringList rels = Elements(ReadZipEntry(path, QStringLiteral("word/_rels/document.xml.rels")));
    // The id used by the picture in the body must lead to the file in the package; joining the
    // lines makes the check independent of attribute order.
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
    // The folders on the path do not exist, and the save must report that instead of making them.
    EXPECT_FALSE(doc.Save(dir.filePath(QStringLiteral("no/such/folder/a.docx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// The element names below an element of the part, in document order, without namespace prefix.
QStringList ChildrenOf(const QByteArray& xml, const QString& parent)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // -1 means the parent has not been met, 0 directly inside it, more than 0 deeper. For a parent
    // rPr with the children rFonts and b, rPr sets 0, rFonts is listed and raises it to 1, its end
    // brings back 0, and b is listed the same way.
    int depth = -1;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (depth >= 0) {
                if (depth == 0)
                    out << r.name().toString();
                ++depth;
            } else if (r.name() == parent) {
                depth = 0;
            }
        } else if (t == QXmlStreamReader::EndElement && depth >= 0) {
            // An end tag at depth 0 is the parent's own, so only the first such parent in the part
            // is read.
            if (depth == 0)
                break;
            --depth;
        }
    }
    return out;
}

} // namespace

// A word processor refuses run properties out of the schema's order; every style combination
// keeps rFonts, b, i, color, sz, szCs, u in that order.
TEST(DocxWriter, RunPropertiesFollowTheSchemaOrder)
{
    const QStringList schemaOrder = {QStringLiteral("rFonts"), QStringLiteral("b"),  QStringLiteral("i"),
                                     QStringLiteral("color"),  QStringLiteral("sz"), QStringLiteral("szCs"),
                                     QStringLiteral("u")};
    const struct
    {
        bool bold, italic, underline;
    } cases[] = {{false, false, true}, {true, false, true}, {true, true, true}, {false, true, false}};
    for (const auto& c : cases) {
        CDocxWriter doc;
        DocxTextStyle style;
        style.fontName = QStringLiteral("宋体");
        style.bold = c.bold;
        style.italic = c.italic;
        style.underline = c.underline;
        doc.AddParagraph(QStringLiteral("标题"), style);
        const QStringList props = ChildrenOf(doc.DocumentXml(), QStringLiteral("rPr"));
        // Holds the place of the property before. Places must rise strictly, so rFonts, b, color,
        // u with 0, 1, 3, 6 passes, while a swap or a repeated property fails.
        int last = -1;
        for (const QString& p : props) {
            const int at = int(schemaOrder.indexOf(p));
            ASSERT_GE(at, 0) << p.toStdString();
            EXPECT_GT(at, last) << props.join(u',').toStdString();
            last = at;
        }
        // Order alone would also hold for a property that was left out.
        EXPECT_EQ(props.contains(QStringLiteral("u")), c.underline);
        EXPECT_EQ(props.contains(QStringLiteral("b")), c.bold);
    }
}

// The document is laid out on A4, and a picture wider than the text is scaled to the text width
// with its proportions; a narrow one keeps its size.
TEST(DocxWriter, PicturesFitTheTextWidth)
{
    // The A4 width of 11906 twips less two margins of 1800 leaves 8306 twips; at 635 EMU each that
    // is 5274310.
    const qint64 textWidth = (11906 - 2 * 1800) * 635;
    EXPECT_EQ(CDocxWriter::TextWidthEmu(), textWidth);
    // 300 pixels are 2857500 EMU and fit. 720 pixels are 6858000, too wide, so the height shrinks
    // by the same ratio: 420 pixels come to 3076680 after the integer division drops the fraction.
    const struct
    {
        QSize pixels;
        qint64 cx, cy;
    } cases[] = {
        {QSize(300, 200), 300 * 9525, 200 * 9525},
        {QSize(720, 420), textWidth, qint64(420) * 9525 * textWidth / (qint64(720) * 9525)},
        {QSize(2000, 100), textWidth, qint64(100) * 9525 * textWidth / (qint64(2000) * 9525)},
    };
    for (const auto& c : cases) {
        CDocxWriter doc;
        doc.AddPicture(Png(c.pixels), c.pixels);
        const QStringList body = Elements(doc.DocumentXml());
        EXPECT_TRUE(body.contains(QStringLiteral("wp:extent cx=%1 cy=%2").arg(c.cx).arg(c.cy)))
            << c.pixels.width() << " " << body.filter(QStringLiteral("extent")).join(u';').toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("w:pgSz w:w=11906 w:h=16838")));
    }
}

// The package read back as a word processor reads it: every part has a content type, every
// relationship points at a part that is there, and the main document is reached from the root.
TEST(DocxWriter, PackageIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.docx"));
    CDocxWriter doc;
    DocxTextStyle style;
    style.underline = true;
    doc.AddParagraph(QStringLiteral("成交额统计："), style);
    doc.AddPicture(Png(QSize(40, 30)), QSize(40, 30));
    ASSERT_TRUE(doc.Save(path));
    const QStringList names = ZipEntryNames(path);

    // Default entries cover a file extension, Override entries one part. Part names begin with a
    // slash and zip names do not, so mid(1) turns /word/document.xml into word/document.xml.
    QStringList defaults, overrides;
    QXmlStreamReader types(ReadZipEntry(path, QStringLiteral("[Content_Types].xml")));
    while (!types.atEnd()) {
        if (types.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (types.name() == u"Default")
            defaults << types.attributes().value(QStringLiteral("Extension")).toString();
        else if (types.name() == u"Override")
            overrides << types.attributes().value(QStringLiteral("PartName")).toString().mid(1);
    }
    for (const QString& name : names) {
        if (name.endsWith(u'/'))
            continue;
        // The text after the last dot is the extension: word/media/image1.png gives png and
        // _rels/.rels gives rels.
        EXPECT_TRUE(overrides.contains(name) || defaults.contains(name.section(u'.', -1)))
            << name.toStdString();
    }
    EXPECT_TRUE(overrides.contains(QStringLiteral("word/document.xml")));

    auto targets = [&](const QString& rels) {
        QStringList out;
        QXmlStreamReader r(ReadZipEntry(path, rels));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship")
                out << r.attributes().value(QStringLiteral("Target")).toString();
        EXPECT_FALSE(r.hasError()) << rels.toStdString();
        return out;
    };
    EXPECT_EQ(targets(QStringLiteral("_rels/.rels")), QStringList{QStringLiteral("word/document.xml")});
    // Targets here are relative to the word folder, so media/image1.png is looked up as
    // word/media/image1.png.
    for (const QString& t : targets(QStringLiteral("word/_rels/document.xml.rels")))
        EXPECT_TRUE(names.contains(QStringLiteral("word/") + t)) << t.toStdString();
    // Called for its check that the part is well-formed; the lines are not needed.
    Elements(ReadZipEntry(path, QStringLiteral("word/document.xml")));
}
