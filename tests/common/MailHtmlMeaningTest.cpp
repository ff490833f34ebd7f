// What the page the HTML bounds write means, next to what a browser shows of the page received:
// lists and blocks nested to the depth bound and past it, read back from the viewer's own layout
// (a real QTextDocument) as words, pictures, line starts and list markers.
#include "common/MailHtmlBounds.h"

#include "BoundedPageChecks.h"
#include "PageMeaningChecks.h"

#include <QStringList>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <span>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const MailHtmlBounds kBoundsAsShipped;

// The viewer's document of the page the bounds wrote, which keeps the bounds.
void ShowBounded(const QString& html, QTextDocument* document)
{
    const BoundedMailHtml bounded = BoundMailHtml(html);
    EXPECT_NE(bounded.shape, BoundedMailHtml::Shape::TextOnly);
    EXPECT_EQ(BoundsBroken(bounded.html, kBoundsAsShipped).toStdString(), "");
    document->setHtml(bounded.html);
}

// The lines of the viewer's text, their blanks trimmed.
QStringList ShownLines(const QTextDocument& document)
{
    QStringList lines = WithoutAddedBreaks(document.toPlainText()).split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// A page, and what a browser shows of it.
struct MeaningCase
{
    const char* what;
    QString html;
    std::vector<page_meaning::Shown> shown;
};

void ExpectEachMeansWhatABrowserShows(std::span<const MeaningCase> cases)
{
    for (const MeaningCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        ShowBounded(c.html, &document);
        EXPECT_EQ(page_meaning::MeaningDiffers(c.shown, document).toStdString(), "");
    }
}

// Words, each beginning a line after its markers ("" for none).
std::vector<page_meaning::Shown>
Lines(std::initializer_list<std::pair<const char16_t*, const char16_t*>> lines)
{
    std::vector<page_meaning::Shown> shown;
    for (const auto& [marker, words] : lines) {
        const QStringList split = QString::fromUtf16(words).split(u' ');
        for (qsizetype k = 0; k < split.size(); ++k) {
            QStringList markers;
            if (k == 0 && *marker)
                markers << QString::fromUtf16(marker);
            shown.push_back({split[k], k == 0, markers});
        }
    }
    return shown;
}

// In an item of an outer list, a list 40 elements deep and a block after it, and a long block
// followed by two more: the block the bounds begin in the item takes the level of none of the
// sender's elements, so each keeps its line.
TEST(MailHtmlMeaning, TheBlockBegunInADeepItemLeavesTheSendersBlocksTheirLines)
{
    QTextDocument list;
    ShowBounded(u"<ul><li>"_s + u"<div>"_s.repeated(37) +
                    u"<ol><li>first step<li>second step<li>third step</ol><p>after the list</p>"_s,
                &list);
    const QStringList lines = ShownLines(list);
    for (const QString& line :
         {u"1. first step"_s, u"2. second step"_s, u"3. third step"_s, u"after the list"_s})
        EXPECT_TRUE(lines.contains(line))
            << line.toStdString() << " in " << lines.join(u" | "_s).toStdString();

    QString words;
    for (int k = 0; words.size() < 4500; ++k)
        words += u"word%1 "_s.arg(k);
    QTextDocument blocks;
    ShowBounded(u"<ul><li>"_s + u"<div>"_s.repeated(38) + words.trimmed() +
                    u"</div><div>next block</div><div>third block</div>"_s,
                &blocks);
    const QStringList blockLines = ShownLines(blocks);
    EXPECT_TRUE(blockLines.contains(u"next block"_s)) << blockLines.join(u" | "_s).right(200).toStdString();
    EXPECT_TRUE(blockLines.contains(u"third block"_s));
    EXPECT_EQ(blocks.toPlainText().count(u"word"_s), words.count(u"word"_s));
}

// The viewer goes on in the block that ended where an element or a picture comes first after its
// end (after a div's, whatever comes): what follows a block still begins a line.
TEST(MailHtmlMeaning, WhatFollowsABlockBeginsALine)
{
    const MeaningCase cases[] = {
        {"text after a div", u"<div>one</div>two"_s, Lines({{u"", u"one"}, {u"", u"two"}})},
        {"bold after a div", u"<div>one</div><b>two</b>"_s, Lines({{u"", u"one"}, {u"", u"two"}})},
        {"text after a div in an item", u"<ul><li>one<div>two</div>three</ul>"_s,
         Lines({{u"\u2022", u"one"}, {u"", u"two"}, {u"", u"three"}})},
        {"a linked picture after a paragraph", u"<p>one</p><a href=\"x\"><img></a> two"_s,
         Lines({{u"", u"one"}, {u"", u"\uFFFC two"}})},
        {"a picture after a list", u"<ol><li>one</ol><img>"_s, Lines({{u"1.", u"one"}, {u"", u"\uFFFC"}})},
        {"an empty span after a list", u"<ol><li>one</li></ol><span></span>two"_s,
         Lines({{u"1.", u"one"}, {u"", u"two"}})},
        {"a blank span after a paragraph", u"<p>one</p><span> </span>two"_s,
         Lines({{u"", u"one"}, {u"", u"two"}})},
        {"a line break after a quote", u"<blockquote>one</blockquote><br>two"_s,
         Lines({{u"", u"one"}, {u"", u"two"}})},
    };
    ExpectEachMeansWhatABrowserShows(cases);
}

// The marker of an item, whether the viewer draws it or the bounds write it as text (past the
// depth bound), is the one a browser shows: the kind the list's style or type names, the number
// its start, an item's value and reversed give.
TEST(MailHtmlMeaning, EveryItemShowsTheMarkerABrowserShows)
{
    const MeaningCase cases[] = {
        {"upper roman by style", u"<ol style=\"list-style-type: upper-roman\"><li>one<li>two</ol>"_s,
         Lines({{u"I.", u"one"}, {u"II.", u"two"}})},
        {"lower roman from 4", u"<ol type=\"i\" start=\"4\"><li>one<li>two</ol>"_s,
         Lines({{u"iv.", u"one"}, {u"v.", u"two"}})},
        {"reversed from 10", u"<ol reversed start=\"10\"><li>one<li>two</ol>"_s,
         Lines({{u"10.", u"one"}, {u"9.", u"two"}})},
        {"reversed, counted", u"<ol reversed><li>one<li>two<li>three<li>four</ol>"_s,
         Lines({{u"4.", u"one"}, {u"3.", u"two"}, {u"2.", u"three"}, {u"1.", u"four"}})},
        {"reversed with a value", u"<ol reversed><li>one<li value=\"20\">two<li>three</ol>"_s,
         Lines({{u"3.", u"one"}, {u"20.", u"two"}, {u"19.", u"three"}})},
        {"from below zero", u"<ol start=\"-1\"><li>one<li>two<li>three</ol>"_s,
         Lines({{u"-1.", u"one"}, {u"0.", u"two"}, {u"1.", u"three"}})},
        {"letters past z", u"<ol type=\"a\" start=\"26\"><li>one<li>two</ol>"_s,
         Lines({{u"z.", u"one"}, {u"aa.", u"two"}})},
        {"letters from 0", u"<ol type=\"A\" start=\"0\"><li>one<li>two</ol>"_s,
         Lines({{u"0.", u"one"}, {u"A.", u"two"}})},
        {"an item's own type", u"<ol><li>one<li type=\"a\">two<li>three</ol>"_s,
         Lines({{u"1.", u"one"}, {u"b.", u"two"}, {u"3.", u"three"}})},
        {"an item's own style", u"<ul><li>one<li style=\"list-style-type: square\">two</ul>"_s,
         Lines({{u"\u2022", u"one"}, {u"\u25AA", u"two"}})},
        {"squares", u"<ul type=\"square\"><li>one<li>two</ul>"_s,
         Lines({{u"\u25AA", u"one"}, {u"\u25AA", u"two"}})},
        {"none by type", u"<ul type=\"none\"><li>one<li>two</ul>"_s, Lines({{u"", u"one"}, {u"", u"two"}})},
        {"the style over the type",
         u"<ol type=\"a\" style=\"list-style-type: decimal\"><li>one<li>two</ol>"_s,
         Lines({{u"1.", u"one"}, {u"2.", u"two"}})},
        {"lists in lists",
         u"<ul><li>one<ul><li>two<ol><li>three<ul><li>four<ul><li>five</ul></ul></ol></ul></ul>"_s,
         Lines({{u"\u2022", u"one"},
                {u"\u25E6", u"two"},
                {u"1.", u"three"},
                {u"\u25AA", u"four"},
                {u"\u25AA", u"five"}})},
        // whatever an item holds first: an empty block's line is no line, an item that shows
        // nothing shows its marker on a line of its own, and so does one whose first content is
        // a list, as a page without a doctype shows it
        {"an empty paragraph first", u"<ol><li><p></p>first<li>second<li>third</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}, {u"3.", u"third"}})},
        {"empty blocks first", u"<ol><li> <div><p> </p></div><h1></h1><p>first</p><li>second</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}})},
        {"an empty item", u"<ol><li><li>second<li>third</ol>"_s,
         Lines({{u"1.", u""}, {u"2.", u"second"}, {u"3.", u"third"}})},
        {"blanks and an empty paragraph", u"<ul><li> <p></p> <li>two</ul>"_s,
         Lines({{u"\u2022", u""}, {u"\u2022", u"two"}})},
        {"an empty last item", u"<ol start=\"5\"><li>one<li><span></span></ol><p>after</p>"_s,
         Lines({{u"5.", u"one"}, {u"6.", u""}, {u"", u"after"}})},
        // a first block that holds nothing but empty elements is no line either
        {"an empty bold paragraph first", u"<ol><li><p><b></b></p>first<li>second<li>third</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}, {u"3.", u"third"}})},
        {"Word's empty paragraph first",
         u"<ol><li><p class=MsoNormal><o:p></o:p></p><p class=MsoNormal>first<o:p></o:p></p><li>second</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}})},
        {"empty elements in blocks first",
         u"<ol><li><div><p><span><a name=\"top\"></a></span> </p></div>first<li>second</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}})},
        {"an empty span, then a paragraph", u"<ol><li><span></span><p>first</p><li>second</ol>"_s,
         Lines({{u"1.", u"first"}, {u"2.", u"second"}})},
        {"only an empty bold paragraph", u"<ol><li><p><b></b></p><li>second</ol>"_s,
         Lines({{u"1.", u""}, {u"2.", u"second"}})},
        {"a list first", u"<ol><li><ul><li>inner</ul>after<li>second</ol>"_s,
         Lines({{u"1.", u""}, {u"\u25E6", u"inner"}, {u"", u"after"}, {u"2.", u"second"}})},
        {"numbers in numbers", u"<ol><li><ol type=\"a\"><li>x<li>y</ol><li>second</ol>"_s,
         Lines({{u"1.", u""}, {u"a.", u"x"}, {u"b.", u"y"}, {u"2.", u"second"}})},
    };
    // as the viewer draws the markers, and past the depth bound, where the bounds write them
    for (const int depth : {0, kBoundsAsShipped.maxDepth - 1}) {
        SCOPED_TRACE("inside " + std::to_string(depth) + " divs");
        std::vector<MeaningCase> deeper;
        for (const MeaningCase& c : cases)
            deeper.push_back({c.what, u"<div>"_s.repeated(depth) + c.html, c.shown});
        ExpectEachMeansWhatABrowserShows(deeper);
    }
}

// A generated table of lists and blocks in elements of every kind, nested to the depth bound and
// past it, with and without an item of an outer list around them: the page means what it means
// to a browser.
TEST(MailHtmlMeaning, ListsAndBlocksAtTheDepthBoundMeanWhatTheyMeanToABrowser)
{
    const struct
    {
        page_meaning::Wrapper wrapper;
        const char* what;
        int levels; // the elements it opens
    } wrappers[] = {
        {page_meaning::Wrapper::Div, "div", 1},
        {page_meaning::Wrapper::Span, "span", 1},
        {page_meaning::Wrapper::Blockquote, "blockquote", 1},
        {page_meaning::Wrapper::Font, "font", 1},
        {page_meaning::Wrapper::Cell, "td", 3},
        {page_meaning::Wrapper::Definition, "dd", 2},
    };
    std::vector<std::string> failures; // a broken writer fails thousands of cases: a few say how
    const auto check = [&failures](const page_meaning::PageShape& shape, const std::string& what) {
        QTextDocument document;
        ShowBounded(shape.Html(), &document);
        const QString differs = page_meaning::MeaningDiffers(shape.ShownByABrowser(), document);
        if (!differs.isEmpty())
            failures.push_back(what + ": " + differs.toStdString());
    };
    for (const auto& w : wrappers) {
        for (int depth = 30; depth <= kBoundsAsShipped.maxDepth + 1; ++depth) {
            for (const bool outer : {false, true}) {
                // the list or the block stands at `depth`: in wrappers, a div or two making up the rest
                const auto around = [&](page_meaning::PageShape* shape) {
                    int levels = 0;
                    if (outer) {
                        shape->Wrap(page_meaning::Wrapper::BulletItem);
                        levels += 2;
                    }
                    for (; levels + w.levels <= depth; levels += w.levels)
                        shape->Wrap(w.wrapper);
                    for (; levels < depth; ++levels)
                        shape->Wrap(page_meaning::Wrapper::Div);
                };
                const std::string where =
                    std::string(w.what) + " to " + std::to_string(depth) + (outer ? " in an outer item" : "");
                for (const page_meaning::ListKind kind : page_meaning::kListKinds) {
                    for (const page_meaning::Body body : page_meaning::kBodies) {
                        page_meaning::PageShape shape;
                        around(&shape);
                        shape.List(kind, body);
                        check(shape, where + ", list " + std::to_string(int(kind)) + ", body " +
                                         std::to_string(int(body)));
                    }
                }
                page_meaning::PageShape shape;
                around(&shape);
                shape.LongBlockThenTwo();
                check(shape, where + ", a long block");
            }
        }
    }
    std::string some;
    for (size_t k = 0; k < std::min<size_t>(failures.size(), 20); ++k)
        some += failures[k] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, among them:\n" << some;
}

} // namespace
