// The HTML bounds alone: what they read of a page and what they write out of it.
#include "common/MailHtmlBounds.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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

} // namespace
