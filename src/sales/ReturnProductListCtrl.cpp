/*
 * Provides an editable grid whose column layout is kept in an INI file and whose edits the owner
 * can refuse. SetupColumns rebuilds the columns and lays the saved order, widths and shown flags
 * over them; SaveColumnLayout writes the same keys, so the two must change together. The owner has
 * to set iniPath before SetupColumns for its layout to be found. Both callbacks may stay empty:
 * then no column is locked by this class and checkEdit refuses nothing.
 */
#include "sales/ReturnProductListCtrl.h"

#include "lists/SheetColumnStyle.h"
#include "platform/Profile.h"

#include <algorithm>
#include <memory>

namespace {

// Limits the counts read as well as the columns written. With 120 definitions a save records
// colcount 100, so the next setup finds the counts unequal and skips the order.
constexpr int kReturnLayoutMax = 100;

const QString kReturnColumnSection = QStringLiteral("Column");
const QString kReturnOrderSection = QStringLiteral("ColumnOrder");
const QString kReturnWidthSection = QStringLiteral("ColumnWidth");
const QString kReturnShowSection = QStringLiteral("ColumnShow");

} // namespace

CReturnProductListCtrl::CReturnProductListCtrl(QWidget* parent) : CSheetListCtrl(parent) {}

void CReturnProductListCtrl::SetupColumns(const std::vector<ReportColumnInfo>& definitions)
{
    // Deletes from the end, so no remaining column changes its number on the way.
    while (GetColumnCount() > 0)
        DeleteColumn(GetColumnCount() - 1);
    for (size_t c = 0; c < definitions.size(); ++c)
        InsertStyledColumn(static_cast<int>(c), definitions[c].caption, Qt::AlignLeft, 100,
                           std::make_unique<CSheetLineEditColumnStyle>());
    const int count =
        std::min(GetProfileInt(iniPath, kReturnColumnSection, QStringLiteral("colcount")), kReturnLayoutMax);
    const int showCount = std::min(GetProfileInt(iniPath, kReturnShowSection, QStringLiteral("colshowcount")),
                                   kReturnLayoutMax);
    const int n = static_cast<int>(definitions.size());
    // A saved order fits only the same number of columns. A missing key falls back to the column's
    // own position.
    if (count == n) {
        std::vector<int> order;
        for (int i = 0; i < count; ++i)
            order.push_back(GetProfileInt(iniPath, kReturnOrderSection, QStringLiteral("col%1").arg(i), i));
        // The order is used only if it holds each number from 0 to n - 1 once: 2,0,1 sorts to
        // 0,1,2 and passes, while 2,0,2 sorts to 0,2,2 and fails at position 1.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        bool permutation = true;
        for (int i = 0; i < count; ++i)
            permutation = permutation && sorted[i] == i;
        if (permutation)
            SetColumnOrderArray(order);
    }
    for (int c = 0; c < n; ++c) {
        int width =
            c < count ? GetProfileInt(iniPath, kReturnWidthSection, QStringLiteral("colwd%1").arg(c)) : 100;
        bool shown = definitions[c].shown != 0;
        if (c < showCount)
            shown = GetProfileInt(iniPath, kReturnShowSection, QStringLiteral("colshow%1").arg(c), 1) != 0;
        // Comes after the saved flag is read, so the INI file cannot bring such a column back.
        if (definitions[c].ownerFlag != 0) // stays hidden
            shown = false;
        ShowColumn(c, shown);
        if (shown)
            SetColumnWidth(c, width > 10 ? width : 100);
        if (CSheetColumnStyle* style = GetColumnStyle(c))
            style->sizable = shown;
    }
}

void CReturnProductListCtrl::SaveColumnLayout(const std::vector<ReportColumnInfo>& definitions)
{
    if (iniPath.isEmpty())
        return;
    const int n = std::min(GetColumnCount(), kReturnLayoutMax);
    // The old keys go first; otherwise a save with fewer columns would leave those of the dropped
    // ones behind.
    for (const QString& section : {kReturnOrderSection, kReturnWidthSection, kReturnShowSection})
        DeleteProfileSection(iniPath, section);
    const std::vector<int> order = GetColumnOrderArray();
    int shownKeys = 0;
    for (int c = 0; c < n; ++c) {
        WriteProfileInt(iniPath, kReturnOrderSection, QStringLiteral("col%1").arg(c),
                        c < static_cast<int>(order.size()) ? order[c] : c);
        WriteProfileInt(iniPath, kReturnWidthSection, QStringLiteral("colwd%1").arg(c), GetColumnWidth(c));
        if (c < static_cast<int>(definitions.size())) {
            // The flag is the definition's, not the grid's. Columns without a definition write
            // none and are not counted in colshowcount, the limit up to which SetupColumns reads
            // flags.
            WriteProfileInt(iniPath, kReturnShowSection, QStringLiteral("colshow%1").arg(c),
                            definitions[c].shown);
            ++shownKeys;
        }
    }
    WriteProfileInt(iniPath, kReturnColumnSection, QStringLiteral("colcount"), n);
    WriteProfileInt(iniPath, kReturnShowSection, QStringLiteral("colshowcount"), shownKeys);
}

int CReturnProductListCtrl::QueryEditOnClick(int row, int column, bool doubleClick)
{
    if (isColumnLocked && isColumnLocked(column))
        return 0;
    return CSheetListCtrl::QueryEditOnClick(row, column, doubleClick);
}

QWidget* CReturnProductListCtrl::CreateCellEditor(int row, int column)
{
    // Checked here as well as on a click, because F2 opens an editor without one.
    if (isColumnLocked && isColumnLocked(column))
        return nullptr;
    return CSheetListCtrl::CreateCellEditor(row, column);
}

bool CReturnProductListCtrl::CommitCellEdit(int row, int column, QWidget* editor, const QString& text)
{
    CSheetListCtrl::CommitCellEdit(row, column, editor, text);
    // The owner gets the line the row stands for, not the row number. Without a check the edit is
    // accepted.
    return !checkEdit || checkEdit(LineOfRow(row), column, text);
}
