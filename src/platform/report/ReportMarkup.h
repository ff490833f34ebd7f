#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

// The small markup the lists show in cells:
//   <StackPanel> ... </StackPanel>    blocks one under the other
//   <TextBlock> ... </TextBlock>      one line of runs
//   <Bold> ... </Bold>                bold text
//   <Hyperlink Foreground="Red" TextDecorations=""> ... </Hyperlink>   a link (blue and
//                                     underlined unless told otherwise); clicks are reported
//   <Image Source="file://path" MaxWidth="150" MaxHeight="150"/>        a picture (with
//                                     Stretch="Uniform" no wider than its cell, proportions kept)
// Entities &lt; &gt; &amp; &quot; &apos; are read. Anything else is shown as plain text.
namespace ReportMarkup {

// Whether the text is markup (starts with one of the block elements).
bool IsMarkup(const QString& text);
// Escapes a value for placing into markup.
QString Escape(const QString& value);
// The text a markup shows, without its elements (links and images add nothing but their text).
QString PlainText(const QString& markup);

// "<TextBlock><Hyperlink>%s</Hyperlink></TextBlock>" with the value escaped; with a colour
// name ("Red") the link gets that Foreground.
QString HyperlinkBlock(const QString& value, const QString& foreground = {});

struct Run
{
    QString text;
    bool bold = false;
    int link = -1; // link number in the whole markup, or -1
    QColor color;  // invalid: default
    bool underline = false;
    QString imagePath; // an image run when not empty
    int maxWidth = 0;
    int maxHeight = 0;
    bool stretch = false; // Stretch="Uniform": also scaled down to the width the cell gives it
};
struct Block
{
    std::vector<Run> runs;
};
struct Document
{
    std::vector<Block> blocks;
};
Document Parse(const QString& markup);

// With `wrap` (a column with word wrap) a line longer than the width goes on in the next line,
// breaking after a blank where it can; without it each block is one line, cut at the edge.
// Size the document takes with that font.
QSize Measure(const Document& doc, const QFont& font, int width, bool wrap = false);
// Draws the document into the rectangle (vertically centred when it fits); when linkRects is
// given it receives each link's rectangle with its number.
void Draw(QPainter* painter, const Document& doc, const QRect& rect, const QFont& font, const QColor& text,
          std::vector<std::pair<int, QRect>>* linkRects = nullptr, bool wrap = false);
// The link number at a point, laying the document out in the rectangle as Draw does; -1 if none.
int LinkAt(const Document& doc, const QRect& rect, const QFont& font, const QPoint& point, bool wrap = false);

} // namespace ReportMarkup
