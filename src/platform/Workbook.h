#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Reading and writing Excel workbooks: .xlsx is written with libxlsxwriter and read with libzip
// and QXmlStreamReader; Excel 97-2003 .xls is read with libgsf (the compound file) and our own
// BIFF8 record reader. The kind of a file is taken from its content, not its name. Cells are
// handled as text, except the amounts and quantities an export writes as numbers.

enum class WorkbookError
{
    None,
    CannotOpen,     // the file cannot be opened for reading (or written, for the writer)
    NotWorkbook,    // neither an .xlsx nor an .xls workbook
    Damaged,        // a workbook whose content cannot be read
    Protected,      // an .xls protected by a password
    NoSuchSheet,    // the workbook has no sheet of that name
    TooLarge,       // more content than an import can hold in memory
    TooManyRows,    // more rows than an .xlsx sheet holds
    TooManyColumns, // more columns than an .xlsx sheet holds
    CellTooLong,    // a text longer than an .xlsx cell holds
    WriteFailed,    // the workbook could not be written
};

// Limits of an .xlsx sheet.
constexpr int kXlsxMaxRows = 1048576; // header row included
constexpr int kXlsxMaxColumns = 16384;
constexpr int kXlsxMaxCellChars = 32767;

// The sheet's rows from the first sheet row to its last row with a value: rows[i] is sheet row
// i + 1 and holds the texts of its cells from column A to its last cell with a value (an empty
// row is an empty list). Numbers are written without a needless fraction ("3", "12.5"); cells
// formatted as dates give "yyyy-MM-dd", with a time "yyyy-MM-dd HH:mm:ss", a time alone
// "HH:mm:ss"; a formula gives its stored result. Sheet names compare exactly.
// A file that is neither workbook kind is read as a text file of separated cells (UTF-8 or GBK,
// cells in double quotes may hold separators and line breaks): `sheetName` is then the
// separator when it has no letter or digit (",", "\t", ...); a sheet name stands for the tab,
// comma or semicolon of the file's header line.
bool ReadWorkbookSheet(const QString& path, const QString& sheetName, std::vector<QStringList>* rows,
                       WorkbookError* error);

// The names of the workbook's sheets, in order.
QStringList ReadWorkbookSheetNames(const QString& path, WorkbookError* error);

// Writes a new .xlsx with one sheet: the header row, then the rows (missing cells stay empty,
// texts beyond the header's columns are left out); every cell is a text. The limits are
// checked before anything is written, and the file at `path` is replaced only once the whole
// workbook has been written. A file replaced keeps its permissions; a new one gets those the
// user's file-creation mask gives.
bool WriteXlsxSheet(const QString& path, const QString& sheetName, const QStringList& header,
                    const std::vector<QStringList>& rows, WorkbookError* error);

// The rows of a sheet made one at a time while the sheet is written (row 0 is the first row
// under the header), so that a big sheet is never held as texts all at once.
using SheetRowSource = std::function<QStringList(size_t row)>;

// Writes a new .xlsx like WriteXlsxSheet, asking `rows` for its `rowCount` rows in order. The
// row and column counts and the header are checked before anything is written; a row's text
// too long for a cell stops the write with CellTooLong. The file at `path` is replaced only
// once the whole workbook has been written. The cells of the columns flagged in `numberColumns`
// (amounts and quantities) are numbers the workbook can sum, shown with the decimals of their
// text, when their text is a plain decimal number ("150.00", "-3"); other cells are texts.
bool WriteXlsxSheetRows(const QString& path, const QString& sheetName, const QStringList& header,
                        size_t rowCount, const SheetRowSource& rows, WorkbookError* error,
                        const std::vector<bool>& numberColumns = {});

// The decimals of a plain decimal number's text ("150.00": 2, "-3": 0); -1 for any other text.
int XlsxNumberDecimals(const QString& text);

// Whether a sheet fits .xlsx: TooManyRows, TooManyColumns, CellTooLong or None.
WorkbookError CheckXlsxSheetLimits(const QStringList& header, const std::vector<QStringList>& rows);
// The same for a sheet of `rowCount` rows whose texts are not known yet: the counts and the
// header's texts.
WorkbookError CheckXlsxSheetShape(const QStringList& header, size_t rowCount);
// Whether a text fits an .xlsx cell.
inline bool FitsXlsxCell(const QString& text)
{
    return text.size() <= kXlsxMaxCellChars;
}

// The sheet name as .xlsx allows it: at most 31 characters, none of []:*?/\, not empty.
QString XlsxSheetName(const QString& name);
