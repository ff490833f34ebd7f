// libFuzzer harness of the reader and writer of received HTML (common/MailHtml*): any bytes, read
// as a received body is read, go through every path of the reader (the bounds as given, the
// shallower tables of a costly page, the text of a page too large for them) and of the plain-text
// page, with the pictures a mail carries beside its page. Nothing crashes, the writer's debug
// checks of its open elements and of the depth it writes hold (Q_ASSERT, built without
// QT_NO_DEBUG), every page written keeps the bounds (tests/common/BoundedPageChecks.h) and no
// script reaches the viewer. Bytes read as a page of lists and blocks nested inside one another
// (tests/common/PageMeaningChecks.h) make a page that means, in the viewer's layout, what it means
// to a browser. Bytes read as a letter of several parts make the whole page of a received letter
// (messaging/mail/MailPage.h): its first line, the rules and notes between its texts and the texts
// keep the bounds of one page together, every part sent as an attachment is listed, and the viewer
// lays the page out. A plain text's page holds the text's own characters, nothing added. Not part of
// the build: see scripts/fuzz-mail-html.
#include "common/MailHtmlBounds.h"
#include "common/MailHtmlText.h"
#include "messaging/mail/MailPage.h"

#include "BoundedPageChecks.h"
#include "PageMeaningChecks.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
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

// The characters of a text that show, as the writer gives them: without blanks and line breaks
// (the writer may end a block in place of one, or inside a long word) and U+2065 (no character: a
// break opportunity of the program's, CHtmlTextWriter::kBreak), and with the characters it may not
// pass on (the viewer's marks of objects and frames, NUL) as U+FFFD.
QString ShownCharacters(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar(CHtmlTextWriter::kBreak))
            continue;
        shown += c == u'\uFFFC' || c == u'\0' || c == u'\uFDD0' || c == u'\uFDD1'
                     ? QChar(QChar::ReplacementCharacter)
                     : c;
    }
    return shown;
}

// A plain text's page holds the text's own characters, and what the user copies of it nothing
// else (no break opportunity) and, but where it is cut, nothing less.
void CheckPlainText(const QString& text, const BoundedMailHtml& page)
{
    const QLatin1StringView start("<p style=\"white-space: pre-wrap\">");
    const QLatin1StringView end("</p>");
    if (!page.html.startsWith(start) || !page.html.endsWith(end)) {
        std::fprintf(stderr, "a plain text's page is not one paragraph\n");
        std::abort();
    }
    QString written = page.html.mid(start.size(), page.html.size() - start.size() - end.size());
    if (page.cut)
        written.chop(2); // " …"
    written.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    written.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    written.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    const QString shown = ShownCharacters(WithoutAddedBreaks(written));
    const QString own = ShownCharacters(text);
    if (page.cut ? !own.startsWith(shown) : own != shown) {
        std::fprintf(stderr, "a plain text's page holds other characters than the text\n");
        std::abort();
    }
}

void WritePng(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
}

// The pictures a mail carries, as the mail page writes them beside itself, of every odd kind:
// "cid:a" to "cid:h", and the same names as plain sources; one name leads out of the folder, to a
// picture there.
const MailHtmlPictures& CarriedPictures()
{
    static QTemporaryDir folder;
    static const MailHtmlPictures pictures = [] {
        MailHtmlPictures carried;
        const QDir outside(folder.path());
        if (!folder.isValid() || !outside.mkdir(QStringLiteral("page")))
            return carried;
        const QDir page(outside.filePath(QStringLiteral("page")));
        WritePng(outside.filePath(QStringLiteral("outside.png")), 7, 7);
        WritePng(page.filePath(QStringLiteral("dot.png")), 1, 1);
        WritePng(page.filePath(QStringLiteral("wide.png")), 6000, 3);
        WritePng(page.filePath(QStringLiteral("tall.png")), 2, 5000);
        QFile(page.filePath(QStringLiteral("empty.png"))).open(QIODevice::WriteOnly);
        QFile text(page.filePath(QStringLiteral("text.png")));
        if (text.open(QIODevice::WriteOnly))
            text.write("not a picture at all\n");
        page.mkdir(QStringLiteral("folder.png"));
        carried.folder = page.path();
        const char* const names[] = {"dot.png",  "wide.png",   "tall.png",       "empty.png",
                                     "text.png", "folder.png", "../outside.png", "missing.png"};
        carried.named = [names](const QString& id) {
            const qsizetype k = id.size() == 1 ? id[0].unicode() - u'a' : -1;
            return k >= 0 && k < qsizetype(std::size(names)) ? QString::fromLatin1(names[k]) : QString();
        };
        return carried;
    }();
    return pictures;
}

// The bytes as a page of lists and blocks: each an element that holds what follows, the end of the
// innermost, a list (the next byte its kind and the body of its second item) or a long block.
void CheckMeaning(const uint8_t* data, size_t size)
{
    using namespace page_meaning;
    PageShape shape;
    for (size_t k = 0; k < std::min<size_t>(size, 64); ++k) {
        const unsigned op = data[k] % 12;
        if (op < std::size(kWrappers)) {
            shape.Wrap(kWrappers[op]);
        } else if (op == 8) {
            shape.Close();
        } else if (op == 9 || op == 10) {
            const unsigned pick = ++k < size ? data[k] : 0;
            shape.List(kListKinds[pick % std::size(kListKinds)],
                       kBodies[pick / std::size(kListKinds) % std::size(kBodies)]);
        } else {
            shape.LongBlockThenTwo();
        }
    }
    const MailHtmlBounds bounds;
    const BoundedMailHtml page = BoundMailHtml(shape.Html(), bounds);
    Check(page, bounds);
    if (page.shape == BoundedMailHtml::Shape::TextOnly)
        return; // too large or too costly: its text alone
    QTextDocument document;
    document.setHtml(page.html);
    const QString differs = MeaningDiffers(shape.ShownByABrowser(), document);
    if (!differs.isEmpty()) {
        std::fprintf(stderr, "the page means another thing to the viewer: %s\n", qPrintable(differs));
        std::abort();
    }
}

// The bytes as a letter: the second byte repeats its parts, then its subject, its sender and its
// parts, apart by U+0002. A part's first character says what it is: an HTML text, a plain text, a
// plain text whose note goes up to a U+0003, a file sent as an attachment under the name that
// follows, or a part named by the content id that follows.
void CheckLetter(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    static const int kRepeats[] = {1, 2, 7, 100, 3000, 20000};
    const int repeats = kRepeats[data[0] % std::size(kRepeats)];
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split(QChar(2));
    ParsedMail mail;
    mail.subject = fields.value(0).repeated(data[0] / 6 % 4 == 3 ? 30000 : 1);
    mail.from = fields.value(1);
    std::vector<MailPart> parts;
    for (qsizetype k = 2; k < fields.size(); ++k) {
        const QString& field = fields[k];
        if (field.isEmpty())
            continue;
        const QString rest = field.mid(1);
        MailPart part;
        part.data = rest.toUtf8();
        switch (field[0].unicode() % 5) {
        case 0:
            part.kind = MailPart::Kind::Html;
            part.text = rest;
            break;
        case 1:
            part.kind = MailPart::Kind::Text;
            part.text = rest;
            break;
        case 2:
            part.kind = MailPart::Kind::Text;
            part.note = rest.section(QChar(3), 0, 0);
            part.text = rest.section(QChar(3), 1);
            break;
        case 3:
            part.fileName = rest;
            part.attached = true;
            break;
        default:
            part.contentId = rest;
            part.contentType = QStringLiteral("image/png");
            break;
        }
        parts.push_back(part);
    }
    for (int r = 0; r < repeats && mail.parts.size() < 20000; ++r)
        mail.parts.insert(mail.parts.end(), parts.begin(), parts.end());

    static QTemporaryDir folder;
    std::vector<MailPart> listed;
    QString error;
    if (!WriteMessagePage(folder.path(), mail, &listed, &error)) {
        std::fprintf(stderr, "the page is not written: %s\n", qPrintable(error));
        std::abort();
    }
    QFile file(MessagePageFile(folder.path()));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QString page = QString::fromUtf8(file.readAll()); // without its byte-order mark
    const MailHtmlBounds bounds;
    const QString broken = BoundsBroken(page, bounds);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "the whole page breaks the bounds: %s\n", qPrintable(broken));
        std::abort();
    }
    const auto attached = std::count_if(mail.parts.begin(), mail.parts.end(),
                                        [](const MailPart& part) { return part.attached; });
    const auto listedAttached =
        std::count_if(listed.begin(), listed.end(), [](const MailPart& part) { return part.attached; });
    if (listedAttached != attached) {
        std::fprintf(stderr, "%lld of %lld attachments listed\n", static_cast<long long>(listedAttached),
                     static_cast<long long>(attached));
        std::abort();
    }
    QTextDocument document;
    document.setHtml(page);
    document.setTextWidth(600);
    document.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // the viewer's layout needs an application, none of its windows
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    // the fonts the layout finds once and keeps for good (fontconfig's own caches), found before
    // any input, so that the leak check of an input does not take them for its leaks
    QTextDocument fonts;
    fonts.setHtml(QStringLiteral("<p>主题: 空 来源: a@b 附件: 无 <b>bold</b> <i>italic</i> … Ελλάδα Россия "
                                 "한국어 日本語 العربية עברית ไทย हिन्दी 😀</p><hr><pre>x</pre><h1>h</h1>"));
    fonts.setTextWidth(600);
    fonts.size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // the first byte picks the bounds: as shipped, or small enough that flattening, text alone
    // and cutting are reached with small pages; or a page made long; or a page of lists and blocks;
    // or a whole letter
    const uint8_t pick = data[0];
    if ((pick & 15) == 4) {
        CheckMeaning(data + 1, size - 1);
        return 0;
    }
    if ((pick & 15) == 12) {
        CheckLetter(data + 1, size - 1);
        return 0;
    }
    QString html = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    MailHtmlBounds bounds;
    if ((pick & 3) == 2) {
        // as shipped, with a page of 2,000 to 400,000 characters (the rest of the byte picks the
        // length): what follows the first U+0001 again and again after what comes before it
        const qsizetype length = qsizetype(2000 * std::pow(200.0, double(pick >> 2) / 63));
        const qsizetype mark = html.indexOf(QChar(1));
        const QString unit = html.mid(mark + 1);
        const QString head = html.left(std::max<qsizetype>(mark, 0));
        html = head + unit.repeated(std::max<qsizetype>(1, (length - head.size()) /
                                                               std::max<qsizetype>(unit.size(), 1)));
    } else if (pick & 1) {
        bounds.maxDepth = 3 + pick % 8;
        bounds.maxTableDepth = pick % 5;
        bounds.maxElements = 4 + pick % 40;
        bounds.maxChars = 64 + (pick >> 3) * 64;
    }
    Check(BoundMailHtml(html, bounds, CarriedPictures()), bounds);
    const BoundedMailHtml plain = BoundPlainText(html, bounds);
    Check(plain, bounds);
    CheckPlainText(html, plain);
    return 0;
}
