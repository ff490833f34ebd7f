#include "common/MailHtmlSyntax.h"

#include <QLatin1StringView>

namespace {

using F = HtmlElementInfo;

// The elements the viewer knows, and those the bounds leave out; any other is written as a span.
const HtmlElementInfo kElements[] = {
    {"a", 0},
    {"address", 0},
    {"b", 0},
    {"big", 0},
    {"blockquote", F::BreaksLine},
    {"body", 0},
    {"br", F::Void | F::BreaksLine},
    {"center", 0},
    {"cite", 0},
    {"code", 0},
    {"dd", F::BreaksLine},
    {"dfn", 0},
    {"div", F::BreaksLine},
    {"dl", F::BreaksLine},
    {"dt", F::BreaksLine},
    {"em", 0},
    {"font", 0},
    {"h1", F::BreaksLine},
    {"h2", F::BreaksLine},
    {"h3", F::BreaksLine},
    {"h4", F::BreaksLine},
    {"h5", F::BreaksLine},
    {"h6", F::BreaksLine},
    {"head", 0},
    {"hr", F::Void | F::BreaksLine},
    {"html", 0},
    {"i", 0},
    {"img", F::Void},
    {"kbd", 0},
    {"li", F::BreaksLine},
    {"nobr", 0},
    {"ol", F::BreaksLine},
    {"p", F::BreaksLine},
    {"pre", F::BreaksLine},
    {"s", 0},
    {"samp", 0},
    {"small", 0},
    {"span", 0},
    {"strong", 0},
    {"style", F::RawText},
    {"sub", 0},
    {"sup", 0},
    {"table", F::BreaksLine},
    {"tbody", F::TablePart},
    {"td", F::TablePart},
    {"tfoot", F::TablePart},
    {"th", F::TablePart},
    {"thead", F::TablePart},
    {"title", 0},
    {"tr", F::TablePart | F::BreaksLine},
    {"tt", 0},
    {"u", 0},
    {"ul", F::BreaksLine},
    {"var", 0},
    // never shown: scripts, and tags that only load or describe things
    {"script", F::RawText | F::LeftOut},
    {"colgroup", F::LeftOut},
    // the viewer nests the tables of a caption one inside the other: its text becomes a row
    {"caption", F::LeftOut},
    {"meta", F::Void | F::LeftOut},
    {"link", F::Void | F::LeftOut},
    {"col", F::Void | F::LeftOut},
    {"area", F::Void | F::LeftOut},
    {"base", F::Void | F::LeftOut},
    {"basefont", F::Void | F::LeftOut},
    {"bgsound", F::Void | F::LeftOut},
    {"embed", F::Void | F::LeftOut},
    {"frame", F::Void | F::LeftOut},
    {"input", F::Void | F::LeftOut},
    {"keygen", F::Void | F::LeftOut},
    {"param", F::Void | F::LeftOut},
    {"source", F::Void | F::LeftOut},
    {"track", F::Void | F::LeftOut},
    {"wbr", F::Void | F::LeftOut},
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

bool IsHexDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the entity ("&amp;", "&#60;", "&#x3C;") at `at`, or 0 when the "&" starts none.
qsizetype EntityLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    qsizetype maxDigits = 31;
    bool (*isPart)(QChar) = [](QChar c) { return IsAsciiLetter(c) || IsAsciiDigit(c); };
    if (i < n && text[i] == u'#') {
        ++i;
        maxDigits = 7;
        isPart = IsAsciiDigit;
        if (i < n && (text[i] == u'x' || text[i] == u'X')) {
            ++i;
            maxDigits = 6;
            isPart = IsHexDigit;
        }
    } else if (i >= n || !IsAsciiLetter(text[i])) {
        return 0;
    }
    const qsizetype first = i;
    while (i < n && i - first < maxDigits && isPart(text[i]))
        ++i;
    return i > first && i < n && text[i] == u';' ? i + 1 - at : 0;
}

// Appends the text with the characters given escaped, and "&" kept only where an entity starts.
void AppendEscaped(QString* out, QStringView text, bool inQuotes)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t* escape = nullptr;
        if (c == u'<')
            escape = u"&lt;";
        else if (c == u'>')
            escape = u"&gt;";
        else if (c == u'"' && inQuotes)
            escape = u"&quot;";
        else if (c == u'&' && EntityLength(text, i) == 0)
            escape = u"&amp;";
        if (!escape)
            continue;
        out->append(text.mid(run, i - run));
        out->append(QStringView(escape));
        run = i + 1;
    }
    out->append(text.mid(run));
}

bool IsPlainName(QStringView name)
{
    if (name.isEmpty() || !(IsAsciiLetter(name[0]) || name[0] == u'_' || name[0] == u':'))
        return false;
    for (const QChar c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'-' && c != u'_' && c != u':' && c != u'.')
            return false;
    }
    return true;
}

// The markup from `at` up to the first ">" (or the end) is a comment of its own.
HtmlMarkup Skipped(const QString& html, qsizetype from)
{
    HtmlMarkup m;
    m.kind = HtmlMarkup::Other;
    const qsizetype gt = html.indexOf(u'>', from);
    m.end = gt < 0 ? html.size() : gt + 1;
    return m;
}

// Reads the attributes of a tag from `i` to its ">"; false when the body ends first.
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
            const QChar quote = html[j];
            if (quote == u'"' || quote == u'\'') {
                const qsizetype close = html.indexOf(quote, j + 1);
                if (close < 0)
                    return false;
                attribute.value = QStringView(html).mid(j + 1, close - j - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = j;
                while (j < n && !IsSpace(html[j]) && html[j] != u'>')
                    ++j;
                attribute.value = QStringView(html).mid(valueStart, j - valueStart);
                i = j;
            }
        }
        m->attributes.push_back(attribute);
    }
}

} // namespace

bool HtmlElementInfo::IsNamed(const char* other) const
{
    return name && qstrcmp(name, other) == 0;
}

HtmlElementInfo LookUpHtmlElement(QStringView name)
{
    for (const HtmlElementInfo& element : kElements) {
        if (name.compare(QLatin1StringView(element.name), Qt::CaseInsensitive) == 0)
            return element;
    }
    return {nullptr, 0};
}

HtmlMarkup ReadHtmlMarkup(const QString& html, qsizetype at)
{
    const qsizetype n = html.size();
    HtmlMarkup m;
    m.end = at + 1;
    if (at + 1 >= n)
        return m;
    const QChar next = html[at + 1];
    if (next == u'!') {
        if (QStringView(html).mid(at, 4) != QLatin1StringView("<!--"))
            return Skipped(html, at + 2);
        // "<!-->" and "<!--->" end where they stand
        const qsizetype close = html.indexOf(QLatin1StringView("-->"), at + 2);
        m.kind = HtmlMarkup::Other;
        m.end = close < 0 ? n : close + 3;
        return m;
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
        if (!IsAsciiLetter(html[i]))
            return Skipped(html, i); // "</>" and "</ x>" say nothing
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
        // a tag the body ends inside is no tag, and what follows it is lost with it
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

qsizetype RawTextEnd(const QString& html, qsizetype from, QStringView name, qsizetype* after)
{
    const QString closing = QLatin1StringView("</") + name.toString();
    for (qsizetype at = html.indexOf(closing, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(closing, at + 1, Qt::CaseInsensitive)) {
        const qsizetype next = at + closing.size();
        if (next < html.size() && !IsSpace(html[next]) && html[next] != u'/' && html[next] != u'>')
            continue; // "</stylex" ends nothing
        const qsizetype gt = html.indexOf(u'>', next);
        *after = gt < 0 ? html.size() : gt + 1;
        return at;
    }
    *after = html.size();
    return html.size();
}

void AppendHtmlText(QString* out, QStringView text)
{
    AppendEscaped(out, text, false);
}

void AppendHtmlAttribute(QString* out, QStringView name, QStringView value)
{
    if (!IsPlainName(name))
        return;
    out->append(u' ');
    out->append(name.toString().toLower());
    out->append(QLatin1StringView("=\""));
    AppendEscaped(out, value, true);
    out->append(u'"');
}
