// Whether a file is a picture (CDialogPicShow::IsPictureFile), for a file of every format Qt's
// readers read here at 1 KB, 5 MB and 100 MB, and for files that only begin like pictures or hold
// no picture at all: each must be told within half a second, whatever it holds. Beside each figure
// stands what the reader given the whole file costs to say the same (Qt's own canRead and size),
// up to a limit of its own, since some of its readers take minutes over a large file.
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
};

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
        for (int i = 0; i < runs; ++i)
            times.Run([&] { told = CDialogPicShow::IsPictureFile(path); });
        const auto [whole, wholeTold] = WholeReading(path);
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
    std::printf(
        "\n%d over 0.5 s, %d told otherwise than Qt's whole reading (or, past its time, than expected)\n",
        over, wrong);
    std::fflush(stdout);
    // a whole-file reading still at work is left behind
    std::_Exit(over == 0 && wrong == 0 ? 0 : 1);
}
