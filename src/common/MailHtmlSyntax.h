#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// How the HTML bounds (MailHtmlBounds.h) read received HTML, and how they write it out again.
// They read the way a browser does; what they write uses only the markup the viewer reads one
// way: known elements as lower-case tags, attributes in double quotes, every other "<", ">" and
// "&" escaped.

// What the bounds know of an element.
struct HtmlElementInfo
{
    enum Flag : unsigned
    {
        Void = 1,       // has no content and no end tag
        RawText = 2,    // its content is text up to its own end tag (script, style)
        LeftOut = 4,    // never written: its tags say nothing the viewer shows
        TablePart = 8,  // tr, td, th, thead, tbody, tfoot
        BreaksLine = 16 // ends a line when only the text is shown
    };
    const char* name; // lower case; nullptr for an element the viewer does not know
    unsigned flags;

    bool Is(Flag flag) const { return (flags & flag) != 0; }
    bool IsNamed(const char* other) const;
};

// The element of a tag name (any letter case); an element the viewer does not know has no name,
// and is written as a span so that its style and its place stay as the viewer gave them.
HtmlElementInfo LookUpHtmlElement(QStringView name);

struct HtmlAttribute
{
    QStringView name;
    QStringView value; // as written, entities and all
};

// One piece of markup that starts with "<".
struct HtmlMarkup
{
    enum Kind
    {
        Text,  // a "<" that starts nothing: it is text
        Other, // a comment, a declaration, a stray end tag without a name, or a tag that never ends
        Start,
        End
    };
    Kind kind = Text;
    QStringView name; // as written
    std::vector<HtmlAttribute> attributes;
    bool selfClosing = false; // "/>"
    qsizetype end = 0;        // just after it
};

HtmlMarkup ReadHtmlMarkup(const QString& html, qsizetype at);

// Where the content of a raw-text element that starts at `from` ends: at its end tag, or the
// end of the body. `after` gets where reading goes on.
qsizetype RawTextEnd(const QString& html, qsizetype from, QStringView name, qsizetype* after);

// Text as the viewer is to show it: "<" and ">" escaped, "&" kept where it starts an entity.
void AppendHtmlText(QString* out, QStringView text);
// ` name="value"`, the name in lower case; nothing for a name that is not a plain word.
void AppendHtmlAttribute(QString* out, QStringView name, QStringView value);
