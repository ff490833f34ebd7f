#pragma once

// Shared by the workbook readers; not for use outside platform/Workbook*.

#include "platform/Workbook.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// An import holds at most this many cells in memory (rows times their cells).
constexpr qint64 kMaxImportCells = 10'000'000;

// A number cell as text: integral values without a fraction, others with up to 15 digits.
QString NumberCellText(double value);

// How a number cell is shown, by its number format.
enum class CellStyle
{
    Plain,
    Date,
    Time
};

// The style of a number format code ("yyyy-mm-dd", "0.00", ...).
CellStyle FormatCodeStyle(const QString& code);
// The style of a built-in number format, by its id.
CellStyle BuiltinStyle(int id);

// A number cell as text in its style: dates "yyyy-MM-dd", with a time "yyyy-MM-dd HH:mm:ss",
// times "HH:mm:ss"; `date1904` when the workbook counts its dates from 1904.
QString StyledNumberText(double value, CellStyle style, bool date1904);

// The cells of a sheet as a reader finds them, kept apart until the sheet is read whole: only
// then are the rows made, each as wide as its own last cell. The cells the rows will hold (each
// row up to its last cell, gaps included) are counted as the cells come, so a sheet that passes
// kMaxImportCells is refused before any row is made.
class ImportedCells
{
public:
    // Adds a cell (0-based row and column); an empty text is no cell, a later text for the same
    // cell wins. False when the rows would hold more than kMaxImportCells cells.
    bool Put(int row, int column, const QString& text);
    // The rows from the first sheet row to the last one with a cell: rows[i] is sheet row i + 1,
    // holding its cells up to its last one with a text (an empty row is an empty list).
    std::vector<QStringList> TakeRows();

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> m_cells;
    std::vector<int> m_widths; // per row: its last column with a text, plus one
    qint64 m_spanned = 0;
};

// The .xls reader, with the same outputs as the .xlsx reader.
bool ReadXls(const QString& path, const QString* sheetName, QStringList* names,
             std::vector<QStringList>* rows, WorkbookError* error);

// The .xlsx reader: `names` gets the sheet names; when `sheetName` is not null, that sheet's
// rows are read into `rows`.
bool ReadXlsx(const QString& path, const QString* sheetName, QStringList* names,
              std::vector<QStringList>* rows, WorkbookError* error);

// A text file read as a sheet: rows are lines, cells are parted by `separator`; a cell in double
// quotes may hold the separator, line breaks and doubled quotes. Valid UTF-8 (with or without a
// byte order mark) is read as UTF-8, anything else as GBK. A `separator` with a letter or digit
// is a sheet name, no separator: the header line's tab, comma or semicolon is used then.
// NotWorkbook for an empty file or one with zero bytes; Damaged for a quote that is not closed.
bool ReadTextSheet(const QString& path, const QString& separator, std::vector<QStringList>* rows,
                   WorkbookError* error);
