#pragma once

#include "platform/Workbook.h"

#include <QString>
#include <QStringList>

#include <vector>

// One named sheet of a workbook the user imports (.xlsx or .xls), read whole into memory.
// Row 1 holds the column names. Every row is kept as its separate cells, up to its own last cell
// with a value (a row may be shorter than the header: its missing cells are empty); rows without
// any value are left out, and each row kept knows the row the spreadsheet shows it in. The
// workbook is only read, never changed.
class CExcelSheet
{
public:
    CExcelSheet(const QString& path, const QString& sheetName);

    // Reads the sheet; false with ErrorText() when the file is no workbook, is damaged, lacks
    // the sheet, or the sheet has no column names in its first row. Nothing is kept then.
    bool ReadSheet();

    // The cells of a row (1-based; 0 is the row after the one read last) and moves on to the
    // next row. False with `cells` unchanged when there is no such row.
    bool ReadRow(QStringList& cells, long row = 0);

    long GetTotalRows() const { return static_cast<long>(m_rows.size()); }
    // The width of the widest row.
    short GetTotalColumns() const { return m_totalColumns; }
    const QStringList& GetColumnNames() const { return m_columnNames; }
    const std::vector<QStringList>& Rows() const { return m_rows; }
    // The row of the spreadsheet (1-based, the header's is 1) each of Rows() stands in.
    const std::vector<int>& SheetRows() const { return m_sheetRows; }
    const QString& ErrorText() const { return m_error; }

private:
    QString m_path;
    QString m_sheetName;
    long m_currentRow = 1;
    short m_totalColumns = 0;
    QStringList m_columnNames;
    std::vector<QStringList> m_rows; // the header first
    std::vector<int> m_sheetRows;
    QString m_error;
};

// The message that tells the user why a workbook cannot be imported.
QString WorkbookErrorText(WorkbookError error, const QString& path, const QString& sheetName);

// Reads the named sheet of the workbook at `path` for an import: the row count (header
// included), the column count, every row as cells and, when asked, the row of the spreadsheet
// each stands in (CExcelSheet::SheetRows). False with the user's message in `error` (and the
// outputs untouched) when the sheet cannot be imported.
bool ImportSheetFile(const QString& path, const QString& sheetName, int* rowCount, short* columnCount,
                     std::vector<QStringList>* rows, QString* error, std::vector<int>* sheetRows = nullptr);
