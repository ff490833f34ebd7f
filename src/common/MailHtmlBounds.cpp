#include "common/MailHtmlBounds.h"

#include "common/MailHtmlStyle.h"
#include "common/MailHtmlSyntax.h"
#include "common/MailHtmlText.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// How far down the open elements an end tag looks for its start tag; one that finds none there
// is dropped, so a flood of stray end tags costs no more than this each.
constexpr size_t kEndTagSearch = 256;
// Attributes of one tag that are read.
constexpr size_t kMaxAttributes = 64;
// Line breaks of a text shown as it stands: the viewer lays out a few hundred thousand a second.
constexpr qsizetype kMaxLineBreaks = 100000;
// The viewer takes time that grows with the square of a list's items to build it: a longer list
// goes on as a list of its own (an ordered one numbered by the bounds).
constexpr int kMaxListItems = 500;
// The viewer stops for good on a page taller than 2^25 pixels. The height a page may take at the
// worst (every character on a line of its own, as in a table column the viewer makes as narrow as
// it can) stays below this.
constexpr double kMaxHeightPx = 24e6;
// A line of the viewer's default font, with room for a larger one.
constexpr double kDefaultLinePx = 20;
// A line's height for a font of so many pixels.
constexpr double kLinePerFontPx = 1.3;
// What a picture the viewer cannot read takes.
constexpr double kMissingPicturePx = 32;
// The viewer lays out a table whole, and its text again for each table around it to find the
// widths of its columns (and once more when the table's height brings a scroll bar): what a
// character, a block and a cell of a table's grid take to lay out inside so many tables, in
// microseconds on a machine like ours, and what the layout of a page may take in all.
constexpr std::array<double, 5> kCharMicroseconds = {0.1, 1.0, 2.0, 3.4, 6.4};
constexpr std::array<double, 5> kBlockMicroseconds = {0, 60, 170, 270, 350};
constexpr std::array<double, 5> kCellMicroseconds = {0, 76, 146, 246, 454};
constexpr double kLayoutMicroseconds = 600000;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// The page as a browser reads it: "\r\n" and a lone "\r" are line breaks ("\n").
QString WithNewlines(const QString& html)
{
    if (!html.contains(u'\r'))
        return html;
    QString out = html;
    out.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// The number of an integer attribute as a browser reads it: blanks, then digits.
int LeadingNumber(QStringView value, int none)
{
    value = value.trimmed();
    qsizetype digits = 0;
    while (digits < value.size() && digits < 9 && value[digits].isDigit())
        ++digits;
    return digits == 0 ? none : value.left(digits).toInt();
}

// The number of a list item as the list type writes it: "1", "a", "A", "i", "I".
QString ListNumber(int number, QChar type)
{
    if ((type == u'a' || type == u'A') && number > 0) {
        QString letters;
        for (int n = number; n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(u'a' + (n - 1) % 26));
        return type == u'A' ? letters.toUpper() : letters;
    }
    if ((type == u'i' || type == u'I') && number > 0 && number < 4000) {
        static const struct
        {
            int value;
            const char* digits;
        } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        int n = number;
        for (const auto& r : kRoman) {
            for (; n >= r.value; n -= r.value)
                roman += QLatin1StringView(r.digits);
        }
        return type == u'I' ? roman.toUpper() : roman;
    }
    return QString::number(number);
}

bool IsTableSection(const HtmlElementInfo& info)
{
    return info.IsNamed("thead") || info.IsNamed("tbody") || info.IsNamed("tfoot");
}

bool IsCell(const HtmlElementInfo& info)
{
    return info.IsNamed("td") || info.IsNamed("th");
}

bool IsList(const HtmlElementInfo& info)
{
    return info.written && (qstrcmp(info.written, "ul") == 0 || qstrcmp(info.written, "ol") == 0);
}

bool IsHeading(QStringView name)
{
    return name.size() == 2 && name[0].toLower() == u'h' && name[1] >= u'1' && name[1] <= u'6';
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
    return info.IsNamed("table") || IsCell(info);
}

// Start tags that end an open paragraph, as HTML has it.
bool ClosesParagraph(const HtmlElementInfo& info)
{
    static const char* const kNames[] = {
        "address", "article",  "aside",      "blockquote", "center", "details", "dir",     "div",
        "dl",      "fieldset", "figcaption", "figure",     "footer", "form",    "h1",      "h2",
        "h3",      "h4",       "h5",         "h6",         "header", "hgroup",  "hr",      "main",
        "menu",    "nav",      "ol",         "p",          "pre",    "section", "summary", "ul",
        "listing", "xmp",      "plaintext",  "li",         "dd",     "dt"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&info](const char* n) { return info.IsNamed(n); });
}

// How much taller than the parent's a line of the element's own font is.
double FontScale(const HtmlElementInfo& info)
{
    if (info.IsNamed("h1"))
        return 2;
    if (info.IsNamed("h2"))
        return 1.5;
    if (info.IsNamed("h3") || info.IsNamed("big"))
        return 1.25;
    return 1;
}

// The grid the viewer makes of a table: every row as wide as the widest, each place of it a cell
// (the places a row leaves empty become empty cells) or covered by a cell that spans it.
struct TableGrid
{
    int rows = 0;
    int columns = 0;
    int next = 0;               // where the next cell of the row goes
    std::vector<int> coveredTo; // per column: the last row a cell spanning rows covers
    double cellPx = 0;          // the padding and spacing each cell of a row adds to its height
};

struct OpenElement
{
    QStringView name; // as written, for its end tag
    HtmlElementInfo info;
    bool kept;
    bool foreign = false; // inside svg or math
    bool hidden = false;  // inside an element whose content is never shown
    double linePx = kDefaultLinePx;
    // a kept list
    int items = 0;
    QChar numbering;  // the type of a list the bounds number themselves; null when the viewer does
    QString startTag; // to go on as a list of its own
};

// What the viewer lays out at one depth of tables.
struct LaidOut
{
    qsizetype chars = 0;
    qsizetype blocks = 0;
    qsizetype cells = 0; // places of tables' grids
};

struct OpenTable
{
    size_t open; // where it is in the open elements
    TableGrid grid;
};

// Reads the body as a browser would and writes out what it read, within the bounds: elements
// nested beyond them lose their tags. False when it is too large or too costly to lay out.
class CHtmlRewriter
{
public:
    CHtmlRewriter(const QString& html, const MailHtmlBounds& bounds, const MailHtmlPictures& pictures)
        : m_html(html), m_bounds(bounds), m_pictures(pictures), m_text(&m_out)
    {
    }

    bool Run()
    {
        const qsizetype n = m_html.size();
        m_out.reserve(n + n / 8);
        qsizetype i = 0;
        while (i < n && !m_failed) {
            const qsizetype lt = m_html.indexOf(u'<', i);
            OnText(QStringView(m_html).mid(i, (lt < 0 ? n : lt) - i), false);
            if (lt < 0)
                break;
            const HtmlMarkup m = ReadHtmlMarkup(m_html, lt, m_foreign > 0);
            i = m.end;
            switch (m.kind) {
            case HtmlMarkup::Text:
                OnText(u"<", true);
                break;
            case HtmlMarkup::CData:
                OnText(m.text, true);
                break;
            case HtmlMarkup::Other:
                break;
            case HtmlMarkup::Start:
                i = OnStart(m);
                break;
            case HtmlMarkup::End:
                OnEnd(m);
                break;
            }
        }
        PopTo(0);
        const HtmlStyleEffect& sheet = m_style.SheetEffect();
        // a style sheet may make any element and any line taller
        m_heightPx +=
            double(m_text.Chars()) * SheetLinePx() + double(m_written) * (sheet.blockPx + sheet.heightPx);
        return !m_failed && m_out.size() <= 2 * m_bounds.maxChars && m_heightPx <= kMaxHeightPx &&
               LayoutMicroseconds(m_bounds.maxTableDepth) <= kLayoutMicroseconds;
    }

    bool Flattened() const { return m_flattened; }
    const QString& Html() const { return m_out; }

    // What laying out the page takes when its tables go no deeper than `depth`: the deeper
    // tables' text is laid out in the tables around them, their grids are gone.
    double LayoutMicroseconds(int depth) const
    {
        double cost = 0;
        for (size_t d = 0; d < m_laidOut.size(); ++d) {
            const size_t kept = std::min<size_t>(d, size_t(std::max(0, depth)));
            cost += double(m_laidOut[d].chars) * kCharMicroseconds[kept] +
                    double(m_laidOut[d].blocks) * kBlockMicroseconds[kept] +
                    (d == kept ? double(m_laidOut[d].cells) * kCellMicroseconds[d] : 0);
        }
        return cost;
    }
    // Whether the page failed on nothing but the time its tables take.
    bool OnlyTooCostly() const
    {
        return !m_failed && m_out.size() <= 2 * m_bounds.maxChars && m_heightPx <= kMaxHeightPx;
    }

private:
    double CurrentLinePx() const { return m_open.empty() ? kDefaultLinePx : m_open.back().linePx; }

    LaidOut& LaidOutHere()
    {
        return m_laidOut[size_t(std::min<int>(m_keptTables, int(m_laidOut.size()) - 1))];
    }

    double SheetLinePx() const
    {
        const HtmlStyleEffect& sheet = m_style.SheetEffect();
        return std::max(sheet.fontPx * kLinePerFontPx * std::max(1.0, sheet.lineScale), sheet.linePx);
    }

    // Text of the page; `asRead` when it is text already (a stray "<", a CDATA section).
    void OnText(QStringView text, bool asRead)
    {
        if (text.isEmpty() || m_hidden > 0)
            return;
        QString decoded;
        const bool foreign = m_foreign > 0;
        if (asRead)
            AppendHtmlDecoded(&decoded, text, HtmlTextSource::Raw);
        else
            AppendHtmlDecoded(&decoded, text, foreign ? HtmlTextSource::Foreign : HtmlTextSource::Body);
        QStringView shown = decoded;
        if (m_dropNewline) {
            // a line break right after <pre> is not the text's
            m_dropNewline = false;
            if (shown.startsWith(u'\n'))
                shown = shown.mid(1);
        }
        if (shown.isEmpty())
            return;
        if (InRows()) {
            // the blanks between rows are layout of the source; other text goes into a cell
            if (std::all_of(shown.begin(), shown.end(), IsBlank))
                return;
            EnterCell();
        }
        WriteText(shown,
                  m_keptPreformatted > 0 ? CHtmlTextWriter::Lines::Kept : CHtmlTextWriter::Lines::Collapsed);
    }

    void WriteText(QStringView text, CHtmlTextWriter::Lines lines)
    {
        const qsizetype before = m_text.Chars();
        m_text.Text(text, lines);
        const qsizetype written = m_text.Chars() - before;
        m_heightPx += double(written) * CurrentLinePx();
        LaidOutHere().chars += written;
    }

    // Returns where reading goes on.
    qsizetype OnStart(const HtmlMarkup& m)
    {
        m_dropNewline = false;
        HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (m_foreign > 0) {
            const bool namesFont =
                std::any_of(m.attributes.begin(), m.attributes.end(), [](const HtmlAttribute& a) {
                    return a.name.compare(u"color", Qt::CaseInsensitive) == 0 ||
                           a.name.compare(u"face", Qt::CaseInsensitive) == 0 ||
                           a.name.compare(u"size", Qt::CaseInsensitive) == 0;
                });
            if (info.Is(HtmlElementInfo::EndsForeign) || (info.IsNamed("font") && namesFont)) {
                while (!m_open.empty() && m_open.back().foreign)
                    Pop();
            } else {
                // an element of svg or math: what it holds is shown as text
                const HtmlElementInfo element{nullptr, "span", 0, HtmlElementInfo::Content::Markup};
                if (m_hidden > 0) {
                    if (!m.selfClosing)
                        PushHidden(m.name, element, true);
                    return m.end;
                }
                EnterCell();
                Push(m.name, element, HasRoom(1), &m, true);
                if (m.selfClosing)
                    Pop();
                return m.end;
            }
        }
        if (info.content != HtmlElementInfo::Content::Markup)
            return OnTextElement(m, info);
        if (info.Is(HtmlElementInfo::Hidden)) {
            PushHidden(m.name, info, false); // a template: nothing it holds is shown
            return m.end;
        }
        if (info.Is(HtmlElementInfo::LeftOut)) {
            if (m_hidden == 0)
                WriteShownByVoid(info, m);
            return m.end;
        }
        if (m_hidden > 0) {
            if (!info.Is(HtmlElementInfo::Void))
                PushHidden(m.name, info, info.Is(HtmlElementInfo::Foreign));
            return m.end;
        }
        if (info.IsNamed("table") || info.Is(HtmlElementInfo::TablePart)) {
            OpenTablePart(m, info);
            return m.end;
        }
        CloseImplied(m.name, info);
        EnterCell();
        if (info.Is(HtmlElementInfo::Void)) {
            if (!HasRoom(1))
                Drop(info);
            else if (info.IsNamed("br"))
                WriteLineBreak();
            else
                WriteVoid(info, m);
            return m.end;
        }
        if (info.IsNamed("li"))
            EnterListItem();
        Push(m.name, info, HasRoom(1), &m, info.Is(HtmlElementInfo::Foreign));
        if (info.Is(HtmlElementInfo::Foreign) && m.selfClosing)
            Pop(); // "<svg/>" holds nothing
        return m.end;
    }

    // What a browser shows of a few elements the viewer does not know: the text of a field or a
    // button, and a line's break opportunity.
    void WriteShownByVoid(const HtmlElementInfo& info, const HtmlMarkup& m)
    {
        if (info.IsNamed("wbr")) {
            if (!InRows()) // between rows it breaks nothing
                WriteText(QStringView(&CHtmlTextWriter::kBreak, 1), CHtmlTextWriter::Lines::Collapsed);
            return;
        }
        if (!info.IsNamed("input"))
            return;
        const QStringView type = AttributeValue(m, "type").trimmed();
        static const char* const kShown[] = {"text",   "search", "email",  "url",  "tel",
                                             "number", "submit", "button", "reset"};
        const bool shown =
            type.isEmpty() || std::any_of(std::begin(kShown), std::end(kShown), [type](const char* t) {
                return type.compare(QLatin1StringView(t), Qt::CaseInsensitive) == 0;
            });
        const QStringView value = AttributeValue(m, "value");
        if (!shown || value.trimmed().isEmpty())
            return;
        EnterCell();
        WriteText(QString(u' ' + value.toString() + u' '), CHtmlTextWriter::Lines::Collapsed);
    }

    // An element whose content is text: a style sheet, text shown as it stands, or text never shown.
    qsizetype OnTextElement(const HtmlMarkup& m, const HtmlElementInfo& info)
    {
        using Content = HtmlElementInfo::Content;
        qsizetype after = 0;
        const qsizetype close = HtmlTextContentEnd(m_html, m.end, m.name, info.content, &after);
        const QStringView content = QStringView(m_html).mid(m.end, close - m.end);
        if (m_hidden > 0 || info.Is(HtmlElementInfo::Hidden))
            return after;
        if (info.IsNamed("style")) {
            const QString sheet = m_style.StyleSheet(content);
            if (!sheet.isEmpty()) {
                m_out += QLatin1StringView("<style>");
                m_out += sheet;
                m_out += QLatin1StringView("</style>");
            }
            return after;
        }
        // textarea, xmp, plaintext: their text as a browser shows it, preformatted
        CloseImplied(m.name, info);
        EnterCell();
        QString text;
        AppendHtmlDecoded(&text, content,
                          info.content == Content::Text ? HtmlTextSource::Replaced : HtmlTextSource::Raw);
        if (info.IsNamed("textarea") && text.startsWith(u'\n'))
            text.remove(0, 1);
        Push(m.name, info, HasRoom(1), &m, false);
        m_dropNewline = false;
        WriteText(text,
                  m_keptPreformatted > 0 ? CHtmlTextWriter::Lines::Kept : CHtmlTextWriter::Lines::Collapsed);
        Pop();
        return after;
    }

    // Opens a table or a part of one where a table has room for it: a cell in a row, a row in a
    // table or its section, with the row the source left out.
    void OpenTablePart(const HtmlMarkup& m, const HtmlElementInfo& info)
    {
        if (info.IsNamed("table")) {
            if (InTableStructure())
                PopTo(m_tables.back().open); // a table straight inside a table ends the first
            EnterCell();
            Push(m.name, info, HasRoom(3) && m_keptTables < m_bounds.maxTableDepth, &m, false);
            return;
        }
        if (m_tables.empty())
            return; // a row or a cell outside any table is not one
        const size_t table = m_tables.back().open;
        const bool inKeptTable = m_open[table].kept;
        if (IsCell(info)) {
            const size_t row = Nearest(table, [](const HtmlElementInfo& e) { return e.IsNamed("tr"); });
            if (row != table) {
                PopTo(row + 1);
            } else {
                PopTo(Nearest(table, IsTableSection) + 1);
                PushImplied(u"tr", inKeptTable && HasRoom(2));
            }
            Push(m.name, info, inKeptTable && HasRoom(1), &m, false);
        } else if (info.IsNamed("tr")) {
            PopTo(Nearest(table, IsTableSection) + 1);
            Push(m.name, info, inKeptTable && HasRoom(2), &m, false);
        } else {
            PopTo(table + 1);
            Push(m.name, info, inKeptTable && HasRoom(3), &m, false);
        }
    }

    void OnEnd(const HtmlMarkup& m)
    {
        m_dropNewline = false;
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (info.IsNamed("br") && m_hidden == 0 && m_foreign == 0) {
            // "</br>" is a line break to a browser
            HtmlMarkup start;
            start.kind = HtmlMarkup::Start;
            start.name = m.name;
            start.end = m.end;
            OnStart(start);
            return;
        }
        const bool heading = IsHeading(m.name);
        for (size_t k = m_open.size(); k-- > Lowest();) {
            const OpenElement& e = m_open[k];
            if (e.name.compare(m.name, Qt::CaseInsensitive) == 0 ||
                (heading && !e.foreign && IsHeading(e.name))) {
                PopTo(k);
                return;
            }
            if (EndsScope(e.info, info))
                return;
        }
        // an end tag that ends nothing open nearby is left out
    }

    // Start tags that end open elements, as HTML has it: a paragraph before a block, a list item
    // or a definition before the next, a heading before a heading.
    void CloseImplied(QStringView name, const HtmlElementInfo& info)
    {
        const bool item = info.IsNamed("li");
        if ((item && m_openItems > 0) ||
            ((info.IsNamed("dt") || info.IsNamed("dd")) && m_openDefinitions > 0)) {
            for (size_t k = m_open.size(); k-- > Lowest();) {
                const HtmlElementInfo& e = m_open[k].info;
                if (item ? e.IsNamed("li") : (e.IsNamed("dt") || e.IsNamed("dd"))) {
                    PopTo(k);
                    break;
                }
                // only within the list, and past nothing but inline elements and paragraphs
                if (IsList(e) || e.IsNamed("dl") || IsCell(e) || e.IsNamed("table") ||
                    (e.Is(HtmlElementInfo::BreaksLine) && !e.IsNamed("p") && !e.IsNamed("address") &&
                     !e.IsNamed("div")))
                    break;
            }
        }
        if (m_openParagraphs > 0 && ClosesParagraph(info)) {
            for (size_t k = m_open.size(); k-- > Lowest();) {
                const HtmlElementInfo& e = m_open[k].info;
                if (e.IsNamed("p")) {
                    PopTo(k);
                    break;
                }
                if (IsCell(e) || e.IsNamed("table") || m_open[k].foreign)
                    break;
            }
        }
        if (IsHeading(name) && !m_open.empty() && IsHeading(m_open.back().name))
            Pop();
        if (name.compare(QLatin1StringView("option"), Qt::CaseInsensitive) == 0 && !m_open.empty() &&
            m_open.back().name.compare(name, Qt::CaseInsensitive) == 0)
            Pop();
    }

    // Keeps count of the open elements that start tags close.
    void Count(const HtmlElementInfo& info, int delta)
    {
        if (info.IsNamed("p"))
            m_openParagraphs += delta;
        else if (info.IsNamed("li"))
            m_openItems += delta;
        else if (info.IsNamed("dt") || info.IsNamed("dd"))
            m_openDefinitions += delta;
    }

    // A list item: its list goes on as a list of its own past the items the viewer builds quickly.
    void EnterListItem()
    {
        size_t list = m_open.size();
        for (size_t k = m_open.size(); k-- > Lowest();) {
            if (IsList(m_open[k].info)) {
                list = k;
                break;
            }
            if (IsCell(m_open[k].info) || m_open[k].info.IsNamed("table"))
                break;
        }
        if (list == m_open.size() || !m_open[list].kept)
            return;
        if (m_open[list].items > 0 && m_open[list].items % kMaxListItems == 0) {
            OpenElement again = m_open[list];
            PopTo(list);
            if (again.numbering.isNull() && qstrcmp(again.info.written, "ol") == 0) {
                // numbered from here on by the bounds: the viewer starts every list at 1
                again.numbering =
                    again.startTag.contains(QLatin1StringView(" type=\""))
                        ? again.startTag[again.startTag.indexOf(QLatin1StringView(" type=\"")) + 7]
                        : QChar(u'1');
                again.startTag = QStringLiteral("<ol style=\"list-style-type: none\">");
            }
            m_text.BlockBoundary();
            m_out += again.startTag;
            m_open.push_back(again);
            m_kept.push_back(m_open.size() - 1);
            ++m_written;
        }
        ++m_open[list].items;
        m_pendingNumber = m_open[list].numbering.isNull()
                              ? QString()
                              : ListNumber(m_open[list].items, m_open[list].numbering);
    }

    // How far down the open elements a tag looks for the element it ends: so far, so that a flood
    // of tags costs no more than this each.
    size_t Lowest() const { return m_open.size() > kEndTagSearch ? m_open.size() - kEndTagSearch : 0; }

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
        if (m_tables.empty() || m_tables.back().open < Lowest())
            return false;
        for (size_t k = m_open.size() - 1; k > m_tables.back().open; --k) {
            if (!IsTableSection(m_open[k].info) && !m_open[k].info.IsNamed("tr"))
                return false;
        }
        return true;
    }

    // The open element nearest the top, above `table`, that `is` picks; `table` when none near.
    template <typename Pick> size_t Nearest(size_t table, Pick is) const
    {
        for (size_t k = m_open.size() - 1; k > std::max(table, Lowest()); --k) {
            if (is(m_open[k].info))
                return k;
        }
        return table;
    }

    // Whether an element and the `levels` - 1 it needs inside it (a table's row and cell) fit.
    bool HasRoom(int levels) const { return int(m_kept.size()) + levels <= m_bounds.maxDepth; }

    void Push(QStringView name, const HtmlElementInfo& info, bool kept, const HtmlMarkup* tag, bool foreign)
    {
        OpenElement element{name, info, kept};
        element.foreign = foreign;
        element.linePx = CurrentLinePx() * FontScale(info);
        m_open.push_back(element);
        Count(info, 1);
        m_foreign += foreign ? 1 : 0;
        if (info.IsNamed("table"))
            m_tables.push_back({m_open.size() - 1, {}});
        if (!kept) {
            Drop(info);
            return;
        }
        m_kept.push_back(m_open.size() - 1);
        if (info.IsNamed("table"))
            ++m_keptTables;
        if (info.Is(HtmlElementInfo::Preformatted)) {
            ++m_keptPreformatted;
            m_dropNewline = true;
        }
        WriteStart(info, *tag);
        if (!m_pendingNumber.isEmpty() && info.IsNamed("li")) {
            WriteText(QString(m_pendingNumber + QLatin1StringView(". ")), CHtmlTextWriter::Lines::Collapsed);
            m_pendingNumber.clear();
        }
    }

    // An element inside one whose content is never shown: only its end matters.
    void PushHidden(QStringView name, const HtmlElementInfo& info, bool foreign)
    {
        m_open.push_back({name, info, false});
        Count(info, 1);
        m_open.back().foreign = foreign;
        m_open.back().hidden = true;
        m_foreign += foreign ? 1 : 0;
        ++m_hidden;
    }

    // A row or a cell the source left out.
    void PushImplied(QStringView name, bool kept)
    {
        HtmlMarkup tag;
        tag.name = name;
        Push(name, LookUpHtmlElement(name), kept, &tag, false);
    }

    // The attributes of a tag as the bounds write them: each name once, the first as in a browser.
    // Past the first few, a tag's attributes say nothing the viewer shows.
    void WriteAttributes(const HtmlElementInfo& info, const HtmlMarkup& tag, HtmlStyleEffect* effect)
    {
        for (size_t k = 0; k < std::min<size_t>(tag.attributes.size(), kMaxAttributes); ++k) {
            const HtmlAttribute& a = tag.attributes[k];
            const bool repeated = std::any_of(
                tag.attributes.begin(), tag.attributes.begin() + qsizetype(k),
                [&a](const HtmlAttribute& b) { return b.name.compare(a.name, Qt::CaseInsensitive) == 0; });
            if (repeated)
                continue;
            const QString value = m_style.Attribute(info, a.name, a.value, effect);
            if (!value.isEmpty())
                AppendHtmlAttribute(&m_out, a.name, value);
        }
    }

    QStringView AttributeValue(const HtmlMarkup& tag, const char* name) const
    {
        for (const HtmlAttribute& a : tag.attributes) {
            if (a.name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return a.value;
        }
        return {};
    }

    void WriteStart(const HtmlElementInfo& info, const HtmlMarkup& tag)
    {
        m_text.BlockBoundary();
        HtmlStyleEffect effect;
        const qsizetype start = m_out.size();
        m_out += u'<';
        m_out += QLatin1StringView(info.written);
        if (IsCell(info)) {
            // spans as a browser clamps them, a span across columns no wider than the grid's room
            const int columns =
                FittingSpan(std::clamp(LeadingNumber(AttributeValue(tag, "colspan"), 1), 1, 1000));
            const int rows = std::clamp(LeadingNumber(AttributeValue(tag, "rowspan"), 1), 1, 65534);
            if (columns > 1)
                m_out += QStringLiteral(" colspan=\"%1\"").arg(columns);
            if (rows > 1)
                m_out += QStringLiteral(" rowspan=\"%1\"").arg(rows);
            PlaceCell(columns, rows);
        } else {
            ++m_written;
        }
        if (info.IsNamed("tr"))
            StartRow();
        WriteAttributes(info, tag, &effect);
        m_out += u'>';
        OpenElement& element = m_open.back();
        if (effect.fontPx > 0)
            element.linePx = std::max(element.linePx, effect.fontPx * kLinePerFontPx);
        element.linePx = std::max(element.linePx * std::max(1.0, effect.lineScale), effect.linePx);
        if (info.IsNamed("table"))
            m_tables.back().grid.cellPx = effect.blockPx;
        m_heightPx +=
            effect.blockPx + effect.heightPx + (info.Is(HtmlElementInfo::BreaksLine) ? element.linePx : 0);
        if (info.Is(HtmlElementInfo::BreaksLine) && !info.IsNamed("tr"))
            ++LaidOutHere().blocks;
        if (IsList(info))
            element.startTag = m_out.mid(start);
        if (m_written + m_gridCells > m_bounds.maxElements)
            m_failed = true;
    }

    // A row of the innermost kept table: as wide as the grid.
    void StartRow()
    {
        if (m_tables.empty() || !m_open[m_tables.back().open].kept)
            return;
        TableGrid& grid = m_tables.back().grid;
        ++grid.rows;
        grid.next = 0;
        m_gridCells += grid.columns;
        LaidOutHere().cells += grid.columns;
        m_heightPx += grid.cellPx + CurrentLinePx();
    }

    // A span across columns widens every row of the grid: it takes no more than half the page's
    // elements, so that a few spans of a million columns leave the table as it is, a bit narrower.
    int FittingSpan(int columns) const
    {
        if (columns <= 1 || m_tables.empty())
            return columns;
        const TableGrid& grid = m_tables.back().grid;
        const qsizetype room = std::max<qsizetype>(0, m_bounds.maxElements / 2 - m_gridCells);
        const qsizetype widest = grid.columns + room / std::max(1, grid.rows);
        int start = grid.next;
        while (start < int(grid.coveredTo.size()) && grid.coveredTo[size_t(start)] >= grid.rows)
            ++start;
        return int(std::clamp<qsizetype>(widest - start, 1, columns));
    }

    // A cell placed in the grid after the places earlier rows' cells cover; a wider row widens
    // every row.
    void PlaceCell(int columns, int rows)
    {
        if (m_tables.empty())
            return;
        TableGrid& grid = m_tables.back().grid;
        while (grid.next < int(grid.coveredTo.size()) && grid.coveredTo[size_t(grid.next)] >= grid.rows)
            ++grid.next;
        const int end = grid.next + columns;
        if (int(grid.coveredTo.size()) < end)
            grid.coveredTo.resize(size_t(end), 0);
        for (int c = grid.next; c < end; ++c)
            grid.coveredTo[size_t(c)] = grid.rows + rows - 1;
        grid.next = end;
        if (end > grid.columns) {
            m_gridCells += qsizetype(end - grid.columns) * std::max(1, grid.rows);
            LaidOutHere().cells += qsizetype(end - grid.columns) * std::max(1, grid.rows);
            grid.columns = end;
        }
        m_heightPx += grid.cellPx;
    }

    void WriteLineBreak()
    {
        if (m_text.LineBreak()) {
            ++m_written;
            if (m_written + m_gridCells > m_bounds.maxElements)
                m_failed = true;
        }
        m_heightPx += CurrentLinePx();
    }

    void WriteVoid(const HtmlElementInfo& info, const HtmlMarkup& tag)
    {
        if (qstrcmp(info.written, "img") != 0) {
            m_open.push_back({tag.name, info, true});
            WriteStart(info, tag);
            m_open.pop_back();
            return;
        }
        // a picture: its source, and both its sizes, so that no picture grows past the bounds
        HtmlStyleEffect effect;
        QString source = AttributeValue(tag, "src").trimmed().toString();
        const QString named = m_pictures.named.value(source.toLower());
        if (!named.isEmpty())
            source = named;
        const QString style = m_style.Style(AttributeValue(tag, "style"), &effect, false);
        double width = effect.widthPx;
        double height = effect.heightPx;
        double amount = 0;
        bool percent = false;
        if (width <= 0 && ParseHtmlLength(AttributeValue(tag, "width"), true, &amount, &percent) && !percent)
            width = amount;
        if (height <= 0 && ParseHtmlLength(AttributeValue(tag, "height"), true, &amount, &percent) &&
            !percent)
            height = amount;
        const QSize natural = PictureSize(source);
        if (natural.isValid() && natural.width() > 0 && natural.height() > 0) {
            if (width <= 0 && height <= 0) {
                width = natural.width();
                height = natural.height();
            } else if (width <= 0) {
                width = height * natural.width() / natural.height();
            } else if (height <= 0) {
                height = width * natural.height() / natural.width();
            }
        }
        const double larger = std::max(width, height);
        if (larger > m_bounds.maxPictureSide) {
            width = width * m_bounds.maxPictureSide / larger;
            height = height * m_bounds.maxPictureSide / larger;
        }
        ++m_written;
        m_out += QLatin1StringView("<img");
        if (!source.isEmpty() && source.size() <= 4096)
            AppendHtmlAttribute(&m_out, u"src", source);
        if (width > 0)
            AppendHtmlAttribute(&m_out, u"width", QString::number(std::max(1, qRound(width))));
        if (height > 0)
            AppendHtmlAttribute(&m_out, u"height", QString::number(std::max(1, qRound(height))));
        for (const char* name : {"align", "class", "id", "dir"}) {
            const QStringView value = AttributeValue(tag, name);
            const QString attribute = QString::fromLatin1(name);
            const QString kept =
                value.isNull() ? QString() : m_style.Attribute(info, attribute, value, &effect);
            if (!kept.isEmpty())
                AppendHtmlAttribute(&m_out, attribute, kept);
        }
        if (!style.isEmpty())
            AppendHtmlAttribute(&m_out, u"style", style);
        m_out += u'>';
        m_heightPx += height > 0 ? height : kMissingPicturePx;
        if (m_written + m_gridCells > m_bounds.maxElements)
            m_failed = true;
    }

    // The size of a picture the viewer will show from its folder; invalid when it shows none.
    QSize PictureSize(const QString& source)
    {
        if (m_pictures.folder.isEmpty() || source.isEmpty())
            return {};
        const QUrl url(source);
        if (!url.isRelative() || source.startsWith(u'/'))
            return {};
        const QString path = QDir::cleanPath(m_pictures.folder + u'/' + url.path());
        if (!path.startsWith(QDir::cleanPath(m_pictures.folder) + u'/'))
            return {};
        const auto known = m_pictureSizes.constFind(path);
        if (known != m_pictureSizes.constEnd())
            return *known;
        QImageReader reader(path);
        const QSize size = QFileInfo(path).isFile() ? reader.size() : QSize();
        m_pictureSizes.insert(path, size);
        return size;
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
            m_text.BlockBoundary();
            m_out += QLatin1StringView("</");
            m_out += QLatin1StringView(top.info.written);
            m_out += u'>';
            m_kept.pop_back();
            if (top.info.IsNamed("table"))
                --m_keptTables;
            if (top.info.Is(HtmlElementInfo::Preformatted))
                --m_keptPreformatted;
        }
        m_hidden -= top.hidden ? 1 : 0;
        if (top.info.IsNamed("table"))
            m_tables.pop_back();
        m_foreign -= top.foreign ? 1 : 0;
        Count(top.info, -1);
        m_open.pop_back();
    }

    // A tag left out keeps the words around it apart.
    void Drop(const HtmlElementInfo& info)
    {
        m_flattened = true;
        if (info.Is(HtmlElementInfo::TablePart) || info.Is(HtmlElementInfo::BreaksLine))
            WriteText(u" ", CHtmlTextWriter::Lines::Collapsed);
    }

    const QString& m_html;
    const MailHtmlBounds& m_bounds;
    const MailHtmlPictures& m_pictures;
    QString m_out;
    CHtmlTextWriter m_text;
    CHtmlStyleBounds m_style;
    std::vector<OpenElement> m_open;
    std::vector<OpenTable> m_tables; // the open tables
    std::vector<size_t> m_kept;      // where the open elements that are written out are
    int m_keptTables = 0;
    int m_keptPreformatted = 0;
    int m_hidden = 0;  // open elements whose content is never shown, and those inside them
    int m_foreign = 0; // open elements of svg or math
    int m_openParagraphs = 0;
    int m_openItems = 0;
    int m_openDefinitions = 0;
    bool m_dropNewline = false;
    QString m_pendingNumber;            // the number the next list item shows as its text
    qsizetype m_written = 0;            // elements written, but the cells of tables
    qsizetype m_gridCells = 0;          // the places of the grids of the tables written
    double m_heightPx = 0;              // the page's height at the worst
    std::array<LaidOut, 5> m_laidOut{}; // by the tables around
    QHash<QString, QSize> m_pictureSizes;
    bool m_flattened = false;
    bool m_failed = false;
};

// The text of the body alone, as a browser shows it: blanks folded, blocks on lines of their
// own (two line breaks at most in a row), cells apart.
QString PageText(const QString& html)
{
    QString text;
    const qsizetype n = html.size();
    qsizetype i = 0;
    int breaks = 2; // no break before the first words
    int preformatted = 0;
    int foreign = 0;
    const auto add = [&](QStringView piece) {
        for (const QChar c : piece) {
            if (IsBlank(c) && !(preformatted > 0 && c == u'\n')) {
                if (!text.isEmpty() && !IsBlank(text.back()))
                    text += u' ';
            } else if (c == u'\n') {
                text += u'\n';
            } else {
                text += c;
                breaks = 0;
            }
        }
    };
    const auto lineBreak = [&] {
        if (breaks >= 2)
            return;
        while (text.endsWith(u' '))
            text.chop(1);
        text += u'\n';
        ++breaks;
    };
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        QString decoded;
        AppendHtmlDecoded(&decoded, QStringView(html).mid(i, (lt < 0 ? n : lt) - i), HtmlTextSource::Body);
        add(decoded);
        if (lt < 0)
            break;
        const HtmlMarkup m = ReadHtmlMarkup(html, lt, foreign > 0);
        i = m.end;
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (info.Is(HtmlElementInfo::Foreign) && !m.selfClosing)
            foreign = std::max(0, foreign + (m.kind == HtmlMarkup::Start ? 1
                                             : m.kind == HtmlMarkup::End ? -1
                                                                         : 0));
        if (m.kind == HtmlMarkup::Text) {
            add(u"<");
        } else if (m.kind == HtmlMarkup::CData) {
            QString shown;
            AppendHtmlDecoded(&shown, m.text, HtmlTextSource::Raw);
            add(shown);
        } else if (foreign > 0) {
            // what svg and math hold is read as their markup
        } else if (m.kind == HtmlMarkup::Start && info.content != HtmlElementInfo::Content::Markup) {
            qsizetype after = 0;
            const qsizetype close = HtmlTextContentEnd(html, m.end, m.name, info.content, &after);
            if (!info.Is(HtmlElementInfo::Hidden) && !info.IsNamed("style")) {
                lineBreak();
                QString shown;
                AppendHtmlDecoded(&shown, QStringView(html).mid(m.end, close - m.end),
                                  info.content == HtmlElementInfo::Content::Text ? HtmlTextSource::Replaced
                                                                                 : HtmlTextSource::Raw);
                ++preformatted;
                add(shown);
                --preformatted;
                lineBreak();
            }
            i = after;
        } else if ((m.kind == HtmlMarkup::Start || m.kind == HtmlMarkup::End) &&
                   info.Is(HtmlElementInfo::BreaksLine)) {
            if (info.Is(HtmlElementInfo::Preformatted))
                preformatted = std::max(0, preformatted + (m.kind == HtmlMarkup::Start ? 1 : -1));
            lineBreak();
        } else if (m.kind == HtmlMarkup::Start && IsCell(info)) {
            add(u" ");
        }
    }
    return text;
}

// The text written out as the viewer shows a plain text, up to the bounds; `cut` when the text
// is already the beginning of a longer one.
BoundedMailHtml PlainTextPage(QStringView text, qsizetype maxChars, bool cut)
{
    BoundedMailHtml page;
    page.shape = BoundedMailHtml::Shape::AsSent;
    page.html = QStringLiteral("<p style=\"white-space: pre-wrap\">");
    CHtmlTextWriter writer(&page.html);
    writer.SetMaxLineBreaks(kMaxLineBreaks);
    // as many characters as the bounds take, as long as what they are written as stays within
    // twice as many (escapes and break opportunities make it longer)
    constexpr qsizetype kChunk = 4096;
    const qsizetype shown = std::min(text.size(), maxChars);
    qsizetype done = 0;
    while (done < shown && page.html.size() < 2 * maxChars) {
        const QStringView chunk = text.mid(done, std::min(kChunk, shown - done));
        writer.Text(chunk, CHtmlTextWriter::Lines::Kept);
        done += chunk.size();
    }
    if (cut || done < text.size()) {
        page.cut = true;
        page.html += QStringLiteral(" …");
    }
    page.html += QStringLiteral("</p>");
    return page;
}

// The notes of a page not shown as sent, `what` naming the page ("这封邮件").
QString BoundedNote(const BoundedMailHtml& bounded, const QString& what)
{
    if (bounded.cut)
        return QStringLiteral("（%1过大, 只显示了前面的文字, 后面的部分超出显示范围, 没有显示）").arg(what);
    switch (bounded.shape) {
    case BoundedMailHtml::Shape::AsSent:
        break;
    case BoundedMailHtml::Shape::Flattened:
        return QStringLiteral("（%1的版式嵌套过深, 超出的部分已简化显示）").arg(what);
    case BoundedMailHtml::Shape::TextOnly:
        return QStringLiteral("（%1过大或过于复杂, 只显示其中的文字）").arg(what);
    }
    return {};
}

} // namespace

BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds,
                              const MailHtmlPictures& pictures)
{
    const QString page = WithNewlines(html);
    if (page.size() <= bounds.maxChars) {
        CHtmlRewriter rewriter(page, bounds, pictures);
        if (rewriter.Run()) {
            BoundedMailHtml result;
            result.shape =
                rewriter.Flattened() ? BoundedMailHtml::Shape::Flattened : BoundedMailHtml::Shape::AsSent;
            result.html = rewriter.Html();
            return result;
        }
        if (rewriter.OnlyTooCostly()) {
            // tables nested less deeply take less time
            int depth = bounds.maxTableDepth;
            while (depth > 0 && rewriter.LayoutMicroseconds(depth) > kLayoutMicroseconds)
                --depth;
            MailHtmlBounds shallower = bounds;
            shallower.maxTableDepth = depth;
            CHtmlRewriter again(page, shallower, pictures);
            if (again.Run()) {
                BoundedMailHtml result;
                result.shape = BoundedMailHtml::Shape::Flattened;
                result.html = again.Html();
                return result;
            }
        }
    }
    BoundedMailHtml text =
        PlainTextPage(PageText(page.left(bounds.maxChars)), bounds.maxChars, page.size() > bounds.maxChars);
    text.shape = BoundedMailHtml::Shape::TextOnly;
    return text;
}

BoundedMailHtml BoundPlainText(const QString& text, const MailHtmlBounds& bounds)
{
    return PlainTextPage(text, bounds.maxChars, false);
}

QString BoundedMailNote(const BoundedMailHtml& bounded)
{
    return BoundedNote(bounded, QStringLiteral("这封邮件"));
}

QString BoundedFileNote(const BoundedMailHtml& bounded)
{
    return BoundedNote(bounded, QStringLiteral("这个文件"));
}

QString WithoutAddedBreaks(QString text)
{
    return text.remove(QChar(CHtmlTextWriter::kBreak));
}
