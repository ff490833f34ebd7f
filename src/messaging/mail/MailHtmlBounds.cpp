#include "messaging/mail/MailHtmlBounds.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

// How far down the open elements an end tag looks for its start tag; one that finds none there
// is dropped, so a flood of stray end tags costs no more than this each.
constexpr int kEndTagSearch = 256;
// Line breaks of a body shown as its text alone.
constexpr int kTextOnlyMaxLines = 2000;

bool IsOneOf(QStringView name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [name](const char* n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    });
}

bool IsVoid(QStringView name)
{
    return IsOneOf(name, {"br", "img", "hr", "meta", "input", "link", "col", "area", "base", "wbr", "param",
                          "source", "embed", "track", "keygen", "basefont", "frame"});
}

// Elements whose content is text up to their own end tag.
bool IsRawText(QStringView name)
{
    return IsOneOf(name, {"script", "style"});
}

bool IsTablePart(QStringView name)
{
    return IsOneOf(name, {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "colgroup"});
}

// Tags that end a line when only the text is shown.
bool BreaksLine(QStringView name)
{
    return IsOneOf(name, {"br", "p",  "div",        "tr",  "li", "table", "h1", "h2", "h3", "h4",
                          "h5", "h6", "blockquote", "pre", "ul", "ol",    "dl", "dt", "dd", "hr"});
}

bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_';
}

// One piece of markup that starts with "<".
struct Markup
{
    enum Kind
    {
        Text,  // a "<" that starts nothing: it is text
        Other, // a comment, a declaration or a processing instruction
        Start,
        End
    };
    Kind kind = Text;
    QStringView name; // in the body, as written
    bool selfClosing = false;
    qsizetype end = 0; // just after it
};

Markup ReadMarkup(const QString& html, qsizetype at)
{
    const qsizetype n = html.size();
    Markup m;
    m.end = at + 1;
    if (at + 1 >= n)
        return m;
    const QChar next = html[at + 1];
    if (next == u'!' || next == u'?') {
        m.kind = Markup::Other;
        const bool comment = QStringView(html).mid(at, 4) == QLatin1String("<!--");
        const qsizetype close =
            comment ? html.indexOf(QLatin1String("-->"), at + 4) : html.indexOf(u'>', at + 2);
        m.end = close < 0 ? n : close + (comment ? 3 : 1);
        return m;
    }
    qsizetype i = at + 1;
    if (next == u'/') {
        m.kind = Markup::End;
        ++i;
    } else {
        m.kind = Markup::Start;
    }
    if (i >= n || !IsNameStart(html[i])) {
        m.kind = Markup::Text;
        return m;
    }
    const qsizetype nameStart = i;
    while (i < n && IsNameChar(html[i]))
        ++i;
    m.name = QStringView(html).mid(nameStart, i - nameStart);
    // attributes up to the ">" that is not inside quotes; an unfinished tag takes the rest
    QChar quote;
    for (; i < n; ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            m.selfClosing = html[i - 1] == u'/';
            m.end = i + 1;
            return m;
        }
    }
    m.end = n;
    return m;
}

// Where the content of a raw-text element ends: its end tag, or the end of the body.
qsizetype RawTextEnd(const QString& html, qsizetype from, QStringView name, qsizetype* after)
{
    const qsizetype close = html.indexOf(QLatin1String("</") + name.toString(), from, Qt::CaseInsensitive);
    if (close < 0) {
        *after = html.size();
        return html.size();
    }
    const qsizetype gt = html.indexOf(u'>', close);
    *after = gt < 0 ? html.size() : gt + 1;
    return close;
}

struct OpenElement
{
    QStringView name;
    bool kept;
};

// The body with every element nested beyond the bounds stripped of its tags. Nothing when it
// holds more elements than allowed.
class CFlattener
{
public:
    CFlattener(const QString& html, const MailHtmlBounds& bounds) : m_html(html), m_bounds(bounds) {}

    bool Run()
    {
        const qsizetype n = m_html.size();
        m_out.reserve(n);
        qsizetype i = 0;
        while (i < n) {
            const qsizetype lt = m_html.indexOf(u'<', i);
            if (lt < 0) {
                m_out += QStringView(m_html).mid(i);
                break;
            }
            m_out += QStringView(m_html).mid(i, lt - i);
            const Markup m = ReadMarkup(m_html, lt);
            i = m.end;
            switch (m.kind) {
            case Markup::Text:
                m_out += QLatin1String("&lt;");
                break;
            case Markup::Other:
                break;
            case Markup::Start:
                if (++m_elements > m_bounds.maxElements)
                    return false;
                i = OnStart(m, lt);
                break;
            case Markup::End:
                OnEnd(m, QStringView(m_html).mid(lt, m.end - lt));
                break;
            }
        }
        return true;
    }

    bool Flattened() const { return m_flattened; }
    QString Html() const { return m_out; }

private:
    // Returns where reading goes on.
    qsizetype OnStart(const Markup& m, qsizetype lt)
    {
        if (IsRawText(m.name)) {
            // kept whole while its text holds no markup the viewer might read after all
            qsizetype after = 0;
            const qsizetype close = RawTextEnd(m_html, m.end, m.name, &after);
            const bool plain = !QStringView(m_html).mid(m.end, close - m.end).contains(u'<');
            if (plain && m_keptDepth < m_bounds.maxDepth)
                m_out += QStringView(m_html).mid(lt, after - lt);
            else
                m_flattened = true;
            return after;
        }
        const QStringView source = QStringView(m_html).mid(lt, m.end - lt);
        CloseImplied(m.name);
        const bool table = IsOneOf(m.name, {"table"});
        bool keep = m_keptDepth < m_bounds.maxDepth;
        if (table)
            keep = keep && m_keptTables < m_bounds.maxTableDepth;
        else if ((IsTablePart(m.name) || IsOneOf(m.name, {"col"})) && !m_tables.empty())
            keep = keep && m_tables.back();
        if (IsVoid(m.name) || m.selfClosing) {
            if (keep)
                m_out += source;
            else
                Drop(m.name);
            return m.end;
        }
        m_open.push_back({m.name, keep});
        if (table)
            m_tables.push_back(keep);
        if (keep) {
            ++m_keptDepth;
            if (table)
                ++m_keptTables;
            m_out += source;
        } else {
            Drop(m.name);
        }
        return m.end;
    }

    void OnEnd(const Markup& m, QStringView source)
    {
        const qsizetype lowest = std::max<qsizetype>(0, qsizetype(m_open.size()) - kEndTagSearch);
        for (qsizetype k = qsizetype(m_open.size()) - 1; k >= lowest; --k) {
            if (m_open[size_t(k)].name.compare(m.name, Qt::CaseInsensitive) != 0)
                continue;
            const bool kept = m_open[size_t(k)].kept;
            while (qsizetype(m_open.size()) > k)
                Pop();
            if (kept)
                m_out += source;
            else
                Drop(m.name);
            return;
        }
        // an end tag that ends nothing open nearby is left out
    }

    // Start tags that end an open element of their kind, as HTML has it.
    void CloseImplied(QStringView name)
    {
        const auto topIs = [this](std::initializer_list<const char*> names) {
            return !m_open.empty() && IsOneOf(m_open.back().name, names);
        };
        if (IsOneOf(name, {"td", "th"})) {
            if (topIs({"td", "th"}))
                Pop();
        } else if (IsOneOf(name, {"tr"})) {
            if (topIs({"td", "th"}))
                Pop();
            if (topIs({"tr"}))
                Pop();
        } else if (IsOneOf(name, {"p", "li", "dt", "dd", "option"})) {
            if (topIs({"p"}) ||
                (!m_open.empty() && m_open.back().name.compare(name, Qt::CaseInsensitive) == 0))
                Pop();
            if (IsOneOf(name, {"dt", "dd"}) && topIs({"dt", "dd"}))
                Pop();
        }
    }

    void Pop()
    {
        const OpenElement& top = m_open.back();
        if (IsOneOf(top.name, {"table"})) {
            if (top.kept)
                --m_keptTables;
            m_tables.pop_back();
        }
        if (top.kept)
            --m_keptDepth;
        m_open.pop_back();
    }

    // A tag left out keeps the words around it apart.
    void Drop(QStringView name)
    {
        m_flattened = true;
        if (IsOneOf(name, {"td", "th", "tr"}) || BreaksLine(name))
            m_out += u' ';
    }

    const QString& m_html;
    const MailHtmlBounds& m_bounds;
    QString m_out;
    std::vector<OpenElement> m_open;
    std::vector<bool> m_tables; // the open tables, whether each is kept
    int m_keptDepth = 0;
    int m_keptTables = 0;
    int m_elements = 0;
    bool m_flattened = false;
};

// The text of the body, its block ends as line breaks (two at most in a row), cut at the bound.
QString TextOnly(const QString& html, qsizetype maxChars)
{
    QString out = QStringLiteral("<p>");
    const qsizetype n = html.size();
    qsizetype i = 0;
    int breaks = 2; // no break before the first words
    int lines = 0;
    const auto add = [&](QStringView text) {
        if (text.trimmed().isEmpty() && breaks > 0)
            return;
        out += text;
        breaks = 0;
    };
    while (i < n && out.size() < maxChars) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0) {
            add(QStringView(html).mid(i));
            break;
        }
        add(QStringView(html).mid(i, lt - i));
        const Markup m = ReadMarkup(html, lt);
        i = m.end;
        if (m.kind == Markup::Text) {
            add(u"&lt;");
        } else if (m.kind == Markup::Start && IsRawText(m.name)) {
            qsizetype after = 0;
            RawTextEnd(html, m.end, m.name, &after);
            i = after;
        } else if ((m.kind == Markup::Start || m.kind == Markup::End) && BreaksLine(m.name) && breaks < 2) {
            // one paragraph of many lines is slow to lay out: past a bound, lines run on
            if (lines < kTextOnlyMaxLines) {
                out += QLatin1String("<br>");
                ++lines;
            } else {
                out += u' ';
            }
            ++breaks;
        } else if (m.kind == Markup::Start && IsOneOf(m.name, {"td", "th"})) {
            add(u" ");
        }
    }
    if (out.size() > maxChars) {
        out.truncate(maxChars);
        // never end inside a break tag or an entity
        if (out.lastIndexOf(u'<') > out.lastIndexOf(u'>'))
            out.truncate(out.lastIndexOf(u'<'));
        if (out.lastIndexOf(u'&') > out.lastIndexOf(u';'))
            out.truncate(out.lastIndexOf(u'&'));
        out += QStringLiteral(" …");
    }
    return out + QStringLiteral("</p>");
}

} // namespace

BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds)
{
    BoundedMailHtml result;
    if (html.size() <= bounds.maxChars) {
        CFlattener flattener(html, bounds);
        if (flattener.Run()) {
            if (!flattener.Flattened()) {
                result.html = html;
                return result;
            }
            result.shape = BoundedMailHtml::Shape::Flattened;
            result.html = flattener.Html();
            return result;
        }
    }
    result.shape = BoundedMailHtml::Shape::TextOnly;
    result.html = TextOnly(html, bounds.maxChars);
    return result;
}

QString BoundedMailNote(BoundedMailHtml::Shape shape)
{
    switch (shape) {
    case BoundedMailHtml::Shape::AsSent:
        break;
    case BoundedMailHtml::Shape::Flattened:
        return QStringLiteral("（这封邮件的版式嵌套过深, 超出的部分已简化显示）");
    case BoundedMailHtml::Shape::TextOnly:
        return QStringLiteral("（这封邮件过大或过于复杂, 只显示其中的文字）");
    }
    return {};
}
