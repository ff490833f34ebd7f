// Letters where several of the reader's rules meet: stray lines in a header of a letter cut at its
// boundary line, and a rendering ended inside its last line beside a whole one that a boundary
// line ends.
#include "MailFixture.h"

#include "platform/mail/MailMime.h"

using namespace Qt::StringLiterals;

namespace {

QString ShownWords(const ParsedMail& mail)
{
    QString text;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File)
            text += part.text + u'\n';
    }
    return text;
}

const MailPart* ListedOfType(const ParsedMail& mail, const QString& type)
{
    for (const MailPart& part : mail.parts) {
        if (part.kind == MailPart::Kind::File && part.contentType == type)
            return &part;
    }
    return nullptr;
}

class MailMergedReaderTest : public MailTest
{
};

// A header with lines that are no field before real fields, its letter cut right after the
// boundary line that begins the last part's end (no line end): the header holds every field.
TEST_F(MailMergedReaderTest, StrayHeaderLinesAndALetterEndingAtABoundaryLine)
{
    const QByteArray head =
        "From: a@pelto.test\nSubject: s\nMIME-Version: 1.0\nReceived: from a\nxyzzy\n"
        "References: <a@b>\n<c@d>\nX-Mailer: Foxmail\nX Mailer Foxmail\n"
        "Content-Type: multipart/alternative; boundary=A\n\n"
        "--A\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
        "dzEg5Lit5paH\n";
    for (const QByteArray& end : {QByteArray("--A"), QByteArray("--A\n"), QByteArray("--"), QByteArray("")}) {
        SCOPED_TRACE(end.toStdString());
        const ParsedMail mail = ParseMailMessage("From x@y Mon Jan  1 00:00:00 2024\n" + head + end);
        EXPECT_EQ(mail.subject, u"s"_s);
        EXPECT_EQ(mail.from, u"a@pelto.test"_s);
        EXPECT_TRUE(ShownWords(mail).contains(u"w1 中文"_s)) << ShownWords(mail).toStdString();
        EXPECT_FALSE(ShownWords(mail).contains(u"xyzzy"_s));
    }
}

// An alternative whose plain text a boundary line ends and whose HTML the letter's end cuts inside
// its last line: the plain text is shown, the HTML listed as what it holds. With the line end that
// every letter a server hands over ends with, the HTML is whole by its bytes and shown.
TEST_F(MailMergedReaderTest, ARenderingTheLettersEndCutsInsideALineGivesWayToAClosedOne)
{
    const QByteArray start =
        "Subject: s\nContent-Type: multipart/alternative; boundary=\"E\"\n\n"
        "--E\nContent-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: base64\n\n";
    const QByteArray html =
        "--E\nContent-Type: text/html; charset=\"utf-8\"\nContent-Transfer-Encoding: base64\n\n";
    struct Case
    {
        const char* what;
        QByteArray plain; // the plain text's base64 line
        QByteArray end;   // the HTML's base64 as far as the letter holds it
        QString shown;
        QString notShown;
    };
    const Case cases[] = {
        // "Hello World!" with one base64 letter over, "<p>Hello Wor"
        {"one letter over, cut inside the line", "SGVsbG8gV29ybGQhA", "PHA+SGVsbG8gV29y", u"Hello World!"_s,
         u"Hello Wor\n"_s},
        {"whole plain, cut inside the line", "SGVsbG8gV29ybGQh", "PHA+SGVsbG8gV29y", u"Hello World!"_s,
         u"Hello Wor\n"_s},
        {"cut at a line end", "SGVsbG8gV29ybGQh", "PHA+SGVsbG8gV29y\n", u"<p>Hello Wor"_s, u"Hello World!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedMail mail = ParseMailMessage(start + c.plain + "\n\n" + html + c.end);
        const QString shown = ShownWords(mail);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(c.notShown)) << shown.toStdString();
        // the rendering not shown is listed with what the letter holds of it
        const MailPart* other =
            ListedOfType(mail, c.shown.startsWith(u"<p>"_s) ? u"text/plain"_s : u"text/html"_s);
        if (other == nullptr) {
            ADD_FAILURE() << "the rendering not shown is not listed";
            continue;
        }
        EXPECT_TRUE(other->data == "<p>Hello Wor" || other->data == "Hello World!")
            << other->data.toStdString();
    }
}

// A header whose blank line is missing, followed by its multipart's first boundary line: a
// boundary holding ":" (as Yahoo writes them) makes the line look like a field, yet the parts begin
// there.
TEST_F(MailMergedReaderTest, AHeaderWithoutItsBlankLineEndsAtItsOwnBoundaryLine)
{
    for (const QByteArray& boundary : {QByteArray("B"), QByteArray("0-328740690-1189354317=:31362")}) {
        SCOPED_TRACE(boundary.toStdString());
        const ParsedMail mail = ParseMailMessage(
            "Subject: s\nContent-Type: multipart/mixed; boundary=\"" + boundary +
            "\"\nMIME-Version: 1.0\n--" + boundary + "\nContent-Type: text/plain\n\nw1 the text\n--" +
            boundary + "\nContent-Type: application/pdf; name=a.pdf\n\n%PDF-1.4\n--" + boundary + "--\n");
        EXPECT_EQ(mail.subject, u"s"_s);
        EXPECT_EQ(ShownWords(mail), u"w1 the text\n"_s);
        const MailPart* pdf = ListedOfType(mail, u"application/pdf"_s);
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(pdf->data, "%PDF-1.4");
    }
}

// A From field written with blanks before its colon, as the letter's first line, is the sender,
// not the mailbox's line of the envelope.
TEST_F(MailMergedReaderTest, AFromFieldWithBlanksBeforeItsColonIsTheSender)
{
    const struct
    {
        QByteArray first;
        QString from;
    } cases[] = {
        {"From  : John Doe <jdoe@machine(comment).  example>", u"jdoe@machine.example"_s},
        {"From : a@pelto.test", u"a@pelto.test"_s},
        {"From\t: a@pelto.test", u"a@pelto.test"_s},
        // the envelope's line: the From field after it is the sender
        {"From x@y.test Mon Jan  1 00:00:00 2024\nFrom: a@pelto.test", u"a@pelto.test"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const ParsedMail mail = ParseMailMessage(c.first + "\r\nSubject  : s\r\n\r\nw1\r\n");
        EXPECT_EQ(mail.from, c.from);
        EXPECT_EQ(mail.subject, u"s"_s);
        EXPECT_EQ(ShownWords(mail).trimmed(), u"w1"_s);
    }
}

} // namespace
