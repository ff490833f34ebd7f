#pragma once

#include <QHash>
#include <QString>

// How much of an HTML page the program did not write (a received mail's body, a shared file) the
// viewer is given. The text layout of the viewer takes time (and stack) that grows with the
// nesting of tables and elements, so a hostile page could freeze or crash the program: a body
// within these bounds shows in a fraction of a second.
struct MailHtmlBounds
{
    int maxDepth = 40;            // open elements inside one another
    int maxTableDepth = 4;        // tables inside tables
    int maxElements = 10000;      // tags in the whole body
    qsizetype maxChars = 1000000; // characters of the body, as received and as written out
};

// What the viewer is given of a received HTML body.
struct BoundedMailHtml
{
    enum class Shape
    {
        AsSent,    // within the bounds: every element the viewer shows, as the sender laid it out
        Flattened, // elements nested beyond the bounds lost their tags, their text stays
        TextOnly   // too large or too many elements: its text alone, with its line breaks
    };
    QString html;
    Shape shape = Shape::AsSent;
};

// The body within the bounds. The viewer never gets the sender's own markup, only what the bounds
// read of it written out anew: known elements as lower-case tags with their attributes in double
// quotes, elements the viewer does not know as spans, every other "<", ">" and "&" escaped, and
// every table row and cell inside its table. So the viewer reads exactly what was bounded, however
// loosely its own parser takes stray markup. Comments, declarations, scripts, tags that only load
// or describe things and any style whose text holds markup are left out. `pictures` gives the
// file a picture of the message is shown from, by its source ("cid:<id>" in lower case).
BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds = {},
                              const QHash<QString, QString>& pictures = {});

// The note that heads a page whose body was not shown as sent; empty for AsSent.
QString BoundedMailNote(BoundedMailHtml::Shape shape);
