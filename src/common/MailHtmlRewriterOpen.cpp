#include "common/MailHtmlRewriter.h"

#include <utility>

// What the rewriter keeps beside the markup it writes: the open elements with the counts and
// lists each of them added, changed in one place each as an element opens and as it closes, and
// the weight of the block the text and the pictures stand in.

OpenCounts OpenCounts::operator+(const OpenCounts& other) const
{
    return {kept + other.kept,
            tables + other.tables,
            templates + other.templates,
            keptTables + other.keptTables,
            keptPreformatted + other.keptPreformatted,
            hidden + other.hidden,
            foreign + other.foreign,
            paragraphs + other.paragraphs,
            items + other.items,
            definitions + other.definitions,
            lists + other.lists};
}

void CHtmlRewriter::Count(const OpenCounts& adds, int sign)
{
    m_keptTables += sign * adds.keptTables;
    m_keptPreformatted += sign * adds.keptPreformatted;
    m_hidden += sign * adds.hidden;
    m_foreign += sign * adds.foreign;
    m_openParagraphs += sign * adds.paragraphs;
    m_openItems += sign * adds.items;
    m_openDefinitions += sign * adds.definitions;
    m_openLists += sign * adds.lists;
}

OpenCounts CHtmlRewriter::Counts() const
{
    return {int(m_kept.size()), int(m_tables.size()), int(m_templates.size()),
            m_keptTables,       m_keptPreformatted,   m_hidden,
            m_foreign,          m_openParagraphs,     m_openItems,
            m_openDefinitions,  m_openLists};
}

void CHtmlRewriter::CheckOpenElements() const
{
    // cheap enough for every tag: the sums of what the open elements added are kept with the top one
    Q_ASSERT_X(Counts() == (m_open.empty() ? OpenCounts{} : m_open.back().upTo), "CHtmlRewriter",
               "the counts differ from what the open elements added");
    Q_ASSERT_X(m_kept.empty() || (m_kept.back() < m_open.size() && m_open[m_kept.back()].adds.kept == 1),
               "CHtmlRewriter", "the innermost kept element is not one");
    Q_ASSERT_X(m_tables.empty() ||
                   (m_tables.back().open < m_open.size() && m_open[m_tables.back().open].adds.tables == 1),
               "CHtmlRewriter", "the innermost open table is not one");
    Q_ASSERT_X(m_templates.empty() ||
                   (m_templates.back() < m_open.size() && m_open[m_templates.back()].adds.templates == 1),
               "CHtmlRewriter", "the innermost open template is not one");
    CheckWritten();
}

void CHtmlRewriter::CheckWritten() const
{
#ifndef QT_NO_DEBUG
    // the page written since the last check, read on its own: the bounds' tags, whose values have
    // their ">" escaped, and text whose "<" and "&" are; a style sheet is no text
    const qsizetype n = m_out.size();
    qsizetype i = m_checkedTo;
    while (i < n) {
        const QChar c = m_out[i];
        if (c != u'<') {
            ++m_writtenChars; // a reference is one character too
            i = c == u'&' ? m_out.indexOf(u';', i) + 1 : i + 1;
            Q_ASSERT_X(i > 0, "CHtmlRewriter", "a reference written without its end");
            continue;
        }
        const QStringView tag = QStringView(m_out).mid(i);
        if (tag.startsWith(u"</")) {
            --m_writtenDepth;
        } else if (tag.startsWith(u"<style>")) {
            i = m_out.indexOf(QLatin1StringView("</style>"), i);
            Q_ASSERT_X(i >= 0, "CHtmlRewriter", "a style sheet written without its end");
        } else {
            Q_ASSERT_X(m_writtenDepth < m_bounds.maxDepth, "CHtmlRewriter",
                       "an element is written deeper than the bounds");
            const bool lineBreak = tag.startsWith(u"<br>");
            m_writtenChars += lineBreak ? 1 : 0;
            m_writtenDepth += lineBreak || tag.startsWith(u"<hr") || tag.startsWith(u"<img") ? 0 : 1;
        }
        i = m_out.indexOf(u'>', i) + 1;
        Q_ASSERT_X(i > 0, "CHtmlRewriter", "a tag written without its end");
        if (i <= 0)
            break;
    }
    m_checkedTo = m_out.size();
    Q_ASSERT_X(m_writtenDepth == int(m_kept.size()), "CHtmlRewriter",
               "the page written holds another number of open elements than are kept");
    Q_ASSERT_X(m_writtenChars == m_text.Chars(), "CHtmlRewriter",
               "the page holds other characters than the text writer counted");
#endif
}

void CHtmlRewriter::PushHidden(QStringView name, const HtmlElementInfo& info, bool foreign,
                               const HtmlMarkup* tag)
{
    OpenElement element{name, info, false};
    element.foreign = foreign;
    element.hidden = true;
    if (foreign)
        SetForeignSpace(&element, *tag);
    Enter(std::move(element));
}

bool CHtmlRewriter::Enter(OpenElement element, int levels)
{
    element.kept = element.kept && HasRoom(levels);
    const HtmlElementInfo& info = element.info;
    const bool shown = !element.hidden;
    const bool table = shown && info.IsNamed("table");
    OpenCounts& adds = element.adds;
    adds = {};
    adds.kept = element.kept ? 1 : 0;
    adds.tables = table ? 1 : 0;
    adds.templates = element.hidden && info.IsNamed("template") ? 1 : 0;
    adds.keptTables = element.kept && table ? 1 : 0;
    adds.keptPreformatted = element.kept && info.Is(HtmlElementInfo::Preformatted) ? 1 : 0;
    adds.hidden = element.hidden ? 1 : 0;
    adds.foreign = element.foreign ? 1 : 0;
    adds.paragraphs = shown && info.IsNamed("p") ? 1 : 0;
    adds.items = shown && info.IsNamed("li") ? 1 : 0;
    adds.definitions = shown && (info.IsNamed("dt") || info.IsNamed("dd")) ? 1 : 0;
    adds.lists = shown && IsList(info) ? 1 : 0;
    element.upTo = (m_open.empty() ? OpenCounts{} : m_open.back().upTo) + adds;
    element.kinds = OpenKindsOf(element);
    element.nameHash = FoldedNameHash(element.name);
    // a kept item's flow, up to a kept table in it
    element.inItem = element.kept && table                ? false
                     : element.kept && info.IsNamed("li") ? true
                                                          : !m_open.empty() && m_open.back().inItem;
    const size_t at = m_open.size();
    m_open.push_back(std::move(element));
    if (adds.kept)
        m_kept.push_back(at);
    if (adds.tables)
        m_tables.push_back({at, {}});
    if (adds.templates)
        m_templates.push_back(at);
    Count(adds, 1);
    return adds.kept != 0;
}

void CHtmlRewriter::BlockEdge(const HtmlElementInfo& info, bool end)
{
    if (info.Is(HtmlElementInfo::BreaksLine) || info.Is(HtmlElementInfo::TablePart)) {
        m_afterCelllessTable = false;
        // After a block's end the viewer begins a new block at the next text, and not before: an
        // element or a picture that comes first stands in the block that ended, with all it holds.
        // After a div's or an address's end it goes on in their last block whatever follows.
        const bool goesOn =
            end && (qstrcmp(info.written, "div") == 0 || qstrcmp(info.written, "address") == 0);
        const bool shows = !m_text.BlockShowsNothing();
        m_text.BlockBoundary();
        if (goesOn && shows)
            m_text.ShowsInBlock();
        m_blockEndPending = goesOn;
        m_blockEndPaid = goesOn; // one block end for each end of a div written
        m_afterBlockEnd = end && !goesOn;
        m_blockWeight = 0;
        m_blockPictureCost = 0;
    } else {
        if (!end) {
            BeginBlockAfterCelllessTable();
            BeginBlockAfterEnd();
        }
        m_blockWeight += kFontChangeWeight;
    }
}

void CHtmlRewriter::BeginBlockAfterEnd()
{
    if (!std::exchange(m_afterBlockEnd, false))
        return;
    // text nobody sees, for the viewer to begin the block at
    const qsizetype before = m_text.Chars();
    const qsizetype from = m_out.size();
    m_text.Text(QStringView(&CHtmlTextWriter::kBreak, 1), CHtmlTextWriter::Lines::Collapsed);
    CountWritten(before, from);
}

void CHtmlRewriter::AddToPictureBlock(qsizetype from, qsizetype chars)
{
    // the text ends blocks of its own at separators
    const qsizetype separator = QStringView(m_out).mid(from).lastIndexOf(QChar(CHtmlTextWriter::kNewBlock));
    if (separator < 0) {
        m_blockWeight += chars;
        return;
    }
    m_blockWeight = m_out.size() - from - separator - 1;
    m_blockPictureCost = 0;
}

void CHtmlRewriter::PopTo(size_t size)
{
    while (m_open.size() > size)
        Pop();
}

void CHtmlRewriter::Pop()
{
    const size_t at = m_open.size() - 1;
    if (MarkItemShowingNothing(at))
        PopTo(at + 1); // what writing its marker began in it
    const OpenElement& top = m_open.back();
    const OpenCounts& adds = top.adds;
    if (at == m_pendingList) {
        m_pendingMarker.clear(); // nothing of a list waits past its end
        m_pendingList = SIZE_MAX;
    }
    if (at == m_pendingItem)
        m_pendingItem = SIZE_MAX;
    if (top.marking && top.marking->countDown)
        m_itemCounts.insert(top.marking->source, top.marking->items);
    const bool cellless = adds.kept && adds.tables && m_tables.back().grid.columns == 0;
    if (!adds.kept && !adds.hidden && top.info.Is(HtmlElementInfo::BreaksLine)) {
        m_blockEndPending = true; // what follows a block left out begins a line
        m_blockEndPaid = false;
    }
    if (adds.kept) {
        if (!top.info.Is(HtmlElementInfo::Void) && !DropEmptyFirstBlock(top)) {
            BlockEdge(top.info, true);
            m_out += QLatin1StringView("</");
            m_out += QLatin1StringView(top.info.written);
            m_out += u'>';
        }
        m_kept.pop_back();
    }
    if (adds.tables)
        m_tables.pop_back();
    if (adds.templates)
        m_templates.pop_back();
    Count(adds, -1);
    m_open.pop_back();
    m_afterCelllessTable = m_afterCelllessTable || cellless;
}

void CHtmlRewriter::BeginBlockAfterCelllessTable()
{
    // the viewer lays out nothing of a table without a cell and goes on after it in the block
    // before it, where a browser begins a line: an empty block begins one, before what is shown
    // next in a line (a block or a table begins its own)
    if (!std::exchange(m_afterCelllessTable, false))
        return;
    PushImplied(u"div", true, 1);
    Pop();
}

bool CHtmlRewriter::BeginItemBlock(int room)
{
    // the innermost kept block, and the list item it stands in: the viewer sees only the kept
    // elements, at most maxDepth of them, and a table's cell is no item's
    const size_t none = m_kept.size();
    size_t block = none;
    size_t item = none;
    for (size_t d = m_kept.size(); d-- > 0;) {
        const OpenElement& e = m_open[m_kept[d]];
        if (e.info.IsNamed("table") || e.info.Is(HtmlElementInfo::TablePart))
            return false;
        if (!e.info.Is(HtmlElementInfo::BreaksLine))
            continue;
        if (block == none) {
            if (e.itemBlock)
                return false;
            block = d;
        }
        if (e.info.IsNamed("li")) {
            item = d;
            break;
        }
    }
    // the div goes right above the innermost block, what stands above that again in it, with `room`
    // left above them: the sender's elements in an item leave room for it (kItemRoom), so that it
    // takes none of their levels
    if (item == none || int(m_kept.size()) + 1 + room > m_bounds.maxDepth)
        return false;
    const qsizetype reopened = qsizetype(m_kept.size() - block - 1);
    if (m_written + m_gridCells + 1 + reopened > m_bounds.maxElements)
        return false;
    for (size_t d = block + 1; d < m_kept.size(); ++d) {
        if (m_open[m_kept[d]].startTag.isEmpty())
            return false;
    }
    const size_t from = m_kept[block] + 1;
    const std::vector<OpenElement> above(m_open.begin() + qsizetype(from), m_open.end());
    PopTo(from);
    OpenElement div{QStringView(), LookUpHtmlElement(u"div"), true};
    div.itemBlock = true;
    div.linePx = CurrentLinePx();
    div.startTag = QStringLiteral("<div>");
    const QString divTag = div.startTag;
    Enter(std::move(div)); // there is room for it
    m_out += divTag;
    BlockEdge(m_open.back().info);
    m_heightPx += m_open.back().linePx;
    ++m_written;
    ++LaidOutHere().blocks;
    for (const OpenElement& e : above) {
        // each again where it fits, with `room` left above it; those that do not lose their tags
        if (Enter(e, 1 + room)) {
            m_out += e.startTag;
            ++m_written;
        } else if (e.kept) {
            m_flattened = true;
        }
    }
    CheckOpenElements();
    return true;
}
