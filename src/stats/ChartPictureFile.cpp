/*
 * Writes a chart image to disk in the format its file name asks for. SavePictureByName gets the
 * format from PictureFormatOfName, then sends GIF to WriteGifPicture, BMP to WriteChartBmp, and
 * PNG or JPEG to Qt's own image writer. The GIF path reduces the picture to a palette and writes
 * it row by row through giflib.
 */
#include "stats/ChartPictureFile.h"

#include "stats/chart/ChartCtrl.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>

QByteArray PictureFormatOfName(const QString& path)
{
    const QString name = path.toLower();
    if (name.endsWith(QLatin1String(".png")))
        return "PNG";
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return "JPEG";
    if (name.endsWith(QLatin1String(".gif")))
        return "GIF";
    return "BMP";
}

bool SavePictureByName(const QImage& image, const QString& path)
{
    const QByteArray format = PictureFormatOfName(path);
    if (format == "GIF")
        return WriteGifPicture(image, path);
    if (format == "BMP")
        return WriteChartBmp(image, path);
    // JPEG is saved at quality 90 of 100; -1 leaves PNG at Qt's default setting.
    return image.save(path, format.constData(), format == "JPEG" ? 90 : -1);
}

bool WriteGifPicture(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    // Going through RGB32 drops the alpha channel before the palette is built; threshold dithering
    // maps each pixel to a close colour instead of scattering dots over flat areas.
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> table = indexed.colorTable();
    if (table.isEmpty())
        return false;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    // The palette's size must be a power of two; unused entries stay black.
    int size = 2;
    // Five colours give 8 entries, 200 give 256; GifMakeMapObject returns null for a count that is
    // no power of two.
    while (size < table.size())
        size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (int i = 0; i < table.size(); ++i)
            map->Colors[i] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < indexed.height(); ++y)
            ok = EGifPutLine(gif, const_cast<GifByteType*>(indexed.constScanLine(y)), indexed.width()) ==
                 GIF_OK;
        GifFreeMapObject(map);
    }
    // Closing writes the GIF trailer and so can fail too; it must run even after an earlier error,
    // or the handle would leak. The removal below comes after it, once the file is no longer open.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        QFile::remove(path);
    return ok;
}
