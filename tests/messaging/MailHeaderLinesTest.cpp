// Header lines as mail programs and servers write them: a blank before a field's colon, a BOM
// before the first field, lines that are no field among the fields (with a colon or without, one
// or several), kept in the header only before a field mail programs write there; text lines shaped
// like fields under a header that runs into its text stay text. Each letter is read by our reader
// and judged beside Python's email package (tests/support/mail_letter_judge.py, which reads the
// header lines our reader reads otherwise as our reader does), and a few travel through the real
// Dovecot of the tests into the receive window.
#include "LetterReading.h"
#include "MailReceiveFixture.h"

#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTimeZone>

#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace headerlines {

QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\n";
    return lines;
}

QByteArray Encoded(const QString& text)
{
    return "=?utf-8?B?" + text.toUtf8().toBase64() + "?=";
}

const QByteArray kOffer = "%PDF-1.4\n" + QByteArray("offer line of the quote\n").repeated(40) + "%%EOF\n";
const QByteArray kSender = "From: =?utf-8?B?" + u"李经理"_s.toUtf8().toBase64() + "?= <li@pelto.test>\n";
const QByteArray kDate = "Date: Tue, 15 Dec 2026 10:00:00 +0800\n";

// The header of a letter: its sender, its subject and its date, then `more`.
QByteArray Head(const QByteArray& more)
{
    return kSender + "To: box@pelto.test\nSubject: " + Encoded(u"报价单"_s) + "\n" + kDate +
           "MIME-Version: 1.0\n" + more;
}

// A multipart/mixed letter's text and PDF, after its header lines (`header`): the text's part
// header and the PDF's, each as `textHead` and `pdfHead` say (their blank lines included).
QByteArray Mixed(const QByteArray& header,
                 const QByteArray& textHead = "Content-Type: text/plain; charset=utf-8\n\n",
                 const QByteArray& pdfHead = "Content-Type: application/pdf; name=offer.pdf\n"
                                             "Content-Transfer-Encoding: base64\n\n")
{
    return header + "Content-Type: multipart/mixed; boundary=B\n\n--B\n" + textHead +
           "w1 附件是报价单\n--B\n" + pdfHead + Base64Lines(kOffer) + "--B--\n";
}

// Received fields of a gateway that dropped the indent of their continuations: one line that is no
// field after each, with the time (and so a colon); `lines` 2: two, the time on the second.
QByteArray UnindentedTrace(int fields, int lines = 1)
{
    QByteArray trace;
    for (int i = 0; i < fields; ++i)
        trace += "Received: from relay" + QByteArray::number(i) + ".pelto.test (relay [192.0.2." +
                 QByteArray::number(i + 1) + "])\nby mx" + QByteArray::number(i) +
                 ".pelto.test (Postfix) with ESMTP id 4Tq" + QByteArray::number(i) +
                 (lines > 1 ? "\n" : " ") + "for <box@pelto.test>; Tue, 15 Dec 2026 10:00:0" +
                 QByteArray::number(i % 10) + " +0800\n";
    return trace;
}

const QByteArray kPatch =
    "commit dd2c4f1e9a7b3c5d8e0f2a4b6c8d0e1f3a5b7c9d\nAuthor: Zhang San <zhang@pelto.test>\n"
    "Date:   Tue Dec 15 10:00:00 2026 +0800\n\n    w20 Round amounts to the cent\n\n"
    "diff --git a/bill.c b/bill.c\n--- a/bill.c\n+++ b/bill.c\n@@ -1 +1 @@\n-x = 1;\n"
    "+x = 2;\n";

struct Case
{
    std::string shape;
    QByteArray letter; // LF line ends; read with CRLF ones, as a mailbox holds it
    QString subject;   // what the list and the page show
    QString sender;    // likewise
    QStringList words; // on the page
    std::vector<std::pair<QString, QByteArray>> files; // listed, in their order (LF line ends)
    QStringList absent;                                // words of header lines, not on the page
    // The named rule by which our reading departs from Python's where the judge does not read as
    // we do: the case's own expectations hold the reading.
    const char* departs = nullptr;
};

std::vector<Case> Cases()
{
    const QByteArray plain = Head("Content-Type: text/plain; charset=utf-8\n");
    const QByteArray html = u"<html><body><p>w5 您好，附件是本周报价单。</p></body></html>"_s.toUtf8();
    return {
        // fields mail programs write, read as those fields
        {"a blank before the subject's colon",
         Mixed(kSender + "To: box@pelto.test\nSubject : " + Encoded(u"报价单"_s) + "\n" + kDate +
               "MIME-Version: 1.0\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s, u"附"_s},
         {{u"offer.pdf"_s, kOffer}}},
        {"a blank before the colon of a part's type",
         Mixed(Head({}), "Content-Type: text/plain; charset=utf-8\n\n",
               "Content-Type : application/pdf; name=offer.pdf\nContent-Transfer-Encoding: base64\n\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"offer.pdf"_s, kOffer}}},
        {"a BOM before the first field",
         Mixed("\xEF\xBB\xBF" + Head({})),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"offer.pdf"_s, kOffer}}},
        {"14 continuations of Received fields that lost their indent",
         Mixed(UnindentedTrace(14) + Head({})),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"offer.pdf"_s, kOffer}}},
        {"a field name holding a blank before the letter's type (a gb18030 HTML in base64)",
         kSender + "To: box@pelto.test\nSubject: " + Encoded(u"报价单"_s) + "\n" + kDate +
             "X Mailer: office 16\nMIME-Version: 1.0\nContent-Type: text/html; charset=gb18030\n"
             "Content-Transfer-Encoding: base64\n\n" +
             Base64Lines(ToGb18030(QString::fromUtf8(html))),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w5"_s, u"您"_s, u"周"_s, u"单"_s},
         {}},
        {"a line of a program's output before the fields, the header ending at a line of dashes",
         "* Waiting for a MIME message from STDIN...\n" + Head("Content-Type: text/plain\n") +
             "--\nw16 the text\n",
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w16"_s, u"text"_s},
         {}},
        {"a line that is no field among a part's fields, before its transfer encoding",
         Mixed(Head({}), "Content-Type: text/plain; charset=utf-8\n\n",
               "Content-Type: application/pdf; name=offer.pdf\nxyzzy\nContent-Transfer-Encoding: base64\n\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"offer.pdf"_s, kOffer}}},
        // lines shaped like fields that no field mail programs write follows: text
        {"a greeting, a telephone and a fax number under a header that runs into its text",
         plain + "王经理您好 w6\nTel: 13800138000\nFax: 0755-8888-6666\n\n谢谢 w7\n",
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"王"_s, u"您"_s, u"w6"_s, u"Tel"_s, u"13800138000"_s, u"Fax"_s, u"6666"_s, u"谢"_s, u"w7"_s},
         {}},
        {"a signature's telephone and fax under a header that runs into its text",
         plain + "Regards w8\nTel: 0755-8888-1234\nFax: 0755-8888-5678\n\nw9 the next paragraph\n",
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"Regards"_s, u"w8"_s, u"Tel"_s, u"1234"_s, u"Fax"_s, u"5678"_s, u"w9"_s},
         {}},
        {"an order's lines under a part's header that runs into its text",
         Mixed(Head({}), "Content-Type: text/plain; charset=utf-8\nOrder confirmation w10\nOrder: 2026-118\n"
                         "Amount: 1200.00\n\nw11 thanks\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"Order"_s, u"confirmation"_s, u"w10"_s, u"118"_s, u"Amount"_s, u"1200"_s, u"w11"_s, u"w1"_s},
         {{u"offer.pdf"_s, kOffer}}},
        {"a signature's dashes before a field mail programs write, under a header that runs into its text",
         plain + "-- \nX-Sender: w12 li\n\nw13 the text\n",
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w12"_s, u"Sender"_s, u"w13"_s},
         {}},
        // a part's header holds Content-* fields: a patch whose part header's blank line is missing
        {"a patch attached as text, its part header's blank line missing",
         Mixed(Head({}), "Content-Type: text/plain; charset=utf-8\n\n",
               "Content-Type: text/x-patch; name=fix.patch\nContent-Disposition: attachment; "
               "filename=fix.patch\n" +
                   kPatch +
                   "--B\nContent-Type: application/pdf; name=offer.pdf\n"
                   "Content-Transfer-Encoding: base64\n\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"fix.patch"_s, kPatch.chopped(1)}, {u"offer.pdf"_s, kOffer}}},
        // the one line of a base64 content after a blank line that holds a blank
        {"a base64 content's only line, not pure base64, after a blank line of a space",
         Mixed(Head({}), "Content-Type: text/plain; charset=utf-8\n\n",
               "Content-Type: application/octet-stream; name=page.bin\nContent-Transfer-Encoding: base64\n \n"
               "PGh0*bWw+Cg==\n\n--B\nContent-Type: application/pdf; name=offer.pdf\n"
               "Content-Transfer-Encoding: base64\n\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"page.bin"_s, "<html>\n"}, {u"offer.pdf"_s, kOffer}}},
        {"a base64 content's only line of six letters after a blank line of a tab",
         Mixed(
             Head({}), "Content-Type: text/plain; charset=utf-8\n\n",
             "Content-Type: application/octet-stream; name=zero.bin\nContent-Transfer-Encoding: base64\n\t\n"
             "AAAAAA\n\n--B\nContent-Type: application/pdf; name=offer.pdf\n"
             "Content-Transfer-Encoding: base64\n\n"),
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w1"_s},
         {{u"zero.bin"_s, QByteArray(4, '\0')}, {u"offer.pdf"_s, kOffer}}},
        // a line that is no field followed by a continuation, then the fields (RFC 2822's obsolete
        // white space): the subject after it is read
        {"a line that is no field, its continuation, then the subject",
         kSender +
             "To: box@pelto.test\nReceived: from relay.pelto.test\nby mx.pelto.test\n"
             "  with ESMTP id w34\nSubject: " +
             Encoded(u"报价单"_s) + "\n" + kDate +
             "MIME-Version: 1.0\nContent-Type: text/plain\n\nw35 the text\n",
         u"报价单"_s,
         u"li@pelto.test"_s,
         {u"w35"_s, u"text"_s},
         {},
         {u"w34"_s, u"relay"_s},
         "a line that is no field followed by a continuation and then a field stays in the header"},
    };
}

// Paragraphs of a letter's text holding lines shaped like fields, a header or a part's header
// running into each: its blank line missing, or made of a space.
std::vector<Case> TextCases()
{
    const QByteArray plain = Head("Content-Type: text/plain; charset=utf-8\n");
    const QByteArray part = "Content-Type: text/plain; charset=utf-8\n";
    const QByteArray trace =
        "Received: from relay.pelto.test by mx.pelto.test\nwith ESMTP id 4Tq7; Tue, 15 Dec 2026 "
        "10:00:00 +0800\nIn-Reply-To: <a1@pelto.test>\nReferences: <a1@pelto.test>\n"
        "Thread-Topic: w30\nThread-Index: w31\nDKIM-Signature: v=1; d=pelto.test; "
        "s=w36\nList-Id: w37 <sales.pelto.test>\n";
    const QStringList form = {u"Hello"_s,       u"w26"_s,    u"form"_s, u"asks"_s,
                              u"Disposition"_s, u"inline"_s, u"w1"_s};
    std::vector<Case> cases;
    for (const QByteArray& blank : {QByteArray(), QByteArray(" \n")}) {
        const std::string under = blank.isEmpty() ? ", its blank line missing" : ", its blank line a space";
        const auto add = [&](const char* what, const QByteArray& letter, const QStringList& words,
                             std::vector<std::pair<QString, QByteArray>> files = {}, QStringList absent = {},
                             const char* departs = nullptr) {
            cases.push_back({what + under, letter, u"报价单"_s, u"li@pelto.test"_s, words, std::move(files),
                             std::move(absent), departs});
        };
        add("an Outlook forward under a header",
            plain + blank +
                "Hi Li, w21\nPlease see the quotation below.\n____\nFrom: Wang Wu <wang@pelto.test>\n"
                "Sent: Monday, December 14, 2026 9:00 AM\nTo: Li\nSubject: Quotation Q4\n\nw22 the prices\n",
            {u"Hi"_s, u"w21"_s, u"Please"_s, u"quotation"_s, u"Wang"_s, u"Sent"_s, u"Monday"_s, u"Q4"_s,
             u"w22"_s});
        add("a notice of a meeting under a header",
            plain + blank +
                u"各位：\n明天下午开会，请准时参加。\nDate: 明天下午3点\nTo: 各位同事\n\n谢谢\n"_s.toUtf8(),
            {u"各"_s, u"明"_s, u"准"_s, u"3"_s, u"同"_s, u"事"_s, u"谢"_s});
        add("two paragraphs and a subject line under a header",
            plain + blank + u"第一段文字\n第二段文字\nSubject: 报价单 w23\n\n谢谢\n"_s.toUtf8(),
            {u"一"_s, u"二"_s, u"段"_s, u"w23"_s, u"谢"_s});
        add("an answer of a server under a header",
            plain + blank +
                "The server answers w24\nHTTP/1.1 200 OK\nContent-Type: application/json\n\n{\"id\": 7}\n",
            {u"server"_s, u"w24"_s, u"HTTP"_s, u"200"_s, u"OK"_s, u"application"_s, u"json"_s, u"id"_s});
        add("notes written with a blank before the colon under a header",
            plain + blank + "Note : the meeting moves to Friday. w27\nPS : bring the contract.\n",
            {u"Note"_s, u"meeting"_s, u"Friday"_s, u"w27"_s, u"PS"_s, u"contract"_s});
        add("a French subject line under a header",
            plain + blank + "Objet : la reunion w28\nDate : lundi\n\nmerci w29\n",
            {u"Objet"_s, u"w28"_s, u"lundi"_s, u"merci"_s, u"w29"_s});
        add("an answer of an interface under a part's header",
            Mixed(Head({}),
                  part + blank + u"我们的接口返回如下:\nContent-Type: application/json\n"_s.toUtf8()),
            {u"们"_s, u"接"_s, u"application"_s, u"json"_s, u"w1"_s, u"附"_s}, {{u"offer.pdf"_s, kOffer}});
        add("two lines before a part's disposition",
            Mixed(Head({}), part + blank + "Hello Li, w26\nthe form asks for\nContent-Disposition: inline\n"),
            form, {{u"offer.pdf"_s, kOffer}});
        // a header line, not text: a gateway's unindented continuation before fields of other names
        add("an unindented continuation before fields of other names",
            Head("Content-Type: text/plain; charset=utf-8\n" + trace) + blank +
                "w32 the text\nw39 and more\n",
            {u"w32"_s, u"text"_s, u"w39"_s}, {}, {u"w30"_s, u"w31"_s, u"w36"_s, u"w37"_s, u"ESMTP"_s},
            "a line that is no field before fields mail programs write stays in the header");
        // two lines that are no field in a row are text, though a field follows them
        add("two unindented lines after a Received field",
            Head("Content-Type: text/plain; charset=utf-8\n" + UnindentedTrace(2, 2)) + blank +
                "w38 the text\n",
            {u"4Tq0"_s, u"relay1"_s, u"Postfix"_s, u"4Tq1"_s, u"w38"_s});
    }
    return cases;
}

QByteArray Lf(QByteArray data)
{
    return data.replace("\r\n", "\n");
}

// The words of a page after its first line: runs of ASCII letters and digits, and each Chinese
// character.
QSet<QString> PageWords(const QString& folder)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(ReadAll(MessagePageFile(folder))));
    const QString text = document.toPlainText().section(u'\n', 1);
    QSet<QString> words;
    static const QRegularExpression word(u"[A-Za-z0-9]+|[\\x{3400}-\\x{9FFF}]"_s);
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured());
    return words;
}

QString Missing(const QStringList& wanted, const QSet<QString>& shown)
{
    QStringList missing;
    for (const QString& word : wanted) {
        if (!shown.contains(word))
            missing << word;
    }
    return missing.join(u' ');
}

class MailHeaderLinesTest : public MailTest
{
};

TEST_F(MailHeaderLinesTest, HeaderLinesAreReadAsMailProgramsWriteThemAndTextLinesStayText)
{
    const QString folder = m_dir.filePath(u"page"_s);
    QByteArray records;
    std::vector<Case> cases = Cases();
    for (Case& c : TextCases())
        cases.push_back(std::move(c));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const QByteArray letter = Crlf(c.letter);
        const ParsedMail mail = ParseMailMessage(letter);
        std::vector<MailPart> listed;
        QString error;
        ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
        records += letter_reading::JudgeRecord(letter, mail, listed, folder);
        EXPECT_EQ(mail.subject.toStdString(), c.subject.toStdString());
        EXPECT_EQ(mail.from.toStdString(), c.sender.toStdString());
        EXPECT_EQ(mail.date, QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(8 * 3600)));
        const QSet<QString> shown = PageWords(folder);
        EXPECT_EQ(Missing(c.words, shown).toStdString(), "");
        for (const QString& word : c.absent)
            EXPECT_FALSE(shown.contains(word)) << word.toStdString();
        EXPECT_EQ(listed.size(), c.files.size());
        for (size_t i = 0; i < std::min(listed.size(), c.files.size()); ++i) {
            EXPECT_EQ(AttachmentFileName(listed[i], int(i) + 1).toStdString(),
                      c.files[i].first.toStdString());
            EXPECT_EQ(Lf(listed[i].data), c.files[i].second);
            EXPECT_FALSE(listed[i].cut);
        }
    }

    // and Python's email package, where the reader reads header lines otherwise as it does, reads
    // nothing more of them
    const QString file = m_dir.filePath(u"records"_s);
    ASSERT_TRUE(WriteAll(file, records));
    QProcess judge;
    judge.setStandardInputFile(file);
    judge.start(u"/usr/bin/python3"_s, {SourceDir() + u"/tests/support/mail_letter_judge.py"_s});
    ASSERT_TRUE(judge.waitForFinished(120000));
    const QList<QByteArray> verdicts = judge.readAllStandardOutput().split('\n');
    ASSERT_GE(verdicts.size(), qsizetype(cases.size())) << judge.readAllStandardError().toStdString();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QJsonObject verdict = QJsonDocument::fromJson(verdicts[qsizetype(i)]).object();
        if (cases[i].departs)
            continue;
        EXPECT_TRUE(verdict.value(u"ok"_s).toBool())
            << cases[i].shape << ": " << verdicts[qsizetype(i)].toStdString();
    }
}

// A letter the end cuts inside a part's header, that header never reaching its blank line: a file
// whose last line is the beginning of a field is cut (not a file of the cut line's bytes), with or
// without the line end a POP3 server adds; a text letter whose header runs to its end, or whose one
// line of text the end leaves, is whole.
TEST_F(MailHeaderLinesTest, APartCutInsideItsHeaderIsCut)
{
    const QByteArray png =
        "Content-Type: image/png;\n name=\"redball.png\"\nContent-Transfer-Encoding: base64\n";
    const QByteArray mixed = Head(
        "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nw1 the text\n--B\n");
    struct Cut
    {
        std::string shape;
        QByteArray letter;
        bool file; // the part judged is a file (else the letter's text)
        bool cut;
    };
    std::vector<Cut> table;
    for (const QByteArray& last : {QByteArray("Content-T"), QByteArray("Content-Descriptio")}) {
        for (const QByteArray& end : {QByteArray(), QByteArray("\n")}) {
            const std::string at = last.toStdString() + (end.isEmpty() ? "" : ", a line end after it");
            table.push_back({"a letter of one file, cut to " + at, Head(png) + last + end, true, true});
            table.push_back({"a multipart's file, cut to " + at, mixed + png + last + end, true, true});
        }
    }
    table.push_back({"a letter of one file whose header ends at the letter's end", Head(png), true, true});
    table.push_back({"a text letter whose header ends at the letter's end",
                     Head("Content-Type: text/plain\n"), false, false});
    table.push_back({"a text letter whose header runs into one word", Head({}) + "Thanks", false, false});
    for (const Cut& c : table) {
        SCOPED_TRACE(c.shape);
        for (const bool crlf : {false, true}) {
            const ParsedMail mail = ParseMailMessage(crlf ? Crlf(c.letter) : c.letter);
            const auto found = std::find_if(mail.parts.begin(), mail.parts.end(), [&](const MailPart& part) {
                return c.file ? part.fileName == u"redball.png"_s : part.kind == MailPart::Kind::Text;
            });
            if (!c.file && found == mail.parts.end())
                continue; // a text letter without words: nothing to judge
            ASSERT_NE(found, mail.parts.end());
            EXPECT_EQ(found->cut, c.cut) << found->data.toStdString();
        }
    }
}

class MailHeaderLinesServerTest : public MailReceiveTest
{
};

// Through the real Dovecot of the tests and the receive window: the list's subject and sender, the
// page's words and what 下载附件 saves.
TEST_F(MailHeaderLinesServerTest, LettersOfSuchHeadersAreListedAndShownWhole)
{
    std::vector<Case> cases;
    for (Case& c : Cases()) {
        const QByteArray shape(c.shape.c_str());
        if (shape.startsWith("a blank before the subject") || shape.startsWith("14 continuations") ||
            shape.startsWith("a greeting") || shape.startsWith("a patch") ||
            shape.startsWith("a line that is no"))
            cases.push_back(std::move(c));
    }
    for (Case& c : TextCases()) {
        const QByteArray shape(c.shape.c_str());
        if (shape.startsWith("an Outlook forward") || shape.startsWith("an answer of an interface") ||
            shape.startsWith("notes written") || shape.startsWith("an unindented continuation"))
            cases.push_back(std::move(c));
    }
    // each its own subject, "r<n> 报价单", whatever order the server lists them in
    for (size_t i = 0; i < cases.size(); ++i) {
        const QByteArray n = QByteArray::number(i);
        Put(QString::number(i) + u".header"_s,
            Crlf(cases[i].letter.replace(Encoded(u"报价单"_s),
                                         QByteArray("r" + n + " " + Encoded(u"报价单"_s)))));
    }
    MessageLog log;
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), cases.size()) << log.Last().toStdString();
    for (int row = 0; row < int(cases.size()); ++row) {
        const QString subject = m_receiver.mails[size_t(row)].subject;
        const size_t i = size_t(subject.section(u' ', 0, 0).mid(1).toInt());
        ASSERT_LT(i, cases.size()) << subject.toStdString();
        const Case& c = cases[i];
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(subject.toStdString(), QString(u"r%1 "_s.arg(i) + c.subject).toStdString());
        EXPECT_EQ(m_receiver.mails[size_t(row)].sender.toStdString(), c.sender.toStdString());
        Show(row);
        ASSERT_EQ(m_receiver.ShownUid(), m_receiver.mails[size_t(row)].uid) << log.Last().toStdString();
        const QString page = m_receiver.browser->toPlainText();
        EXPECT_TRUE(page.startsWith(u"主题: "_s + subject + u" 来源: "_s + c.sender))
            << page.left(200).toStdString();
        for (const QString& word : c.words)
            EXPECT_TRUE(page.contains(word)) << word.toStdString();
        if (c.files.empty())
            continue;
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        EXPECT_EQ(saved.size(), qsizetype(c.files.size())) << log.Last().toStdString();
        for (qsizetype k = 0; k < std::min(saved.size(), qsizetype(c.files.size())); ++k)
            EXPECT_EQ(Lf(ReadAll(target + u'/' + saved[k])), c.files[size_t(k)].second)
                << saved[k].toStdString();
    }
}

} // namespace headerlines
