#pragma once

#include <QHash>
#include <QString>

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
};

// Where the pictures of a page come from.
struct MailHtmlPictures
{
    QHash<QString, QString> named; // "cid:<id>" in lower case → the name of its file in `folder`
    QString folder;                // the folder the viewer reads pictures from; empty: none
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

// Text copied out of a bounded page: without the break opportunities the bounds gave long words.
QString WithoutAddedBreaks(QString text);
