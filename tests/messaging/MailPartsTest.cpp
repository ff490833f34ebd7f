/*
 * Exercises the mail code from settings to viewer page: server addresses, attachment names,
 * pictures in an HTML body, templates, stored accounts, the parsing and writing of letters, saved
 * attachments and the size of a page. MailPart is what these stages share: ParseMailMessage fills
 * a ParsedMail with parts, WriteMessagePage shows the texts among them and hands back the parts to
 * be listed, and AttachmentListText, AttachmentFileName and SaveAttachments work from such parts.
 * Most tests are tables whose rows run through one loop, with the row's input as trace or message.
 * The account test and the write and read back test are sequences instead, where later checks rest
 * on files that earlier steps left.
 */
#include "MailFixture.h"

#include "common/BoundedPageChecks.h"
#include "messaging/mail/MailBody.h"
#include "messaging/mail/MailPage.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Each row goes through ParseMailServer and back out through Url, so the expected text shows both
// what was accepted and what was filled in: a missing scheme becomes the protocol's plain one, and
// a missing port becomes 25, 465, 110 or 995 by scheme.
TEST(MailServerAddress, TakesHostsPortsAndTheTwoSchemesOfEachProtocol)
{
    struct Case
    {
        QString text;
        MailProtocol protocol;
        QString url; // empty: refused
    };
    // Blanks around the address, a lone slash at its end and capitals in the scheme are tolerated,
    // and an IPv6 host keeps its brackets so that its colons are not read as a port. Refused are
    // the other protocol's scheme, foreign schemes, a user name, a path, a blank inside the host,
    // and ports outside 1 to 65535, such as 0 and 70000.
    const Case cases[] = {
        {u"smtp.qq.com"_s, MailProtocol::Smtp, u"smtp://smtp.qq.com:25"_s},
        {u" smtp.qq.com:587 "_s, MailProtocol::Smtp, u"smtp://smtp.qq.com:587"_s},
        {u"smtp://mail.x.cn:2525/"_s, MailProtocol::Smtp, u"smtp://mail.x.cn:2525"_s},
        {u"SMTPS://mail.x.cn"_s, MailProtocol::Smtp, u"smtps://mail.x.cn:465"_s},
        {u"smtps://127.0.0.1:10465"_s, MailProtocol::Smtp, u"smtps://127.0.0.1:10465"_s},
        {u"pop.qq.com"_s, MailProtocol::Pop3, u"pop3://pop.qq.com:110"_s},
        {u"pop3s://pop.qq.com"_s, MailProtocol::Pop3, u"pop3s://pop.qq.com:995"_s},
        {u"[::1]:1100"_s, MailProtocol::Pop3, u"pop3://[::1]:1100"_s},
        {u"pop3s://mail.x.cn"_s, MailProtocol::Smtp, {}},
        {u"http://mail.x.cn"_s, MailProtocol::Smtp, {}},
        {u"file:///etc/passwd"_s, MailProtocol::Pop3, {}},
        {u"smtp://user@mail.x.cn"_s, MailProtocol::Smtp, {}},
        {u"mail.x.cn/path"_s, MailProtocol::Smtp, {}},
        {u"mail.x.cn:0"_s, MailProtocol::Smtp, {}},
        {u"mail.x.cn:70000"_s, MailProtocol::Smtp, {}},
        {u"mail x.cn"_s, MailProtocol::Smtp, {}},
        {QString(), MailProtocol::Smtp, {}},
    };
    for (const Case& c : cases) {
        // A refused address is an empty optional. It is folded into an empty string here, which
        // equals the empty url of the refused rows, so one comparison serves both kinds of row.
        const auto address = ParseMailServer(c.text, c.protocol);
        EXPECT_EQ(address ? address->Url(c.protocol) : QString(), c.url) << c.text.toStdString();
    }
}

TEST(MailFileNames, APeersNameBecomesOneComponentInsideTheFolder)
{
    // A separator of either system, a control character or the right-to-left override U+202E
    // becomes one underscore each, so "bad\nname\r\x01.txt" gains three. Dots stay, because
    // without a separator ".." inside a longer name climbs nowhere. A name of nothing but dots or
    // blanks, or an empty one, gives way to the fallback passed as second argument.
    const std::pair<QString, QString> cases[] = {
        {u"报价单.xlsx"_s, u"报价单.xlsx"_s},
        {u"../../etc/passwd"_s, u".._.._etc_passwd"_s},
        {u"/etc/cron.d/x"_s, u"_etc_cron.d_x"_s},
        {u"a\\b.doc"_s, u"a_b.doc"_s},
        {u".."_s, u"附件1"_s},
        {u"..."_s, u"附件1"_s},
        {u"  "_s, u"附件1"_s},
        {QString(), u"附件1"_s},
        {u"bad\nname\r\x01.txt"_s, u"bad_name__.txt"_s},
        {u"rtl\u202Egpj.exe"_s, u"rtl_gpj.exe"_s},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SafeFileComponent(name, u"附件1"_s), expected) << name.toStdString();

    // a long name is cut to 255 bytes before its extension, at a character's edge, however long
    const std::pair<QString, QString> longNames[] = {
        {QString(300, u'长') + u".pdf"_s, QString(83, u'长') + u".pdf"_s},
        {QString(254, u'a') + u"😀"_s.repeated(10) + u".pdf"_s, QString(251, u'a') + u".pdf"_s},
        {QString(250, u'a') + u"😀"_s.repeated(10) + u".pdf"_s, QString(250, u'a') + u".pdf"_s},
        {QString(400000, u'x') + u".txt"_s, QString(251, u'x') + u".txt"_s},
        {u"=?utf-8?B?5Lit "_s.repeated(30000), u"=?utf-8?B?5Lit "_s.repeated(17).left(255)},
    };
    // The limit counts UTF-8 bytes, not characters. 长 takes 3 bytes, so 83 of them and ".pdf" make
    // 253, and one more would make 256. After 250 letters an emoji of 4 bytes would make 258 with
    // the extension, so it is dropped whole rather than split. The encoded word repeated has 15
    // characters and no dot, so 17 repeats fill the 255 exactly with no extension to keep.
    for (const auto& [name, expected] : longNames) {
        const QString cut = SafeFileComponent(name, u"x"_s);
        EXPECT_EQ(cut, expected) << name.left(40).toStdString();
        // Checked apart from the expected text, so that a wrong expectation in the table cannot
        // let a name through that is longer than the 255 bytes common file systems take.
        EXPECT_LE(cut.toUtf8().size(), 255);
    }
}

// Adds nothing to MailTest and only gives the tests below a suite name of their own.
class MailPartsTest : public MailTest
{
};

TEST_F(MailPartsTest, LocalPicturesBecomeInlinePartsAndTheBodyKeepsItsLetters)
{
    // The name in capitals, extension included, must match the source in the HTML as written,
    // since a file system may tell the cases apart.
    const QString picture = MakeFile(u"tpl/Logo.PNG"_s, PngBytes());
    // This file exists, so that its refusal below comes from what it holds and not from a failed
    // lookup.
    MakeFile(u"tpl/notes.txt"_s, "not a picture");
    const QString base = QFileInfo(picture).absolutePath();
    // Only the value of a src attribute in an img tag may change. The mixed case of tags, both
    // kinds of quotes, the web and cid sources, the img without a source and the file's name as
    // plain text in the last paragraph are there to show that everything else comes back letter
    // for letter.
    const QString html =
        u"<P>Hello 客户</P><IMG SRC=\"Logo.PNG\" Width=\"8\"><img src=\"http://x.cn/a.png\">"
        u"<img src='Logo.PNG'><img src=\"cid:given\"><img alt=\"no source\"><p>Logo.PNG</p>"_s;
    const BodyPictures body = InlineBodyPictures(html, base, u"me@pelto.test"_s);
    ASSERT_TRUE(body.failure.isEmpty()) << body.failure.toStdString();
    ASSERT_EQ(body.pictures.size(), 1u); // one part for the same source
    EXPECT_EQ(body.pictures[0].path, QFileInfo(picture).absoluteFilePath());
    // The content id is made during the call, so the expected HTML is built from the id returned.
    // Both tags that name Logo.PNG must carry this same id, as there is one part for them.
    const QString cid = u"cid:"_s + body.pictures[0].contentId;
    EXPECT_TRUE(body.pictures[0].contentId.endsWith(u"@pelto.test"_s));
    EXPECT_EQ(body.html, u"<P>Hello 客户</P><IMG SRC=\""_s + cid +
                             u"\" Width=\"8\"><img src=\"http://x.cn/a.png\"><img src='"_s + cid +
                             u"'><img src=\"cid:given\"><img alt=\"no source\"><p>Logo.PNG</p>"_s);

    // an absolute path and a file: address name the picture as well
    const BodyPictures absolute =
        InlineBodyPictures(u"<img src=\"file://"_s + picture + u"\">"_s, {}, u"a@b"_s);
    // The base folder is empty here, so the picture can be found only through the address itself.
    EXPECT_EQ(absolute.pictures.size(), 1u);

    struct Refused
    {
        QString html;
        QString failure;
    };
    // The messages tell a file that exists but is no picture from one that is not found, and both
    // name the source as the HTML has it. The absolute path shows that such a file is not attached
    // just because the HTML names it.
    const Refused refused[] = {
        {u"<img src=\"notes.txt\">"_s, u"notes.txt不是图片文件, 邮件没有发送"_s},
        {u"<img src=\"/etc/passwd\">"_s, u"/etc/passwd不是图片文件, 邮件没有发送"_s},
        {u"<img src=\"missing.png\">"_s, u"找不到图片missing.png, 邮件没有发送"_s},
    };
    for (const Refused& r : refused) {
        const BodyPictures stopped = InlineBodyPictures(r.html, base, u"me@pelto.test"_s);
        EXPECT_EQ(stopped.failure, r.failure);
        // A failure leaves no pictures behind, so a caller has no half-filled list to send.
        EXPECT_TRUE(stopped.pictures.empty());
    }
}

TEST_F(MailPartsTest, TemplatesAreReadInTheirCharsetAndCutAfterTheLastTag)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The encoder writes no byte order mark by default, so the mark is put before its output by
    // hand. The text after the last tag, a line end and two characters, must be gone from the
    // result.
    const QByteArray wide = "\xFF\xFE" + QByteArray(utf16(u"<html><p>宽字符</p></html>\r\n尾巴"_s));
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"wide.htm"_s, wide)), u"<html><p>宽字符</p></html>"_s);
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"utf8.htm"_s, u"<p>中文</p>\n"_s.toUtf8())), u"<p>中文</p>"_s);
    // ReadHtmlFile returns an optional, and an empty one does not equal QString(). A file without
    // tags must therefore give a value that is an empty string, while the absent file and the one
    // holding only a byte order mark give no value.
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"none.htm"_s, "no tags at all")), QString());
    EXPECT_FALSE(ReadHtmlFile(m_dir.filePath(u"absent.htm"_s)).has_value());
    EXPECT_FALSE(ReadHtmlFile(MakeFile(u"empty16.htm"_s, "\xFF\xFE")).has_value());
    // no label: bytes that are not UTF-8 are the Chinese code page older editors saved in
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"gbk.htm"_s, ToGb18030(u"<p>国标码模板</p>"_s))),
              u"<p>国标码模板</p>"_s);
    // The label itself is plain ASCII and stays in the result; only the bytes after it need the
    // charset it names.
    const QByteArray labelled = "<meta charset=\"gbk\"><p>" + ToGb18030(u"标明"_s) + "</p>";
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"labelled.htm"_s, labelled)), u"<meta charset=\"gbk\"><p>标明</p>"_s);
}

TEST_F(MailPartsTest, AccountsKeepTheirPasswordsEncipheredAndExactly)
{
    const QString file = MailSettingsFile();
    // A value in another section of the same file, written first so that the later checks can show
    // that saving accounts, even an empty list, leaves it as it was.
    ASSERT_TRUE(WriteProfileString(file, u"send"_s, u"default"_s, u"/t/a.html"_s));
    // 71 characters is the longest password the stored form takes; the one of 72 below is refused.
    const QString longest = QString(71, u'x');
    std::vector<MailAccountInfo> accounts = {
        {u"a@x.cn"_s, u"PassWord"_s, u"smtp.x.cn"_s, u"pop.x.cn"_s},
        {u"b@x.cn"_s, longest, u"smtps://s.x.cn"_s, u"pop3s://p.x.cn"_s}};
    QString error;
    ASSERT_TRUE(SaveMailAccounts(file, accounts, &error));
    // Read straight from the file, past LoadMailAccounts, to see the stored form. A password of
    // eight letters takes 96 characters there, and its plain text must not be found among them.
    const QString stored = GetProfileString(file, u"SendMail"_s, u"psw0"_s);
    EXPECT_EQ(stored.size(), 96);
    EXPECT_FALSE(stored.contains(u"PassWord"_s));
    const std::vector<MailAccountInfo> loaded = LoadMailAccounts(file);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].password, u"PassWord"_s);
    EXPECT_EQ(loaded[1].password, longest);
    EXPECT_EQ(loaded[1].pop3Server, u"pop3s://p.x.cn"_s);
    EXPECT_EQ(LoadDefaultTemplatePath(file), u"/t/a.html"_s);

    // a password beyond the stored form is refused and nothing changes
    accounts.push_back({u"c@x.cn"_s, QString(72, u'y'), u"s"_s, u"p"_s});
    EXPECT_FALSE(SaveMailAccounts(file, accounts, &error));
    EXPECT_EQ(error, SecretTooLongMessage());
    // The refused list held three accounts, the first two of them unchanged. Two on loading means
    // that the save stopped before it touched the count.
    EXPECT_EQ(LoadMailAccounts(file).size(), 2u);

    // a count above the stored mailboxes gives empty ones; an empty list leaves the count alone
    ASSERT_TRUE(WriteProfileInt(file, u"SendMail"_s, u"colcount"_s, 3));
    // The count is raised by hand while the keys of a third mailbox do not exist. Loading follows
    // the count, so the third entry is there with empty fields instead of being dropped.
    const std::vector<MailAccountInfo> padded = LoadMailAccounts(file);
    ASSERT_EQ(padded.size(), 3u);
    EXPECT_TRUE(padded[2].address.isEmpty() && padded[2].password.isEmpty());
    ASSERT_TRUE(SaveMailAccounts(file, {}, &error));
    // Saving an empty list must also remove the keys of the old mailboxes, enciphered passwords
    // among them; otherwise a count raised later would bring them back.
    EXPECT_EQ(GetProfileKeys(file, u"SendMail"_s), QStringList{u"colcount"_s});
    EXPECT_EQ(GetProfileString(file, u"SendMail"_s, u"colcount"_s), u"0"_s);
    EXPECT_EQ(LoadDefaultTemplatePath(file), u"/t/a.html"_s);
}

// Letters no mail server hands over byte for byte (it ends every letter with a line end), or
// that only a damaged file holds: one whose body lies behind NUL bytes shows its raw text and
// lists the letter whole; one that ends inside a part's first line shows that line as a text cut
// short, with its note; one cut short where nothing of it is lost is read as it is.
TEST_F(MailPartsTest, ALetterEndingInsideAPartShowsWhatItHolds)
{
    // Ends with the blank line after the header, so what a row appends starts the body of a
    // multipart whose boundary is B.
    const QByteArray head = "From: a@pelto.test\r\nSubject: s\r\nMIME-Version: 1.0\r\n"
                            "Content-Type: multipart/mixed; boundary=B\r\n\r\n";
    struct Case
    {
        QByteArray letter;
        QString word; // shown
        bool raw;
        // The default reads raw, which works because members are initialised in the order they are
        // declared: raw must stay before notes. Rows that leave notes out get 1 for a raw letter
        // and 0 otherwise.
        int notes = raw ? 1 : 0; // the raw text's, or a text's the letter's end cuts short
    };
    // In the second row "w2 a stray line" is no header field, so it and the cut "Content-Ty" after
    // it are shown together as text. The NUL bytes of the third row are built by count, because a
    // string literal would be taken to end at the first of them. The fourth row lacks only its
    // closing boundary line, so nothing is lost and no note is due.
    const Case cases[] = {
        {head + "--B\r\nw1 the letter ends here", u"w1 the letter ends here"_s, false, 1},
        {head + "--B\r\nw2 a stray line\r\nContent-Ty", u"w2 a stray line\r\nContent-Ty"_s, false, 1},
        {head + QByteArray(4, '\0') + "--B\r\nContent-Type: text/plain\r\n\r\nw2\r\n--B--\r\n", u"w2"_s,
         true},
        {head + "--B\r\nContent-Type: text/plain\r\n\r\nw3\r\n--B\r\n", u"w3"_s, false},
        {head, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        const ParsedMail mail = ParseMailMessage(c.letter);
        QString text;
        int notes = 0;
        for (const MailPart& part : mail.parts) {
            text += part.text;
            notes += !part.note.isEmpty();
        }
        // An empty word is contained in any text, so for the letter that is a header alone only
        // the note count and the missing raw copy are really checked.
        EXPECT_TRUE(text.contains(c.word));
        EXPECT_EQ(notes, c.notes);
        // The raw copy is expected as the last part, byte for byte equal to the input. The test
        // for an empty list comes first because back() on an empty vector is undefined.
        const bool listedWhole = !mail.parts.empty() && mail.parts.back().fileName == u"原始邮件.eml"_s &&
                                 mail.parts.back().data == c.letter;
        EXPECT_EQ(listedWhole, c.raw);
    }
}

// A uuencoded file reads as Python's email package reads it: lines of old encoders that write a
// zero as a blank, and lines whose blanks at the end a mail program left out.
TEST_F(MailPartsTest, AUuencodedFileReadsWhateverBlanksItsLinesHold)
{
    // 48 bytes in all: 10 zeros, 10 given with their length because they hold NULs, 25 from the
    // hex digits and 3 zeros. The zeros at both ends are what the blanks in the encoded lines must
    // turn into.
    const QByteArray bytes = QByteArray(10, '\0') + QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) +
                             QByteArray::fromHex("c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0") +
                             QByteArray(3, '\0');
    // The first character of a line is its length plus 32: "M" is 77, so 45 bytes, and "#" is 35,
    // so 3 bytes. The 13 blanks after "M" are 78 zero bits, most of the 10 leading zero bytes. The
    // "#" line has lost its blanks, yet its length still calls for 3 zero bytes, which makes 45 +
    // 3 = 48. The backquote line has length zero and ends the data.
    const QByteArray uuencoded =
        "begin 644 q.zip\nM             %!+ P04    \" #(R<K+S,W.S]#1TM/4U=;7V-G:V]S=WM_@\n#\n`\nend\n";
    // as the letter came, its lines ended at CRLF or at CR alone; a begin line without a name
    const QByteArray uuencodedLines[] = {QByteArray(uuencoded).replace("\n", "\r\n"),
                                         QByteArray(uuencoded).replace("\n", "\r"),
                                         QByteArray(uuencoded).replace("begin 644 q.zip", "begin 644")};
    for (const QByteArray& lines : uuencodedLines) {
        SCOPED_TRACE(lines.toStdString());
        const QByteArray letter =
            "From: a@pelto.test\r\nSubject: s\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\nw1\r\n"
            "--B\r\nContent-Type: application/zip; name=\"q.zip\"\r\nContent-Transfer-Encoding: "
            "x-uuencode\r\n"
            "Content-Disposition: attachment; filename=\"q.zip\"\r\n\r\n" +
            lines + "\r\n--B--\r\n";
        const ParsedMail mail = ParseMailMessage(letter);
        // The file is looked up by the name in the part's own header fields, so it must be found
        // even in the round whose begin line carries no name.
        const auto file = std::find_if(mail.parts.begin(), mail.parts.end(),
                                       [](const MailPart& part) { return part.fileName == u"q.zip"_s; });
        // Stops the test when nothing was found, since the line after it dereferences the
        // iterator.
        ASSERT_NE(file, mail.parts.end());
        // Compared as hex so that a failure prints readable text instead of NULs and control
        // bytes.
        EXPECT_EQ(file->data.toHex().toStdString(), bytes.toHex().toStdString());
    }
}

TEST_F(MailPartsTest, SavedAttachmentsNeverReplaceAFileAndStayInTheFolder)
{
    // Sizes are chosen for the list text below: 7 bytes and 1 byte both count as 1KB, and 2049
    // bytes, one over 2KB, as 3KB. The last part has neither a name nor a telling type, so both
    // its name and its extension have to be made up.
    const std::vector<MailPart> listed = {
        {.fileName = u"报价.txt"_s, .contentType = u"text/plain"_s, .data = "new one"},
        {.fileName = u"../../escape.txt"_s, .contentType = u"text/plain"_s, .data = "x"},
        {.contentType = u"application/octet-stream"_s, .data = QByteArray(2049, 'z')}};
    const QString folder = m_dir.filePath(u"saved"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Takes the first attachment's name before the save, to force a collision.
    MakeFile(u"saved/报价.txt"_s, "old one");
    QStringList saved;
    QString error;
    ASSERT_TRUE(SaveAttachments(folder, listed, &saved, &error)) << error.toStdString();
    // The collision puts " (2)" before the extension, so the file still opens with the same
    // program. The nameless part is numbered by its place in the list, 3, not by how many are
    // nameless, and its bytes, all letters, earn it ".txt" in spite of its type.
    EXPECT_EQ(saved, (QStringList{u"报价 (2).txt"_s, u".._.._escape.txt"_s, u"附件3.txt"_s}));
    QFile old(folder + u"/报价.txt"_s);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old one");
    // The old file and the three saved ones. Hidden files are asked for because ".._.._escape.txt"
    // begins with a dot, and so that a leftover temporary file with such a name would be counted
    // too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4); // no temporary file left
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"escape.txt"_s)));
    // The list shows the cleaned names, not those on disk: the first has no " (2)". Entries follow
    // one another without a separator.
    EXPECT_EQ(AttachmentListText(listed), u"报价.txt(1KB).._.._escape.txt(1KB)附件3.txt(3KB)"_s);
}

// A file is saved under the extension the program that opens it expects: the sender's name
// keeps its own, a name without one gains its type's, a part without a name is "附件N".
TEST(MailFileNames, AFileGainsTheExtensionItsTypeImplies)
{
    struct Case
    {
        QString name;
        QString type;
        QByteArray data;
        QString saved;
    };
    // For octet-stream the bytes decide: a PNG gains ".png", while bytes that match nothing give
    // ".bin" to a part without a name but leave README alone. The dot in "Invoice No. 123" starts
    // no extension, so ".pdf" is added. photo.JPG keeps its own although type and bytes say PNG.
    const Case cases[] = {
        {{}, u"text/calendar"_s, "BEGIN:VCALENDAR", u"附件1.ics"_s},
        {{}, u"text/x-vcard"_s, "BEGIN:VCARD", u"附件1.vcf"_s},
        {{}, u"message/delivery-status"_s, "Reporting-MTA: dns; x", u"附件1.txt"_s},
        {{}, u"text/rfc822-headers"_s, "Subject: x", u"附件1.txt"_s},
        {{}, u"application/octet-stream"_s, QByteArray("\x00\x01\x02\xff", 4), u"附件1.bin"_s},
        {u"IMG_1234"_s, u"image/jpeg"_s, "\xff\xd8\xff", u"IMG_1234.jpg"_s},
        {u"IMG_1235"_s, u"application/octet-stream"_s, PngBytes(), u"IMG_1235.png"_s},
        {u"Invoice No. 123"_s, u"application/pdf"_s, "%PDF-1.4", u"Invoice No. 123.pdf"_s},
        {u"photo.JPG"_s, u"image/png"_s, PngBytes(), u"photo.JPG"_s},
        {u"README"_s, u"application/octet-stream"_s, QByteArray("\x00\x01\x02\xff", 4), u"README"_s},
    };
    for (const Case& c : cases) {
        // The second argument of AttachmentFileName counts from 0, while the number in a made-up
        // name counts from 1, hence 附件1.
        const MailPart part{.fileName = c.name, .contentType = c.type, .data = c.data};
        EXPECT_EQ(AttachmentFileName(part, 0).toStdString(), c.saved.toStdString()) << c.type.toStdString();
    }
    // a long name keeps the extension it gains within the length of a name
    const MailPart longName{.fileName = QString(300, u'长'), .contentType = u"application/pdf"_s};
    // The part has no data, so the extension can come only from its type. The name must be cut far
    // enough to leave room for it: 83 characters of 3 bytes and ".pdf" make 253 bytes.
    const QString saved = AttachmentFileName(longName, 0);
    EXPECT_LE(saved.toUtf8().size(), 255);
    EXPECT_TRUE(saved.endsWith(u"长.pdf"_s)) << saved.toStdString();
}

} // namespace

namespace {

// The header fields the reader reads itself, in the forms mail programs write them: the sender's
// address among names, comments, groups and encoded words; the date with and without its weekday,
// seconds and zone; a content id with and without its brackets; a boundary quoted with escapes, in
// RFC 2231's pieces, or named twice (the first counts).
TEST_F(MailPartsTest, TheReaderReadsTheHeaderFieldsItNeedsAsMailProgramsWriteThem)
{
    // The fields passed in must end with their own line end, as only the blank line is added here.
    // The return type is written out so that the sum becomes a QByteArray at once; with
    // QT_USE_QSTRINGBUILDER a deduced type could be an expression that refers to operands already
    // gone.
    const auto letter = [](const QByteArray& fields, const QByteArray& body = "w1\r\n") -> QByteArray {
        return "Subject: s\r\n" + fields + "\r\n" + body;
    };
    const QByteArray named = "=?utf-8?B?" + u"张三"_s.toUtf8().toBase64() + "?=";
    // Here the encoded word holds the address as well as the name, so the address comes to light
    // only after decoding.
    const QByteArray whole = "=?utf-8?B?" + u"张三 <zhang@x.cn>"_s.toUtf8().toBase64() + "?=";
    // Where a field names several senders, the first address counts: the quoted comma in "Zhang,
    // San" must not split the name, a group gives its first member, and the relay before the colon
    // in angle brackets is skipped. In the row with two From fields the first, folded over two
    // lines, wins. Without a From field the sender is empty, whoever else is named.
    const std::pair<QByteArray, QString> senders[] = {
        {"From: 张三 <zhang@x.cn>\r\n", u"zhang@x.cn"_s},
        {"From: " + named + " <zhang@x.cn>\r\n", u"zhang@x.cn"_s},
        {"From: zhang@x.cn (Zhang San)\r\n", u"zhang@x.cn"_s},
        {"From: \"Zhang, San\" <zhang@x.cn>, li@x.cn\r\n", u"zhang@x.cn"_s},
        {"From: sales: li@x.cn, zhao@x.cn;\r\n", u"li@x.cn"_s},
        {"From: <@relay.x.cn:zhang@x.cn>\r\n", u"zhang@x.cn"_s},
        {"From: " + whole + "\r\n", u"zhang@x.cn"_s},
        {"From: Zhang\r\n <zhang@x.cn>\r\nFrom: li@x.cn\r\n", u"zhang@x.cn"_s},
        {"To: li@x.cn\r\n", QString()},
    };
    for (const auto& [fields, address] : senders)
        EXPECT_EQ(ParseMailMessage(letter(fields)).from, address) << fields.toStdString();

    // 01:30 UTC is 09:30 at +0800 and 20:30 of the day before at -0500, which is 29 February in
    // 2024. QDateTime compares moments, so rows with different zones can share this one value.
    const QDateTime at(QDate(2024, 3, 1), QTime(1, 30), QTimeZone::utc());
    const std::pair<QByteArray, QDateTime> dates[] = {
        {"Date: Fri, 1 Mar 2024 09:30:00 +0800", at},
        {"Date: Fri, 01 Mar 2024 09:30:00 +0800 (CST)", at},
        {"Date: 1 Mar 24 01:30 GMT", at},
        {"Date: Thu, 29 Feb 2024 20:30:00 -0500", at},
        // (without a zone: the wall time it writes)
        {"Date: Fri Mar  1 01:30:00 2024", QDateTime(QDate(2024, 3, 1), QTime(1, 30))},
        {"Date: yesterday", QDateTime()},
    };
    for (const auto& [field, date] : dates)
        EXPECT_EQ(ParseMailMessage(letter(field + "\r\n")).date, date) << field.toStdString();

    // An id is passed with its brackets, blanks or comment exactly as the field should carry it;
    // nothing is added around it.
    const auto picture = [](const QByteArray& id) -> QByteArray {
        return "--B\r\nContent-Type: image/png\r\nContent-ID: " + id +
               "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + PngBytes().toBase64() + "\r\n";
    };
    const ParsedMail ids = ParseMailMessage(letter("Content-Type: multipart/related; boundary=B\r\n",
                                                   "--B\r\nContent-Type: text/html\r\n\r\n<p>w1</p>\r\n" +
                                                       picture("<a@pelto.test>") + picture(" b@pelto.test ") +
                                                       picture("<c@pelto.test> (comment)") + "--B--\r\n"));
    QStringList found;
    for (const MailPart& part : ids.parts)
        found << part.contentId;
    // The empty first entry is the HTML text, which has no id. The others come out bare, without
    // brackets, outer blanks or comment, which is the form a cid address in the HTML uses.
    EXPECT_EQ(found, (QStringList{QString(), u"a@pelto.test"_s, u"b@pelto.test"_s, u"c@pelto.test"_s}));

    // The boundary is a"b, with a quote in it, so a header value whose escape is left undecoded,
    // or whose quote is taken for the end, does not match these lines.
    const QByteArray parts = "--a\"b\r\nContent-Type: text/plain\r\n\r\nw1\r\n--a\"b\r\n"
                             "Content-Type: text/plain\r\n\r\nw2\r\n--a\"b--\r\n";
    // The escaped quote, the numbered pieces, the %22 and the boundary repeated as "other" must
    // all yield a"b. In the last row the semicolon inside the quoted charset must not end that
    // parameter, or the rest of the field would be read wrongly.
    const QByteArray types[] = {
        "Content-Type: multipart/mixed; boundary=\"a\\\"b\"",
        "Content-Type: multipart/mixed; boundary*0=\"a\"; boundary*1=\"\\\"b\"",
        "Content-Type: multipart/mixed; boundary*=us-ascii'en'a%22b",
        "Content-Type: multipart/mixed; boundary=\"a\\\"b\"; boundary=other",
        "Content-Type: multipart/mixed;\r\n charset=\"utf-8; x\"; boundary=\"a\\\"b\"",
    };
    for (const QByteArray& type : types) {
        const ParsedMail mail = ParseMailMessage(letter(type + "\r\n", parts));
        QStringList texts;
        for (const MailPart& part : mail.parts)
            texts << part.text.trimmed();
        // Two separate texts appear only if the boundary was read exactly; with another value the
        // body would not divide at these lines.
        EXPECT_EQ(texts, (QStringList{u"w1"_s, u"w2"_s})) << type.toStdString();
    }
}

TEST_F(MailPartsTest, AWrittenMessageHasCrlfLinesEncodedHeadersAndReadsBackWhole)
{
    const QByteArray png = PngBytes();
    const QString picture = MakeFile(u"p.png"_s, png);
    // A line of 5000 letters is longer than a mail line may be, and its line ends are bare LF. The
    // file can come back unchanged, and the message still have only CRLF lines, just if the
    // attachment travels encoded.
    const QString attachment = MakeFile(u"合同 草稿.txt"_s, QByteArray(5000, 'a') + "\nend\n");
    OutgoingMail mail;
    mail.from = u"me@pelto.test"_s;
    mail.subject = u"报价单: 第一季度"_s;
    // The id is made first and then used in the HTML below, so that the cid address in the body
    // and the picture's part agree.
    mail.pictures = {{picture, NewMailContentId(mail.from)}};
    mail.html = u"<p>您好</p><img src=\"cid:"_s + mail.pictures[0].contentId + u"\">"_s;
    mail.attachments = {attachment};
    mail.date = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
    const QString file = m_dir.filePath(u"out.eml"_s);
    QString error;
    ASSERT_TRUE(WriteMailMessage(mail, u"you@pelto.test"_s, file, &error)) << error.toStdString();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray raw = out.readAll();
    // Each CRLF holds one LF, so equal counts mean that no LF stands alone.
    EXPECT_EQ(raw.count('\n'), raw.count("\r\n"));
    EXPECT_FALSE(raw.contains(u"报价单"_s.toUtf8())); // headers travel encoded
    EXPECT_TRUE(raw.contains("To: you@pelto.test"));

    const ParsedMail back = ParseMailMessage(raw);
    EXPECT_EQ(back.subject, mail.subject);
    EXPECT_EQ(back.from, u"me@pelto.test"_s);
    // The date was given in local time and goes through a written zone; equality asks for the same
    // moment.
    EXPECT_EQ(back.date, mail.date);
    // The order is fixed: the HTML, the picture it shows, then the chosen file. The checks below
    // rely on it by index, which is why a wrong count ends the test here.
    ASSERT_EQ(back.parts.size(), 3u);
    EXPECT_EQ(back.parts[0].kind, MailPart::Kind::Html);
    EXPECT_TRUE(back.parts[0].text.contains(u"您好"_s));
    EXPECT_EQ(back.parts[1].contentId, mail.pictures[0].contentId);
    EXPECT_EQ(back.parts[1].data, png);
    // This is what tells a picture of the body from a file the user attached: both carry data, but
    // only the latter is marked as attached.
    EXPECT_FALSE(back.parts[1].attached);
    EXPECT_EQ(back.parts[2].kind, MailPart::Kind::File);
    EXPECT_TRUE(back.parts[2].attached);
    EXPECT_EQ(back.parts[2].fileName, u"合同 草稿.txt"_s);
    EXPECT_EQ(back.parts[2].data, QByteArray(5000, 'a') + "\nend\n");

    // an attachment that went away after it was chosen stops the message
    EXPECT_TRUE(QFile::remove(attachment));
    // The same mail was written without trouble a moment ago, so the failure can come only from
    // the removed file.
    EXPECT_FALSE(WriteMailMessage(mail, u"you@pelto.test"_s, file, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

// The texts of a letter shown one after another take no more than one page may: what finds no
// room, or only part of it, is listed whole; a style sheet of one would reach them all, so none
// keeps it.
TEST_F(MailPartsTest, SeveralTextsShareTheBoundsOfOnePage)
{
    const MailHtmlBounds bounds;
    // One such text fits on a page, as the last step of the test shows, but two make more than
    // 1,120,000 characters and do not.
    const QString words = u"filler "_s.repeated(80000); // 560,000 characters
    ParsedMail mail;
    const auto part = [](MailPart::Kind kind, const QString& name, const QString& text) {
        const QString type = kind == MailPart::Kind::Html ? u"text/html"_s : u"text/plain"_s;
        return MailPart{
            .kind = kind, .fileName = name, .contentType = type, .data = text.toUtf8(), .text = text};
    };
    mail.parts = {
        part(MailPart::Kind::Html, {}, u"<style>p{margin:200px}</style><p>w1 "_s + words + u"</p>"_s),
        part(MailPart::Kind::Text, u"second.txt"_s, u"w2 "_s + words),
        part(MailPart::Kind::Html, {}, u"<p>w3</p>"_s),
    };
    const QString folder = m_dir.filePath(u"page"_s);
    std::vector<MailPart> listed;
    QString error;
    ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
    const QString page = QString::fromUtf8(ReadAll(MessagePageFile(folder)));
    // BoundsBroken describes what the page exceeds, so an empty answer means that it keeps within
    // the bounds.
    EXPECT_EQ(BoundsBroken(page, bounds).toStdString(), "");
    EXPECT_FALSE(page.contains(u"<style>"_s));
    EXPECT_TRUE(page.contains(u"w1 filler"_s));
    EXPECT_TRUE(page.contains(u"w2 filler"_s));
    EXPECT_TRUE(page.contains(u"（这封邮件过大"_s));
    // The first text is shown whole and is not listed. The second is shown in part and listed
    // whole, and the third, short as it is, found no room.
    ASSERT_EQ(listed.size(), 2u);
    // The second text is 3 + 560,000 bytes, which is 546.9KB and rounds up to 547. The nameless
    // HTML is called 附件2 after its place among the listed parts, though it is the third of the
    // letter.
    EXPECT_EQ(AttachmentListText(listed).toStdString(), "second.txt(547KB)附件2.html(1KB)");

    // alone, a text keeps its sheet
    mail.parts.resize(1);
    // The same vector and folder are used again: the two entries from before must be gone, so the
    // call replaces the list instead of adding to it.
    ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadAll(MessagePageFile(folder))).contains(u"<style>"_s));
    EXPECT_TRUE(listed.empty());
}

} // namespace

namespace {

// The data holds the same words as the text, in UTF-8, so a part that ends up listed can be
// recognised and nothing of it is lost.
MailPart TextPart(MailPart::Kind kind, const QString& text, const QString& note = {})
{
    return {.kind = kind,
            .contentType = kind == MailPart::Kind::Html ? u"text/html"_s : u"text/plain"_s,
            .data = text.toUtf8(),
            .text = text,
            .note = note};
}

// Every character and element written on the page counts against the bounds of one page: the
// first line, the rules between texts and the notes before them among them. Texts that find no
// room get no rule and no note: they are listed, and nothing is lost.
TEST_F(MailPartsTest, EverythingWrittenOnThePageCountsAgainstTheBoundsOfOnePage)
{
    const MailHtmlBounds bounds;
    const QString note = u"（这封邮件的结构无法识别, 下面是它的原文）"_s;
    // The text at index i carries the word w and its number, such as w7. The check at the end
    // finds each text again by this word, so it must be unique within a letter and come first in
    // its text.
    const auto words = [](MailPart::Kind kind, int n, const QString& noted) {
        std::vector<MailPart> parts;
        for (int i = 0; i < n; ++i)
            parts.push_back(TextPart(
                kind, kind == MailPart::Kind::Html ? u"<p>w%1</p>"_s.arg(i) : u"w%1"_s.arg(i), noted));
        return parts;
    };
    // Each name is 4 digits, 238 letters and ".pdf", 246 characters, so 3,000 of them come to
    // 738,000 before any text is written. Together with the long subject they would fill a page by
    // themselves.
    std::vector<MailPart> longNames;
    for (int i = 0; i < 3000; ++i)
        longNames.push_back({.fileName = u"%1"_s.arg(i, 4, 10, QChar(u'0')) + QString(238, u'n') + u".pdf"_s,
                             .contentType = u"application/pdf"_s,
                             .data = QByteArray(300, 'p'),
                             .attached = true});
    struct Case
    {
        const char* what;
        QString subject;
        std::vector<MailPart> parts;
    };
    std::vector<Case> cases;
    cases.push_back({"20,000 one-word texts", u"texts"_s, words(MailPart::Kind::Text, 20000, {})});
    cases.push_back(
        {"20,000 one-word HTML texts with notes", u"notes"_s, words(MailPart::Kind::Html, 20000, note)});
    cases.push_back({"a text over the bound, with a note",
                     u"long"_s,
                     {TextPart(MailPart::Kind::Text, u"w0 "_s + u"x"_s.repeated(1100000), note)}});
    // The first text alone has 9,997 paragraphs but few characters, so here it is the elements
    // that run out and not the length.
    cases.push_back(
        {"a text that spends the elements, then short ones",
         u"spent"_s,
         {TextPart(MailPart::Kind::Html, u"<p>w0</p>"_s + u"<p>x</p>"_s.repeated(9996)),
          TextPart(MailPart::Kind::Text, u"w1"_s, note), TextPart(MailPart::Kind::Html, u"<p>w2</p>"_s)}});
    // The long names are copied into the case, and the text of about 998,000 characters is then
    // put before them. The first line and the text compete for the same room, and the beginning of
    // the text must still be shown or the text listed.
    Case huge{"a subject of 300,000 characters and 3,000 long names before a text near the bound",
              u"主"_s.repeated(300000), longNames};
    huge.parts.insert(huge.parts.begin(),
                      TextPart(MailPart::Kind::Html, u"<p>w0 "_s + u"x "_s.repeated(499000)));
    cases.push_back(huge);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedMail mail;
        mail.subject = c.subject;
        mail.from = u"someone@pelto.test"_s;
        mail.parts = c.parts;
        const QString folder = m_dir.filePath(u"page"_s);
        std::vector<MailPart> listed;
        QString error;
        ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
        const QString page = QString::fromUtf8(ReadAll(MessagePageFile(folder)));
        EXPECT_EQ(BoundsBroken(page, bounds).toStdString(), "");
        // each text is shown, its beginning at least, or listed
        QSet<QString> shown;
        // The word boundaries keep w1 from being found inside w10. The expression is static so
        // that it is compiled once and not for each case.
        static const QRegularExpression word(u"\\bw[0-9]+\\b"_s);
        for (QRegularExpressionMatchIterator it = word.globalMatch(page); it.hasNext();)
            shown.insert(it.next().captured(0));
        // Files are left out, as they are listed anyway and have no text. The first match is
        // enough, because each text begins with its own word.
        QSet<QString> listedTexts;
        for (const MailPart& part : listed)
            if (part.kind != MailPart::Kind::File)
                listedTexts.insert(word.match(part.text).captured(0));
        // These are signed like the results of count(). With n texts shown there are n - 1 rules
        // between them, so a page that shows no text would expect -1 and fail as well.
        qsizetype shownTexts = 0;
        qsizetype shownNotes = 0;
        for (const MailPart& part : mail.parts) {
            if (part.kind == MailPart::Kind::File)
                continue;
            const QString w = word.match(part.text).captured(0);
            // A text cut short may be in both sets, shown by its beginning and listed whole; being
            // in neither would mean that it was lost.
            EXPECT_TRUE(shown.contains(w) || listedTexts.contains(w)) << w.toStdString();
            if (shown.contains(w)) {
                ++shownTexts;
                shownNotes += part.note.isEmpty() ? 0 : 1;
            }
        }
        // a text with no room gets no rule and no note
        EXPECT_EQ(page.count(u"<hr>"_s), shownTexts - 1);
        // Counted by the note's full wording, so a note for a text that is only listed, or one
        // written twice, makes the numbers differ. In the case of plain one-word texts without
        // notes both sides are 0.
        EXPECT_EQ(page.count(note), shownNotes);
    }
}

} // namespace
