// Reading .xlsx workbooks: the package is a zip (libzip) of XML parts (QXmlStreamReader).

#include "platform/LazyLibrary.h"
#include "platform/WorkbookInternal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// No part of a workbook an import can hold is larger than this once unpacked.
constexpr zip_uint64_t kMaxPartBytes = 256u * 1024 * 1024;

// libzip, opened when the first .xlsx is read; null when it cannot be loaded.
struct ZipApi
{
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat) stat = nullptr;
    decltype(&zip_fopen) fopen = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
};

const ZipApi* Zip()
{
    static const ZipApi* const api = [] {
        static LazyLibrary library(PELTO_ZIP_LIBRARY);
        static ZipApi functions;
        const bool bound =
            library.Bind(functions.open, "zip_open") && library.Bind(functions.discard, "zip_discard") &&
            library.Bind(functions.statInit, "zip_stat_init") && library.Bind(functions.stat, "zip_stat") &&
            library.Bind(functions.fopen, "zip_fopen") && library.Bind(functions.fread, "zip_fread") &&
            library.Bind(functions.fclose, "zip_fclose");
        return bound ? &functions : nullptr;
    }();
    return api;
}

struct ZipCloser
{
    void operator()(zip_t* z) const { Zip()->discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser
{
    void operator()(zip_file_t* f) const { Zip()->fclose(f); }
};

// The code units of an XML document, in the encoding its first bytes show as an XML reader sees
// them: single bytes (UTF-8 and the encodings that keep ASCII), or two or four bytes in either
// order. Only ASCII units are compared, so the bytes of other characters need no decoding.
class CodeUnits
{
public:
    explicit CodeUnits(const QByteArray& bytes) : m_bytes(bytes)
    {
        using E = QStringConverter::Encoding;
        const std::optional<E> encoding = QStringConverter::encodingForData(bytes, u'<');
        m_width = encoding == E::Utf16LE || encoding == E::Utf16BE   ? 2
                  : encoding == E::Utf32LE || encoding == E::Utf32BE ? 4
                                                                     : 1;
        m_bigEndian = encoding == E::Utf16BE || encoding == E::Utf32BE;
    }

    qsizetype Size() const { return m_bytes.size() / m_width; }
    char32_t operator[](qsizetype i) const
    {
        char32_t unit = 0;
        for (int b = 0; b < m_width; ++b) {
            const char32_t byte = uchar(m_bytes[i * m_width + (m_bigEndian ? b : m_width - 1 - b)]);
            unit = unit << 8 | byte;
        }
        return unit;
    }
    bool At(qsizetype i, const char* ascii) const
    {
        for (; *ascii; ++ascii, ++i)
            if (i >= Size() || (*this)[i] != char32_t(uchar(*ascii)))
                return false;
        return true;
    }
    // Where `ascii` next starts from `from` on; -1 when nowhere.
    qsizetype Find(qsizetype from, const char* ascii) const
    {
        for (qsizetype i = from; i < Size(); ++i)
            if (At(i, ascii))
                return i;
        return -1;
    }

private:
    const QByteArray& m_bytes;
    int m_width;
    bool m_bigEndian;
};

// Whether an XML part's prolog holds only what a workbook part's holds: the XML declaration,
// processing instructions, comments and white space before the root element's start tag. A
// workbook part has no document type declaration; one is refused before any reader parses it,
// since entities it declares expand while it is parsed (parameter entities) or where they are
// used, and a few kilobytes of them nested take minutes. A prolog that breaks off is left to the
// reader to find damaged.
bool HasPlainProlog(const QByteArray& xml)
{
    const CodeUnits units(xml);
    qsizetype i = units.At(0, "\xEF\xBB\xBF") ? 3 : 0; // the byte order mark of UTF-8
    while (i < units.Size()) {
        const char32_t c = units[i];
        if (c == 0xFEFF || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const bool instruction = units.At(i, "<?");
        if (instruction || units.At(i, "<!--")) {
            const qsizetype end = units.Find(i + (instruction ? 2 : 4), instruction ? "?>" : "-->");
            if (end < 0)
                return true;
            i = end + (instruction ? 2 : 3);
            continue;
        }
        // The root element's start tag, or anything else.
        const char32_t next = i + 1 < units.Size() ? units[i + 1] : 0;
        const bool nameStart = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '_' ||
                               next == ':' || next >= 0x80;
        return c == '<' && nameStart;
    }
    return true;
}

class Package
{
public:
    explicit Package(zip_t* zip) : m_zip(zip) {}

    // The unpacked part; nothing when it is missing. A part that cannot be unpacked, is too
    // large, or has more than a plain prolog, sets `error`.
    std::optional<QByteArray> Part(const QString& name, WorkbookError* error) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t st;
        Zip()->statInit(&st);
        if (Zip()->stat(m_zip.get(), utf8.constData(), ZIP_FL_NOCASE, &st) != 0)
            return std::nullopt;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes) {
            *error = WorkbookError::TooLarge;
            return std::nullopt;
        }
        std::unique_ptr<zip_file_t, FileCloser> file(
            Zip()->fopen(m_zip.get(), utf8.constData(), ZIP_FL_NOCASE));
        if (!file) {
            *error = WorkbookError::Damaged;
            return std::nullopt;
        }
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_int64_t done = 0;
        while (done < zip_int64_t(st.size)) {
            const zip_int64_t n = Zip()->fread(file.get(), data.data() + done, st.size - zip_uint64_t(done));
            if (n <= 0) {
                *error = WorkbookError::Damaged;
                return std::nullopt;
            }
            done += n;
        }
        if (!HasPlainProlog(data)) {
            *error = WorkbookError::Damaged;
            return std::nullopt;
        }
        return data;
    }

private:
    ZipPtr m_zip;
};

QString AttributeByLocalName(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// Relationship targets of a part, by id; `baseDir` is the folder of the part they belong to.
QHash<QString, QString> ReadRelationships(const QByteArray& xml, const QString& baseDir,
                                          QHash<QString, QString>* byType)
{
    QHash<QString, QString> targets;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString target = a.value(QLatin1String("Target")).toString();
        const QString resolved =
            target.startsWith(QLatin1Char('/'))
                ? QDir::cleanPath(target.mid(1))
                : QDir::cleanPath(baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target);
        targets.insert(a.value(QLatin1String("Id")).toString(), resolved);
        if (byType) {
            const QString type = a.value(QLatin1String("Type")).toString();
            byType->insert(type.section(QLatin1Char('/'), -1), resolved);
        }
    }
    return targets;
}

// "_x000D_"-style escapes of characters XML cannot carry.
QString Unescape(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
// The reader stands on the item's start element and ends on its end element.
QString ReadStringItem(QXmlStreamReader& reader)
{
    QString text;
    const QString item = reader.name().toString();
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (reader.name() == QLatin1String("t") && phonetic == 0)
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("rPh"))
                --phonetic;
            else if (reader.name() == item)
                break;
        }
    }
    return Unescape(text);
}

// At least as many as the string items (<si>, with or without a namespace prefix) of the part:
// every tag that opens one is counted, also one inside a comment, so the count is never low.
qint64 CountStringItemTags(const QByteArray& xml)
{
    auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    };
    qint64 count = 0;
    const char* const end = xml.constData() + xml.size();
    const char* p = xml.constData();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        const char* name = ++p;
        const char* q = name;
        while (q < end && isNameChar(*q))
            ++q;
        if (q < end && *q == ':')
            name = q + 1;
        if (end - name >= 3 && name[0] == 's' && name[1] == 'i' &&
            (name[2] == '>' || name[2] == '/' || name[2] == ' ' || name[2] == '\t' || name[2] == '\r' ||
             name[2] == '\n'))
            ++count;
    }
    return count;
}

// The shared strings serve the cells of a sheet, and an import holds at most kMaxImportCells
// cells: a workbook with more string items than that is refused (TooLarge) before any string is
// made, since a few kilobytes of packed empty items (<si/>) unpack to tens of millions of them.
// The part is read in pieces through a buffer, never decoded whole.
bool ReadSharedStrings(const QByteArray& xml, QStringList* strings, WorkbookError* error)
{
    const qint64 count = CountStringItemTags(xml);
    if (count > kMaxImportCells) {
        *error = WorkbookError::TooLarge;
        return false;
    }
    strings->reserve(count);
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings->append(ReadStringItem(reader));
    }
    if (reader.hasError()) {
        *error = WorkbookError::Damaged;
        return false;
    }
    return true;
}

// The style of each cell format index (the "s" attribute of a cell).
bool ReadStyles(const QByteArray& xml, std::vector<CellStyle>* styles)
{
    QHash<int, CellStyle> custom;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("numFmt")) {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                custom.insert(
                    id, FormatCodeStyle(reader.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (reader.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && reader.name() == QLatin1String("xf")) {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                styles->push_back(custom.value(id, BuiltinStyle(id)));
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return !reader.hasError();
}

// "BC12" -> column 54 (0-based) and row 11 (0-based); false for anything else.
bool ParseCellReference(QStringView ref, int* column, int* row)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kXlsxMaxColumns)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > kXlsxMaxRows)
        return false;
    *column = static_cast<int>(col - 1);
    *row = static_cast<int>(r - 1);
    return true;
}

struct SheetContext
{
    const QStringList* sharedStrings;
    const std::vector<CellStyle>* styles;
    bool date1904;
};

QString CellText(const QString& type, const QString& value, const QString& inlineText, bool hasInline,
                 int style, const SheetContext& ctx, bool* ok)
{
    // An inline string some writers keep in <v> rather than in <is>.
    if (type == QLatin1String("inlineStr"))
        return hasInline ? inlineText : Unescape(value);
    if (type == QLatin1String("s")) {
        if (value.trimmed().isEmpty()) // a cell of no string: an empty one
            return {};
        bool isNumber = false;
        const int index = value.toInt(&isNumber);
        if (!isNumber || index < 0 || index >= ctx.sharedStrings->size()) {
            *ok = false;
            return {};
        }
        return ctx.sharedStrings->at(index);
    }
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return Unescape(value);
    if (type == QLatin1String("b")) {
        if (value.trimmed().isEmpty())
            return {};
        const QString flag = value.trimmed();
        const bool on =
            flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    if (type == QLatin1String("d"))
        return value.trimmed().replace(QLatin1Char('T'), QLatin1Char(' '));
    if (value.isEmpty())
        return {};
    bool isNumber = false;
    const double number = value.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return value;
    const CellStyle cellStyle =
        style >= 0 && size_t(style) < ctx.styles->size() ? ctx.styles->at(size_t(style)) : CellStyle::Plain;
    return StyledNumberText(number, cellStyle, ctx.date1904);
}

bool ReadSheetRows(const QByteArray& xml, const SheetContext& ctx, std::vector<QStringList>* rows,
                   WorkbookError* error)
{
    QXmlStreamReader reader(xml);
    int rowIndex = -1;
    ImportedCells cells;
    int nextColumn = 0;
    bool inSheetData = false; // rows and cells elsewhere (extensions) are not the sheet's
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("sheetData"))
            inSheetData = false;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("sheetData")) {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        if (reader.name() == QLatin1String("row")) {
            const QString r = reader.attributes().value(QLatin1String("r")).toString();
            bool ok = true;
            const int number = r.isEmpty() ? rowIndex + 2 : r.toInt(&ok);
            if (!ok || number < 1 || number > kXlsxMaxRows) {
                *error = WorkbookError::Damaged;
                return false;
            }
            rowIndex = number - 1;
            nextColumn = 0;
            continue;
        }
        if (reader.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        int column = nextColumn;
        int row = std::max(rowIndex, 0);
        // Views into the reader's buffer: used before the reader moves on.
        const QStringView ref = a.value(QLatin1String("r"));
        if (!ref.isEmpty() && !ParseCellReference(ref, &column, &row)) {
            *error = WorkbookError::Damaged;
            return false;
        }
        if (column >= kXlsxMaxColumns) {
            *error = WorkbookError::Damaged;
            return false;
        }
        nextColumn = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        const QStringView styleText = a.value(QLatin1String("s"));
        const int style = styleText.isEmpty() ? -1 : styleText.toInt();

        QString value;
        QString inlineText;
        bool hasInline = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                if (reader.name() == QLatin1String("v")) {
                    value = reader.readElementText();
                } else if (reader.name() == QLatin1String("is")) {
                    inlineText = ReadStringItem(reader);
                    hasInline = true;
                } else
                    reader.skipCurrentElement(); // the formula text: its stored result is in <v>
            } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
                break;
            }
        }
        bool ok = true;
        const QString text = CellText(type, value, inlineText, hasInline, style, ctx, &ok);
        if (!ok) {
            *error = WorkbookError::Damaged;
            return false;
        }
        if (!cells.Put(row, column, text)) {
            *error = WorkbookError::TooLarge;
            return false;
        }
    }
    if (reader.hasError()) {
        *error = WorkbookError::Damaged;
        return false;
    }
    *rows = cells.TakeRows();
    return true;
}

} // namespace

bool ReadXlsx(const QString& path, const QString* sheetName, QStringList* names,
              std::vector<QStringList>* rows, WorkbookError* error)
{
    auto fail = [error](WorkbookError what) {
        if (error)
            *error = what;
        return false;
    };
    if (!Zip())
        return fail(WorkbookError::CannotOpen);
    int zipError = 0;
    zip_t* raw = Zip()->open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!raw)
        return fail(zipError == ZIP_ER_OPEN || zipError == ZIP_ER_READ ? WorkbookError::CannotOpen
                                                                       : WorkbookError::Damaged);
    const Package package(raw);
    WorkbookError partError = WorkbookError::None;
    auto part = [&](const QString& name) { return package.Part(name, &partError); };

    // The workbook part is named by the package's relationships; "xl/workbook.xml" by custom.
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    if (const auto rels = part(QStringLiteral("_rels/.rels"))) {
        QHash<QString, QString> byType;
        ReadRelationships(*rels, QString(), &byType);
        workbookPath = byType.value(QStringLiteral("officeDocument"), workbookPath);
    }
    if (partError != WorkbookError::None)
        return fail(partError);
    const auto workbookXml = part(workbookPath);
    if (!workbookXml)
        return fail(partError != WorkbookError::None ? partError : WorkbookError::NotWorkbook);

    const QString baseDir = workbookPath.section(QLatin1Char('/'), 0, -2);
    const QString relsPath = (baseDir.isEmpty() ? QString() : baseDir + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + workbookPath.section(QLatin1Char('/'), -1) +
                             QStringLiteral(".rels");
    QHash<QString, QString> partsByType;
    QHash<QString, QString> targets;
    if (const auto rels = part(relsPath))
        targets = ReadRelationships(*rels, baseDir, &partsByType);
    if (partError != WorkbookError::None)
        return fail(partError);

    bool date1904 = false;
    QString sheetPart;
    bool sheetFound = false;
    {
        QXmlStreamReader reader(*workbookXml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == QLatin1String("workbookPr")) {
                const QString v = reader.attributes().value(QLatin1String("date1904")).toString();
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (reader.name() == QLatin1String("sheet")) {
                const QString name = reader.attributes().value(QLatin1String("name")).toString();
                names->append(name);
                if (sheetName && !sheetFound && name == *sheetName) {
                    sheetFound = true;
                    sheetPart = targets.value(AttributeByLocalName(reader.attributes(), u"id"));
                }
            }
        }
        if (reader.hasError())
            return fail(WorkbookError::Damaged);
    }
    if (!sheetName)
        return true;
    if (!sheetFound)
        return fail(WorkbookError::NoSuchSheet);
    if (sheetPart.isEmpty())
        return fail(WorkbookError::Damaged);

    QStringList sharedStrings;
    const QString sharedPath =
        partsByType.value(QStringLiteral("sharedStrings"), baseDir + QStringLiteral("/sharedStrings.xml"));
    if (const auto xml = part(sharedPath)) {
        WorkbookError stringsError = WorkbookError::None;
        if (!ReadSharedStrings(*xml, &sharedStrings, &stringsError))
            return fail(stringsError);
    }
    std::vector<CellStyle> styles;
    const QString stylesPath =
        partsByType.value(QStringLiteral("styles"), baseDir + QStringLiteral("/styles.xml"));
    if (const auto xml = part(stylesPath)) {
        if (!ReadStyles(*xml, &styles))
            return fail(WorkbookError::Damaged);
    }
    const auto sheetXml = part(sheetPart);
    if (partError != WorkbookError::None)
        return fail(partError);
    if (!sheetXml)
        return fail(WorkbookError::Damaged);

    return ReadSheetRows(*sheetXml, SheetContext{&sharedStrings, &styles, date1904}, rows, error);
}
