/*
 * Reduces each kind of list to captions and a source of row texts, and sends them all through
 * ExportRowsToExcel, which checks the limits, asks for a path, writes the file and reports the
 * outcome. Report lists also pass along which columns are numbers, worked out from their records
 * by ColumnNumberItems. The row sources refer to locals of the calling function, so they can be
 * used only while that call runs. Import is a separate short path that picks a file, reads one
 * sheet and shows the reader's error on failure.
 */
#include "lists/ExcelExport.h"

#include "data/ExcelSheet.h"
#include "lists/ListViewCtrl.h"
#include "lists/MessageRecord.h"
#include "lists/MoneyFormat.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItemNumber.h"
#include "platform/report/ReportRecords.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <unordered_set>

namespace {

// Serves both the check before writing and a failed write; an error that isn't one of the three
// limits gets the general text.
QString ExportLimitMessage(WorkbookError error)
{
    switch (error) {
    case WorkbookError::TooManyRows:
        return QStringLiteral("导出Excel失败,项数应小于%1").arg(kXlsxMaxRows);
    case WorkbookError::TooManyColumns:
        return QStringLiteral("导出Excel失败,列数应不超过%1").arg(kXlsxMaxColumns);
    case WorkbookError::CellTooLong:
        return QStringLiteral("导出Excel失败,单元格内容应不超过%1个字符").arg(kXlsxMaxCellChars);
    default:
        return QStringLiteral("Excel 操作异常");
    }
}

// Exports the given model rows; the columns are those with a caption.
bool ExportModelRows(const QAbstractItemModel& list, const std::vector<int>& modelRows,
                     const QString& sheetName)
{
    // `captions` and `columns` grow together, so position i in both means the same exported column
    // even after uncaptioned ones are dropped.
    QStringList captions;
    std::vector<int> columns;
    for (int c = 0; c < list.columnCount(); ++c) {
        const QString caption = list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (caption.isEmpty())
            continue;
        captions.append(caption);
        columns.push_back(c);
    }
    std::vector<QStringList> rows;
    rows.reserve(modelRows.size());
    for (const int r : modelRows) {
        // Skipped rows shrink the result, so the row count is taken from `rows` and not from
        // `modelRows`.
        if (r < 0 || r >= list.rowCount())
            continue;
        QStringList cells;
        for (const int c : columns)
            cells.append(list.data(list.index(r, c), Qt::DisplayRole).toString());
        rows.push_back(std::move(cells));
    }
    return ExportReportToExcel(captions, rows, sheetName);
}

// Exports the given records of a report list under its shown, captioned columns.
bool ExportReportRecords(const CMyReport& list, const std::vector<ReportRecord*>& records,
                         const QString& sheetName)
{
    // Display order and item index differ once columns are moved, so the index is kept for each
    // caption. Columns shown with item indexes 4, 0, 2 give `items` {4, 0, 2}, and each row's
    // texts follow that order.
    QStringList captions;
    std::vector<int> items;
    for (const ReportColumn* column : list.GetColumns()->GetDisplayOrder()) {
        if (!column->IsVisible() || column->GetCaption().trimmed().isEmpty())
            continue;
        captions.append(column->GetCaption());
        items.push_back(column->GetItemIndex());
    }
    // Texts are made row by row, and the second function lets the limit check avoid building most
    // plain ones. The braces copy the pointers into the const form that ColumnNumberItems takes.
    return ExportRowsToExcel(
        captions, records.size(), [&](size_t r) { return RecordExportTexts(records[r], items); }, sheetName,
        ColumnNumberItems({records.begin(), records.end()}, items),
        [&](size_t r) { return RecordExportTextsFit(records[r], items); });
}

} // namespace

bool ChooseExportFile(QString& path)
{
    const QString suggested = Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".xlsx");
    QString chosen =
        PickSaveFile(QStringLiteral("导出"), QStringLiteral("Excel文件(*.xlsx);;All Files (*)"), suggested);
    if (chosen.isEmpty())
        return false;
    // The comparison ignores case, so "a.XLSX" is kept, while "a.xls" becomes "a.xls.xlsx". `path`
    // is written only after a choice, so cancelling leaves the caller's value alone.
    if (QFileInfo(chosen).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".xlsx");
    path = chosen;
    return true;
}

QString ChooseImportFile()
{
    return PickOpenFile(QStringLiteral("打开"));
}

bool ExportReportToExcel(const QStringList& captions, const std::vector<QStringList>& rows,
                         const QString& sheetName)
{
    return ExportRowsToExcel(
        captions, rows.size(), [&rows](size_t r) { return rows[r]; }, sheetName);
}

// False covers several outcomes: no rows, a limit exceeded, a cancelled picker or a failed write.
// Only the limit and the failed write are reported here, so a caller can't take false to mean that
// the user saw a message.
bool ExportRowsToExcel(const QStringList& captions, size_t rowCount,
                       const std::function<QStringList(size_t row)>& row, const QString& sheetName,
                       const std::vector<bool>& numberColumns, const std::function<bool(size_t row)>& rowFits)
{
    if (rowCount == 0)
        return false;
    // The sheet's shape comes first because it needs no row texts; if it already fails, the loop
    // below doesn't start.
    WorkbookError limit = CheckXlsxSheetShape(captions, rowCount);
    for (size_t r = 0; r < rowCount && limit == WorkbookError::None; ++r) {
        // With `rowFits` the row isn't built in this pass. Without it, `row` is called here and
        // again by the writer, so it must give the same texts both times.
        if (rowFits) {
            if (!rowFits(r))
                limit = WorkbookError::CellTooLong;
            continue;
        }
        const QStringList cells = row(r);
        // Cells beyond the last caption aren't checked. The break leaves only this inner loop; the
        // outer one then ends because `limit` is set.
        for (int c = 0; c < cells.size() && c < captions.size(); ++c)
            if (!FitsXlsxCell(cells[c])) {
                limit = WorkbookError::CellTooLong;
                break;
            }
    }
    if (limit != WorkbookError::None) {
        ShowMessage(ExportLimitMessage(limit), MB_ICONWARNING);
        return false;
    }
    QString path;
    if (!ChooseExportFile(path))
        return false;
    WorkbookError error = WorkbookError::None;
    if (!WriteXlsxSheetRows(path, sheetName, captions, rowCount, row, &error, numberColumns)) {
        ShowMessage(ExportLimitMessage(error), MB_ICONERROR);
        return false;
    }
    ShowMessage(QStringLiteral("导出文件保存于%1!").arg(QDir::toNativeSeparators(path)), MB_ICONINFORMATION);
    return true;
}

namespace {

// The export text of a record's cell; `cellRecord` is the record when it is a CMessageRecord.
QString ItemExportText(const ReportRecord* record, const CMessageRecord* cellRecord, int item)
{
    if (cellRecord)
        return cellRecord->CellExportText(item);
    // Must stay alive until the text has been read, because the item returned by PeekItem may be
    // the one held here.
    std::unique_ptr<ReportRecordItem> scratch;
    return GetRecordItemText(record->PeekItem(item, &scratch));
}

} // namespace

QStringList RecordExportTexts(const ReportRecord* record, const std::vector<int>& items)
{
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(items.size()));
    // The cast result is the same for the whole record, so it is done once per row and not per
    // cell. It is null for other record types, which are then read through their items.
    const auto* cellRecord = dynamic_cast<const CMessageRecord*>(record);
    for (const int item : items)
        cells.append(ItemExportText(record, cellRecord, item));
    return cells;
}

bool RecordExportTextsFit(const ReportRecord* record, const std::vector<int>& items)
{
    const auto* cellRecord = dynamic_cast<const CMessageRecord*>(record);
    for (const int item : items) {
        // The bound is an upper limit, so a small one proves that the text fits without making it.
        // A larger one proves nothing, and the real text is then made and measured.
        if (qsizetype bound = 0; record->PeekPlainTextBound(item, &bound) && bound <= kXlsxMaxCellChars)
            continue;
        if (!FitsXlsxCell(ItemExportText(record, cellRecord, item)))
            return false;
    }
    return true;
}

// The result runs parallel to `items`. Cells 12.50, blank, 3.00 make a number column; 12.50 and
// "n/a" make a text column. A column with only blanks, or no records at all, is text because no
// amount was seen.
std::vector<bool> ColumnNumberItems(const std::vector<const ReportRecord*>& records,
                                    const std::vector<int>& items)
{
    std::vector<bool> numbers;
    numbers.reserve(items.size());
    for (const int item : items) {
        bool amounts = false;
        bool other = false;
        // One non-blank cell of another kind settles the column, so the scan stops there.
        for (size_t r = 0; r < records.size() && !other; ++r) {
            // Amounts and quantities are the number cells in the money format; identifiers and
            // counts stay texts.
            std::unique_ptr<ReportRecordItem> scratch;
            const ReportRecordItem* cell = records[r]->PeekItem(item, &scratch);
            const auto* number = dynamic_cast<const ReportRecordItemNumber*>(cell);
            if (number && number->GetFormatString() == g_moneyFormat)
                amounts = true;
            else
                other = cell && !GetRecordItemText(cell).trimmed().isEmpty();
        }
        numbers.push_back(amounts && !other);
    }
    return numbers;
}

bool ImportSheetRows(const QString& sheetName, int& rowCount, short& columnCount,
                     std::vector<QStringList>& rows, std::vector<int>* sheetRows)
{
    const QString path = ChooseImportFile();
    // Cancelling the picker is reported here, whereas a cancelled export ends silently.
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("文件名不能为空"), MB_ICONWARNING);
        return false;
    }
    QString error;
    if (!ImportSheetFile(path, sheetName, &rowCount, &columnCount, &rows, &error, sheetRows)) {
        ShowMessage(error, MB_ICONWARNING);
        return false;
    }
    return true;
}

bool ExportListToExcel(const QAbstractItemModel& list, const QString& sheetName)
{
    // A negative count is raised to 0 before the conversion, which would otherwise turn it into a
    // huge size.
    std::vector<int> rows(size_t(std::max(list.rowCount(), 0)));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    return ExportModelRows(list, rows, sheetName);
}

bool ExportSelectedToExcel(const QAbstractItemModel& list, const std::vector<int>& rows,
                           const QString& sheetName)
{
    // Range checking is left to ExportModelRows; a row number given twice is exported twice.
    return ExportModelRows(list, rows, sheetName);
}

bool ExportShownRowsToExcel(const CListViewCtrl& list, const std::vector<int>& rows, const QString& sheetName)
{
    const std::vector<int> order = list.GetColumnOrderArray();
    QStringList captions;
    for (const int column : order)
        captions << list.GetColumnHeading(column);
    // Filtered beforehand so that the count handed on matches the rows that can be produced. In a
    // list of 4 items, {5, -1, 2} leaves {2}.
    std::vector<int> shown;
    for (const int r : rows)
        if (r >= 0 && r < list.GetItemCount())
            shown.push_back(r);
    // The index passed in counts exported rows, so it goes through `shown` to reach the list's own
    // row number.
    return ExportRowsToExcel(
        captions, shown.size(),
        [&](size_t i) {
            QStringList cells;
            for (const int column : order)
                cells << list.GetItemText(shown[i], column);
            return cells;
        },
        sheetName);
}

bool ExportListToExcel(const CMyReport& list, const QString& sheetName)
{
    return ExportReportRecords(list, list.GetDisplayedRecords(), sheetName);
}

bool ExportSelectedToExcel(const CMyReport& list, const QString& sheetName, const QString& noSelectionMessage)
{
    const std::vector<ReportRecord*> picked = list.GetSelectedRecords();
    // Walking the displayed records and testing membership keeps the list's order, whatever order
    // the selection comes in. With A, B, C displayed and C, A picked, the export is A, C. A
    // selected record that isn't displayed is left out.
    const std::unordered_set<const ReportRecord*> selected(picked.begin(), picked.end());
    std::vector<ReportRecord*> records;
    for (ReportRecord* record : list.GetDisplayedRecords())
        if (selected.count(record))
            records.push_back(record);
    if (records.empty()) {
        ShowMessage(noSelectionMessage.isEmpty() ? QStringLiteral("请选择要导出的项目") : noSelectionMessage,
                    MB_ICONWARNING);
        return false;
    }
    return ExportReportRecords(list, records, sheetName);
}

bool ExportListRecords(const CMyReport& list, const std::vector<ReportColumnInfo>& columns,
                       const QString& sheetName, int skipBlankItem)
{
    QStringList captions;
    std::vector<int> items;
    for (const ReportColumnInfo& c : columns) {
        if (c.shown != 0 && !c.caption.trimmed().isEmpty()) {
            captions << c.caption;
            items.push_back(c.itemIndex);
        }
    }
    // Kept besides the texts because ColumnNumberItems has to look at the cells' types and
    // formats, which the finished texts no longer show.
    std::vector<const ReportRecord*> exported;
    const ReportRecords* records = list.GetRecords();
    for (int r = 0; r < records->GetCount(); ++r) {
        const ReportRecord* record = records->GetAt(r);
        // The negative test comes first, so GetItem isn't asked for item -1 when no blank check is
        // wanted.
        if (skipBlankItem < 0 ||
            !ReportControl::GetRecordItemText(record->GetItem(skipBlankItem)).trimmed().isEmpty())
            exported.push_back(record);
    }
    std::vector<QStringList> rows;
    for (const ReportRecord* record : exported) {
        QStringList line;
        for (int item : items)
            line << ReportControl::GetRecordItemText(record->GetItem(item));
        rows.push_back(line);
    }
    return ExportRowsToExcel(
        captions, rows.size(), [&rows](size_t r) { return rows[r]; }, sheetName,
        ColumnNumberItems(exported, items));
}
