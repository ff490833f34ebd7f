// libFuzzer harness of the reading of a received letter: any bytes, read as a fetched message is
// read (the MIME walk of platform/mailmodule/GMimeMail.cpp), are written as the letter's page
// (messaging/mail/MailPage.cpp), which reads the HTML of its texts and the "cid:" references in
// them. Nothing crashes; the texts of the page together keep the bounds of one page
// (tests/common/BoundedPageChecks.h); nothing received is lost: every part the page does not
// list is a text it shows whole or a picture it shows in place, the words of every plain text it
// shows are on the page, no shown text carries a file's name (its file is listed after it), a
// letter whose body holds text (a header's lines that no field holds among it) is never read as
// nothing, a forwarded letter is the bytes it stood
// in the letter as, and a letter whose raw text is shown is listed whole as it came and shows its
// beginning, whatever its lines. Not part of the build: see scripts/fuzz-mail-letter.
#include "messaging/mail/MailPage.h"
#include "platform/mailmodule/MailModuleParts.h"

#include "BoundedPageChecks.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsListed(const std::vector<MailPart>& listed, const MailPart& part)
{
    return std::any_of(listed.begin(), listed.end(), [&part](const MailPart& other) {
        return other.data.constData() == part.data.constData() && other.data.size() == part.data.size() &&
               other.contentId == part.contentId && other.kind == part.kind;
    });
}

// The words the seeds write ("w1", "w23"), as a text holds them.
QSet<QString> Words(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\bw[0-9]{1,6}\\b"));
    QSet<QString> words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured(0));
    return words;
}

// Whether a line is a header field as mail programs write it ("Name: value").
bool IsFieldLine(const QByteArray& line)
{
    static const QRegularExpression field(QStringLiteral("^[A-Za-z0-9_-]+:"));
    return field.match(QString::fromLatin1(line)).hasMatch();
}

// Whether a letter holds a line of content: a line with a character in a header's content (the
// letter's own, or a part's after a line of a boundary a header before it announces), which marks
// no boundary itself. A header ends at its blank line, or at its first line that is no field or its
// continuation (a line of blanks, a line of text, a boundary line): such a line is content, unless
// fields follow it up to the header's blank line, or it is the one line before the blank line of a
// base64 part's header and cannot begin base64. A multipart's text before its first boundary
// line or after its closing line (its prologue and epilogue) is no content; a boundary the text of
// a prologue names is no multipart's.
bool HoldsContent(const QByteArray& raw)
{
    static const QRegularExpression announced(QStringLiteral("boundary\\s*=\\s*\"?([^\"\\r\\n;]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> lines = raw.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // for each line, whether a field follows it before the next empty line or line of "--"
    std::vector<bool> fieldAfter(size_t(lines.size()) + 1, false);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray& next = i + 1 < lines.size() ? lines[i + 1] : QByteArray();
        const bool ends = i + 1 >= lines.size() || next.isEmpty() || next.startsWith("--");
        fieldAfter[size_t(i)] = !ends && (IsFieldLine(next) || fieldAfter[size_t(i) + 1]);
    }
    QSet<QByteArray> boundaries;
    // what the letter's end left of a line of a boundary
    const auto cutBoundary = [&](qsizetype i) {
        return i == lines.size() - 1 && !raw.endsWith('\n') && lines[i].startsWith('-') &&
               std::any_of(boundaries.begin(), boundaries.end(), [&](const QByteArray& b) {
                   return QByteArray("--" + b + "--").startsWith(lines[i]);
               });
    };
    static const QRegularExpression base64Line(QStringLiteral("^[A-Za-z0-9+/=]+$"));
    bool inHeader = true;
    bool base64 = false;    // the header says its content is sent in base64
    bool fields = false;    // the header holds a field so far
    bool multipart = false; // the header says so
    bool face = false;      // in a prologue or an epilogue
    bool begun = false;     // blank lines before the header's first line end nothing
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QByteArray trimmed = line.trimmed();
        begun = begun || !trimmed.isEmpty();
        if (!begun)
            continue;
        QByteArray mark = line.startsWith("--") ? line.mid(2) : QByteArray();
        while (!mark.isEmpty() && (mark.back() == ' ' || mark.back() == '\t'))
            mark.chop(1);
        const bool closing = mark.endsWith("--") && boundaries.contains(mark.chopped(2));
        if ((line.startsWith("--") && (boundaries.contains(mark) || closing)) || cutBoundary(i)) {
            inHeader = !closing;
            fields = false;
            base64 = false;
            face = closing;
            multipart = false;
            continue;
        }
        if (inHeader) {
            const bool field = line.contains(':') && !line.startsWith(' ') && !line.startsWith('\t') &&
                               !line.left(line.indexOf(':')).trimmed().contains(' ');
            const bool continuation =
                fields && (line.startsWith(' ') || line.startsWith('\t')) && !trimmed.isEmpty();
            // what the letter's end left of a header line inside a multipart
            static const QRegularExpression name(QStringLiteral("^[!-9;-~]+$"));
            const bool cutName = i == lines.size() - 1 && !raw.endsWith('\n') && !boundaries.isEmpty() &&
                                 name.match(QString::fromLatin1(line)).hasMatch();
            // a line the reader skips: the one line before the blank line after a base64 part's
            // fields, that cannot begin base64
            const bool skipped =
                fields && base64 && i + 1 < lines.size() && lines[i + 1].isEmpty() &&
                !(trimmed.size() % 4 == 0 && base64Line.match(QString::fromLatin1(trimmed)).hasMatch());
            if (line.isEmpty() || ((field || continuation || cutName || skipped || fieldAfter[size_t(i)]) &&
                                   !line.startsWith("--"))) {
                for (QRegularExpressionMatchIterator it = announced.globalMatch(QString::fromLatin1(line));
                     it.hasNext();)
                    boundaries.insert(it.next().captured(1).toLatin1());
                multipart = multipart || line.toLower().contains("multipart");
                base64 = base64 || (field && line.toLower().contains("base64"));
                fields = fields || field;
                if (line.isEmpty()) {
                    inHeader = false;
                    face = multipart;
                }
                continue;
            }
            // the header ends here, and its content begins (after a line of blanks)
            inHeader = false;
            face = multipart;
            if (trimmed.isEmpty())
                continue;
        }
        if (!face && !trimmed.isEmpty())
            return true;
    }
    return false;
}

constexpr qsizetype kRawShownAtLeast = 256 * 1024 - 64 * 1024 - 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedMail mail = GMimeParseMessage(raw);
    if (mail.parts.empty() && HoldsContent(raw))
        Fail("a letter is read as nothing");
    std::vector<MailPart> listed;
    QString error;
    if (!WriteMessagePage(folder.path(), mail, &listed, &error))
        Fail("the page was not written:", error);
    const QByteArray bytes = ReadAll(MessagePageFile(folder.path()));
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        Fail("the page does not begin with its byte-order mark");
    const QString page = QString::fromUtf8(bytes.mid(3));

    // the texts after the page's first line (a paragraph of its own, whatever its style, whose
    // text has its "<" escaped) and the notes of the bounds
    const qsizetype firstLine = page.indexOf(QLatin1StringView("</p>"));
    if (!page.startsWith(QLatin1StringView("<p")) || firstLine < 0)
        Fail("the page does not begin with its line");
    QString texts = page.mid(firstLine + 4);
    if (texts.startsWith(QLatin1StringView("\r\n")))
        texts.remove(0, 2);
    static const QRegularExpression note(QStringLiteral("<p[^<>]*>（[^<>]*）</p>(\r\n)?"));
    texts.remove(note);
    const QString broken = BoundsBroken(texts, MailHtmlBounds{});
    if (!broken.isEmpty())
        Fail("the texts together break the bounds:", broken);
    if (texts.contains(QLatin1StringView("<script")))
        Fail("a script reaches the viewer");

    // every part the page does not list is a text or a picture it shows
    std::vector<QByteArray> shown;
    static const QRegularExpression source(QStringLiteral("<img src=\"(cid-[^\"/]+)\""));
    for (QRegularExpressionMatchIterator it = source.globalMatch(texts); it.hasNext();)
        shown.push_back(ReadAll(folder.path() + u'/' + it.next().captured(1)));
    qsizetype notes = 0;
    const MailPart* rawText = nullptr;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File && !part.fileName.isEmpty())
            Fail("a shown text carries a file's name:", part.fileName);
        if (part.note.contains(QStringLiteral("原始邮件.eml"))) {
            ++notes;
            rawText = &part;
        }
    }
    if (notes > 1)
        Fail("more than one raw text");
    const bool listedWhole = std::any_of(listed.begin(), listed.end(), [&raw](const MailPart& part) {
        return part.fileName == QStringLiteral("原始邮件.eml") && part.data == raw;
    });
    if (rawText && !listedWhole)
        Fail("a raw text is shown without its letter listed whole");
    if (rawText && (!raw.startsWith(rawText->data) ||
                    rawText->data.size() < std::min<qsizetype>(raw.size(), kRawShownAtLeast)))
        Fail("a raw text does not show the letter's beginning");
    for (const MailPart& part : mail.parts) {
        if (IsListed(listed, part) || part.kind != MailPart::Kind::File)
            continue;
        if (part.attached)
            Fail("an attachment is not listed:", part.fileName);
        if (std::find(shown.begin(), shown.end(), part.data) == shown.end())
            Fail("a part is lost:", part.contentType + u' ' + part.contentId);
    }

    // a forwarded letter is saved as it stood in the letter (one sent encoded, decoded)
    static const QRegularExpression encoded(
        QStringLiteral("content-transfer-encoding\\s*:(?!\\s*[78]bit\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    const bool encodedParts = encoded.match(QString::fromLatin1(raw)).hasMatch();
    for (const MailPart& part : mail.parts) {
        if (encodedParts)
            break;
        if (part.kind == MailPart::Kind::File && part.contentType == QStringLiteral("message/rfc822") &&
            !raw.contains(part.data))
            Fail("a forwarded letter is not saved as it stood");
    }

    // the words of every plain text shown whole are on the page
    const QString pageText = QString(texts).remove(QChar(u'\u200B'));
    const QSet<QString> onPage = Words(pageText);
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::Text || IsListed(listed, part))
            continue;
        const QSet<QString> lost = Words(part.text) - onPage;
        if (!lost.isEmpty())
            Fail("the words of a text are not on the page:", QStringList(lost.values()).join(u' '));
    }
    return 0;
}
