// libFuzzer harness of the HTML bounds: any bytes, read as a received body is read, go through
// every path of the reader (the bounds as given, the shallower tables of a costly page, the text
// of a page too large for them) and of the plain-text page. Not part of the build: see
// scripts/fuzz-mail-html.
#include "common/MailHtmlBounds.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // the first byte picks the bounds: as shipped, or small enough that every path is taken
    const uint8_t pick = data[0];
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    MailHtmlBounds bounds;
    if (pick & 1) {
        bounds.maxDepth = 3 + pick % 8;
        bounds.maxTableDepth = pick % 5;
        bounds.maxElements = 4 + pick % 40;
        bounds.maxChars = 64 + (pick >> 3) * 64;
    }
    const BoundedMailHtml bounded = BoundMailHtml(html, bounds);
    if (bounded.html.size() > 2 * bounds.maxChars + 8192)
        std::abort(); // the written page stays within the bounds
    if (bounded.shape == BoundedMailHtml::Shape::AsSent &&
        bounded.html.contains(QLatin1StringView("<script")))
        std::abort(); // no script reaches the viewer
    BoundPlainText(html, bounds);
    return 0;
}
