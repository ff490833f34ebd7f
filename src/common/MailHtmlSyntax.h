#pragma once

#include <QString>
#include <QStringView>

#include <span>
#include <vector>

// How the HTML bounds (MailHtmlBounds.h) read received HTML: the way a browser's tokenizer does,
// character references, comments, raw text and all. What they write out of it is their own.

// What the bounds know of an element.
struct HtmlElementInfo
{
    enum Flag : unsigned
    {
        Void = 1,          // has no content and no end tag
        LeftOut = 2,       // its tags are never written; what it holds is
        Hidden = 4,        // nothing it holds is shown (a browser shows none of it either)
        TablePart = 8,     // tr, td, th, thead, tbody, tfoot
        BreaksLine = 16,   // begins and ends a line of its own
        Foreign = 32,      // svg, math: what they hold is their own markup, not HTML
        EndsForeign = 64,  // its start tag inside svg or math ends them: a browser reads it as HTML
        Preformatted = 128 // its text keeps its blanks and line breaks
    };
    // How the content of the element is read.
    enum class Content
    {
        Markup,
        Text,    // text with character references, up to its own end tag (title, textarea)
        RawText, // text as it stands, up to its own end tag (style, xmp, iframe)
        Script,  // as RawText, with the escapes of a script ("<!--" … "-->")
        Rest     // the rest of the page, as it stands (plaintext)
    };
    const char* name;    // lower case; nullptr for an element the viewer does not know
    const char* written; // the viewer's element it is written as
    unsigned flags;
    Content content;

    bool Is(Flag flag) const { return (flags & flag) != 0; }
    bool IsNamed(const char* other) const;
};

// The element of a tag name (any letter case); one the viewer does not know is written as a span,
// so that its style and its place stay as the sender gave them.
HtmlElementInfo LookUpHtmlElement(QStringView name);

// The elements the bounds know, each once.
std::span<const HtmlElementInfo> KnownHtmlElements();

// A cell of a table: td or th.
inline bool IsCell(const HtmlElementInfo& info)
{
    return info.IsNamed("td") || info.IsNamed("th");
}

// A list whose items the viewer marks: ul or ol, as written.
inline bool IsList(const HtmlElementInfo& info)
{
    return info.written && (qstrcmp(info.written, "ul") == 0 || qstrcmp(info.written, "ol") == 0);
}

struct HtmlAttribute
{
    QStringView name;
    QString value; // its character references read
};

// One piece of markup that starts with "<".
struct HtmlMarkup
{
    enum Kind
    {
        Text,  // a "<" that starts nothing: it is text
        Other, // a comment, a declaration, a stray end tag without a name, or a tag that never ends
        Start,
        End,
        CData // a CDATA section inside svg or math: `text` is its text
    };
    Kind kind = Text;
    QStringView name; // as written
    std::vector<HtmlAttribute> attributes;
    bool selfClosing = false; // "/>"
    QStringView text;
    qsizetype end = 0; // just after it
};

// The markup at `at` (a "<"); `foreign` inside svg or math, where CDATA sections are text.
HtmlMarkup ReadHtmlMarkup(const QString& html, qsizetype at, bool foreign = false);

// What a reader going forward through one page has found of an end it looks for beyond where it
// reads: the "-->" that ends a script's escape. A stretch looked through once is not looked
// through again, so an end that is not there is looked for once, and reading a page takes time
// in proportion to its length however many of its elements look for that end.
class CHtmlEnds
{
public:
    explicit CHtmlEnds(const QString& html) : m_html(html) {}

    // The first "-->" at or after `from`; the page's size when there is none.
    qsizetype CommentEnd(qsizetype from);

    // The characters looked through so far.
    qsizetype Examined() const { return m_examined; }

private:
    const QString& m_html;
    qsizetype m_from = 0; // no "-->" starts in [m_from, m_at)
    qsizetype m_at = -1;  // where the next one starts: the page's size when none does
    qsizetype m_examined = 0;
};

// Where the content of an element read as text (`content` of its info) that starts at `from`
// ends: at its end tag, or the end of the page. `after` gets where reading goes on. `ends` is the
// reader's, of the same page.
qsizetype HtmlTextContentEnd(const QString& html, qsizetype from, QStringView name,
                             HtmlElementInfo::Content content, qsizetype* after, CHtmlEnds& ends);

// Where text comes from, for what a browser makes of its character references and NULs.
enum class HtmlTextSource
{
    Body,      // text of the page: references read, a NUL left out
    Foreign,   // text inside svg or math: references read, a NUL shown as U+FFFD
    Attribute, // an attribute's value: references read as in attributes, a NUL as U+FFFD
    Replaced,  // the text of a title or a textarea: references read, a NUL as U+FFFD
    Raw        // raw text: as it stands, a NUL as U+FFFD
};

// Appends the text as a browser reads it.
void AppendHtmlDecoded(QString* out, QStringView text, HtmlTextSource source);

// Text placed in markup: "<", ">", "&" (and '"' in an attribute) escaped.
void AppendHtmlEscaped(QString* out, QStringView text, bool inAttribute);
// ` name="value"`, the name in lower case; nothing for a name that is not a plain word.
void AppendHtmlAttribute(QString* out, QStringView name, QStringView value);
// A plain name of markup: letters, digits, "-", "_", ":" and ".", not starting with a digit.
bool IsPlainHtmlName(QStringView name);
