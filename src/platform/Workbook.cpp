#include "platform/Workbook.h"

#include "platform/WorkbookInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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
