#pragma once

#include <QSet>
#include <QString>

#include <functional>

// How much of an HTML page the program did not write (a received mail's body, a shared file) the
// viewer is given. The viewer's layout takes time (and stack) that grows with the nesting of
// tables and elements, with the cells of tables and the items of lists, with the length of
// blocks and words, and with sizes and spacings; and a page taller than the viewer can count
// (2^25 pixels) stops it for good. A body within these bounds is laid out in a fraction of a
// second, with every word a browser shows of it.
struct MailHtmlBounds
{
    int maxDepth = 40;            // open elements inside one another
    int maxTableDepth = 4;        // tables inside tables
    int maxElements = 10000;      // elements written, every place of a table's grid among them
    qsizetype maxChars = 1000000; // characters of the body, as received and as written out
    int maxPictureSide = 2000;    // pixels of a picture in either direction
    // The viewer stops for good on a page taller than 2^25 pixels. The height a page may take at
    // the worst (every character on a line of its own, as in a table column the viewer makes as
    // narrow as it can) stays below this.
    double maxHeightPx = 24e6;
    // What laying the page out may take, in microseconds on a machine like ours.
    double maxLayoutMicroseconds = 600000;
    // A style sheet reaches every element of the viewer's page: where one page shows several
    // bodies one after another, none keeps its sheet, so that none changes what another costs.
    bool styleSheets = true;
    // The page goes on after a block of the program's own (a line, a note, a rule): the viewer
    // draws what comes first, but text, in that block unless it begins a block of its own.
    bool afterBlock = false;
};

// What a page written within the bounds takes of them.
struct MailHtmlSpent
{
    qsizetype chars = 0;
    qsizetype elements = 0;
    double heightPx = 0;
    double layoutMicroseconds = 0;

    MailHtmlSpent& operator+=(const MailHtmlSpent& other);
};

// The most that a piece written within `room` takes of the bounds of the page it stands in: no
// more characters than it has room for, and no more than twice as many in its markup.
MailHtmlSpent SpentAtMost(const MailHtmlBounds& room);

// The bounds of a paragraph of plain text of so many characters (BoundPlainText): one element,
// each character on a line of its own at the worst.
MailHtmlBounds ParagraphRoom(qsizetype chars);

// Whether the bounds leave room for the beginning of a body at least: a paragraph and its first
// words. A body given less is better listed whole than shown as a few letters.
bool LeavesRoomForBody(const MailHtmlBounds& bounds);

// The bounds left to a page shown after one that took `spent` of them, so that the two together
// take no more than one page may.
MailHtmlBounds BoundsLeft(const MailHtmlBounds& bounds, const MailHtmlSpent& spent);

// Where the pictures of a page come from.
struct MailHtmlPictures
{
    // The name of the file in `folder` of the picture that a page names as "cid:<id>", `id` read
    // as a browser reads the attribute (its character references) with its percent-escapes
    // undone and in lower case: ids match whole, whatever their letter case. Empty when the mail
    // carries no picture of that id. Asked as each picture is written, before its file is read.
    std::function<QString(const QString& id)> named;
    QString folder; // the folder the viewer reads pictures from; empty: none
};

// What the viewer is given of a received body.
struct BoundedMailHtml
{
    enum class Shape
    {
        AsSent,    // within the bounds: every element the viewer shows, as the sender laid it out
        Flattened, // elements nested beyond the bounds lost their tags, their text stays
        TextOnly   // too large or too costly to lay out: its text alone, with its line breaks
    };
    QString html;
    Shape shape = Shape::AsSent;
    bool cut = false; // the end of the body lies beyond the bounds and is not shown
    MailHtmlSpent spent;
    QSet<QString> pictures; // the ids of the pictures named by "cid:" that it shows, as `named` takes them
};

// The body within the bounds. The viewer never gets the sender's own markup, only what the bounds
// read of it, as a browser reads it, written out anew: known elements as lower-case tags with
// the attributes and style properties the viewer uses, their values checked and clamped; other
// elements as spans; every character reference read and every "<", ">" and "&" of the text
// escaped; every table row and cell inside its table. So the viewer reads exactly what was
// bounded, however loosely its own parser takes stray markup. Comments, scripts, the head's
// title and tags that only load or describe things are left out.
BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds = {},
                              const MailHtmlPictures& pictures = {});

// A plain text as the viewer is to show it: its blanks and line breaks kept, within the bounds.
BoundedMailHtml BoundPlainText(const QString& text, const MailHtmlBounds& bounds = {});

// The note that heads a mail or a file whose body is not shown as sent; empty for AsSent.
QString BoundedMailNote(const BoundedMailHtml& bounded);
QString BoundedFileNote(const BoundedMailHtml& bounded);

// Text copied out of a bounded page: every character of the page's own, without the break
// opportunities the bounds gave its long words and the viewer (CHtmlTextWriter::kBreak).
QString WithoutAddedBreaks(QString text);
