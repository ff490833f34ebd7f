// Received HTML as the viewer reads it: each page is shown in a child process (PagesInChild).
#include "MailFixture.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "support/PagesInChild.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const char kChildTest[] = "MailViewerChild.DISABLED_ShowsEachPage";

// Writes the page of a received body (HTML, or a plain text) into its own folder below `folder`.
QString WritePage(const QString& folder, const QString& name, const QString& html, bool isHtml = true)
{
    ParsedMail mail;
    mail.subject = name;
    mail.from = u"someone@pelto.test"_s;
    mail.parts.push_back({.kind = isHtml ? MailPart::Kind::Html : MailPart::Kind::Text, .text = html});
    const QString pageFolder = folder + u'/' + name;
    QString error;
    std::vector<MailPart> listed;
    EXPECT_TRUE(WriteMessagePage(pageFolder, mail, &listed, &error)) << error.toStdString();
    return MessagePageFile(pageFolder);
}

// The words "w<n>" of a page's text as the bounds wrote it: outside tags and styles.
QStringList WrittenWords(const QString& pageFile)
{
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString page = QString::fromUtf8(file.readAll());
    page.remove(QRegularExpression(u"<style>[^<]*</style>"_s));
    page.remove(QRegularExpression(u"<[^>]*>"_s));
    QStringList words;
    static const QRegularExpression word(u"\\bw[0-9]+\\b"_s);
    QRegularExpressionMatchIterator it = word.globalMatch(page);
    while (it.hasNext())
        words << it.next().captured(0);
    return words;
}

const MailHtmlBounds kBounds;

// The mail viewer, counting the pictures it is asked to load.
class CountingBrowser : public CMailPageBrowser
{
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource)
            ++asked[name.toString()];
        return CMailPageBrowser::loadResource(type, name);
    }

    QHash<QString, int> asked;
};

} // namespace

// Run only as the child of ShowInChildren: shows each page of the list in the mail viewer.
TEST(MailViewerChild, DISABLED_ShowsEachPage)
{
    for (const QString& page : PagesForChild()) {
        CMailPageBrowser browser;
        browser.resize(640, 480);
        browser.ShowPage(page);
        ReportShownPage(page, browser.document());
    }
}

TEST(MailViewer, NearTagsReachTheViewerOnlyAsTheBoundsReadThem)
{
    // Markup that a looser or stricter parser reads otherwise, each repeated as nesting or as
    // a row of tables.
    struct Case
    {
        const char* what;
        QString unit;
    };
    const Case cases[] = {
        {"a blank after <", u"< table>< tr>< td>"_s},
        {"a line break after <", u"<\ntable><\ntr><\ntd>"_s},
        {"a tab after <", u"<\ttable><\ttr><\ttd>"_s},
        {"an end tag with a dot", u"<table><tr><td>cell</td></tr></table.x>"_s},
        {"an end tag with a slash", u"<table><tr><td>cell</table/>"_s},
        {"a quote in an unquoted value", u"<i title=x\"y><table><tr><td>"_s},
        {"a quote in a name", u"<i x\"=\"y><table><tr><td>"_s},
        {"capitals and a closed start", u"<TABLE/ ><TR ><TD/>"_s},
        {"a comment of three dashes", u"<!---><table><tr><td>"_s},
        {"a declaration holding >", u"<!x\">\"><table><tr><td>"_s},
        {"a cell outside a table", u"<td><div>"_s},
        {"a row outside a table", u"<tr><td><span>"_s},
        // the viewer nests the tables of a caption one inside the other
        {"tables in a caption", u"<table><tr><td>r</td></tr><caption><table><tr><td>c</td></tr></table>"_s},
    };
    QTemporaryDir dir;
    QStringList pages;
    std::vector<const char*> names;
    for (const Case& c : cases) {
        for (const int n : {25, 3000}) {
            // whatever quote or tag a case leaves open ends before the last word
            const QString html = u"<p>top</p>"_s + c.unit.repeated(n) + u"\"'>bottom"_s;
            pages << WritePage(dir.path(), u"page%1"_s.arg(pages.size()), html);
            names.push_back(c.what);
        }
    }
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(std::string(names[i]) + (i % 2 ? " 3000 times" : " 25 times"));
        if (!shown[i].shown) {
            ADD_FAILURE() << shown[i].failure.toStdString();
            continue;
        }
        EXPECT_LE(shown[i].tableDepth, kBounds.maxTableDepth);
        EXPECT_TRUE(shown[i].text.contains(u"top"_s));
        EXPECT_TRUE(shown[i].text.contains(u"bottom"_s)) << shown[i].text.right(200).toStdString();
    }
}

TEST(MailViewer, ASoupOfTagsAndNearTagsShowsAtOnceWithEveryWordTheBoundsWrote)
{
    const QStringList pieces = {
        u"<table>"_s,
        u"<tr>"_s,
        u"<td>"_s,
        u"<th colspan=3>"_s,
        u"</td>"_s,
        u"</tr>"_s,
        u"</table>"_s,
        u"<tbody>"_s,
        u"<caption>"_s,
        u"<div>"_s,
        u"</div>"_s,
        u"<p>"_s,
        u"</p>"_s,
        u"<li>"_s,
        u"<ul>"_s,
        u"</ul>"_s,
        u"<b>"_s,
        u"</b>"_s,
        u"<i title=\"t\">"_s,
        u"<br>"_s,
        u"<br/>"_s,
        u"<img src=x.png>"_s,
        u"<font color=red>"_s,
        u"</font>"_s,
        u"<a href='http://x.test/?a=1&b=2'>"_s,
        u"</a>"_s,
        u"<pre>"_s,
        u"</pre>"_s,
        u"<section>"_s,
        u"<o:p>"_s,
        u"</o:p>"_s,
        u"<style>p{}</style>"_s,
        u"<script>x</script>"_s,
        u"<!-- c -->"_s,
        u"<thead>"_s,
        u"<tfoot>"_s,
        u"<ol>"_s,
        u"<dl>"_s,
        u"<dt>"_s,
        u"<dd>"_s,
        u"<h1>"_s,
        u"</h1>"_s,
        u"<blockquote>"_s,
        u"<center>"_s,
        u"<hr>"_s,
        u"<p/>"_s,
        u"<li/>"_s,
        u"<span style=\"margin-left: 40px\">"_s,
        u"</span>"_s,
        u"<xmp>"_s,
        u"<select><option>"_s,
        u"<body>"_s,
        u"</body>"_s,
        u"<html>"_s,
        u"</html>"_s,
        u"<qt>"_s,
        u"<nobr>"_s,
        u"<sup>"_s,
        // near-tags
        u"< table>"_s,
        u"<\ttd>"_s,
        u"</table.x>"_s,
        u"</td.y>"_s,
        u"<table/>"_s,
        u"<td/>"_s,
        u"</ table>"_s,
        u"<table"_s,
        u"<!--"_s,
        u"-->"_s,
        u"<!-->"_s,
        u"<!--->"_s,
        u"<!x>"_s,
        u"<?x>"_s,
        u"<![CDATA["_s,
        u"]]>"_s,
        u"</>"_s,
        u"<>"_s,
        u"<<"_s,
        u">"_s,
        u"\""_s,
        u"'"_s,
        u"="_s,
        u"/"_s,
        u"<i title=x\"y>"_s,
        u"<td a='"_s,
        u"<TD>"_s,
        u"<tAbLe>"_s,
        u"</script>"_s,
        u"<style>"_s,
        u"</style>"_s,
        u"<script>"_s,
        u"&"_s,
        u"&lt;"_s,
        u"&#60;"_s,
        u"&#x3c;td&#x3e;"_s,
        u"&amp"_s,
        u"&nbsp;"_s,
        u"\n"_s,
        u" "_s,
    };
    QTemporaryDir dir;
    QStringList pages;
    for (quint32 seed = 1; seed <= 16; ++seed) {
        QRandomGenerator random(seed);
        QString html;
        for (int i = 0; i < 2000; ++i) {
            if (random.bounded(4) == 0)
                html += u" w%1 "_s.arg(i);
            else
                html += pieces[random.bounded(int(pieces.size()))];
        }
        pages << WritePage(dir.path(), u"soup%1"_s.arg(seed), html);
    }
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(u"seed %1"_s.arg(i + 1).toStdString());
        const ShownPage& page = shown[size_t(i)];
        if (!page.shown) {
            ADD_FAILURE() << page.failure.toStdString();
            continue;
        }
        EXPECT_LE(page.tableDepth, kBounds.maxTableDepth);
        // the viewer reads the words where the bounds put them: none is swallowed by markup
        const QStringList written = WrittenWords(pages[i]);
        EXPECT_GT(written.size(), 100);
        QStringList missing;
        for (const QString& word : written)
            if (!page.text.contains(QRegularExpression(word + u"(?![0-9])"_s))) // blanks may fold away
                missing << word;
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    }
}

TEST(MailViewer, TheWorstShapesShowAtOnceWithEveryWord)
{
    // Each froze the viewer for minutes, or took seconds, with the markup written as sent.
    // as long as a word goes with its break opportunities among the characters of the bounds
    const QString word = u"abcdefghij"_s.repeated(96000);
    const QString words = u"word "_s.repeated(20000);
    QString fonts;
    for (int i = 0; i < 9999; ++i)
        fonts += u"<span style=\"font-family:family%1\">w </span>"_s.arg(i);
    QString rules = u"<style>"_s;
    for (int i = 0; i < 5000; ++i)
        rules += u".c%1 div p span { color: red }\n"_s.arg(i);
    rules += u"</style>"_s + u"<p class=\"c1\"><span>w</span></p>"_s.repeated(4000);
    struct Case
    {
        const char* what;
        QString body;
        bool isHtml;
        QString shown; // a text the viewer shows of it, blanks and line breaks aside
    };
    const Case cases[] = {
        {"line-height in styles",
         u"<p style=\"line-height:100000000%\">top</p><p style=\"line-height:1e8%\">bottom</p>"_s, true,
         u"topbottom"_s},
        {"line-height in a sheet", u"<style>p{line-height:100000000%}</style><p>top</p><p>bottom</p>"_s, true,
         u"topbottom"_s},
        {"a row of 100 cells spanning a million columns",
         u"<table><tr>"_s + u"<td colspan=1000000>w</td>"_s.repeated(100) + u"</tr></table>"_s, true,
         u"w"_s.repeated(100)},
        {"sizes of 1e8 pixels",
         u"<table cellpadding=100000000 cellspacing=100000000><tr><td style=\"padding:100000000px\">top</td></tr>"_s
         u"</table><p style=\"margin-top:100000000px\">bottom</p>"_s,
         true, u"topbottom"_s},
        {"a word of 960,000", u"<p>"_s + word + u"</p>"_s, true, word},
        {"a plain text of one word of 960,000", word, false, word},
        {"a list of 9,999 items", u"<ul>"_s + u"<li>w</li>"_s.repeated(9999) + u"</ul>"_s, true,
         u"w"_s.repeated(9999)},
        {"9,999 font families", fonts, true, u"w"_s.repeated(9999)},
        {"5,000 rules over 4,000 paragraphs", rules, true, u"w"_s.repeated(4000)},
        {"a wide row over 4,900 narrow rows",
         u"<table><tr>"_s + u"<td>w</td>"_s.repeated(100) + u"</tr>"_s +
             u"<tr><td>v</td></tr>"_s.repeated(4900) + u"</table>"_s,
         true, u"w"_s.repeated(100) + u"v"_s.repeated(4900)},
        {"a narrow cell of a large font",
         u"<table><tr><td width=1 style=\"font-size:72px; line-height:400%\">"_s + words +
             u"</td><td width=\"100%\">end</td></tr></table>"_s,
         true, u"word"_s.repeated(20000) + u"end"_s},
        {"4 tables around 5,000 paragraphs",
         u"<table><tr><td>"_s.repeated(4) + u"<p>w</p>"_s.repeated(5000) +
             u"</td></tr></table>"_s.repeated(4),
         true, u"w"_s.repeated(5000)},
    };
    QTemporaryDir dir;
    QStringList pages;
    for (const Case& c : cases)
        pages << WritePage(dir.path(), u"shape%1"_s.arg(pages.size()), c.body, c.isHtml);
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (!shown[i].shown) {
            ADD_FAILURE() << shown[i].failure.toStdString();
            continue;
        }
        QString text = WithoutAddedBreaks(shown[i].text);
        text.remove(QRegularExpression(u"\\s"_s));
        EXPECT_TRUE(text.contains(cases[i].shown)) << text.left(200).toStdString();
    }
}

TEST(MailViewer, APictureTheMailDoesNotCarryIsAnEmptyFrameLookedUpOnce)
{
    QTemporaryDir dir;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString outside = dir.filePath(u"outside.png"_s); // a picture of this machine
    ASSERT_TRUE(picture.save(outside));
    // the tables lay the pictures out again and again
    const QString page =
        WritePage(dir.path(), u"pictures"_s,
                  u"<img src=\"%1\">"_s.arg(outside) + u"<table><tr><td>"_s.repeated(3) +
                      u"<img src=\"cid:none\"><img src=\"http://tracker.invalid/t.png\">"_s.repeated(20) +
                      u"</td></tr></table>"_s.repeated(3));
    CountingBrowser browser;
    browser.resize(640, 480);
    browser.ShowPage(page);
    browser.show();
    QCoreApplication::processEvents();
    browser.document()->setTextWidth(300);
    browser.document()->size();
    EXPECT_EQ(browser.asked.size(), 3);
    for (auto it = browser.asked.cbegin(); it != browser.asked.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const QString& source : {outside, u"cid:none"_s}) {
        SCOPED_TRACE(source.toStdString());
        const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(source));
        EXPECT_EQ(shown.value<QImage>(), CExplorer_adexplorer::MissingPicture());
    }
}

TEST(MailViewer, AMailCutAtTheBoundsSaysOnItsPageThatItsEndIsNotShown)
{
    QTemporaryDir dir;
    const QString note = u"（这封邮件过大, 只显示了前面的文字, 后面的部分超出显示范围, 没有显示）"_s;
    for (const bool isHtml : {true, false}) {
        SCOPED_TRACE(isHtml ? "HTML" : "plain text");
        const QString body = u"words of a long mail "_s.repeated(100000) + u"THE END"_s;
        QFile page(WritePage(dir.path(), isHtml ? u"html"_s : u"plain"_s, body, isHtml));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(written.contains(note));
        EXPECT_FALSE(written.contains(u"THE END"_s));
    }
}

TEST(MailViewer, ATemplateShowsNothingItHoldsAndWhatFollowsItShows)
{
    struct Case
    {
        const char* what;
        QString body;
        QStringList shown;
        QString hidden;
    };
    const Case cases[] = {
        {"a template of a table",
         u"<p>Hello</p><template><table><tr><td>hidden</td></tr></table></template><p>Bye</p>"_s,
         {u"Hello"_s, u"Bye"_s},
         u"hidden"_s},
        {"a template of a table in a table",
         u"<table><tr><td>Hello<template><table></table>hidden</template> Bye</td></tr></table>"_s,
         {u"Hello"_s, u"Bye"_s},
         u"hidden"_s},
        {"a cell left open in a template",
         u"<p>Hello</p><template><td>hidden</template><p>Important text after the template</p>"_s,
         {u"Hello"_s, u"Important text after the template"_s},
         u"hidden"_s},
    };
    QTemporaryDir dir;
    QStringList pages;
    for (const Case& c : cases)
        pages << WritePage(dir.path(), u"template%1"_s.arg(pages.size()), c.body);
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(shown[i].shown) << shown[i].failure.toStdString();
        for (const QString& text : cases[i].shown)
            EXPECT_TRUE(shown[i].text.contains(text)) << shown[i].text.toStdString();
        EXPECT_FALSE(shown[i].text.contains(cases[i].hidden));
    }
}

namespace {

// A received letter of the given parts: its page written into its own folder below `folder`.
QString WriteLetter(const QString& folder, const QString& name, const ParsedMail& mail,
                    std::vector<MailPart>* listed)
{
    const QString pageFolder = folder + u'/' + name;
    QString error;
    EXPECT_TRUE(WriteMessagePage(pageFolder, mail, listed, &error)) << error.toStdString();
    return MessagePageFile(pageFolder);
}

// The page's first line, "主题: … 来源: … 附件: …", is a block of its own, shown at once however
// long the subject, the sender or the names of the parts: each is cut with "…", and a list of many
// names ends with their count. Every part is still listed under its full name.
TEST(MailViewer, ThePagesFirstLineIsABoundedBlockOfItsOwn)
{
    const auto text = [](MailPart::Kind kind, const QString& body, const QString& note = {}) {
        return MailPart{.kind = kind, .data = body.toUtf8(), .text = body, .note = note};
    };
    std::vector<MailPart> names;
    for (int i = 0; i < 3000; ++i) // a letter of about a megabyte; names as long as a file's may be
        names.push_back({.fileName = u"%1"_s.arg(i, 4, 10, QChar(u'0')) + QString(238, u'n') + u".pdf"_s,
                         .contentType = u"application/pdf"_s,
                         .data = QByteArray(300, 'p'),
                         .attached = true});
    struct Case
    {
        const char* what;
        QString subject;
        QString from;
        std::vector<MailPart> parts;
        QString line;     // the first line shown
        QStringList next; // the lines after it, the last of them as it begins
    };
    const QString from = u"someone@pelto.test"_s;
    const Case cases[] = {
        {"a body that begins with inline content",
         {},
         from,
         {text(MailPart::Kind::Html, u"<font color=red>Hello</font> world<p>next</p>"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"Hello world"_s}},
        {"a text with a note of its own",
         u"raw"_s,
         from,
         {text(MailPart::Kind::Text, u"From: a@b"_s, u"（原文）"_s)},
         u"主题: raw 来源: someone@pelto.test 附件: 无"_s,
         {u"（原文）"_s}},
        // the viewer lays out nothing of an empty table, and went on with the text after it in the
        // block before
        {"a body that begins with an empty table",
         {},
         from,
         {text(MailPart::Kind::Html, u"<table></table>Hello"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"Hello"_s}},
        {"a body that begins with a table of rows without cells",
         {},
         from,
         {text(MailPart::Kind::Html, u"<table><tr></tr></table>Hello <b>world</b>"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"Hello world"_s}},
        {"an empty table after a note",
         u"noted"_s,
         from,
         {text(MailPart::Kind::Html, u"<table></table>Hello"_s, u"（原文）"_s)},
         u"主题: noted 来源: someone@pelto.test 附件: 无"_s,
         {u"（原文）"_s, u"Hello"_s}},
        // a table with nothing to lay out still ends the block before it, as a browser shows it
        {"an empty table between two paragraphs",
         {},
         from,
         {text(MailPart::Kind::Html, u"<p>x</p><table></table>text"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"x"_s, u"text"_s}},
        {"an empty table after inline text",
         {},
         from,
         {text(MailPart::Kind::Html, u"x<table><tr></tr></table>text"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"x"_s, u"text"_s}},
        {"a body that begins with a table of cells",
         {},
         from,
         {text(MailPart::Kind::Html, u"<table><tr><td>cell</td></tr></table>after"_s)},
         u"主题: 空 来源: someone@pelto.test 附件: 无"_s,
         {u"cell"_s, u"after"_s}},
        {"a subject of 300,000 characters without a space",
         u"x"_s.repeated(300000),
         from,
         {text(MailPart::Kind::Html, u"<b>body</b>"_s)},
         u"主题: "_s + u"x"_s.repeated(199) + u"… 来源: someone@pelto.test 附件: 无"_s,
         {u"body"_s}},
        {"a sender of 300 characters and names of every length",
         u"s"_s,
         u"a"_s.repeated(300) + u"@pelto.test"_s,
         {text(MailPart::Kind::Text, u"body"_s),
          {.fileName = u"a.pdf"_s, .data = "1", .attached = true},
          {.fileName = u"b"_s.repeated(120), .data = "2", .attached = true},
          {.fileName = u"c"_s.repeated(120) + u".doc"_s, .data = "3", .attached = true}},
         // a name without an extension gains that of its bytes (a text) and is cut before it
         u"主题: s 来源: "_s + u"a"_s.repeated(199) + u"… 附件: a.pdf(1KB)"_s + u"b"_s.repeated(95) +
             u"….txt(1KB)"_s + u"c"_s.repeated(95) + u"….doc(1KB)"_s,
         {u"body"_s}},
        {"3,000 names of 246 characters", u"many"_s, from, names, {}, {}},
    };
    QTemporaryDir dir;
    QStringList pages;
    std::vector<std::vector<MailPart>> listed(std::size(cases));
    for (const Case& c : cases) {
        ParsedMail mail;
        mail.subject = c.subject;
        mail.from = c.from;
        mail.parts = c.parts;
        pages << WriteLetter(dir.path(), u"letter%1"_s.arg(pages.size()), mail,
                             &listed[size_t(pages.size())]);
    }
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest);
    for (size_t i = 0; i < shown.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        if (!shown[i].shown) {
            ADD_FAILURE() << shown[i].failure.toStdString();
            continue;
        }
        const QStringList lines = WithoutAddedBreaks(shown[i].text).split(u'\n');
        if (lines.size() < 1 + c.next.size()) {
            ADD_FAILURE() << "too few lines: " << shown[i].text.left(500).toStdString();
            continue;
        }
        if (!c.line.isEmpty()) {
            EXPECT_EQ(lines[0].toStdString(), c.line.toStdString());
            for (qsizetype k = 0; k + 1 < c.next.size(); ++k)
                EXPECT_EQ(lines[k + 1].toStdString(), c.next[k].toStdString());
            EXPECT_TRUE(lines[c.next.size()].startsWith(c.next.back())) << lines[c.next.size()].toStdString();
            continue;
        }
        // the first names, each cut before its extension, then how many there are
        const QString first = u"0000"_s + QString(91, u'n') + u"….pdf(1KB)"_s;
        EXPECT_TRUE(lines[0].startsWith(u"主题: many 来源: someone@pelto.test 附件: "_s + first))
            << lines[0].left(300).toStdString();
        EXPECT_TRUE(lines[0].endsWith(u"(1KB)……共3000个附件"_s)) << lines[0].right(300).toStdString();
        EXPECT_GE(lines[0].count(u".pdf(1KB)"_s), 2);
        EXPECT_LE(lines[0].size(), 1500);
        ASSERT_EQ(listed[i].size(), 3000u);
        for (size_t k = 0; k < listed[i].size(); ++k)
            EXPECT_EQ(AttachmentFileName(listed[i][k], int(k)), c.parts[k].fileName);
    }
}

// Where the viewer draws each of the texts of a block: the left edge of the character at each
// index, as its line lays it out.
qreal XOf(const QTextBlock& block, qsizetype index)
{
    const QTextLine line = block.layout()->lineForTextPosition(int(index));
    return line.isValid() ? line.cursorToX(int(index)) : -1;
}

// A subject, a sender or a name that holds right-to-left text, or a character that turns text
// around (an override, an embedding, an isolate of its own, closed or not), turns nothing else of
// the first line around: "主题:", "来源:", "附件:" and what follows each stand from left to right.
// A field of left-to-right text alone is written as it stands.
TEST(MailViewer, NoFieldOfTheFirstLineTurnsAnotherAround)
{
    struct Case
    {
        const char* what;
        QString subject;
        QString from;
        QString name; // of the one attachment
        bool isolated = true;
        QString copiedSubject = {}; // what a copy of the line holds of the subject, when not all of it
    } cases[] = {
        {"a subject ending in an override", u"invoice \u202E"_s, u"a@pelto.test"_s, u"invoice.pdf"_s},
        {"a subject closing an isolate it did not open", u"\u2069\u202Eevil"_s, u"a@pelto.test"_s,
         u"invoice.pdf"_s, true, u"\u202Eevil"_s},
        {"a subject opening isolates and embeddings", u"\u2067x\u2066\u202B"_s, u"a@pelto.test"_s,
         u"invoice.pdf"_s},
        {"a sender with an override", u"报价"_s, u"\u202Eevil@pelto.test"_s, u"invoice.pdf"_s},
        {"Hebrew and Arabic words", u"שלום 123"_s, u"مرحبا@pelto.test"_s, u"חשבונית.pdf"_s},
        {"left-to-right text alone", u"报价 2024"_s, u"a@pelto.test"_s, u"invoice.pdf"_s, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedMail mail;
        mail.subject = c.subject;
        mail.from = c.from;
        mail.parts = {
            {.kind = MailPart::Kind::Text, .text = u"body"_s},
            {.fileName = c.name, .contentType = u"application/pdf"_s, .data = "%PDF", .attached = true}};
        std::vector<MailPart> listed;
        const QString page = WriteLetter(dir.path(), u"letter%1"_s.arg(&c - cases), mail, &listed);
        EXPECT_EQ(QString::fromUtf8(ReadAll(page)).contains(u'\u2068'), c.isolated);

        CMailPageBrowser browser;
        browser.resize(1200, 400);
        browser.ShowPage(page);
        browser.document()->setTextWidth(4000); // the line on one line
        browser.document()->size();
        const QTextBlock first = browser.document()->begin();
        const QString line = first.text();
        const qsizetype subject = line.indexOf(u"主题:"_s);
        const qsizetype from = line.indexOf(u" 来源:"_s);
        const qsizetype names = line.indexOf(u" 附件:"_s);
        const qsizetype size = line.indexOf(u"(1KB)"_s);
        ASSERT_EQ(subject, 0) << line.toStdString();
        ASSERT_GT(from, 0);
        ASSERT_GT(names, from);
        ASSERT_GT(size, names);
        // each label, and the first character after it, stands to the right of what comes before
        const qreal at[] = {XOf(first, subject),  XOf(first, subject + 3), XOf(first, from + 1),
                            XOf(first, from + 4), XOf(first, names + 1),   XOf(first, names + 4),
                            XOf(first, size),     XOf(first, size + 5)};
        EXPECT_EQ(at[0], 0);
        EXPECT_TRUE(std::is_sorted(std::begin(at), std::end(at)))
            << at[0] << " " << at[1] << " " << at[2] << " " << at[3] << " " << at[4] << " " << at[5] << " "
            << at[6] << " " << at[7];
        // the labels read left to right themselves
        EXPECT_LT(XOf(first, from + 1), XOf(first, from + 2));
        EXPECT_LT(XOf(first, names + 1), XOf(first, names + 2));
        // what the user copies of the line is the fields as the letter has them: the isolates
        // around them are the program's
        browser.selectAll();
        browser.copy();
        const QString copied = QApplication::clipboard()->text().section(u'\n', 0, 0);
        EXPECT_EQ(copied, u"主题: "_s + (c.copiedSubject.isEmpty() ? c.subject : c.copiedSubject) +
                              u" 来源: "_s + c.from + u" 附件: "_s + c.name + u"(1KB)"_s);
    }
}

// A text too costly to show as sent is shown as text only: none of the pictures it names is
// placed, none is written beside the page, and all are listed. A text that places its pictures
// has each written once.
TEST(MailViewer, OnlyThePicturesThePagePlacesAreWrittenBesideIt)
{
    constexpr int kPictures = 20;
    ParsedMail mail;
    mail.subject = u"pictures"_s;
    mail.from = u"someone@pelto.test"_s;
    QString pictures;
    for (int n = 0; n < kPictures; ++n) {
        pictures += u"<img src=\"cid:p%1@pelto.test\">"_s.arg(n);
        mail.parts.push_back({.contentType = u"image/png"_s,
                              .contentId = u"p%1@pelto.test"_s.arg(n),
                              .data = PngBytes(QColor::fromHsv(n * 15, 255, 255))});
    }
    struct Case
    {
        const char* what;
        QString html;
        bool placed;
    } cases[] = {
        // more elements than a page may hold, after the pictures
        {"too many elements", u"<p>w1</p>"_s + pictures + u"<b>w</b>"_s.repeated(10001), false},
        {"a few words", u"<p>w1</p>"_s + pictures + u"<b>w</b>"_s.repeated(10), true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedMail letter = mail;
        letter.parts.insert(letter.parts.begin(), MailPart{.kind = MailPart::Kind::Html, .text = c.html});
        std::vector<MailPart> listed;
        const QString page = WriteLetter(dir.path(), u"letter%1"_s.arg(&c - cases), letter, &listed);
        const QString written = QString::fromUtf8(ReadAll(page));
        const QStringList files = QFileInfo(page).dir().entryList({u"cid-*"_s}, QDir::Files);
        EXPECT_EQ(written.count(u"<img src=\"cid-"_s), c.placed ? kPictures : 0);
        EXPECT_EQ(files.size(), c.placed ? kPictures : 0) << files.join(u' ').toStdString();
        EXPECT_EQ(listed.size(), c.placed ? 0u : size_t(kPictures));
        EXPECT_TRUE(written.contains(u"w1"_s));
    }
}

// Parts an HTML text names by content id whose bytes only begin as a picture does (a named text
// that begins "BM" as a bitmap does, "GIF89a" in a word, a picture cut short) are no pictures: the
// page places none of them and lists each; the picture it places loads in the viewer.
TEST(MailViewer, APartThePictureReaderDoesNotReadIsListedNotPlaced)
{
    const QByteArray png = PngBytes(Qt::green);
    struct Named
    {
        const char* id;
        QByteArray header; // the part's type and the like
        QByteArray data;
        bool picture;
    } named[] = {
        {"bm", "Content-Type: text/plain; charset=us-ascii; name=note.txt",
         "BM w2 a text that begins as a bitmap does\r\n", false},
        {"gif", "Content-Type: application/octet-stream", "GIF89a w3 is a word\r\n", false},
        {"cut", "Content-Type: image/png", png.left(png.size() / 2), false},
        {"png", "Content-Type: image/png", png, true},
    };
    QByteArray letter = "From: a@pelto.test\r\nSubject: pictures\r\nMIME-Version: 1.0\r\n"
                        "Content-Type: multipart/related; boundary=R\r\n\r\n--R\r\n"
                        "Content-Type: text/html; charset=utf-8\r\n\r\n<p>w1 ";
    for (const Named& part : named)
        letter += "<img src=\"cid:" + QByteArray(part.id) + "@pelto.test\">";
    letter += "</p>\r\n";
    for (const Named& part : named)
        letter += "--R\r\n" + part.header + "\r\nContent-ID: <" + part.id +
                  "@pelto.test>\r\nContent-Transfer-Encoding: base64\r\n\r\n" + part.data.toBase64() + "\r\n";
    letter += "--R--\r\n";
    QTemporaryDir dir;
    std::vector<MailPart> listed;
    const QString page = WriteLetter(dir.path(), u"letter"_s, ParseMailMessage(letter), &listed);
    std::vector<QByteArray> listedData;
    for (const MailPart& part : listed)
        listedData.push_back(part.data);
    std::vector<QByteArray> unread;
    for (const Named& part : named) {
        if (!part.picture)
            unread.push_back(part.data);
    }
    EXPECT_EQ(listedData, unread);
    const QString written = QString::fromUtf8(ReadAll(page));
    EXPECT_EQ(written.count(u"<img src=\"cid-"_s), 1) << written.toStdString();
    EXPECT_EQ(WrittenWords(page), (QStringList{u"w1"_s, u"w2"_s})); // the named text is shown as well
    EXPECT_EQ(QFileInfo(page).dir().entryList({u"cid-*"_s}, QDir::Files), QStringList{u"cid-1.png"_s});
    EXPECT_EQ(ReadAll(QFileInfo(page).dir().filePath(u"cid-1.png"_s)), png);

    CountingBrowser browser;
    browser.resize(640, 480);
    browser.ShowPage(page);
    browser.show();
    QCoreApplication::processEvents();
    browser.document()->size();
    ASSERT_EQ(browser.asked.size(), 4); // the placed picture, the three names left as they were
    for (auto it = browser.asked.cbegin(); it != browser.asked.cend(); ++it) {
        const QImage shown =
            browser.document()->resource(QTextDocument::ImageResource, QUrl(it.key())).value<QImage>();
        EXPECT_EQ(shown != CExplorer_adexplorer::MissingPicture(), it.key().endsWith(u"/cid-1.png"_s))
            << it.key().toStdString();
    }
}

} // namespace
