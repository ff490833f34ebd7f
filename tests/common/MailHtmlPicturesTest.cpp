// What pictures cost the viewer, and how the HTML bounds keep it small: the viewer's own layout
// (a real QTextDocument) of what the bounds wrote.
#include "common/MailHtmlBounds.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What placing the pictures of a page takes the viewer: for each picture, it looks over what its
// block holds before it again.
qsizetype PictureLookOver(const QTextDocument& document, int* pictures)
{
    qsizetype cost = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QChar::ObjectReplacementCharacter) {
                cost += i;
                ++*pictures;
            }
        }
    }
    return cost;
}

TEST(MailHtmlPictures, PicturesCountAgainstTheirBlockAndEveryPictureIsShown)
{
    const QString words = u"abcdefgh "_s.repeated(300);
    struct Case
    {
        const char* what;
        QString html;
        int pictures;
        bool newBlocks; // whether the bounds end blocks between pictures
    };
    const Case cases[] = {
        {"a gallery of 3,000 pictures", u"<img>"_s.repeated(3000), 3000, true},
        {"a gallery of 6,000 pictures the viewer has not", u"<img src=\"cid:none\">"_s.repeated(6000), 6000,
         true},
        {"100 paragraphs of 25 pictures, more than the page's pictures may cost",
         QString(u"<p>"_s + words + u"<img>"_s.repeated(25) + u"</p>"_s).repeated(100), 2500, true},
        {"a paragraph and 3,000 pictures", u"<p>"_s + words + u"<img>"_s.repeated(3000) + u"</p>"_s, 3000,
         true},
        {"bold words between pictures", u"<b>w</b><img>"_s.repeated(3000), 3000, true},
        {"a paragraph keeps its few pictures in its lines",
         u"<p>"_s + QString(u"abcdefgh "_s.repeated(100) + u"<img>"_s).repeated(4), 4, false},
        {"a line of 80 pictures", u"<p>"_s + u"<img>"_s.repeated(80) + u"</p>"_s, 80, false},
        {"pictures each in a cell", u"<table><tr>"_s + u"<td><img></td>"_s.repeated(300) + u"</tr></table>"_s,
         300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundedMailHtml bounded = BoundMailHtml(c.html);
        EXPECT_EQ(bounded.shape, BoundedMailHtml::Shape::AsSent);
        EXPECT_EQ(bounded.html.count(u"<img"_s), c.pictures);
        EXPECT_EQ(bounded.html.contains(QChar(u'\u2029')), c.newBlocks);
        QTextDocument document;
        document.setHtml(bounded.html);
        int pictures = 0;
        // a small part of a second
        EXPECT_LE(PictureLookOver(document, &pictures), 5000000);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(document.toPlainText().count(u"abcdefgh"_s), c.html.count(u"abcdefgh"_s));
    }

    // pictures in tables are laid out again for each table around them
    const BoundedMailHtml inTables =
        BoundMailHtml(u"<table><tr><td>"_s.repeated(4) + u"<img>"_s.repeated(9000));
    EXPECT_EQ(inTables.shape, BoundedMailHtml::Shape::Flattened);
    EXPECT_LT(inTables.html.count(u"<table"_s), 4);
    EXPECT_EQ(inTables.html.count(u"<img"_s), 9000);
}

} // namespace
