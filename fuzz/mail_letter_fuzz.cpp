// libFuzzer harness of the reading of a received letter: any bytes, read as a fetched message is
// read (the MIME walk of platform/mailmodule/GMimeMail.cpp), are written as the letter's page
// (messaging/mail/MailPage.cpp), which reads the HTML of its texts and the "cid:" references in
// them. Nothing crashes; the texts of the page together keep the bounds of one page
// (tests/common/BoundedPageChecks.h); nothing received is lost: every part the page does not
// list is a text it shows whole or a picture it shows in place, a part that names a file is a
// file, a letter is never read as nothing, and one whose raw text is shown is listed whole as it
// came. Not part of the build: see scripts/fuzz-mail-letter.
#include "messaging/mail/MailPage.h"
#include "platform/mailmodule/MailModuleParts.h"

#include "BoundedPageChecks.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedMail mail = GMimeParseMessage(raw);
    // a body (what follows the header's blank line) with any text in it is never read as nothing
    static const QRegularExpression headerEnd(QStringLiteral("\\r?\\n\\r?\\n"));
    const QRegularExpressionMatch end = headerEnd.match(QString::fromLatin1(raw));
    if (mail.parts.empty() && end.hasMatch() && !raw.mid(end.capturedEnd()).trimmed().isEmpty())
        Fail("a letter is read as nothing");
    std::vector<MailPart> listed;
    QString error;
    if (!WriteMessagePage(folder.path(), mail, &listed, &error))
        Fail("the page was not written:", error);
    const QByteArray bytes = ReadAll(MessagePageFile(folder.path()));
    if (!bytes.startsWith("\xEF\xBB\xBF<p>"))
        Fail("the page does not begin with its line");
    const QString page = QString::fromUtf8(bytes.mid(3));

    // the texts after the page's first line and the notes of the bounds
    const qsizetype firstLine = page.indexOf(QLatin1StringView("</p>\r\n"));
    if (firstLine < 0)
        Fail("the page does not begin with its line");
    QString texts = page.mid(firstLine + 6);
    static const QRegularExpression note(QStringLiteral("<p>（[^<>]*）</p>\r\n"));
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
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File && !part.fileName.trimmed().isEmpty())
            Fail("a named file is read as a text:", part.fileName);
        notes += !part.note.isEmpty();
    }
    if (notes > 1)
        Fail("more than one raw text");
    if (notes == 1 && std::none_of(listed.begin(), listed.end(), [&raw](const MailPart& part) {
            return part.fileName == QStringLiteral("原始邮件.eml") && part.data == raw;
        }))
        Fail("a raw text is shown without its letter listed whole");
    for (const MailPart& part : mail.parts) {
        if (IsListed(listed, part) || part.kind != MailPart::Kind::File)
            continue;
        if (part.attached)
            Fail("an attachment is not listed:", part.fileName);
        if (std::find(shown.begin(), shown.end(), part.data) == shown.end())
            Fail("a part is lost:", part.contentType + u' ' + part.contentId);
    }
    return 0;
}
