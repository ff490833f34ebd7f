/*
 * Builds a .docx, which is a zip of XML parts, from blocks collected in memory. The Add methods
 * only append to m_blocks and m_pictures; no XML is made until DocumentXml walks the blocks in
 * order. Save puts that XML into the archive along with the content types, the relationships and
 * the PNG bytes. A picture's index in m_pictures ties the parts together: from it come both the
 * relationship id the document refers to and the file name that relationship points at. Both
 * output methods are const, so a document can be saved again or extended afterwards.
 */
#include "platform/DocxWriter.h"

#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>
#include <utility>

namespace {

// Namespace URIs are identifiers compared character by character. QXmlStreamWriter looks up the
// prefix by URI, so the same constants must serve for the declarations and for the elements.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

// English Metric Units per pixel at 96 pixels per inch, and per twentieth of a point.
constexpr qint64 kEmuPerPixel = 9525;
// Both factors follow from 914400 units to an inch: 914400 / 96 = 9525 and 914400 / 1440 = 635.
constexpr qint64 kEmuPerTwip = 635;

// The page every document is laid out on: A4 with the usual Chinese word-processor margins
// (2.54 cm top and bottom, 3.17 cm left and right), in twips.
constexpr int kPageWidth = 11906;
constexpr int kPageHeight = 16838;
constexpr int kMarginTopBottom = 1440;
constexpr int kMarginLeftRight = 1800;

// A COLORREF keeps red in its lowest byte while Word wants RRGGBB, so 0x00FF8000 splits into r =
// 00, g = 80, b = FF and gives "0080FF". The field width of 2 keeps leading zeros.
QString Hex6(unsigned colourRef)
{
    const unsigned r = colourRef & 0xFF, g = (colourRef >> 8) & 0xFF, b = (colourRef >> 16) & 0xFF;
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// For the Word properties whose value sits in a w:val attribute. The attribute has to follow at
// once, because the stream writer adds attributes only to the element just started.
void Val(QXmlStreamWriter& x, const QString& element, const QString& value)
{
    x.writeEmptyElement(kW, element);
    x.writeAttribute(kW, QStringLiteral("val"), value);
}

// Each part of the package needs a type, by extension or by name. The document has its own entry
// because the default for xml would make it plain XML; pictures in another format would need
// another Default.
QByteArray ContentTypes()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>");
}

// Word processors find the main document through this relationship, so Target must stay equal to
// the entry name Save uses.
QByteArray PackageRels()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "</Relationships>");
}

// Relative to word/, where the targets of the document's relationships are resolved; Save puts
// "word/" in front for the archive entry. Index 0 gives media/image1.png.
QString ImageName(int index)
{
    return QStringLiteral("media/image%1.png").arg(index + 1);
}

// Used for the reference in the document and for the relationship itself, which must agree or the
// picture is not found.
QString ImageRelId(int index)
{
    return QStringLiteral("rIdImage%1").arg(index + 1);
}

// Drops the archive without writing it, which is what the early returns of Save need.
struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};

} // namespace

// Only the width is limited: 553 pixels (5267325 units) fit into 5274310, 554 (5276850) do not. A
// picture of 1000 x 500 pixels is 9525000 x 4762500 units and becomes 5274310 x 2637155. The
// arithmetic is 64-bit because height * room leaves the int range long before the result does.
QSize CDocxWriter::PictureExtent(const QSize& pixels)
{
    const qint64 width = qint64(pixels.width()) * kEmuPerPixel;
    const qint64 height = qint64(pixels.height()) * kEmuPerPixel;
    const qint64 room = TextWidthEmu();
    if (width <= room || width <= 0)
        return {int(width), int(height)};
    // Scaled down to the text width, keeping its proportions.
    return {int(room), int(height * room / width)};
}

// (11906 - 2 * 1800) * 635 = 8306 * 635 = 5274310.
qint64 CDocxWriter::TextWidthEmu()
{
    return qint64(kPageWidth - 2 * kMarginLeftRight) * kEmuPerTwip;
}

void CDocxWriter::AddParagraph(const QString& text, const DocxTextStyle& style, int alignment)
{
    Block b;
    b.text = text;
    b.style = style;
    b.alignment = alignment;
    m_blocks.append(b);
}

// Not the same as AddParagraph with an empty text, which still writes alignment and font: this one
// becomes a bare paragraph element.
void CDocxWriter::AddEmptyParagraph()
{
    Block b;
    b.empty = true;
    m_blocks.append(b);
}

void CDocxWriter::AddPicture(const QByteArray& png, const QSize& pixels)
{
    // The picture goes in first, so that size() - 1 is its index. Pictures are only ever appended,
    // which keeps the stored indexes valid.
    m_pictures.append({png, pixels});
    Block b;
    b.picture = int(m_pictures.size()) - 1;
    m_blocks.append(b);
}

QByteArray CDocxWriter::DocumentXml() const
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(false);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the first element, so the prefixes land on the root and hold for the whole
    // document; otherwise the writer would make up prefixes of its own.
    x.writeNamespace(kW, QStringLiteral("w"));
    x.writeNamespace(kR, QStringLiteral("r"));
    x.writeNamespace(kWp, QStringLiteral("wp"));
    x.writeNamespace(kA, QStringLiteral("a"));
    x.writeNamespace(kPic, QStringLiteral("pic"));
    x.writeStartElement(kW, QStringLiteral("document"));
    x.writeStartElement(kW, QStringLiteral("body"));
    // Indexed by the paragraph's alignment; "both" is Word's name for justified.
    static const char* const alignments[] = {"left", "center", "right", "both"};
    for (const Block& b : m_blocks) {
        x.writeStartElement(kW, QStringLiteral("p"));
        // Index 0 is a real picture; -1 marks a block without one.
        if (b.picture >= 0) {
            const Picture& pic = m_pictures[b.picture];
            const QSize extent = PictureExtent(pic.pixels);
            const QString cx = QString::number(qint64(extent.width()));
            const QString cy = QString::number(qint64(extent.height()));
            // Counted from 1 and taken from the index, so each drawing in the document has its own
            // id.
            const QString id = QString::number(b.picture + 1);
            const QString name = QStringLiteral("chart%1.png").arg(b.picture + 1);
            x.writeStartElement(kW, QStringLiteral("r"));
            x.writeStartElement(kW, QStringLiteral("drawing"));
            x.writeStartElement(kWp, QStringLiteral("inline"));
            // Attributes of the drawing elements carry no namespace, unlike those of the w
            // elements.
            for (const char* a : {"distT", "distB", "distL", "distR"})
                x.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
            // The frame's size in the line of text; the ext element further down repeats it for
            // the picture itself, and the two should stay equal.
            x.writeEmptyElement(kWp, QStringLiteral("extent"));
            x.writeAttribute(QStringLiteral("cx"), cx);
            x.writeAttribute(QStringLiteral("cy"), cy);
            x.writeEmptyElement(kWp, QStringLiteral("docPr"));
            x.writeAttribute(QStringLiteral("id"), id);
            x.writeAttribute(QStringLiteral("name"), name);
            x.writeStartElement(kA, QStringLiteral("graphic"));
            x.writeStartElement(kA, QStringLiteral("graphicData"));
            x.writeAttribute(QStringLiteral("uri"), kPic);
            x.writeStartElement(kPic, QStringLiteral("pic"));
            x.writeStartElement(kPic, QStringLiteral("nvPicPr"));
            x.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
            x.writeAttribute(QStringLiteral("id"), id);
            x.writeAttribute(QStringLiteral("name"), name);
            x.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
            x.writeEndElement(); // nvPicPr
            x.writeStartElement(kPic, QStringLiteral("blipFill"));
            x.writeEmptyElement(kA, QStringLiteral("blip"));
            x.writeAttribute(kR, QStringLiteral("embed"), ImageRelId(b.picture));
            // Stretches the whole image over the frame, so a scaled-down extent shrinks the
            // picture instead of cropping it.
            x.writeStartElement(kA, QStringLiteral("stretch"));
            x.writeEmptyElement(kA, QStringLiteral("fillRect"));
            x.writeEndElement(); // stretch
            x.writeEndElement(); // blipFill
            x.writeStartElement(kPic, QStringLiteral("spPr"));
            x.writeStartElement(kA, QStringLiteral("xfrm"));
            x.writeEmptyElement(kA, QStringLiteral("off"));
            x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
            x.writeEmptyElement(kA, QStringLiteral("ext"));
            x.writeAttribute(QStringLiteral("cx"), cx);
            x.writeAttribute(QStringLiteral("cy"), cy);
            x.writeEndElement(); // xfrm
            x.writeStartElement(kA, QStringLiteral("prstGeom"));
            x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
            x.writeEmptyElement(kA, QStringLiteral("avLst"));
            x.writeEndElement(); // prstGeom
            x.writeEndElement(); // spPr
            x.writeEndElement(); // pic
            x.writeEndElement(); // graphicData
            x.writeEndElement(); // graphic
            x.writeEndElement(); // inline
            x.writeEndElement(); // drawing
            x.writeEndElement(); // r
        } else if (!b.empty) {
            x.writeStartElement(kW, QStringLiteral("pPr"));
            // Clamped so that a value out of range cannot index past the array: -1 becomes left, 7
            // becomes both.
            Val(x, QStringLiteral("jc"), QString::fromLatin1(alignments[qBound(0, b.alignment, 3)]));
            x.writeEndElement(); // pPr
            x.writeStartElement(kW, QStringLiteral("r"));
            x.writeStartElement(kW, QStringLiteral("rPr"));
            if (!b.style.fontName.isEmpty()) {
                x.writeEmptyElement(kW, QStringLiteral("rFonts"));
                // Word picks the font by the script of each character; without eastAsia, Chinese
                // text would not take the named font.
                for (const char* a : {"ascii", "hAnsi", "eastAsia", "cs"})
                    x.writeAttribute(kW, QString::fromLatin1(a), b.style.fontName);
            }
            // The run properties in the order the schema fixes (rFonts, b, i, color, sz, szCs,
            // u): word processors refuse a document whose properties come in another order.
            if (b.style.bold)
                x.writeEmptyElement(kW, QStringLiteral("b"));
            if (b.style.italic)
                x.writeEmptyElement(kW, QStringLiteral("i"));
            Val(x, QStringLiteral("color"), Hex6(b.style.colour));
            // Word counts font sizes in half points: 10.5 becomes 21. szCs repeats the size for
            // complex scripts.
            const QString halfPoints = QString::number(qRound(b.style.pointSize * 2));
            Val(x, QStringLiteral("sz"), halfPoints);
            Val(x, QStringLiteral("szCs"), halfPoints);
            if (b.style.underline)
                Val(x, QStringLiteral("u"), QStringLiteral("single"));
            x.writeEndElement(); // rPr
            x.writeStartElement(kW, QStringLiteral("t"));
            // Without this, word processors drop blanks at the start and end of the text.
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(b.text);
            x.writeEndElement(); // t
            x.writeEndElement(); // r
        }
        x.writeEndElement(); // p
    }
    // The page setup of the last section, which the schema wants as the last child of body, after
    // the paragraphs.
    x.writeStartElement(kW, QStringLiteral("sectPr"));
    x.writeEmptyElement(kW, QStringLiteral("pgSz"));
    x.writeAttribute(kW, QStringLiteral("w"), QString::number(kPageWidth));
    x.writeAttribute(kW, QStringLiteral("h"), QString::number(kPageHeight));
    x.writeEmptyElement(kW, QStringLiteral("pgMar"));
    // The schema requires all seven attributes. The explicit std::pair in the first entry gives
    // the list its element type.
    for (const auto& [side, twips] : {std::pair{"top", kMarginTopBottom},
                                      {"right", kMarginLeftRight},
                                      {"bottom", kMarginTopBottom},
                                      {"left", kMarginLeftRight},
                                      {"header", 851},
                                      {"footer", 992},
                                      {"gutter", 0}})
        x.writeAttribute(kW, QString::fromLatin1(side), QString::number(twips));
    x.writeEndElement(); // sectPr
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();
    return out;
}

bool CDocxWriter::Save(const QString& path, QString* error) const
{
    // Returns false in every case, so a failing step can report and leave in one statement; error
    // may be null.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray rels;
    {
        QXmlStreamWriter x(&rels);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("Relationships"));
        // Called while the start tag is still open, so the declaration lands on Relationships and
        // its children inherit it.
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
        // Without pictures the element stays empty, which is still a valid relationships part.
        for (int i = 0; i < m_pictures.size(); ++i) {
            x.writeEmptyElement(QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), ImageRelId(i));
            x.writeAttribute(
                QStringLiteral("Type"),
                QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"));
            x.writeAttribute(QStringLiteral("Target"), ImageName(i));
        }
        x.writeEndElement();
        x.writeEndDocument();
    }
    // libzip reads the buffers when the archive is closed: they live until then.
    QList<QPair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), ContentTypes()},
        {QStringLiteral("_rels/.rels"), PackageRels()},
        {QStringLiteral("word/document.xml"), DocumentXml()},
        {QStringLiteral("word/_rels/document.xml.rels"), rels},
    };
    for (int i = 0; i < m_pictures.size(); ++i)
        parts.append({QStringLiteral("word/") + ImageName(i), m_pictures[i].png});

    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return fail(QStringLiteral("无法创建文件"));
    // The sources point into the arrays held by parts, so parts must not change from here until
    // zip_close.
    for (const auto& [name, data] : parts) {
        // The final 0 tells libzip not to free the buffer, which the QByteArray owns.
        zip_source_t* source =
            zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0);
        if (!source)
            return fail(QString::fromUtf8(zip_strerror(archive.get())));
        if (zip_file_add(archive.get(), name.toUtf8().constData(), source,
                         ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over the source only when the call succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            return fail(QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    // The file is written here, so a full disk or a missing permission can show up only now. After
    // a failure the archive is still open: its error text can be read, and the deleter discards
    // it.
    if (zip_close(archive.get()) != 0)
        return fail(QString::fromUtf8(zip_strerror(archive.get())));
    // A successful zip_close has freed the archive; releasing the pointer keeps the deleter from
    // freeing it again.
    archive.release();
    return true;
}
