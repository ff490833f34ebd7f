/*
 * Reads a picture file into an image, at its own size or shrunk to a bound, and gives a verdict
 * with it. LoadPicture marks the file by size and time, looks that mark up among the files already
 * found too large, and tells from the content whether LoadDrawing or LoadRaster takes the open
 * file. Both test limits against what is known before decoding, so an oversized file is mostly
 * turned away early. The set of too large files is the one state kept between calls, and a mutex
 * guards it.
 */
#include "common/PictureLoading.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

// named: the sources of a folder are compiled together
namespace picture_loading {

// A file as it is: a verdict holds while neither changes.
struct FileMark
{
    // No file has a negative size, so a default mark equals no mark taken from a file.
    qint64 size = -1;
    qint64 modified = 0; // milliseconds
    bool operator==(const FileMark&) const = default;
};

FileMark MarkOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// The files found too large, as they were then: a bomb is unpacked once, not at every opening.
class TooLargeFiles
{
public:
    bool Holds(const QString& path, const FileMark& mark)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        return found != m_files.cend() && *found == mark;
    }
    // Inserting replaces the older mark of the same path, so a path holds one entry however often
    // its file changes.
    void Add(const QString& path, const FileMark& mark)
    {
        std::lock_guard lock(m_mutex);
        m_files.insert(path, mark);
    }

private:
    std::mutex m_mutex;
    QHash<QString, FileMark> m_files;
};

TooLargeFiles& KnownTooLarge()
{
    static TooLargeFiles files;
    return files;
}

enum class TextRead
{
    Read,
    TooLarge,
    Damaged,
};

// The text of a drawing compressed with gzip, unpacked up to kDrawingBytesMost: one that unpacks to
// more is not unpacked further.
TextRead Unpack(QFile* file, QByteArray* text)
{
    z_stream z{};
    // 15 is zlib's largest window; the added 16 makes it accept a gzip wrapper only.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return TextRead::Damaged;
    QByteArray in;
    QByteArray out(64 * 1024, Qt::Uninitialized);
    // the most it may hold, at once: the pages it does not fill are never touched
    text->reserve(qsizetype(kDrawingBytesMost));
    // Every way out of the loop that sets no other result counts as damaged: input that ends
    // early, or an error from inflate.
    TextRead result = TextRead::Damaged;
    for (;;) {
        if (z.avail_in == 0) {
            in = file->read(64 * 1024);
            if (in.isEmpty())
                break; // cut short
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(in.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype made = out.size() - qsizetype(z.avail_out);
        // Tested before appending, so the text never grows past the limit; a drawing of exactly
        // that many bytes still passes.
        if (text->size() + made > kDrawingBytesMost) {
            result = TextRead::TooLarge;
            break;
        }
        text->append(out.constData(), made);
        if (rc == Z_STREAM_END) {
            result = TextRead::Read;
            break;
        }
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && made > 0))
            break;
    }
    inflateEnd(&z);
    return result;
}

// The elements of a drawing's text: its start tags, whose drawing its cost grows with.
qint64 ElementCount(const QByteArray& text)
{
    qint64 count = 0;
    const char* p = text.constData();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        if (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isalpha(c) || c == '_' || c == ':' || c >= 0x80)
                ++count;
        }
    }
    return count;
}

// The size a drawing or a picture that tells no bound of its own is read at, with no bound asked.
QSize OwnBound(const QSize& own, qint64 pixelsMost)
{
    // Widened before multiplying, as the product of two ints may overflow.
    const qint64 pixels = qint64(own.width()) * own.height();
    if (pixels <= pixelsMost)
        return own;
    // The root is taken because both sides shrink by s and the area by its square: 4000x2000 with
    // 2,000,000 pixels allowed gives s = 0.5, so 2000x1000.
    const double s = std::sqrt(double(pixelsMost) / double(pixels));
    return QSize(std::max(1, int(own.width() * s)), std::max(1, int(own.height() * s)));
}

LoadedPicture LoadDrawing(QFile* file, bool gzipped, const QSize& bound)
{
    LoadedPicture loaded;
    QByteArray text;
    if (gzipped) {
        switch (Unpack(file, &text)) {
        case TextRead::Read:
            break;
        case TextRead::TooLarge:
            loaded.verdict = PictureVerdict::TooLarge;
            return loaded;
        case TextRead::Damaged:
            return loaded;
        }
    } else {
        if (file->size() > kDrawingBytesMost) {
            loaded.verdict = PictureVerdict::TooLarge;
            return loaded;
        }
        text = file->readAll();
    }
    // Stands before the reader is set up, so a drawing with too many elements is never parsed.
    if (ElementCount(text) > kDrawingElementsMost) {
        loaded.verdict = PictureVerdict::TooLarge;
        return loaded;
    }
    // The buffer works on this very text, so text must outlive it and stay unchanged while the
    // reader is in use.
    QBuffer buffer(&text);
    if (!buffer.open(QIODevice::ReadOnly))
        return loaded;
    QImageReader reader(&buffer, "svg");
    loaded.ownSize = reader.size();
    if (loaded.ownSize.isEmpty())
        return loaded;
    // a drawing is drawn at the size it is shown at; asked for at its own size, at most at the
    // pixels Qt would allocate for a picture
    const QSize size =
        bound.isEmpty() ? OwnBound(loaded.ownSize, kScaledPixelsMost / 4) : FittedSize(loaded.ownSize, bound);
    reader.setScaledSize(size);
    loaded.image = reader.read();
    loaded.scaled = size != loaded.ownSize;
    if (!loaded.image.isNull())
        loaded.verdict = PictureVerdict::Shown;
    return loaded;
}

LoadedPicture LoadRaster(QFile* file, const QSize& bound)
{
    LoadedPicture loaded;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return loaded;
    loaded.ownSize = reader.size();
    const bool jpeg = format == "jpeg" || format == "jpg";
    // A format that tells no size before decoding skips both the pixel limit and the bound, and is
    // read as it comes.
    if (loaded.ownSize.isValid()) {
        const qint64 pixels = qint64(loaded.ownSize.width()) * loaded.ownSize.height();
        if (pixels > (jpeg ? kJpegPixelsMost : kScaledPixelsMost)) {
            loaded.verdict = PictureVerdict::TooLarge;
            return loaded;
        }
        QSize size = bound.isEmpty() ? loaded.ownSize : FittedSize(loaded.ownSize, bound);
        if (size != loaded.ownSize) {
            reader.setScaledSize(size);
            loaded.scaled = true;
        }
    }
    loaded.image = reader.read();
    if (!loaded.image.isNull()) {
        loaded.verdict = PictureVerdict::Shown;
        return loaded;
    }
    // read at its own size, a picture past what Qt allocates for one is too large
    const qint64 bytes = qint64(loaded.ownSize.width()) * loaded.ownSize.height() * 4;
    // The limit is in megabytes and a pixel is taken as 4 bytes: with a limit of 256, a failed
    // 10000x8000 picture needs 320,000,000 bytes against 268,435,456 and is too large, while a
    // small one that fails keeps its initial verdict.
    if (loaded.ownSize.isValid() && bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        loaded.verdict = PictureVerdict::TooLarge;
    return loaded;
}

} // namespace picture_loading

QSize FittedSize(const QSize& picture, const QSize& bound)
{
    // An empty bound means no bound.
    if (picture.isEmpty() || bound.isEmpty())
        return picture;
    if (picture.width() <= bound.width() && picture.height() <= bound.height())
        return picture;
    // Only shrinks, as smaller pictures have returned above. A very thin one can round down to
    // nothing: 10000x5 in 100x100 gives 100x0, which is raised to 100x1.
    return picture.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

LoadedPicture LoadPicture(const QString& path, const QSize& bound)
{
    using namespace picture_loading;
    LoadedPicture loaded;
    // Taken before the file is opened: if it changes during the reading, the verdict is stored
    // under the old mark and the next call reads it anew.
    const FileMark mark = MarkOf(path);
    if (KnownTooLarge().Holds(path, mark)) {
        loaded.verdict = PictureVerdict::TooLarge;
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return loaded;
    // Peeking leaves the position at the start, where the loaders begin to read.
    const QByteArray head = file.peek(64);
    const bool gzipped = head.startsWith("\x1f\x8b");
    QByteArray format;
    if (!gzipped) {
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        format = reader.format();
        // Telling the format may have moved the position, and the loader sets up a reader of its
        // own on the same file.
        file.seek(0);
    }
    loaded = gzipped || format == "svg" || format == "svgz" ? LoadDrawing(&file, gzipped, bound)
                                                            : LoadRaster(&file, bound);
    // Only this verdict is remembered; a file that failed otherwise is tried again at the next
    // call.
    if (loaded.verdict == PictureVerdict::TooLarge)
        KnownTooLarge().Add(path, mark);
    return loaded;
}

bool IsQuickPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024 || file.peek(2) == "\x1f\x8b")
        return false;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return false;
    const QSize size = reader.size();
    // Judged from the stated size, with no pixels decoded: 2048x2048 just passes, 2049x2048 does
    // not.
    return size.isValid() && qint64(size.width()) * size.height() <= 4 * 1024 * 1024;
}

QString PictureLoadingText()
{
    return QStringLiteral("正在读取图片…");
}

QString PictureVerdictText(PictureVerdict verdict)
{
    switch (verdict) {
    case PictureVerdict::Shown:
        return {};
    case PictureVerdict::TooLarge:
        return QStringLiteral("图片过大");
    // Leaves the switch instead of returning, so a value outside the enumeration gets the same
    // text.
    case PictureVerdict::Unreadable:
        break;
    }
    return QStringLiteral("无法显示该图片");
}

QImage VerdictThumbnail(PictureVerdict verdict, const QSize& size)
{
    QImage thumb(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    thumb.fill(Qt::white);
    QPainter p(&thumb);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence one
    // less each way.
    p.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
    p.drawText(thumb.rect(), Qt::AlignCenter | Qt::TextWordWrap, PictureVerdictText(verdict));
    return thumb;
}
