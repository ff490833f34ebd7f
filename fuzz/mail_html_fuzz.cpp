// libFuzzer harness of the reader and writer of received HTML (common/MailHtml*): any bytes, read
// as a received body is read, go through every path of the reader (the bounds as given, the
// shallower tables of a costly page, the text of a page too large for them) and of the plain-text
// page. Nothing crashes, the writer's debug check of its open elements holds (Q_ASSERT, built
// without QT_NO_DEBUG), every page written keeps the bounds (tests/common/BoundedPageChecks.h)
// and no script reaches the viewer. Not part of the build: see scripts/fuzz-mail-html.
#include "common/MailHtmlBounds.h"

#include "BoundedPageChecks.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(const BoundedMailHtml& page, const MailHtmlBounds& bounds)
{
    const QString broken = BoundsBroken(page.html, bounds);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "the written page breaks the bounds: %s\n", qPrintable(broken));
        std::abort();
    }
    if (page.shape == BoundedMailHtml::Shape::AsSent && page.html.contains(QLatin1StringView("<script"))) {
        std::fprintf(stderr, "a script reaches the viewer\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // the first byte picks the bounds: as shipped, or small enough that flattening, text alone
    // and cutting are reached with small pages; or a page made long
    const uint8_t pick = data[0];
    QString html = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    MailHtmlBounds bounds;
    if ((pick & 3) == 2) {
        // as shipped, with a page long enough to end blocks: what follows the first U+0001 again
        // and again after what comes before it
        const qsizetype mark = html.indexOf(QChar(1));
        const QString unit = html.mid(mark + 1);
        html = html.left(std::max<qsizetype>(mark, 0)) +
               unit.repeated(std::clamp<qsizetype>(9000 / std::max<qsizetype>(unit.size(), 1), 1, 200));
    } else if (pick & 1) {
        bounds.maxDepth = 3 + pick % 8;
        bounds.maxTableDepth = pick % 5;
        bounds.maxElements = 4 + pick % 40;
        bounds.maxChars = 64 + (pick >> 3) * 64;
    }
    Check(BoundMailHtml(html, bounds), bounds);
    Check(BoundPlainText(html, bounds), bounds);
    return 0;
}
