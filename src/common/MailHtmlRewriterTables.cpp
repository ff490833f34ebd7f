/*
 * Opens tables, sections, rows and cells on the stack of open elements, supplies the rows and
 * cells that the markup leaves out, and counts the grid cells that tables take. OpenTablePart
 * closes what a new part ends before it pushes that part. The grid functions work on the innermost
 * table: StartRow begins a row at column 0, PlaceCell then takes columns in it, and FittingSpan
 * tells how wide a cell may be without using up the element bound.
 */
#include "common/MailHtmlRewriter.h"

#include <algorithm>

// How the rewriter places what it writes in the grids of tables.

namespace {

bool IsTableSection(const HtmlElementInfo& info)
{
    return info.IsNamed("thead") || info.IsNamed("tbody") || info.IsNamed("tfoot");
}

// Elements whose content the viewer lays out as a table's rows, never as text of its own.
bool HoldsRows(const HtmlElementInfo& info)
{
    return info.IsNamed("table") || IsTableSection(info) || info.IsNamed("tr");
}

} // namespace

void CHtmlRewriter::OpenTablePart(const HtmlMarkup& m, const HtmlElementInfo& info)
{
    if (info.IsNamed("table")) {
        if (InTableStructure())
            PopTo(m_tables.back().open); // a table straight inside a table ends the first
        EnterCell();
        Push(m.name, info, m_keptTables < m_bounds.maxTableDepth, &m, false, 3);
        return;
    }
    if (m_tables.empty())
        return; // a row or a cell outside any table is not one
    const size_t table = m_tables.back().open;
    const bool inKeptTable = m_open[table].kept;
    if (IsCell(info)) {
        // Nearest gives the table's own index when no row is open. Popping to row + 1 keeps the
        // row and closes the cell before this one.
        const size_t row = Nearest(table, [](const HtmlElementInfo& e) { return e.IsNamed("tr"); });
        if (row != table) {
            PopTo(row + 1);
        } else {
            // Without a row the stack goes back to the open section, or to the table if there is
            // none.
            PopTo(Nearest(table, IsTableSection) + 1);
            PushImplied(u"tr", inKeptTable, 2);
        }
        Push(m.name, info, inKeptTable, &m, false);
    } else if (info.IsNamed("tr")) {
        PopTo(Nearest(table, IsTableSection) + 1);
        Push(m.name, info, inKeptTable, &m, false, 2);
    } else {
        PopTo(table + 1);
        Push(m.name, info, inKeptTable, &m, false, 3);
    }
}

void CHtmlRewriter::EnterCell()
{
    if (!InRows())
        return;
    if (!m_open[m_kept.back()].info.IsNamed("tr"))
        PushImplied(u"tr", true, 2);
    PushImplied(u"td", true, 1);
}

bool CHtmlRewriter::InRows() const
{
    return !m_kept.empty() && HoldsRows(m_open[m_kept.back()].info);
}

bool CHtmlRewriter::InTableStructure() const
{
    if (m_tables.empty() || m_tables.back().open < Lowest())
        return false;
    for (size_t k = m_open.size() - 1; k > m_tables.back().open; --k) {
        if (!IsTableSection(m_open[k].info) && !m_open[k].info.IsNamed("tr"))
            return false;
    }
    return true;
}

template <typename Pick> size_t CHtmlRewriter::Nearest(size_t table, Pick is) const
{
    for (size_t k = m_open.size() - 1; k > std::max(table, Lowest()); --k) {
        if (is(m_open[k].info))
            return k;
    }
    return table;
}

void CHtmlRewriter::PushImplied(QStringView name, bool keep, int levels)
{
    HtmlMarkup tag;
    tag.name = name;
    Push(name, LookUpHtmlElement(name), keep, &tag, false, levels);
}

void CHtmlRewriter::StartRow()
{
    if (m_tables.empty() || !m_open[m_tables.back().open].kept)
        return;
    TableGrid& grid = m_tables.back().grid;
    ++grid.rows;
    grid.next = 0;
    // A new row costs the columns known so far, and PlaceCell charges added columns for the rows
    // already there. With 3 columns a third row brings 6 cells to 9; a cell that then ends at
    // column 5 adds 2 * 3, which makes 5 by 3.
    m_gridCells += grid.columns;
    LaidOutHere().cells += grid.columns;
    m_heightPx += grid.cellPx + CurrentLinePx();
}

int CHtmlRewriter::FittingSpan(int columns) const
{
    if (columns <= 1 || m_tables.empty())
        return columns;
    const TableGrid& grid = m_tables.back().grid;
    const qsizetype room = std::max<qsizetype>(0, m_bounds.maxElements / 2 - m_gridCells);
    // Spreads what is left of half the element bound over the rows: with a bound of 1000, 100
    // cells in 10 columns and 10 rows leave 400, so 50 columns fit and a cell starting at column 5
    // may span 45.
    const qsizetype widest = grid.columns + room / std::max(1, grid.rows);
    int start = grid.next;
    while (start < int(grid.coveredTo.size()) && grid.coveredTo[size_t(start)] >= grid.rows)
        ++start;
    return int(std::clamp<qsizetype>(widest - start, 1, columns));
}

void CHtmlRewriter::PlaceCell(int columns, int rows)
{
    if (m_tables.empty())
        return;
    TableGrid& grid = m_tables.back().grid;
    while (grid.next < int(grid.coveredTo.size()) && grid.coveredTo[size_t(grid.next)] >= grid.rows)
        ++grid.next;
    const int end = grid.next + columns;
    if (int(grid.coveredTo.size()) < end)
        grid.coveredTo.resize(size_t(end), 0);
    // The last row the column is taken in: a cell of 3 rows in row 2 stores 4, so row 5 is the
    // first that may use the column again.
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
