// Showing a received mail: the page is written and laid out whole in the viewer, as when the
// receive window shows a chosen message. Hostile shapes (deeply nested tables, 100,000 nested
// <div>) beside an ordinary letter, in the same run: each should show within a second.
//
//     bench_mail_page [rounds]      (default 3)
#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"

#include "BenchSetup.h"
#include "BenchTiming.h"
#include "MailBench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

QString NestedTables(int n)
{
    return Repeated("<table><tr><td>", n) + QStringLiteral("bottom") + Repeated("</td></tr></table>", n);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, 3);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    struct Shape
    {
        const char* what;
        QString html;
    };
    const Shape shapes[] = {
        {"an ordinary letter", Letter()},
        {"25 nested tables", NestedTables(25)},
        {"3,000 nested tables", NestedTables(3000)},
        {"one long paragraph",
         QStringLiteral("<p>") + Repeated("0123456789 ", 90000) + QStringLiteral("</p>")},
        {"19,000 paragraphs", Repeated("<p>a line of a long mail, <b>bold</b></p>", 9500)},
        {"100,000 nested divs",
         Repeated("<div>", 100000) + QStringLiteral("bottom") + Repeated("</div>", 100000)},
    };
    std::printf("per shape the best of %d: wall-clock ms, then the thread's CPU ms\n", rounds);
    std::printf("shape                        chars       wall       cpu\n");
    for (const Shape& shape : shapes) {
        const ParsedMail mail = BenchMail(shape.html, true);
        BestTime best;
        for (int round = 0; round < rounds; ++round) {
            CMailPageBrowser browser;
            browser.resize(900, 400);
            best.Run([&] {
                QString error;
                std::vector<MailPart> listed;
                if (!WriteMessagePage(folder.path(), mail, &listed, &error))
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                browser.ShowPage(MessagePageFile(folder.path()));
                browser.document()->size(); // the whole layout
            });
        }
        // of which bounding the body
        BestTime bounding;
        for (int round = 0; round < rounds; ++round)
            bounding.Run([&] { BoundMailHtml(shape.html); });
        std::printf("%-26s %8lld %10.1f %9.1f   (bounding %.1f)\n", shape.what,
                    static_cast<long long>(shape.html.size()), best.wallMs, best.cpuMs, bounding.wallMs);
    }
    return 0;
}
