#include "common/MailHtmlRewriter.h"

#include <algorithm>
#include <utility>

// List items: the marker a browser shows for each, and where it is written as text.

namespace {

// The viewer takes time that grows with the square of a list's items to build it: a longer list
// goes on as a list of its own (an ordered one numbered by the bounds).
constexpr int kMaxListItems = 500;

// Whether markup the bounds wrote shows nothing: blanks, and the tags of elements that only
// change the look of what they hold (an empty <b></b>, Word's empty <o:p></o:p>, an anchor).
bool ShowsNothing(QStringView written)
{
    for (qsizetype i = 0; i < written.size();) {
        if (IsBlank(written[i])) {
            ++i;
            continue;
        }
        if (written[i] != u'<')
            return false; // text
        const qsizetype from = i + (written.mid(i).startsWith(u"</") ? 2 : 1);
        qsizetype end = from;
        while (end < written.size() && written[end] != u'>' && !IsBlank(written[end]))
            ++end;
        const HtmlElementInfo info = LookUpHtmlElement(written.mid(from, end - from));
        if (!info.name || info.Is(HtmlElementInfo::Void) || info.Is(HtmlElementInfo::BreaksLine) ||
            info.Is(HtmlElementInfo::TablePart) || info.IsNamed("table") || info.IsNamed("style"))
            return false;
        // the bounds escape every ">" of the values they write
        const qsizetype close = written.indexOf(u'>', end);
        if (close < 0)
            return false;
        i = close + 1;
    }
    return true;
}

} // namespace

void CHtmlRewriter::NoteShown()
{
    OpenElement* item = KeptItem(m_kept.size());
    if (item && !item->viewerNumbers && item->list < m_open.size()) {
        item->viewerNumbers = true;
        ++m_open[item->list].marking->viewerItems;
    }
}

OpenElement* CHtmlRewriter::KeptItem(size_t kept)
{
    for (size_t d = std::min(kept, m_kept.size()); d-- > 0;) {
        OpenElement& e = m_open[m_kept[d]];
        if (IsList(e.info))
            return nullptr; // the items of a list inside the item
        if (e.info.IsNamed("li"))
            return &e;
    }
    return nullptr;
}

void CHtmlRewriter::MarkItemBeforeList()
{
    const OpenElement* item = KeptItem(m_kept.size());
    const bool markerWaits = !m_pendingMarker.isEmpty() && m_pendingItem < m_open.size();
    if (markerWaits || (item && !item->viewerNumbers && item->list < m_open.size()))
        WriteMarkerLine();
}

void CHtmlRewriter::WriteMarkerLine()
{
    // text nobody sees: the viewer draws its marker for a line with text, and the marker written as
    // text goes before it; what follows goes on a line of its own
    WriteText(QStringView(&CHtmlTextWriter::kBreak, 1), CHtmlTextWriter::Lines::Collapsed);
    m_text.ShowsInBlock();
}

bool CHtmlRewriter::MarkItemShowingNothing(size_t at)
{
    const OpenElement& e = m_open[at];
    if (!e.info.IsNamed("li") || e.hidden)
        return false;
    const bool markerWaits = at == m_pendingItem && !m_pendingMarker.isEmpty();
    if (!markerWaits && !(e.kept && !e.viewerNumbers && e.list < m_open.size()))
        return false;
    WriteMarkerLine();
    return true;
}

bool CHtmlRewriter::DropEmptyFirstBlock(const OpenElement& block)
{
    const HtmlElementInfo& info = block.info;
    if (!info.Is(HtmlElementInfo::BreaksLine) || info.IsNamed("li") || IsList(info) || IsCell(info) ||
        info.IsNamed("table") || info.Is(HtmlElementInfo::TablePart) || block.itemBlock || block.startAt < 0)
        return false;
    const OpenElement* item = KeptItem(m_kept.size() - 1);
    if (!item || item->viewerNumbers || item->list >= m_open.size())
        return false;
    const QStringView written = QStringView(m_out).mid(block.startAt);
    if (!written.startsWith(block.startTag) || !ShowsNothing(written.mid(block.startTag.size())))
        return false;
    // what it held stays: blanks and empty elements, which the viewer folds into the item's first
    // line
    const qsizetype tag = block.startTag.size();
    m_out.remove(block.startAt, tag);
    --m_written;
    if (m_checkedTo > block.startAt) {
        // the debug check read the tag already
        m_checkedTo -= tag;
        --m_writtenDepth;
    }
    return true;
}

void CHtmlRewriter::EnterListItem(const HtmlMarkup& tag)
{
    if (!m_pendingMarker.isEmpty() && m_pendingItem >= m_open.size())
        WriteItemMarker(); // the item before showed nothing: its marker stands on a line of its own
    size_t list = m_open.size();
    for (size_t k = m_open.size(); k-- > Lowest();) {
        if (IsList(m_open[k].info)) {
            list = k;
            break;
        }
        if (IsCell(m_open[k].info) || m_open[k].info.IsNamed("table"))
            break;
    }
    m_itemList = list == m_open.size() ? SIZE_MAX : list;
    m_itemMarker.clear();
    m_itemMarkedAsText = false;
    if (list == m_open.size() || !m_open[list].marking)
        return; // an item of no list: a browser's is in the margin, the viewer shows none
    // the number and the marker a browser shows: the item's own value and kind, else its list's
    ListMarking& marking = *m_open[list].marking;
    qint64 ordinal = marking.next;
    ParseHtmlInteger(AttributeValue(tag, "value"), &ordinal);
    marking.next = ordinal + marking.step;
    ++marking.items;
    ListMarkerKind kind = ListStyleKind(AttributeValue(tag, "style"));
    if (kind == ListMarkerKind::Unnamed)
        kind = ListTypeKind(AttributeValue(tag, "type"), true, true);
    m_itemMarker = ListMarkerText(kind == ListMarkerKind::Unnamed ? marking.kind : kind, ordinal);
    if (!m_open[list].kept || !HasRoom(1 + kItemRoom))
        return; // the item is left out (Push): its marker is written as text
    // the viewer builds a long list slowly: it goes on as a list of its own, numbered from 1 again;
    // the viewer numbers the items it shows something of, from 1, with its list's kind
    const bool split = m_open[list].items == kMaxListItems;
    const int viewerOrdinal = (split ? 0 : marking.viewerItems) + 1;
    const bool asText = marking.asText || m_itemMarker != ListMarkerText(marking.kind, viewerOrdinal);
    if (split || asText != marking.asText) {
        OpenElement again = m_open[list];
        PopTo(list);
        again.items = 0;
        marking.viewerItems = 0;
        marking.asText = asText;
        m_text.BlockBoundary();
        const QString startTag = asText ? marking.textTag : again.startTag;
        if (Enter(std::move(again))) {
            m_out += startTag;
            ++m_written;
        }
    }
    ++m_open[list].items;
    m_itemMarkedAsText = marking.asText;
}

std::shared_ptr<ListMarking> CHtmlRewriter::MarkingOf(const HtmlElementInfo& info, const HtmlMarkup& tag)
{
    auto shared = std::make_shared<ListMarking>();
    ListMarking& marking = *shared;
    const bool numbers = qstrcmp(info.written, "ol") == 0;
    marking.kind = ListStyleKind(AttributeValue(tag, "style"));
    marking.styled = marking.kind != ListMarkerKind::Unnamed;
    if (marking.kind == ListMarkerKind::Unnamed)
        marking.kind = ListTypeKind(AttributeValue(tag, "type"), numbers, !numbers);
    if (marking.kind == ListMarkerKind::Unnamed) {
        // a list of bullets inside others: circles, then squares
        marking.kind = numbers            ? ListMarkerKind::Decimal
                       : m_openLists == 0 ? ListMarkerKind::Disc
                       : m_openLists == 1 ? ListMarkerKind::Circle
                                          : ListMarkerKind::Square;
    }
    if (numbers) {
        const bool start = ParseHtmlInteger(AttributeValue(tag, "start"), &marking.next);
        if (HasAttribute(tag, "reversed")) {
            marking.step = -1;
            marking.countDown = !start;
        }
    }
    if (marking.countDown) {
        marking.source = tag.end;
        const auto counted = m_itemCounts.constFind(tag.end);
        if (counted != m_itemCounts.constEnd())
            marking.next = *counted;
        else
            m_itemCountsWanted = true;
    }
    // the viewer numbers from 1 (an outer item's marker stands on a line of its own before the list:
    // MarkItemBeforeList)
    marking.asText = ListMarkerText(marking.kind, marking.next) != ListMarkerText(marking.kind, 1);
    return shared;
}

void CHtmlRewriter::DropListItem()
{
    m_flattened = true;
    m_blockEndPending = false;
    if (!m_text.BlockShowsNothing())
        EndBlock();
    PendItemMarker(m_itemMarker);
}

void CHtmlRewriter::PendItemMarker(const QString& marker)
{
    if (marker.isEmpty())
        return;
    if (m_pendingMarker.isEmpty()) {
        m_pendingMarker = marker;
        m_pendingList = m_itemList;
    } else {
        m_pendingMarker += u' ' + marker;
    }
    m_pendingItem = m_open.size() - 1;
}

void CHtmlRewriter::WriteItemMarker()
{
    m_pendingItem = m_pendingList = SIZE_MAX;
    const QString marker = std::exchange(m_pendingMarker, QString()) + u' ';
    WriteText(marker, CHtmlTextWriter::Lines::Collapsed);
}
