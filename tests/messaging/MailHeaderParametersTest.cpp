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

// The sender's address as Python's address parser reads the first mailbox of From (the
// expectations are its reading), but that a name alone is no address: "Zhang San" names no
// sender, and of a list that begins with one the first address counts.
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
        {"Zhang San", QString()},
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

// Dates written as numbers ("2026-12-07 09:30:00", "12/07/2026 09:30") or without a time read as
// mail programs read them, a date without a zone as UTC; RFC 5322 dates as before.
TEST(MailHeaderParameters, DatesMailProgramsWriteOutsideTheStandardRead)
{
    const auto utc = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone::utc());
    };
    const std::pair<QByteArray, QDateTime> dates[] = {
        {"2026-12-07 09:30:00", utc(7, 9, 30)},
        {"12/07/2026 09:30", utc(7, 9, 30)},
        {"2026/12/07 09:30:00", utc(7, 9, 30)},
        {"2026-12-07 09:30:00 +0800", utc(7, 1, 30)},
        {"12/07/2026 09:30:00 +0800", utc(7, 1, 30)},
        {"07-Dec-2026 09:30:00", utc(7, 9, 30)},
        {"2026-12-07", utc(7, 0, 0)},
        {"7 Dec 2026", utc(7, 0, 0)},
        {"Mon, 7 Dec 2026 09:30:00 +0800", utc(7, 1, 30)},
        {"Mon, 07 Dec 2026 09:30:00 +0800 (CST)", utc(7, 1, 30)},
        {"7 Dec 26 01:30 GMT", utc(7, 1, 30)},
        {"Mon Dec  7 01:30:00 2026", utc(7, 1, 30)},
        {"Sun, 6 Dec 2026 20:30:00 -0500", utc(7, 1, 30)},
        {"yesterday", QDateTime()},
        {"2026-13-07 09:30:00", QDateTime()},
    };
    for (const auto& [date, expected] : dates) {
        const ParsedMail mail = ParseMailMessage("From: a@pelto.test\r\nDate: " + date + "\r\n\r\nw1\r\n");
        EXPECT_EQ(mail.date, expected)
            << date.toStdString() << " read " << mail.date.toString(Qt::ISODate).toStdString();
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
    // 09:30 UTC, listed in the local time of the tests (Asia/Shanghai)
    EXPECT_EQ(m_receiver.mails[1].time, QDateTime(QDate(2026, 12, 7), QTime(9, 30), QTimeZone::utc())
                                            .toLocalTime()
                                            .toString(u"yyyy-MM-dd HH:mm:ss"_s));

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

} // namespace
