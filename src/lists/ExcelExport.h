#pragma once

#include <QString>
#include <QStringList>

#include "lists/ReportColumnInfo.h"

#include <functional>
#include <vector>

class CListViewCtrl;
class CMyReport;
class QAbstractItemModel;
class ReportRecord;

// Export of lists to Excel workbooks (.xlsx: amounts and quantities as numbers, every other cell
// a text) and the import of a named sheet, with their file pickers and messages. An empty list
// writes nothing and says nothing here: the list page tells the user its own text.

// The save picker of an export, suggesting the time now as fourteen digits and ".xlsx".
// False when the user cancels; otherwise `path` is the chosen file, ending in ".xlsx".
bool ChooseExportFile(QString& path);

// The open picker of an import: the chosen path, or the empty text when the user cancels.
QString ChooseImportFile();

// Exports the captions as the header row and the rows (one text per caption) into a new
// workbook the user chooses, with the sheet name given. Nothing happens without rows; the
// limits of .xlsx are checked before the file is chosen; the user sees where the file was
// saved, or why it was not. True when the workbook was written.
bool ExportReportToExcel(const QStringList& captions, const std::vector<QStringList>& rows,
                         const QString& sheetName);

// The same for rows made one at a time while they are written (see SheetRowSource): a list of
// many rows is never held as texts. `rowCount` rows are asked for, in order; the limits are
// checked before the file is chosen (the texts through a first look at every row). The columns
// flagged in `numberColumns` hold amounts and quantities, written as numbers.
// `rowFits`, when given, tells that first look whether every text of a row fits a cell, so
// that rows need not be made twice.
bool ExportRowsToExcel(const QStringList& captions, size_t rowCount,
                       const std::function<QStringList(size_t row)>& row, const QString& sheetName,
                       const std::vector<bool>& numberColumns = {},
                       const std::function<bool(size_t row)>& rowFits = {});

// The export texts of a record's cells, one per item index (see GetRecordItemText); cells not
// made yet are read without being made.
QStringList RecordExportTexts(const ReportRecord* record, const std::vector<int>& items);
// Whether every one of those texts fits a workbook cell; the texts of plain text cells whose
// length the record can bound are not made.
bool RecordExportTextsFit(const ReportRecord* record, const std::vector<int>& items);
// Which of the exported cells are amounts or quantities, the columns written as numbers, decided
// for each column as a whole: a column is numbers when its cells in the records are number cells
// in the money format, leaving aside cells without a value (none, or a blank text); any other
// cell makes the whole column texts. So a column is numbers or texts from top to bottom, whatever
// its first row holds.
std::vector<bool> ColumnNumberItems(const std::vector<const ReportRecord*>& records,
                                    const std::vector<int>& items);

// The export of a plain list (any Qt item model: a list, table or tree widget's model): the
// columns whose header caption is not empty, in column order, and the display texts of every
// row (ExportListToExcel) or of the given rows in the given order (ExportSelectedToExcel;
// numbers outside the list are skipped). The row limit counts the rows exported.
bool ExportListToExcel(const QAbstractItemModel& list, const QString& sheetName);
bool ExportSelectedToExcel(const QAbstractItemModel& list, const std::vector<int>& rows,
                           const QString& sheetName);

// The export of the given rows of a list control, top down: the columns in the order the user
// sees them, each with its heading (including those without one), and the rows' texts.
bool ExportShownRowsToExcel(const CListViewCtrl& list, const std::vector<int>& rows,
                            const QString& sheetName);

// The export of a report list: the shown columns with a caption, in the order the user sees
// them, and for every row the export text of each cell (GetRecordItemText: texts as they are,
// numbers "%.2f" written as numbers, dates "%Y-%m-%d %H:%M:%S"). ExportListToExcel takes every displayed row,
// ExportSelectedToExcel the selected rows; both in the list's current order. Without a
// selected row the user is told `noSelectionMessage` ("请选择要导出的项目" when empty) and
// nothing is written. The row limit counts the rows exported.
bool ExportListToExcel(const CMyReport& list, const QString& sheetName);
bool ExportSelectedToExcel(const CMyReport& list, const QString& sheetName,
                           const QString& noSelectionMessage = QString());

// Exports every record of the list in the order the records were added (not the displayed
// order): the definitions that are shown and have a caption, each cell's export text. Records
// whose cell `skipBlankItem` is blank are left out (-1: none).
bool ExportListRecords(const CMyReport& list, const std::vector<ReportColumnInfo>& columns,
                       const QString& sheetName, int skipBlankItem = -1);

// Lets the user choose a workbook and reads its sheet `sheetName`: the row count (header
// included), the column count and the rows, the column names first (rows without any value left
// out), and, when asked, the row of the spreadsheet each stands in. False, after telling the user
// why, when no file was chosen or the sheet cannot be imported; the outputs are then left as they
// were.
bool ImportSheetRows(const QString& sheetName, int& rowCount, short& columnCount,
                     std::vector<QStringList>& rows, std::vector<int>* sheetRows = nullptr);
