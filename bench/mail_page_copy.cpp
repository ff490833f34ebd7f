// Copying a whole page out of the mail viewer: the user selects all (Ctrl+A) and copies (Ctrl+C),
// and the viewer puts the letter's words on the clipboard as plain text and as rich text. Long
// pages beside an ordinary letter, in the same run: each copy should take less than 100 ms.
//
//     bench_mail_page_copy [rounds]      (default 5)
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"

#include "BenchSetup.h"
#include "BenchTiming.h"
#include "MailBench.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

// `n` lines of a few words each, one a line of the text.
QString ShortLines(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("第%1行 line %1\n").arg(i);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    struct Shape
    {
        const char* what;
        ParsedMail mail;
    };
    const Shape shapes[] = {
        {"an ordinary letter", BenchMail(Letter(), true)},
        {"a 1 MB paragraph (HTML)",
         BenchMail(QStringLiteral("<p>") + Repeated("客户回访 visit report, ", 49000) +
                       QStringLiteral("</p>"),
                   true)},
        {"a 1 MB paragraph (plain)", BenchMail(Repeated("客户回访 visit report, ", 49000), false)},
        {"a 1 MB unbroken word", BenchMail(Repeated("UEsDBBQABgAIAAAAIQDfpNJs", 40000), false)},
        {"60,000 short lines (plain)", BenchMail(ShortLines(60000), false)},
        // without <br>: the lines run on as one paragraph
        {"60,000 short lines (HTML)",
         BenchMail(QStringLiteral("<div>") + ShortLines(60000) + QStringLiteral("</div>"), true)},
        {"19,000 paragraphs", BenchMail(Repeated("<p>a line of a long mail, <b>bold</b></p>", 9500), true)},
    };
    std::printf(
        "per shape the median of %d copies of the whole page: wall-clock ms, then the thread's CPU ms\n",
        rounds);
    std::printf("shape                          page chars     copied       wall       cpu\n");
    for (const Shape& shape : shapes) {
        QString error;
        std::vector<MailPart> listed;
        if (!WriteMessagePage(folder.path(), shape.mail, &listed, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        CMailPageBrowser browser;
        browser.resize(900, 600);
        browser.show();
        browser.ShowPage(MessagePageFile(folder.path()));
        browser.document()->size(); // laid out, as the user sees it before he copies
        browser.selectAll();
        RunTimes copy;
        for (int round = 0; round < rounds; ++round)
            copy.Run([&] { browser.copy(); });
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        std::printf("%-30s %10lld %10lld %10.1f %9.1f\n", shape.what,
                    static_cast<long long>(browser.document()->characterCount()),
                    static_cast<long long>(copied ? copied->text().size() : 0), copy.WallMs(), copy.CpuMs());
    }
    return 0;
}
