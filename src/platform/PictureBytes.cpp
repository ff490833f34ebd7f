#include "platform/PictureBytes.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// A JPEG larger than this is read at a size this small: its decoder scales while it decodes
// (an eighth of each side), reading every byte the full size would, in a fifth of the time. The
// other decoders read the whole picture whatever size is asked for, and scaling it down after
// only adds to their time.
constexpr int kJpegReadSide = 256;

} // namespace

QString PictureSuffix(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    const QByteArray format = reader.format().toLower();
    const QSize size = reader.size();
    if (format == "jpeg" && size.isValid() && (size.width() > kJpegReadSide || size.height() > kJpegReadSide))
        reader.setScaledSize(
            size.scaled(kJpegReadSide, kJpegReadSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    if (reader.read().isNull())
        return {};
    QString suffix;
    for (const char c : format) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            suffix += QLatin1Char(c);
    }
    return suffix.isEmpty() ? QStringLiteral("img") : suffix;
}
