// Where a letter's bytes end: a forwarded letter sent in a transfer encoding is saved as the letter;
// a part is named 不完整 only where its own bytes say the letter's end cut them, a boundary line cut
// short adds nothing to the part before it, and a cut outside what a rendering shows never hides
// it. Read directly and through the real Dovecot of the tests and the receive window.
#include "MailCutLetters.h"
#include "MailReceiveFixture.h"

#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace mailcuts {

QString ShownText(const ParsedMail& mail)
{
    QString text;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File)
            text += part.text + u'\n';
    }
    return text;
}

QString Notes(const ParsedMail& mail)
{
    QString notes;
    for (const MailPart& part : mail.parts)
        notes += part.note;
    return notes;
}

bool IsRaw(const ParsedMail& mail)
{
    return std::any_of(mail.parts.begin(), mail.parts.end(),
                       [](const MailPart& part) { return part.fileName == u"原始邮件.eml"_s; });
}

class MailCutsTest : public MailTest
{
protected:
    // The letter's page written: its first line as the viewer shows it, and the parts it lists.
    QString Listing(const ParsedMail& mail, std::vector<MailPart>* listed)
    {
        const QString folder = m_dir.filePath(u"page"_s);
        QString error;
        if (!WriteMessagePage(folder, mail, listed, &error))
            return error;
        QFile file(MessagePageFile(folder));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QTextDocument page;
        page.setHtml(QString::fromUtf8(file.readAll()));
        return page.toPlainText().section(u'\n', 0, 0);
    }

    const QByteArray pdf = "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(366) + "%%EOF\n";
    const QByteArray text = "--B\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n";
    const QByteArray attached = "--B\nContent-Type: application/pdf; name=offer.pdf\n"
                                "Content-Disposition: attachment; filename=offer.pdf\n"
                                "Content-Transfer-Encoding: base64\n";
    const QByteArray mixed = Head("multipart/mixed; boundary=B");
};

// A forwarded letter whose part says base64 or quoted-printable is listed and saved as the letter
// it stands for, its transfer encoding undone.
TEST_F(MailCutsTest, AForwardedLetterSentInATransferEncodingIsSavedAsTheLetter)
{
    const QByteArray inner =
        Crlf(u"From: b@pelto.test\nSubject: 报价单\nMIME-Version: 1.0\n"
             "Content-Type: text/plain; charset=utf-8\n\n李经理您好 w7, 附件是本周报价单=。\n"_s.toUtf8());
    const QByteArray encodings[] = {"base64", "BASE64", "quoted-printable", " Quoted-Printable "};
    for (const QByteArray& encoding : encodings) {
        SCOPED_TRACE(encoding.toStdString());
        const QByteArray lines =
            encoding.trimmed().toLower() == "base64" ? Base64Lines(inner) : QuotedPrintable(inner) + "\n";
        const ParsedMail mail = ParseMailMessage(Crlf(mixed + "\n" + text +
                                                      "--B\nContent-Type: message/rfc822\n"
                                                      "Content-Transfer-Encoding: " +
                                                      encoding + "\n\n" + lines + "--B--\n"));
        EXPECT_FALSE(IsRaw(mail));
        const auto forwarded = std::find_if(mail.parts.begin(), mail.parts.end(), [](const MailPart& part) {
            return part.contentType == u"message/rfc822"_s;
        });
        ASSERT_NE(forwarded, mail.parts.end());
        EXPECT_EQ(forwarded->data.toStdString(), inner.toStdString());
        EXPECT_FALSE(forwarded->cut);
    }
}

// The base64 of a part the letter's end ends (no boundary line after it) is judged by its own
// lines: up to the padding that ends it (a padded last group: whole), whatever follows; letters
// that leave a group open: cut; else a one-line content shorter than a full line, or a last line
// shorter than the one before it: whole; a full-length unpadded last line: cut. A missing line end
// at the letter's end says nothing by itself.
TEST_F(MailCutsTest, TheBase64ThatTheLettersEndEndsIsJudgedByItsOwnLines)
{
    const QByteArray small = "%PDF-1.4\n%%EOF\n"; // 15 bytes: one unpadded line of 20 letters
    const QByteArray padded = pdf + "x";          // its last group padded
    const QByteArray footer = "\n_______________________________________________\n"
                              "Sales mailing list\nSales@lists.pelto.test\n";
    struct Case
    {
        const char* shape;
        QByteArray lines; // what follows the file's header and blank line, up to the letter's end
        QByteArray data;  // the file's bytes, or what they begin with when it is cut or a footer's
                          // letters follow them
        bool cut;
    };
    const Case cases[] = {
        {"a 15-byte file in one unpadded line of 20 letters", Base64Lines(small), small, false},
        {"a 15-byte file in one line, no line end", Base64Lines(small).chopped(1), small, false},
        {"a padded last line, no line end", Base64Lines(padded).chopped(1), padded, false},
        {"a padded last line and a list's footer", Base64Lines(padded) + footer, padded, false},
        {"a padded last line and a footer without a line end", Base64Lines(padded) + footer.chopped(1),
         padded, false},
        {"a last line shorter than the one before, and a footer", Base64Lines(pdf) + footer, pdf, false},
        {"a last line shorter than the one before, no line end", Base64Lines(pdf).chopped(1), pdf, false},
        {"cut inside a group", Base64Lines(pdf).left(2001), pdf.left(1400), true},
        {"cut inside a group, a line end added by the server", Base64Lines(pdf).left(77 * 2 + 30) + "\n",
         pdf.left(114), true},
        {"cut after a line of full length", Base64Lines(pdf).left(77 * 3), pdf.left(171), true},
        {"cut after a line of full length, no line end", Base64Lines(pdf).left(77 * 3 - 1), pdf.left(171),
         true},
        {"one unpadded line of full length", Base64Lines(pdf.left(57)), pdf.left(57), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const ParsedMail mail = ParseMailMessage(Crlf(mixed + "\n" + text + attached + "\n" + c.lines));
        EXPECT_FALSE(IsRaw(mail));
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[1].cut, c.cut);
        EXPECT_TRUE(mail.parts[1].data.startsWith(c.data));
        if (!c.cut) {
            EXPECT_EQ(mail.parts[1].data, c.data);
        }
        std::vector<MailPart> listed;
        const QString size = QString::number((mail.parts[1].data.size() + 1023) / 1024);
        EXPECT_TRUE(
            Listing(mail, &listed)
                .endsWith(c.cut ? u"offer.pdf(%1KB, 不完整)"_s.arg(size) : u"offer.pdf(%1KB)"_s.arg(size)))
            << Listing(mail, &listed).toStdString();
    }
}

// A letter of one base64 text: a footer a list or a scanner added after its padding leaves it
// whole; letters that leave a group open still cut it.
TEST_F(MailCutsTest, ALetterOfOneBase64TextIsJudgedUpToItsPadding)
{
    const QByteArray html = u"<html><body><p>报价单第四季度 w2</p></body></html>\n"_s.toUtf8();
    const QByteArray head = Head("text/html; charset=utf-8") + "Content-Transfer-Encoding: base64\n\n";
    ASSERT_TRUE(html.toBase64().endsWith('='));
    struct Case
    {
        const char* shape;
        QByteArray letter;
        bool cut;
    };
    // unpadded, its last line short: a word after it is a trailer's
    const QByteArray unpadded =
        u"<html><body><p>报价单第四季度 w2</p><p>李经理您好, 附件是本周的报价单, 请查收。</p></body></html>\n"_s
            .toUtf8();
    ASSERT_EQ(unpadded.size() % 3, 0);
    const QByteArray unpaddedHead =
        Head("text/html; charset=utf-8") + "Content-Transfer-Encoding: base64\n\n" + Base64Lines(unpadded);
    const Case cases[] = {
        {"a one-word footer", unpaddedHead + "Unsubscribe\n", false},
        {"a one-word footer without a line end", unpaddedHead + "Disclaimer", false},
        {"a one-word footer after a blank line", unpaddedHead + "\nConfidential\n", false},
        {"a list's footer after unpadded letters", unpaddedHead + "\n-- \nSales mailing list\n", false},
        {"a list's footer",
         head + Base64Lines(html) + "\n-- \nSales mailing list\nhttps://lists.pelto.test/\n", false},
        {"a scanner's line", head + Base64Lines(html) + "Scanned by MailGuard: clean\n", false},
        {"a footer without a line end", head + Base64Lines(html) + "Sales mailing list", false},
        {"letters that leave a group open", head + Base64Lines(html).left(30) + "\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const ParsedMail mail = ParseMailMessage(Crlf(c.letter));
        ASSERT_FALSE(mail.parts.empty());
        EXPECT_EQ(mail.parts[0].kind, MailPart::Kind::Html);
        EXPECT_EQ(mail.parts[0].cut, c.cut);
        EXPECT_EQ(Notes(mail).contains(u"不完整"_s), c.cut) << Notes(mail).toStdString();
        if (!c.cut) {
            EXPECT_TRUE(ShownText(mail).contains(u"报价单第四季度 w2"_s));
        }
    }
}

// A trailer after a file's base64 (a list's footer, one word) holds none of its bytes and says
// nothing of its end, with the multipart's closing line after it or without: PHP writes a last file
// without one, and an unpadded file's last line is short. The lines of base64 letters are the
// file's, down to a last short line, and so are those a program wrote in chunks and a line a
// server spoiled among them.
TEST_F(MailCutsTest, ATrailerAfterTheBase64AddsNoByteOfTheFile)
{
    const QByteArray prices = TextFile(300); // 400 letters: five full lines and one of 20
    const QByteArray footer = "\n_______________________________________________\n"
                              "Sales mailing list\nSales@lists.pelto.test\nhttps://lists.pelto.test/sales\n";
    // lines of 64 letters, as some programs write them
    QByteArray narrow;
    for (qsizetype at = 0; at < prices.toBase64().size(); at += 64)
        narrow += prices.toBase64().mid(at, 64) + "\n";
    QByteArray spoiled = Base64Lines(prices);
    spoiled.insert(100, '!');
    struct Case
    {
        const char* shape;
        QByteArray lines;
        QByteArray data = {}; // the file's bytes, where they are not the price list's
        // its last line is a full one: without the closing line, the letter's end may have cut it
        bool lastLineFull = false;
    };
    const Case cases[] = {
        {"a list's footer", Base64Lines(prices) + footer},
        {"a list's footer without a line end", Base64Lines(prices) + footer.chopped(1)},
        {"one word", Base64Lines(prices) + "Unsubscribe\n"},
        {"one word after a blank line", Base64Lines(prices) + "\nDisclaimer\n"},
        {"lines of 64 letters and a footer", narrow + footer},
        {"base64 written in two chunks", Base64Lines(prices.left(150)) + Base64Lines(prices.mid(150))},
        {"base64 written in two chunks and a footer",
         Base64Lines(prices.left(150)) + Base64Lines(prices.mid(150)) + footer},
        {"a stray byte inside a line", spoiled},
        {"a stray byte inside its last line, a full one, and a footer",
         QByteArray(Base64Lines(TextFile(285))).insert(77 * 4 + 30, "\xff\xff") + footer, TextFile(285),
         true},
        {"two lines joined into one", QByteArray(Base64Lines(prices)).remove(76, 1)},
        {"two lines joined into one and a footer", QByteArray(Base64Lines(prices)).remove(76, 1) + footer},
    };
    const QByteArray head = "--B\nContent-Type: application/octet-stream; name=prices.csv\n"
                            "Content-Disposition: attachment; filename=prices.csv\n"
                            "Content-Transfer-Encoding: base64\n\n";
    for (const Case& c : cases) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::string(c.shape) + (closed ? ", closed" : ", no closing line"));
            const ParsedMail mail =
                ParseMailMessage(Crlf(mixed + "\n" + text + head + c.lines + (closed ? "--B--\n" : "")));
            EXPECT_FALSE(IsRaw(mail));
            ASSERT_EQ(mail.parts.size(), 2u);
            const QByteArray& data = c.data.isEmpty() ? prices : c.data;
            EXPECT_EQ(mail.parts[1].data.size(), data.size());
            EXPECT_EQ(mail.parts[1].data, data);
            EXPECT_EQ(mail.parts[1].cut, c.lastLineFull && !closed);
            std::vector<MailPart> listed;
            if (!mail.parts[1].cut) {
                EXPECT_TRUE(Listing(mail, &listed).endsWith(u"prices.csv(1KB)"_s))
                    << Listing(mail, &listed).toStdString();
            }
        }
    }
}

// A last line of nothing but dashes after a part (what the letter's end left of the boundary line
// after it: "-", "--", or the dashes a boundary begins with) is that line, cut short: it adds
// nothing to the part, nor makes it cut, also after a blank line after its base64.
TEST_F(MailCutsTest, ADashOnlyLastLineIsTheBoundaryLineAndAddsNothing)
{
    const QByteArray notes = TextFile(804);
    ASSERT_EQ(notes.size(), 804);
    struct Boundary
    {
        QByteArray name;
        std::vector<QByteArray> cuts; // the last lines it may be cut to
    };
    const Boundary boundaries[] = {
        {"B", {"-", "--"}},
        {"----=_NextPart_000_0002_01DB2A3C.5E6F7A80", {"-", "--", "---", "----", "-----", "------"}},
        {"------------9A3F0C1B2D4E5F60718293A4", {"--", "----", "--------"}},
    };
    struct File
    {
        const char* shape;
        QByteArray header;
        QByteArray content; // before the line end that belongs to the boundary line
        QByteArray data;
    };
    const File files[] = {
        {"a text file",
         "Content-Type: text/plain; name=notes.txt\nContent-Disposition: attachment; "
         "filename=notes.txt\n",
         notes, notes},
        {"a base64 file",
         "Content-Type: application/pdf; name=offer.pdf\nContent-Transfer-Encoding: base64\n",
         Base64Lines(pdf).chopped(1), pdf},
        {"a base64 file and a blank line",
         "Content-Type: application/pdf; name=offer.pdf\nContent-Transfer-Encoding: base64\n",
         Base64Lines(pdf), pdf},
    };
    for (const Boundary& boundary : boundaries) {
        for (const File& file : files) {
            for (const QByteArray& cut : boundary.cuts) {
                SCOPED_TRACE(std::string(file.shape) + " cut to " + cut.toStdString() + " of " +
                             boundary.name.toStdString());
                const QByteArray letter =
                    Crlf(Head("multipart/mixed; boundary=\"" + boundary.name + "\"") + "\n--" +
                         boundary.name + "\n" + text.mid(4) + "--" + boundary.name + "\n" + file.header +
                         "\n" + file.content + "\n") +
                    cut;
                const ParsedMail mail = ParseMailMessage(letter);
                EXPECT_FALSE(IsRaw(mail));
                ASSERT_EQ(mail.parts.size(), 2u);
                EXPECT_TRUE(mail.parts[0].text.contains(u"w1 the text"_s));
                EXPECT_EQ(mail.parts[1].data.size(), file.data.size());
                EXPECT_EQ(mail.parts[1].data, file.data);
                EXPECT_FALSE(mail.parts[1].cut);
            }
        }
    }
}

// A cut inside a part of the HTML rendering that is not its HTML (an inline text file beside it in
// its related part) leaves the HTML whole: it is shown, and the cut part is listed 不完整.
TEST_F(MailCutsTest, ACutBesideTheHtmlOfARenderingStillShowsTheHtml)
{
    const QByteArray start =
        Head("multipart/alternative; boundary=A") +
        u"\n--A\nContent-Type: text/plain; charset=utf-8\n\nw1 the plain words\n--A\n"
        "Content-Type: multipart/related; boundary=R\n\n--R\nContent-Type: text/html; charset=utf-8\n\n"
        "<p>报价单第四季度 w2</p>\n--R\n"_s.toUtf8();
    struct Case
    {
        const char* shape;
        QByteArray part;
        QString listing;
    };
    const Case cases[] = {
        {"an inline text file cut inside a line",
         "Content-Type: text/plain; charset=utf-8; name=notes.txt\nContent-Disposition: inline; "
         "filename=notes.txt\n\nline 1 w5\nline 2 w6 and",
         u"notes.txt(1KB, 不完整)"_s},
        {"an inline base64 text file cut inside a group",
         "Content-Type: text/plain; charset=utf-8; name=notes.txt\nContent-Disposition: inline; "
         "filename=notes.txt\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(TextFile(900)).left(150),
         u"notes.txt(1KB, 不完整)"_s},
        {"a file cut inside a group",
         "Content-Type: application/pdf; name=offer.pdf\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(pdf).left(2001),
         u"offer.pdf(2KB, 不完整)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const ParsedMail mail = ParseMailMessage(Crlf(start + c.part));
        EXPECT_FALSE(IsRaw(mail));
        EXPECT_TRUE(ShownText(mail).contains(u"报价单第四季度 w2"_s)) << ShownText(mail).toStdString();
        EXPECT_FALSE(ShownText(mail).contains(u"w1 the plain words"_s));
        std::vector<MailPart> listed;
        const QString listing = Listing(mail, &listed);
        EXPECT_TRUE(listing.endsWith(c.listing)) << listing.toStdString();
        EXPECT_FALSE(listing.contains(u".html"_s)) << listing.toStdString();
    }
}

// An alternative whose closing line never comes shows its last rendering that holds words, as it
// does with the closing line there, and never lists it; the one before it is listed, the letter's
// end may have cut the one shown short. One the letter's end cuts inside a line gives way to a
// whole one, and is listed.
TEST_F(MailCutsTest, AnAlternativeWithoutItsClosingLineShowsItsLastRendering)
{
    const QByteArray html = "<html><body><p>w2 the html words</p></body></html>\n";
    const QByteArray start = Head("multipart/alternative; boundary=A") +
                             "\n--A\nContent-Type: text/plain; charset=utf-8\n\n"
                             "w1 the plain words\n--A\nContent-Type: text/html; charset=utf-8\n";
    struct Case
    {
        const char* shape;
        QByteArray rest;
        QString shown;
        QString hidden;
        QString listing;
    };
    const Case cases[] = {
        {"an HTML text", "\n" + html, u"w2 the html words"_s, u"w1"_s, u"附件1.txt(1KB)"_s},
        {"an HTML text and a blank line", "\n" + html + "\n", u"w2 the html words"_s, u"w1"_s,
         u"附件1.txt(1KB)"_s},
        {"an HTML text in quoted-printable",
         "Content-Transfer-Encoding: quoted-printable\n\n" + QuotedPrintable(html), u"w2 the html words"_s,
         u"w1"_s, u"附件1.txt(1KB)"_s},
        {"an HTML text in base64", "Content-Transfer-Encoding: base64\n\n" + Base64Lines(html),
         u"w2 the html words"_s, u"w1"_s, u"附件1.txt(1KB)"_s},
        {"an HTML text cut inside a line", "\n<p>w2 the html wo", u"w1 the plain words"_s, u"w2"_s,
         u"附件1.html(1KB, 不完整)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const ParsedMail mail = ParseMailMessage(Crlf(start + c.rest));
        EXPECT_FALSE(IsRaw(mail));
        EXPECT_TRUE(ShownText(mail).contains(c.shown)) << ShownText(mail).toStdString();
        EXPECT_FALSE(ShownText(mail).contains(c.hidden)) << ShownText(mail).toStdString();
        std::vector<MailPart> listed;
        const QString listing = Listing(mail, &listed);
        EXPECT_TRUE(listing.endsWith(c.listing)) << listing.toStdString();
    }
}

// A text whose header runs into it, its one line the letter's last without a line end, is whole.
TEST_F(MailCutsTest, ATextThatItsHeaderRunsIntoIsWholeWithoutALastLineEnd)
{
    const QByteArray heads[] = {"From: a@pelto.test\nSubject: s\nDate: Fri, 1 Mar 2024 09:30:00 +0800\n",
                                Head("text/plain; charset=utf-8"), Head("text/html; charset=utf-8")};
    const QByteArray lines[] = {"Thanks!", "w1", "<p>w1</p>", "See-you"};
    for (const QByteArray& head : heads) {
        for (const QByteArray& line : lines) {
            SCOPED_TRACE(QByteArray(head + line).toStdString());
            const ParsedMail mail = ParseMailMessage(Crlf(head) + line);
            EXPECT_FALSE(IsRaw(mail));
            ASSERT_EQ(mail.parts.size(), 1u);
            EXPECT_FALSE(mail.parts[0].cut);
            EXPECT_EQ(mail.parts[0].note, QString());
            EXPECT_EQ(mail.parts[0].data, line);
            EXPECT_EQ(mail.subject, u"s"_s);
        }
    }
}

// A uuencoded file with a line that cannot be uuencode between its begin and end lines (a line
// of text among them, a byte outside uuencode's letters inside one) is named 不完整; a whole one,
// its zeros written as blanks or as "`", is not.
TEST_F(MailCutsTest, AUuencodedFileWithADamagedLineIsIncomplete)
{
    const QByteArray data = pdf.left(400) + QByteArray(50, '\0');
    const QByteArray whole = Uuencoded(data, "offer.pdf");
    const qsizetype third = whole.indexOf('\n', whole.indexOf('\n', whole.indexOf('\n') + 1) + 1) + 1;
    struct Case
    {
        const char* shape;
        QByteArray lines;
        bool cut;
    };
    const Case cases[] = {
        {"whole", whole, false},
        {"whole, zeros as blanks", QByteArray(whole).replace('`', ' '), false},
        {"a line of text among its lines", QByteArray(whole).insert(third, "Tel: 0755-8888 6666\n"), true},
        {"a 0x7F inside a line", QByteArray(whole).replace(third + 10, 1, "\x7F"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const ParsedMail mail = ParseMailMessage(Crlf(mixed + "\n" + text +
                                                      "--B\nContent-Type: application/pdf; name=offer.pdf\n"
                                                      "Content-Transfer-Encoding: x-uuencode\n\n" +
                                                      c.lines + "--B--\n"));
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[1].cut, c.cut);
        if (!c.cut) {
            EXPECT_EQ(mail.parts[1].data, data);
        }
    }
}

// Through the real Dovecot of the tests and the receive window: a letter cut after its file's
// padded base64 and inside its closing line, and a forwarded letter sent in base64; what the page
// shows and what 下载附件 saves.
class MailCutsReceiveTest : public MailReceiveTest
{
};

TEST_F(MailCutsReceiveTest, CutAndForwardedLettersReadThroughTheServer)
{
    const QByteArray padded = "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(100) + "%%EOF\n";
    const QByteArray inner = Crlf(
        u"From: b@pelto.test\nSubject: 报价单\nContent-Type: text/plain; charset=utf-8\n\n李经理您好 w7\n"_s
            .toUtf8());
    Put(u"1.cut"_s,
        Crlf(Head("multipart/mixed; boundary=\"----=_NextPart_000\"").replace("Subject: s", "Subject: cut") +
             "\n------=_NextPart_000\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n"
             "------=_NextPart_000\nContent-Type: application/pdf; name=offer.pdf\n"
             "Content-Disposition: attachment; filename=offer.pdf\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(padded) + "\n----"));
    Put(u"2.forwarded"_s,
        Crlf(Head("multipart/mixed; boundary=B").replace("Subject: s", "Subject: forwarded") +
             "\n--B\nContent-Type: text/plain\n\nw3 see the letter below\n--B\nContent-Type: message/rfc822\n"
             "Content-Disposition: attachment; filename=original.eml\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(inner) + "--B--\n"));
    MessageLog log;
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"cut"_s, u"forwarded"_s})) << log.Last().toStdString();
    const struct
    {
        QString words;
        QString listing;
        QString name;
        QByteArray data;
    } shown[] = {{u"w1 the text"_s, u"附件: offer.pdf(2KB)"_s, u"offer.pdf"_s, padded},
                 {u"w3 see the letter below"_s, u"附件: original.eml(1KB)"_s, u"original.eml"_s, inner}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        Show(row);
        const QString page = m_receiver.browser->toPlainText();
        EXPECT_TRUE(page.contains(shown[row].words)) << page.toStdString();
        EXPECT_TRUE(page.section(u'\n', 0, 0).endsWith(shown[row].listing)) << page.toStdString();
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        ASSERT_EQ(saved, QStringList{shown[row].name}) << log.Last().toStdString();
        QFile file(target + u'/' + saved[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), shown[row].data);
    }
}

// Through the real Dovecot and the receive window: a PHP letter's last file and a list's footer
// after it, a picture the letter's end cuts after whole groups of four, and a letter of one base64
// HTML text with a word after it: what the page shows and lists, and what 下载附件 saves.
TEST_F(MailCutsReceiveTest, TrailersAndEndMarksReadThroughTheServer)
{
    const QByteArray prices = TextFile(300);
    const QByteArray picture = picture_files::Saved(picture_files::Noise(40), "png");
    const QByteArray html =
        u"<html><body><p>报价单第四季度 w2</p><p>李经理您好, 附件是本周的报价单, 请查收。</p></body></html>\n"_s
            .toUtf8();
    ASSERT_EQ(html.size() % 3, 0);
    const QByteArray file =
        "------=_NextPart_000\nContent-Type: application/octet-stream; name=%1\n"
        "Content-Disposition: attachment; filename=%1\nContent-Transfer-Encoding: base64\n\n";
    const QByteArray start =
        "\n------=_NextPart_000\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n";
    const QByteArray multipart = Head("multipart/mixed; boundary=\"----=_NextPart_000\"");
    Put(u"1.footer"_s, Crlf(QByteArray(multipart).replace("Subject: s", "Subject: footer") + start +
                            QByteArray(file).replace("%1", "prices.csv") + Base64Lines(prices) +
                            "\n_______________________________________________\nSales mailing list\n"
                            "Sales@lists.pelto.test\n"));
    // 57 bytes to a line: a cut after whole groups of four, its last line short
    const qsizetype kept = picture.size() / 2 / 57 * 57 + 30;
    Put(u"2.picture"_s, Crlf(QByteArray(multipart).replace("Subject: s", "Subject: picture") + start +
                             QByteArray(file).replace("%1", "scan.png") + Base64Lines(picture.left(kept))));
    Put(u"3.html"_s, Crlf(Head("text/html; charset=utf-8").replace("Subject: s", "Subject: html") +
                          "Content-Transfer-Encoding: base64\n\n" + Base64Lines(html) + "Unsubscribe\n"));
    MessageLog log;
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"footer"_s, u"picture"_s, u"html"_s})) << log.Last().toStdString();
    const struct
    {
        QString words;
        QString listing;
        QString name;
        QByteArray data;
    } shown[] = {{u"w1 the text"_s, u"附件: prices.csv(1KB)"_s, u"prices.csv"_s, prices},
                 {u"w1 the text"_s, u"附件: scan.png(%1KB, 不完整)"_s.arg((kept + 1023) / 1024),
                  u"scan.png"_s, picture.left(kept)}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        Show(row);
        const QString page = m_receiver.browser->toPlainText();
        EXPECT_TRUE(page.contains(shown[row].words)) << page.toStdString();
        EXPECT_TRUE(page.section(u'\n', 0, 0).endsWith(shown[row].listing)) << page.toStdString();
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        ASSERT_EQ(saved, QStringList{shown[row].name}) << log.Last().toStdString();
        QFile saving(target + u'/' + saved[0]);
        ASSERT_TRUE(saving.open(QIODevice::ReadOnly));
        EXPECT_EQ(saving.readAll(), shown[row].data);
    }
    Show(2);
    const QString page = m_receiver.browser->toPlainText();
    EXPECT_TRUE(page.contains(u"李经理您好"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"不完整"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(QChar(0xFFFD))) << page.toStdString(); // the word read as base64
    EXPECT_TRUE(page.section(u'\n', 0, 0).endsWith(u"附件: 无"_s)) << page.toStdString();
}

} // namespace mailcuts
