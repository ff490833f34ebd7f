#include "common/MailHtmlRewriter.h"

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
            definitions + other.definitions};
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
}

OpenCounts CHtmlRewriter::Counts() const
{
    return {int(m_kept.size()), int(m_tables.size()), int(m_templates.size()),
            m_keptTables,       m_keptPreformatted,   m_hidden,
            m_foreign,          m_openParagraphs,     m_openItems,
            m_openDefinitions};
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

void CHtmlRewriter::Enter(OpenElement element)
{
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
    element.upTo = (m_open.empty() ? OpenCounts{} : m_open.back().upTo) + adds;
    const size_t at = m_open.size();
    m_open.push_back(std::move(element));
    if (adds.kept)
        m_kept.push_back(at);
    if (adds.tables)
        m_tables.push_back({at, {}});
    if (adds.templates)
        m_templates.push_back(at);
    Count(adds, 1);
}

void CHtmlRewriter::BlockEdge(const HtmlElementInfo& info)
{
    if (info.Is(HtmlElementInfo::BreaksLine) || info.Is(HtmlElementInfo::TablePart)) {
        m_text.BlockBoundary();
        m_blockWeight = 0;
        m_blockPictureCost = 0;
    } else {
        m_blockWeight += kFontChangeWeight;
    }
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

void CHtmlRewriter::PlacePicture()
{
    const qsizetype budget = m_pagePictureCost < kPagePictureCost ? kBlockPictureCost : kSpentPictureCost;
    if (m_blockWeight > 0 && m_blockPictureCost + m_blockWeight > budget) {
        if (!BeginItemBlock())
            m_out += QChar(CHtmlTextWriter::kNewBlock);
        m_text.BlockBoundary();
        m_blockWeight = 0;
        m_blockPictureCost = 0;
    }
    m_blockPictureCost += m_blockWeight;
    m_pagePictureCost += m_blockWeight;
    m_blockWeight += kPictureWeight;
    ++LaidOutHere().pictures;
}

void CHtmlRewriter::PopTo(size_t size)
{
    while (m_open.size() > size)
        Pop();
}

void CHtmlRewriter::Pop()
{
    const OpenElement& top = m_open.back();
    const OpenCounts& adds = top.adds;
    if (adds.kept) {
        BlockEdge(top.info);
        m_out += QLatin1StringView("</");
        m_out += QLatin1StringView(top.info.written);
        m_out += u'>';
        m_kept.pop_back();
    }
    if (adds.tables)
        m_tables.pop_back();
    if (adds.templates)
        m_templates.pop_back();
    Count(adds, -1);
    m_open.pop_back();
}

bool CHtmlRewriter::BeginItemBlock()
{
    // the innermost kept block, and the list item it stands in (a table's cell is no item's)
    size_t block = m_open.size();
    bool inItem = false;
    for (size_t k = m_open.size(); k-- > 0;) {
        const OpenElement& e = m_open[k];
        if (e.info.Is(HtmlElementInfo::TablePart) || e.info.IsNamed("table"))
            return false;
        if (!e.kept || !e.info.Is(HtmlElementInfo::BreaksLine))
            continue;
        if (block == m_open.size()) {
            if (e.itemBlock)
                return false;
            block = k;
        }
        if (e.info.IsNamed("li")) {
            inItem = true;
            break;
        }
    }
    if (!inItem)
        return false;
    qsizetype reopened = 0;
    for (size_t k = block + 1; k < m_open.size(); ++k) {
        if (m_open[k].kept && m_open[k].startTag.isEmpty())
            return false;
        reopened += m_open[k].kept ? 1 : 0;
    }
    if (!HasRoom(1) || m_written + m_gridCells + 1 + reopened > m_bounds.maxElements)
        return false;
    const std::vector<OpenElement> above(m_open.begin() + qsizetype(block) + 1, m_open.end());
    PopTo(block + 1);
    OpenElement item{u"div", LookUpHtmlElement(u"div"), true};
    item.itemBlock = true;
    item.linePx = CurrentLinePx();
    item.startTag = QStringLiteral("<div>");
    m_out += item.startTag;
    Enter(std::move(item));
    BlockEdge(m_open.back().info);
    ++m_written;
    ++LaidOutHere().blocks;
    for (const OpenElement& e : above) {
        if (e.kept) {
            m_out += e.startTag;
            ++m_written;
        }
        Enter(e);
    }
    CheckOpenElements();
    return true;
}
