#pragma once

// Pictures of a given size in every format Qt's readers read here, made byte by byte where a
// picture that large takes a writer long (or Qt writes none: GIF, TGA, MNG, animated WebP, SVGZ),
// for the tests and benchmarks of telling a picture. Each holds what makes such a file large in
// use: pixels after a short header (BMP, PNG, TIFF with its directory at the end, TGA, the
// portable maps, WBMP, XBM, XPM, MNG), frames (GIF, WebP), metadata before the image (JPEG),
// elements (SVG, SVGZ), an embedded PNG (ICO, CUR, ICNS).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace picture_files {

inline void AppendBe32(QByteArray* out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out->append(b, 4);
}
inline void AppendLe16(QByteArray* out, quint32 v)
{
    const char b[2] = {char(v), char(v >> 8)};
    out->append(b, 2);
}
inline void AppendLe24(QByteArray* out, quint32 v)
{
    const char b[3] = {char(v), char(v >> 8), char(v >> 16)};
    out->append(b, 3);
}
inline void AppendLe32(QByteArray* out, quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out->append(b, 4);
}

// A byte pattern that repeats on no short period: pixels that look like something.
inline QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

inline QByteArray Saved(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QImage Noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    const QByteArray bytes = Pattern(qint64(side) * side * 4);
    for (int y = 0; y < side; ++y)
        memcpy(image.scanLine(y), bytes.constData() + qint64(y) * side * 4, size_t(side) * 4);
    return image;
}

inline QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    AppendBe32(&chunk, quint32(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size()));
    AppendBe32(&chunk, quint32(crc));
    return chunk;
}

inline QByteArray Deflated(const QByteArray& raw, int level, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(raw.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// The IHDR, IDAT and IEND chunks of a grey picture `width` wide with about `bytes` of pixels,
// stored uncompressed; `padding` bytes of a private chunk stand after its pixels.
inline QByteArray PngChunks(int width, qint64 bytes, qint64 padding = 0)
{
    const int height = int(std::max<qint64>(1, bytes / (width + 1)));
    QByteArray header;
    AppendBe32(&header, quint32(width));
    AppendBe32(&header, quint32(height));
    header.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    QByteArray rows = Pattern(qint64(width + 1) * height);
    for (int y = 0; y < height; ++y)
        rows[qint64(y) * (width + 1)] = 0; // no filter
    QByteArray chunks = PngChunk("IHDR", header);
    const QByteArray idat = Deflated(rows, Z_NO_COMPRESSION, 15);
    for (qsizetype at = 0; at < idat.size(); at += 1 << 20)
        chunks += PngChunk("IDAT", idat.mid(at, 1 << 20));
    if (padding > 0)
        chunks += PngChunk("paDd", QByteArray(padding, 'p'));
    chunks += PngChunk("IEND", {});
    return chunks;
}

inline QByteArray Png(int width, qint64 bytes, qint64 padding = 0)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunks(width, bytes, padding);
}

inline QByteArray Bmp(qint64 bytes)
{
    const int width = 1024, row = width * 3;
    const int height = int(std::max<qint64>(1, (bytes - 54) / row));
    QByteArray out("BM");
    AppendLe32(&out, quint32(54 + qint64(row) * height));
    AppendLe32(&out, 0);
    AppendLe32(&out, 54);
    AppendLe32(&out, 40);
    AppendLe32(&out, width);
    AppendLe32(&out, quint32(height));
    AppendLe16(&out, 1);
    AppendLe16(&out, 24);
    AppendLe32(&out, 0);
    AppendLe32(&out, quint32(qint64(row) * height));
    AppendLe32(&out, 2835);
    AppendLe32(&out, 2835);
    AppendLe32(&out, 0);
    AppendLe32(&out, 0);
    return out + Pattern(qint64(row) * height);
}

// A small photo with `bytes` of XMP segments before its frame, as cameras and editors leave them.
inline QByteArray JpegWithMetadata(qint64 bytes)
{
    const QByteArray photo = Saved(Noise(32), "jpeg", 90);
    QByteArray out = photo.left(2); // SOI
    const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0", 29);
    while (out.size() + photo.size() < bytes) {
        const qint64 body = std::min<qint64>(65533 - xmp.size(), bytes - out.size() - photo.size());
        const QByteArray text = QByteArray(std::max<qint64>(body, 0), ' ');
        out += "\xff\xe1";
        out += char((xmp.size() + text.size() + 2) >> 8);
        out += char((xmp.size() + text.size() + 2) & 0xff);
        out += xmp + text;
    }
    return out + photo.mid(2);
}

inline QByteArray PortableMap(char kind, qint64 bytes)
{
    const int width = 1024;
    const int row = kind == '4' ? width / 8 : kind == '5' ? width : width * 3;
    const int height = int(std::max<qint64>(1, bytes / row));
    QByteArray out =
        QByteArray("P") + kind + "\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n";
    if (kind != '4')
        out += "255\n";
    return out + Pattern(qint64(row) * height);
}

inline QByteArray Xbm(qint64 bytes)
{
    const int width = 1024, perRow = width / 8;
    const qint64 rowText = qint64(perRow) * 5 + 1;
    const int height = int(std::max<qint64>(1, bytes / rowText));
    QByteArray out = "#define p_width " + QByteArray::number(width) + "\n#define p_height " +
                     QByteArray::number(height) + "\nstatic char p_bits[] = {\n";
    QByteArray row;
    for (int i = 0; i < perRow; ++i)
        row += i % 3 ? "0x0f," : "0xa5,";
    row += "\n";
    for (int y = 0; y < height; ++y)
        out += y + 1 < height ? row : row.left(row.size() - 2) + "\n";
    return out + "};\n";
}

inline QByteArray Xpm(qint64 bytes)
{
    const int width = 1024;
    const int height = int(std::max<qint64>(1, bytes / (width + 4)));
    QByteArray out = "/* XPM */\nstatic char *p[] = {\n\"" + QByteArray::number(width) + " " +
                     QByteArray::number(height) + " 2 1\",\n\"a c #ffffff\",\n\"b c #336699\",\n";
    QByteArray row(width, 'a');
    for (int i = 0; i < width; i += 3)
        row[i] = 'b';
    for (int y = 0; y < height; ++y)
        out += "\"" + row + (y + 1 < height ? "\",\n" : "\"\n");
    return out + "};\n";
}

// An icon directory (type 1) or cursor directory (type 2) with one PNG entry that large.
inline QByteArray IconWithPng(int type, qint64 bytes)
{
    const QByteArray png = Png(256, 256 * 257, std::max<qint64>(0, bytes - 256 * 257 - 22 - 100));
    QByteArray out;
    AppendLe16(&out, 0);
    AppendLe16(&out, quint32(type));
    AppendLe16(&out, 1);
    out += QByteArray("\x00\x00\x00\x00", 4); // 256 x 256, no palette
    AppendLe16(&out, 1);
    AppendLe16(&out, 32);
    AppendLe32(&out, quint32(png.size()));
    AppendLe32(&out, 22);
    return out + png;
}

inline QByteArray Icns(qint64 bytes)
{
    const QByteArray png = Png(1024, 1024 * 1025, std::max<qint64>(0, bytes - 1024 * 1025 - 100));
    QByteArray out("icns");
    AppendBe32(&out, quint32(8 + 8 + png.size()));
    out += "ic10";
    AppendBe32(&out, quint32(8 + png.size()));
    return out + png;
}

inline QByteArray Tga(qint64 bytes)
{
    const int width = 1024;
    const int height = int(std::clamp<qint64>(bytes / (width * 3), 1, 65535));
    // an identification byte, so that the header reads as no icon directory
    QByteArray out("\x01\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    AppendLe16(&out, width);
    AppendLe16(&out, quint32(height));
    out += "\x18\x20p";
    out += Pattern(qint64(width) * 3 * height);
    return out + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
}

inline QByteArray Wbmp(qint64 bytes)
{
    const int width = 1024;
    const int height = int(std::max<qint64>(1, bytes / (width / 8)));
    QByteArray out("\x00\x00", 2);
    const auto uintvar = [&out](quint32 v) {
        QByteArray digits;
        digits.prepend(char(v & 0x7f));
        for (v >>= 7; v; v >>= 7)
            digits.prepend(char(0x80 | (v & 0x7f)));
        out += digits;
    };
    uintvar(width);
    uintvar(quint32(height));
    return out + Pattern(qint64(width / 8) * height);
}

// A grey TIFF whose directory stands after its pixels, at the end of the file.
inline QByteArray Tiff(qint64 bytes)
{
    const int width = 1024;
    const int height = int(std::max<qint64>(1, bytes / width));
    const quint32 pixels = quint32(qint64(width) * height);
    QByteArray out("II*\0", 4);
    AppendLe32(&out, 8 + pixels);
    out += Pattern(pixels);
    const quint32 entries[][3] = {{256, 4, quint32(width)},
                                  {257, 4, quint32(height)},
                                  {258, 3, 8},
                                  {259, 3, 1},
                                  {262, 3, 1},
                                  {273, 4, 8},
                                  {277, 3, 1},
                                  {278, 4, quint32(height)},
                                  {279, 4, pixels}};
    AppendLe16(&out, std::size(entries));
    for (const auto& e : entries) {
        AppendLe16(&out, e[0]);
        AppendLe16(&out, e[1]);
        AppendLe32(&out, 1);
        if (e[1] == 3) {
            AppendLe16(&out, e[2]);
            AppendLe16(&out, 0);
        } else {
            AppendLe32(&out, e[2]);
        }
    }
    AppendLe32(&out, 0);
    return out;
}

// An animated GIF of 256 x 256 frames with a palette of 128 colours, its codes 8 bits wide (a clear
// code before every 126 pixels), so each code is a byte.
inline QByteArray Gif(qint64 bytes)
{
    const int side = 256;
    QByteArray out("GIF89a");
    AppendLe16(&out, side);
    AppendLe16(&out, side);
    out += QByteArray("\xe6\x00\x00", 3);
    out += Pattern(128 * 3);
    out += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    QByteArray codes;
    const QByteArray pixels = Pattern(qint64(side) * side);
    for (qint64 i = 0; i < pixels.size(); ++i) {
        if (i % 126 == 0)
            codes += char(128);
        codes += char(pixels[i] & 0x7f);
    }
    codes += char(129);
    QByteArray frame("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);
    frame += '\x2c';
    AppendLe16(&frame, 0);
    AppendLe16(&frame, 0);
    AppendLe16(&frame, side);
    AppendLe16(&frame, side);
    frame += QByteArray("\x00\x07", 2);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        frame += char(block.size());
        frame += block;
    }
    frame += '\0';
    do
        out += frame;
    while (out.size() + frame.size() <= bytes);
    return out + ";";
}

// An animated WebP: frames of a lossless picture, each in its ANMF chunk.
inline QByteArray AnimatedWebp(qint64 bytes)
{
    const int side = bytes < 200000 ? 8 : 256;
    const QByteArray still = Saved(Noise(side), "webp", 100);
    const qsizetype vp8l = still.indexOf("VP8L");
    const QByteArray image = still.mid(vp8l);
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c(type, 4);
        AppendLe32(&c, quint32(data.size()));
        c += data;
        if (data.size() % 2)
            c += '\0';
        return c;
    };
    QByteArray vp8x("\x02\x00\x00\x00", 4);
    AppendLe24(&vp8x, side - 1);
    AppendLe24(&vp8x, side - 1);
    QByteArray body = QByteArray("WEBP") + chunk("VP8X", vp8x) + chunk("ANIM", QByteArray(6, '\0'));
    QByteArray anmf;
    AppendLe24(&anmf, 0);
    AppendLe24(&anmf, 0);
    AppendLe24(&anmf, side - 1);
    AppendLe24(&anmf, side - 1);
    AppendLe24(&anmf, 100);
    anmf += '\0';
    const QByteArray frame = chunk("ANMF", anmf + image);
    do
        body += frame;
    while (body.size() + frame.size() + 8 <= bytes);
    QByteArray out("RIFF");
    AppendLe32(&out, quint32(body.size()));
    return out + body;
}

inline QByteArray Mng(qint64 bytes)
{
    const int width = 1024;
    const qint64 pixels = std::max<qint64>(width + 1, bytes - 200);
    const int height = int(pixels / (width + 1));
    QByteArray mhdr;
    for (quint32 v : {quint32(width), quint32(height), 100u, 0u, 0u, 0u, 1u})
        AppendBe32(&mhdr, v);
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + PngChunk("MHDR", mhdr) + PngChunks(width, pixels) +
           PngChunk("MEND", {});
}

inline QByteArray Svg(qint64 bytes)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                   "width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">\n");
    const QByteArray shape("<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" fill=\"#3366cc\"/>\n");
    out.reserve(bytes + 100);
    while (out.size() + shape.size() + 7 <= bytes)
        out += shape;
    return out + "</svg>\n";
}

// A gzip-compressed SVG, stored without squeezing so that the file is as large as asked.
inline QByteArray Svgz(qint64 bytes)
{
    return Deflated(Svg(bytes), Z_NO_COMPRESSION, 15 + 16);
}

// Every format Qt's readers read here, each once (aliases such as "jpg" and "tif" left out).
inline QList<QByteArray> Formats()
{
    QList<QByteArray> formats;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        if (f != "jpg" && f != "tif")
            formats << f;
    return formats;
}

// A picture of that format of about `bytes` bytes; empty for a format made here by no rule.
inline QByteArray PictureOfSize(const QByteArray& format, qint64 bytes)
{
    if (format == "bmp")
        return Bmp(bytes);
    if (format == "png")
        return Png(1024, bytes);
    if (format == "jpeg" || format == "jpg")
        return JpegWithMetadata(bytes);
    if (format == "pbm" || format == "pgm" || format == "ppm")
        return PortableMap(format == "pbm" ? '4' : format == "pgm" ? '5' : '6', bytes);
    if (format == "xbm")
        return Xbm(bytes);
    if (format == "xpm")
        return Xpm(bytes);
    if (format == "ico" || format == "cur")
        return IconWithPng(format == "ico" ? 1 : 2, bytes);
    if (format == "icns")
        return Icns(bytes);
    if (format == "tga")
        return Tga(bytes);
    if (format == "wbmp")
        return Wbmp(bytes);
    if (format == "tiff" || format == "tif")
        return Tiff(bytes);
    if (format == "gif")
        return Gif(bytes);
    if (format == "webp")
        return AnimatedWebp(bytes);
    if (format == "mng")
        return Mng(bytes);
    if (format == "svg")
        return Svg(bytes);
    if (format == "svgz")
        return Svgz(bytes);
    return {};
}

} // namespace picture_files
