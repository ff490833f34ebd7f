// The HTML bounds alone: what they read of a page, what they write out of it, and what the
// viewer's own layout (a real QTextDocument) shows of what they wrote.
#include "common/MailHtmlBounds.h"

#include "BoundedPageChecks.h"
#include "common/MailHtmlSyntax.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <span>

using namespace Qt::StringLiterals;

namespace {

// The default bounds, for tests that hand a written page to BoundsBroken.
const MailHtmlBounds kBounds;

// Text inside n tables, one in the cell of the other.
QString NestedTables(int n, const QString& text)
{
    // One level opens with 15 characters, 7 for the table and 4 each for row and cell; a case
    // below counts on this to take the start tags of the first four levels.
    return u"<table><tr><td>"_s.repeated(n) + text + u"</td></tr></table>"_s.repeated(n);
}

// The text the viewer shows of a page as the bounds write it, laid out at a window's width.
QString ShownText(const QString& html)
{
    // setHtml only builds the document; setting a width and asking for size() makes the viewer lay
    // it out, so a page whose layout goes wrong shows up here too. Blank lines at the ends are
    // trimmed, so expected texts never begin or end with them.
    QTextDocument document;
    document.setHtml(BoundMailHtml(html).html);
    document.setTextWidth(600);
    document.size();
    return WithoutAddedBreaks(document.toPlainText()).trimmed();
}

// A page, and the viewer's text of what the bounds wrote of it.
struct ShownCase
{
    const char* what;
    QString html;
    QString shown;
};

// Takes a span, so that arrays of different lengths can share the loop. SCOPED_TRACE puts the
// case's name into a failure message.
void ExpectEachShown(std::span<const ShownCase> cases)
{
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownText(c.html), c.shown);
    }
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
    // Ordinary untidiness: a paragraph left open, a comment, a head with a style. The page is
    // still written anew, but losing its comment and its outer tags does not count as a change of
    // shape.
    const QString letter =
        u"<html><head><style>p { color: red }</style></head><body><p>Dear <b>customer</b>,"_s
        u"<table><tr><td>a</td><td>b<br>c</td></tr></table><!-- note --></body></html>"_s;
    // Four tables stay and the fifth loses its tags. For 25 levels, left(4 * 15) cuts the 60
    // characters of the first four levels' start tags out of the nested page; the text inside must
    // follow although 21 tables were dropped. The capitals show that names are matched in either
    // letter case.
    const Case cases[] = {
        {"an ordinary letter",
         letter,
         BoundedMailHtml::Shape::AsSent,
         {u"<style>p { color: red }\n</style><p>Dear <b>customer</b>,"_s
          u"<table><tr><td>a</td><td>b<br>c</td></tr></table></p>"_s}},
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
        {"80,000 divs: only the kept ones are written",
         u"<div>"_s.repeated(80000) + u"words"_s + u"</div>"_s.repeated(80000),
         BoundedMailHtml::Shape::Flattened,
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
        // These are looked for in the written HTML, not in the laid out text, so a case can also
        // name the tags that must stay.
        for (const QString& text : c.kept)
            EXPECT_TRUE(bounded.html.contains(text)) << bounded.html.left(300).toStdString();
        EXPECT_FALSE(bounded.html.contains(u"<script"_s, Qt::CaseInsensitive));
        // Holds for every case, whether 25 or 3,000 tables were sent.
        EXPECT_LE(bounded.html.count(u"<table"_s, Qt::CaseInsensitive), 4);
        // None of these pages is cut, so a note appears exactly when tags were dropped.
        EXPECT_EQ(BoundedMailNote(bounded).isEmpty(), c.shape == BoundedMailHtml::Shape::AsSent);
    }
}

TEST(MailHtmlBounds, TheViewerGetsOnlyMarkupTheBoundsWroteOutOfWhatTheyRead)
{
    // written is compared whole, so a case fixes both the repair and the spelling: lower-case
    // names, double quotes, escaped characters and an end tag for every element left open.
    struct Case
    {
        const char* what;
        QString html;
        QString written;
    };
    // A "<" starts a tag only when a name follows at once; otherwise it is text and is escaped.
    // Inside a table the missing row is added, and a caption is written as a row with one cell.
    // Outside a table the tags of rows and cells go but their words stay. An end tag cannot close
    // an element outside the cell it stands in, so the </div> within a cell leaves the outer div
    // open.
    const Case cases[] = {
        {"a blank after <", u"a < table>b"_s, u"a &lt; table&gt;b"_s},
        {"an end tag with a dot", u"<table><tr><td>a</td></tr></table.x>b"_s,
         u"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"_s},
        {"an end tag without a name", u"</ table>a</>b"_s, u"ab"_s},
        {"a quote in an unquoted value", u"<a href=x\"y>t</a>"_s, u"<a href=\"x&quot;y\">t</a>"_s},
        {"a tag in an attribute name", u"<a href='x' <b>y"_s, u"<a href=\"x\">y</a>"_s},
        {"capitals and missing rows", u"<TABLE BORDER=1><TD>c"_s,
         u"<table border=\"1\"><tr><td>c</td></tr></table>"_s},
        {"cells and rows outside a table", u"<td>stray</td><tr>row"_s, u"strayrow"_s},
        {"a table straight inside a table", u"<table><table><tr><td>x"_s,
         u"<table></table><table><tr><td>x</td></tr></table>"_s},
        {"a caption",
         u"<table><tr><td>a</td></tr><caption>t<table><tr><td>x</td></tr></table></caption></table>"_s,
         u"<table><tr><td>a</td></tr><tr><td>t<table><tr><td>x</td></tr></table></td></tr></table>"_s},
        {"the blanks between rows", u"<table>\n <tr>\n  <td>a</td>\n </tr><wbr>\n</table>"_s,
         u"<table><tr><td>a</td></tr></table>"_s},
        {"an end tag that would leave its cell", u"<div><table><tr><td>a</div>b</td></tr></table>c</div>"_s,
         u"<div><table><tr><td>ab</td></tr></table>c</div>"_s},
        {"comments that end where they start", u"<!-->shown<!--->too<!-- hidden -->"_s, u"showntoo"_s},
        {"declarations", u"<!DOCTYPE html><?xml x?><![CDATA[x]]>a"_s, u"a"_s},
        {"references read, and written as characters", u"<p>&amp; & &#60; &bogus &#x3C;</p>"_s,
         u"<p>&amp; &amp; &lt; &amp;bogus &lt;</p>"_s},
        {"elements the viewer does not know", u"<div/>a<o:p>x</o:p><section class=s>y"_s,
         u"<div>a<span>x</span><div class=\"s\">y</div></div>"_s},
        {"tags that only load or describe, a field's text and a break opportunity",
         u"<meta charset=gbk><link href=x><input value=v>a<wbr>b"_s, u" v a\u200Bb"_s},
        {"scripts and styles", u"<script>x</script><style>p{color:red}</style><style>a<b</style >c"_s,
         u"<style>p { color: red }\n</style>c"_s},
        {"the page around the body",
         u"<html><head><title>T</title></head><body bgcolor=red>b</body></html>"_s, u"b"_s},
        {"a tag the body ends inside", u"<p>start <a href=\"x>never"_s, u"<p>start </p>"_s},
        {"a reference in an attribute", u"<a href=\"?a=1&copy=2&amp;b&lt\">t</a>"_s,
         u"<a href=\"?a=1&amp;copy=2&amp;b&lt;\">t</a>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.html, c.written);
        // Repairing markup is not flattening: the shape changes when a bound is met, not when a
        // page is badly written.
        EXPECT_EQ(bounded.shape, BoundedMailHtml::Shape::AsSent);
    }
}

// A picture named by "cid:" is looked up by its whole id, read as the attribute is read (its
// references), its percent-escapes undone, in any letter case; the page says which it shows.
TEST(MailHtmlBounds, APictureIsNamedByItsWholeId)
{
    // The keys are in lower case and decoded, which is the form the bounds look an id up in:
    // "Logo@X" arrives here as "logo@x".
    const QHash<QString, QString> files = {{u"logo@x"_s, u"cid-1.png"_s},
                                           {u"pic10"_s, u"cid-2.png"_s},
                                           {u"a@b"_s, u"cid-3.png"_s},
                                           {u"中 文"_s, u"cid-4.png"_s}};
    MailHtmlPictures pictures;
    // value() gives an empty string for an id it does not hold, and the source is then written as
    // it was sent.
    pictures.named = [&files](const QString& id) { return files.value(id); };
    struct Case
    {
        QString html;
        QString written;
        // The ids that were found, not the file names. Three pictures of one id make one entry.
        QStringList shown;
    };
    // References are undone before percent escapes: "a&#64;b", "A%40B" and "a&commat;B" all become
    // "a@b". A "%" with no digits after it makes the id unreadable, so "a%40b%" finds nothing.
    // "pic1" and "pic100" must not find "pic10", which a match by prefix would do.
    const Case cases[] = {
        {u"<img src=\" cid:Logo@X\"><img src=\"cid:other\">"_s,
         u"<img src=\"cid-1.png\"><img src=\"cid:other\">"_s,
         {u"logo@x"_s}},
        {u"<img src=cid:pic1><img src=cid:pic100><img src=cid:pic10>"_s,
         u"<img src=\"cid:pic1\"><img src=\"cid:pic100\"><img src=\"cid-2.png\">"_s,
         {u"pic10"_s}},
        {u"<img src=\"cid:a&#64;b\"><img src='CID:A%40B'><img src=\"cid:a&commat;B\">"_s,
         u"<img src=\"cid-3.png\"><img src=\"cid-3.png\"><img src=\"cid-3.png\">"_s,
         {u"a@b"_s}},
        {u"<img src=\"cid:%E4%B8%AD%20%E6%96%87\"><img src=\"cid:a%40b%\">"_s,
         u"<img src=\"cid-4.png\"><img src=\"cid:a%40b%\">"_s,
         {u"中 文"_s}},
        // only a picture's own source names it
        {u"<a href=\"cid:pic10\">x</a><td background=\"cid:pic10\">"_s, u"<a href=\"cid:pic10\">x</a>"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        const BoundedMailHtml bounded = BoundMailHtml(c.html, {}, pictures);
        EXPECT_EQ(bounded.html, c.written);
        // Sorted so that the comparison does not depend on the order the ids are kept in.
        QStringList shown = bounded.pictures.values();
        shown.sort();
        EXPECT_EQ(shown, c.shown);
    }
}

// The expected texts are what a browser following the HTML standard would show, block by block
// with a line break between, even where the viewer by itself would read the page differently.
TEST(MailHtmlBounds, ThePageShowsEveryWordABrowserShows)
{
    // Some values worked out: "&notit;" takes the longest name allowed without a semicolon, "not",
    // and leaves "it;" as text. Number 128 is read as windows-1252 and gives the euro sign, while
    // 129 has no character there and stays U+0081. The literals with \0 really hold a NUL, since
    // the _s suffix passes the length on.
    const ShownCase cases[] = {
        // a head left open ends where the body begins
        {"a style in a head left open", u"<html><head><style>p{color:red}</style><p>Hello world</p></html>"_s,
         u"Hello world"_s},
        {"a title in a head left open", u"<head><title>T</title>Hello <b>world</b>"_s, u"Hello world"_s},
        {"a meta in a head left open",
         u"<html><head><meta charset=\"utf-8\"><div>Dear customer</div></html>"_s, u"Dear customer"_s},
        {"a title in the body", u"<p>a</p><title>T</title><p>b</p>"_s, u"a\nb"_s},
        {"markup in a title", u"<title><p>x</p> &amp;</title>shown"_s, u"shown"_s},
        // comments
        {"a comment closed with --!>", u"a<!-- x --!> b"_s, u"a b"_s},
        {"a comment of dashes", u"a<!---- x ---->b"_s, u"ab"_s},
        // references without ";", and those the viewer does not know
        {"&amp without ;", u"&amp z"_s, u"& z"_s},
        {"&copy without ;", u"&copy 2024"_s, u"\u00A9 2024"_s},
        {"&gt inside a word", u"FOO&gtBAR"_s, u"FOO>BAR"_s},
        {"a number without ;", u"a&#45b"_s, u"a-b"_s},
        {"the longest legacy name", u"&notit; &notin;"_s, u"\u00ACit; \u2209"_s},
        {"names the viewer does not know", u"&NotNestedGreaterGreater; &bne; &Afr; &hellip;"_s,
         u"\u2AA2\u0338 =\u20E5 \U0001D504 \u2026"_s},
        {"names that are none", u"&bogus; &amp;amp; &#; &#x;"_s, u"&bogus; &amp; &#; &#x;"_s},
        // what cannot be a character
        {"NUL in the body", u"a\0b"_s, u"ab"_s},
        {"impossible numbers", u"&#0;&#x110000;&#xD800;&#99999999999;"_s, u"\uFFFD\uFFFD\uFFFD\uFFFD"_s},
        {"windows-1252 numbers", u"&#128;&#x9F;&#x81;"_s, u"\u20AC\u0178\u0081"_s},
        // text that is no markup
        {"a textarea", u"<textarea>\n<b>x</b> &amp;\0</textarea>"_s, u"<b>x</b> &\uFFFD"_s},
        {"an xmp", u"<xmp><b>x</b> &amp;</xmp>"_s, u"<b>x</b> &amp;"_s},
        {"a plaintext", u"a<plaintext><b>x</b></plaintext>"_s, u"a\n<b>x</b></plaintext>"_s},
        {"a noscript, in a viewer that runs no scripts", u"<noscript><p>no script</p></noscript>"_s,
         u"no script"_s},
        {"CDATA in svg", u"<svg><![CDATA[in svg]]></svg> and <math><![CDATA[in math]]></math>"_s,
         u"in svg and in math"_s},
        {"a script end tag with a quoted >", u"<script>x</script a=\">\">shown"_s, u"shown"_s},
        {"a script that writes a script", u"<script><!--<script></script>-->x</script>shown"_s, u"shown"_s},
        // blocks the viewer does not know keep their words apart
        {"sections", u"<section>a</section><article>b</article><header>c</header>"_s, u"a\nb\nc"_s},
        {"a stray </br>", u"a</br>b"_s, u"a\nb"_s},
        {"fields, buttons and the options of a list",
         u"<input value=typed><input type=hidden value=no><input type=submit value=Send>"_s
         u"<select><option>one<option>two</select>"_s,
         u"typed Send \none\ntwo"_s},
        {"line breaks of a <pre>", u"<pre>\na\r\nb\rc</pre>"_s, u"a\nb\nc"_s},
    };
    ExpectEachShown(cases);
}

// A template's end tag closes whatever was opened inside it, however deep or unfinished. Were
// something left open, the words after the template would vanish with it.
TEST(MailHtmlBounds, ATemplateShowsNothingItHoldsAndEndsWithEverythingOpenedInIt)
{
    // In "<template></div>Hello" the end tag names an element outside, so it is ignored; the
    // template stays open and Hello stays hidden. The 300 divs go deeper than the bounds write,
    // yet the end of the template must still be found. In svg a template is an ordinary element,
    // so its text is shown.
    const ShownCase cases[] = {
        {"a table in a template", u"<template><table></table></template>"_s, u""_s},
        {"a letter with a template of a table",
         u"<p>Hello</p><template><table><tr><td>x</td></tr></table></template><p>Bye</p>"_s, u"Hello\nBye"_s},
        {"a template of a table in a cell",
         u"<table><tr><td><template><table></table></template>text</td></tr></table>"_s, u"text"_s},
        {"a stray end tag before a table", u"<template></figcaption><sub><table></table>"_s, u""_s},
        {"templates in a template", u"<template><template><table>x"_s, u""_s},
        {"a table left open in a template", u"<template><table></template><body><span>Foo"_s, u"Foo"_s},
        {"links around a table", u"<template><a><table><a>x"_s, u""_s},
        {"templates in tables in tables",
         u"<table><template><tr><td>"_s.repeated(3) + u"x</template></table>"_s.repeated(3) + u"shown"_s,
         u"shown"_s},
        {"a cell left open in a template",
         u"<p>Hello</p><template><td>cell</template><p>Important text after the template</p>"_s,
         u"Hello\nImportant text after the template"_s},
        {"an end tag of an element outside", u"<div><template></div>Hello"_s, u""_s},
        {"deep inside a template", u"<template>"_s + u"<div>"_s.repeated(300) + u"x</template>shown"_s,
         u"shown"_s},
        {"the end of the inner one of two", u"<template><template>x</template>y</template>shown"_s,
         u"shown"_s},
        {"a template of svg", u"<template><svg><g>x</template>shown"_s, u"shown"_s},
        {"svg's own template", u"<svg><template>a</template>b</svg>"_s, u"ab"_s},
    };
    ExpectEachShown(cases);
}

// Both groups turn on context: the same NUL or the same frameset is treated differently depending
// on what stands around it or came before it.
TEST(MailHtmlBounds, WhatABrowserDropsIsNotShown)
{
    // mi, desc and an annotation-xml whose encoding is text/html, in any letter case, lead back to
    // HTML's rules, so their NUL is dropped. A frameset counts only while the page has no content:
    // text, a body tag or a line break before it makes it an ignored tag. In
    // "x<frameset><plaintext>" the plaintext therefore takes effect and shows the rest literally,
    // its own end tag included.
    const ShownCase cases[] = {
        // a NUL is dropped where the text is HTML's, and shown as U+FFFD in svg's or math's own
        {"NUL in math's text", u"<math><mi>a\0b</mi></math>"_s, u"ab"_s},
        {"NUL in svg's description", u"<svg><desc>a\0b</desc></svg>"_s, u"ab"_s},
        {"NUL in HTML in math", u"<math><annotation-xml encoding=\"text/HTML\">a\0b"_s, u"ab"_s},
        {"NUL in math", u"<math>a\0b</math>"_s, u"a\uFFFDb"_s},
        {"NUL in svg", u"<svg><g>a\0b</g></svg>"_s, u"a\uFFFDb"_s},
        // a frameset in place of the body shows none of the page's text
        {"a frameset", u"<frameset><plaintext>a</plaintext>b"_s, u""_s},
        {"a frameset after a head", u"<html><head><title>t</title></head><frameset><frame src=x>b"_s, u""_s},
        {"a frameset after text", u"x<frameset><plaintext>a</plaintext>b"_s, u"x\na</plaintext>b"_s},
        {"a frameset after a body", u"<body><frameset>b"_s, u"b"_s},
        {"a frameset after a line break", u"<br><frameset>b"_s, u"b"_s},
        {"a frameset in a template", u"<template><frameset></template>b"_s, u"b"_s},
    };
    ExpectEachShown(cases);
}

// Attributes and style properties are read and written again from what was understood, so an
// unknown property, attribute or value is left out rather than passed on.
TEST(MailHtmlBounds, StylesAndAttributesAreWrittenOnlyAsKnownPropertiesWithClampedValues)
{
    struct Case
    {
        const char* what;
        QString html;
        QString written;
    };
    // A picture keeps its proportions: 100000 by 50 is scaled by 2000/100000, which gives 2000 by
    // 1. "margin: 100000px 1px" is spread over four sides, top and bottom at the limit of 200px
    // and left and right at 1px. A plain line height of 1.5 becomes 150%. The list that starts at
    // 28 in capitals is numbered by the bounds: 26 is Z, 27 AA, 28 AB.
    const Case cases[] = {
        {"a line height", u"<p style=\"line-height:100000000%\">a</p>"_s,
         u"<p style=\"line-height: 400%\">a</p>"_s},
        {"a line height in pixels and as a number",
         u"<p style=\"line-height:100000000px\">a</p><p style='line-height:1.5'>b</p>"_s,
         u"<p style=\"line-height: 200px\">a</p><p style=\"line-height: 150%\">b</p>"_s},
        {"a style sheet", u"<style>p{line-height:100000000%}</style><p>a</p>"_s,
         u"<style>p { line-height: 400% }\n</style><p>a</p>"_s},
        {"a style sheet's rules the viewer matches slowly or not at all",
         u"<style>@media screen{p{color:red}} a:hover, td[x], p + p {color:red} .c , div > p#d { color : "
         u"blue ; "
         u"behavior:url(x) !important}</style>"_s,
         u"<style>.c, div > p#d { color: blue }\n</style>"_s},
        {"sizes, spacings and fonts",
         u"<p style=\"font-size:100000px; margin:100000px 1px; padding-left:-5px; text-indent:1e9px; "
         u"letter-spacing:100000px; word-spacing:5px; color:red; position:absolute; "
         u"background:url(x.png) #fff; background-image:url(y.png)\">a</p>"_s,
         u"<p style=\"font-size: 72px; margin-top: 200px; margin-right: 1px; margin-bottom: 200px; "
         u"margin-left: 1px; padding-left: 0px; letter-spacing: 100px; word-spacing: 5px; color: red; "
         u"background-color: #fff\">a</p>"_s},
        {"the viewer's own properties", u"<p style=\"-qt-block-indent:100000000; -qt-user-state:3\">a</p>"_s,
         u"<p style=\"-qt-block-indent: 10\">a</p>"_s},
        {"a table's spacings, border and width",
         u"<table cellspacing=100000 cellpadding=100000 border=100000 width=100000 bgcolor=\"#ff0000\" "
         u"background=x.png><tr><td width=\"300%\" height=100000 valign=top nowrap>x</td></tr></table>"_s,
         u"<table cellspacing=\"50\" cellpadding=\"50\" border=\"20\" width=\"2000\" bgcolor=\"#ff0000\">"
         u"<tr><td width=\"100%\" height=\"2000\" valign=\"top\" nowrap=\"nowrap\">x</td></tr></table>"_s},
        {"spans as a browser clamps them",
         u"<table><tr><td colspan=1000000 rowspan=100000>x</td><td colspan=0 rowspan=x>y</td></tr></table>"_s,
         u"<table><tr><td colspan=\"1000\" rowspan=\"65534\">x</td><td>y</td></tr></table>"_s},
        {"a picture's size, both sides or none",
         u"<img src=a.png width=100000 height=50><img src=b.png style=\"width:40px; border-style: solid\">"_s,
         u"<img src=\"a.png\" width=\"2000\" height=\"1\"><img src=\"b.png\" width=\"40\" style=\"border-style: solid\">"_s},
        {"a font",
         u"<font size=100 color=\"red;x\" face=\"Arial, 'Noto Sans', <x>\">a</font><font size=-9>b</font>"_s,
         u"<font size=\"7\" face=\"Arial, Noto Sans\">a</font><font size=\"-4\">b</font>"_s},
        // the bounds write the numbers the viewer does not show
        {"lists", u"<ol type=A start=28><li>a</li></ol><ul type=\"x\"><li>b</li></ul><ol type=i><li>c</ol>"_s,
         u"<ol style=\"list-style-type: none\"><li>AB. a</li></ol><ul><li>b</li></ul><ol type=\"i\"><li>c</li></ol>"_s},
        {"names, classes and attributes the viewer does not use",
         u"<a name=n id=\"i\" class=\"c1 c-2 <x>\" title=t onclick=x target=_blank dir=rtl lang=en>a</a>"_s,
         u"<a name=\"n\" id=\"i\" class=\"c1 c-2\" dir=\"rtl\">a</a>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundMailHtml(c.html).html, c.written);
    }

    // each font family the viewer meets is looked up among the system's fonts: a page names a few
    QString fonts;
    // Twenty different families, f0 to f19, each in a span of its own.
    for (int i = 0; i < 20; ++i)
        fonts += u"<span style=\"font-family:f%1\">x</span>"_s.arg(i);
    // Eight spans keep their family; the other twelve lose the property but not their text.
    EXPECT_EQ(BoundMailHtml(fonts).html.count(u"font-family"_s), 8);
}

// What counts is the work the page gives the viewer, not the number of tags sent: rows and cells
// the bounds add and empty places in a table's grid are charged as well.
TEST(MailHtmlBounds, TheElementBoundCountsWhatIsWrittenEveryPlaceOfATableGridAmongThem)
{
    struct Case
    {
        const char* what;
        QString html;
        BoundedMailHtml::Shape shape;
    };
    // 3,333 tables make 9,999 elements and pass, 3,334 make 10,002 and do not. The wide row gives
    // all 201 rows 100 places, 20,100 in all, though 300 cells were sent. In the rowspan case each
    // cell is pushed one column further right, so 150 rows become 150 wide, 22,500 places. The
    // table of 1,000 rows has 3,000 cells, 1,000 rows and itself: 4,001.
    const Case cases[] = {
        // a table, its row and its cell: three elements each
        {"3,333 tables of a word", u"<table>x</table>"_s.repeated(3333), BoundedMailHtml::Shape::AsSent},
        {"3,334 tables of a word", u"<table>x</table>"_s.repeated(3334), BoundedMailHtml::Shape::TextOnly},
        {"9,999 tables of a word", u"<table>x</table>"_s.repeated(9999), BoundedMailHtml::Shape::TextOnly},
        // the viewer fills every row of a table to its widest with cells of its own
        {"a wide row over narrow rows",
         u"<table><tr>"_s + u"<td>x</td>"_s.repeated(100) + u"</tr>"_s +
             u"<tr><td>y</td></tr>"_s.repeated(200) + u"</table>"_s,
         BoundedMailHtml::Shape::TextOnly},
        {"one row of 100 cells spanning a million columns: the spans the grid has no room for are narrower",
         u"<table><tr>"_s + u"<td colspan=1000000>x</td>"_s.repeated(100) + u"</tr></table>"_s,
         BoundedMailHtml::Shape::AsSent},
        {"cells spanning rows, each pushing the next row's cell right",
         u"<table>"_s + u"<tr><td rowspan=10000>x</td></tr>"_s.repeated(150) + u"</table>"_s,
         BoundedMailHtml::Shape::TextOnly},
        {"a table of 1,000 rows of 3 cells",
         u"<table>"_s + u"<tr><td>a</td><td>b</td><td>c</td></tr>"_s.repeated(1000) + u"</table>"_s,
         BoundedMailHtml::Shape::AsSent},
        // what follows a div's end begins a line of its own, a block end that the div paid for
        {"a link ended inside two divs, 3,000 times", u"<a>x<div>2<div>3</a>4</div>5</div>"_s.repeated(3000),
         BoundedMailHtml::Shape::AsSent},
        {"6,000 divs, each followed by a word", u"<div>x</div>x"_s.repeated(6000),
         BoundedMailHtml::Shape::AsSent},
        // a block whose tags are left out pays for its end itself
        {"6,000 paragraphs too deep, each followed by a word",
         u"<span>"_s.repeated(45) + u"<p>x</p>x"_s.repeated(6000), BoundedMailHtml::Shape::TextOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.shape, c.shape);
        // Too many elements cost the page its markup, not its end: cut is kept for text that is
        // left out.
        EXPECT_FALSE(bounded.cut);
        // Counting the letter works because no tag or attribute in these cases contains an x.
        EXPECT_EQ(bounded.html.count(u"x"_s), c.html.count(u"x"_s)); // every word stays
    }
}

// These pages pass the bounds on depth and number or come near them; what they exceed is the
// estimated cost or height of the layout.
TEST(MailHtmlBounds, WhatTakesTooLongToLayOutLosesItsTablesOrGoesOnAsAListOfItsOwn)
{
    struct Case
    {
        const char* what;
        QString html;
        BoundedMailHtml::Shape shape;
        int tables; // written
    };
    // The third case is one paragraph of 60,000 times 5 characters, so length alone is enough.
    // Both costly nests fall back to a single table, which ends the repeated layout but keeps the
    // page's outer form. In the last case a line is 72px times 400%, 288px high; 20,000 words at
    // one a line come to 5,760,000px, so even one table is too much.
    const Case cases[] = {
        {"4 tables around 50 paragraphs", NestedTables(4, u"<p>word</p>"_s.repeated(50)),
         BoundedMailHtml::Shape::AsSent, 4},
        // the viewer lays a table's text out again for each table around it
        {"4 tables around 5,000 paragraphs", NestedTables(4, u"<p>word</p>"_s.repeated(5000)),
         BoundedMailHtml::Shape::Flattened, 1},
        {"a paragraph of 300,000 characters in 4 tables",
         NestedTables(4, u"<p>"_s + u"word "_s.repeated(60000)), BoundedMailHtml::Shape::Flattened, 1},
        // a page as tall as the viewer cannot count
        {"a narrow cell of a large font",
         u"<table><tr><td width=1 style=\"font-size:72px; line-height:400%\">"_s +
             u"word "_s.repeated(20000) + u"</td><td>x</td></tr></table>"_s,
         BoundedMailHtml::Shape::TextOnly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.shape, c.shape);
        EXPECT_EQ(bounded.html.count(u"<table"_s), c.tables);
        // No tag here contains "word", so equal counts mean that not one was lost with the tables.
        EXPECT_EQ(bounded.html.count(u"word"_s), c.html.count(u"word"_s));
    }

    // the viewer builds a list in time that grows with the square of its items
    const BoundedMailHtml list =
        BoundMailHtml(u"<ol type=a><li>x</li>"_s.repeated(1) + u"<li>x</li>"_s.repeated(1199) +
                      u"</ol><ul><li>y</li>"_s + u"<li>y</li>"_s.repeated(599) + u"</ul>"_s);
    // Splitting a list changes nothing the reader sees, so it does not count as a change of shape.
    EXPECT_EQ(list.shape, BoundedMailHtml::Shape::AsSent);
    // 1,200 items become lists of 500, 500 and 200. The second begins with item 501, numbered
    // "sg": s is 19 and g is 7, and 19 * 26 + 7 = 501.
    EXPECT_EQ(list.html.count(u"<ol"_s), 3);
    // 600 items become 500 and 100. Bullets need no numbers, so these lists go on as they are.
    EXPECT_EQ(list.html.count(u"<ul"_s), 2);
    // the items past the first list's are numbered by the bounds, as the list numbers them
    EXPECT_TRUE(list.html.contains(u"<ol style=\"list-style-type: none\"><li>sg. x</li>"_s));
    // a is 1, t is 20 and d is 4: 1 * 676 + 20 * 26 + 4 = 1200.
    EXPECT_TRUE(list.html.contains(u"<li>atd. x</li></ol>"_s)); // the 1,200th
}

TEST(MailHtmlBounds, LongWordsGetBreakOpportunitiesAndLongBlocksEnd)
{
    // 20,000 letters without a blank, which the viewer could otherwise break nowhere.
    const QString word = u"abcdefghij"_s.repeated(2000);
    const QString inTable = u"<table><tr><td>"_s + word + u"</td></tr></table>"_s;
    // The same word as a paragraph, in a table cell and twice as plain text: three ways through
    // the writer that must all count the run.
    for (const BoundedMailHtml& bounded : {BoundMailHtml(u"<p>"_s + word + u"</p>"_s), BoundMailHtml(inTable),
                                           BoundPlainText(word + u"\n"_s + word)}) {
        // no run of characters without a break opportunity is longer than a line
        static const QRegularExpression run(u"[^\u200B\u2029\\s<>]{33}"_s);
        // 33 characters in a row would be one too many: a break opportunity follows after 32 at
        // the latest. U+200B allows a break, U+2029 ends the block.
        EXPECT_FALSE(bounded.html.contains(run));
        EXPECT_TRUE(bounded.html.contains(QChar(u'\u2029'))); // a word of 20,000 ends blocks
        QTextDocument document;
        document.setHtml(bounded.html);
        // Once the added breaks are taken out and the line ends of the blocks removed, the word
        // must be whole again, with no letter lost or doubled at a seam.
        EXPECT_TRUE(WithoutAddedBreaks(document.toPlainText()).remove(u'\n').contains(word));
    }
    // a word is one word across the tags that only change its look: 31 letters a tag hold no
    // break opportunity of their own
    static const QRegularExpression tags(u"<[^>]*>"_s);
    // Tags that change only the look of their text. The last pair opens and closes two at once.
    const std::pair<const char*, const char*> looks[] = {{"<b>", "</b>"},
                                                         {"<span>", "</span>"},
                                                         {"<font color=red>", "</font>"},
                                                         {"<a href=\"x\">", "</a>"},
                                                         {"<i><u>", "</u></i>"}};
    for (const auto& [start, end] : looks) {
        SCOPED_TRACE(start);
        // 650 pieces of 31 letters, 20,150 in all. Each is shorter than the 32 after which a break
        // is added, so breaks appear only if the count goes on across the tags.
        const QString split =
            QString(QString::fromLatin1(start) + word.left(31) + QString::fromLatin1(end)).repeated(650);
        // The second page opens a cell outside any table, whose tag is dropped; the words must be
        // broken there just the same.
        for (const BoundedMailHtml& bounded : {BoundMailHtml(split), BoundMailHtml(u"<td>"_s + split)}) {
            // The tags go first, so that letters before and after a tag stand next to each other
            // and form one run for the pattern.
            const QString text = QString(bounded.html).remove(tags);
            static const QRegularExpression run(u"[^\u200B\u2029\\s]{33}"_s);
            EXPECT_FALSE(text.contains(run));
            EXPECT_TRUE(text.contains(QChar(u'\u2029'))); // and blocks end
        }
        EXPECT_EQ(ShownText(split).remove(u'\n'), word.left(31).repeated(650));
    }
    // blocks end at line breaks and blanks once long, as lines of the same block would
    const QString lines = u"<p>"_s + u"line of text<br>"_s.repeated(2000) + u"</p>"_s;
    const BoundedMailHtml bounded = BoundMailHtml(lines);
    // 2,000 lines of 12 characters and a break make 26,000 characters, too many for one block.
    EXPECT_GT(bounded.html.count(QChar(u'\u2029')), 3);
    // A block may end where a line break stood, since the viewer's text has one line end in either
    // case. The reader sees the same 2,000 lines.
    EXPECT_EQ(ShownText(lines), u"line of text\n"_s.repeated(2000).trimmed());
}

// What the user copies of a page is its own characters: its zero-width spaces, and none of the
// break opportunities the bounds add (in long words, for <wbr>, where the viewer needs text to draw
// an empty item's marker or to begin a block before a picture).
TEST(MailHtmlBounds, TheTextCopiedIsThePagesOwn)
{
    // 100 letters, long enough to be given break opportunities that must not turn up in the copy.
    const QString word = u"abcdefghij"_s.repeated(10);
    // The page holds two zero-width spaces of its own, one as a character and one as &#8203;, and
    // a <wbr> that becomes an added one. The empty list item and the picture at the start of a
    // block are the places where the viewer needs a text to work with.
    const QString html = u"<p>"_s + word +
                         u" Hello\u200Bworld &#8203;x a<wbr>b c\u2065d</p><ol><li><li>two</ol>"_s
                         u"<p>one</p><b><img></b>two"_s;
    const BoundedMailHtml bounded = BoundMailHtml(html);
    EXPECT_EQ(bounded.shape, BoundedMailHtml::Shape::AsSent);
    QTextDocument document;
    document.setHtml(bounded.html);
    // Its own two zero-width spaces are still there, "a<wbr>b" is copied as "ab", and the picture
    // is the U+FFFC that Qt puts in its place. So added breaks must be told from the page's own
    // although both allow a break.
    EXPECT_EQ(WithoutAddedBreaks(document.toPlainText()),
              word + u" Hello\u200Bworld \u200Bx ab cd\n\ntwo\none\n\uFFFCtwo"_s);
    // Plain text goes through its own writer; here the text's zero-width space stands right after
    // a line end, next to where a break might be added.
    const BoundedMailHtml plain = BoundPlainText(word + u"\n\u200B"_s + word);
    document.setHtml(plain.html);
    EXPECT_EQ(WithoutAddedBreaks(document.toPlainText()), word + u"\n\u200B"_s + word);
    // the copy of a text that holds every character there is: each its own but U+2065, which is no
    // character, and the line ends of the viewer's blocks (a line of the viewer's never holds
    // more than a few thousand characters)
    QString every;
    // From 1 to U+2FFFF, the first three planes. NUL is left out, and so are the surrogates, which
    // are halves and not characters; fromUcs4 writes two units for each character above U+FFFF.
    for (char32_t c = 1; c < 0x30000; ++c) {
        if (!QChar::isSurrogate(c))
            every += QString::fromUcs4(&c, 1);
    }
    document.setHtml(BoundPlainText(every).html);
    // Applied to both sides: the text has line ends of its own and the viewer adds more where its
    // blocks end, so neither can be compared with them in.
    const auto lineless = [](QString text) {
        static const QRegularExpression lineEnd(u"[\r\n\u2028\u2029]"_s);
        return text.remove(lineEnd);
    };
    // The expected text is the input with the viewer's own replacements made: U+FFFC, U+FDD0 and
    // U+FDD1 come back as U+FFFD, since Qt uses them inside a document for itself.
    QString expected = lineless(every);
    // as the viewer copies every text: a no-break space as a space
    expected.remove(QChar(u'\u2065'))
        .replace(QChar(u'\uFFFC'), QChar(u'\uFFFD'))
        .replace(QChar(u'\uFDD0'), QChar(u'\uFFFD'))
        .replace(QChar(u'\uFDD1'), QChar(u'\uFFFD'))
        .replace(QChar(u'\u00A0'), u' ');
    const QString copied = lineless(WithoutAddedBreaks(document.toPlainText()));
    // Counts the characters that agree from the start. A failure can then name the first one that
    // differs instead of printing two texts of nearly 200,000 characters.
    qsizetype same = 0;
    while (same < copied.size() && same < expected.size() && copied[same] == expected[same])
        ++same;
    EXPECT_EQ(same, expected.size()) << "copied " << copied.size() << " characters of " << expected.size()
                                     << ", the first other one: U+" << std::hex
                                     << (same < copied.size() ? copied[same].unicode() : 0) << " for U+"
                                     << (same < expected.size() ? expected[same].unicode() : 0);
}

TEST(MailHtmlBounds, APageCutAtTheBoundsSaysItsEndIsNotShown)
{
    // Stands last in every case, so its presence tells whether the page was written to its end.
    const QString end = u"THE END"_s;
    struct Case
    {
        const char* what;
        BoundedMailHtml bounded;
        bool cut;
        BoundedMailHtml::Shape shape;
    };
    // 21 characters repeated 100,000 times are 2.1 million. The HTML page becomes plain words and
    // is cut; the plain text is cut as well but had no markup to lose, so its shape stays AsSent.
    // The last case is the reverse: its markup goes and its end stays. Shape and cut are therefore
    // set apart from each other.
    const Case cases[] = {
        {"a 2 MB page",
         BoundMailHtml(u"<p>"_s + u"words of a long mail "_s.repeated(100000) + end + u"</p>"_s), true,
         BoundedMailHtml::Shape::TextOnly},
        {"a 2 MB text", BoundPlainText(u"words of a long mail\n"_s.repeated(100000) + end), true,
         BoundedMailHtml::Shape::AsSent},
        {"a page within the bounds", BoundMailHtml(u"<p>words</p>"_s + end), false,
         BoundedMailHtml::Shape::AsSent},
        {"a page too complex, within the bounds", BoundMailHtml(u"<table>x</table>"_s.repeated(5000) + end),
         false, BoundedMailHtml::Shape::TextOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.bounded.cut, c.cut);
        EXPECT_EQ(c.bounded.shape, c.shape);
        EXPECT_EQ(c.bounded.html.contains(end), !c.cut);
        // The bound is on characters of text; tags and escapes come on top, and twice the bound
        // leaves room for them.
        EXPECT_LE(c.bounded.html.size(), 2 * MailHtmlBounds().maxChars);
        if (c.cut) {
            // The same cut is told in two wordings, one for a mail and one for a file. Both say
            // that the rest is not shown, so nobody takes the page for the whole.
            EXPECT_EQ(BoundedMailNote(c.bounded),
                      u"（这封邮件过大, 只显示了前面的文字, 后面的部分超出显示范围, 没有显示）"_s);
            EXPECT_EQ(BoundedFileNote(c.bounded),
                      u"（这个文件过大, 只显示了前面的文字, 后面的部分超出显示范围, 没有显示）"_s);
        }
    }
}

TEST(MailHtmlBounds, TextOnlyKeepsTheWordsAndTheirLinesAndStaysWithinTheSize)
{
    MailHtmlBounds bounds;
    // Two paragraphs and eight divs are ten elements, twice what is allowed, so the page falls to
    // text.
    bounds.maxElements = 5;
    // The script and the template, with the table left open in it, hold words that must stay
    // hidden even when tags are no longer written, while the CDATA in svg is real text.
    const QString html =
        u"<p>one &amp; two</p><p>three</p><div><div><div><div><div><div><div><div>four</div></div></div></div>"_s
        u"</div></div></div></div> 1 < 2<script>hidden</script><template><p>hidden<table><td>too</template><svg><![CDATA[five]]></svg>"_s;
    const BoundedMailHtml text = BoundMailHtml(html, bounds);
    EXPECT_EQ(text.shape, BoundedMailHtml::Shape::TextOnly);
    QTextDocument document;
    document.setHtml(text.html);
    // Blocks keep their distance as blank lines, and eight divs around one word make no more of it
    // than one would. The script and template leave no gap, so "2" and "five" meet.
    EXPECT_EQ(document.toPlainText(), u"one & two\n\nthree\n\nfour\n\n1 < 2five"_s);

    // maxElements stays at 5 from above; now 200 characters meet a limit of 50.
    bounds.maxChars = 50;
    const BoundedMailHtml cut = BoundMailHtml(u"<p>"_s + u"长文"_s.repeated(100) + u"</p>"_s, bounds);
    EXPECT_EQ(cut.shape, BoundedMailHtml::Shape::TextOnly);
    EXPECT_TRUE(cut.cut);
    // The 4096 is room for markup around the text, not for more words.
    EXPECT_LE(cut.html.size(), 50 + 4096);
    // The cut is marked by an ellipsis, and the paragraph is still closed.
    EXPECT_TRUE(cut.html.endsWith(u" …</p>"_s));
}

// The viewer holds the added characters too, so a bound that counted only the page's own letters
// could be passed by breaking long words.
TEST(MailHtmlBounds, BreakOpportunitiesCountAmongTheCharactersWritten)
{
    MailHtmlBounds bounds;
    bounds.maxChars = 3300;
    struct Case
    {
        const char* what;
        qsizetype letters; // of one word, which gets a break opportunity after every 32
        bool cut;
    };
    // 3,200 letters get at most 100 breaks and come to 3,300, just the bound. 3,250 letters are
    // under it by themselves but get 101 breaks, 3,351 in all.
    const Case cases[] = {
        {"a word that fits with its break opportunities", 3200, false},
        {"a word that fits only without them", 3250, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ten letters are repeated whole, so letters has to be a multiple of 10.
        const QString word = u"abcdefghij"_s.repeated(c.letters / 10);
        for (const BoundedMailHtml& page :
             {BoundMailHtml(u"<p>"_s + word + u"</p>"_s, bounds), BoundMailHtml(u"<p>"_s + word, bounds),
              BoundPlainText(word, bounds)}) {
            EXPECT_EQ(page.cut, c.cut);
            // BoundsBroken returns what is wrong, or an empty string; comparing with "" prints the
            // reason when it fails.
            EXPECT_EQ(BoundsBroken(page.html, bounds).toStdString(), "");
            QTextDocument document;
            document.setHtml(page.html);
            // The document's count includes the separator that ends its last block, hence the 1.
            EXPECT_LE(document.characterCount(), bounds.maxChars + 1);
            EXPECT_EQ(WithoutAddedBreaks(document.toPlainText()).startsWith(word), !c.cut);
        }
    }
}

// Pages whose written form once broke the bounds.
TEST(MailHtmlBounds, PagesThatOnceBrokeTheBoundsKeepThem)
{
    struct Case
    {
        const char* what;
        QString html;
    };
    // 37 divs with a table, a row and a cell are 40 deep, and the tbody puts one more level in
    // between. The second page has 401 characters to a block, 972,425 in all; 12 breaks in each of
    // the 2,425 blocks add 29,100, which takes it past a million.
    const Case cases[] = {
        {"a section of a table nested past the bounds",
         u"<div>"_s.repeated(37) + u"<table><tr><td>a</td></tr><tbody><tr><td>b</td></tr></tbody></table>"_s},
        {"blocks that pictures end, a million characters with the break opportunities",
         u"<p>"_s + QString(u"a"_s.repeated(400) + u"<img>"_s).repeated(2425)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundsBroken(BoundMailHtml(c.html).html, kBounds).toStdString(), "");
    }
}

// Every element the bounds know, and a few they do not, inside every kind of element that holds
// others in its own way, opened and closed in every order, left open, nested and repeated: the
// reader and the writer keep what they know of the open elements right (a debug check of their
// own after every tag) and every page they write keeps the bounds.
TEST(MailHtmlBounds, EveryElementInEveryContextKeepsTheBounds)
{
    // Taken from the bounds' own table of elements, so an element added there is tested here
    // without a change.
    QStringList elements;
    for (const HtmlElementInfo& info : KnownHtmlElements())
        elements << QString::fromLatin1(info.name);
    // Names outside that table or with rules of their own in svg and math. The last one carries an
    // attribute, which matters when its end tag is made.
    elements << u"o:p"_s << u"x-widget"_s << u"button"_s << u"noscript"_s << u"mi"_s << u"desc"_s
             << u"foreignObject"_s << u"annotation-xml encoding=text/html"_s;
    // Sixteen elements that change how the tags inside them are read: by moving or dropping them,
    // by taking them as text, or by being closed by them.
    const QStringList contexts = {u"template"_s, u"table"_s,  u"tr"_s,       u"td"_s,
                                  u"caption"_s,  u"select"_s, u"svg"_s,      u"math"_s,
                                  u"head"_s,     u"pre"_s,    u"textarea"_s, u"frameset"_s,
                                  u"a"_s,        u"p"_s,      u"li"_s,       u"h2"_s};
    const auto start = [](const QString& e) -> QString { return u'<' + e + u'>'; };
    // section() keeps what stands before the first blank, so an entry with an attribute gets an
    // end tag of the name alone.
    const auto end = [](const QString& e) -> QString { return u"</"_s + e.section(u' ', 0, 0) + u'>'; };
    QStringList pages;    // kept within the default bounds
    QStringList repeated; // and within much tighter ones
    for (qsizetype ci = 0; ci < contexts.size(); ++ci) {
        const QString& c = contexts[ci];
        for (qsizetype ei = 0; ei < elements.size(); ++ei) {
            const QString& e = elements[ei];
            const QString inside = start(c) + start(e) + u'x';
            // Seven pages for each pair. The last repeats context and element 21 times, 42 levels
            // where both nest.
            pages << inside + end(e) + end(c) + u'y' // closed in order
                  << inside + end(c) + end(e) + u'y' // closed across
                  << inside                          // left open
                  << start(c) + u'<' + e + u"/>x"_s  // closed at once
                  << start(e) + start(c) + u'x' + end(e) + end(c) + u'y'
                  << start(c) + end(e) + start(e) + u'x' + end(c) + start(e) + u'y'
                  << inside.repeated(21) + u'y'; // deeper than the bounds
            // Three repeats of two elements are 6 levels, the tight depth; the second page puts
            // four closed elements inside contexts left open.
            repeated << inside.repeated(3) + QString(end(c) + end(e)).repeated(3) + u'y'
                     << QString(inside + end(e)).repeated(4) + u'y';
            // inside another context: every element meets every pair of them in a quarter of the
            // pages, which keeps the test quick under the sanitizers
            for (qsizetype ai = 0; ai < contexts.size(); ++ai) {
                // The sum picks every fourth outer context and shifts with the other two: for ci 0
                // and ei 1 it is 3, 7, 11 and 15, for ei 2 it is 2, 6, 10 and 14.
                if ((ai + ci + ei) % 4 == 0)
                    pages << start(contexts[ai]) + inside + end(contexts[ai]) + start(e) + u'y' + end(c) +
                                 end(e) + u'z';
            }
        }
    }
    // Small enough for short pages to meet every bound, so the ways of falling back are taken as
    // well, which the default bounds would seldom ask of them.
    MailHtmlBounds tight;
    tight.maxDepth = 6;
    tight.maxTableDepth = 2;
    tight.maxElements = 40;
    tight.maxChars = 400;
    int failures = 0;
    const auto check = [&failures](const QString& page, const MailHtmlBounds& bounds) {
        const QString broken = BoundsBroken(BoundMailHtml(page, bounds).html, bounds);
        // The order matters: failures goes up only for a page that broke a bound, and after 20 the
        // pages are still counted but no longer printed.
        if (!broken.isEmpty() && ++failures <= 20)
            ADD_FAILURE() << page.toStdString() << ": " << broken.toStdString();
    };
    for (const QString& page : pages)
        check(page, kBounds);
    // The same pages under both bounds: what is written in full under the one has to be cut down
    // under the other.
    for (const QString& page : repeated) {
        check(page, kBounds);
        check(page, tight); // flattened, laid out as text, cut
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
