#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

struct HtmlElementInfo;
enum class ListMarkerKind;

// What the HTML bounds (MailHtmlBounds.h) keep of styles and of the attributes that size things.
// The viewer's layout takes time and room that grow with sizes, spacings, spans and fonts, and
// it stops working for good once a page grows taller than it can count (2^25 pixels): a sender's
// value is kept only as one of the properties the viewer uses, clamped to a range in which any
// page stays quick to lay out.

// How a style or an attribute makes the element taller than its text.
struct HtmlStyleEffect
{
    double fontPx = 0;    // the font's size, 0 when unchanged
    double lineScale = 0; // a line's height as a share of the font's, 0 when unchanged
    double linePx = 0;    // a line's least height, 0 when unchanged
    double blockPx = 0;   // margins, paddings and borders above and below
    double heightPx = 0;  // the element's own height in pixels, 0 when not given
    double widthPx = 0;   // the element's own width in pixels, 0 when not given

    void Add(const HtmlStyleEffect& other);
};

// The styles of one page: it keeps what the page already used (its fonts) and what its style
// sheets can do to any element.
class CHtmlStyleBounds
{
public:
    // The declarations of a style attribute that are kept ("color: red; margin-top: 4px");
    // `effect` gets what they do to the element's height. A picture's width and height are the
    // bounds' own to write (`sizes` false): they are only given in `effect`; so is the kind of
    // marker of a list's items (`listKinds` false; ListStyleKind).
    QString Style(QStringView css, HtmlStyleEffect* effect, bool sizes = true, bool listKinds = true);

    // The rules of a <style> element that are kept: simple selectors and kept declarations,
    // a bounded number of them over the whole page.
    QString StyleSheet(QStringView sheet);
    // The most the page's style sheets do to any one element.
    const HtmlStyleEffect& SheetEffect() const { return m_sheetEffect; }

    // The value to write of an attribute of the element: the value checked or clamped, or a null
    // string when it is left out. Spans, sources and the sizes of pictures are the bounds' own.
    QString Attribute(const HtmlElementInfo& element, QStringView name, QStringView value,
                      HtmlStyleEffect* effect);

    // The font families of a "font-family" or a <font face>, as written; empty when left out.
    QString FontFamilies(QStringView value);

private:
    void Declaration(QString name, QStringView value, QString* out, HtmlStyleEffect* effect);

    QSet<QString> m_families;
    bool m_sizes = true;
    bool m_listKinds = true;
    int m_rules = 0;
    HtmlStyleEffect m_sheetEffect;
};

// The kind of marker the list-style-type and list-style declarations of a style attribute name,
// the last of them; Unnamed when they name none.
ListMarkerKind ListStyleKind(QStringView css);

// A keyword's font size, to sum up heights; what "1em" is.
inline constexpr double kDefaultFontPx = 16;

// A length in pixels (`percent` false) or in percent of the room around it: "12px", "9pt",
// "1.5em", "50%", or a bare number of pixels where `bareIsPixels` says so. False for anything else.
bool ParseHtmlLength(QStringView value, bool bareIsPixels, double* amount, bool* percent);
