/*
 * Reads one sheet of a workbook into rows of cells and hands them on for an import, with a message
 * in Chinese when that fails. ReadSheet fills the rows, their spreadsheet row numbers and the
 * width together, and must succeed before ReadRow can return anything. ReadRow then walks the rows
 * through a shared position, while ImportSheetFile does the whole job in one call and copies the
 * results out.
 */
#include "data/ExcelSheet.h"

#include <QDir>

#include <algorithm>

CExcelSheet::CExcelSheet(const QString& path, const QString& sheetName) : m_path(path), m_sheetName(sheetName)
{
}

bool CExcelSheet::ReadSheet()
{
    // Everything from an earlier read goes first, so a failure below leaves an object with no rows
    // and only the error text.
    m_rows.clear();
    m_sheetRows.clear();
    m_columnNames.clear();
    m_totalColumns = 0;
    m_currentRow = 1;
    m_error.clear();

    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::None;
    if (!ReadWorkbookSheet(m_path, m_sheetName, &rows, &error)) {
        m_error = WorkbookErrorText(error, m_path, m_sheetName);
        return false;
    }
    // One cell with more than white space is enough for a header; a sheet without rows is refused
    // with the same message.
    const bool hasHeader =
        !rows.empty() && std::any_of(rows.front().begin(), rows.front().end(),
                                     [](const QString& cell) { return !cell.trimmed().isEmpty(); });
    if (!hasHeader) {
        m_error = QStringLiteral("工作表“%1”的第一行没有列名,无法导入").arg(m_sheetName);
        return false;
    }

    // The header row stays first; data rows without any value are not rows of the import. Each
    // row stays as wide as its own cells: one cell far to the right makes its own row wide, never
    // every row of the sheet (the reader has bounded the cells the rows hold, not rows times
    // the widest of them).
    std::vector<QStringList> kept;
    kept.reserve(rows.size());
    std::vector<int> sheetRows;
    sheetRows.reserve(rows.size());
    qsizetype width = 0;
    // The two lists grow in step, so an index means the same row in both: with a header, a blank
    // row and a data row, two rows are kept and sheetRows is {1, 3}.
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList& cells = rows[i];
        const bool empty =
            std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
        if (i > 0 && empty)
            continue;
        // Measured before the move below, which takes the cells out of the row.
        width = std::max(width, cells.size());
        kept.push_back(std::move(cells));
        sheetRows.push_back(static_cast<int>(i) + 1); // at most 1048576 rows
    }

    m_rows = std::move(kept);
    m_sheetRows = std::move(sheetRows);
    m_totalColumns = static_cast<short>(width); // at most 16384 columns
    m_columnNames = m_rows.front();
    return true;
}

bool CExcelSheet::ReadRow(QStringList& cells, long row)
{
    if (row < 0 || row > GetTotalRows())
        return false;
    // An explicit row also moves the position: after ReadRow(cells, 3), a call with 0 gives row 4.
    // The position can stand one past the last row, which is where a call with 0 ends.
    if (row != 0)
        m_currentRow = row;
    else if (m_currentRow > GetTotalRows())
        return false;
    cells = m_rows[size_t(m_currentRow - 1)];
    ++m_currentRow;
    return true;
}

QString WorkbookErrorText(WorkbookError error, const QString& path, const QString& sheetName)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (error) {
    case WorkbookError::None:
        return {};
    case WorkbookError::CannotOpen:
        return QStringLiteral("无法打开文件%1").arg(file);
    case WorkbookError::NotWorkbook:
        return QStringLiteral("文件%1不是Excel工作簿(*.xlsx或*.xls),无法导入").arg(file);
    case WorkbookError::Protected:
        return QStringLiteral("Excel文件%1设有密码,无法导入").arg(file);
    case WorkbookError::NoSuchSheet:
        return QStringLiteral("Excel文件中没有名为“%1”的工作表").arg(sheetName);
    case WorkbookError::TooLarge:
        return QStringLiteral("Excel文件%1太大,无法导入").arg(file);
    // Shares the default, so an error value without a case of its own still gets a message.
    case WorkbookError::Damaged:
    default:
        return QStringLiteral("Excel文件%1已损坏或格式不正确,无法导入").arg(file);
    }
}

bool ImportSheetFile(const QString& path, const QString& sheetName, int* rowCount, short* columnCount,
                     std::vector<QStringList>* rows, QString* error, std::vector<int>* sheetRows)
{
    // The sheet lives only for this call, so the rows are copied to the caller. Only `error` and
    // `sheetRows` may be null.
    CExcelSheet sheet(path, sheetName);
    if (!sheet.ReadSheet()) {
        if (error)
            *error = sheet.ErrorText();
        return false;
    }
    *rowCount = static_cast<int>(sheet.GetTotalRows());
    *columnCount = sheet.GetTotalColumns();
    *rows = sheet.Rows();
    if (sheetRows)
        *sheetRows = sheet.SheetRows();
    return true;
}
