// Showing received letters whose page's first line ("主题: … 来源: … 附件: …") or number of texts is
// out of the ordinary: each letter is written as its page and shown in a visible mail viewer, as
// when the receive window shows a chosen message, beside an ordinary letter shown the same way in
// the same run. Each should be written, shown and laid out to its end within a second.
//
//     bench_mail_page_line [rounds] [part of a letter's name]      (default 5, every letter)
//
// Per letter: "write" is writing the page alone; "shown" the page written, read and painted;
// "whole" adds laying it out to its last line.
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"

#include "BenchSetup.h"
#include "BenchTiming.h"
#include "MailBench.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

namespace {

struct Sample
{
    const char* what;
    ParsedMail mail;
};

MailPart Attached(const QString& name, const QByteArray& data)
{
    return {
        .fileName = name, .contentType = QStringLiteral("application/pdf"), .data = data, .attached = true};
}

std::vector<Sample> Samples()
{
    std::vector<Sample> letters;
    letters.push_back({"an ordinary letter", BenchMail(Letter(), true)});

    ParsedMail subject = BenchMail(Letter(), true);
    subject.subject = Repeated("x", 300000);
    letters.push_back({"a subject of 300,000, no blank", subject});

    // about a megabyte as received
    ParsedMail names = BenchMail(Letter(), true);
    for (int i = 0; i < 3000; ++i)
        names.parts.push_back(Attached(QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')) + Repeated("n", 238) +
                                           QStringLiteral(".pdf"),
                                       QByteArray(250, 'p')));
    letters.push_back({"3,000 names of 246", names});

    // a text over the bound, and 2,000 unnamed pictures nobody names
    ParsedMail over = BenchMail(Repeated("a line of a long mail\n", 50000), false);
    for (int i = 0; i < 2000; ++i)
        over.parts.push_back({.contentType = QStringLiteral("image/png"), .data = QByteArray(300, 'i')});
    letters.push_back({"over the bound, 2,000 parts", over});

    ParsedMail texts = BenchMail(QStringLiteral("w"), false);
    for (int i = 1; i < 20000; ++i)
        texts.parts.push_back(texts.parts.front());
    letters.push_back({"20,000 one-word texts", texts});
    return letters;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    std::printf("per letter the median of %d, in ms: wall-clock, then the thread's CPU time\n", rounds);
    std::printf("%-30s %9s %9s %9s %9s %9s %9s\n", "letter", "page KB", "write", "shown", "(cpu)", "whole",
                "(cpu)");
    for (const Sample& letter : Samples()) {
        if (!QString::fromUtf8(letter.what).contains(only))
            continue;
        RunTimes write;
        RunTimes shown;
        RunTimes whole;
        qint64 pageBytes = 0;
        for (int round = 0; round < rounds; ++round) {
            CMailPageBrowser browser;
            browser.resize(900, 400);
            browser.show();
            QApplication::processEvents();
            QElapsedTimer wall;
            wall.start();
            const double cpu = ThreadCpuMs();
            QString error;
            std::vector<MailPart> listed;
            if (!WriteMessagePage(folder.path(), letter.mail, &listed, &error))
                std::fprintf(stderr, "%s\n", qPrintable(error));
            write.Add(double(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
            browser.ShowPage(MessagePageFile(folder.path()));
            QApplication::processEvents();
            shown.Add(double(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
            QTextDocument* document = browser.document();
            document->documentLayout()->blockBoundingRect(document->lastBlock());
            whole.Add(double(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
            pageBytes = QFileInfo(MessagePageFile(folder.path())).size();
        }
        std::printf("%-30s %9lld %9.1f %9.1f %9.1f %9.1f %9.1f\n", letter.what,
                    static_cast<long long>(pageBytes / 1024), write.WallMs(), shown.WallMs(), shown.CpuMs(),
                    whole.WallMs(), whole.CpuMs());
        std::fflush(stdout);
    }
    return 0;
}
