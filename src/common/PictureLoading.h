#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reading a picture to show it, on a worker: what it takes is bounded whatever the file holds.
// A raster picture larger than what it is shown in is scaled as it is read (a JPEG's decoder reads
// it at a fraction of its size), so that a photo of any number of pixels shows at the size of its
// pane. A drawing (SVG, or SVGZ, unpacked here up to a bound before Qt sees it) is drawn only when
// its text and its elements stay within bounds; past them it is too large, and so is a raster picture
// of more pixels than its reader can scale. Never called on the window's thread for a picture that
// is not quick (IsQuickPicture).

// How a picture read.
enum class PictureVerdict
{
    Shown,
    TooLarge,   // "图片过大": past what is drawn or unpacked
    Unreadable, // no picture Qt can read, or a damaged one
};

struct LoadedPicture
{
    PictureVerdict verdict = PictureVerdict::Unreadable;
    QImage image;        // when shown: fitted into the bound asked for when larger, as it is otherwise
    QSize ownSize;       // the picture's own size, when its reader tells it
    bool scaled = false; // the image is smaller than the picture
};

// What a drawing may hold to be drawn: its text (as stored, or unpacked), and its elements.
constexpr qint64 kDrawingBytesMost = 16 * 1024 * 1024;
constexpr qint64 kDrawingElementsMost = 150000;
// The pixels of a raster picture whose reader scales it only once it is decoded whole; a JPEG's
// decoder reads a fraction of them, so it may hold many more.
constexpr qint64 kScaledPixelsMost = 128LL * 1024 * 1024;
constexpr qint64 kJpegPixelsMost = 2048LL * 1024 * 1024;

// Reads the picture at `path` fitted into `bound` (its proportions kept; a picture within the bound
// is read at its own size). An empty bound reads it at its own size, within Qt's limits. A file
// found too large is remembered as it is (size and last change): it is not unpacked again.
LoadedPicture LoadPicture(const QString& path, const QSize& bound);
// Whether a picture reads in a moment: a raster picture of a few megapixels and megabytes, by its
// header. A window may wait for such a one for a moment instead of showing that it is being read.
bool IsQuickPicture(const QString& path);
// The size `picture` is shown at in `bound`: the same when it fits, scaled down to fit otherwise.
QSize FittedSize(const QSize& picture, const QSize& bound);

// What a pane shows instead of a picture.
QString PictureLoadingText();
QString PictureVerdictText(PictureVerdict verdict);
// A white thumbnail of the given size with the verdict's text in it.
QImage VerdictThumbnail(PictureVerdict verdict, const QSize& size);
