#include "MailFixture.h"

#include "messaging/mail/MailBody.h"
#include "messaging/mail/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

TEST(MailServerAddress, TakesHostsPortsAndTheTwoSchemesOfEachProtocol)
{
    struct Case
    {
        QString text;
        MailProtocol protocol;
        QString url; // empty: refused
    };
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
        const auto address = ParseMailServer(c.text, c.protocol);
        EXPECT_EQ(address ? address->Url(c.protocol) : QString(), c.url) << c.text.toStdString();
    }
}

TEST(MailFileNames, APeersNameBecomesOneComponentInsideTheFolder)
{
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

    const QString longName = QString(300, u'长') + u".pdf"_s;
    const QString cut = SafeFileComponent(longName, u"x"_s);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(u".pdf"_s));
}

class MailPartsTest : public MailTest
{
};

TEST_F(MailPartsTest, LocalPicturesBecomeInlinePartsAndTheBodyKeepsItsLetters)
{
    const QString picture = MakeFile(u"tpl/Logo.PNG"_s, PngBytes());
    MakeFile(u"tpl/notes.txt"_s, "not a picture");
    const QString base = QFileInfo(picture).absolutePath();
    const QString html =
        u"<P>Hello 客户</P><IMG SRC=\"Logo.PNG\" Width=\"8\"><img src=\"http://x.cn/a.png\">"
        u"<img src='Logo.PNG'><img src=\"cid:given\"><img alt=\"no source\"><p>Logo.PNG</p>"_s;
    const BodyPictures body = InlineBodyPictures(html, base, u"me@pelto.test"_s);
    ASSERT_TRUE(body.failure.isEmpty()) << body.failure.toStdString();
    ASSERT_EQ(body.pictures.size(), 1u); // one part for the same source
    EXPECT_EQ(body.pictures[0].path, QFileInfo(picture).absoluteFilePath());
    const QString cid = u"cid:"_s + body.pictures[0].contentId;
    EXPECT_TRUE(body.pictures[0].contentId.endsWith(u"@pelto.test"_s));
    EXPECT_EQ(body.html, u"<P>Hello 客户</P><IMG SRC=\""_s + cid +
                             u"\" Width=\"8\"><img src=\"http://x.cn/a.png\"><img src='"_s + cid +
                             u"'><img src=\"cid:given\"><img alt=\"no source\"><p>Logo.PNG</p>"_s);

    // an absolute path and a file: address name the picture as well
    const BodyPictures absolute =
        InlineBodyPictures(u"<img src=\"file://"_s + picture + u"\">"_s, {}, u"a@b"_s);
    EXPECT_EQ(absolute.pictures.size(), 1u);

    struct Refused
    {
        QString html;
        QString failure;
    };
    const Refused refused[] = {
        {u"<img src=\"notes.txt\">"_s, u"notes.txt不是图片文件, 邮件没有发送"_s},
        {u"<img src=\"/etc/passwd\">"_s, u"/etc/passwd不是图片文件, 邮件没有发送"_s},
        {u"<img src=\"missing.png\">"_s, u"找不到图片missing.png, 邮件没有发送"_s},
    };
    for (const Refused& r : refused) {
        const BodyPictures stopped = InlineBodyPictures(r.html, base, u"me@pelto.test"_s);
        EXPECT_EQ(stopped.failure, r.failure);
        EXPECT_TRUE(stopped.pictures.empty());
    }
}

TEST_F(MailPartsTest, TemplatesAreReadInTheirCharsetAndCutAfterTheLastTag)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray wide = "\xFF\xFE" + QByteArray(utf16(u"<html><p>宽字符</p></html>\r\n尾巴"_s));
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"wide.htm"_s, wide)), u"<html><p>宽字符</p></html>"_s);
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"utf8.htm"_s, u"<p>中文</p>\n"_s.toUtf8())), u"<p>中文</p>"_s);
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"none.htm"_s, "no tags at all")), QString());
    EXPECT_FALSE(ReadHtmlFile(m_dir.filePath(u"absent.htm"_s)).has_value());
    EXPECT_FALSE(ReadHtmlFile(MakeFile(u"empty16.htm"_s, "\xFF\xFE")).has_value());
    // no label: bytes that are not UTF-8 are the Chinese code page older editors saved in
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"gbk.htm"_s, ToGb18030(u"<p>国标码模板</p>"_s))),
              u"<p>国标码模板</p>"_s);
    const QByteArray labelled = "<meta charset=\"gbk\"><p>" + ToGb18030(u"标明"_s) + "</p>";
    EXPECT_EQ(ReadHtmlFile(MakeFile(u"labelled.htm"_s, labelled)), u"<meta charset=\"gbk\"><p>标明</p>"_s);
}

// Text inside n tables, one in the cell of the other.
QString NestedTables(int n, const QString& text)
{
    return u"<table><tr><td>"_s.repeated(n) + text + u"</td></tr></table>"_s.repeated(n);
}

TEST(MailHtmlBounds, ABodyWithinTheBoundsIsShownAsSentAndADeeperOneLosesOnlyTheExcessTags)
{
    struct Case
    {
        const char* what;
        QString html;
        BoundedMailHtml::Shape shape;
        QStringList kept; // texts the viewer still gets
    };
    const QString letter =
        u"<html><head><style>p { color: red }</style></head><body><p>Dear <b>customer</b>,"_s
        u"<table><tr><td>a</td><td>b<br>c</td></tr></table><!-- note --></body></html>"_s;
    const Case cases[] = {
        {"an ordinary letter",
         letter,
         BoundedMailHtml::Shape::AsSent,
         {u"<html><head><style>p { color: red }</style></head><body><p>Dear <b>customer</b>,"_s
          u"<table><tr><td>a</td><td>b<br>c</td></tr></table></p></body></html>"_s}},
        {"four tables deep",
         NestedTables(4, u"inner"_s),
         BoundedMailHtml::Shape::AsSent,
         {NestedTables(4, u"inner"_s)}},
        {"25 tables deep",
         NestedTables(25, u"deep text"_s),
         BoundedMailHtml::Shape::Flattened,
         {NestedTables(4, u""_s).left(4 * 15), u"deep text"_s}},
        {"25 tables deep in capitals",
         NestedTables(25, u"deep text"_s).toUpper(),
         BoundedMailHtml::Shape::Flattened,
         {u"DEEP TEXT"_s}},
        {"3,000 tables deep",
         NestedTables(3000, u"very deep"_s),
         BoundedMailHtml::Shape::Flattened,
         {u"very deep"_s}},
        {"deep divs with stray ends",
         u"<div>"_s.repeated(60) + u"x</span></i>"_s + u"</div>"_s.repeated(60),
         BoundedMailHtml::Shape::Flattened,
         {u"x"_s}},
        {"100,000 divs",
         u"<div>"_s.repeated(100000) + u"words"_s + u"</div>"_s.repeated(100000),
         BoundedMailHtml::Shape::TextOnly,
         {u"words"_s}},
        {"a script hiding markup",
         u"<p>hi</p><script>document.write('<table>')</script>"_s,
         BoundedMailHtml::Shape::AsSent,
         {u"<p>hi</p>"_s}},
        {"an unfinished tag",
         u"<p>start <a href=\"x>never"_s,
         BoundedMailHtml::Shape::AsSent,
         {u"<p>start"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.shape, c.shape);
        for (const QString& text : c.kept)
            EXPECT_TRUE(bounded.html.contains(text)) << bounded.html.left(300).toStdString();
        EXPECT_FALSE(bounded.html.contains(u"<script"_s, Qt::CaseInsensitive));
        EXPECT_LE(bounded.html.count(u"<table"_s, Qt::CaseInsensitive), 4);
        EXPECT_EQ(BoundedMailNote(bounded.shape).isEmpty(), c.shape == BoundedMailHtml::Shape::AsSent);
    }
}

TEST(MailHtmlBounds, TheViewerGetsOnlyMarkupTheBoundsWroteOutOfWhatTheyRead)
{
    struct Case
    {
        const char* what;
        QString html;
        QString written;
    };
    const Case cases[] = {
        {"a blank after <", u"a < table>b"_s, u"a &lt; table&gt;b"_s},
        {"an end tag with a dot", u"<table><tr><td>a</td></tr></table.x>b"_s,
         u"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"_s},
        {"an end tag without a name", u"</ table>a</>b"_s, u"ab"_s},
        {"a quote in an unquoted value", u"<b title=x\"y>t</b>"_s, u"<b title=\"x&quot;y\">t</b>"_s},
        {"a tag in an attribute name", u"<a href='x' <b>y"_s, u"<a href=\"x\">y</a>"_s},
        {"capitals and missing rows", u"<TABLE BORDER=1><TD>c"_s,
         u"<table border=\"1\"><tr><td>c</td></tr></table>"_s},
        {"cells and rows outside a table", u"<td>stray</td><tr>row"_s, u"strayrow"_s},
        {"a table straight inside a table", u"<table><table><tr><td>x"_s,
         u"<table></table><table><tr><td>x</td></tr></table>"_s},
        {"a caption",
         u"<table><tr><td>a</td></tr><caption>t<table><tr><td>x</td></tr></table></caption></table>"_s,
         u"<table><tr><td>a</td></tr><tr><td>t<table><tr><td>x</td></tr></table></td></tr></table>"_s},
        {"the blanks between rows", u"<table>\n <tr>\n  <td>a</td>\n </tr>\n</table>"_s,
         u"<table><tr><td>a</td></tr></table>"_s},
        {"an end tag that would leave its cell", u"<div><table><tr><td>a</div>b</td></tr></table>c</div>"_s,
         u"<div><table><tr><td>ab</td></tr></table>c</div>"_s},
        {"comments that end where they start", u"<!-->shown<!--->too<!-- hidden -->"_s, u"showntoo"_s},
        {"declarations", u"<!DOCTYPE html><?xml x?><![CDATA[x]]>a"_s, u"a"_s},
        {"ampersands", u"<p>&amp; & &#60; &bogus &#x3C;</p>"_s,
         u"<p>&amp; &amp; &#60; &amp;bogus &#x3C;</p>"_s},
        {"elements the viewer does not know", u"<div/>a<o:p>x</o:p><section class=s>y"_s,
         u"<div></div>a<span>x</span><span class=\"s\">y</span>"_s},
        {"tags that only load or describe", u"<meta charset=gbk><link href=x><input value=v>a<wbr>b"_s,
         u"ab"_s},
        {"scripts and styles", u"<script>x</script><style>p{}</style><style>a<b</style >c"_s,
         u"<style>p{}</style>c"_s},
        {"a tag the body ends inside", u"<p>start <a href=\"x>never"_s, u"<p>start </p>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.html, c.written);
        EXPECT_EQ(bounded.shape, BoundedMailHtml::Shape::AsSent);
    }

    const QHash<QString, QString> pictures = {{u"cid:logo@x"_s, u"cid-1.png"_s}};
    EXPECT_EQ(BoundMailHtml(u"<img src=\" cid:Logo@X\"><img src=\"cid:other\">"_s, {}, pictures).html,
              u"<img src=\"cid-1.png\"><img src=\"cid:other\">"_s);
}

TEST(MailHtmlBounds, TextOnlyKeepsTheWordsAndTheirLinesAndStaysWithinTheSize)
{
    MailHtmlBounds bounds;
    bounds.maxElements = 5;
    const BoundedMailHtml text = BoundMailHtml(
        u"<p>one &amp; two</p><p>three</p><div><div><div><div><div><div><div><div>four</div></div></div></div>"_s
        u"</div></div></div></div> 1 < 2"_s,
        bounds);
    EXPECT_EQ(text.shape, BoundedMailHtml::Shape::TextOnly);
    EXPECT_EQ(text.html, u"<p>one &amp; two<br><br>three<br><br>four<br><br> 1 &lt; 2</p>"_s);

    bounds.maxChars = 50;
    const BoundedMailHtml cut = BoundMailHtml(u"<p>"_s + u"长文"_s.repeated(100) + u"</p>"_s, bounds);
    EXPECT_EQ(cut.shape, BoundedMailHtml::Shape::TextOnly);
    EXPECT_LE(cut.html.size(), 60);
    EXPECT_TRUE(cut.html.endsWith(u" …</p>"_s));
}

TEST_F(MailPartsTest, AccountsKeepTheirPasswordsEncipheredAndExactly)
{
    const QString file = MailSettingsFile();
    ASSERT_TRUE(WriteProfileString(file, u"send"_s, u"default"_s, u"/t/a.html"_s));
    const QString longest = QString(71, u'x');
    std::vector<MailAccountInfo> accounts = {
        {u"a@x.cn"_s, u"PassWord"_s, u"smtp.x.cn"_s, u"pop.x.cn"_s},
        {u"b@x.cn"_s, longest, u"smtps://s.x.cn"_s, u"pop3s://p.x.cn"_s}};
    QString error;
    ASSERT_TRUE(SaveMailAccounts(file, accounts, &error));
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
    EXPECT_EQ(LoadMailAccounts(file).size(), 2u);

    // a count above the stored mailboxes gives empty ones; an empty list leaves the count alone
    ASSERT_TRUE(WriteProfileInt(file, u"SendMail"_s, u"colcount"_s, 3));
    const std::vector<MailAccountInfo> padded = LoadMailAccounts(file);
    ASSERT_EQ(padded.size(), 3u);
    EXPECT_TRUE(padded[2].address.isEmpty() && padded[2].password.isEmpty());
    ASSERT_TRUE(SaveMailAccounts(file, {}, &error));
    EXPECT_EQ(GetProfileKeys(file, u"SendMail"_s), QStringList{u"colcount"_s});
    EXPECT_EQ(GetProfileString(file, u"SendMail"_s, u"colcount"_s), u"0"_s);
    EXPECT_EQ(LoadDefaultTemplatePath(file), u"/t/a.html"_s);
}

TEST_F(MailPartsTest, SavedAttachmentsNeverReplaceAFileAndStayInTheFolder)
{
    ParsedMail mail;
    mail.attachments = {{u"报价.txt"_s, u"text/plain"_s, {}, "new one"},
                        {u"../../escape.txt"_s, u"text/plain"_s, {}, "x"},
                        {QString(), u"application/octet-stream"_s, {}, QByteArray(2049, 'z')}};
    const QString folder = m_dir.filePath(u"saved"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    MakeFile(u"saved/报价.txt"_s, "old one");
    QStringList saved;
    QString error;
    ASSERT_TRUE(SaveAttachments(folder, mail, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved, (QStringList{u"报价 (2).txt"_s, u".._.._escape.txt"_s, u"附件3"_s}));
    QFile old(folder + u"/报价.txt"_s);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old one");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4); // no temporary file left
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"escape.txt"_s)));
    EXPECT_EQ(AttachmentListText(mail), u"报价.txt(1KB).._.._escape.txt(1KB)附件3(3KB)"_s);
}

} // namespace

namespace {

TEST_F(MailPartsTest, AWrittenMessageHasCrlfLinesEncodedHeadersAndReadsBackWhole)
{
    const QByteArray png = PngBytes();
    const QString picture = MakeFile(u"p.png"_s, png);
    const QString attachment = MakeFile(u"合同 草稿.txt"_s, QByteArray(5000, 'a') + "\nend\n");
    OutgoingMail mail;
    mail.from = u"me@pelto.test"_s;
    mail.subject = u"报价单: 第一季度"_s;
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
    EXPECT_EQ(raw.count('\n'), raw.count("\r\n"));
    EXPECT_FALSE(raw.contains(u"报价单"_s.toUtf8())); // headers travel encoded
    EXPECT_TRUE(raw.contains("To: you@pelto.test"));

    const ParsedMail back = ParseMailMessage(raw);
    EXPECT_EQ(back.subject, mail.subject);
    EXPECT_EQ(back.from, u"me@pelto.test"_s);
    EXPECT_EQ(back.date, mail.date);
    EXPECT_TRUE(back.isHtml);
    EXPECT_TRUE(back.body.contains(u"您好"_s));
    ASSERT_EQ(back.inlineParts.size(), 1u);
    EXPECT_EQ(back.inlineParts[0].contentId, mail.pictures[0].contentId);
    EXPECT_EQ(back.inlineParts[0].data, png);
    ASSERT_EQ(back.attachments.size(), 1u);
    EXPECT_EQ(back.attachments[0].fileName, u"合同 草稿.txt"_s);
    EXPECT_EQ(back.attachments[0].data, QByteArray(5000, 'a') + "\nend\n");

    // an attachment that went away after it was chosen stops the message
    EXPECT_TRUE(QFile::remove(attachment));
    EXPECT_FALSE(WriteMailMessage(mail, u"you@pelto.test"_s, file, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
