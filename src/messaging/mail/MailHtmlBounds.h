#pragma once

#include <QString>

// How much of a received HTML body the viewer is given. The text layout of the viewer takes time
// (and stack) that grows with the nesting of tables and elements, so a hostile mail could freeze
// or crash the program: a body within these bounds shows in a fraction of a second.
struct MailHtmlBounds
{
    int maxDepth = 40;            // open elements inside one another
    int maxTableDepth = 4;        // tables inside tables
    int maxElements = 10000;      // tags in the whole body
    qsizetype maxChars = 1000000; // characters of the body
};

// What the viewer is given of a received HTML body.
struct BoundedMailHtml
{
    enum class Shape
    {
        AsSent,    // within the bounds: the body as the sender wrote it
        Flattened, // elements nested beyond the bounds lost their tags, their text stays
        TextOnly   // too large or too many elements: its text alone, with its line breaks
    };
    QString html;
    Shape shape = Shape::AsSent;
};

// The body within the bounds; a body within them comes back unchanged. A rewritten body loses its
// comments and declarations, and any script or style whose text holds markup.
BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds = {});

// The note that heads a page whose body was not shown as sent; empty for AsSent.
QString BoundedMailNote(BoundedMailHtml::Shape shape);
