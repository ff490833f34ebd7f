#pragma once

#include <QString>
#include <QStringList>

// Reads PDF files back with poppler's tools (pdftotext, pdfinfo, pdffonts), as a reader would.

// The text of one page (1-based) or of the whole file (page 0), laid out as on the page.
QString PdfText(const QString& pdfPath, int page = 0);
// The number of pages; 0 when the file is no PDF.
int PdfPageCount(const QString& pdfPath);
// One line per font: name, type, encoding, embedded (yes/no), subset, unicode map, as pdffonts
// prints them (the two header lines dropped).
QStringList PdfFonts(const QString& pdfPath);
// The text without any white space, so words broken across lines or cells still match.
QString Squeezed(const QString& text);
