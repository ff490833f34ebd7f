/*
 * Runs the receive window against a mailbox on the test servers and compares what it lists, shows,
 * saves and deletes with messages built here byte by byte. A test puts whole messages into the
 * mailbox, receives the list, then chooses a row, which has the window's worker read that letter
 * and write its page. The result is read back from the page file, the browser or the folder saved
 * to, and only once the window is no longer busy. Rows are numbered by the list as last received,
 * so a receive or a deletion makes earlier row numbers stale. A MessageLog stands in each test to
 * collect the window's messages.
 */
#include "MailReceiveFixture.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"
#include "support/RowClicks.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Builds the smallest ordinary letter, without MIME headers. The subject goes in as raw bytes, so
// it has to be ASCII; the fixed date lets tests compare the listed time exactly.
QByteArray Plain(const QByteArray& subject, const QByteArray& body = "body\n")
{
    return Crlf("From: someone@pelto.test\nTo: box@pelto.test\nSubject: " + subject +
                "\nDate: Fri, 01 Mar 2024 09:30:00 +0800\n\n" + body);
}

// The page as its text reads, without the break opportunities it gives long words and names.
QString ReadPage(const CDialogRecvEmail& r)
{
    QFile file(r.PageFile());
    // A page that cannot be opened reads as an empty string: checks that a text is present then
    // fail, but a check that a text is absent would pass, so pair the latter with one of the
    // former.
    return file.open(QIODevice::ReadOnly) ? WithoutAddedBreaks(QString::fromUtf8(file.readAll())) : QString();
}

// The message has neither Subject nor To, so the page has to fill the gaps itself: 空 for the
// subject and 无 for the attachments. Its body holds markup characters to show that plain text is
// escaped on its way into the HTML page.
TEST_F(MailReceiveTest, ASingleMessageIsListedAndItsPageSaysWhatItLacks)
{
    MessageLog log;
    Put(u"1.one"_s,
        Crlf("From: someone@pelto.test\nDate: Fri, 01 Mar 2024 09:30:00 +0800\n\njust text & <tags>\n"));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 1u);
    // The header's 09:30:00 +0800 is listed with the same clock time, only written in the list's
    // own format.
    EXPECT_EQ(m_receiver.mails[0].time, u"2024-03-01 09:30:00"_s);
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 3), u"someone@pelto.test"_s);
    Show(0);
    const QString page = ReadPage(m_receiver);
    EXPECT_TRUE(page.contains(u"主题: 空 来源: someone@pelto.test 附件: 无"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"just text &amp; &lt;tags&gt;"_s));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();

    // received again: listed once, numbered from 1
    Receive();
    EXPECT_EQ(m_receiver.mails.size(), 1u);
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 0), u"1"_s);
}

// The viewer shows the message the list moved to, by a click or the keys; receiving again fills
// the list anew with nothing chosen, and the viewer shows nothing.
TEST_F(MailReceiveTest, TheViewerShowsTheMessageTheListMovedToAndNothingAfterAReceive)
{
    MessageLog log;
    Put(u"1.a"_s, Plain("first"));
    Put(u"2.b"_s, Plain("second"));
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"first"_s, u"second"_s}));
    m_receiver.resize(900, 600);
    // The key press after the click leaves the second row chosen, so the second letter is the one
    // to expect once the window is idle, whatever became of the read of the first.
    ClickFirstRowThenKeyDown(m_receiver.mailList, m_receiver.mailList->horizontalHeader());
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"主题: second"_s));

    Receive();
    EXPECT_TRUE(m_receiver.mailList->GetSelectedRows().empty());
    EXPECT_EQ(m_receiver.browser->toPlainText().trimmed(), QString());
    // With no row chosen the command must stop at its message; no folder is prepared for a picker
    // here.
    m_receiver.OnDownloadAttachments();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    EXPECT_TRUE(log.Texts().filter(u"POP3"_s).isEmpty()) << log.Last().toStdString();
    m_receiver.hide();
}

// Five messages go through one receive, so a message that parses badly must also not keep the
// others from the list. Each is then shown by its row, relying on the list keeping the order of
// the names 1 to 5, which the assertion on the subjects establishes first.
TEST_F(MailReceiveTest, MalformedMessagesShowWhatParsesAndHostileOnesStayHarmless)
{
    MessageLog log;
    // Set before anything is received: with 1 MB as the limit only the fifth message, with a body
    // of 1536 KB, is too large.
    SetSetting(u"Limits"_s, u"maxmessagemb"_s, u"1"_s);
    Put(u"1.broken"_s, Crlf("From: a@pelto.test\nSubject: broken\nMIME-Version: 1.0\n"
                            "Content-Type: multipart/mixed; boundary=\"XX\"\n\n--XX\n"
                            "Content-Type: text/html; charset=utf-8\n\n<p>part one survives</p>\n--XX\n"
                            "Content-Type: application/pdf; name=\"cut.pdf\"\n"
                            "Content-Transfer-Encoding: base64\n\nJVBERi0x"));
    // The base64 text has characters outside its alphabet in the middle and at the end. What
    // stands before the first of them must still decode, which is why only the start of the data
    // is compared later.
    Put(u"2.base64"_s, Crlf("From: a@pelto.test\nSubject: bad base64\nMIME-Version: 1.0\n"
                            "Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\n"
                            "Content-Type: text/plain\n\nsee attachment\n--B\n"
                            "Content-Type: application/octet-stream\n"
                            "Content-Disposition: attachment; filename=\"data.bin\"\n"
                            "Content-Transfer-Encoding: base64\n\nSGVs@@@bG8h!!\n--B--\n"));
    // The charset name is unknown, while the body is GB18030. The page can show the text only if
    // the reader falls back to that encoding. The body is added after Crlf, which handles just the
    // headers here.
    Put(u"3.charset"_s, Crlf("From: a@pelto.test\nSubject: unknown charset\nMIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=x-no-such-charset\n"
                             "Content-Transfer-Encoding: 8bit\n\n") +
                            ToGb18030(u"未知字符集的正文"_s) + "\r\n");
    // The subject hides its tags inside an encoded word, so they appear only after decoding and
    // escaping has to come after that step. The HTML asks for one picture of the letter, one local
    // file and one remote address. The five attachments cover names with parent folders, an
    // absolute path, dots alone, encoded control characters and no name at all.
    Put(u"4.hostile"_s,
        Crlf("From: a@pelto.test\nSubject: =?utf-8?B?" + u"<b>粗体</b>"_s.toUtf8().toBase64() +
             "?=\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"H\"\n\n--H\n"
             "Content-Type: multipart/related; boundary=\"R\"\n\n--R\n"
             "Content-Type: text/html; charset=utf-8\n\n"
             "<p>hello</p><img src=\"cid:logo@x\"><img src=\"file:///etc/hosts\">"
             "<img src=\"http://tracker.invalid/t.png\">\n--R\n"
             "Content-Type: image/png\nContent-ID: <logo@x>\nContent-Transfer-Encoding: base64\n\n" +
             PngBytes().toBase64() +
             "\n--R--\n--H\n"
             "Content-Type: text/plain\nContent-Disposition: attachment; filename=\"../../evil.sh\"\n\nrm "
             "-rf ~\n--H\n"
             "Content-Type: text/plain\nContent-Disposition: attachment; "
             "filename=\"/etc/cron.d/x\"\n\nx\n--H\n"
             "Content-Type: text/plain\nContent-Disposition: attachment; filename=\"..\"\n\ndots\n--H\n"
             "Content-Type: text/plain\nContent-Disposition: attachment; "
             "filename*=utf-8''con%01trol%0A.txt\n\nc\n"
             "--H\nContent-Type: application/octet-stream\nContent-Disposition: "
             "attachment\n\nnameless\n--H--\n"));
    Put(u"5.oversize"_s, Plain("too big", QByteArray(1536 * 1024, 'x') + "\n"));
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"broken"_s, u"bad base64"_s, u"unknown charset"_s, u"<b>粗体</b>"_s,
                                       u"too big"_s}));

    Show(0);
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"part one survives"_s));
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"附件: cut.pdf("_s));
    Show(1);
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"附件: data.bin(1KB)"_s));
    EXPECT_TRUE(m_receiver.ShownAttachments()[0].data.startsWith("Hel"));
    Show(2);
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"未知字符集的正文"_s));

    Show(3);
    const QString page = ReadPage(m_receiver);
    EXPECT_TRUE(page.contains(u"主题: &lt;b&gt;粗体&lt;/b&gt;"_s)) << page.toStdString();
    // Slashes and control characters become underscores, so "../../evil.sh" turns into
    // ".._.._evil.sh", and "/etc/cron.d/x" also gains ".txt". A name with nothing usable is
    // replaced by 附件 and the attachment's place in the list: ".." is the third and the nameless
    // part the fifth. The picture shown in the letter is not counted.
    EXPECT_TRUE(page.contains(
        u"附件: .._.._evil.sh(1KB)_etc_cron.d_x.txt(1KB)附件3.txt(1KB)con_trol_.txt(1KB)附件5.txt(1KB)"_s));
    // The "cid:" address is rewritten to the name of a picture file that lies beside the page.
    EXPECT_TRUE(page.contains(u"src=\"cid-1.png\""_s));
    CMailPageBrowser* browser = m_receiver.browser;
    const QString folder = QFileInfo(m_receiver.PageFile()).absolutePath();
    // The relative name resolves against the page's folder, and this is the one picture here that
    // the viewer may load. The three requests after it, outside that folder or over the network,
    // must give the placeholder.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(u"cid-1.png"_s)).isNull());
    // what the viewer does not load shows as an empty frame
    const QImage none = CExplorer_adexplorer::MissingPicture();
    EXPECT_EQ(
        browser->loadResource(QTextDocument::ImageResource, QUrl(u"file:///etc/hosts"_s)).value<QImage>(),
        none);
    EXPECT_EQ(browser->loadResource(QTextDocument::ImageResource, QUrl(u"../../data.db"_s)).value<QImage>(),
              none);
    EXPECT_EQ(browser->loadResource(QTextDocument::ImageResource, QUrl(u"http://tracker.invalid/t.png"_s))
                  .value<QImage>(),
              none);
    EXPECT_TRUE(folder.endsWith(u"/box@pelto.test/RecvMail"_s));

    const QString target = m_dir.filePath(u"picked"_s);
    QDir().mkpath(target);
    Download(target);
    // The saved names equal the listed ones; only the order differs, since the folder is sorted by
    // name and the page follows the letter.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u".._.._evil.sh"_s, u"_etc_cron.d_x.txt"_s, u"con_trol_.txt"_s, u"附件3.txt"_s,
                           u"附件5.txt"_s}));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"evil.sh"_s)));

    log.Clear();
    Show(4);
    EXPECT_EQ(log.Last(), u"这封邮件有1.5MB, 超过了1.0MB的限制, 没有收取"_s);
    // The refused letter must not count as shown, or later commands on the shown letter would take
    // it for one that was read.
    EXPECT_NE(m_receiver.ShownUid(), m_receiver.mails[4].uid);
}

// Pixels of the picture PngBytes() (pure red) that the viewer shows.
int RedPixelsShown(CMailPageBrowser* browser)
{
    // The conversion to RGB32 gives every pixel full alpha, as qRgb does, so the two can be
    // compared directly. The whole visible viewport is counted, so the picture has to be in view,
    // and the count equals the picture's own pixels only at a device pixel ratio of 1.
    const QImage shown = browser->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
    return red;
}

// A picture that the letter names by "cid:" stands in its place whatever disposition its part
// has: Python's email package writes "attachment" for a picture with a file name. A picture sent
// as an attachment stays in the attachment list; a part whose content id the letter does not
// name is listed only, whatever its disposition, so that none is lost to the reader.
TEST_F(MailReceiveTest, APictureTheLetterNamesShowsInPlaceWhateverItsDisposition)
{
    MessageLog log;
    struct Case
    {
        QByteArray subject;
        QByteArray disposition; // of the picture's part
        QByteArray source;      // of the letter's <img>
        QString attachments;    // the page's attachment text
        bool shown = true;      // the picture stands in the letter
    } cases[] = {
        {"attachment", "attachment; filename=\"photo.png\"", "cid:photo@pelto.test",
         u"photo.png(1KB)report.pdf(1KB)"_s},
        {"nameless attachment", "attachment", "CID:Photo@Pelto.Test", u"附件1.png(1KB)report.pdf(1KB)"_s},
        {"inline", "inline; filename=\"photo.png\"", "cid:photo@pelto.test", u"report.pdf(1KB)"_s},
        {"inline unnamed", "inline; filename=\"photo.png\"", "cid:other@pelto.test",
         u"photo.png(1KB)report.pdf(1KB)"_s, false},
    };
    // The index of the case makes the message's name unique; the checks below find the row by
    // subject and so do not depend on the order of the mailbox.
    for (const Case& c : cases)
        Put(u"%1.related"_s.arg(&c - cases),
            Crlf("From: someone@pelto.test\nTo: box@pelto.test\nSubject: " + c.subject +
                 "\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nMIME-Version: 1.0\n"
                 "Content-Type: multipart/related; boundary=\"R\"\n\n--R\n"
                 "Content-Type: text/html; charset=\"utf-8\"\nContent-Transfer-Encoding: 7bit\n\n"
                 "<p>before</p><img src=\"" +
                 c.source +
                 "\"><p>after</p>\n--R\n"
                 "Content-Type: image/png\nContent-Transfer-Encoding: base64\nContent-Disposition: " +
                 c.disposition + "\nContent-ID: <photo@pelto.test>\nMIME-Version: 1.0\n\n" +
                 PngBytes().toBase64() +
                 "\n--R\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
                 "Content-Disposition: attachment; filename=\"report.pdf\"\n"
                 "Content-ID: <report@pelto.test>\n\nJVBERi0x\n--R--\n"));
    Receive();
    m_receiver.resize(900, 600);
    m_receiver.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.constData());
        const int row = int(Subjects().indexOf(QString::fromLatin1(c.subject)));
        ASSERT_GE(row, 0);
        Show(row);
        const QString page = ReadPage(m_receiver);
        // The closing tag is part of the text looked for, so an extra name at the end of the list
        // fails as well.
        EXPECT_TRUE(page.contains(u"附件: "_s + c.attachments + u"</p>"_s)) << page.toStdString();
        EXPECT_EQ(page.contains(u"<img src=\"cid-1.png\""_s), c.shown) << page.toStdString();
        // the picture of 8 by 8 red pixels, not the frame of a picture that is not there
        EXPECT_EQ(RedPixelsShown(m_receiver.browser), c.shown ? 64 : 0);
        const QString folder = QFileInfo(m_receiver.PageFile()).absolutePath();
        // The last case expects no picture file although the three before it each left a cid-1.png
        // in this folder, so showing a letter must also remove the pictures of the letter shown
        // before.
        EXPECT_EQ(QDir(folder).entryList({u"cid-*"_s}, QDir::Files),
                  c.shown ? QStringList{u"cid-1.png"_s} : QStringList());
    }
    m_receiver.hide();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// Only the headers pass through Crlf; the markup is appended as given, so that a page can be
// compared with it byte for byte. Markup with line breaks would have to bring its own CRLF.
QByteArray Html(const QByteArray& subject, const QByteArray& html)
{
    return Crlf("From: someone@pelto.test\nTo: box@pelto.test\nSubject: " + subject +
                "\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nMIME-Version: 1.0\n"
                "Content-Type: text/html; charset=utf-8\n\n") +
           html + "\r\n";
}

// The text sits in the innermost cell, so it can be found in the viewer only if the content
// survives at full depth. Each level costs 33 bytes: 25 levels make 825 bytes plus the text.
QByteArray NestedTableBytes(int n, const QByteArray& text)
{
    return QByteArray("<table><tr><td>").repeated(n) + text + QByteArray("</td></tr></table>").repeated(n);
}

// The shown page laid out whole at a window's width, as when the window shows it.
qreal LaidOutHeight(CDialogRecvEmail& r)
{
    r.browser->document()->setTextWidth(600);
    // Qt lays out a long document lazily; asking for its size makes it finish the layout, so the
    // cost of the whole page falls here and not in a later paint.
    return r.browser->document()->size().height();
}

// Each extreme page must keep its innermost text and carry a notice that starts with 这封邮件, while
// an ordinary one passes unchanged. No time is measured: a layout that recurses too deep or runs
// on for minutes would show as a crash or a hanging test.
TEST_F(MailReceiveTest, HostileHtmlShowsAtOnceInsteadOfCrashingOrFreezing)
{
    MessageLog log;
    struct Case
    {
        QByteArray subject;
        QByteArray html;
        QString marker;
    };
    const Case cases[] = {
        // the viewer's layout recursed once per table until the stack ran out
        {"tables3000", NestedTableBytes(3000, "bottom of 3000"), u"bottom of 3000"_s},
        // minutes of layout for a message of less than a kilobyte
        {"tables25", NestedTableBytes(25, "bottom of 25"), u"bottom of 25"_s},
        {"divs100000",
         QByteArray("<div>").repeated(100000) + "bottom of divs" + QByteArray("</div>").repeated(100000),
         u"bottom of divs"_s},
    };
    for (const Case& c : cases)
        Put(QString::fromLatin1(c.subject), Html(c.subject, c.html));
    // The counterpart: three nested tables are ordinary mail and must reach the page with their
    // markup intact and without the notice, so a limit set too low fails here.
    Put(u"4.fine"_s, Html("fine", NestedTableBytes(3, "three tables")));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.constData());
        const int row = int(Subjects().indexOf(QString::fromLatin1(c.subject)));
        ASSERT_GE(row, 0);
        Show(row);
        EXPECT_GT(LaidOutHeight(m_receiver), 0);
        EXPECT_TRUE(m_receiver.browser->toPlainText().contains(c.marker));
        EXPECT_TRUE(ReadPage(m_receiver).contains(u"这封邮件"_s));
    }
    Show(int(Subjects().indexOf(u"fine"_s)));
    EXPECT_GT(LaidOutHeight(m_receiver), 0);
    const QString page = ReadPage(m_receiver);
    EXPECT_TRUE(page.contains(QString::fromLatin1(NestedTableBytes(3, "three tables"))))
        << page.toStdString();
    EXPECT_FALSE(page.contains(u"这封邮件"_s));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// With neither UIDL nor TOP on offer, the list has to be built from whole messages and a letter
// has to be found again without a unique id from the server. Listing, showing and deleting are
// each tried, because each has to identify the letter.
TEST_F(MailReceiveTest, AServerWithoutUidlOrTopIsReadWithListAndRetr)
{
    MessageLog log;
    CBarePop3Peer bare(m_receiver.account.password);
    // The port stays 0 when the server did not report itself ready; going on would only fail later
    // with a less clear message.
    ASSERT_NE(bare.Port(), 0);
    ASSERT_TRUE(WriteAll(bare.Folder() + u"/1"_s, Plain("first", "body one\n")));
    ASSERT_TRUE(WriteAll(bare.Folder() + u"/2"_s, Plain("second", "body two\n")));
    // Only the server address changes. The user and password stay those of the account, which is
    // why the peer was started with the same password.
    m_receiver.account.pop3Server = u"127.0.0.1:%1"_s.arg(bare.Port());
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"first"_s, u"second"_s})) << log.Last().toStdString();
    EXPECT_EQ(m_receiver.mails[1].time, u"2024-03-01 09:30:00"_s);
    Show(1);
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"body two"_s));
    log.Answer(IDYES);
    m_receiver.OnDeleteMail();
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    EXPECT_EQ(Subjects(), QStringList{u"first"_s});
    // The folder is the server's own store, so this shows that the second message itself was
    // deleted and not merely its row.
    EXPECT_EQ(QDir(bare.Folder()).entryList(QDir::Files), QStringList{u"1"_s});
    EXPECT_TRUE(log.Texts().filter(u"POP3"_s).isEmpty()) << log.Last().toStdString();
}

// Letters cut short as a server keeps them (it ends each with a line end): a part is named 不完整
// exactly where its bytes are cut, a cut boundary line is never read as a file's bytes, and an HTML
// rendering whose picture or closing line alone is cut is shown; a subject folded over a line of
// blanks reaches the list whole.
TEST_F(MailReceiveTest, ALetterCutShortNamesIncompleteOnlyWhatItCuts)
{
    MessageLog log;
    // 9 + 366 * 14 + 6 = 5139 bytes, just over 5 KB, which the page rounds up to 6KB. It has to
    // span many base64 lines so that a cut can fall between two of them.
    const QByteArray pdf = "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(366) + "%%EOF\n";
    const QByteArray picture = PngBytes(Qt::blue);
    // Breaks the text into lines of 76 characters, each of which carries 57 bytes. With its line
    // end a line takes 77 characters, so cutting after 77 * 3 keeps exactly three lines, or 171
    // bytes.
    const auto base64 = [](const QByteArray& data) {
        QByteArray lines;
        const QByteArray text = data.toBase64();
        for (qsizetype at = 0; at < text.size(); at += 76)
            lines += text.mid(at, 76) + "\n";
        return lines;
    };
    const auto letter = [](const QByteArray& subject, const QByteArray& rest) {
        return Crlf("From: someone@pelto.test\nSubject: " + subject +
                    "\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nMIME-Version: 1.0\n" + rest);
    };
    const QByteArray pdfPart =
        "Content-Type: application/pdf; name=offer.pdf\nContent-Transfer-Encoding: base64\n\n";
    // Holds the plain rendering and opens the next part, whose headers each case supplies. Seeing
    // "w1" on the page therefore means that the viewer fell back from the HTML to the plain text.
    const QByteArray alternative =
        "Content-Type: multipart/alternative; boundary=A\n\n--A\nContent-Type: text/plain\n\n"
        "w1 the plain words\n--A\n";
    struct Case
    {
        QByteArray subject;
        QByteArray letter;
        QString shown;   // a text the page shows
        QString hidden;  // one it does not
        QString listing; // what its first line lists
        QByteArray data; // what the part listed holds
    };
    // Each letter stops at a different place: after a full base64 line, inside a boundary line,
    // inside the closing line, inside a picture's base64 and inside a part's header. For the
    // picture, 80 characters are one line of 76, its line end and 3 more; these give 57 + 2 = 59
    // whole bytes. In the last case the unfinished header line itself becomes the part's data.
    const Case cases[] = {
        {"full line",
         letter("full line",
                "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nw2 "
                "text\n--B\n" +
                    pdfPart + base64(pdf).left(77 * 3)),
         u"w2 text"_s,
         {},
         u"offer.pdf(1KB, 不完整)"_s,
         pdf.left(171)},
        {"boundary line",
         letter("boundary line", "Content-Type: multipart/mixed; boundary=\"=_part_77\"\n\n--=_part_77\n" +
                                     pdfPart + base64(pdf) + "--=_pa"),
         {},
         {},
         u"offer.pdf(6KB)"_s,
         pdf},
        {"closing line",
         letter("closing line", alternative + "Content-Type: text/html\n\n<p>w2 the html</p>\n--A-"),
         u"w2 the html"_s,
         u"w1 the plain"_s,
         u"附件: 无"_s,
         {}},
        {"picture",
         letter("picture",
                alternative +
                    "Content-Type: multipart/related; boundary=R\n\n--R\nContent-Type: text/html\n\n"
                    "<p>w2 the html</p><img src=\"cid:pic@pelto.test\">\n--R\nContent-Type: image/png; "
                    "name=pic.png\nContent-ID: <pic@pelto.test>\nContent-Transfer-Encoding: base64\n\n" +
                    base64(picture).left(80)),
         u"w2 the html"_s, u"w1 the plain"_s, u"pic.png(1KB, 不完整)"_s, picture.left(59)},
        {"header",
         letter("header",
                "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nw2 text\n"
                "--B\nContent-Type: image/png;\n\tname=\"redball.png\"\nContent-T"),
         u"w2 text"_s,
         {},
         u"redball.png(1KB, 不完整)"_s,
         "Content-T"},
    };
    for (const Case& c : cases)
        Put(QString::fromLatin1(c.subject).replace(u' ', u'_') + u".cut"_s, c.letter);
    // The encoded word comes after a continuation line that holds only a blank. A reader that
    // takes that line for the end of the headers would lose the word, and the date and MIME
    // headers after it.
    const QByteArray folded = "=?ISO-2022-JP?B?" + QByteArray("\x1b$B%F%9%H%F%9%H\x1b(B").toBase64() + "?=";
    Put(u"folded.subject"_s, letter("Re: TEST\n \n\t" + folded, "Content-Type: text/plain\n\nw3 words\n"));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), std::size(cases) + 1) << log.Last().toStdString();
    // Unfolding may leave one blank or two where the subject was folded; both are accepted, since
    // only the text has to be whole.
    EXPECT_TRUE(Subjects().contains(u"Re: TEST  テストテスト"_s) ||
                Subjects().contains(u"Re: TEST テストテスト"_s))
        << Subjects().join(u'|').toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.constData());
        const int row = int(Subjects().indexOf(QString::fromLatin1(c.subject)));
        ASSERT_GE(row, 0);
        Show(row);
        const QString page = m_receiver.browser->toPlainText();
        // The first line of the page ends with the attachment list, so comparing its end catches a
        // wrong size, a missing or needless 不完整 and any additional name.
        EXPECT_TRUE(page.section(u'\n', 0, 0).endsWith(c.listing)) << page.section(u'\n', 0, 0).toStdString();
        EXPECT_TRUE(page.contains(c.shown));
        // Every text contains the empty string, so a case without a hidden text would fail this
        // check.
        if (!c.hidden.isEmpty()) {
            EXPECT_FALSE(page.contains(c.hidden));
        }
        if (c.data.isEmpty())
            continue;
        const QString target = m_dir.filePath(u"saved-"_s + QString::fromLatin1(c.subject));
        const QStringList saved = SaveShownAttachments(target, log);
        ASSERT_EQ(saved.size(), 1) << log.Last().toStdString();
        // Comparing all bytes shows that neither a piece of a boundary nor the line end added by
        // the server got into the file.
        EXPECT_EQ(ReadAll(target + u'/' + saved[0]), c.data);
    }
    EXPECT_TRUE(log.Texts().filter(u"POP3"_s).isEmpty()) << log.Last().toStdString();
}

// Deletes twice from one window, with a receive only at the start. The rows and the server's own
// numbering both shift after the first deletion, so this fails if a command keeps using a position
// from the earlier list.
TEST_F(MailReceiveTest, DeletingTwoOfThreeLeavesTheRightOne)
{
    MessageLog log;
    Put(u"1.a"_s, Plain("first"));
    Put(u"2.b"_s, Plain("second"));
    Put(u"3.c"_s, Plain("third"));
    Receive();
    ASSERT_EQ(Subjects(), (QStringList{u"first"_s, u"second"_s, u"third"_s}));

    m_receiver.mailList->clearSelection();
    m_receiver.OnDeleteMail();
    EXPECT_EQ(log.Last(), u"请选择"_s);

    Show(1);
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"主题: second"_s));
    // Row 1 was shown first and row 0 after it, so the deletion below must follow the latest
    // choice.
    Show(0);
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"主题: first"_s));
    // The answer serves one question: the refusal starts no work, and the next deletion is
    // confirmed again.
    log.Answer(IDNO);
    m_receiver.OnDeleteMail();
    EXPECT_EQ(log.Last(), u"您确定要删除邮件吗，删除会自动同步到邮件服务器，不可恢复"_s);
    EXPECT_FALSE(m_receiver.IsBusy());

    m_receiver.OnDeleteMail(); // answered yes
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    ASSERT_EQ(Subjects(), (QStringList{u"second"_s, u"third"_s}));
    // Row 1 is now the third letter. POP3 numbers messages anew in each session, so the server
    // calls it 2 where it was 3 before; deleting by the old number would miss it.
    Show(1);
    m_receiver.OnDeleteMail();
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    ASSERT_EQ(Subjects(), QStringList{u"second"_s});
    // Counts on the server itself, since the list alone could look right while the mailbox still
    // held more.
    EXPECT_EQ(Servers().Messages(Box()).size(), 1u);
    Show(0);
    EXPECT_TRUE(ReadPage(m_receiver).contains(u"主题: second"_s));
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"主题: second"_s));
    EXPECT_EQ(log.Texts().count(u"删除异常"_s), 0);
}

} // namespace
