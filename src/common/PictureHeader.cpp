#include "common/PictureHeader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cstring>

// named: the sources of a folder are compiled together
namespace picture_header {

// Reads a file forward through a buffer of its own, skipping by seeking: a header is walked in
// small steps without a system call for each and without reading what it skips.
class ForwardReader
{
public:
    explicit ForwardReader(QFile* file) : m_file(file) {}

    // The next byte, or -1 at the end of the file.
    int Byte()
    {
        if (m_at == m_buffer.size() && !Fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_at++]);
    }

    bool Read(unsigned char* out, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const int b = Byte();
            if (b < 0)
                return false;
            out[i] = static_cast<unsigned char>(b);
        }
        return true;
    }

    bool Skip(qint64 n)
    {
        const qint64 buffered = m_buffer.size() - m_at;
        if (n <= buffered) {
            m_at += n;
            return true;
        }
        const qint64 to = m_file->pos() + (n - buffered);
        m_buffer.clear();
        m_at = 0;
        return to <= m_file->size() && m_file->seek(to);
    }

private:
    bool Fill()
    {
        m_buffer = m_file->read(64 * 1024);
        m_at = 0;
        return !m_buffer.isEmpty();
    }

    QFile* m_file;
    QByteArray m_buffer;
    qint64 m_at = 0;
};

int Be16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

int Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

// A JPEG's frame size, from its segments up to the start of its scan, as the decoder reads its
// header: metadata of any size before them is skipped, not read.
bool JpegHasFrame(QFile* file)
{
    ForwardReader in(file);
    unsigned char head[2];
    if (!in.Read(head, 2) || head[0] != 0xff || head[1] != 0xd8)
        return false;
    bool framed = false;
    // the decoder passes over stray bytes between segments; a few are passed over here too
    qint64 stray = 0;
    for (int segments = 0; segments < 65536; ++segments) {
        int b = in.Byte();
        while (b >= 0 && b != 0xff && ++stray < 65536)
            b = in.Byte();
        while (b == 0xff)
            b = in.Byte();
        if (b < 0 || stray >= 65536)
            return false;
        const int marker = b;
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length follows
        if (marker == 0xd9)
            return false; // the image ends before its scan
        unsigned char length[2];
        if (!in.Read(length, 2) || Be16(length) < 2)
            return false;
        if (marker == 0xda)
            return framed; // the scan begins: the header is whole
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            unsigned char f[5];
            if (Be16(length) < 7 || !in.Read(f, 5))
                return false;
            framed = Be16(f + 1) > 0 && Be16(f + 3) > 0;
            if (!in.Skip(Be16(length) - 7))
                return false;
            continue;
        }
        if (!in.Skip(Be16(length) - 2))
            return false;
    }
    return false;
}

// A GIF's first image, from its blocks up to that image: the frames after it are not read.
bool GifHasImage(QFile* file)
{
    ForwardReader in(file);
    unsigned char head[13];
    if (!in.Read(head, 13) || (memcmp(head, "GIF87a", 6) != 0 && memcmp(head, "GIF89a", 6) != 0))
        return false;
    if ((head[10] & 0x80) && !in.Skip(3 * (2 << (head[10] & 7))))
        return false;
    for (int steps = 0; steps < (1 << 20); ++steps) {
        const int block = in.Byte();
        if (block == 0x2c) {
            unsigned char d[8];
            return in.Read(d, 8) && Le16(d + 4) > 0 && Le16(d + 6) > 0;
        }
        if (block != 0x21 || in.Byte() < 0)
            return false; // the trailer, or no block: no image
        // an extension's sub-blocks, up to the empty one
        for (int n = in.Byte(); n != 0; n = in.Byte()) {
            if (n < 0 || !in.Skip(n) || ++steps >= (1 << 20))
                return false;
        }
    }
    return false;
}

// A WebP's size, from its first chunk: the canvas of an extended (animated) file, or the frame
// header of a simple one; the frames are not read.
bool WebpHasSize(QFile* file)
{
    unsigned char h[30];
    if (file->read(reinterpret_cast<char*>(h), 30) != 30 || memcmp(h, "RIFF", 4) != 0 ||
        memcmp(h + 8, "WEBP", 4) != 0)
        return false;
    const unsigned char* data = h + 20;
    if (memcmp(h + 12, "VP8X", 4) == 0)
        return true; // the canvas is one pixel wide and high at the least
    if (memcmp(h + 12, "VP8L", 4) == 0)
        return data[0] == 0x2f;
    if (memcmp(h + 12, "VP8 ", 4) == 0)
        return data[3] == 0x9d && data[4] == 0x01 && data[5] == 0x2a && (Le16(data + 6) & 0x3fff) > 0 &&
               (Le16(data + 8) & 0x3fff) > 0;
    return false;
}

// XBM: Qt's reader reads the whole file before it says whether it can read it. The header is two
// #define lines, after what comes before (comments), within the first 4 KiB, in lines shorter than
// 300 bytes; a file whose first such line is a #define is told here, any other goes to Qt's
// readers (whose XBM reader then gives up on its header).
enum class XbmVerdict
{
    NoXbm,
    Picture,
    NoPicture
};

XbmVerdict TellXbm(const QByteArray& head)
{
    const QList<QByteArray> lines = head.left(4096).split('\n');
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith('#')) {
        if (lines[at].size() >= 299 || at + 1 == lines.size())
            return XbmVerdict::NoXbm;
        ++at;
    }
    if (at >= lines.size() || !lines[at].startsWith("#define"))
        return XbmVerdict::NoXbm;
    static const QRegularExpression define(QStringLiteral("^#define[ \\t]+[A-Za-z0-9._]+[ \\t]+([0-9]+)"));
    const auto number = [&lines](qsizetype i) {
        const QRegularExpressionMatch m =
            i < lines.size() ? define.match(QString::fromLatin1(lines[i])) : QRegularExpressionMatch();
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const int width = number(at), height = number(at + 1);
    const bool sized = width > 0 && width <= 32767 && height > 0 && height <= 32767;
    return sized ? XbmVerdict::Picture : XbmVerdict::NoPicture;
}

// The bytes of an SVG, in pieces: as stored, or unpacked from gzip (never more than asked for).
class SvgSource
{
public:
    SvgSource(QFile* file, bool gzipped) : m_file(file), m_gzipped(gzipped)
    {
        if (m_gzipped)
            m_ready = m_begun = inflateInit2(&m_z, 15 + 16) == Z_OK;
    }
    ~SvgSource()
    {
        if (m_begun)
            inflateEnd(&m_z);
    }
    SvgSource(const SvgSource&) = delete;
    SvgSource& operator=(const SvgSource&) = delete;

    // The next piece; empty at the end or on damaged data.
    QByteArray Next()
    {
        if (!m_gzipped)
            return m_file->read(16 * 1024);
        QByteArray out(16 * 1024, Qt::Uninitialized);
        while (m_ready) {
            if (m_z.avail_in == 0) {
                m_in = m_file->read(16 * 1024);
                if (m_in.isEmpty())
                    return {};
                m_z.next_in = reinterpret_cast<Bytef*>(m_in.data());
                m_z.avail_in = static_cast<uInt>(m_in.size());
            }
            m_z.next_out = reinterpret_cast<Bytef*>(out.data());
            m_z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            const qsizetype made = out.size() - m_z.avail_out;
            if (rc != Z_OK && rc != Z_STREAM_END)
                m_ready = false;
            if (rc == Z_STREAM_END)
                m_ready = false;
            if (made > 0) {
                out.truncate(made);
                return out;
            }
        }
        return {};
    }

private:
    QFile* m_file;
    bool m_gzipped;
    bool m_begun = false; // the inflater was set up: it is ended with the source
    bool m_ready = false; // more may come out of it
    z_stream m_z{};
    QByteArray m_in;
};

// A length of SVG with a positive value ("400", "12.5cm"); a percentage is no size of its own.
bool PositiveLength(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty() || t.endsWith(u'%'))
        return false;
    qsizetype end = 0;
    while (end < t.size() &&
           (t[end].isDigit() || t[end] == u'.' || t[end] == u'+' || t[end] == u'e' || t[end] == u'E'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok && v > 0;
}

bool ViewBoxHasSize(QStringView text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = text.trimmed().toString().split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    bool w = false, h = false;
    return parts[2].toDouble(&w) > 0 && w && parts[3].toDouble(&h) > 0 && h;
}

enum class SvgVerdict
{
    Picture,
    NoPicture,
    Measure // a drawing that names no size of its own
};

// The root element of an SVG, read as far as it, with at most kSvgPrologBytes before it: an <svg>
// with a width and height or a view box of its own is a picture.
SvgVerdict TellSvg(QFile* file, bool gzipped)
{
    SvgSource source(file, gzipped);
    QXmlStreamReader xml;
    qint64 fed = 0;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (xml.name() != u"svg")
                return SvgVerdict::NoPicture;
            const QXmlStreamAttributes a = xml.attributes();
            const bool sized = PositiveLength(a.value(QStringLiteral("width"))) &&
                               PositiveLength(a.value(QStringLiteral("height")));
            return sized || ViewBoxHasSize(a.value(QStringLiteral("viewBox"))) ? SvgVerdict::Picture
                                                                               : SvgVerdict::Measure;
        }
        case QXmlStreamReader::Invalid:
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed > kSvgPrologBytes)
                return SvgVerdict::NoPicture;
            if (const QByteArray piece = source.Next(); !piece.isEmpty()) {
                fed += piece.size();
                xml.addData(piece);
            } else {
                return SvgVerdict::NoPicture;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace picture_header

bool IsPictureByHeader(const QString& path)
{
    using namespace picture_header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // an XBM is told before Qt's readers see it: theirs reads it whole first
    const QByteArray head = file.peek(4096);
    if (const XbmVerdict xbm = TellXbm(head); xbm != XbmVerdict::NoXbm)
        return xbm == XbmVerdict::Picture;
    QByteArray format;
    {
        // the format, by what its readers peek at
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        format = reader.format();
        if (format.isEmpty())
            return false;
        const bool ownHeader = format == "jpeg" || format == "jpg" || format == "gif" || format == "webp" ||
                               format == "svg" || format == "svgz" || format == "xbm";
        if (!ownHeader)
            return !reader.size().isEmpty();
    }
    if (!file.seek(0))
        return false;
    if (format == "jpeg" || format == "jpg")
        return JpegHasFrame(&file);
    if (format == "gif")
        return GifHasImage(&file);
    if (format == "webp")
        return WebpHasSize(&file);
    if (format == "xbm")
        return false; // a header that is no XBM header
    const bool gzipped = head.startsWith("\x1f\x8b");
    switch (TellSvg(&file, gzipped)) {
    case SvgVerdict::Picture:
        return true;
    case SvgVerdict::NoPicture:
        return false;
    case SvgVerdict::Measure:
        break;
    }
    // a drawing without a size is as large as what it draws: a small one is measured, a large one
    // shows what it draws
    if (gzipped || file.size() > kSvgMeasuredBytes)
        return true;
    if (!file.seek(0))
        return false;
    QImageReader reader(&file, format);
    return !reader.size().isEmpty();
}
