#include "platform/PictureBytes.h"

#include <QBuffer>
#include <QImageReader>

QString PictureSuffix(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    QString suffix;
    for (const char c : reader.format().toLower()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            suffix += QLatin1Char(c);
    }
    return suffix.isEmpty() ? QStringLiteral("img") : suffix;
}
