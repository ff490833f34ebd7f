#include "common/PictureHeader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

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

    // Passes over at most `most` bytes up to the next `byte`, which is read next, and counts them
    // in `passed`; false at the end of the file or past `most`.
    bool SkipTo(char byte, qint64 most, qint64* passed)
    {
        for (;;) {
            const qsizetype found = m_buffer.indexOf(byte, m_at);
            const qint64 skipped = (found >= 0 ? found : m_buffer.size()) - m_at;
            *passed += skipped;
            if (*passed > most)
                return false;
            if (found >= 0) {
                m_at = found;
                return true;
            }
            if (!Fill())
                return false;
        }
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
// header: metadata of any size before them is skipped, not read. Between segments the decoder
// passes over stray bytes, fill bytes (FF) and stuffed zeros (FF 00); so does this, up to a bound
// on the stray bytes (a file of no picture that begins like a JPEG is not read through).
bool JpegHasFrame(QFile* file)
{
    ForwardReader in(file);
    unsigned char head[2];
    if (!in.Read(head, 2) || head[0] != 0xff || head[1] != 0xd8)
        return false;
    bool framed = false;
    qint64 stray = 0;
    constexpr qint64 kMostStray = 65536;
    for (int segments = 0; segments < 65536;) {
        if (!in.SkipTo(char(0xff), kMostStray, &stray))
            return false;
        int b = in.Byte();
        while (b == 0xff)
            b = in.Byte();
        if (b < 0)
            return false;
        const int marker = b;
        if (marker == 0x00) {
            stray += 2; // a stuffed zero: no marker
            continue;
        }
        ++segments;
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

// A GIF's first image, from its blocks up to that image: the frames after it are not read. Its
// size is the logical screen's, each side taken from the image where the screen has none.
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
            if (!in.Read(d, 8))
                return false;
            const int width = Le16(head + 6) > 0 ? Le16(head + 6) : Le16(d + 4);
            const int height = Le16(head + 8) > 0 ? Le16(head + 8) : Le16(d + 6);
            return width > 0 && height > 0;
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

// A PNG's size, from its chunks up to its pixels: the header and the small chunks before the
// pixels are handed to Qt's reader as a PNG of their own (so that it judges them as it judges the
// file), large ancillary chunks (text, metadata) are skipped unread.
bool PngHasSize(QFile* file)
{
    ForwardReader in(file);
    unsigned char signature[8];
    if (!in.Read(signature, 8) || memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    QByteArray head(reinterpret_cast<const char*>(signature), 8);
    constexpr qint64 kChunkCopied = 64 * 1024, kHeadCopied = 1024 * 1024;
    bool pixels = false;
    for (int chunks = 0; !pixels && chunks < (1 << 20); ++chunks) {
        unsigned char h[8];
        if (!in.Read(h, 8))
            return false;
        const quint32 length = (quint32(Be16(h)) << 16) | quint32(Be16(h + 2));
        const QByteArrayView type(reinterpret_cast<const char*>(h + 4), 4);
        if (length > 0x7fffffffu || (chunks == 0 && type != "IHDR"))
            return false;
        if (type == "IDAT") {
            head.append(reinterpret_cast<const char*>(h), 8);
            pixels = true;
            continue;
        }
        const bool critical = (h[4] & 0x20) == 0;
        if (critical || (length <= kChunkCopied && head.size() + length <= kHeadCopied)) {
            if (length > kChunkCopied)
                return false; // no critical chunk before the pixels is that long
            QByteArray chunk(qsizetype(length) + 12, Qt::Uninitialized);
            memcpy(chunk.data(), h, 8);
            if (!in.Read(reinterpret_cast<unsigned char*>(chunk.data()) + 8, qint64(length) + 4))
                return false;
            head += chunk;
        } else if (!in.Skip(qint64(length) + 4)) {
            return false;
        }
    }
    if (!pixels)
        return false;
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return !reader.size().isEmpty();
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
// 300 bytes; a file whose first such line is a #define with a size in the next is told a picture
// here, any other goes to Qt's readers (whose XBM reader then gives up on its header at once).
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

} // namespace picture_header

bool IsPictureByHeader(const QString& path)
{
    using namespace picture_header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // an XBM is told before Qt's readers see it: theirs reads it whole first. A portable map, an XPM
    // or a drawing may hold #define lines as well: the readers of their own formats, which Qt asks
    // first, tell those; and a header that is no XBM's is passed over by Qt's XBM reader at once.
    const QByteArray head = file.peek(4096);
    const QByteArray start = head.left(16);
    const bool otherFormat = (start.size() >= 2 && start[0] == 'P' && start[1] >= '1' && start[1] <= '6') ||
                             start.startsWith("/* XPM") || start.contains("<?xml") ||
                             start.contains("<svg") || start.contains("<!--") ||
                             start.contains("<!DOCTYPE svg");
    if (!otherFormat && TellXbm(head) == XbmVerdict::Picture)
        return true;
    QByteArray format;
    {
        // the format, by what its readers peek at
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        format = reader.format();
        if (format.isEmpty())
            return false;
        const bool ownHeader = format == "jpeg" || format == "jpg" || format == "gif" || format == "webp" ||
                               format == "png" || format == "svg" || format == "svgz" || format == "xbm";
        if (!ownHeader)
            return !reader.size().isEmpty();
    }
    if (!file.seek(0))
        return false;
    if (format == "jpeg" || format == "jpg")
        return JpegHasFrame(&file);
    if (format == "gif")
        return GifHasImage(&file);
    if (format == "png")
        return PngHasSize(&file);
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
