/*
 * Presents the control's records to a tree view as rows, grouped, filtered and sorted as the
 * control asks. Rebuild filters the records, orders them and makes a pooled row for each, with
 * group rows above them and child records below. Model indexes carry a raw row pointer, so a row's
 * address and its position among its siblings must stay right for as long as the view may ask.
 * Records point back to their rows, which lets a single record be refreshed or removed without a
 * new layout. Views then read cells through data and flags, and edits return through setData.
 */
#include "platform/report/ReportModel.h"

#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecordItemDateTime.h"
#include "platform/report/ReportRecordItemNumber.h"
#include "platform/report/ReportRecordItemText.h"
#include "platform/report/ReportRecords.h"
#include "platform/report/ReportSortKeys.h"

#include <QFont>

#include <algorithm>
#include <memory>

namespace {

// The column whose cell shows a group row's text: the first one, or while it is hidden the first
// shown one in display order.
int GroupTextColumnOf(const QTreeView* view)
{
    const QHeaderView* h = view->header();
    // Logical column 0 is preferred wherever it stands on screen; display order matters only once
    // it is hidden.
    if (!h->isSectionHidden(0))
        return 0;
    for (int visual = 0; visual < h->count(); ++visual) {
        // Columns can be moved, so visual positions are translated. With the display order 2, 0, 1
        // and column 0 hidden, the first pass finds logical 2 and returns it.
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    // With every column hidden nothing is drawn, and 0 is still a usable answer for the comparison
    // in data().
    return 0;
}

// Captions and alignment of the columns, for the header only.
class ColumnCaptionModel final : public QAbstractTableModel
{
public:
    explicit ColumnCaptionModel(ReportControl* control) : m_control(control) {}
    // No rows: a header view reads just the columns and headerData.
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_control->GetColumns()->GetCount();
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const ReportColumn* c = m_control->GetColumns()->GetAt(section);
        if (!c || orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return c->GetCaption();
        // The caption takes the alignment of the column's cells, so both line up.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(c->GetAlignment());
        return {};
    }
    // The begin and end calls are protected in Qt's model class, so ReportModel needs this public
    // way in.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Both ends are included; a single column passes the same number twice.
    void Changed(int first, int last) { Q_EMIT headerDataChanged(Qt::Horizontal, first, last); }

private:
    ReportControl* m_control;
};

} // namespace

ReportModel::ReportModel(ReportControl* control)
    : QAbstractItemModel(control), m_control(control), m_headerModel(new ColumnCaptionModel(control))
{
    // Parenting hands the header model to this object, which deletes it along with itself.
    m_headerModel->setParent(this);
}

ReportModel::~ReportModel()
{
    // Clears the back pointers in the records, so records that still have a row must be alive at
    // this point.
    ForgetRows();
}

int ReportModel::CompareItems(const ReportRecordItem* a, const ReportRecordItem* b)
{
    // A missing cell sorts before a present one: null against a cell gives 0 - 1 = -1, the reverse
    // gives 1, and two nulls give 0 and count as equal.
    if (!a || !b)
        return int(a != nullptr) - int(b != nullptr);
    return a->Compare(b);
}

// Hands out the next unused row of the pool. The caller adds it to its parent's children or to
// m_top, and passes the position it will have there.
ReportRow* ReportModel::NewRow(ReportRecord* record, ReportRow* parent, int position)
{
    // Rows live in fixed blocks that never grow; a full block is followed by a new one. Growing
    // m_blocks moves the block pointers but not the rows, so row pointers held by indexes, parents
    // and records stay valid.
    if (m_blocks.empty() || m_rowsInLastBlock == kRowsPerBlock) {
        m_blocks.push_back(std::make_unique<ReportRow[]>(kRowsPerBlock));
        m_rowsInLastBlock = 0;
    }
    ReportRow* row = &m_blocks.back()[m_rowsInLastBlock++];
    row->record = record;
    row->parent = parent;
    row->position = position;
    // Group rows have no record; for the others this link is what RowOfRecord answers from.
    if (record)
        record->m_row = row;
    return row;
}

void ReportModel::ForgetRows()
{
    // Marks the old layout as gone. setData compares this number before and after an edit to learn
    // whether its index can still be used.
    ++m_layouts;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        // All blocks but the last are full. With two blocks, the first is walked for kRowsPerBlock
        // rows and the second for m_rowsInLastBlock.
        const size_t used = b + 1 < m_blocks.size() ? kRowsPerBlock : m_rowsInLastBlock;
        for (size_t i = 0; i < used; ++i) {
            ReportRow& row = m_blocks[b][i];
            // The link is cleared only if it still leads to this row; a record that has since been
            // given another row keeps that one.
            if (row.record && row.record->m_row == &row)
                row.record->m_row = nullptr;
        }
    }
    m_blocks.clear();
    m_rowsInLastBlock = 0;
    m_top.clear();
}

ReportRow* ReportModel::RowOfRecord(const ReportRecord* record)
{
    return record ? record->m_row : nullptr;
}

// Both tests must pass: the control's own filter function, if set, and then the filter text, which
// has to occur in at least one visible column. Case is ignored, and the text is matched against
// what the cell displays, not the stored value.
bool ReportModel::PassesFilter(const ReportRecord* record) const
{
    if (const ReportControl::RecordFilter& filter = m_control->GetRecordFilter(); filter && !filter(record))
        return false;
    const QString& text = m_control->GetFilterText();
    if (text.isEmpty())
        return true;
    const ReportColumns* columns = m_control->GetColumns();
    for (int c = 0; c < columns->GetCount(); ++c) {
        const ReportColumn* column = columns->GetAt(c);
        if (!column->IsVisible())
            continue;
        // Owns a cell made just for this look, so it has to live until the text has been compared.
        std::unique_ptr<ReportRecordItem> scratch;
        if (const ReportRecordItem* item = record->PeekItem(column->GetItemIndex(), &scratch))
            if (m_control->DisplayText(item).contains(text, Qt::CaseInsensitive))
                return true;
    }
    return false;
}

std::vector<ReportRecord*> ReportModel::SortedRecords(const std::vector<ReportRecord*>& records) const
{
    const ReportColumn* group = m_control->GetGroupColumn();
    const ReportColumn* sort = m_control->GetSortColumn();
    // Nothing to order by: the records come back in the order given.
    if (!group && !sort)
        return records;
    // Shared store for the key texts. Keys refer to it by offset and size, so it has to outlive
    // every comparison below.
    ReportSortTexts texts;
    struct Entry
    {
        ReportRecord* record;
        ReportSortKey group;
        ReportSortKey sort;
    };
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (ReportRecord* r : records) {
        // Keys are made once per record, ahead of sorting, so the many comparisons need not fetch
        // cells again.
        Entry e{r, {}, {}};
        if (group)
            e.group = MakeReportSortKey(r, group->GetItemIndex(), texts);
        if (sort)
            e.sort = MakeReportSortKey(r, sort->GetItemIndex(), texts);
        entries.push_back(std::move(e));
    }
    const bool ascending = m_control->IsSortAscending();
    std::vector<ReportRecord*> out;
    out.reserve(entries.size());

    // A column of texts alone: the rows are ordered by small entries that hold the first bytes
    // of their text, the rest compared only where those are equal; equal texts keep the order
    // their records were added in.
    if (!group && std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.sort.isText; })) {
        struct TextEntry
        {
            quint64 prefix;
            quint32 at;
            quint32 size;
            quint32 position;
        };
        std::vector<TextEntry> order;
        order.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const ReportSortKey& k = entries[i].sort;
            order.push_back(
                {texts.Prefix(k.textAt, k.textSize), k.textAt, k.textSize, static_cast<quint32>(i)});
        }
        std::sort(order.begin(), order.end(), [&](const TextEntry& a, const TextEntry& b) {
            int c = a.prefix == b.prefix ? 0 : (a.prefix < b.prefix ? -1 : 1);
            // Equal prefixes settle the matter only when both texts are at most 8 long. Sizes 5
            // and 8 with equal prefixes count as equal, while 8 and 12 go on to the full
            // comparison.
            if (c == 0 && (a.size > 8 || b.size > 8))
                c = texts.Compare(a.at, a.size, b.at, b.size);
            if (c != 0)
                return ascending ? c < 0 : c > 0;
            // std::sort is not stable, so the original position breaks ties. It does so in
            // ascending order even when the sort is descending.
            return a.position < b.position;
        });
        for (const TextEntry& e : order)
            out.push_back(entries[e.position].record);
        return out;
    }

    // A column of text and other cells compares text cells with their neighbours as cells.
    auto cellsForMixed = [&entries](ReportSortKey Entry::*key, const ReportColumn* column) {
        if (!column ||
            std::all_of(entries.begin(), entries.end(), [key](const Entry& e) { return (e.*key).isText; }))
            return;
        // Reached only when the column mixes text with other cells. The scratch pointer sits
        // inside the key, so a temporary cell lives as long as its entry and keeps its address
        // when sorting moves the entry.
        for (Entry& e : entries)
            if ((e.*key).isText && !(e.*key).item)
                (e.*key).item = e.record->PeekItem(column->GetItemIndex(), &(e.*key).scratch);
    };
    cellsForMixed(&Entry::group, group);
    cellsForMixed(&Entry::sort, sort);
    // Stable: rows that compare equal keep the order their records were added in.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        // The group key comes first and is always ascending; the sort direction applies only
        // within a group.
        if (group) {
            const int c = CompareReportSortKeys(a.group, b.group, texts);
            if (c != 0)
                return c < 0;
        }
        // Grouped without a sort column: records of one group count as equal and keep their order.
        if (!sort)
            return false;
        const int c = CompareReportSortKeys(a.sort, b.sort, texts);
        return ascending ? c < 0 : c > 0;
    });
    for (const Entry& e : entries)
        out.push_back(e.record);
    return out;
}

// Makes rows for child records to any depth, each level ordered before its rows are made. Holding
// `row` across the recursion is fine because pooled rows do not move.
void ReportModel::AddChildRows(ReportRow* row, ReportRecords* childs)
{
    if (!childs || childs->GetCount() == 0)
        return;
    std::vector<ReportRecord*> records;
    records.reserve(static_cast<size_t>(childs->GetCount()));
    for (int i = 0; i < childs->GetCount(); ++i)
        records.push_back(childs->GetAt(i));
    // Children are sorted like their parents, never grouped or filtered on their own.
    const ReportColumn* group = m_control->GetGroupColumn();
    std::vector<ReportRecord*> sorted = group ? records : SortedRecords(records);
    for (ReportRecord* r : sorted) {
        // The size before the push is the new child's position.
        ReportRow* child = NewRow(r, row, static_cast<int>(row->children.size()));
        row->children.push_back(child);
        AddChildRows(child, r->m_childs.get());
    }
}

// Lays out all rows anew. The old rows are dropped inside the model reset, so the view gives up
// its indexes before their row pointers become invalid.
void ReportModel::Rebuild()
{
    beginResetModel();
    ForgetRows();
    const ReportRecords* records = m_control->GetRecords();
    std::vector<ReportRecord*> shown;
    shown.reserve(static_cast<size_t>(records->GetCount()));
    for (int i = 0; i < records->GetCount(); ++i) {
        ReportRecord* r = records->GetAt(i);
        // Only top-level records are tested; the children of a record that passes are all shown.
        if (PassesFilter(r))
            shown.push_back(r);
    }
    shown = SortedRecords(shown);
    // Runs after sorting and moves the kept-last records to the end in either sort direction.
    // Being stable, it leaves the order within both parts as sorted.
    std::stable_partition(shown.begin(), shown.end(), [](const ReportRecord* r) { return !r->IsKeptLast(); });
    m_top.reserve(shown.size());
    const ReportColumn* group = m_control->GetGroupColumn();
    ReportRow* groupRow = nullptr;
    for (ReportRecord* r : shown) {
        ReportRow* parentRow = nullptr;
        if (group) {
            std::unique_ptr<ReportRecordItem> scratch;
            const ReportRecordItem* item = r->PeekItem(group->GetItemIndex(), &scratch);
            const QString caption = item ? item->GetGroupCaption() : QString();
            // A caption is compared with the current group's only, so equal captions must be
            // neighbours to share a row. Captions A, B and then a kept-last A give three group
            // rows: A, B, A.
            if (!groupRow || caption != groupRow->groupCaption) {
                groupRow = NewRow(nullptr, nullptr, static_cast<int>(m_top.size()));
                groupRow->groupCaption = caption;
                m_top.push_back(groupRow);
            }
            parentRow = groupRow;
        }
        // Positions count within the row's own list: under its group when grouped, otherwise at
        // the top level.
        std::vector<ReportRow*>& siblings = parentRow ? parentRow->children : m_top;
        ReportRow* row = NewRow(r, parentRow, static_cast<int>(siblings.size()));
        siblings.push_back(row);
        AddChildRows(row, r->m_childs.get());
    }
    endResetModel();
}

void ReportModel::Clear()
{
    // The records go after their rows.
    m_editedRecord = nullptr;
    beginResetModel();
    ForgetRows();
    endResetModel();
}

void ReportModel::DetachSubtree(ReportRow* row)
{
    // The row stays in the pool until the next layout, pointing at nothing.
    if (row->record && row->record->m_row == row)
        row->record->m_row = nullptr;
    // ForgetRows later walks this pooled row too. With the pointer cleared it does not touch a
    // record that may have been deleted by then.
    row->record = nullptr;
    for (ReportRow* c : row->children)
        DetachSubtree(c);
    row->children.clear();
}

void ReportModel::RemoveRecordRow(ReportRecord* record)
{
    // Tells a setData call still in progress that its record is going, so that it does not report
    // a change for it.
    if (record == m_editedRecord)
        m_editedRecord = nullptr;
    // Rows of the record's children go with it; children shown elsewhere cannot exist.
    if (record->m_childs)
        for (int i = 0; i < record->m_childs->GetCount(); ++i)
            if (ReportRow* r = record->m_childs->GetAt(i)->m_row; r && r->parent != record->m_row)
                RemoveRecordRow(record->m_childs->GetAt(i));
    ReportRow* row = record->m_row;
    if (!row)
        return;
    ReportRow* parentRow = row->parent;
    std::vector<ReportRow*>& siblings = parentRow ? parentRow->children : m_top;
    const int pos = row->position;
    // The view must hear of the removal while the row is still in place, with the position it has
    // now.
    beginRemoveRows(parentRow ? IndexOf(parentRow, 0) : QModelIndex(), pos, pos);
    siblings.erase(siblings.begin() + pos);
    // The following rows move up before endRemoveRows, since indexes are built from `position`.
    // Removing position 1 of four turns positions 2 and 3 into 1 and 2.
    for (size_t i = static_cast<size_t>(pos); i < siblings.size(); ++i)
        siblings[i]->position = static_cast<int>(i);
    endRemoveRows();
    // Done after the view has finished, because it may still ask about the row during the removal.
    DetachSubtree(row);
    // A group left without rows goes too.
    if (parentRow && parentRow->IsGroupRow() && parentRow->children.empty()) {
        // A second removal of its own, begun after the first has ended, as Qt does not allow one
        // change to cover two parents.
        const int gpos = parentRow->position;
        beginRemoveRows({}, gpos, gpos);
        m_top.erase(m_top.begin() + gpos);
        for (size_t i = static_cast<size_t>(gpos); i < m_top.size(); ++i)
            m_top[i]->position = static_cast<int>(i);
        endRemoveRows();
    }
}

void ReportModel::RecordChanged(const ReportRecord* record)
{
    // A record without a row, such as one filtered out, has nothing to redraw. The column check
    // keeps the last column from becoming -1.
    if (const ReportRow* row = RowOfRecord(record); row && columnCount() > 0)
        Q_EMIT dataChanged(IndexOf(row, 0), IndexOf(row, columnCount() - 1));
}

void ReportModel::ColumnsReset()
{
    // The rows are kept: a change of columns alters what is shown of them, not their layout.
    beginResetModel();
    endResetModel();
    static_cast<ColumnCaptionModel*>(m_headerModel)->Reset();
}

void ReportModel::ColumnChanged(int column)
{
    // The header view may listen to either model, so both announce the change.
    static_cast<ColumnCaptionModel*>(m_headerModel)->Changed(column, column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ReportModel::HeaderChanged()
{
    const int n = columnCount();
    if (n > 0) {
        static_cast<ColumnCaptionModel*>(m_headerModel)->Changed(0, n - 1);
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, n - 1);
    }
}

ReportRow* ReportModel::RowOf(const QModelIndex& index) const
{
    // An index of another model would carry a foreign pointer, so it is refused before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<ReportRow*>(index.internalPointer());
}

QModelIndex ReportModel::IndexOf(const ReportRow* row, int column) const
{
    if (!row)
        return {};
    // The row pointer travels in the index and RowOf reads it back, so `position` has to be
    // current here.
    return createIndex(row->position, column, const_cast<ReportRow*>(row));
}

ReportColumn* ReportModel::ColumnAt(int column) const
{
    return m_control->GetColumns()->GetAt(column);
}

ReportRecordItem* ReportModel::ItemAt(const QModelIndex& index) const
{
    const ReportRow* row = RowOf(index);
    const ReportColumn* column = ColumnAt(index.column());
    if (!row || !row->record || !column)
        return nullptr;
    return row->record->GetItem(column->GetItemIndex());
}

QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    const std::vector<ReportRow*>* rows = &m_top;
    if (parent.isValid()) {
        // Children hang on column 0 alone, in agreement with rowCount and parent().
        if (parent.column() != 0)
            return {};
        rows = &RowOf(parent)->children;
    }
    if (row >= static_cast<int>(rows->size()))
        return {};
    return createIndex(row, column, (*rows)[static_cast<size_t>(row)]);
}

QModelIndex ReportModel::parent(const QModelIndex& child) const
{
    const ReportRow* row = RowOf(child);
    if (!row || !row->parent)
        return {};
    return IndexOf(row->parent, 0);
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_top.size());
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(RowOf(parent)->children.size());
}

int ReportModel::columnCount(const QModelIndex&) const
{
    return m_control->GetColumns()->GetCount();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    const ReportRow* row = RowOf(index);
    if (!row)
        return {};
    ReportColumn* column = ColumnAt(index.column());
    ReportRecordItem* item = ItemAt(index);
    switch (role) {
    case Qt::DisplayRole:
        // A group row's text appears in one cell; its other cells stay empty.
        if (row->IsGroupRow())
            return index.column() == GroupTextColumnOf(m_control)
                       ? QVariant(m_control->GroupRowText(row->groupCaption, row->position))
                       : QVariant();
        return item ? m_control->DisplayText(item) : QString();
    case Qt::EditRole:
        return item ? item->GetEditText() : QVariant();
    case Qt::CheckStateRole:
        if (item && item->HasCheckbox())
            return item->IsChecked() ? Qt::Checked : Qt::Unchecked;
        // An invalid value, unlike Qt::Unchecked, makes the view draw no check box.
        return {};
    case Qt::TextAlignmentRole:
        if (row->IsGroupRow() || !column)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant::fromValue(column->GetAlignment());
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        ReportDrawArgs args;
        args.control = m_control;
        args.record = row->record;
        args.column = row->IsGroupRow() ? nullptr : column;
        args.item = item;
        args.groupRow = row->IsGroupRow();
        args.groupCaption = row->groupCaption;
        args.displayRow = row->position;
        ReportItemMetrics metrics;
        // The record fills in the metrics first and the control gets the same ones afterwards, so
        // the control has the last word. Group rows have no record and are styled by the control
        // alone.
        if (row->record)
            row->record->GetItemMetrics(args, &metrics);
        m_control->GetItemMetrics(args, &metrics);
        // Without a valid colour an empty value is returned and the view uses its own.
        if (role == Qt::ForegroundRole)
            return metrics.foreground.isValid() ? QVariant(metrics.foreground) : QVariant();
        if (role == Qt::BackgroundRole)
            return metrics.background.isValid() ? QVariant(metrics.background) : QVariant();
        // Group rows are bold whatever the metrics say; other rows return no font unless bold is
        // asked for.
        if (!metrics.bold && !row->IsGroupRow())
            return {};
        QFont font = m_control->font();
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const ReportRow* row = RowOf(index);
    ReportRecordItem* item = ItemAt(index);
    ReportColumn* column = ColumnAt(index.column());
    if (!row || !item)
        return false;
    // The flags are checked here as well, so a direct call cannot change a cell that the view
    // would not let the user edit.
    const Qt::ItemFlags f = flags(index);
    if (role == Qt::CheckStateRole) {
        if (!(f & Qt::ItemIsUserCheckable))
            return false;
        // Only Qt::Checked sets the mark; a partial state counts as unchecked.
        item->SetChecked(value.toInt() == Qt::Checked);
        Q_EMIT dataChanged(index, index);
    } else if (role == Qt::EditRole) {
        if (!(f & Qt::ItemIsEditable))
            return false;
        // A cell committed as it shows changes nothing: its record keeps what it holds (a stored
        // amount finer than the cents it shows among it).
        if (value.toString() == item->GetEditText())
            return true;
        ReportRecord* record = row->record;
        // Taken before the edit hook runs, so the signal afterwards does not depend on the column.
        const int itemIndex = column->GetItemIndex();
        ReportEditArgs args{m_control, record, column, item};
        // The edit hook may change other cells of the line, and the bill's editor may answer the
        // change by laying the rows out again or by making its records anew: then `index`,
        // `row` and `item` are gone, and the new layout is drawn whole.
        const quint64 layout = m_layouts;
        // Clear and RemoveRecordRow set this to null if they take the record away during the hook.
        // A mere Rebuild changes only m_layouts, so then dataChanged is left out but valueChanged
        // is still sent.
        m_editedRecord = record;
        item->OnEditChanged(args, value.toString());
        const bool recordKept = m_editedRecord != nullptr;
        m_editedRecord = nullptr;
        // The whole line is refreshed, not just the edited cell, since the hook may have changed
        // its neighbours.
        if (layout == m_layouts)
            Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
        if (recordKept)
            Q_EMIT m_control->valueChanged(record, itemIndex);
        return true;
    } else {
        return false;
    }
    // Only the check box branch gets here; a text edit has sent its own signal and returned.
    Q_EMIT m_control->valueChanged(row->record, column->GetItemIndex());
    return true;
}

// Cheap tests come first, so a cell is looked at only when the column, the record and the edit
// setting leave the answer open.
Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    const ReportRow* row = RowOf(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view asks for the flags of every row when it lays them out: a row without children says
    // so, and the cell is only looked at (a list of 100,000 rows makes no cell for it).
    if (row->children.empty() && !row->IsGroupRow())
        f |= Qt::ItemNeverHasChildren;
    const ReportColumn* column = ColumnAt(index.column());
    if (!column || !column->IsEditable())
        return f;
    if (!row->record)
        return f;
    // A plain text cell not made yet would be an editable text without a check box.
    if (row->record->IsPlainTextUnmade(column->GetItemIndex()))
        return m_control->IsAllowEdit() ? f | Qt::ItemIsEditable : f;
    // Where nothing is typed, only a check box adds to the flags: a cell that can have none is
    // not made for them.
    if (!m_control->IsAllowEdit() && row->record->IsUncheckableUnmade(column->GetItemIndex()))
        return f;
    std::unique_ptr<ReportRecordItem> scratch;
    const ReportRecordItem* item = row->record->PeekItem(column->GetItemIndex(), &scratch);
    if (!item || !item->IsEditable())
        return f;
    // Set before the edit setting is tested, so check boxes can still be clicked in a list where
    // typing is off.
    if (item->HasCheckbox())
        f |= Qt::ItemIsUserCheckable;
    if (!m_control->IsAllowEdit())
        return f;
    // A bare check cell has no text to edit.
    const bool textual = dynamic_cast<const ReportRecordItemText*>(item) ||
                         dynamic_cast<const ReportRecordItemNumber*>(item) ||
                         dynamic_cast<const ReportRecordItemDateTime*>(item);
    // A cell with a check box is editable only if it is also text, number or date; one without a
    // check box is editable whatever its type.
    if (textual || !item->HasCheckbox())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions come from the header model, so both models give the same answer.
    return m_headerModel->headerData(section, orientation, role);
}
