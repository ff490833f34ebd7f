#include "common/MailHtmlBounds.h"

#include "common/MailHtmlSyntax.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

// How far down the open elements an end tag looks for its start tag; one that finds none there
// is dropped, so a flood of stray end tags costs no more than this each.
constexpr int kEndTagSearch = 256;
// Line breaks of a body shown as its text alone.
constexpr int kTextOnlyMaxLines = 2000;

bool IsTableSection(const HtmlElementInfo& info)
{
    return info.IsNamed("thead") || info.IsNamed("tbody") || info.IsNamed("tfoot");
}

// Elements whose content the viewer lays out as a table's rows, never as text of its own.
bool HoldsRows(const HtmlElementInfo& info)
{
    return info.IsNamed("table") || IsTableSection(info) || info.IsNamed("tr");
}

// What an end tag may not close across: the cells and tables around it, as in a browser.
bool EndsScope(const HtmlElementInfo& info, const HtmlElementInfo& endTag)
{
    if (endTag.IsNamed("table"))
        return false;
    if (endTag.Is(HtmlElementInfo::TablePart))
        return info.IsNamed("table");
    return info.IsNamed("table") || info.IsNamed("td") || info.IsNamed("th");
}

struct OpenElement
{
    QStringView name; // as written, for its end tag
    HtmlElementInfo info;
    bool kept;
};

// Reads the body as a browser would and writes out what it read, with every element nested
// beyond the bounds stripped of its tags. Nothing when it holds more elements than allowed.
class CHtmlRewriter
{
public:
    CHtmlRewriter(const QString& html, const MailHtmlBounds& bounds, const QHash<QString, QString>& pictures)
        : m_html(html), m_bounds(bounds), m_pictures(pictures)
    {
    }

    bool Run()
    {
        const qsizetype n = m_html.size();
        m_out.reserve(n + n / 8);
        qsizetype i = 0;
        while (i < n) {
            const qsizetype lt = m_html.indexOf(u'<', i);
            OnText(QStringView(m_html).mid(i, (lt < 0 ? n : lt) - i));
            if (lt < 0)
                break;
            const HtmlMarkup m = ReadHtmlMarkup(m_html, lt);
            i = m.end;
            switch (m.kind) {
            case HtmlMarkup::Text:
                OnText(u"<");
                break;
            case HtmlMarkup::Other:
                break;
            case HtmlMarkup::Start:
                if (++m_elements > m_bounds.maxElements)
                    return false;
                i = OnStart(m);
                break;
            case HtmlMarkup::End:
                OnEnd(m);
                break;
            }
        }
        PopTo(0);
        return m_out.size() <= m_bounds.maxChars;
    }

    bool Flattened() const { return m_flattened; }
    QString Html() const { return m_out; }

private:
    void OnText(QStringView text)
    {
        if (text.isEmpty())
            return;
        if (InRows()) {
            // the blanks between rows are layout of the source; other text goes into a cell
            if (text.trimmed().isEmpty())
                return;
            EnterCell();
        }
        AppendHtmlText(&m_out, text);
    }

    // Returns where reading goes on.
    qsizetype OnStart(const HtmlMarkup& m)
    {
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (info.Is(HtmlElementInfo::RawText)) {
            qsizetype after = 0;
            const qsizetype close = RawTextEnd(m_html, m.end, m.name, &after);
            const QStringView text = QStringView(m_html).mid(m.end, close - m.end);
            // a style is kept while its text holds no markup the viewer might read after all
            if (!info.Is(HtmlElementInfo::LeftOut) && !text.contains(u'<') && HasRoom(1)) {
                m_out += QLatin1StringView("<style>");
                m_out += text;
                m_out += QLatin1StringView("</style>");
            }
            return after;
        }
        if (info.Is(HtmlElementInfo::LeftOut))
            return m.end;
        if (info.IsNamed("table") || info.Is(HtmlElementInfo::TablePart)) {
            if (!OpenTablePart(m, info))
                return m.end;
        } else {
            CloseImplied(m.name, info);
            EnterCell();
            if (info.Is(HtmlElementInfo::Void)) {
                if (HasRoom(1))
                    WriteStart(info, m);
                else
                    Drop(info);
                return m.end;
            }
            Push(m.name, info, HasRoom(1), &m);
        }
        if (m.selfClosing)
            Pop(); // "<div/>" holds nothing
        return m.end;
    }

    // Opens a table or a part of one where a table has room for it: a cell in a row, a row in a
    // table or its section, with the row the source left out. False when it is left out.
    bool OpenTablePart(const HtmlMarkup& m, const HtmlElementInfo& info)
    {
        if (info.IsNamed("table")) {
            if (InTableStructure())
                PopTo(m_tables.back()); // a table straight inside a table ends the first
            EnterCell();
            Push(m.name, info, HasRoom(3) && m_keptTables < m_bounds.maxTableDepth, &m);
            return true;
        }
        if (m_tables.empty())
            return false; // a row or a cell outside any table is not one
        const size_t table = m_tables.back();
        const bool inKeptTable = m_open[table].kept;
        if (info.IsNamed("td") || info.IsNamed("th")) {
            const size_t row = Nearest(table, [](const HtmlElementInfo& e) { return e.IsNamed("tr"); });
            if (row != table) {
                PopTo(row + 1);
            } else {
                PopTo(Nearest(table, IsTableSection) + 1);
                PushImplied(u"tr", inKeptTable && HasRoom(2));
            }
            Push(m.name, info, inKeptTable && HasRoom(1), &m);
        } else if (info.IsNamed("tr")) {
            PopTo(Nearest(table, IsTableSection) + 1);
            Push(m.name, info, inKeptTable && HasRoom(2), &m);
        } else {
            PopTo(table + 1);
            Push(m.name, info, inKeptTable && HasRoom(3), &m);
        }
        return true;
    }

    void OnEnd(const HtmlMarkup& m)
    {
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        const qsizetype lowest = std::max<qsizetype>(0, qsizetype(m_open.size()) - kEndTagSearch);
        for (qsizetype k = qsizetype(m_open.size()) - 1; k >= lowest; --k) {
            const OpenElement& e = m_open[size_t(k)];
            if (e.name.compare(m.name, Qt::CaseInsensitive) == 0) {
                PopTo(size_t(k));
                return;
            }
            if (EndsScope(e.info, info))
                return;
        }
        // an end tag that ends nothing open nearby is left out
    }

    // Start tags that end an open element of their kind, as HTML has it.
    void CloseImplied(QStringView name, const HtmlElementInfo& info)
    {
        const auto topIs = [this](std::initializer_list<const char*> names) {
            return !m_open.empty() && std::any_of(names.begin(), names.end(), [this](const char* n) {
                return m_open.back().info.IsNamed(n);
            });
        };
        if (info.IsNamed("p") || info.IsNamed("li") || info.IsNamed("dt") || info.IsNamed("dd") ||
            name.compare(QLatin1StringView("option"), Qt::CaseInsensitive) == 0) {
            if (topIs({"p"}) ||
                (!m_open.empty() && m_open.back().name.compare(name, Qt::CaseInsensitive) == 0))
                Pop();
            if ((info.IsNamed("dt") || info.IsNamed("dd")) && topIs({"dt", "dd"}))
                Pop();
        }
    }

    // Where the innermost kept element holds rows, anything shown goes into a cell of its own.
    void EnterCell()
    {
        if (!InRows())
            return;
        if (!m_open[m_kept.back()].info.IsNamed("tr"))
            PushImplied(u"tr", true);
        PushImplied(u"td", true);
    }

    bool InRows() const { return !m_kept.empty() && HoldsRows(m_open[m_kept.back()].info); }

    // The innermost table is open with nothing but its sections and rows above it.
    bool InTableStructure() const
    {
        if (m_tables.empty())
            return false;
        for (size_t k = m_open.size() - 1; k > m_tables.back(); --k) {
            if (!IsTableSection(m_open[k].info) && !m_open[k].info.IsNamed("tr"))
                return false;
        }
        return true;
    }

    // The open element nearest the top, above `table`, that `is` picks; `table` when none.
    template <typename Pick> size_t Nearest(size_t table, Pick is) const
    {
        for (size_t k = m_open.size() - 1; k > table; --k) {
            if (is(m_open[k].info))
                return k;
        }
        return table;
    }

    // Whether an element and the `levels` - 1 it needs inside it (a table's row and cell) fit.
    bool HasRoom(int levels) const { return int(m_kept.size()) + levels <= m_bounds.maxDepth; }

    void Push(QStringView name, const HtmlElementInfo& info, bool kept, const HtmlMarkup* tag)
    {
        m_open.push_back({name, info, kept});
        if (info.IsNamed("table"))
            m_tables.push_back(m_open.size() - 1);
        if (!kept) {
            Drop(info);
            return;
        }
        m_kept.push_back(m_open.size() - 1);
        if (info.IsNamed("table"))
            ++m_keptTables;
        WriteStart(info, *tag);
    }

    // A row or a cell the source left out.
    void PushImplied(QStringView name, bool kept)
    {
        HtmlMarkup tag;
        tag.name = name;
        Push(name, LookUpHtmlElement(name), kept, &tag);
    }

    void WriteStart(const HtmlElementInfo& info, const HtmlMarkup& tag)
    {
        m_out += u'<';
        m_out += QLatin1StringView(info.name ? info.name : "span");
        for (const HtmlAttribute& a : tag.attributes) {
            const QString picture =
                a.value.trimmed().startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive)
                    ? m_pictures.value(a.value.trimmed().toString().toLower())
                    : QString();
            AppendHtmlAttribute(&m_out, a.name, picture.isEmpty() ? a.value : QStringView(picture));
        }
        m_out += u'>';
    }

    void PopTo(size_t size)
    {
        while (m_open.size() > size)
            Pop();
    }

    void Pop()
    {
        const OpenElement& top = m_open.back();
        if (top.kept) {
            m_out += QLatin1StringView("</");
            m_out += QLatin1StringView(top.info.name ? top.info.name : "span");
            m_out += u'>';
            m_kept.pop_back();
            if (top.info.IsNamed("table"))
                --m_keptTables;
        }
        if (top.info.IsNamed("table"))
            m_tables.pop_back();
        m_open.pop_back();
    }

    // A tag left out keeps the words around it apart.
    void Drop(const HtmlElementInfo& info)
    {
        m_flattened = true;
        if (info.Is(HtmlElementInfo::TablePart) || info.Is(HtmlElementInfo::BreaksLine))
            m_out += u' ';
    }

    const QString& m_html;
    const MailHtmlBounds& m_bounds;
    const QHash<QString, QString>& m_pictures;
    QString m_out;
    std::vector<OpenElement> m_open;
    std::vector<size_t> m_tables; // where the open tables are in m_open
    std::vector<size_t> m_kept;   // where the open elements that are written out are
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
        AppendHtmlText(&out, text);
        breaks = 0;
    };
    while (i < n && out.size() < maxChars) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0) {
            add(QStringView(html).mid(i));
            break;
        }
        add(QStringView(html).mid(i, lt - i));
        const HtmlMarkup m = ReadHtmlMarkup(html, lt);
        i = m.end;
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (m.kind == HtmlMarkup::Text) {
            add(u"<");
        } else if (m.kind == HtmlMarkup::Start && info.Is(HtmlElementInfo::RawText)) {
            qsizetype after = 0;
            RawTextEnd(html, m.end, m.name, &after);
            i = after;
        } else if ((m.kind == HtmlMarkup::Start || m.kind == HtmlMarkup::End) &&
                   info.Is(HtmlElementInfo::BreaksLine) && breaks < 2) {
            // one paragraph of many lines is slow to lay out: past a bound, lines run on
            if (lines < kTextOnlyMaxLines) {
                out += QLatin1StringView("<br>");
                ++lines;
            } else {
                out += u' ';
            }
            ++breaks;
        } else if (m.kind == HtmlMarkup::Start && (info.IsNamed("td") || info.IsNamed("th"))) {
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

BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds,
                              const QHash<QString, QString>& pictures)
{
    BoundedMailHtml result;
    if (html.size() <= bounds.maxChars) {
        CHtmlRewriter rewriter(html, bounds, pictures);
        if (rewriter.Run()) {
            result.shape =
                rewriter.Flattened() ? BoundedMailHtml::Shape::Flattened : BoundedMailHtml::Shape::AsSent;
            result.html = rewriter.Html();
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
