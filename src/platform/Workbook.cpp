#include "platform/Workbook.h"

#include "platform/WorkbookInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <freexl.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

enum class FileKind
{
    Unreadable,
    Xlsx,
    Xls,
    Other
};

FileKind DetectKind(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return FileKind::Xlsx;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return FileKind::Xls;
    return FileKind::Other;
}

bool Fail(WorkbookError* error, WorkbookError what)
{
    if (error)
        *error = what;
    return false;
}

// FreeXL handle that is closed on every path, as the library asks even after a failed open.
class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void** Out() { return &m_handle; }
    const void* Get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

bool ReadXls(const QString& path, const QString* sheetName, QStringList* names,
             std::vector<QStringList>* rows, WorkbookError* error)
{
    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), xls.Out()) != FREEXL_OK)
        return Fail(error, WorkbookError::Damaged);
    unsigned int info = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return Fail(error, WorkbookError::Protected);
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return Fail(error, WorkbookError::Damaged);

    int found = -1;
    for (unsigned int i = 0; i < sheetCount && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.Get(), static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            return Fail(error, WorkbookError::Damaged);
        const QString text = QString::fromUtf8(name);
        names->append(text);
        if (sheetName && found < 0 && text == *sheetName)
            found = static_cast<int>(i);
    }
    if (!sheetName)
        return true;
    if (found < 0)
        return Fail(error, WorkbookError::NoSuchSheet);

    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(xls.Get(), static_cast<unsigned short>(found)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.Get(), &rowCount, &columnCount) != FREEXL_OK)
        return Fail(error, WorkbookError::Damaged);
    if (qint64(rowCount) * columnCount > kMaxImportCells)
        return Fail(error, WorkbookError::TooLarge);

    std::vector<QStringList> result;
    result.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.Get(), r, c, &cell) != FREEXL_OK)
                return Fail(error, WorkbookError::Damaged);
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = NumberCellText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
                break;
            default:
                break;
            }
            if (!text.isEmpty()) {
                while (cells.size() < c)
                    cells.append(QString());
                cells.append(text);
            }
        }
        result.push_back(std::move(cells));
    }
    while (!result.empty() && result.back().isEmpty())
        result.pop_back();
    *rows = std::move(result);
    return true;
}

bool ReadKind(const QString& path, const QString* sheetName, QStringList* names,
              std::vector<QStringList>* rows, WorkbookError* error)
{
    switch (DetectKind(path)) {
    case FileKind::Unreadable:
        return Fail(error, WorkbookError::CannotOpen);
    case FileKind::Other:
        return Fail(error, WorkbookError::NotWorkbook);
    case FileKind::Xls:
        return ReadXls(path, sheetName, names, rows, error);
    case FileKind::Xlsx:
        return ReadXlsx(path, sheetName, names, rows, error);
    }
    return Fail(error, WorkbookError::NotWorkbook);
}

// The readers always get an error to fill; the caller's may be null.
bool Read(const QString& path, const QString* sheetName, QStringList* names, std::vector<QStringList>* rows,
          WorkbookError* error)
{
    WorkbookError own = WorkbookError::None;
    const bool ok = ReadKind(path, sheetName, names, rows, &own);
    if (error)
        *error = ok ? WorkbookError::None : own;
    return ok;
}

} // namespace

QString NumberCellText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

bool ReadWorkbookSheet(const QString& path, const QString& sheetName, std::vector<QStringList>* rows,
                       WorkbookError* error)
{
    QStringList names;
    std::vector<QStringList> result;
    if (!Read(path, &sheetName, &names, &result, error))
        return false;
    *rows = std::move(result);
    return true;
}

QStringList ReadWorkbookSheetNames(const QString& path, WorkbookError* error)
{
    QStringList names;
    if (!Read(path, nullptr, &names, nullptr, error))
        return {};
    return names;
}

QString XlsxSheetName(const QString& name)
{
    QString result;
    for (const QChar c : name)
        result.append(QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? QLatin1Char('_') : c);
    result = result.left(LXW_SHEETNAME_MAX);
    if (result.startsWith(QLatin1Char('\'')))
        result[0] = QLatin1Char('_');
    if (result.endsWith(QLatin1Char('\'')))
        result[result.size() - 1] = QLatin1Char('_');
    return result.trimmed().isEmpty() ? QStringLiteral("Sheet1") : result;
}

WorkbookError CheckXlsxSheetLimits(const QStringList& header, const std::vector<QStringList>& rows)
{
    if (rows.size() + 1 > size_t(kXlsxMaxRows))
        return WorkbookError::TooManyRows;
    const int columns = static_cast<int>(header.size());
    if (columns > kXlsxMaxColumns)
        return WorkbookError::TooManyColumns;
    auto tooLong = [](const QString& text) { return text.size() > kXlsxMaxCellChars; };
    if (std::any_of(header.begin(), header.end(), tooLong))
        return WorkbookError::CellTooLong;
    for (const QStringList& row : rows)
        for (int c = 0; c < columns && c < row.size(); ++c)
            if (tooLong(row[c]))
                return WorkbookError::CellTooLong;
    return WorkbookError::None;
}

bool WriteXlsxSheet(const QString& path, const QString& sheetName, const QStringList& header,
                    const std::vector<QStringList>& rows, WorkbookError* error)
{
    if (error)
        *error = WorkbookError::None;
    const WorkbookError limit = CheckXlsxSheetLimits(header, rows);
    if (limit != WorkbookError::None)
        return Fail(error, limit);
    const int columns = static_cast<int>(header.size());

    // Written beside the target first, so a failure never leaves a half-written or lost file.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!temp.open())
        return Fail(error, WorkbookError::CannotOpen);
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return Fail(error, WorkbookError::CannotOpen);
    bool ok = true;
    lxw_worksheet* sheet = workbook_add_worksheet(book, XlsxSheetName(sheetName).toUtf8().constData());
    if (!sheet)
        ok = false;
    auto write = [&](lxw_row_t r, lxw_col_t c, const QString& text) {
        if (ok && !text.isEmpty())
            ok = worksheet_write_string(sheet, r, c, text.toUtf8().constData(), nullptr) == LXW_NO_ERROR;
    };
    for (int c = 0; c < columns; ++c)
        write(0, lxw_col_t(c), header[c]);
    for (size_t r = 0; r < rows.size() && ok; ++r)
        for (int c = 0; c < columns && c < rows[r].size(); ++c)
            write(lxw_row_t(r + 1), lxw_col_t(c), rows[r][c]);
    // Closing writes the file and frees the workbook, also after a failed cell.
    if (workbook_close(book) != LXW_NO_ERROR || !ok)
        return Fail(error, WorkbookError::WriteFailed);

    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return Fail(error, WorkbookError::WriteFailed);
    temp.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}
