#pragma once

#include "common/MailHtmlBounds.h"
#include "common/MailHtmlLists.h"
#include "common/MailHtmlStyle.h"
#include "common/MailHtmlSyntax.h"
#include "common/MailHtmlText.h"

#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// How the bounds (MailHtmlBounds.h) read a page and write out what they read of it.

// How far down the open elements an end tag looks for its start tag; one that finds none there
// is dropped, so a flood of stray end tags costs no more than this each.
inline constexpr size_t kEndTagSearch = 256;

// The levels every element the sender opens in a list item (the item among them, its tables and
// what they hold aside) leaves free above it: the block the bounds may begin in the item (a long
// item goes on there, BeginItemBlock) and one element in that block, so that a picture that ends
// the block still has its place after it. So that block never takes the level of an element of
// the sender's.
inline constexpr int kItemRoom = 2;

// A line of the viewer's default font, with room for a larger one.
inline constexpr double kDefaultLinePx = 20;

// The viewer lays out a table whole, and its text again for each table around it to find the
// widths of its columns (and once more when the table's height brings a scroll bar): what a
// character, a block, a cell of a table's grid and a picture take to lay out inside so many
// tables, in microseconds on a machine like ours (what the layout of a page may take in all is
// one of the bounds).
inline constexpr std::array<double, 5> kCharMicroseconds = {0.1, 1.0, 2.0, 3.4, 6.4};
inline constexpr std::array<double, 5> kBlockMicroseconds = {0, 60, 170, 270, 350};
inline constexpr std::array<double, 5> kCellMicroseconds = {0, 76, 146, 246, 454};
inline constexpr std::array<double, 5> kPictureMicroseconds = {25, 30, 45, 70, 110};

// The viewer looks a block over again for each picture it places in it: a picture costs what its
// block holds before it, a character 1, a picture kPictureWeight and a change of font
// kFontChangeWeight (about what each takes the viewer). Before the picture that would take what
// the pictures of its block cost past kBlockPictureCost, the block ends, where a line of pictures
// breaks anyway; once the pictures of the page cost kPagePictureCost, a block's pictures may cost
// no more than kSpentPictureCost. So a gallery of as many pictures as the bounds let through goes
// on in blocks of 200 pictures, a block of 4,000 characters keeps 20, and the pictures of any page
// cost the viewer a fraction of a second.
inline constexpr qsizetype kPictureWeight = 4;
inline constexpr qsizetype kFontChangeWeight = 2;
inline constexpr qsizetype kBlockPictureCost = 80000;
inline constexpr qsizetype kPagePictureCost = 4500000;
inline constexpr qsizetype kSpentPictureCost = 256;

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

// What the writer keeps beside its open elements (MailHtmlRewriter.cpp, Enter and Pop): what one
// element adds to it, or what all open elements together add.
struct OpenCounts
{
    int kept = 0;      // written out, in the kept elements
    int tables = 0;    // a table, in the open tables
    int templates = 0; // a template, in the open templates
    int keptTables = 0;
    int keptPreformatted = 0;
    int hidden = 0;
    int foreign = 0;
    // elements that start tags end
    int paragraphs = 0;
    int items = 0;
    int definitions = 0;
    int lists = 0; // shown, kept or not: a browser marks a list inside others with other bullets

    OpenCounts operator+(const OpenCounts& other) const;
    bool operator==(const OpenCounts& other) const = default;
};

// What a browser shows before the items of a list, and how the bounds write it.
struct ListMarking
{
    ListMarkerKind kind = ListMarkerKind::Disc; // its items' markers, but for an item that names its own
    bool styled = false;                        // its style names the kind
    qint64 next = 1;                            // the number of its next item
    int step = 1;                               // -1 reversed
    bool countDown = false;                     // reversed from its count of items: no start given
    qsizetype source = 0;                       // where its start tag ends in the page: it names its count
    qint64 items = 0;                           // its items so far, as a browser counts them
    int viewerItems = 0;                        // the kept items the viewer numbers since it was opened
    bool asText = false; // written without markers: the bounds write them as text, as a browser shows them
    QString textTag;     // its start tag so written
};

// What the searches down the open elements (for the element a tag ends) ask of one, found once as
// it is opened, so that each step of a search is a test of bits.
enum OpenKind : unsigned
{
    kTemplateKind = 1,
    kTableKind = 2,
    kCellKind = 4,
    kHeadingKind = 8,     // h1 … h6 of HTML's own
    kItemKind = 16,       // li
    kDefinitionKind = 32, // dt, dd
    kParagraphKind = 64,
    kItemScopeKind = 128, // the start tag of an item or a definition closes none across it
    kForeignKind = 256
};

struct OpenElement
{
    QStringView name; // as written, for its end tag
    HtmlElementInfo info;
    bool kept;
    bool foreign = false;   // inside svg or math
    bool hidden = false;    // inside an element whose content is never shown
    bool math = false;      // of math, not of svg (foreign)
    bool holdsHtml = false; // foreign, and a browser reads the text inside it as HTML's
    bool itemBlock = false; // a block the bounds began inside a list item; no end tag names it
    bool inItem = false;    // in a kept list item, outside its kept tables: it keeps kItemRoom
    // a list item: whether the viewer numbers it (it shows something of its own: a kept one the
    // viewer shows nothing of is no item to it), and where its list is among the open elements
    // (none: past the end)
    bool viewerNumbers = false;
    std::uint32_t list = UINT32_MAX;
    unsigned kinds = 0;  // OpenKind
    size_t nameHash = 0; // of its name in any letter case (FoldedNameHash)
    OpenCounts adds;     // what opening it added beside the open elements: closing it takes as much
    OpenCounts upTo;     // what it and the elements below it add together
    double linePx = kDefaultLinePx;
    // a kept element's start tag as written: to go on as a list of its own, or again after a block
    // the bounds began; and where it was first written in the page (-1: nowhere)
    QString startTag;
    qsizetype startAt = -1;
    // a list: its markers (beside the open elements, kept with the list when it goes on as a list
    // of its own), and the kept items written since it was opened
    std::shared_ptr<ListMarking> marking;
    int items = 0;
};

// What the viewer lays out at one depth of tables.
struct LaidOut
{
    qsizetype chars = 0;
    qsizetype blocks = 0;
    qsizetype cells = 0; // places of tables' grids
    qsizetype pictures = 0;
};

struct OpenTable
{
    size_t open; // where it is in the open elements
    TableGrid grid;
};

// A hash of a tag's name that is the same in any letter case.
size_t FoldedNameHash(QStringView name);

// The kinds of an open element (OpenKind).
unsigned OpenKindsOf(const OpenElement& element);

// Reads the body as a browser would and writes out what it read, within the bounds: elements
// nested beyond them lose their tags. False when it is too large or too costly to lay out.
class CHtmlRewriter
{
public:
    // `itemCounts`: the items of the reversed lists of the page, by where their start tags end, as a
    // run over the same page found them (ItemCounts).
    CHtmlRewriter(const QString& html, const MailHtmlBounds& bounds, const MailHtmlPictures& pictures,
                  QHash<qsizetype, qint64> itemCounts = {})
        : m_html(html), m_bounds(bounds), m_pictures(pictures), m_text(&m_out),
          m_afterBlockEnd(bounds.afterBlock), m_itemCounts(std::move(itemCounts)), m_ends(html)
    {
        m_text.SetBlockBeginner([this](int room) { return BeginItemBlock(room); });
    }
    CHtmlRewriter(const CHtmlRewriter&) = delete;
    CHtmlRewriter& operator=(const CHtmlRewriter&) = delete;

    bool Run();

    bool Flattened() const { return m_flattened; }
    const QString& Html() const { return m_out; }

    // Whether a reversed list numbered its items down from a count of them it was not given: a run
    // given ItemCounts numbers them as a browser does.
    bool ItemCountsWanted() const { return m_itemCountsWanted; }
    const QHash<qsizetype, qint64>& ItemCounts() const { return m_itemCounts; }

    // What laying out the page takes when its tables go no deeper than `depth`: the deeper
    // tables' text is laid out in the tables around them, their grids are gone.
    double LayoutMicroseconds(int depth) const;
    // Whether the page failed on nothing but the time its tables take.
    bool OnlyTooCostly() const;
    // What the page written takes of the bounds.
    MailHtmlSpent Spent() const;
    // The ids of the pictures named by "cid:" that the page written shows.
    const QSet<QString>& ShownPictures() const { return m_shownPictures; }

private:
    double CurrentLinePx() const { return m_open.empty() ? kDefaultLinePx : m_open.back().linePx; }

    LaidOut& LaidOutHere()
    {
        return m_laidOut[size_t(std::min<int>(m_keptTables, int(m_laidOut.size()) - 1))];
    }

    double SheetLinePx() const;

    // Text of the page; `asRead` when it is text already (a stray "<", a CDATA section).
    void OnText(QStringView text, bool asRead);

    void WriteText(QStringView text, CHtmlTextWriter::Lines lines);

    // What the text writer appended from `from` on, since it had written `before` characters,
    // counts against the bounds: every character of the page is appended there and counted here.
    void CountWritten(qsizetype before, qsizetype from);

    // Returns where reading goes on.
    qsizetype OnStart(const HtmlMarkup& m);

    // What a browser shows of a few elements the viewer does not know: the text of a field or a
    // button, and a line's break opportunity.
    void WriteShownByVoid(const HtmlElementInfo& info, const HtmlMarkup& m);

    // An element whose content is text: a style sheet, text shown as it stands, or text never shown.
    qsizetype OnTextElement(const HtmlMarkup& m, const HtmlElementInfo& info);

    // Opens a table or a part of one where a table has room for it: a cell in a row, a row in a
    // table or its section, with the row the source left out.
    void OpenTablePart(const HtmlMarkup& m, const HtmlElementInfo& info);

    void OnEnd(const HtmlMarkup& m);

    // Start tags that end open elements, as HTML has it: a paragraph before a block, a list item
    // or a definition before the next, a heading before a heading.
    void CloseImplied(QStringView name, const HtmlElementInfo& info);

    // Changes the counts kept beside the open elements by what an element added (`sign` 1) when it
    // is opened or takes away (-1) when it is closed.
    void Count(const OpenCounts& adds, int sign);

    // What the writer keeps beside its open elements now.
    OpenCounts Counts() const;

    // The debug build's check, after every tag, that what the writer keeps beside its open elements
    // is what they added, and that the page written holds as many open elements as are kept, none
    // of them deeper than the bounds, and the characters the text writer counted.
    void CheckOpenElements() const;
    void CheckWritten() const;

    // A list item: the marker a browser shows before it. Its list goes on as a list of its own past
    // the items the viewer builds quickly, and as one whose markers the bounds write as text from
    // the first item the viewer would mark otherwise.
    void EnterListItem(const HtmlMarkup& tag);

    // The markers of a list as a browser shows them, and whether the viewer shows the same.
    std::shared_ptr<ListMarking> MarkingOf(const HtmlElementInfo& info, const HtmlMarkup& tag);

    // Something is shown: the innermost kept list item is one the viewer numbers.
    void NoteShown();

    // The innermost list item among the first `kept` kept elements, unless a list stands above it
    // there; null when none.
    OpenElement* KeptItem(size_t kept);

    // An item that shows nothing yet shows its marker on a line of its own before a list it holds:
    // the viewer draws no marker for an item whose first content is a list.
    void MarkItemBeforeList();

    // The marker of the item that showed nothing stands on a line of its own.
    void WriteMarkerLine();

    // The open element at `at` ends: if it is a list item that showed nothing, its marker is shown
    // on a line of its own, as a browser shows that of an empty item. True when something was
    // written for it.
    bool MarkItemShowingNothing(size_t at);

    // A kept block that ends holding nothing but blanks and empty elements, first in an item that
    // shows nothing yet, loses its start tag: the viewer would give the item's marker to its empty
    // line and show what follows without one. True when it did.
    bool DropEmptyFirstBlock(const OpenElement& block);

    // How far down the open elements a tag looks for the element it ends: so far, so that a flood
    // of tags costs no more than this each.
    size_t Lowest() const { return m_open.size() > kEndTagSearch ? m_open.size() - kEndTagSearch : 0; }

    // Where the innermost kept element holds rows, anything shown goes into a cell of its own.
    void EnterCell();

    bool InRows() const;

    // The innermost table is open with nothing but its sections and rows above it.
    bool InTableStructure() const;

    // The open element nearest the top, above `table`, that `is` picks; `table` when none near.
    template <typename Pick> size_t Nearest(size_t table, Pick is) const;

    // Whether an element and the `levels` - 1 it needs inside it (a table's row and cell) fit.
    bool HasRoom(int levels) const { return int(m_kept.size()) + levels <= m_bounds.maxDepth; }

    // Opens an element of the page (`keep`: unless it is to lose its tags whatever the depth).
    void Push(QStringView name, const HtmlElementInfo& info, bool keep, const HtmlMarkup* tag, bool foreign,
              int levels = 1);

    // The one place where an element is opened, those the writer adds itself and void ones among
    // them: it is kept (written) only where it and the `levels` - 1 it needs inside it fit at the
    // depth it is written at; it records what it adds beside the open elements (the open tables,
    // templates and kept elements, the counts), and adds it. Pop takes away what the element
    // recorded. Returns whether it is kept: its start tag is the caller's to write.
    bool Enter(OpenElement element, int levels = 1);

    // Whether svg's or math's element of the tag is math's, and whether a browser reads what it
    // holds as HTML: inside MathML's text elements, svg's foreignObject, desc and title, HTML put
    // in MathML, and whatever is opened there.
    void SetForeignSpace(OpenElement* element, const HtmlMarkup& tag) const;

    // An element inside one whose content is never shown: only its end matters.
    void PushHidden(QStringView name, const HtmlElementInfo& info, bool foreign, const HtmlMarkup* tag);

    // A row or a cell the source left out.
    void PushImplied(QStringView name, bool keep, int levels);

    // The attributes of a tag as the bounds write them: each name once, the first as in a browser.
    // Past the first few, a tag's attributes say nothing the viewer shows.
    // A list's style (`listStyle`) is given without its kind of marker, for the bounds to write.
    void WriteAttributes(const HtmlElementInfo& info, const HtmlMarkup& tag, HtmlStyleEffect* effect,
                         QString* listStyle = nullptr);

    QStringView AttributeValue(const HtmlMarkup& tag, const char* name) const;
    bool HasAttribute(const HtmlMarkup& tag, const char* name) const;

    void WriteStart(const HtmlElementInfo& info, const HtmlMarkup& tag);

    // A row of the innermost kept table: as wide as the grid.
    void StartRow();

    // A span across columns widens every row of the grid: it takes no more than half the page's
    // elements, so that a few spans of a million columns leave the table as it is, a bit narrower.
    int FittingSpan(int columns) const;

    // A cell placed in the grid after the places earlier rows' cells cover; a wider row widens
    // every row.
    void PlaceCell(int columns, int rows);

    // An element without content: opened where it fits, written, closed at once.
    void WriteVoid(const HtmlElementInfo& info, const HtmlMarkup& tag);

    void WriteLineBreak();

    // A picture: its source, and both its sizes, so that no picture grows past the bounds.
    void WritePicture(const HtmlElementInfo& info, const HtmlMarkup& tag);

    // The size of a picture the viewer will show from its folder; invalid when it shows none.
    QSize PictureSize(const QString& source);

    // An element starts or ends: a block's begins a new block, for the text and for the pictures;
    // another one only changes the font, which the viewer looks over with the block's text, and
    // the word and the block it stands in go on across its tags.
    void BlockEdge(const HtmlElementInfo& info, bool end = false);
    // Before an element or a picture that comes first after a block's end: the viewer begins the
    // new block there.
    void BeginBlockAfterEnd();
    // Before what is shown in a line first after a table without cells: an empty block.
    void BeginBlockAfterCelllessTable();

    // Text written into the markup from `from` on, `chars` characters of it, adds to its block.
    void AddToPictureBlock(qsizetype from, qsizetype chars);

    // Before a picture: ends its block where placing it there would cost more than the bounds give.
    void EndCostlyPictureBlock();
    // A picture written: what it costs its block and the page.
    void PlacePicture();
    // A new block is to begin, `room` levels left in it for what follows. The viewer makes every
    // block inside a list item an item of the list (a bullet again, the next items numbered one
    // higher), but for the blocks of an element that stands in the item after something shown:
    // inside a list item, the innermost block gets such an element, a div, with what stands above
    // the block closed before it and opened again in it. The sender's elements in an item leave
    // room for it (kItemRoom): it never takes the level of one of theirs. False when it is not in a
    // list item (or in a table's cell inside one), the block is such a div already, or the bounds
    // leave no room for it.
    bool BeginItemBlock(int room);

    void PopTo(size_t size);

    void Pop();

    // A tag left out keeps the words around it apart, and a block's the lines around it.
    void Drop(const HtmlElementInfo& info);
    // A list item too deep for its tag still begins a line of its own, with its marker.
    void DropListItem();
    // Ends the block, where a block whose tags are left out begins or ends and something shown
    // follows, counted as an element would be: a flood of them costs what kept ones do; but for
    // one that follows the end of a div written (`paid`), which counted already and ends one
    // block at most. `room`: the levels what follows takes (CHtmlTextWriter::NewBlock).
    void EndBlock(int room = 0, bool paid = false);
    // Before what is shown: the block a block left out ends, and the markers of the items that
    // showed nothing yet go before it.
    void BeforeShown(int room = 0);
    // The marker of an item goes before what it shows first (in a paragraph of its own too), or
    // stands on a line of its own when the item shows nothing; that of an item in an item that
    // showed nothing yet goes after the outer one's, on the same line.
    void PendItemMarker(const QString& marker);
    void WriteItemMarker();

    const QString& m_html;
    const MailHtmlBounds& m_bounds;
    const MailHtmlPictures& m_pictures;
    QString m_out;
    CHtmlTextWriter m_text;
    CHtmlStyleBounds m_style;
    std::vector<OpenElement> m_open;
    std::vector<OpenTable> m_tables; // the open tables
    std::vector<size_t> m_kept;      // where the open elements that are written out are
    std::vector<size_t> m_templates; // where the open templates are
    int m_keptTables = 0;
    int m_keptPreformatted = 0;
    int m_hidden = 0;  // open elements whose content is never shown, and those inside them
    int m_foreign = 0; // open elements of svg or math
    int m_openParagraphs = 0;
    int m_openItems = 0;
    int m_openDefinitions = 0;
    int m_openLists = 0;
    bool m_dropNewline = false;
    bool m_framesetOk = true; // a frameset may still take the place of the body
    // the list item to be opened: the marker a browser shows before it, where its list is among the
    // open elements, and whether the bounds write the marker as text where the item is kept
    QString m_itemMarker;
    size_t m_itemList = SIZE_MAX;
    bool m_itemMarkedAsText = false;
    // the markers of items that showed nothing yet, for what they show first: where the item whose
    // marker came last and the list of the first of them are among the open elements (past the end
    // once closed)
    QString m_pendingMarker;
    size_t m_pendingItem = SIZE_MAX;
    size_t m_pendingList = SIZE_MAX;
    bool m_blockEndPending = false;    // a block left out began or ended: what is shown next begins a line
    bool m_blockEndPaid = false;       // and it is the end of a div written, which counted as an element
    bool m_afterBlockEnd = false;      // a block ended, and no text has come since
    bool m_afterCelllessTable = false; // a table without cells ended, and nothing has come since
    QHash<qsizetype, qint64> m_itemCounts; // of the reversed lists without a start: given, or found
    bool m_itemCountsWanted = false;
    qsizetype m_written = 0;            // elements written, but the cells of tables
    qsizetype m_gridCells = 0;          // the places of the grids of the tables written
    double m_heightPx = 0;              // the page's height at the worst
    std::array<LaidOut, 5> m_laidOut{}; // by the tables around
    QHash<QString, QSize> m_pictureSizes;
    QSet<QString> m_shownPictures;
    qsizetype m_blockWeight = 0;      // what the block being written holds, for its next picture
    qsizetype m_blockPictureCost = 0; // what placing the pictures of the block costs
    qsizetype m_pagePictureCost = 0;  // and those of the page
    CHtmlEnds m_ends;
    bool m_flattened = false;
    bool m_failed = false;
    // the debug check's reading of the page written: how far, how many elements are open there and
    // how many characters it holds
    mutable qsizetype m_checkedTo = 0;
    mutable int m_writtenDepth = 0;
    mutable qsizetype m_writtenChars = 0;
};
