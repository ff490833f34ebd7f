#pragma once

#include <QString>

class QFile;

// Whether a file is a picture the viewer shows, told by its content: its format, and a size of its
// own that its header states. The file is read through a device that ends where the file ends,
// and only as far as its format needs: a JPEG's segments up to its scan, a GIF's blocks up to its
// first image, a PNG's chunks up to its pixels (their data skipped), a WebP's first chunk, an XBM's
// two #define lines, an SVG's root start tag (scanned once, with at most kSvgPrologBytes before it,
// unpacked from gzip for SVGZ); other formats as Qt's readers tell their size from their headers.
// Never the whole of a large file, so that no file of any format or size makes the telling take
// more than a moment.
bool IsPictureByHeader(const QString& path);

// What an SVG may hold before its root element (declaration, comments, document type) and be told.
constexpr qint64 kSvgPrologBytes = 1024 * 1024;
// How long the root element's start tag may be and be told.
constexpr qint64 kSvgRootTagBytes = 2 * 1024 * 1024;
// An SVG that names no size of its own is measured by its drawing, which reading it whole tells:
// that is done for drawings up to this size; a larger one counts as a picture.
constexpr qint64 kSvgMeasuredBytes = 256 * 1024;

// named: the sources of a folder are compiled together
namespace picture_header {

enum class SvgVerdict
{
    Picture,
    NoPicture,
    Measure // a drawing that names no size of its own
};

// The root element of an SVG (gzipped: an SVGZ), read as far as its start tag.
SvgVerdict TellSvg(QFile* file, bool gzipped);

} // namespace picture_header
