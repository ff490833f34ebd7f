// libFuzzer harness of the reader and writer of received HTML (common/MailHtml*): whatever page it
// is given, nothing crashes, the writer's debug check of its open elements holds (Q_ASSERT, built
// without QT_NO_DEBUG), and every page written keeps the bounds (tests/common/BoundedPageChecks.h).
// Built and run by html_tree_fuzz.sh, never by CMake or CI.
#include "common/MailHtmlBounds.h"

#include "BoundedPageChecks.h"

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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const MailHtmlBounds kDefault;
    // tight bounds reach flattening, text alone and cutting with small pages
    static const MailHtmlBounds kTight = [] {
        MailHtmlBounds bounds;
        bounds.maxDepth = 6;
        bounds.maxTableDepth = 2;
        bounds.maxElements = 40;
        bounds.maxChars = 400;
        return bounds;
    }();
    Check(BoundMailHtml(html, kDefault), kDefault);
    Check(BoundMailHtml(html, kTight), kTight);
    Check(BoundPlainText(html, kTight), kTight);
    return 0;
}
