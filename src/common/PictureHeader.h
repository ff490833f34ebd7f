#pragma once

#include <QString>

// Whether a file is a picture the viewer shows, told by its content: its format, and a size of its
// own that its header states. The file is read through a device that ends where the file ends,
// and only as far as its format needs: a JPEG's segments up to its scan, a GIF's blocks up to its
// first image, a WebP's first chunk, an XBM's two #define lines, an SVG's root element (at most
// kSvgPrologBytes of what comes before it, unpacked from gzip for SVGZ); other formats as Qt's
// readers tell their size from their headers. Never the whole of a large file, so that no file of
// any format or size makes the telling take more than a moment.
bool IsPictureByHeader(const QString& path);

// What an SVG may hold before its root element (declaration, comments, document type) and be told.
constexpr qint64 kSvgPrologBytes = 1024 * 1024;
// An SVG that names no size of its own is measured by its drawing, which reading it whole tells:
// that is done for drawings up to this size; a larger one counts as a picture.
constexpr qint64 kSvgMeasuredBytes = 256 * 1024;
