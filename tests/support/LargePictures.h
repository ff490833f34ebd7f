#pragma once

// Pictures that are large once read but small on disk, made byte by byte in a moment, for the tests
// and benchmarks of showing pictures: a colour JPEG of any size, an SVGZ that unpacks to any size,
// and an SVG of any number of elements. And what the process holds in memory at most.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QListWidgetItem>
#include <QString>

#include <zlib.h>

#include <cstdint>

namespace large_pictures {

// Whether a list's thumbnail shows anything but white.
inline bool ThumbnailDrawn(const QListWidgetItem* item)
{
    const QImage thumb = item->icon().pixmap(QSize(100, 90)).toImage();
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            if (thumb.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

inline void AppendBe16(QByteArray* out, int v)
{
    out->append(char((v >> 8) & 0xff));
    out->append(char(v & 0xff));
}

// A baseline JPEG of w x h pixels in three components (decoded, four bytes a pixel), all one grey:
// each block holds only a zero DC difference and an end of block, each a code of one bit, so that the
// file is about w * h / 85 bytes.
inline QByteArray UniformJpeg(int w, int h)
{
    QByteArray out("\xff\xd8", 2);
    // one quantisation table of ones
    out.append("\xff\xdb", 2);
    AppendBe16(&out, 67);
    out.append('\0');
    out.append(QByteArray(64, '\1'));
    // the frame: 8 bits, three components of one table, each sampled 1 x 1
    out.append("\xff\xc0", 2);
    AppendBe16(&out, 17);
    out.append('\x08');
    AppendBe16(&out, h);
    AppendBe16(&out, w);
    out.append('\x03');
    for (char id : {'\1', '\2', '\3'}) {
        out.append(id);
        out.append('\x11');
        out.append('\0');
    }
    // a DC and an AC table with one symbol each (0: no difference, end of block), of one bit
    for (char table : {'\x00', '\x10'}) {
        out.append("\xff\xc4", 2);
        AppendBe16(&out, 20);
        out.append(table);
        out.append('\1');
        out.append(QByteArray(15, '\0'));
        out.append('\0');
    }
    out.append("\xff\xda", 2);
    AppendBe16(&out, 12);
    out.append('\x03');
    for (char id : {'\1', '\2', '\3'}) {
        out.append(id);
        out.append('\0');
    }
    out.append('\0');
    out.append('\x3f');
    out.append('\0');
    // two bits a block, three blocks a unit of 8 x 8 pixels
    const qint64 units = qint64((w + 7) / 8) * ((h + 7) / 8);
    out.append(QByteArray(qsizetype((units * 6 + 7) / 8), '\0'));
    out.append("\xff\xd9", 2);
    return out;
}

// The head of a drawing of 200 x 100 with a red rectangle.
inline QByteArray DrawingHead()
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                             "<rect width=\"200\" height=\"100\" fill=\"red\"/>\n");
}

// An SVGZ whose drawing unpacks to `mebibytes` MiB: the head, then spaces, then its end. The spaces
// are packed once, a mebibyte of them, and that piece repeated: a full flush leaves nothing of one
// piece for the next, so each packs the same.
inline QByteArray SvgzBomb(int mebibytes)
{
    const QByteArray head = DrawingHead();
    const QByteArray tail = QByteArrayLiteral("</svg>\n");
    const QByteArray spaces(1024 * 1024, ' ');
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray buffer(4 * 1024 * 1024, '\0');
    const auto pack = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        deflate(&z, flush);
        return buffer.left(buffer.size() - qsizetype(z.avail_out));
    };
    const QByteArray packedHead = pack(head, Z_FULL_FLUSH);
    const QByteArray piece = pack(spaces, Z_FULL_FLUSH);
    const QByteArray packedTail = pack(tail, Z_FINISH);
    deflateEnd(&z);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += packedHead;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(spaces.constData()), uInt(spaces.size()));
    for (int i = 0; i < mebibytes; ++i) {
        out += piece;
        crc = crc32_combine(crc, pieceCrc, z_off_t(spaces.size()));
    }
    out += packedTail;
    crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size())),
                        z_off_t(tail.size()));
    const quint32 size = quint32(head.size() + qint64(mebibytes) * spaces.size() + tail.size());
    for (quint32 v : {quint32(crc), size})
        for (int b = 0; b < 4; ++b)
            out.append(char((v >> (8 * b)) & 0xff));
    return out;
}

// Writes an SVG of `bytes` bytes or a little more: the head, then small squares, a mebibyte of them
// at a time.
inline bool WriteLargeDrawing(const QString& path, qint64 bytes)
{
    const QByteArray square = QByteArrayLiteral("<rect x=\"10\" y=\"10\" width=\"5\" height=\"5\"/>\n");
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += square;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(DrawingHead()) < 0)
        return false;
    for (qint64 written = 0; written < bytes; written += block.size())
        if (file.write(block) != block.size())
            return false;
    return file.write("</svg>\n") == 7 && file.flush();
}

// A figure of /proc/self/status in bytes ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline qint64 StatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Starts counting the process's peak resident memory again from what it holds now; false when the
// system keeps no such count.
inline bool ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace large_pictures
