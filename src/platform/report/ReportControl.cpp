/*
 * Shows records as rows of a Qt tree view and keeps the model, the header and the selection in
 * step with the record and column objects. Populate has the model rebuild its rows, then puts
 * expansion, focus and selection back by record, because row indexes do not outlive a rebuild. The
 * sort, group and filter setters leave the rows as they are until the next Populate, which header
 * clicks and the filter box call themselves. Widths and visibility go from columns to header
 * sections and dragged widths come back, with m_syncingHeader stopping one side from echoing the
 * other.
 */
#include "platform/report/ReportControl.h"

#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportDelegate.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportHeader.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItemDateTime.h"
#include "platform/report/ReportRecordItemNumber.h"
#include "platform/report/ReportRecordItemText.h"
#include "platform/report/ReportRecords.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Group rows span the list from its first column while that column is shown; over a hidden first
// column a spanning row would show nothing, so its text then stays in a cell of its own.
void SpanGroupRows(QTreeView* view, const ReportModel* model, bool grouped)
{
    if (!grouped)
        return;
    // Section 0 is the first column created, wherever the user has dragged it, so hiding the
    // leftmost column on screen does not by itself change the spanning.
    const bool span = !view->header()->isSectionHidden(0);
    for (const ReportRow* row : model->TopRows())
        view->setFirstColumnSpanned(row->position, {}, span);
}

} // namespace

ReportControl::ReportControl(QWidget* parent)
    : QTreeView(parent), m_records(std::make_unique<ReportRecords>(this)),
      m_columns(std::make_unique<ReportColumns>(this)), m_gridColor(192, 192, 192)
{
    // The order of these steps matters: setModel creates the selection model that is connected
    // further down, and SetReportHeader uses both the model and the column list.
    m_model = new ReportModel(this);
    setModel(m_model);
    SetReportHeader(new ReportHeader(this));
    m_delegate = new ReportDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // The order numbers are updated before the signal goes out, so a handler that
                // calls GetSelectedRecords gets the new order.
                TrackSelection(selected, deselected);
                Q_EMIT selectionChanged();
            });
    // The open or closed state is kept in the record, which outlives its row, and RestoreExpanded
    // reads it back after a rebuild. Group rows have no record, so nothing is stored for them.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (ReportRow* row = m_model->RowOf(index); row && row->record)
            row->record->SetExpanded(true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (ReportRow* row = m_model->RowOf(index); row && row->record)
            row->record->SetExpanded(false);
    });
}

ReportControl::~ReportControl()
{
    // Rows go before the records and columns they point at, and the view and header stop
    // asking the model before the columns go.
    m_model->Clear();
    setModel(nullptr);
    m_records.reset();
    m_columns.reset();
}

// ---- records and rows

void ReportControl::AppendRecord(ReportRecord* record)
{
    m_records->Add(record);
}

// Empties the records, the rows and the selection order together, since the last two hold plain
// pointers to records. Columns, sorting, grouping and filters stay as they are.
void ReportControl::ResetContent()
{
    m_records->RemoveAll();
    m_model->Clear();
    m_selectSeq.clear();
}

void ReportControl::RecordAboutToBeRemoved(ReportRecord* record)
{
    m_model->RemoveRecordRow(record);
    // The entry goes with the row: the key is an address, and a later record created at the same
    // address would otherwise inherit the old number.
    m_selectSeq.remove(record);
}

void ReportControl::AllRecordsAboutToBeRemoved(ReportRecords* records)
{
    // The list's own collection is dropped in one step. For another collection, such as one nested
    // below a record, the rows of its members go one by one and the other rows stay.
    if (records == m_records.get()) {
        m_model->Clear();
        m_selectSeq.clear();
        return;
    }
    for (int i = 0; i < records->GetCount(); ++i)
        RecordAboutToBeRemoved(records->GetAt(i));
}

void ReportControl::Populate()
{
    // Selection and focus are noted as records before the rebuild, because the indexes that
    // express them go with the old rows.
    const std::vector<ReportRecord*> selected = GetSelectedRecords();
    ReportRecord* focused = GetFocusedRecord();
    m_model->Rebuild();
    // Cleared here as well as in SelectRecords, which returns at once when nothing was selected
    // and would leave old numbers behind.
    m_selectSeq.clear();

    // Expand marks and their indent are shown if the list is grouped or some top row has children;
    // a flat list keeps its text at the left edge.
    bool nested = m_groupColumn != nullptr;
    for (const ReportRow* row : m_model->TopRows())
        if (!row->children.empty())
            nested = true;
    setRootIsDecorated(nested);
    SpanGroupRows(this, m_model, m_groupColumn != nullptr);
    if (nested)
        RestoreExpanded({});

    // NoUpdate moves the focus without touching the selection, which is restored separately below.
    // A focused record that the filter now leaves out has no row, so the focus is not put back.
    if (focused)
        if (ReportRow* row = ReportModel::RowOfRecord(focused))
            selectionModel()->setCurrentIndex(m_model->IndexOf(row, 0), QItemSelectionModel::NoUpdate);
    SelectRecords(selected);
    viewport()->update();
}

void ReportControl::RedrawRecord(const ReportRecord* record)
{
    m_model->RecordChanged(record);
}

// Works down from the given parent, where an invalid index stands for the top level. Rows without
// children are passed over, as they have no state to restore.
void ReportControl::RestoreExpanded(const QModelIndex& parent)
{
    const int n = m_model->rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex index = m_model->index(r, 0, parent);
        const ReportRow* row = m_model->RowOf(index);
        if (row->children.empty())
            continue;
        // A group row opens again at each Populate, even if the user had closed it. It is tested
        // first because it has no record to ask.
        setExpanded(index, row->IsGroupRow() || row->record->IsExpanded());
        RestoreExpanded(index);
    }
}

std::vector<ReportRecord*> ReportControl::GetDisplayedRecords() const
{
    // A depth-first walk with its own stack. Rows are pushed in reverse so that they come off in
    // display order: with A holding a1, followed by B, the stack starts as B, A and the result is
    // A, a1, B.
    std::vector<ReportRecord*> out;
    std::vector<const ReportRow*> stack;
    const auto& top = m_model->TopRows();
    out.reserve(top.size());
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        const ReportRow* row = stack.back();
        stack.pop_back();
        if (row->record)
            out.push_back(row->record);
        for (auto it = row->children.rbegin(); it != row->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

int ReportControl::GetRowCount() const
{
    // Walks the rows and builds the full list on each call, so keep the result rather than calling
    // this in a loop.
    return static_cast<int>(GetDisplayedRecords().size());
}

QModelIndex ReportControl::IndexOf(ReportRecord* record, int column) const
{
    return m_model->IndexOf(ReportModel::RowOfRecord(record), column);
}

// ---- columns

ReportColumn* ReportControl::AddColumn(ReportColumn* column)
{
    return m_columns->Add(column);
}

void ReportControl::ColumnsChanged()
{
    // The remembered pointers are only compared with the current columns, not followed. A sort or
    // group column that has left the list is forgotten here, before anything can use it.
    bool sortFound = false;
    bool groupFound = false;
    for (int i = 0; i < m_columns->GetCount(); ++i) {
        sortFound = sortFound || m_columns->GetAt(i) == m_sortColumn;
        groupFound = groupFound || m_columns->GetAt(i) == m_groupColumn;
    }
    if (!sortFound)
        m_sortColumn = nullptr;
    if (!groupFound)
        m_groupColumn = nullptr;
    // The model is told first, because ApplyColumnsToHeader sets up no more sections than the
    // header has at that moment.
    m_model->ColumnsReset();
    ApplyColumnsToHeader();
}

void ReportControl::ApplyColumnsToHeader()
{
    QHeaderView* h = header();
    // Resizing and hiding sections makes the header report new sizes; the flag keeps those reports
    // from being written back into the columns.
    m_syncingHeader = true;
    // Column 0 carries the tree marks when no column claims them; if several do, the last one
    // wins.
    int tree = 0;
    for (int i = 0; i < m_columns->GetCount() && i < h->count(); ++i) {
        const ReportColumn* c = m_columns->GetAt(i);
        h->setSectionResizeMode(i, c->IsResizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
        h->resizeSection(i, c->GetWidth());
        h->setSectionHidden(i, !c->IsVisible());
        if (c->IsTreeColumn())
            tree = i;
    }
    setTreePosition(tree);
    // Section -1 takes the sort mark off the header.
    h->setSortIndicator(m_sortColumn ? m_sortColumn->GetIndex() : -1,
                        m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_syncingHeader = false;
}

void ReportControl::ColumnChanged(ReportColumn* column)
{
    const int i = column->GetIndex();
    QHeaderView* h = header();
    if (i < 0 || i >= h->count())
        return;
    m_syncingHeader = true;
    // A hidden section reports a size of 0, so the width is compared for shown columns only.
    if (h->sectionSize(i) != column->GetWidth() && column->IsVisible())
        h->resizeSection(i, column->GetWidth());
    // One side says hidden and the other says visible, so equal values mean that they disagree and
    // the header must follow the column.
    if (h->isSectionHidden(i) == column->IsVisible()) {
        h->setSectionHidden(i, !column->IsVisible());
        // A width changed while the column was hidden was not passed to the header, so it is
        // applied on showing. The spanning is then redone, as the column may be the first one.
        if (column->IsVisible())
            h->resizeSection(i, column->GetWidth());
        SpanGroupRows(this, m_model, m_groupColumn != nullptr);
    }
    if (column->IsTreeColumn())
        setTreePosition(i);
    m_syncingHeader = false;
    // Skipped only when this column wraps and the view already does. A column that does not wrap
    // may have been the last one that did, so the others have to be looked at again.
    if (column->IsWordWrap() != wordWrap() || !column->IsWordWrap())
        UpdateRowHeightMode();
    m_model->ColumnChanged(i);
    viewport()->update();
}

// ---- selection and focus

void ReportControl::SetMultipleSelection(bool on)
{
    m_multipleSelection = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ReportControl::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Ranges, not indexes: selecting 100,000 rows gives one range, not two million indexes.
    for (const QItemSelectionRange& range : deselected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (const ReportRow* row = m_model->RowOf(m_model->index(r, 0, range.parent()));
                row && row->record)
                m_selectSeq.remove(row->record);
    // Numbers only grow, and a row that already has one keeps it, so extending a selection does
    // not reorder it. Clicking row 5 and then adding row 2 gives row 5 the lower number. Column 0
    // stands for the whole row.
    for (const QItemSelectionRange& range : selected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (const ReportRow* row = m_model->RowOf(m_model->index(r, 0, range.parent()));
                row && row->record)
                if (!m_selectSeq.contains(row->record))
                    m_selectSeq.insert(row->record, m_nextSeq++);
}

std::vector<ReportRecord*> ReportControl::GetSelectedRecords() const
{
    std::vector<ReportRecord*> out;
    const QItemSelectionModel* sm = selectionModel();
    if (!sm)
        return out;
    for (const QItemSelectionRange& range : sm->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (const ReportRow* row = m_model->RowOf(m_model->index(r, 0, range.parent()));
                row && row->record)
                out.push_back(row->record);
    // A row selected in several columns' ranges appears once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::stable_sort(out.begin(), out.end(), [this](ReportRecord* a, ReportRecord* b) {
        return m_selectSeq.value(a, UINT64_MAX) < m_selectSeq.value(b, UINT64_MAX);
    });
    return out;
}

void ReportControl::SelectRecords(const std::vector<ReportRecord*>& records)
{
    if (records.empty())
        return;
    // Contiguous rows under one parent become one range.
    std::vector<const ReportRow*> rows;
    for (ReportRecord* r : records)
        if (const ReportRow* row = ReportModel::RowOfRecord(r))
            rows.push_back(row);
    // Brings rows of one parent together in ascending position. The order among the parents has no
    // meaning, so comparing their addresses is enough.
    std::sort(rows.begin(), rows.end(), [](const ReportRow* a, const ReportRow* b) {
        return a->parent != b->parent ? a->parent < b->parent : a->position < b->position;
    });
    QItemSelection selection;
    const int last = m_model->columnCount() - 1;
    // Extends j while the next row is the next sibling. Positions 3, 4, 5 and 9 under one parent
    // give two ranges, 3 to 5 and 9 alone.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1]->parent == rows[i]->parent &&
               rows[j + 1]->position == rows[j]->position + 1)
            ++j;
        selection.select(m_model->IndexOf(rows[i], 0), m_model->IndexOf(rows[j], std::max(0, last)));
        i = j + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Keep the order the user selected them in.
    m_selectSeq.clear();
    for (ReportRecord* r : records)
        if (ReportModel::RowOfRecord(r))
            m_selectSeq.insert(r, m_nextSeq++);
}

ReportRecord* ReportControl::GetFocusedRecord() const
{
    const ReportRow* row = m_model->RowOf(currentIndex());
    // Null both when nothing has the focus and when a group row has it.
    return row ? row->record : nullptr;
}

bool ReportControl::SetFocusedRecord(ReportRecord* record)
{
    const QModelIndex index = IndexOf(record, 0);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

void ReportControl::SelectAllRows()
{
    if (m_multipleSelection)
        selectAll();
}

void ReportControl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    const ReportRow* row = m_model->RowOf(current);
    // Moving onto a group row reports null, so handlers must accept a change of focus without a
    // record.
    Q_EMIT focusChanged(row ? row->record : nullptr);
}

// ---- sorting, grouping, filter

void ReportControl::SetSortColumn(ReportColumn* column, bool ascending)
{
    // The header mark moves at once, but the rows keep their order until Populate. This lets a
    // caller change sorting, grouping and filter and pay for one rebuild.
    m_sortColumn = column;
    m_sortAscending = ascending;
    header()->setSortIndicator(column ? column->GetIndex() : -1,
                               ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Q_EMIT sortChanged();
}

void ReportControl::HeaderClicked(int logicalIndex)
{
    ReportColumn* column = m_columns->GetAt(logicalIndex);
    if (!column || !column->IsSortable()) {
        // The header flipped its mark on its own; put back ours.
        header()->setSortIndicator(m_sortColumn ? m_sortColumn->GetIndex() : -1,
                                   m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    // A second click on the sort column reverses it, and another column starts ascending. With
    // Name ascending, clicking Name gives descending, then clicking Date gives Date ascending.
    // sortChanged goes out before Populate, so its handlers still see the old row order.
    SetSortColumn(column, column == m_sortColumn ? !m_sortAscending : true);
    Populate();
}

void ReportControl::SetGroupColumn(ReportColumn* column)
{
    m_groupColumn = column;
}

void ReportControl::SetFilterText(const QString& text)
{
    m_filterText = text;
}

void ReportControl::AttachFilterEdit(QLineEdit* edit, const QString& hint)
{
    edit->setPlaceholderText(hint);
    // textChanged also fires when code sets the text, so filling the box from a program filters
    // the list too. Each change rebuilds the rows.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        SetFilterText(text);
        Populate();
    });
}

// ---- editing

bool ReportControl::IsRowReachable(const QModelIndex& index) const
{
    // Only the ancestors have to be open; the row's own state does not matter. An invalid index
    // has no parent, skips the loop and gives false at the end.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        if (!isExpanded(p))
            return false;
    return index.isValid();
}

bool ReportControl::EditItem(ReportRecord* record, ReportColumn* column)
{
    if (!record || !column)
        return false;
    const QModelIndex index = IndexOf(record, column->GetIndex());
    if (!IsRowReachable(index) || !(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    // The cell gets the focus before the editor opens, as IsEditing callers take the edited row to
    // be the focused one.
    setCurrentIndex(index);
    scrollTo(index);
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void ReportControl::EditorClosedWithEnter(const QModelIndex& index)
{
    // Posted, as the editor is still closing when Enter arrives.
    const QPersistentModelIndex persistent(index);
    QTimer::singleShot(0, this, [this, persistent]() {
        const ReportRow* row = m_model->RowOf(persistent);
        if (!persistent.isValid() || !row || !row->record)
            return;
        OnEditEnter(row->record, m_model->ColumnAt(persistent.column()));
    });
}

void ReportControl::OnEditEnter(ReportRecord*, ReportColumn*) {}

// ---- look

void ReportControl::EnableMarkup(bool on)
{
    m_markup = on;
    UpdateRowHeightMode();
    viewport()->update();
}

void ReportControl::SetGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void ReportControl::SetGridColor(const QColor& color)
{
    m_gridColor = color;
    viewport()->update();
}

void ReportControl::SetAlternateRowColor(const QColor& color)
{
    m_alternateColor = color;
    // An invalid colour leaves the palette untouched and just turns the striping off.
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::AlternateBase, color);
        setPalette(p);
    }
    setAlternatingRowColors(color.isValid());
}

void ReportControl::SetHighlightColors(const QColor& background, const QColor& text)
{
    m_highlightBackground = background;
    m_highlightText = text;
    viewport()->update();
}

void ReportControl::SetEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void ReportControl::SetFixedRowHeight(bool on)
{
    m_fixedRowHeight = on;
    UpdateRowHeightMode();
    AdjustLayout();
}

void ReportControl::UpdateRowHeightMode()
{
    // Rows of one height are far quicker to lay out; they can differ only when text wraps or
    // markup (pictures) is shown.
    bool wrap = false;
    for (int i = 0; i < m_columns->GetCount(); ++i)
        wrap = wrap || m_columns->GetAt(i)->IsWordWrap();
    setWordWrap(wrap);
    // The fixed height setting wins over both wrapping and markup. Without it, one wrapping column
    // or enabled markup is enough to have rows measured one by one.
    setUniformRowHeights(m_fixedRowHeight || (!wrap && !m_markup));
}

void ReportControl::AdjustLayout()
{
    doItemsLayout();
    viewport()->update();
}

// ---- header

ReportHeader* ReportControl::GetReportHeader() const
{
    return qobject_cast<ReportHeader*>(header());
}

void ReportControl::SetReportHeader(ReportHeader* h)
{
    // Read while the old header is still in place, since the display order lives there. The new
    // header starts in creation order and is given this order at the end, once its sections exist.
    const std::vector<ReportColumn*> order = m_columns->GetDisplayOrder();
    // The header gets its own model before setHeader, which would otherwise give it the view's
    // model.
    h->setModel(m_model->HeaderModel());
    setHeader(h);
    // Set after setHeader, because the tree view pins the first section when it takes a header.
    h->setFirstSectionMovable(true);
    h->setSortIndicatorShown(true);
    h->setSectionsClickable(true); // the tree view turns clicks off when it does not sort itself
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::sectionClicked, this, &ReportControl::HeaderClicked);
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section is reported as size 0. Ignoring that keeps the column's width for when
        // it is shown again.
        if (m_syncingHeader || size <= 0)
            return;
        if (ReportColumn* c = m_columns->GetAt(logical)) {
            m_syncingHeader = true;
            c->SetWidth(size);
            m_syncingHeader = false;
        }
    });
    connect(h, &QHeaderView::customContextMenuRequested, this, [this, h](const QPoint& pos) {
        Q_EMIT headerContextMenu(GetReportHeader()->HitTest(pos), h->mapToGlobal(pos));
    });
    ApplyColumnsToHeader();
    m_columns->SetDisplayOrder(order);
}

ReportColumn* ReportControl::HitTestHeaderColumn(const QPoint& point) const
{
    const ReportHeader* h = GetReportHeader();
    if (!h)
        return nullptr;
    // The point is given in the list's coordinates and the header works in its own. Without the
    // bounds test, a point over the rows could match a header by its x alone.
    const QPoint p = h->mapFrom(this, point);
    if (!h->rect().contains(p))
        return nullptr;
    return h->HitTest(p);
}

// ---- hit testing

ReportHitInfo ReportControl::HitTest(const QPoint& viewportPoint) const
{
    ReportHitInfo info;
    const QModelIndex index = indexAt(viewportPoint);
    const ReportRow* row = m_model->RowOf(index);
    if (row) {
        info.record = row->record;
        info.groupRow = row->IsGroupRow();
        info.column = m_model->ColumnAt(index.column());
    } else {
        // Below the last row the column is found from x alone. Right of the last section the
        // header answers -1, which GetAt turns into null.
        info.column = m_columns->GetAt(header()->logicalIndexAt(viewportPoint.x()));
    }
    if (const ReportRecordItem* item = m_model->ItemAt(index)) {
        const QRect cell = visualRect(index);
        for (int k = 0; k < item->GetButtonCount(); ++k)
            if (ReportDelegate::ButtonRect(item, cell, k).contains(viewportPoint))
                info.buttonIndex = k;
    }
    return info;
}

int ReportControl::HitTestLink(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return -1;
    // The option the list paints its items with, so that the links are found where they are drawn.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return m_delegate->LinkAt(option, index, viewportPoint);
}

// ---- metrics

void ReportControl::GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics)
{
    if (m_metricsHandler)
        m_metricsHandler(args, metrics);
}

QString ReportControl::DisplayText(const ReportRecordItem* item) const
{
    QString caption = item->GetCaption();
    // Tags are stripped only while markup is on; otherwise the caption is shown as written, tags
    // included.
    if (m_markup && ReportMarkup::IsMarkup(caption))
        return ReportMarkup::PlainText(caption);
    return caption;
}

QString ReportControl::GetRecordItemText(const ReportRecordItem* item)
{
    // A missing cell gives empty text. The typed items below give their value rather than their
    // caption, and an item of another type falls through to its caption.
    if (!item)
        return {};
    if (const auto* t = dynamic_cast<const ReportRecordItemText*>(item))
        return t->GetValue();
    if (const auto* n = dynamic_cast<const ReportRecordItemNumber*>(item))
        return n->FormatValue(QStringLiteral("%.2f"));
    if (const auto* d = dynamic_cast<const ReportRecordItemDateTime*>(item))
        return FormatReportDate(d->GetDate(), d->GetTime(), ReportRecordItemDateTime::DefaultFormat());
    return item->GetCaption();
}

// ---- events

void ReportControl::keyPressEvent(QKeyEvent* event)
{
    // Handled before the tree view sees the key, so that SelectAllRows decides. In single
    // selection the key is used up without effect.
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAllRows();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ReportControl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Taken before the base class handles the release, since that can end an edit or run handlers
    // that lay the rows out again, and the point would then name another cell.
    const ReportHitInfo hit = HitTest(p);
    const int link = event->button() == Qt::LeftButton ? HitTestLink(p) : -1;
    // A handler may delete the list itself, so it is checked before members are used again.
    QPointer<ReportControl> self(this);
    QTreeView::mouseReleaseEvent(event);
    if (!self || event->button() != Qt::LeftButton || !hit.record || !hit.column)
        return;
    // The record may be gone if a handler refilled the list; each signal checks it still shows.
    ReportRecord* record = hit.record;
    // Read before the first signal, whose handler might replace the columns.
    const int itemIndex = hit.column->GetItemIndex();
    // A button wins over a link under the same point, and itemClicked follows either of them while
    // the record still has a row.
    if (hit.buttonIndex >= 0)
        Q_EMIT itemButtonClicked(record, itemIndex, hit.buttonIndex);
    else if (link >= 0)
        Q_EMIT hyperlinkClicked(record, itemIndex, link);
    if (self && ReportModel::RowOfRecord(record))
        Q_EMIT itemClicked(record, itemIndex);
}

void ReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ReportHitInfo hit = HitTest(event->position().toPoint());
    QPointer<ReportControl> self(this);
    QTreeView::mouseDoubleClickEvent(event);
    if (self && event->button() == Qt::LeftButton && hit.record && ReportModel::RowOfRecord(hit.record))
        Q_EMIT itemDoubleClicked(hit.record, hit.column ? hit.column->GetItemIndex() : -1);
}

void ReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    const ReportHitInfo hit = HitTest(event->pos());
    // A right click on a row that is not selected selects it first.
    if (hit.record) {
        const QModelIndex index = IndexOf(hit.record, 0);
        // A row that is already selected keeps the whole selection, so a menu can act on several
        // records.
        if (!selectionModel()->isSelected(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    }
    // Sent over empty space too: the record is then null, while the item index is still that of
    // the column at that x, or -1 right of the last one.
    Q_EMIT itemRightClicked(hit.record, hit.column ? hit.column->GetItemIndex() : -1, event->globalPos());
}

void ReportControl::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // Opened after the base class has finished, as two painters cannot be active on the viewport
    // at once.
    QPainter painter(viewport());
    if (m_model->rowCount() == 0 && !m_emptyText.isEmpty()) {
        painter.drawText(viewport()->rect().adjusted(0, 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         m_emptyText);
        return;
    }
    if (!m_gridLines)
        return;
    // The grid goes on below the last row.
    int bottom = 0;
    // The lowest row is found by going from the last top row to its last child for as long as the
    // row is open. With a last group open over three records, that is the third record. An empty
    // list starts the grid at 0.
    if (m_model->rowCount() > 0) {
        QModelIndex last = m_model->index(m_model->rowCount() - 1, 0);
        while (isExpanded(last) && m_model->rowCount(last) > 0)
            last = m_model->index(m_model->rowCount(last) - 1, 0, last);
        bottom = visualRect(last).bottom() + 1;
    }
    if (bottom >= viewport()->height())
        return;
    painter.setPen(m_gridColor);
    const QHeaderView* h = header();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        // The last pixel inside the section: one that starts at 100 and is 80 wide gets its line
        // at 179.
        const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
        painter.drawLine(x, bottom, x, viewport()->height());
    }
}
