// Whether a part of a letter is a picture, told by reading it whole (PictureSuffix), beside what
// reading only its header and size costs and what the viewer's own reading of it costs (scaled
// to the page's largest side), for photos of 24 megapixels as cameras and screenshots send them.
//
//     bench_picture_suffix [rounds]      (default 5)
#include "common/MailHtmlBounds.h"
#include "platform/PictureBytes.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>
#include <random>

namespace {

QByteArray Saved(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A photo's worth of detail: shapes of many colours over noise, which no encoder squeezes flat.
QImage Photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(int(random() % 64) + x % 192, int(random() % 64) + y % 192, int(random() % 256));
    }
    QPainter painter(&image);
    for (int i = 0; i < 2000; ++i)
        painter.fillRect(int(random() % unsigned(width)), int(random() % unsigned(height)), 300, 200,
                         QColor::fromRgb(random()));
    return image;
}

// How the viewer reads a picture of the page: scaled to the largest side the page shows.
bool ViewerReads(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const int side = MailHtmlBounds{}.maxPictureSide;
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return !reader.read().isNull();
}

bool HeaderReads(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    const QImage photo = Photo(6000, 4000);
    struct Shape
    {
        const char* what;
        QByteArray data;
    };
    const Shape shapes[] = {
        {"JPEG 6000x4000", Saved(photo, "JPEG", 90)},
        {"PNG 6000x4000", Saved(photo, "PNG")},
        {"WebP 6000x4000", Saved(photo, "WEBP", 80)},
        {"BMP 6000x4000", Saved(photo, "BMP")},
        {"JPEG 1200x800", Saved(photo.scaled(1200, 800), "JPEG", 90)},
        {"PNG 1200x800", Saved(photo.scaled(1200, 800), "PNG")},
        {"a text of 1 MB that begins BM", "BM" + QByteArray(1 << 20, 'x')},
    };
    std::printf("per picture the median of %d runs, wall-clock ms (thread CPU ms)\n", rounds);
    std::printf("%-32s %10s %18s %18s %18s\n", "picture", "bytes", "header and size", "PictureSuffix",
                "viewer's reading");
    for (const Shape& shape : shapes) {
        RunTimes header;
        RunTimes suffix;
        RunTimes viewer;
        QString found;
        bool viewed = false;
        for (int round = 0; round < rounds; ++round) {
            header.Run([&] { HeaderReads(shape.data); });
            suffix.Run([&] { found = PictureSuffix(shape.data); });
            viewer.Run([&] { viewed = ViewerReads(shape.data); });
        }
        std::printf("%-32s %10lld %9.2f (%6.2f) %9.1f (%6.1f) %9.1f (%6.1f)  \"%s\"%s\n", shape.what,
                    static_cast<long long>(shape.data.size()), header.WallMs(), header.CpuMs(),
                    suffix.WallMs(), suffix.CpuMs(), viewer.WallMs(), viewer.CpuMs(), qPrintable(found),
                    viewed == !found.isEmpty() ? "" : "  (the viewer disagrees)");
    }
    return 0;
}
