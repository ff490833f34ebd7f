#pragma once

#include <QImage>
#include <QString>

// The picture format a file name asks for by its ending, compared without regard to case:
// "PNG" (.png), "JPEG" (.jpg, .jpeg), "GIF" (.gif), else "BMP".
QByteArray PictureFormatOfName(const QString& path);

// Writes the image in the format its name asks for; false when the file cannot be written.
bool SavePictureByName(const QImage& image, const QString& path);

// Writes the image as a GIF through an 8-bit palette; false when it cannot.
bool WriteGifPicture(const QImage& image, const QString& path);
