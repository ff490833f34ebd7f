#include "common/MailHtmlSyntax.h"

#include "common/HtmlReferences.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using F = HtmlElementInfo;
using C = HtmlElementInfo::Content;

constexpr unsigned kBlock = F::BreaksLine | F::EndsForeign;

// The elements the bounds know: those the viewer shows, those it shows as another of its own, and
// those the bounds leave out. Any other is written as a span.
const HtmlElementInfo kElements[] = {
    {"a", "a", 0, C::Markup},
    {"address", "address", F::BreaksLine, C::Markup},
    {"b", "b", F::EndsForeign, C::Markup},
    {"big", "big", F::EndsForeign, C::Markup},
    {"blockquote", "blockquote", kBlock, C::Markup},
    {"br", "br", F::Void | kBlock, C::Markup},
    {"center", "center", kBlock, C::Markup},
    {"cite", "cite", 0, C::Markup},
    {"code", "code", F::EndsForeign, C::Markup},
    {"dd", "dd", kBlock, C::Markup},
    {"dfn", "dfn", 0, C::Markup},
    {"div", "div", kBlock, C::Markup},
    {"dl", "dl", kBlock, C::Markup},
    {"dt", "dt", kBlock, C::Markup},
    {"em", "em", F::EndsForeign, C::Markup},
    {"font", "font", 0, C::Markup},
    {"h1", "h1", kBlock, C::Markup},
    {"h2", "h2", kBlock, C::Markup},
    {"h3", "h3", kBlock, C::Markup},
    {"h4", "h4", kBlock, C::Markup},
    {"h5", "h5", kBlock, C::Markup},
    {"h6", "h6", kBlock, C::Markup},
    {"hr", "hr", F::Void | kBlock, C::Markup},
    {"i", "i", F::EndsForeign, C::Markup},
    {"img", "img", F::Void | F::EndsForeign, C::Markup},
    {"kbd", "kbd", 0, C::Markup},
    {"li", "li", kBlock, C::Markup},
    {"nobr", "nobr", F::EndsForeign, C::Markup},
    {"ol", "ol", kBlock, C::Markup},
    {"p", "p", kBlock, C::Markup},
    {"pre", "pre", kBlock | F::Preformatted, C::Markup},
    {"s", "s", F::EndsForeign, C::Markup},
    {"samp", "samp", 0, C::Markup},
    {"small", "small", F::EndsForeign, C::Markup},
    {"span", "span", F::EndsForeign, C::Markup},
    {"strong", "strong", F::EndsForeign, C::Markup},
    {"sub", "sub", F::EndsForeign, C::Markup},
    {"sup", "sup", F::EndsForeign, C::Markup},
    {"table", "table", kBlock, C::Markup},
    {"tbody", "tbody", F::TablePart, C::Markup},
    {"td", "td", F::TablePart, C::Markup},
    {"tfoot", "tfoot", F::TablePart, C::Markup},
    {"th", "th", F::TablePart, C::Markup},
    {"thead", "thead", F::TablePart, C::Markup},
    {"tr", "tr", F::TablePart | F::BreaksLine, C::Markup},
    {"tt", "tt", F::EndsForeign, C::Markup},
    {"u", "u", F::EndsForeign, C::Markup},
    {"ul", "ul", kBlock, C::Markup},
    {"var", "var", F::EndsForeign, C::Markup},
    // shown as another element of the viewer's, as a browser shows them
    {"strike", "s", F::EndsForeign, C::Markup},
    {"del", "s", 0, C::Markup},
    {"ins", "u", 0, C::Markup},
    {"image", "img", F::Void, C::Markup},
    {"listing", "pre", kBlock | F::Preformatted, C::Markup},
    {"menu", "ul", kBlock, C::Markup},
    {"dir", "ul", F::BreaksLine, C::Markup},
    {"ruby", "span", F::EndsForeign, C::Markup},
    {"article", "div", F::BreaksLine, C::Markup},
    {"aside", "div", F::BreaksLine, C::Markup},
    {"details", "div", F::BreaksLine, C::Markup},
    {"fieldset", "div", F::BreaksLine, C::Markup},
    {"figcaption", "div", F::BreaksLine, C::Markup},
    {"figure", "div", F::BreaksLine, C::Markup},
    {"footer", "div", F::BreaksLine, C::Markup},
    {"form", "div", F::BreaksLine, C::Markup},
    {"header", "div", F::BreaksLine, C::Markup},
    {"hgroup", "div", F::BreaksLine, C::Markup},
    {"legend", "div", F::BreaksLine, C::Markup},
    {"main", "div", F::BreaksLine, C::Markup},
    {"nav", "div", F::BreaksLine, C::Markup},
    {"search", "div", F::BreaksLine, C::Markup},
    {"section", "div", F::BreaksLine, C::Markup},
    {"summary", "div", F::BreaksLine, C::Markup},
    {"option", "div", F::BreaksLine, C::Markup},
    // their text, shown preformatted as a browser shows it
    {"textarea", "pre", F::BreaksLine | F::Preformatted, C::Text},
    {"xmp", "pre", F::BreaksLine | F::Preformatted, C::RawText},
    {"plaintext", "pre", F::BreaksLine | F::Preformatted, C::Rest},
    // what they hold is read as their own markup and shown as text
    {"svg", "span", F::Foreign, C::Markup},
    {"math", "span", F::Foreign, C::Markup},
    // the page around the body: what they hold is shown, a head that is left open included
    {"html", "span", F::LeftOut, C::Markup},
    {"head", "span", F::LeftOut | F::EndsForeign, C::Markup},
    {"body", "span", F::LeftOut | F::EndsForeign, C::Markup},
    // a style sheet: the bounds write what they keep of it
    {"style", "style", F::LeftOut, C::RawText},
    // never shown, as in a browser that runs no scripts
    {"title", "span", F::LeftOut | F::Hidden, C::Text},
    {"script", "span", F::LeftOut | F::Hidden, C::Script},
    {"iframe", "span", F::LeftOut | F::Hidden, C::RawText},
    {"noembed", "span", F::LeftOut | F::Hidden, C::RawText},
    {"noframes", "span", F::LeftOut | F::Hidden, C::RawText},
    {"template", "span", F::LeftOut | F::Hidden, C::Markup},
    // tags that only load or describe things
    {"colgroup", "span", F::LeftOut, C::Markup},
    // the viewer nests the tables of a caption one inside the other: its text becomes a row
    {"caption", "span", F::LeftOut, C::Markup},
    {"meta", "span", F::Void | F::LeftOut | F::EndsForeign, C::Markup},
    {"link", "span", F::Void | F::LeftOut, C::Markup},
    {"col", "span", F::Void | F::LeftOut, C::Markup},
    {"area", "span", F::Void | F::LeftOut, C::Markup},
    {"base", "span", F::Void | F::LeftOut, C::Markup},
    {"basefont", "span", F::Void | F::LeftOut, C::Markup},
    {"bgsound", "span", F::Void | F::LeftOut, C::Markup},
    {"embed", "span", F::Void | F::LeftOut | F::EndsForeign, C::Markup},
    {"frame", "span", F::Void | F::LeftOut, C::Markup},
    // in place of the body only before anything is shown (and then nothing else is)
    {"frameset", "span", F::LeftOut, C::Markup},
    {"input", "span", F::Void | F::LeftOut, C::Markup},
    {"keygen", "span", F::Void | F::LeftOut, C::Markup},
    {"param", "span", F::Void | F::LeftOut, C::Markup},
    {"source", "span", F::Void | F::LeftOut, C::Markup},
    {"track", "span", F::Void | F::LeftOut, C::Markup},
    {"wbr", "span", F::Void | F::LeftOut, C::Markup},
};

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiAlnum(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

int HexValue(QChar c)
{
    if (IsAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

void AppendCodePoint(QString* out, char32_t c)
{
    if (c < 0x10000) {
        out->append(QChar(char16_t(c)));
    } else {
        out->append(QChar::highSurrogate(c));
        out->append(QChar::lowSurrogate(c));
    }
}

// What a numeric character reference stands for: none, a surrogate or beyond Unicode is U+FFFD,
// and 0x80–0x9F are read as the windows-1252 characters the sender meant.
char32_t NumericReference(char32_t value)
{
    static const char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F)
        return kWindows1252[value - 0x80];
    return value;
}

// The named reference `name` exactly, or nullptr.
const HtmlNamedReference* FindNamedReference(const char* name)
{
    const std::span<const HtmlNamedReference> all = HtmlNamedReferences();
    const auto it =
        std::lower_bound(all.begin(), all.end(), name, [](const HtmlNamedReference& r, const char* n) {
            return std::strcmp(r.name, n) < 0;
        });
    return it != all.end() && std::strcmp(it->name, name) == 0 ? &*it : nullptr;
}

// Reads the character reference at `at` (a "&") as a browser does; appends what it stands for and
// returns its length, or returns 0 when the "&" is only itself.
qsizetype ReadReference(QString* out, QStringView text, qsizetype at, bool inAttribute)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const qsizetype first = i;
        char32_t value = 0;
        for (; i < n; ++i) {
            const int digit =
                hex ? HexValue(text[i]) : (IsAsciiDigit(text[i]) ? text[i].unicode() - u'0' : -1);
            if (digit < 0)
                break;
            value = std::min<char32_t>(0x110000, value * (hex ? 16 : 10) + char32_t(digit));
        }
        if (i == first)
            return 0;
        if (i < n && text[i] == u';')
            ++i;
        AppendCodePoint(out, NumericReference(value));
        return i - at;
    }
    // the longest name of the table that the text starts with
    constexpr qsizetype kLongestName = 32;
    char name[kLongestName + 2];
    qsizetype length = 0;
    while (length < kLongestName && i + length < n && IsAsciiAlnum(text[i + length])) {
        name[length] = char(text[i + length].unicode());
        ++length;
    }
    const HtmlNamedReference* found = nullptr;
    qsizetype used = 0;
    if (length > 0 && i + length < n && text[i + length] == u';') {
        name[length] = ';';
        name[length + 1] = 0;
        found = FindNamedReference(name);
        used = length + 1;
    }
    for (qsizetype k = std::min<qsizetype>(length, 6); !found && k > 0; --k) {
        name[k] = 0;
        found = FindNamedReference(name);
        used = k;
    }
    if (!found)
        return 0;
    // in an attribute, "&copy=" and "&copyx" are what the sender typed, not references
    const qsizetype next = i + used;
    if (inAttribute && text[next - 1] != u';' && next < n && (text[next] == u'=' || IsAsciiAlnum(text[next])))
        return 0;
    AppendCodePoint(out, found->first);
    if (found->second)
        AppendCodePoint(out, found->second);
    return next - at;
}

// The markup from `from` up to the first ">" (or the end) is a comment of its own.
HtmlMarkup Skipped(const QString& html, qsizetype from)
{
    HtmlMarkup m;
    m.kind = HtmlMarkup::Other;
    const qsizetype gt = html.indexOf(u'>', from);
    m.end = gt < 0 ? html.size() : gt + 1;
    return m;
}

// A comment from `at` ("<!--"): it ends at "-->" or "--!>", or at once with "<!-->" and "<!--->".
HtmlMarkup Comment(const QString& html, qsizetype at)
{
    HtmlMarkup m;
    m.kind = HtmlMarkup::Other;
    const qsizetype n = html.size();
    qsizetype i = at + 4;
    if (i < n && html[i] == u'>') {
        m.end = i + 1;
        return m;
    }
    if (i + 1 < n && html[i] == u'-' && html[i + 1] == u'>') {
        m.end = i + 2;
        return m;
    }
    qsizetype dashes = html.indexOf(QLatin1StringView("--"), i);
    while (dashes >= 0) {
        qsizetype j = dashes + 2;
        while (j < n && html[j] == u'-')
            ++j;
        if (j < n && html[j] == u'>') {
            m.end = j + 1;
            return m;
        }
        if (j + 1 < n && html[j] == u'!' && html[j + 1] == u'>') {
            m.end = j + 2;
            return m;
        }
        // every "--" inside this run of dashes ends where the run ends: the next is past it
        dashes = html.indexOf(QLatin1StringView("--"), j);
    }
    m.end = n;
    return m;
}

// Reads the attributes of a tag from `i` to its ">"; false when the page ends first.
bool ReadAttributes(const QString& html, qsizetype i, HtmlMarkup* m)
{
    const qsizetype n = html.size();
    while (true) {
        while (i < n && IsSpace(html[i]))
            ++i;
        if (i >= n)
            return false;
        if (html[i] == u'>') {
            m->end = i + 1;
            return true;
        }
        if (html[i] == u'/') {
            ++i;
            if (i < n && html[i] == u'>') {
                m->selfClosing = true;
                m->end = i + 1;
                return true;
            }
            continue;
        }
        const qsizetype nameStart = i++; // a first "=" belongs to the name
        while (i < n && !IsSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            ++i;
        HtmlAttribute attribute{QStringView(html).mid(nameStart, i - nameStart), {}};
        qsizetype j = i;
        while (j < n && IsSpace(html[j]))
            ++j;
        if (j < n && html[j] == u'=') {
            ++j;
            while (j < n && IsSpace(html[j]))
                ++j;
            if (j >= n)
                return false;
            QStringView value;
            const QChar quote = html[j];
            if (quote == u'"' || quote == u'\'') {
                const qsizetype close = html.indexOf(quote, j + 1);
                if (close < 0)
                    return false;
                value = QStringView(html).mid(j + 1, close - j - 1);
                i = close + 1;
            } else if (quote != u'>') {
                const qsizetype valueStart = j;
                while (j < n && !IsSpace(html[j]) && html[j] != u'>')
                    ++j;
                value = QStringView(html).mid(valueStart, j - valueStart);
                i = j;
            } else {
                i = j;
            }
            AppendHtmlDecoded(&attribute.value, value, HtmlTextSource::Attribute);
        }
        m->attributes.push_back(std::move(attribute));
    }
}

// Whether `at` starts the tag "</name" or "<name" that ends or starts the element: the name in any
// letter case, then a blank, "/" or ">".
bool TagNamedAt(const QString& html, qsizetype at, QLatin1StringView opening, QStringView name)
{
    const qsizetype start = at + opening.size();
    if (QStringView(html).mid(at, opening.size()) != opening ||
        QStringView(html).mid(start, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype next = start + name.size();
    return next < html.size() && (IsSpace(html[next]) || html[next] == u'/' || html[next] == u'>');
}

// The end of a script's text: its end tag, outside the "<!--" … "-->" escapes inside which a
// "<script>" hides the next end tag.
qsizetype ScriptEnd(const QString& html, qsizetype from, CHtmlEnds& ends)
{
    const QStringView name = u"script";
    enum
    {
        Data,
        Escaped,
        DoubleEscaped
    } state = Data;
    qsizetype i = from;
    while (true) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (state != Data) {
            const qsizetype close = ends.CommentEnd(i);
            if (close < html.size() && (lt < 0 || close < lt)) {
                state = Data;
                i = close + 3;
                continue;
            }
        }
        if (lt < 0)
            return html.size();
        i = lt + 1;
        if (state == Data && QStringView(html).mid(lt, 4) == QLatin1StringView("<!--")) {
            state = Escaped;
            i = lt + 2; // "<!-->" ends the escape it starts
        } else if (state == Escaped && TagNamedAt(html, lt, QLatin1StringView("<"), name)) {
            state = DoubleEscaped;
        } else if (TagNamedAt(html, lt, QLatin1StringView("</"), name)) {
            if (state != DoubleEscaped)
                return lt;
            state = Escaped;
        }
    }
}

} // namespace

qsizetype CHtmlEnds::CommentEnd(qsizetype from)
{
    if (from >= m_from && from <= m_at)
        return m_at;
    const qsizetype found = m_html.indexOf(QLatin1StringView("-->"), from);
    m_from = from;
    m_at = found < 0 ? m_html.size() : found;
    m_examined += std::min(m_at + 3, m_html.size()) - std::min(from, m_html.size());
    return m_at;
}

bool HtmlElementInfo::IsNamed(const char* other) const
{
    return name && qstrcmp(name, other) == 0;
}

HtmlElementInfo LookUpHtmlElement(QStringView name)
{
    // every tag of a page is looked up: by name, in the elements sorted once
    static const std::vector<const HtmlElementInfo*> sorted = [] {
        std::vector<const HtmlElementInfo*> list;
        for (const HtmlElementInfo& element : kElements)
            list.push_back(&element);
        std::sort(list.begin(), list.end(), [](const HtmlElementInfo* a, const HtmlElementInfo* b) {
            return std::strcmp(a->name, b->name) < 0;
        });
        return list;
    }();
    // the name in ASCII lower case against a name of the table: <0, 0 or >0
    const auto compare = [name](const char* known) {
        qsizetype i = 0;
        for (; i < name.size() && known[i]; ++i) {
            const char16_t c = name[i].unicode();
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            if (lower != char16_t(known[i]))
                return lower < char16_t(known[i]) ? -1 : 1;
        }
        return i < name.size() ? 1 : (known[i] ? -1 : 0);
    };
    const auto it =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [&compare](const HtmlElementInfo* e, QStringView) { return compare(e->name) > 0; });
    if (it != sorted.end() && compare((*it)->name) == 0)
        return **it;
    return {nullptr, "span", 0, C::Markup};
}

std::span<const HtmlElementInfo> KnownHtmlElements()
{
    return kElements;
}

HtmlMarkup ReadHtmlMarkup(const QString& html, qsizetype at, bool foreign)
{
    const qsizetype n = html.size();
    HtmlMarkup m;
    m.end = at + 1;
    if (at + 1 >= n)
        return m;
    const QChar next = html[at + 1];
    if (next == u'!') {
        if (QStringView(html).mid(at, 4) == QLatin1StringView("<!--"))
            return Comment(html, at);
        if (foreign && QStringView(html).mid(at, 9) == QLatin1StringView("<![CDATA[")) {
            const qsizetype close = html.indexOf(QLatin1StringView("]]>"), at + 9);
            m.kind = HtmlMarkup::CData;
            m.text = QStringView(html).mid(at + 9, (close < 0 ? n : close) - at - 9);
            m.end = close < 0 ? n : close + 3;
            return m;
        }
        return Skipped(html, at + 2);
    }
    if (next == u'?')
        return Skipped(html, at + 2);
    qsizetype i = at + 1;
    m.kind = HtmlMarkup::Start;
    if (next == u'/') {
        ++i;
        if (i >= n) {
            m.kind = HtmlMarkup::Text;
            return m;
        }
        if (html[i] == u'>') {
            m.kind = HtmlMarkup::Other; // "</>" says nothing
            m.end = i + 1;
            return m;
        }
        if (!IsAsciiLetter(html[i]))
            return Skipped(html, i); // "</ x>" is a comment
        m.kind = HtmlMarkup::End;
    } else if (!IsAsciiLetter(next)) {
        m.kind = HtmlMarkup::Text;
        return m;
    }
    const qsizetype nameStart = i;
    while (i < n && !IsSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    m.name = QStringView(html).mid(nameStart, i - nameStart);
    if (!ReadAttributes(html, i, &m)) {
        // a tag the page ends inside is no tag, and what follows it is lost with it
        HtmlMarkup unfinished;
        unfinished.kind = HtmlMarkup::Other;
        unfinished.end = n;
        return unfinished;
    }
    if (m.kind == HtmlMarkup::End) {
        m.attributes.clear();
        m.selfClosing = false;
    }
    return m;
}

qsizetype HtmlTextContentEnd(const QString& html, qsizetype from, QStringView name,
                             HtmlElementInfo::Content content, qsizetype* after, CHtmlEnds& ends)
{
    *after = html.size();
    if (content == C::Rest)
        return html.size();
    qsizetype at = html.size();
    if (content == C::Script) {
        at = ScriptEnd(html, from, ends);
    } else {
        for (qsizetype i = html.indexOf(QLatin1StringView("</"), from); i >= 0;
             i = html.indexOf(QLatin1StringView("</"), i + 2)) {
            if (TagNamedAt(html, i, QLatin1StringView("</"), name)) {
                at = i;
                break;
            }
        }
    }
    if (at < html.size()) {
        // the end tag is read whole: a ">" inside a quoted value of it does not end it
        const HtmlMarkup endTag = ReadHtmlMarkup(html, at);
        *after = endTag.end;
    }
    return at;
}

void AppendHtmlDecoded(QString* out, QStringView text, HtmlTextSource source)
{
    const bool references = source != HtmlTextSource::Raw;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\0') {
            out->append(text.mid(run, i - run));
            if (source != HtmlTextSource::Body)
                out->append(QChar(QChar::ReplacementCharacter));
            run = i + 1;
        } else if (c == u'&' && references) {
            QString decoded;
            const qsizetype length = ReadReference(&decoded, text, i, source == HtmlTextSource::Attribute);
            if (length == 0)
                continue;
            out->append(text.mid(run, i - run));
            out->append(decoded);
            i += length - 1;
            run = i + 1;
        }
    }
    out->append(text.mid(run));
}

void AppendHtmlEscaped(QString* out, QStringView text, bool inAttribute)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t* escape = nullptr;
        if (c == u'<')
            escape = u"&lt;";
        else if (c == u'>')
            escape = u"&gt;";
        else if (c == u'&')
            escape = u"&amp;";
        else if (c == u'"' && inAttribute)
            escape = u"&quot;";
        if (!escape)
            continue;
        out->append(text.mid(run, i - run));
        out->append(QStringView(escape));
        run = i + 1;
    }
    out->append(text.mid(run));
}

bool IsPlainHtmlName(QStringView name)
{
    if (name.isEmpty() || !(IsAsciiLetter(name[0]) || name[0] == u'_' || name[0] == u':'))
        return false;
    for (const QChar c : name) {
        if (!IsAsciiAlnum(c) && c != u'-' && c != u'_' && c != u':' && c != u'.')
            return false;
    }
    return true;
}

void AppendHtmlAttribute(QString* out, QStringView name, QStringView value)
{
    if (!IsPlainHtmlName(name))
        return;
    out->append(u' ');
    out->append(name.toString().toLower());
    out->append(QLatin1StringView("=\""));
    AppendHtmlEscaped(out, value, true);
    out->append(u'"');
}
