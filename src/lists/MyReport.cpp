/*
 * Keeps a report list's column layout in an INI file and adds the list's common look and row
 * helpers. The saved values are first read into members, then laid over freshly built columns, and
 * finally written back from the columns on display. Two numberings run through this: order entries
 * and shown flags refer to creation positions, while widths belong to display positions.
 * ApplyColumnLayout also binds each entry to its column, and SaveColumnLayout relies on that
 * binding to find creation positions again.
 */
#include "lists/MyReport.h"

#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"

#include <algorithm>
#include <set>

namespace {

const QString kColumn = QStringLiteral("Column");
const QString kColumnOrder = QStringLiteral("ColumnOrder");
const QString kColumnWidth = QStringLiteral("ColumnWidth");
const QString kColumnShow = QStringLiteral("ColumnShow");
const QString kColCount = QStringLiteral("colcount");
const QString kColShowCount = QStringLiteral("colshowcount");

// Key("col", 3) gives "col3".
QString Key(const char* prefix, int i)
{
    return QLatin1String(prefix) + QString::number(i);
}

} // namespace

CMyReport::CMyReport(QWidget* parent) : ReportControl(parent) {}

CMyReport::~CMyReport() = default;

void CMyReport::LoadColumnLayout()
{
    // Cleared before the path is tested, so a repeated call or an empty path leaves nothing of an
    // earlier layout behind.
    savedOrder.clear();
    savedWidths.clear();
    savedShown.clear();
    savedColumnCount = 0;
    savedShownCount = 0;
    if (iniPath.isEmpty())
        return;
    savedColumnCount = GetProfileInt(iniPath, kColumn, kColCount, 0);
    savedShownCount = GetProfileInt(iniPath, kColumnShow, kColShowCount, 0);
    // A hand-edited count cannot make us read (or allocate) without end.
    constexpr int maxColumns = 1000;
    // Only the loops are capped; the counts stay as read. A colcount of 5000 reads 1000 entries,
    // and a missing or negative one reads none.
    for (int i = 0; i < std::min(savedColumnCount, maxColumns); ++i) {
        savedOrder.push_back(GetProfileInt(iniPath, kColumnOrder, Key("col", i), 0));
        savedWidths.push_back(GetProfileInt(iniPath, kColumnWidth, Key("colwd", i), 0));
    }
    for (int i = 0; i < std::min(savedShownCount, maxColumns); ++i)
        savedShown.push_back(GetProfileInt(iniPath, kColumnShow, Key("colshow", i), 0));
}

void CMyReport::RebuildColumns(std::vector<ReportColumnInfo> infos)
{
    columnInfos = infos;
    // Each column shows the cell its entry names; an entry without an item index shows the cell
    // of its own position. The list takes them all at once: its header is laid out once, not
    // once a column.
    std::vector<ReportColumn*> columns;
    columns.reserve(infos.size());
    for (size_t j = 0; j < infos.size(); ++j) {
        // An index below 0 means the entry has none: the third entry (j = 2) then shows cell 2.
        const int item = infos[j].itemIndex >= 0 ? infos[j].itemIndex : static_cast<int>(j);
        columns.push_back(new ReportColumn(item, infos[j].caption, 100, true, true, true));
        // The flag is read while the columns are made, so SetColumnsEditable has to be called
        // before RebuildColumns to affect them.
        columns.back()->SetEditable(m_columnsEditable);
    }
    GetColumns()->Replace(columns);
    // The look of every list.
    SetAlternateRowColor(QColor(236, 239, 244));
    SetEmptyText(QString());
    SetGridLines(true);
    SetFixedRowHeight(false);
    SetMultipleSelection(IsMultipleSelection());
}

std::vector<ReportColumnInfo> CMyReport::ApplyColumnLayout(std::vector<ReportColumnInfo> infos)
{
    const size_t n = infos.size();
    // These widths are numbered by display position, so from here infos[i].width is the width of
    // the column shown at place i, not necessarily of entry i's own column.
    for (size_t i = 0; i < std::min(n, savedWidths.size()); ++i)
        infos[i].width = savedWidths[i];
    // A saved flag can only hide a column. It never brings back one the owner hid, and entries
    // with keepShown set ignore it.
    for (size_t i = 0; i < std::min(n, savedShown.size()); ++i)
        if (infos[i].keepShown == 0 && infos[i].shown != 0 && savedShown[i] == 0)
            infos[i].shown = 0;

    ReportColumns* columns = GetColumns();
    std::vector<ReportColumn*> created; // creation order
    for (int k = 0; k < columns->GetCount(); ++k)
        created.push_back(columns->GetAt(k));

    // A saved order shorter than the list's columns comes from an older version of the list.
    if (!savedOrder.empty() && savedOrder.size() < n)
        savedOrder.clear();
    if (!savedOrder.empty()) {
        // A longer saved order is cut to the number of entries: with 3 columns, 2,0,1,3 is used as
        // 2,0,1. It must then cover exactly the columns that exist.
        const size_t m = std::min(savedOrder.size(), n);
        std::vector<ReportColumn*> order;
        std::set<int> seen;
        bool valid = m == created.size();
        for (size_t p = 0; valid && p < m; ++p) {
            const int v = savedOrder[p];
            // insert(...).second is false for a number already seen, so 0,2,2 fails at its third
            // entry.
            valid = v >= 0 && v < static_cast<int>(created.size()) && seen.insert(v).second;
            if (valid)
                order.push_back(created[static_cast<size_t>(v)]);
        }
        // An order naming no column, or one column twice (a hand-edited file), is ignored.
        if (!valid || !columns->SetDisplayOrder(order))
            columns->SetDisplayOrder(created);
    }

    // Read only after the order is settled, since the widths below go by display position. With
    // order 2,0,1 and widths 50,80,90, creation column 2 gets 50, column 0 gets 80 and column 1
    // gets 90.
    const std::vector<ReportColumn*> display = columns->GetDisplayOrder();
    for (size_t k = 0; k < n && k < created.size(); ++k) {
        ReportColumn* column = created[k];
        infos[k].column = column;
        column->SetVisible(infos[k].shown != 0);
        // A width of 10 or less, including the 0 read for a missing key, becomes 100.
        display[k]->SetWidth(infos[k].width > 10 ? infos[k].width : 100);
        column->SetCaption(infos[k].caption);
    }
    columnInfos = infos;
    Populate();
    return infos;
}

void CMyReport::SaveColumnLayout(std::vector<ReportColumnInfo> infos)
{
    columnInfos = infos;
    if (iniPath.isEmpty())
        return;
    // The numbered keys are dropped first, so a layout with fewer columns leaves no entries of a
    // longer one behind.
    DeleteProfileSection(iniPath, kColumnOrder);
    DeleteProfileSection(iniPath, kColumnWidth);
    DeleteProfileSection(iniPath, kColumnShow);
    const std::vector<ReportColumn*> display = GetColumns()->GetDisplayOrder();
    const int m = static_cast<int>(display.size());
    int c = 0;
    for (int p = 0; p < m; ++p) {
        const ReportColumn* column = display[static_cast<size_t>(p)];
        // the order is kept as creation positions, which is how ApplyColumnLayout reads it back
        int created = column->GetIndex();
        // Looks the column up by the pointer ApplyColumnLayout stored in the entry. A column bound
        // to no entry keeps the number from GetIndex().
        for (size_t k = 0; k < infos.size(); ++k)
            if (infos[k].column == column) {
                created = static_cast<int>(k);
                break;
            }
        WriteProfileInt(iniPath, kColumnOrder, Key("col", p), created);
        WriteProfileInt(iniPath, kColumnWidth, Key("colwd", p), column->GetWidth());
        // The flag comes from entry p, not from the column displayed at p, matching how
        // ApplyColumnLayout applies it. c counts the flags written, which is fewer than m when
        // there are fewer entries than columns.
        if (p < static_cast<int>(infos.size())) {
            ++c;
            WriteProfileInt(iniPath, kColumnShow, Key("colshow", p), infos[static_cast<size_t>(p)].shown);
        }
    }
    WriteProfileInt(iniPath, kColumn, kColCount, m);
    WriteProfileInt(iniPath, kColumnShow, kColShowCount, c);
}

void CMyReport::SetWordWrap(bool on)
{
    ReportColumns* columns = GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i)
        columns->GetAt(i)->SetWordWrap(on);
    // Wrapped text needs rows that can grow, so fixed height is the opposite of wrapping.
    SetFixedRowHeight(!on);
    AdjustLayout();
}

void CMyReport::GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics)
{
    if (!args.groupRow) {
        ReportControl::GetItemMetrics(args, metrics);
        return;
    }
    // Ten characters are the length of a year-month-day date, so text after the date in the
    // caption does not matter. Only the colour is set; a group row does not go through the base
    // hook.
    if (args.groupCaption.left(10) == TodayText())
        metrics->foreground = QColor(255, 0, 0);
}

void CMyReport::EditNextRow(ReportRecord* record, ReportColumn* column)
{
    if (!record || !column)
        return;
    // The row below on the screen, not the record added next: a sorted grid shows its records in
    // another order than they were added in.
    const std::vector<ReportRecord*> shown = GetDisplayedRecords();
    // A record that is not displayed, or is the last one shown, has no row below, and no editor
    // opens.
    const auto at = std::find(shown.begin(), shown.end(), record);
    if (at != shown.end() && at + 1 != shown.end())
        EditItem(*(at + 1), column);
}

void CMyReport::OnEditEnter(ReportRecord* record, ReportColumn* column)
{
    EditNextRow(record, column);
}

void CMyReport::CheckAllRows()
{
    ReportRecords* records = GetRecords();
    // Records without a first cell are skipped. The viewport is asked to repaint once, after the
    // loop, not for each record.
    for (int i = 0; i < records->GetCount(); ++i)
        if (ReportRecordItem* item = records->GetAt(i)->GetItem(0))
            item->SetChecked(true);
    viewport()->update();
}

void CMyReport::UncheckAllRows()
{
    ReportRecords* records = GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        if (ReportRecordItem* item = records->GetAt(i)->GetItem(0))
            item->SetChecked(false);
    viewport()->update();
}

void CMyReport::ForwardHeaderFilter(int x, int y)
{
    Q_EMIT reportHeaderFilter(x, y);
}

void CMyReport::NotifyBillLineChanged()
{
    Q_EMIT billLineChanged();
}

void CMyReport::NotifyUnitTyped(ReportRecord* record, int itemIndex, const QString& text)
{
    Q_EMIT unitTyped(record, itemIndex, text);
}
