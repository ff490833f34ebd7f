// Whether a file is a picture (CDialogPicShow::IsPictureFile), for a file of every format Qt's
// readers read here at 1 KB, 5 MB and 100 MB, and for files that only begin like pictures or hold
// no picture at all: each must be told within half a second, whatever it holds. Beside each figure
// stands what the reader given the whole file costs to say the same (Qt's own canRead and size),
// up to a limit of its own, since some of its readers take minutes over a large file; and how far
// the telling raised the process's peak memory, where it did. Then the files made to cost the
// telling most: a packed drawing that unpacks to 2 GiB, drawings with long root tags or a long
// comment before the root, a PNG with a large text chunk, a 48-megapixel photo.
//
//     bench_picture_telling [folder] [runs]   (default: a temporary folder, 3 runs)
#include "common/DialogPicShow.h"

#include "BenchTiming.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <optional>

#include <zlib.h>

namespace {

constexpr double kLimitMs = 500;
// Qt's whole-file reading is given this long before the bench stops waiting for it.
constexpr int kWholeLimitMs = 20000;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Qt's readers told the file as the previous build asked them, on a thread of its own that is
// left running (and the process ends past it) when it takes longer than the limit: the time it
// took, and what it told (nothing when it ran out of time).
std::pair<QString, std::optional<bool>> WholeReading(const QString& path)
{
    auto* done = new std::atomic_bool(false);
    auto* result = new std::atomic_bool(false);
    QElapsedTimer timer;
    timer.start();
    QThread* thread = QThread::create([path, done, result] {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        *result = reader.canRead() && !reader.size().isEmpty();
        *done = true;
    });
    thread->start();
    while (!done->load() && timer.elapsed() < kWholeLimitMs)
        QThread::msleep(1);
    if (!done->load())
        return {QStringLiteral("> %1 s").arg(kWholeLimitMs / 1000), std::nullopt};
    const qint64 ms = timer.elapsed();
    thread->wait();
    delete thread;
    const bool told = result->load();
    delete done;
    delete result;
    return {QStringLiteral("%1 ms (%2)").arg(ms).arg(told ? "picture" : "none"), told};
}

// A GIF with a comment of that size and no image.
QByteArray GifWithoutImage(qint64 size)
{
    QByteArray out("GIF89a\x10\x00\x10\x00\x00\x00\x00\x21\xfe", 15);
    const QByteArray block = '\xff' + QByteArray(255, 'c');
    while (out.size() < size)
        out += block;
    return out + QByteArray("\x00;", 2);
}

struct Input
{
    QString name;
    QByteArray bytes;
    bool picture; // what is expected when Qt's whole reading cannot tell in time
    // told by its header where reading it whole tells otherwise: a drawing with more than a megabyte
    // before its root element is none, an XBM header over data that do not read is a picture
    bool byHeader = false;
    // Qt's whole reading is not asked: it takes minutes, or gigabytes
    bool notWhole = false;
};

// A gzip stream of `head`, `size` bytes of `filler` and `tail`, packed as tightly as zlib packs,
// made piece by piece: the unpacked drawing is never held.
QByteArray PackedDrawing(const QByteArray& head, qint64 size, char filler, const QByteArray& tail)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    const auto feed = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const QByteArray block(16 << 20, filler);
    for (qint64 done = 0; done < size; done += block.size())
        feed(block.left(qsizetype(std::min<qint64>(block.size(), size - done))), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A root tag of that many bytes of attributes (each a name and a number) after `head`.
QByteArray Attributes(const QByteArray& head, qint64 bytes, int most = INT_MAX)
{
    QByteArray out = head;
    for (int i = 0; out.size() - head.size() < bytes && i < most; ++i)
        out += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 97) + "\"";
    return out;
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QDir().mkpath(folder);
    std::printf("%-26s %12s %10s %10s %8s   %s\n", "file", "bytes", "median ms", "worst ms", "told",
                "Qt reading it whole");
    int over = 0, wrong = 0;
    const auto bench = [&](const Input& in) {
        const QString path = folder + QLatin1Char('/') + in.name;
        if (!Write(path, in.bytes)) {
            std::printf("%s: cannot write\n", qPrintable(path));
            ++wrong;
            return;
        }
        RunTimes times;
        bool told = false;
        const long peak = PeakKb();
        for (int i = 0; i < runs; ++i)
            times.Run([&] { told = CDialogPicShow::IsPictureFile(path); });
        const long raised = PeakKb() - peak;
        const auto [wholeText, wholeTold] =
            in.notWhole ? std::pair<QString, std::optional<bool>>(QStringLiteral("not asked"), std::nullopt)
                        : WholeReading(path);
        const QString whole =
            wholeText + (raised > 1024 ? QStringLiteral("   peak +%1 MB").arg(raised / 1024) : QString());
        const bool expected = in.byHeader ? in.picture : wholeTold.value_or(in.picture);
        const bool slow = times.WorstWallMs() > kLimitMs;
        over += slow;
        wrong += told != expected;
        std::printf("%-26s %12lld %10.1f %10.1f %8s   %s%s\n", qPrintable(in.name),
                    qlonglong(in.bytes.size()), times.WallMs(), times.WorstWallMs(),
                    told ? "picture" : "none", qPrintable(whole),
                    slow               ? "   OVER 0.5 s"
                    : told != expected ? "   OTHERWISE"
                                       : "");
        std::fflush(stdout);
        QFile::remove(path);
    };
    for (const qint64 size : {qint64(1000), qint64(5000000), qint64(100000000)}) {
        for (const QByteArray& format : picture_files::Formats())
            bench({QStringLiteral("%1.%2").arg(size).arg(QString::fromLatin1(format)),
                   picture_files::PictureOfSize(format, size), format != "icns" && format != "mng"});
        // files that only begin like pictures, and files of no picture
        const QByteArray noise = picture_files::Pattern(size);
        bench({QStringLiteral("%1.noise").arg(size), noise, false});
        bench(
            {QStringLiteral("%1.gz").arg(size), picture_files::Deflated(noise, Z_NO_COMPRESSION, 31), false});
        bench({QStringLiteral("%1.jpeg-unended").arg(size),
               picture_files::JpegWithMetadata(size).left(std::max<qint64>(size - 1000, 100)), false});
        bench({QStringLiteral("%1.gif-imageless").arg(size), GifWithoutImage(size), false});
        bench({QStringLiteral("%1.svg-comment").arg(size),
               "<!--" + QByteArray(size, '-').replace(0, 1, "x") + "--><svg width=\"5\" height=\"5\"/>",
               size < 1000000, size >= 1000000});
        bench({QStringLiteral("%1.svg-unsized").arg(size),
               "<svg xmlns=\"http://www.w3.org/2000/svg\">" + QByteArray(size, ' ') +
                   "<rect width=\"5\" height=\"5\"/></svg>",
               true});
        bench({QStringLiteral("%1.xml").arg(size),
               "<?xml version=\"1.0\"?><data>" + QByteArray(size, 'a') + "</data>", false});
        bench({QStringLiteral("%1.xbm-text").arg(size),
               "#define LONG_width 100\n#define LONG_height 100\n" + QByteArray(size, 'z'), true, true});
    }
    // the files made to cost the telling most; those whose whole reading takes minutes come last
    const QByteArray sized = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"";
    const QByteArray unsized = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const QByteArray shape = "><rect width=\"5\" height=\"5\"/></svg>";
    bench({QStringLiteral("bomb-sized.svgz"), PackedDrawing(sized + ">", qint64(2) << 30, ' ', shape.mid(1)),
           true, false, true});
    bench({QStringLiteral("bomb-unsized.svgz"),
           PackedDrawing(unsized + "><!--", qint64(2) << 30, '-', "x-->" + shape.mid(1)), true, false, true});
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 160));
        bench({QStringLiteral("48-megapixel.jpg"), picture_files::Saved(photo, "jpeg", 90), true});
    }
    {
        const QByteArray png = picture_files::Png(16, 16 * 17);
        const qsizetype pixels = png.indexOf("IDAT") - 4;
        const QByteArray text = QByteArray("Comment", 8) + QByteArray(100 * 1000 * 1000, 't');
        bench({QStringLiteral("text-chunk.png"),
               png.left(pixels) + picture_files::PngChunk("tEXt", text) + png.mid(pixels), true});
    }
    bench({QStringLiteral("comment-prolog.svg"),
           "<!--" + QByteArray(1024 * 1024 - 100, 'c') + "-->" + sized + "/>", true});
    bench({QStringLiteral("10000-attributes.svg"), Attributes(sized, INT_MAX, 10000) + shape, true});
    bench({QStringLiteral("30000-attributes.svg"), Attributes(sized, INT_MAX, 30000) + shape, true});
    const QByteArray longTag = Attributes(sized, 1024 * 1024) + shape;
    bench({QStringLiteral("1MiB-root-tag.svg"), longTag, true, false, true});
    bench({QStringLiteral("1MiB-root-tag.svgz"), picture_files::Deflated(longTag, Z_BEST_COMPRESSION, 31),
           true, false, true});
    std::printf(
        "\n%d over 0.5 s, %d told otherwise than Qt's whole reading (or, past its time, than expected)\n",
        over, wrong);
    std::fflush(stdout);
    // a whole-file reading still at work is left behind
    std::_Exit(over == 0 && wrong == 0 ? 0 : 1);
}
