// The parameters, senders and dates of a letter's header in the shapes mail programs write them:
// parameters read from the unfolded value, a quoted value ending at its closing quote (as
// Python's email package reads them with its default policy); the sender's address as Python's
// address parser reads it; dates that are no RFC 5322 date read as mail programs read them.
#include "MailReceiveFixture.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"

#include <QFile>
#include <QStringEncoder>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// What the reader made of a letter, part by part: "text <its text>" and "file <name> <bytes>",
// a note before a text that has one (the letter shown raw).
std::string PartsRead(const ParsedMail& mail)
{
    QStringList parts;
    for (const MailPart& part : mail.parts) {
        QString text = part.kind == MailPart::Kind::File
                           ? QString(u"file "_s + part.fileName + u' ' + QString::fromUtf8(part.data))
                           : QString(u"text "_s + part.text.trimmed());
        if (!part.note.isEmpty())
            text = u"(note) "_s + text;
        parts << text;
    }
    return parts.join(u" | "_s).toStdString();
}

QByteArray InWindows1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

// Boundaries and charsets as Python's default policy reads them, and as the mail programs that
// wrote them meant them; each letter reads whole: its text and its file.
TEST(MailHeaderParameters, BoundariesAndCharsetsReadFromTheUnfoldedValueUpToTheClosingQuote)
{
    struct Case
    {
        const char* shape;
        QByteArray contentType; // the field's value as the letter writes it, folds and all
        QByteArray boundary;    // of its boundary lines; none for a one-part text
    };
    const Case cases[] = {
        // folded inside its quotes, as Outlook-era programs wrote it: the fold's blank stays
        {"boundary folded in its quotes",
         "multipart/mixed;\r\n\tboundary=\"----=_NextPart\r\n _000_0002_01BFC036.AE309650\"",
         "----=_NextPart _000_0002_01BFC036.AE309650"},
        {"boundary folded at a tab", "multipart/mixed; boundary=\"=_Part\r\n\t_7\"", "=_Part\t_7"},
        {"parameter after a quoted boundary without ';'",
         "multipart/mixed; boundary=\"B\" type=\"text/plain\"", "B"},
        {"comment after a quoted boundary", "multipart/mixed; boundary=\"B\" (mailer 2.1); x=1", "B"},
        {"parameter after an unquoted boundary without ';'", "multipart/mixed; boundary=B type=text/plain",
         "B"},
        // RFC 2231's form first, the plain one after it: the first of the name counts
        {"extended boundary before the plain one", "multipart/mixed; boundary*=''B; boundary=\"other\"", "B"},
        // an unquoted boundary holding "=" (Python's default policy stops at it, and then finds
        // no part), as the programs that write it mean it
        {"unquoted boundary holding '='", "multipart/mixed; boundary=----=_Part_1_2.3", "----=_Part_1_2.3"},
        {"charset folded before a parameter without ';'",
         "text/plain; charset=\"Windows-1252\"\r\n format=flowed",
         {}},
        {"charset before a parameter without ';'", "text/plain; charset=\"Windows-1252\" format=flowed", {}},
        {"unquoted charset before a parameter without ';'",
         "text/plain; charset=Windows-1252 format=flowed",
         {}},
        {"charset and a comment", "text/plain; charset=\"Windows-1252\" (western); format=flowed", {}},
        {"charset folded after its '='", "text/plain; format=flowed; charset=\r\n \"windows-1252\"", {}},
    };
    const QString words = u"w1 Grüße aus Köln"_s;
    const QByteArray pdf = "%PDF-1.4 w2";
    for (const Case& c : cases) {
        QByteArray letter =
            "From: a@pelto.test\r\nSubject: s\r\nMIME-Version: 1.0\r\nContent-Type: " + c.contentType +
            "\r\n";
        std::string expected;
        if (c.boundary.isEmpty()) {
            letter += "Content-Transfer-Encoding: 8bit\r\n\r\n" + InWindows1252(words) + "\r\n";
            expected = "text " + words.toStdString();
        } else {
            letter += "\r\nThis is a multi-part message in MIME format.\r\n\r\n--" + c.boundary +
                      "\r\nContent-Type: text/plain; charset=\"windows-1252\"\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n\r\nw1 Gr=FC=DFe aus K=F6ln\r\n\r\n--" +
                      c.boundary +
                      "\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n\r\n" +
                      pdf.toBase64() + "\r\n\r\n--" + c.boundary + "--\r\n";
            expected = "text " + words.toStdString() + " | file a.pdf " + pdf.toStdString();
        }
        EXPECT_EQ(PartsRead(ParseMailMessage(letter)), expected) << c.shape;
    }
}

// File names are read by the same rule: from the unfolded value, a quoted one up to its closing
// quote, an unquoted one up to another parameter written without its ';'.
TEST(MailHeaderParameters, FileNamesReadAsTheOtherParameters)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"attachment; filename=a.pdf size=3", u"a.pdf"_s},
        {"attachment; filename=a.pdf (scanned)", u"a.pdf"_s},
        {"attachment; filename=\"a.pdf\" size=3", u"a.pdf"_s},
        {"attachment;\r\n filename=\"Quote\r\n 2026.pdf\"", u"Quote 2026.pdf"_s},
        // a blank inside an unquoted name, as the program that wrote it means it
        {"attachment; filename=Quote 2026.pdf", u"Quote 2026.pdf"_s},
        // "(…)" inside a name, as Windows names a second copy: a comment only where nothing but
        // blanks or ";" follows it
        {"attachment; filename=Report (final).pdf", u"Report (final).pdf"_s},
        {"attachment; filename=Copy of invoice (1).pdf", u"Copy of invoice (1).pdf"_s},
        {"attachment; filename=\xE6\x8A\xA5\xE4\xBB\xB7\xE5\x8D\x95 (2).xls", u"报价单 (2).xls"_s},
        {"attachment; filename=a.pdf (scanned) ; size=3", u"a.pdf"_s},
        {"attachment; filename=Scan (3).pdf size=3", u"Scan (3).pdf"_s},
    };
    const QByteArray pdf = "%PDF-1.4 w2";
    for (const auto& [disposition, name] : cases) {
        const QByteArray letter =
            "From: a@pelto.test\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n"
            "Content-Type: text/plain\r\n\r\nw1\r\n--B\r\nContent-Type: application/pdf\r\n"
            "Content-Disposition: " +
            disposition + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + pdf.toBase64() + "\r\n--B--\r\n";
        EXPECT_EQ(PartsRead(ParseMailMessage(letter)),
                  "text w1 | file " + name.toStdString() + ' ' + pdf.toStdString())
            << disposition.toStdString();
    }
}

// Two octet-stream files whose type's unquoted names hold "(…)": each listed under its own name.
TEST(MailHeaderParameters, NamesWithACopyNumberKeepIt)
{
    const QByteArray pdf = "%PDF-1.4 w2";
    QByteArray letter = "From: a@pelto.test\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n"
                        "Content-Type: text/plain\r\n\r\nw1\r\n";
    for (const QByteArray name :
         {"Scan (3).pdf", "\xE5\x90\x88\xE5\x90\x8C (final).docx", "\xE5\x90\x88\xE5\x90\x8C (2).docx"}) {
        letter += "--B\r\nContent-Type: application/octet-stream; name=" + name +
                  "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + pdf.toBase64() + "\r\n";
    }
    letter += "--B--\r\n";
    const std::string file = " " + pdf.toStdString();
    EXPECT_EQ(PartsRead(ParseMailMessage(letter)), "text w1 | file Scan (3).pdf" + file +
                                                       " | file 合同 (final).docx" + file +
                                                       " | file 合同 (2).docx" + file);
}

// The sender's address as Python's address parser reads the first mailbox of From (the
// expectations are its reading); a sender that gives only a name ("Zhang San", or a letter cut
// inside its From field) is shown by that name, and of a list that begins with one the first
// address counts.
TEST(MailHeaderParameters, TheSenderIsTheFirstAddressAsPythonReadsAddresses)
{
    const std::pair<QByteArray, QString> senders[] = {
        {"zhang(comment)@example.cn", u"zhang@example.cn"_s},
        {"zhang(office)@example(head).cn", u"zhang@example.cn"_s},
        {"zhang @ example . cn", u"zhang@example.cn"_s},
        {"Pete(A wonderful \\) chap) <pete(his account)@silly.test(his host)>", u"pete@silly.test"_s},
        {"John Doe <jdoe@machine(comment).  example>", u"jdoe@machine.example"_s},
        {"zhang@example.cn (Zhang (the) San)", u"zhang@example.cn"_s},
        {"zhang@example.cn Zhang", u"zhang@example.cn"_s},
        {"<zhang(c)@x.cn>", u"zhang@x.cn"_s},
        {"Zhang <zhang@example.cn", u"zhang@example.cn"_s},
        {"Zhang\r\n <zhang@x.cn>", u"zhang@x.cn"_s},
        {"\"zhang\"@example.cn", u"zhang@example.cn"_s},
        {"\"zhang san\"@example.cn", u"\"zhang san\"@example.cn"_s},
        {"Zhang <\"zhang san\"@x.cn>", u"\"zhang san\"@x.cn"_s},
        {"zhang@[127.0.0.1]", u"zhang@[127.0.0.1]"_s},
        {"MAILER-DAEMON", u"MAILER-DAEMON"_s},
        {"<zhang>", u"zhang"_s},
        {"Zhang San", u"Zhang San"_s},
        {"James H", u"James H"_s},
        {"\"Zhang San\"", u"Zhang San"_s},
        {"=?utf-8?B?5byg5LiJ?=", u"张三"_s},
        {"Zhang San <>", u"Zhang San"_s},
        {"Zhang San, zhang@x.cn", u"zhang@x.cn"_s},
        {"team: a@b.cn, c@d.cn;", u"a@b.cn"_s},
        {"team: Zhang <c@d.cn>, e@f.cn;", u"c@d.cn"_s},
        {"undisclosed-recipients:;", QString()},
        {"zhang@example.cn; li@x.cn", u"zhang@example.cn"_s},
        {", , zhang@x.cn", u"zhang@x.cn"_s},
        // a ")" without its "(" (Python takes "Zhang" for the address)
        {"Zhang) <zhang@x.cn>", u"zhang@x.cn"_s},
        {")zhang@x.cn", u")zhang@x.cn"_s},
    };
    for (const auto& [from, address] : senders) {
        const ParsedMail mail = ParseMailMessage("From: " + from + "\r\nSubject: s\r\n\r\nw1\r\n");
        EXPECT_EQ(mail.from.toStdString(), address.toStdString()) << from.toStdString();
    }
}

// Dates as the desktop lists them (in its time, Asia/Shanghai in the tests): a date with a zone at
// that instant; one without a zone ("2026-12-07 09:30:00", "12/07/2026 09:30") at the wall time it
// writes; a dotted time as the time it writes; a date without a time as its day alone.
TEST(MailHeaderParameters, DatesReadAsTheWriterWroteThem)
{
    const std::pair<QByteArray, const char*> dates[] = {
        {"2026-12-07 09:30:00", "2026-12-07 09:30:00"},
        {"2026-12-15 10:00:00", "2026-12-15 10:00:00"},
        {"2026/12/15 10:00:00", "2026-12-15 10:00:00"},
        {"12/15/2026 10:00", "2026-12-15 10:00:00"},
        {"Tue, 15 Dec 2026 10:00:00", "2026-12-15 10:00:00"},
        {"07-Dec-2026 09:30:00", "2026-12-07 09:30:00"},
        {"2026-12-07T09:30:00", "2026-12-07 09:30:00"},
        {"Tue, 15 Dec 2026 10.00.00 +0800", "2026-12-15 10:00:00"},
        {"Tue, 15 Dec 2026 10.00 +0800", "2026-12-15 10:00:00"},
        {"15 Dec 2026", "2026-12-15"},
        {"2026-12-07", "2026-12-07"},
        {"Mon, 7 Dec 2026", "2026-12-07"},
        // with a zone: the instant, in the desktop's time
        {"2026-12-07 09:30:00 +0800", "2026-12-07 09:30:00"},
        {"12/07/2026 09:30:00 +0000", "2026-12-07 17:30:00"},
        {"2026-12-07T09:30:00+01:00", "2026-12-07 16:30:00"},
        {"Mon, 7 Dec 2026 09:30:00 +0800", "2026-12-07 09:30:00"},
        {"Mon, 07 Dec 2026 09:30:00 +0800 (CST)", "2026-12-07 09:30:00"},
        {"7 Dec 26 01:30 GMT", "2026-12-07 09:30:00"},
        {"Mon, 7 Dec 126 01:30:00 +0000", "2026-12-07 09:30:00"},
        {"Fri, 4 May 200", "2100-05-04"},
        {"Mon Dec  7 01:30:00 2026", "2026-12-07 01:30:00"},
        {"Sun, 6 Dec 2026 20:30:00 -0500", "2026-12-07 09:30:00"},
        {"Tue, 15 Dec 2026 10:00:00 GMT", "2026-12-15 18:00:00"},
        {"Mon, 7 Dec 2026 09:30:00+0800", "2026-12-07 09:30:00"},
        {"Mon, 7 Dec 2026 01:30:00.882 0000", "2026-12-07 09:30:00"},
        {"yesterday", ""},
        {"2026-13-07 09:30:00", ""},
    };
    for (const auto& [date, listed] : dates) {
        const ParsedMail mail = ParseMailMessage("From: a@pelto.test\r\nDate: " + date + "\r\n\r\nw1\r\n");
        const QString shown = !mail.date.isValid() ? QString()
                              : mail.dayOnly       ? mail.date.toString(u"yyyy-MM-dd"_s)
                                             : mail.date.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        EXPECT_EQ(shown.toStdString(), listed) << date.toStdString();
    }
}

// Through Dovecot and the receive window: a letter whose boundary is folded inside its quotes
// lists its file and shows its text, and one from "zhang(office)@example.cn" dated
// "2026-12-07 09:30:00" lists its sender and time.
TEST_F(MailReceiveTest, FoldedBoundariesCommentedSendersAndNumericDatesReadInTheWindow)
{
    MessageLog log;
    const QByteArray boundary = "----=_NextPart _000_0002_01BFC036.AE309650";
    Put(u"1.folded"_s,
        Crlf("From: li@pelto.test\nTo: box@pelto.test\nSubject: quote\nDate: Mon, 7 Dec 2026 09:30:00 +0800\n"
             "MIME-Version: 1.0\nContent-Type: multipart/mixed;\n\tboundary=\"----=_NextPart\n "
             "_000_0002_01BFC036.AE309650\"\n\nThis is a multi-part message in MIME format.\n\n--" +
             boundary + "\nContent-Type: text/plain; charset=utf-8\n\n报价单见附件\n\n--" + boundary +
             "\nContent-Type: application/pdf; name=\"quote.pdf\"\nContent-Transfer-Encoding: base64\n\n" +
             QByteArray("%PDF-1.4 quote").toBase64() + "\n\n--" + boundary + "--\n"));
    Put(u"2.sender"_s, Crlf("From: zhang(office)@example.cn\nTo: box@pelto.test\nSubject: hello\n"
                            "Date: 2026-12-07 09:30:00\n\nw1\n"));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 2u);
    EXPECT_EQ(m_receiver.mails[1].sender, u"zhang@example.cn"_s);
    EXPECT_EQ(m_receiver.mailList->GetItemText(1, 3), u"zhang@example.cn"_s);
    // the wall time it writes, without a zone
    EXPECT_EQ(m_receiver.mails[1].time, u"2026-12-07 09:30:00"_s);

    Show(0);
    QFile file(m_receiver.PageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = WithoutAddedBreaks(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(page.contains(u"主题: quote 来源: li@pelto.test 附件: quote.pdf(1KB)"_s))
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"报价单见附件"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"原始邮件"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"JVBERi0"_s)) << page.toStdString(); // the file's base64
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    m_receiver.hide();
}

// Through Dovecot and the receive window: a sender without an address is listed by name, dates
// without a zone, with a dotted time or without a time as written, a file named "Report
// (final).pdf" under that name, and a GBK subject labelled gb2312 as written.
TEST_F(MailReceiveTest, NamesDatesAndFileNamesAsWrittenReachTheWindow)
{
    MessageLog log;
    const QByteArray pdf = "%PDF-1.4 final";
    Put(u"1.name"_s, Crlf("From: Zhang San\nTo: box@pelto.test\nSubject: =?gb2312?B?" +
                          QByteArray("\xC2\x93\xCF\xB5").toBase64() +
                          "?=\nDate: 2026-12-15 10:00:00\nMIME-Version: 1.0\n"
                          "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nw1\n"
                          "--B\nContent-Type: application/pdf\nContent-Disposition: attachment; "
                          "filename=Report (final).pdf\nContent-Transfer-Encoding: base64\n\n" +
                          pdf.toBase64() + "\n--B--\n"));
    Put(u"2.dotted"_s, Crlf("From: li@pelto.test\nTo: box@pelto.test\nSubject: dotted\n"
                            "Date: Tue, 15 Dec 2026 10.00.00 +0800\n\nw2\n"));
    Put(u"3.day"_s, Crlf("From: li@pelto.test\nTo: box@pelto.test\nSubject: day\nDate: 15 Dec 2026\n\nw3\n"));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 3u);
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 2).toStdString(), "2026-12-15 10:00:00");
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 3).toStdString(), "Zhang San");
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 4).toStdString(), "聯系");
    EXPECT_EQ(m_receiver.mailList->GetItemText(1, 2).toStdString(), "2026-12-15 10:00:00");
    EXPECT_EQ(m_receiver.mailList->GetItemText(2, 2).toStdString(), "2026-12-15");

    Show(0);
    QFile file(m_receiver.PageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = WithoutAddedBreaks(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(page.contains(u"主题: 聯系 来源: Zhang San 附件: Report (final).pdf(1KB)"_s))
        << page.toStdString();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    m_receiver.hide();
}

} // namespace
