// Showing a picture in the viewer (CDialogPicShow), for pictures large once read: an SVGZ that
// unpacks to 2 GiB, the SVGZ of an SVG of 100 MB, an SVG of 100 MB and one of 5 MB, a 48-megapixel JPEG. For
// each: the longest the window's thread went without turning its event loop from the click until the
// pane showed the picture or said why not (the goal: under half a second), what the pane shows, the
// time that took, and what the process's resident memory grew to meanwhile; then the reading alone
// at the pane's size (LoadPicture). Beside them, what Qt's whole reading costs as the viewer did it
// before (at most 20 s; left out for the drawings of 100 MB and more, which take it half a minute and
// more, and the 2 GiB bomb 4 GB).
//
//     bench_picture_showing [folder]   (default: a temporary folder)
#include "common/DialogPicShow.h"
#include "common/PictureLoading.h"

#include "support/LargePictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

#include <zlib.h>

using namespace large_pictures;

namespace {

constexpr int kWholeLimitMs = 20000;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes packed as gzip does.
QByteArray Gzip(const QByteArray& in)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

double Mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Qt's whole reading, as the viewer did it on its window's thread: time and peak memory, on a
// thread left running past the limit.
QString WholeReading(const QString& path)
{
    ResetPeakMemory();
    const qint64 before = StatusBytes("VmRSS");
    auto* done = new std::atomic_bool(false);
    auto* size = new std::atomic_llong(0);
    QElapsedTimer timer;
    timer.start();
    QThread* thread = QThread::create([path, done, size] {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        *size = image.isNull() ? -1 : qint64(image.width()) * image.height();
        *done = true;
    });
    thread->start();
    while (!done->load() && timer.elapsed() < kWholeLimitMs)
        QThread::msleep(1);
    if (!done->load())
        return QStringLiteral("> %1 s, %2 MB so far")
            .arg(kWholeLimitMs / 1000)
            .arg(Mb(StatusBytes("VmHWM") - before), 0, 'f', 0);
    const qint64 ms = timer.elapsed();
    thread->wait();
    delete thread;
    const QString text = QStringLiteral("%1 ms, +%2 MB, %3")
                             .arg(ms)
                             .arg(Mb(StatusBytes("VmHWM") - before), 0, 'f', 0)
                             .arg(size->load() < 0 ? QStringLiteral("blank") : QStringLiteral("drawn"));
    delete done;
    delete size;
    return text;
}

QString PaneText(const CDialogPicShow& dlg)
{
    const auto* state = dlg.findChild<QLabel*>(QStringLiteral("pictureState"));
    return state && !state->isHidden() ? state->text() : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    struct Input
    {
        QString name;
        QByteArray bytes;
        bool whole; // Qt's whole reading is measured too
    };
    std::printf("making the pictures...\n");
    if (!WriteLargeDrawing(folder + "/c_100MB.svg", 100LL * 1024 * 1024) ||
        !WriteLargeDrawing(folder + "/d_5MB.svg", 5LL * 1024 * 1024))
        return 1;
    QFile drawingFile(folder + "/c_100MB.svg");
    drawingFile.open(QIODevice::ReadOnly);
    const QByteArray drawing100 = drawingFile.readAll();
    const Input inputs[] = {
        {QStringLiteral("a_bomb_2GiB.svgz"), SvgzBomb(2047), false},
        {QStringLiteral("b_100MB.svgz"), Gzip(drawing100), false},
        {QStringLiteral("c_100MB.svg"), {}, false},
        {QStringLiteral("d_5MB.svg"), {}, true},
        {QStringLiteral("e_48MP.jpg"), UniformJpeg(8000, 6000), true},
    };
    for (const Input& input : inputs)
        if (!input.bytes.isEmpty() && !Write(folder + "/" + input.name, input.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input.name));
            return 1;
        }

    CDialogPicShow dlg;
    dlg.showFolder = folder;
    dlg.show();
    while (dlg.IsThumbnailWorkerRunning())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("%-18s %10s %-16s %10s %10s | %-28s | %s\n", "picture", "on disk", "pane", "pause",
                "shown in", "LoadPicture (800x340)", "Qt whole reading (before)");
    for (int i = 0; i < int(std::size(inputs)); ++i) {
        const Input& input = inputs[i];
        const int row = int(dlg.pictureNames.indexOf(input.name));
        if (row < 0) {
            std::printf("%-18s not listed\n", qPrintable(input.name));
            continue;
        }
        // the window's longest pause from the click until the pane settles
        ResetPeakMemory();
        const qint64 before = StatusBytes("VmRSS");
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        dlg.pictureList->setCurrentRow(row);
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        while (dlg.shownPicture.isNull() &&
               (PaneText(dlg).isEmpty() || PaneText(dlg) == QStringLiteral("正在读取图片…")) &&
               clock.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 shownIn = clock.elapsed();
        longest = std::max(longest, clock.elapsed() - last);
        tick.stop();
        const qint64 grown = StatusBytes("VmHWM") - before;
        const QString pane =
            dlg.shownPicture.isNull()
                ? PaneText(dlg)
                : QStringLiteral("%1x%2").arg(dlg.shownPicture.width()).arg(dlg.shownPicture.height());

        // the reading alone, after the verdict the viewer remembered for the file is dropped by a
        // copy under another name
        const QString copy = folder + "/copy_" + input.name;
        QFile::copy(folder + "/" + input.name, copy);
        ResetPeakMemory();
        const qint64 loadBefore = StatusBytes("VmRSS");
        QElapsedTimer load;
        load.start();
        const LoadedPicture loaded = LoadPicture(copy, QSize(800, 340));
        const QString loading = QStringLiteral("%1 ms, +%2 MB")
                                    .arg(load.elapsed())
                                    .arg(Mb(StatusBytes("VmHWM") - loadBefore), 0, 'f', 0);
        QFile::remove(copy);
        (void)loaded;
        std::printf("%-18s %7.1f MB %-16s %7lld ms %7lld ms | %-28s | %s\n", qPrintable(input.name),
                    Mb(QFileInfo(folder + "/" + input.name).size()), qPrintable(pane), (long long)longest,
                    (long long)shownIn, qPrintable(loading),
                    input.whole ? qPrintable(WholeReading(folder + "/" + input.name)) : "(not run)");
        std::printf("%-18s memory while shown: +%.0f MB\n", "", Mb(grown));
        std::fflush(stdout);
    }
    // with a folder named in PELTO_SHOTS: the viewer as it shows the photo and a drawing too large,
    // saved as pictures there (under Xvfb, `import -window root` shows the same)
    if (const QString shots = qEnvironmentVariable("PELTO_SHOTS"); !shots.isEmpty()) {
        for (const char* name : {"e_48MP.jpg", "a_bomb_2GiB.svgz"}) {
            dlg.pictureList->setCurrentRow(int(dlg.pictureNames.indexOf(QString::fromLatin1(name))));
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 3000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            dlg.grab().save(shots + "/viewer_" + QString::fromLatin1(name) + ".png");
        }
    }
    dlg.OnDestroy();
    // a whole reading still running past its limit is left behind
    std::fflush(stdout);
    std::_Exit(0);
}
