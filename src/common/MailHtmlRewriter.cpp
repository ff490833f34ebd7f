/*
 * Turns a page into bounded markup in one pass: Run cuts it at each "<", hands the text to OnText
 * and the tags to OnStart and OnEnd, and these append to m_out. The open elements stand on a
 * stack, m_open, whether their tags are written or dropped, so end tags and implied ends find what
 * a browser would close. An element is first opened by Push, then written by WriteStart, which
 * reads the top of the stack. Characters, elements, height and layout time add up along the way; a
 * text or element count past its bound stops the loop, and the other bounds are tested at the end.
 */
#include "common/MailHtmlRewriter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Attributes of one tag that are read.
constexpr size_t kMaxAttributes = 64;
// A line's height for a font of so many pixels.
constexpr double kLinePerFontPx = 1.3;

// The number of an integer attribute as a browser reads it: blanks, then digits.
int LeadingNumber(QStringView value, int none)
{
    value = value.trimmed();
    qsizetype digits = 0;
    // Nine digits at most, so that toInt cannot overflow: "1234567890" gives 123456789. "12px"
    // gives 12, while "-3" and "" start with no digit and give `none`.
    while (digits < value.size() && digits < 9 && value[digits].isDigit())
        ++digits;
    return digits == 0 ? none : value.left(digits).toInt();
}

bool IsHeading(QStringView name)
{
    return name.size() == 2 && name[0].toLower() == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

// The kinds of open element an end tag may not close across: the cells and tables around it, as in
// a browser, and a template (only its own end tag ends it).
unsigned ScopeOf(const HtmlElementInfo& endTag)
{
    // A </table> may close across cells and inner rows, and a </tr> or </td> across a cell but not
    // out of its table. Other end tags stop at the cell they stand in, so a </b> there leaves a b
    // opened before the table alone.
    if (endTag.IsNamed("table"))
        return kTemplateKind;
    if (endTag.Is(HtmlElementInfo::TablePart))
        return kTemplateKind | kTableKind;
    return kTemplateKind | kTableKind | kCellKind;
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

bool IsNamedIn(QStringView name, std::initializer_list<const char16_t*> names)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t* n) {
        return name.compare(QStringView(n), Qt::CaseInsensitive) == 0;
    });
}

// Start tags after which a frameset no longer takes the place of the body: they show something.
bool ShowsSomething(const HtmlMarkup& m)
{
    // A field without a type counts as shown; only type "hidden", in any letter case, does not.
    if (m.name.compare(u"input", Qt::CaseInsensitive) == 0) {
        const auto type = std::find_if(m.attributes.begin(), m.attributes.end(), [](const HtmlAttribute& a) {
            return a.name.compare(u"type", Qt::CaseInsensitive) == 0;
        });
        return type == m.attributes.end() || type->value.compare(u"hidden", Qt::CaseInsensitive) != 0;
    }
    return IsNamedIn(m.name,
                     {u"pre",    u"listing", u"li",       u"dd",  u"dt",     u"button", u"applet", u"marquee",
                      u"object", u"table",   u"area",     u"br",  u"embed",  u"img",    u"image",  u"keygen",
                      u"wbr",    u"hr",      u"textarea", u"xmp", u"iframe", u"select", u"body"});
}

// How much taller than the parent's a line of the element's own font is.
double FontScale(const HtmlElementInfo& info)
{
    // Push multiplies this by the parent's line, so scales add up through nesting: a big in a big
    // in a line of 20 px makes 20 * 1.25 * 1.25 = 31.25 px.
    if (info.IsNamed("h1"))
        return 2;
    if (info.IsNamed("h2"))
        return 1.5;
    if (info.IsNamed("h3") || info.IsNamed("big"))
        return 1.25;
    return 1;
}

} // namespace

// Names that are equal in any letter case must get the same hash, since OnEnd compares names only
// where the hashes agree. "LI" and "li" both start from their length, 2, then give 2 * 31 + 108 =
// 170 and 170 * 31 + 105 = 5375.
size_t FoldedNameHash(QStringView name)
{
    size_t hash = name.size();
    for (const QChar c : name) {
        const char16_t folded = c.unicode() < 0x80
                                    ? (c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + 32) : c.unicode())
                                    : c.toCaseFolded().unicode();
        hash = hash * 31 + folded;
    }
    return hash;
}

unsigned OpenKindsOf(const OpenElement& element)
{
    const HtmlElementInfo& info = element.info;
    unsigned kinds = 0;
    const auto add = [&kinds](bool is, OpenKind kind) { kinds |= is ? unsigned(kind) : 0u; };
    add(info.IsNamed("template"), kTemplateKind);
    add(info.IsNamed("table"), kTableKind);
    add(IsCell(info), kCellKind);
    // This test reads the name as written, where the others ask the element's info, so it has to
    // leave out an h1 inside svg or math itself.
    add(!element.foreign && IsHeading(element.name), kHeadingKind);
    add(info.IsNamed("li"), kItemKind);
    add(info.IsNamed("dt") || info.IsNamed("dd"), kDefinitionKind);
    add(info.IsNamed("p"), kParagraphKind);
    // p, address and div are let through, so in "<li><div>a<li>" the second item closes the first
    // across the div, while an inner ul keeps its items from closing the outer one.
    add(IsList(info) || info.IsNamed("dl") || IsCell(info) || info.IsNamed("table") ||
            (info.Is(HtmlElementInfo::BreaksLine) && !info.IsNamed("p") && !info.IsNamed("address") &&
             !info.IsNamed("div")),
        kItemScopeKind);
    add(element.foreign, kForeignKind);
    return kinds;
}

bool CHtmlRewriter::Run()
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
            // OnStart may move past more than the tag: past the whole content of an element that
            // holds text, or to the end of the page for a frameset.
            i = OnStart(m);
            break;
        case HtmlMarkup::End:
            OnEnd(m);
            break;
        }
        CheckOpenElements();
    }
    // Runs after a failure too, so that no element is left open on the stack.
    PopTo(0);
    CheckOpenElements();
    // Added last because a style element may come anywhere and still applies to the text before
    // it. Each character is charged as a line of its own: with a sheet font of 20 px a line is 26
    // px, so 1000 characters add 26000 px.
    const HtmlStyleEffect& sheet = m_style.SheetEffect();
    // a style sheet may make any element and any line taller
    m_heightPx +=
        double(m_text.Chars()) * SheetLinePx() + double(m_written) * (sheet.blockPx + sheet.heightPx);
    // The time is tested apart from the rest, so that when this is false a caller can ask
    // OnlyTooCostly whether the tables' layout was the one thing too much.
    return OnlyTooCostly() && LayoutMicroseconds(m_bounds.maxTableDepth) <= m_bounds.maxLayoutMicroseconds;
}

double CHtmlRewriter::LayoutMicroseconds(int depth) const
{
    // What stands deeper than `depth` is charged at the rates of `depth`, and its grid cells not
    // at all. 1000 characters inside three tables take 3400 microseconds with all tables kept, and
    // 1000 when only one level is. The last slot also holds everything deeper than four tables
    // (LaidOutHere).
    double cost = 0;
    for (size_t d = 0; d < m_laidOut.size(); ++d) {
        const size_t kept = std::min<size_t>(d, size_t(std::max(0, depth)));
        cost += double(m_laidOut[d].chars) * kCharMicroseconds[kept] +
                double(m_laidOut[d].blocks) * kBlockMicroseconds[kept] +
                double(m_laidOut[d].pictures) * kPictureMicroseconds[kept] +
                (d == kept ? double(m_laidOut[d].cells) * kCellMicroseconds[d] : 0);
    }
    return cost;
}

bool CHtmlRewriter::OnlyTooCostly() const
{
    // m_out holds tags, attributes and style sheets beside the text, hence twice the room given to
    // the text alone, which CountWritten checks.
    return !m_failed && m_out.size() <= 2 * m_bounds.maxChars && m_heightPx <= m_bounds.maxHeightPx;
}

MailHtmlSpent CHtmlRewriter::Spent() const
{
    return {m_text.Chars(), m_written + m_gridCells, m_heightPx, LayoutMicroseconds(m_bounds.maxTableDepth)};
}

double CHtmlRewriter::SheetLinePx() const
{
    const HtmlStyleEffect& sheet = m_style.SheetEffect();
    // The taller of the line the font needs and the line height given outright. A scale below 1 is
    // taken as 1, because this is an upper estimate.
    return std::max(sheet.fontPx * kLinePerFontPx * std::max(1.0, sheet.lineScale), sheet.linePx);
}

void CHtmlRewriter::OnText(QStringView text, bool asRead)
{
    if (m_framesetOk &&
        std::any_of(text.begin(), text.end(), [](QChar c) { return !IsBlank(c) && c != u'\0'; }))
        m_framesetOk = false;
    if (text.isEmpty() || m_hidden > 0)
        return;
    QString decoded;
    const bool foreign = m_foreign > 0 && !m_open.back().holdsHtml;
    if (asRead)
        AppendHtmlDecoded(&decoded, text, HtmlTextSource::Raw);
    else
        AppendHtmlDecoded(&decoded, text, foreign ? HtmlTextSource::Foreign : HtmlTextSource::Body);
    QStringView shown = decoded;
    // Only text directly after the start tag is meant: OnStart and OnEnd clear the flag, so
    // "<pre><b>" followed by a line break keeps that break.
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

void CHtmlRewriter::WriteText(QStringView text, CHtmlTextWriter::Lines lines)
{
    // Blanks alone show nothing, so they neither use up a pending block end nor bring out an
    // item's marker; both wait for the first real character.
    if (!std::all_of(text.begin(), text.end(), IsBlank)) {
        BeginBlockAfterCelllessTable();
        m_afterBlockEnd = false; // the viewer begins the new block here
        BeforeShown();
    }
    // Measured only after the steps above, which may write text and count it themselves; taken
    // earlier, those characters would be counted twice.
    const qsizetype before = m_text.Chars();
    const qsizetype from = m_out.size();
    m_text.Text(text, lines);
    CountWritten(before, from);
}

void CHtmlRewriter::CountWritten(qsizetype before, qsizetype from)
{
    const qsizetype written = m_text.Chars() - before;
    // The worst case, each character on a line of its own: 10 characters in a line of 20 px add
    // 200 px.
    m_heightPx += double(written) * CurrentLinePx();
    LaidOutHere().chars += written;
    if (m_text.Chars() > m_bounds.maxChars)
        m_failed = true; // break opportunities, block ends and all
    AddToPictureBlock(from, written);
}

qsizetype CHtmlRewriter::OnStart(const HtmlMarkup& m)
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
        // Such a tag closes everything of svg and math that is open on top, then goes on below as
        // plain HTML. For a font the attributes decide: "<font color=red>" does so by its color.
        if (info.Is(HtmlElementInfo::EndsForeign) || (info.IsNamed("font") && namesFont)) {
            while (!m_open.empty() && m_open.back().foreign)
                Pop();
        } else {
            // an element of svg or math: what it holds is shown as text
            const HtmlElementInfo element{nullptr, "span", 0, HtmlElementInfo::Content::Markup};
            if (m_hidden > 0) {
                if (!m.selfClosing)
                    PushHidden(m.name, element, true, &m);
                return m.end;
            }
            EnterCell();
            Push(m.name, element, true, &m, true);
            if (m.selfClosing)
                Pop();
            return m.end;
        }
    }
    if (m_framesetOk && ShowsSomething(m))
        m_framesetOk = false;
    if (info.IsNamed("frameset") && m_framesetOk && m_hidden == 0)
        return m_html.size(); // in place of the body: a browser shows nothing of the page's text
    // Asked before the tests for hidden elements, because a "<" in such content is no markup: even
    // inside a template the content has to be skipped whole, or Run would read tags out of it.
    if (info.content != HtmlElementInfo::Content::Markup)
        return OnTextElement(m, info);
    if (info.Is(HtmlElementInfo::Hidden)) {
        PushHidden(m.name, info, false, &m); // a template: nothing it holds is shown
        return m.end;
    }
    if (info.Is(HtmlElementInfo::LeftOut)) {
        if (m_hidden == 0)
            WriteShownByVoid(info, m);
        return m.end;
    }
    if (m_hidden > 0) {
        // Hidden elements still go on the stack, so that an end tag closes its own element and not
        // one further out. Void ones have no end tag and would stay open.
        if (!info.Is(HtmlElementInfo::Void))
            PushHidden(m.name, info, info.Is(HtmlElementInfo::Foreign), &m);
        return m.end;
    }
    if (info.IsNamed("table") || info.Is(HtmlElementInfo::TablePart)) {
        OpenTablePart(m, info);
        return m.end;
    }
    // What the tag ends is closed first, since EnterCell goes by the innermost kept element that
    // is left. Only then is the new element opened, inside the cell if one was needed.
    CloseImplied(m.name, info);
    EnterCell();
    if (info.Is(HtmlElementInfo::Void)) {
        WriteVoid(info, m);
        return m.end;
    }
    // Has to come before Push, which takes the item's list and marker from m_itemList,
    // m_itemMarker and m_itemMarkedAsText.
    if (info.IsNamed("li"))
        EnterListItem(m);
    else if (IsList(info))
        MarkItemBeforeList();
    Push(m.name, info, true, &m, info.Is(HtmlElementInfo::Foreign));
    if (info.Is(HtmlElementInfo::Foreign) && m.selfClosing)
        Pop(); // "<svg/>" holds nothing
    return m.end;
}

void CHtmlRewriter::WriteShownByVoid(const HtmlElementInfo& info, const HtmlMarkup& m)
{
    if (info.IsNamed("wbr")) {
        if (!InRows()) // between rows it breaks nothing
            WriteText(QStringView(&CHtmlTextWriter::kBreak, 1), CHtmlTextWriter::Lines::Collapsed);
        return;
    }
    if (!info.IsNamed("input"))
        return;
    // A missing or empty type is a text field, so "<input value=Name>" shows " Name "; types not
    // listed, such as password or checkbox, show nothing. The blanks around the value keep it
    // apart from the words beside it.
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

qsizetype CHtmlRewriter::OnTextElement(const HtmlMarkup& m, const HtmlElementInfo& info)
{
    using Content = HtmlElementInfo::Content;
    qsizetype after = 0;
    // `close` is where the content ends and `after` where reading goes on. Every path returns
    // `after`, so the content is not read as markup whether or not it is shown.
    const qsizetype close = HtmlTextContentEnd(m_html, m.end, m.name, info.content, &after, m_ends);
    const QStringView content = QStringView(m_html).mid(m.end, close - m.end);
    if (m_hidden > 0 || info.Is(HtmlElementInfo::Hidden))
        return after;
    if (info.IsNamed("style")) {
        if (!m_bounds.styleSheets)
            return after;
        const QString sheet = m_style.StyleSheet(content);
        if (!sheet.isEmpty()) {
            // The sheet goes into m_out past the text writer, so it is not counted as characters
            // of the page, only in the size of the output.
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
    // Pushed before m_keptPreformatted is asked, as this element may be the one that keeps the
    // lines. Where it is too deep to be kept, its lines collapse unless an outer kept element
    // preserves them.
    Push(m.name, info, true, &m, false);
    // Push may have set the flag for this element; left set, it would take a line break from the
    // text after the end tag.
    m_dropNewline = false;
    WriteText(text,
              m_keptPreformatted > 0 ? CHtmlTextWriter::Lines::Kept : CHtmlTextWriter::Lines::Collapsed);
    Pop();
    return after;
}

void CHtmlRewriter::OnEnd(const HtmlMarkup& m)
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
    if (info.IsNamed("template")) {
        // svg's or math's own element of the name ends as theirs do; else the innermost template
        // ends, with whatever is still open inside it, however deep
        const size_t hash = FoldedNameHash(m.name);
        for (size_t k = m_open.size(); k-- > Lowest() && m_open[k].foreign;) {
            if (m_open[k].nameHash == hash && m_open[k].name.compare(m.name, Qt::CaseInsensitive) == 0) {
                PopTo(k);
                return;
            }
        }
        // m_templates holds the position itself, so no search is needed and the limit of
        // kEndTagSearch does not apply here.
        if (!m_templates.empty())
            PopTo(m_templates.back());
        return;
    }
    const bool heading = IsHeading(m.name);
    const size_t hash = FoldedNameHash(m.name);
    const unsigned scope = ScopeOf(info);
    // With 300 elements open this looks at 299 down to 44, 256 of them. The name is tested before
    // the scope, so that a </table> finds the table that would stop other tags. Any heading's end
    // tag ends the nearest open heading: "<h2>a</h3>" closes the h2.
    for (size_t k = m_open.size(); k-- > Lowest();) {
        const OpenElement& e = m_open[k];
        if ((e.nameHash == hash && e.name.compare(m.name, Qt::CaseInsensitive) == 0) ||
            (heading && (e.kinds & kHeadingKind))) {
            PopTo(k);
            return;
        }
        if (e.kinds & scope)
            return;
    }
    // an end tag that ends nothing open nearby is left out
}

void CHtmlRewriter::CloseImplied(QStringView name, const HtmlElementInfo& info)
{
    const bool item = info.IsNamed("li");
    // The counts spare the search when nothing of the kind is open. With ul, li, p open, a new li
    // passes the p and closes both p and li; with ul, li, ul open it stops at the inner ul and
    // closes nothing.
    if ((item && m_openItems > 0) || ((info.IsNamed("dt") || info.IsNamed("dd")) && m_openDefinitions > 0)) {
        const unsigned closed = item ? kItemKind : kDefinitionKind;
        for (size_t k = m_open.size(); k-- > Lowest();) {
            const unsigned kinds = m_open[k].kinds;
            if (kinds & closed) {
                PopTo(k);
                break;
            }
            // only within the list, and past nothing but inline elements and paragraphs
            if (kinds & kItemScopeKind)
                break;
        }
    }
    // PopTo also closes what was opened inside the paragraph: in "<p><b>a<div>" both b and p end
    // before the div. A cell, a table or svg in between shields an outer paragraph.
    if (m_openParagraphs > 0 && ClosesParagraph(info)) {
        for (size_t k = m_open.size(); k-- > Lowest();) {
            const unsigned kinds = m_open[k].kinds;
            if (kinds & kParagraphKind) {
                PopTo(k);
                break;
            }
            if (kinds & (kCellKind | kTableKind | kForeignKind))
                break;
        }
    }
    // Only a heading that is itself innermost is closed; in "<h1><b><h2>" the h1 stays open around
    // the h2.
    if (IsHeading(name) && !m_open.empty() && IsHeading(m_open.back().name))
        Pop();
    if (name.compare(QLatin1StringView("option"), Qt::CaseInsensitive) == 0 && !m_open.empty() &&
        m_open.back().name.compare(name, Qt::CaseInsensitive) == 0)
        Pop();
}

void CHtmlRewriter::Push(QStringView name, const HtmlElementInfo& info, bool keep, const HtmlMarkup* tag,
                         bool foreign, int levels)
{
    OpenElement element{name, info, keep};
    element.foreign = foreign;
    // Reads the parent from the top of the stack, so it has to run before Enter puts this element
    // there.
    if (foreign)
        SetForeignSpace(&element, *tag);
    element.linePx = CurrentLinePx() * FontScale(info);
    const bool item = info.IsNamed("li");
    if (IsList(info))
        element.marking = MarkingOf(info, *tag);
    if (item)
        element.list = std::uint32_t(m_itemList);
    // in an item, the sender's elements leave room for the block the bounds may begin there; a
    // table's cells are no item's
    if ((item || (!m_open.empty() && m_open.back().inItem)) && !info.IsNamed("table") &&
        !info.Is(HtmlElementInfo::TablePart))
        levels += kItemRoom;
    // An element that finds no room loses its tags but not its effect on the text: a dropped item
    // still begins its line with a marker, and others leave a block end or a blank behind (Drop).
    if (!Enter(std::move(element), levels)) {
        if (item && !InRows())
            DropListItem();
        else
            Drop(info);
        return;
    }
    if (info.Is(HtmlElementInfo::Preformatted))
        m_dropNewline = true;
    WriteStart(info, *tag);
    // The marker waits for what the item shows first, so that it lands in the same line, even
    // inside a paragraph of the item.
    if (item && m_itemMarkedAsText)
        PendItemMarker(m_itemMarker);
}

void CHtmlRewriter::SetForeignSpace(OpenElement* element, const HtmlMarkup& tag) const
{
    // The result decides how OnText decodes the text inside. A null parent means this is the
    // outermost svg or math; either of them opened where HTML is held starts afresh, by its own
    // name.
    const QStringView name = element->name;
    const OpenElement* parent = !m_open.empty() && m_open.back().foreign ? &m_open.back() : nullptr;
    // MathML's text elements take svg's and math's own glyph marks
    const bool html = parent && parent->holdsHtml &&
                      !(parent->math && IsNamedIn(parent->name, {u"mi", u"mo", u"mn", u"ms", u"mtext"}) &&
                        IsNamedIn(name, {u"mglyph", u"malignmark"}));
    if (!parent || (html && IsNamedIn(name, {u"svg", u"math"}))) {
        element->math = name.compare(u"math", Qt::CaseInsensitive) == 0;
        element->holdsHtml = false;
        return;
    }
    // An svg directly in annotation-xml leaves math even where that element does not hold HTML:
    // its foreignObject, desc and title then count as svg's. Elsewhere the parent's space is
    // inherited.
    element->math = parent->math && !(parent->name.compare(u"annotation-xml", Qt::CaseInsensitive) == 0 &&
                                      name.compare(u"svg", Qt::CaseInsensitive) == 0);
    if (html) {
        element->holdsHtml = true;
        return;
    }
    if (element->math) {
        const QStringView encoding = AttributeValue(tag, "encoding");
        element->holdsHtml = IsNamedIn(name, {u"mi", u"mo", u"mn", u"ms", u"mtext"}) ||
                             (name.compare(u"annotation-xml", Qt::CaseInsensitive) == 0 &&
                              (encoding.compare(u"text/html", Qt::CaseInsensitive) == 0 ||
                               encoding.compare(u"application/xhtml+xml", Qt::CaseInsensitive) == 0));
    } else {
        element->holdsHtml = IsNamedIn(name, {u"foreignObject", u"desc", u"title"});
    }
}

void CHtmlRewriter::WriteAttributes(const HtmlElementInfo& info, const HtmlMarkup& tag,
                                    HtmlStyleEffect* effect, QString* listStyle)
{
    // Each name is compared with all before it, so the limit also bounds the work: 64 attributes
    // take at most 2016 comparisons.
    for (size_t k = 0; k < std::min<size_t>(tag.attributes.size(), kMaxAttributes); ++k) {
        const HtmlAttribute& a = tag.attributes[k];
        const bool repeated = std::any_of(
            tag.attributes.begin(), tag.attributes.begin() + qsizetype(k),
            [&a](const HtmlAttribute& b) { return b.name.compare(a.name, Qt::CaseInsensitive) == 0; });
        if (repeated)
            continue;
        // A list's style is handed back instead of written, because WriteStart still has to add
        // the kind of marker to it.
        if (listStyle && a.name.compare(u"style", Qt::CaseInsensitive) == 0) {
            *listStyle = m_style.Style(a.value, effect, true, false);
            continue;
        }
        const QString value = m_style.Attribute(info, a.name, a.value, effect);
        if (!value.isEmpty())
            AppendHtmlAttribute(&m_out, a.name, value);
    }
}

QStringView CHtmlRewriter::AttributeValue(const HtmlMarkup& tag, const char* name) const
{
    // The first of repeated attributes wins, as in WriteAttributes. A missing attribute and an
    // empty one both give an empty view; HasAttribute tells them apart.
    for (const HtmlAttribute& a : tag.attributes) {
        if (a.name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return a.value;
    }
    return {};
}

bool CHtmlRewriter::HasAttribute(const HtmlMarkup& tag, const char* name) const
{
    return std::any_of(tag.attributes.begin(), tag.attributes.end(), [name](const HtmlAttribute& a) {
        return a.name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    });
}

void CHtmlRewriter::WriteStart(const HtmlElementInfo& info, const HtmlMarkup& tag)
{
    BlockEdge(info);
    HtmlStyleEffect effect;
    const qsizetype start = m_out.size();
    m_out += u'<';
    m_out += QLatin1StringView(info.written);
    // A cell counts by the places it takes in the grid (PlaceCell), any other element as one in
    // m_written; the bound on elements is held against the sum. A colspan of 0 or "x" becomes 1
    // and one of 5000 becomes 1000 before FittingSpan may narrow it.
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
    const bool list = IsList(info);
    QString listStyle;
    WriteAttributes(info, tag, &effect, list ? &listStyle : nullptr);
    OpenElement& element = m_open.back();
    if (list) {
        // its kind where it is not the viewer's own for the list as written, or none where the bounds
        // write the markers: named in its style where the sender's style names it (it goes before
        // a style sheet's, in a browser too), else as its type where the viewer takes one
        const bool numbers = qstrcmp(info.written, "ol") == 0;
        const ListMarkerKind own = numbers ? ListMarkerKind::Decimal : ListMarkerKind::Disc;
        ListMarking& marking = *element.marking;
        const bool styled = marking.styled;
        // Everything of the tag but the style, the type and the closing ">", so that both forms
        // below can be built from it. An ol of kind Decimal whose style names no kind comes out
        // unchanged; with LowerAlpha it gets a type where ListTypeOf has one, else a
        // list-style-type.
        const QString head = m_out.mid(start);
        const auto written = [&head, &listStyle, own, numbers, styled](ListMarkerKind kind) -> QString {
            QString out = head;
            QString style = listStyle;
            const QLatin1StringView type = ListTypeOf(kind, numbers);
            if (!styled && !type.isEmpty() && kind != own)
                AppendHtmlAttribute(&out, u"type", QString(type));
            else if (styled || kind != own)
                style += (style.isEmpty() ? QString() : QStringLiteral("; ")) +
                         QLatin1StringView("list-style-type: ") + ListMarkerKindName(kind);
            if (!style.isEmpty())
                AppendHtmlAttribute(&out, u"style", style);
            return out + u'>';
        };
        // Both forms are made now, while the attributes are at hand: textTag is kept in the shared
        // marking for a list whose markers are written as text. The truncate then takes back the
        // unfinished tag, and the fitting form replaces it.
        marking.textTag = written(ListMarkerKind::None);
        const QString tagAsViewer = written(marking.kind);
        m_out.truncate(start);
        m_out += marking.asText ? marking.textTag : tagAsViewer;
        element.startTag = tagAsViewer;
    } else {
        m_out += u'>';
        element.startTag = m_out.mid(start);
    }
    element.startAt = start;
    // The line only grows here, a smaller font leaves it as inherited. From 20 px, a font of 30 px
    // makes 39, and a line scale of 1.5 makes that 58.5; elements opened inside start from this
    // value.
    if (effect.fontPx > 0)
        element.linePx = std::max(element.linePx, effect.fontPx * kLinePerFontPx);
    element.linePx = std::max(element.linePx * std::max(1.0, effect.lineScale), effect.linePx);
    // Enter has already added this table, so the last entry is its own.
    if (info.IsNamed("table"))
        m_tables.back().grid.cellPx = effect.blockPx;
    m_heightPx +=
        effect.blockPx + effect.heightPx + (info.Is(HtmlElementInfo::BreaksLine) ? element.linePx : 0);
    if (info.Is(HtmlElementInfo::BreaksLine) && !info.IsNamed("tr"))
        ++LaidOutHere().blocks;
    if (info.IsNamed("table"))
        NoteShown(); // the viewer numbers an item that holds a table
    if (m_written + m_gridCells > m_bounds.maxElements)
        m_failed = true;
}

void CHtmlRewriter::EndBlock(int room, bool paid)
{
    const qsizetype before = m_text.Chars();
    const qsizetype from = m_out.size();
    m_text.NewBlock(room);
    CountWritten(before, from);
    m_heightPx += CurrentLinePx();
    ++LaidOutHere().blocks;
    // Dropped tags are charged here as elements, so that leaving them out does not get a page past
    // maxElements.
    if (!paid)
        ++m_written;
    if (m_written + m_gridCells > m_bounds.maxElements)
        m_failed = true;
}

void CHtmlRewriter::BeforeShown(int room)
{
    // One pending end stands for however many dropped blocks began or ended since something was
    // shown: three dropped divs before a word end one block, and none if the block is still empty.
    // It comes before the marker, which belongs to the new block.
    if (std::exchange(m_blockEndPending, false) && !m_text.BlockShowsNothing())
        EndBlock(room, m_blockEndPaid);
    if (!m_pendingMarker.isEmpty())
        WriteItemMarker();
    NoteShown();
}

void CHtmlRewriter::Drop(const HtmlElementInfo& info)
{
    m_flattened = true;
    if (InRows())
        return; // between a table's rows there are no words to keep apart
    // The block is not ended yet, only when something shown follows, so dropped blocks at the end
    // of a page add no empty lines. A table part that breaks no line leaves a blank instead, so
    // the words of two cells do not run together.
    if (info.Is(HtmlElementInfo::BreaksLine)) {
        m_blockEndPending = true;
        m_blockEndPaid = false;
    } else if (info.Is(HtmlElementInfo::TablePart))
        WriteText(u" ", CHtmlTextWriter::Lines::Collapsed);
}
