// The HTML bounds at every depth: list items, the blocks the bounds begin in a long one and the
// pictures that end blocks, nested to the bound and past it, as the viewer's own layout (a real
// QTextDocument) shows what the bounds wrote.
#include "common/MailHtmlBounds.h"

#include "BoundedPageChecks.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const MailHtmlBounds kShippedBounds;

QString Words()
{
    QString words;
    for (int i = 0; i < 1500; ++i)
        words += u"word%1 "_s.arg(i);
    return words;
}

// The items the viewer shows, in the order of the page: each its number (or bullet) and the first
// letters of its first block.
QStringList ShownItems(const QTextDocument& document)
{
    QStringList items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList(); list && list->itemNumber(block) >= 0)
            items << list->itemText(block) + block.text().left(5);
    }
    return items;
}

// What every page of these tests keeps to: the bounds, and the items of its lists (a block the
// bounds end inside an item is no item of its own).
void ExpectBoundedWithItems(const BoundedMailHtml& bounded, const QTextDocument& document, qsizetype items)
{
    EXPECT_NE(bounded.shape, BoundedMailHtml::Shape::TextOnly);
    EXPECT_EQ(BoundsBroken(bounded.html, kShippedBounds).toStdString(), "");
    const QStringList shown = ShownItems(document);
    EXPECT_EQ(shown.size(), items) << shown.join(u" | "_s).toStdString();
}

// Items longer than one block of the viewer's.
struct LongItem
{
    const char* what;
    QString item;
    bool everyDepth; // tried at every depth too
};

std::vector<LongItem> LongItems()
{
    const QString words = Words();
    return {
        {"text of 12,000", words, true},
        {"1,000 pictures", u"<img>"_s.repeated(1000), true},
        {"text, then pictures", words.left(2000) + u"<img>"_s.repeated(1000), false},
        {"text in a bold font", u"<b>"_s + words + u"</b> after"_s, false},
        {"lines", u"a line<br>"_s.repeated(3000), false},
        {"text in nested inline elements", u"<span><a href=\"x\"><i>"_s + words + u"</i></a></span> after"_s,
         true},
        {"a paragraph of the item", u"<p>"_s + words + u"</p>"_s, true},
        {"a table in the item", u"<table><tr><td>"_s + words + u"</td></tr></table>"_s, false},
        {"a list in the item", u"item<ul><li>"_s + words + u"</ul>"_s, false},
    };
}

// A long item goes on in blocks of its own, never as more items of its list: the bullet is not
// shown again and the items after it keep their numbers.
TEST(MailHtmlDepth, ALongListItemStaysOneItem)
{
    for (const LongItem& c : LongItems()) {
        for (const char* list : {"ol", "ul"}) {
            SCOPED_TRACE(std::string(c.what) + " in " + list);
            const QString name = QString::fromLatin1(list);
            const QString html = u'<' + name + u"><li>first<li>"_s + c.item + u"<li>last</"_s + name + u'>';
            const BoundedMailHtml bounded = BoundMailHtml(html);
            ASSERT_EQ(bounded.shape, BoundedMailHtml::Shape::AsSent);
            EXPECT_EQ(BoundsBroken(bounded.html, kShippedBounds).toStdString(), "");
            QTextDocument document;
            document.setHtml(bounded.html);
            // the items of the list: of the list of its first block
            const QTextList* items = document.begin().textList();
            ASSERT_NE(items, nullptr);
            QStringList shown;
            for (int k = 0; k < items->count(); ++k)
                shown << items->itemText(items->item(k)) + items->item(k).text().left(5);
            EXPECT_GT(document.blockCount(), 4); // the long item does end blocks
            ASSERT_EQ(items->count(), 3) << shown.join(u" | "_s).toStdString();
            EXPECT_TRUE(shown.last().endsWith(u"last"_s));
            if (name == u"ol") {
                EXPECT_EQ(shown.last(), u"3.last"_s);
            }
        }
    }
}

// At every depth up to the bound and past it, a long item is one item, or its list shown without
// items where there is no room for an item and the block the bounds begin in it.
TEST(MailHtmlDepth, ALongItemAtEveryDepthStaysOneItem)
{
    for (const LongItem& c : LongItems()) {
        if (!c.everyDepth)
            continue;
        for (int depth = 0; depth <= kShippedBounds.maxDepth; ++depth) {
            SCOPED_TRACE(std::string(c.what) + " inside " + std::to_string(depth) + " divs");
            const QString html =
                u"<div>"_s.repeated(depth) + u"<ol><li>first step<li>"_s + c.item + u"<li>third step</ol>"_s;
            const BoundedMailHtml bounded = BoundMailHtml(html);
            QTextDocument document;
            document.setHtml(bounded.html);
            // the items are written, or the list is shown without them
            const bool items = bounded.html.contains(u"<li>"_s);
            ExpectBoundedWithItems(bounded, document, items ? 3 : 0);
            if (items) {
                EXPECT_EQ(ShownItems(document).last(), u"3.third"_s);
            }
            const QString shown = document.toPlainText();
            EXPECT_EQ(shown.count(u"word"_s), c.item.count(u"word"_s));
            if (depth + 3 <= kShippedBounds.maxDepth) { // the list, its item and a picture in it
                EXPECT_EQ(bounded.html.count(u"<img"_s), c.item.count(u"<img"_s));
            }
            EXPECT_TRUE(shown.contains(u"third step"_s));
        }
    }
}

// Pictures after 0 to 40 inline elements, in blocks that the pictures and the text end: each
// picture that stands within the bounds in the page is shown, in a page that keeps them, and a
// list item stays one item.
TEST(MailHtmlDepth, PicturesAfterInlineElementsAtEveryDepthKeepTheBounds)
{
    struct Block
    {
        const char* what;
        QString start;
        int depth; // of the block
        int items; // the viewer shows: an item whose first content is a list shows its marker on a
                   // line of its own
    };
    const Block blocks[] = {
        {"a list item", u"<ul><li>"_s, 2, 1},
        {"a definition", u"<dl><dd>"_s, 2, 0},
        {"a definition in a list item", u"<ul><li><dl><dd>"_s, 4, 1},
        {"a cell", u"<table><tr><td>"_s, 3, 0},
        {"an item of a nested list", u"<ul><li><ol><li>"_s, 4, 2},
    };
    // the pictures end their block; a long word, then pictures end it; the text ends blocks, and
    // the pictures
    const QString bodies[] = {
        u"<img>"_s.repeated(201),
        u"a"_s.repeated(4000) + u"<img>"_s.repeated(30),
        QString(u"<img>"_s + u" abcdefgh"_s.repeated(5)).repeated(200),
    };
    const QString inlines[] = {u"<span>"_s, u"<b>"_s, u"<i>"_s, u"<a href=\"x\">"_s, u"<font color=red>"_s};
    for (const Block& block : blocks) {
        for (int n = 0; n <= kShippedBounds.maxDepth; ++n) {
            QString around = block.start;
            for (int k = 0; k < n; ++k)
                around += inlines[k % std::size(inlines)];
            for (size_t b = 0; b < std::size(bodies); ++b) {
                SCOPED_TRACE(std::string(block.what) + ", " + std::to_string(n) + " inline elements, body " +
                             std::to_string(b));
                const QString& body = bodies[b];
                const BoundedMailHtml bounded = BoundMailHtml(around + body);
                QTextDocument document;
                document.setHtml(bounded.html);
                // an item that shows nothing (its pictures past the bounds) is none
                ExpectBoundedWithItems(bounded, document, document.isEmpty() ? 0 : block.items);
                if (block.depth + n + 1 <= kShippedBounds.maxDepth) {
                    EXPECT_EQ(bounded.html.count(u"<img"_s), body.count(u"<img"_s));
                }
                const QString shown = document.toPlainText();
                EXPECT_EQ(shown.count(u'a'), body.count(u'a'));
                EXPECT_EQ(shown.count(u"abcdefgh"_s), body.count(u"abcdefgh"_s));
            }
        }
    }
}

// A list deeper than its items can be kept still shows each item on a line of its own, with its
// number or bullet, at every depth to the bound; past it the items' words stay apart.
TEST(MailHtmlDepth, EveryItemOfADeepListStandsOnALineOfItsOwn)
{
    const struct
    {
        const char* list;
        QStringList markers; // what the viewer, or the bounds' text, puts before each item
    } lists[] = {
        {"ol", {u"1."_s, u"2."_s, u"3."_s}},
        {"ol type=\"a\"", {u"a."_s, u"b."_s, u"c."_s}},
        {"ul", {u"\u2022"_s, u"\u2022"_s, u"\u2022"_s}},
    };
    const QStringList steps = {u"first step"_s, u"second step"_s, u"third step"_s};
    // what an item holds: its text, or a paragraph or a block with it
    const QString bodies[] = {u"%1"_s, u"<p>%1</p>"_s, u"\n<div>%1</div>\n"_s};
    for (const auto& list : lists) {
        for (const QString& body : bodies) {
            for (int depth = 0; depth <= kShippedBounds.maxDepth + 2; ++depth) {
                SCOPED_TRACE(std::string(list.list) + " of " + body.toStdString() + " inside " +
                             std::to_string(depth) + " divs");
                QString html = u"<div>"_s.repeated(depth) + u"<%1>"_s.arg(QString::fromLatin1(list.list));
                for (const QString& step : steps)
                    html += u"<li>"_s + body.arg(step);
                const BoundedMailHtml bounded = BoundMailHtml(html);
                QTextDocument document;
                document.setHtml(bounded.html);
                EXPECT_EQ(BoundsBroken(bounded.html, kShippedBounds).toStdString(), "");
                QStringList lines = document.toPlainText().split(u'\n');
                for (QString& line : lines)
                    line = line.trimmed();
                const QStringList items = ShownItems(document);
                for (qsizetype i = 0; i < steps.size(); ++i) {
                    if (depth + 1 > kShippedBounds.maxDepth) { // the list itself is past the bound
                        EXPECT_TRUE(document.toPlainText().contains(steps[i]))
                            << document.toPlainText().toStdString();
                        continue;
                    }
                    const QString marked = list.markers[i] + u' ' + steps[i];
                    const bool asItem =
                        items.size() == steps.size() && lines.contains(steps[i]) &&
                        (list.markers[i] == u"\u2022"_s || items[i].startsWith(list.markers[i]));
                    EXPECT_TRUE(asItem || lines.contains(marked))
                        << marked.toStdString() << " in " << lines.join(u" | "_s).toStdString();
                }
            }
        }
    }
}

// The block the bounds begin in a long item is theirs: the end tag of the sender's own block ends
// it too, and what follows stands after the sender's block, on a line of its own.
TEST(MailHtmlDepth, TheBlockBegunInAnItemEndsWithTheBlockItStandsIn)
{
    const QString html = u"<ul><li><div>"_s + Words() + u"</div>after<li>next</ul>"_s;
    const BoundedMailHtml bounded = BoundMailHtml(html);
    QTextDocument document;
    document.setHtml(bounded.html);
    ExpectBoundedWithItems(bounded, document, 2);
    EXPECT_TRUE(document.toPlainText().contains(u"\nafter\n"_s)) << bounded.html.right(80).toStdString();
}

} // namespace
