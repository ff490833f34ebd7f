// Showing received mail of the worst shapes found: each is written as its page and shown in the
// mail viewer, as when the receive window shows a chosen message, beside an ordinary letter shown
// the same way in the same run. Every page is within the input bounds (a million characters);
// each should be shown, and laid out to its end, within a second.
//
//     bench_mail_page_shapes [rounds] [part of a shape's name]      (default 3, every shape)
//
// Per shape: "shown" is the page written, read and painted in a visible viewer; "whole" adds
// laying it out to its last line (the viewer lays out what lies below the window while the user
// reads, a block at a time).
#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"

#include "BenchSetup.h"
#include "BenchTiming.h"
#include "MailBench.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

namespace {

QString Words(int n)
{
    return Repeated("abcdefgh ", n);
}

// A picture one pixel wide and 2,000 high.
QByteArray NarrowPicture()
{
    QImage image(1, 2000, QImage::Format_RGB32);
    image.fill(Qt::red);
    return PngBytes(image);
}

struct Shape
{
    const char* what;
    QString body;
    bool html = true;
    bool picture = false; // carries the narrow picture as "cid:p"
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes = {
        {"an ordinary letter", Letter()},
        {"line-height 1e8% on two p", Repeated("<p style=\"line-height:100000000%\">a</p>", 2)},
        {"line-height 1e8% in a sheet",
         QStringLiteral("<style>p{line-height:100000000%}</style><p>a</p><p>b</p>")},
        {"100 cells of colspan 1e6", QStringLiteral("<table><tr>") +
                                         Repeated("<td colspan=1000000>x</td>", 100) +
                                         QStringLiteral("</tr></table>")},
        {"cellpadding 1e8", QStringLiteral("<table cellpadding=100000000><tr><td>x</td></tr></table>")},
        {"a word of 999,000", QStringLiteral("<p>") + Repeated("a", 999000) + QStringLiteral("</p>")},
        {"plain: a word of 999,000", Repeated("a", 999000), false},
        {"a cell of a word of 999,000", QStringLiteral("<table><tr><td>") + Repeated("a", 999000)},
        {"plain: 999,000 line breaks", Repeated("\n", 999000), false},
        {"plain: 90,000 lines", Repeated("a line of a plain mail\n", 43000), false},
        {"one paragraph of 999,000", QStringLiteral("<p>") + Words(111000) + QStringLiteral("</p>")},
        {"letter-spacing 1e8 on 999,000",
         QStringLiteral("<p style=\"letter-spacing:100000000px; word-spacing:100000000px\">") +
             Words(111000) + QStringLiteral("</p>")},
        {"a nowrap cell of 999,000",
         QStringLiteral("<table><tr><td nowrap>") + Words(111000) + QStringLiteral("</td></tr></table>")},
        {"9,999 lines of <br>", Repeated("a line of a mail<br>", 9999)},
        {"entities, 1,000,000 chars", Repeated("&copy&lt;&amp z&#45&NotNestedGreaterGreater;", 22000)},
        {"9,900 items of one list",
         QStringLiteral("<ul>") + Repeated("<li>an item</li>", 9900) + QStringLiteral("</ul>")},
        // each marker on a line of its own; each empty paragraph left out
        {"9,900 empty items", QStringLiteral("<ol>") + Repeated("<li>", 9900) + QStringLiteral("</ol>")},
        {"9,900 items, an empty paragraph first",
         QStringLiteral("<ol>") + Repeated("<li><p></p>an item", 9900) + QStringLiteral("</ol>")},
        {"3,300 items, a list first",
         QStringLiteral("<ol>") + Repeated("<li><ul><li>an item</ul>", 3300) + QStringLiteral("</ol>")},
        {"9,999 font families",
         [] {
             QString html;
             for (int i = 0; i < 9999; ++i)
                 html += QStringLiteral("<span style=\"font-family:family%1\">x</span>").arg(i);
             return html;
         }()},
        {"5,000 rules on 4,000 p",
         [] {
             QString html = QStringLiteral("<style>");
             for (int i = 0; i < 5000; ++i)
                 html += QStringLiteral(".c%1 div p span { color: red }\n").arg(i);
             html += QStringLiteral("</style>");
             for (int i = 0; i < 4000; ++i)
                 html += QStringLiteral("<p class=\"c%1\"><span>x</span></p>").arg(i);
             return html;
         }()},
        {"4 tables around 999,000", Repeated("<table><tr><td>", 4) +
                                        Repeated("<p>abcdefgh abcdefgh</p>", 41000) +
                                        Repeated("</td></tr></table>", 4)},
        {"4 tables around a p of 999,000", Repeated("<table><tr><td>", 4) + QStringLiteral("<p>") +
                                               Words(111000) + QStringLiteral("</p>") +
                                               Repeated("</td></tr></table>", 4)},
        {"2 tables around a p of 300,000", Repeated("<table><tr><td>", 2) + QStringLiteral("<p>") +
                                               Words(33000) + QStringLiteral("</p>") +
                                               Repeated("</td></tr></table>", 2)},
        {"4 tables around 3 p of 100,000", Repeated("<table><tr><td>", 4) +
                                               Repeated("<p>abcdefgh abcdefgh</p>", 5000) +
                                               Repeated("</td></tr></table>", 4)},
        {"a wide row over 4,900 rows", QStringLiteral("<table><tr>") + Repeated("<td>x</td>", 100) +
                                           QStringLiteral("</tr>") + Repeated("<tr><td>y</td></tr>", 4900) +
                                           QStringLiteral("</table>")},
        {"3,333 tables of a word", Repeated("<table>x</table>", 3333)},
        {"a table of 3,300 rows", QStringLiteral("<table>") +
                                      Repeated("<tr><td>a</td><td>b</td></tr>", 3300) +
                                      QStringLiteral("</table>")},
        {"a narrow cell, big font",
         QStringLiteral("<table><tr><td width=1 style=\"font-size:72px; line-height:400%\">") + Words(10000) +
             QStringLiteral("</td><td width=\"100%\">x</td></tr></table>")},
        {"a <pre> line of 999,000", QStringLiteral("<pre>") + Words(111000) + QStringLiteral("</pre>")},
        {"20 narrow pictures 2000 wide", Repeated("<img src=\"cid:p\" width=2000>", 20), true, true},
        {"110,000 tags of no element", Repeated("<q:x a=1>", 110000)},
        {"3,000 nested tables", Repeated("<table><tr><td>", 3000) + QStringLiteral("bottom")},
        {"80,000 nested divs", Repeated("<div>", 80000) + QStringLiteral("bottom")},
        // pictures: the viewer looks the whole block over again for each picture it places in it
        {"3,000 pictures, each in a p", Repeated("<p><img></p>", 3000)},
        {"3,000 pictures in one block", Repeated("<img>", 3000)},
        {"9,999 pictures in one block", Repeated("<img>", 9999)},
        {"9,999 pictures it has not", Repeated("<img src=\"cid:none\">", 9999)},
        {"9,999 shown pictures", Repeated("<img src=\"cid:p\" width=2 height=2>", 9999), true, true},
        {"4,999 bold words and pictures", Repeated("<b>w</b><img>", 4999)},
        {"a p of 3,960 and 9,000 pictures",
         QStringLiteral("<p>") + Words(440) + Repeated("<img>", 9000) + QStringLiteral("</p>")},
        {"419 p of 2,268 and 22 pictures",
         QString(QStringLiteral("<p>") + Words(252) + Repeated("<img>", 22) + QStringLiteral("</p>"))
             .repeated(419)},
        {"400 p of 2,000 and 24 pictures",
         QString(QStringLiteral("<p>") + Words(222) + Repeated("<img>", 24) + QStringLiteral("</p>"))
             .repeated(400)},
        {"4 tables around 9,000 pictures",
         Repeated("<table><tr><td>", 4) + Repeated("<img>", 9000) + Repeated("</td></tr></table>", 4)},
        // an item longer than a block goes on in blocks of its own
        {"a list item of 999,000",
         QStringLiteral("<ol><li>a<li>") + Words(111000) + QStringLiteral("<li>c</ol>")},
        {"a list item of 9,000 pictures",
         QStringLiteral("<ol><li>a<li>") + Repeated("<img>", 9000) + QStringLiteral("<li>c</ol>")},
        // an item's blocks past the depth bound: bold words never closed, 100,000 and 900,000
        // characters (the bounding should take 9 times as long for the second)
        {"an item of open bold, 100,000", QStringLiteral("<ul><li>") + Repeated("<b>abc ", 14284)},
        {"an item of open bold, 900,000", QStringLiteral("<ul><li>") + Repeated("<b>abc ", 128570)},
        // a word goes on across the tags that only change its look
        {"a word of 9,999 bold pieces", Repeated("<b>abcdefghijklmnopqrstuvwxyzabcde</b>", 9999)},
        // a line after each div's end: the divs pay for them, within the elements' bound
        {"a link across two divs, 3,000", Repeated("<a>1<div>2<div>3</a>4</div>5</div>", 3000)},
        {"6,000 divs, each and a word", Repeated("<div>x</div>x", 6000)},
        // definition lists nested ever deeper, with end tags that end nothing open: each end tag
        // looks far down the open elements
        {"nested dl, stray ends, 900,000",
         Repeated("<dl><dt><dd><i></li></li></li></li></li></li></li>", 17647)},
        {"nested dl, stray ends, rowspan 99",
         QStringLiteral("<table><tr><td rowspan=99>x<td>") +
             Repeated("<dl><dd><span></dt></dt></dt></dt></dt></dt>", 20453)},
        // ends that are not there
        {"scripts opening a comment, 990,000", Repeated("<script><!--</script>", 47142)},
        {"a comment of 999,000 dashes", QStringLiteral("<!--") + Repeated("-", 999000)},
        {"a sheet of 999,000 semicolons",
         QStringLiteral("<style>") + Repeated(";", 999000) + QStringLiteral("</style>x")},
    };
    return shapes;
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
    const QByteArray picture = NarrowPicture();
    std::printf("per shape the median of %d, in ms: wall-clock, then the thread's CPU time\n", rounds);
    std::printf("%-30s %9s %9s %9s %9s %9s %9s  %s\n", "shape", "chars", "shown", "(cpu)", "whole", "(cpu)",
                "bounding", "as");
    for (const Shape& shape : Shapes()) {
        if (!QString::fromUtf8(shape.what).contains(only))
            continue;
        ParsedMail mail = BenchMail(shape.body, shape.html);
        if (shape.picture)
            mail.parts.push_back({.contentType = QStringLiteral("image/png"),
                                  .contentId = QStringLiteral("p"),
                                  .data = picture});
        RunTimes shown;
        RunTimes whole;
        QString as;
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
            if (!WriteMessagePage(folder.path(), mail, &listed, &error))
                std::fprintf(stderr, "%s\n", qPrintable(error));
            browser.ShowPage(MessagePageFile(folder.path()));
            QApplication::processEvents();
            shown.Add(double(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
            QTextDocument* document = browser.document();
            document->documentLayout()->blockBoundingRect(document->lastBlock());
            whole.Add(double(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
        }
        BoundedMailHtml bounded;
        RunTimes bounding;
        for (int round = 0; round < rounds; ++round)
            bounding.Run(
                [&] { bounded = shape.html ? BoundMailHtml(shape.body) : BoundPlainText(shape.body); });
        as = bounded.shape == BoundedMailHtml::Shape::AsSent      ? QStringLiteral("as sent")
             : bounded.shape == BoundedMailHtml::Shape::Flattened ? QStringLiteral("flattened")
                                                                  : QStringLiteral("text only");
        if (bounded.cut)
            as += QStringLiteral(", cut");
        std::printf("%-30s %9lld %9.1f %9.1f %9.1f %9.1f %9.1f  %s\n", shape.what,
                    static_cast<long long>(shape.body.size()), shown.WallMs(), shown.CpuMs(), whole.WallMs(),
                    whole.CpuMs(), bounding.CpuMs(), qPrintable(as));
        std::fflush(stdout);
    }
    return 0;
}
