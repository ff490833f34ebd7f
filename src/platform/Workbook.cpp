#include "platform/Workbook.h"

#include "platform/LazyLibrary.h"
#include "platform/WorkbookInternal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <sys/stat.h>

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

// The process's file-creation mask, read without changing it (other threads may create files).
mode_t CreationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The mode an export gets: a file it replaces keeps its own, a new one what the user's mask
// gives a new file, as any program's would.
mode_t ExportFileMode(const QByteArray& target)
{
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0666 & ~CreationMask();
}

// libxlsxwriter, opened when the first workbook is written; null when it cannot be loaded.
struct XlsxWriterApi
{
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_num_format) setNumFormat = nullptr;
    decltype(&workbook_close) close = nullptr;
};

const XlsxWriterApi* XlsxWriter()
{
    static const XlsxWriterApi* const api = [] {
        static LazyLibrary library(PELTO_XLSXWRITER_LIBRARY);
        static XlsxWriterApi functions;
        const bool bound = library.Bind(functions.newWorkbook, "workbook_new_opt") &&
                           library.Bind(functions.addWorksheet, "workbook_add_worksheet") &&
                           library.Bind(functions.writeString, "worksheet_write_string") &&
                           library.Bind(functions.writeNumber, "worksheet_write_number") &&
                           library.Bind(functions.addFormat, "workbook_add_format") &&
                           library.Bind(functions.setNumFormat, "format_set_num_format") &&
                           library.Bind(functions.close, "workbook_close");
        return bound ? &functions : nullptr;
    }();
    return api;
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
        // A file of neither kind is read as text, the sheet name being its separator.
        if (!sheetName)
            return Fail(error, WorkbookError::NotWorkbook);
        return ReadTextSheet(path, *sheetName, rows, error);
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

CellStyle FormatCodeStyle(const QString& code)
{
    // Quoted texts, bracketed colours/conditions and escaped characters carry no date parts.
    QString bare;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char('['))
            ++bracket;
        else if (c == QLatin1Char(']'))
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0)
            bare.append(c.toLower());
    }
    if (bare.contains(QLatin1String("general")))
        return CellStyle::Plain;
    const bool date = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
    const bool time = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
    const bool month = bare.contains(QLatin1Char('m'));
    if (time && !date)
        return CellStyle::Time;
    return date || time || month ? CellStyle::Date : CellStyle::Plain;
}

CellStyle BuiltinStyle(int id)
{
    static const QSet<int> timeOnly = {18, 19, 20, 21, 32, 33, 34, 35, 45, 46, 47, 55, 56};
    if (timeOnly.contains(id))
        return CellStyle::Time;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return CellStyle::Date;
    return CellStyle::Plain;
}

namespace {

QString DateCellText(double serial, bool date1904, CellStyle style)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // up to 9999-12-31
        return NumberCellText(serial);
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was: serials before it are one off.
    if (!date1904 && days < 61)
        base = QDate(1899, 12, 31);
    const QDate date = base.addDays(static_cast<qint64>(days));
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (style == CellStyle::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString StyledNumberText(double value, CellStyle style, bool date1904)
{
    return style == CellStyle::Plain ? NumberCellText(value) : DateCellText(value, date1904, style);
}

bool ImportedCells::Put(int row, int column, const QString& text)
{
    if (text.isEmpty())
        return true;
    if (size_t(row) >= m_widths.size())
        m_widths.resize(size_t(row) + 1, 0);
    int& width = m_widths[size_t(row)];
    if (column >= width) {
        m_spanned += column + 1 - width;
        width = column + 1;
    }
    // Repeats of one cell add nothing to the rows but are kept until then: they count too.
    if (m_spanned > kMaxImportCells || qint64(m_cells.size()) >= kMaxImportCells)
        return false;
    m_cells.push_back({row, column, text});
    return true;
}

std::vector<QStringList> ImportedCells::TakeRows()
{
    std::vector<QStringList> rows(m_widths.size());
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r].resize(m_widths[r]);
    for (Cell& cell : m_cells)
        rows[size_t(cell.row)][cell.column] = std::move(cell.text);
    m_cells.clear();
    m_widths.clear();
    m_spanned = 0;
    return rows;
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

WorkbookError CheckXlsxSheetShape(const QStringList& header, size_t rowCount)
{
    if (rowCount + 1 > size_t(kXlsxMaxRows))
        return WorkbookError::TooManyRows;
    if (header.size() > kXlsxMaxColumns)
        return WorkbookError::TooManyColumns;
    if (!std::all_of(header.begin(), header.end(), FitsXlsxCell))
        return WorkbookError::CellTooLong;
    return WorkbookError::None;
}

WorkbookError CheckXlsxSheetLimits(const QStringList& header, const std::vector<QStringList>& rows)
{
    const WorkbookError shape = CheckXlsxSheetShape(header, rows.size());
    if (shape != WorkbookError::None)
        return shape;
    const int columns = static_cast<int>(header.size());
    for (const QStringList& row : rows)
        for (int c = 0; c < columns && c < row.size(); ++c)
            if (!FitsXlsxCell(row[c]))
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
    return WriteXlsxSheetRows(
        path, sheetName, header, rows.size(), [&rows](size_t r) { return rows[r]; }, error);
}

int XlsxNumberDecimals(const QString& text)
{
    // Digits with an optional sign and fraction, nothing else: "150.00", "-3", "6500".
    int i = 0;
    const int n = static_cast<int>(text.size());
    if (i < n && text[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i, ++digits;
    if (digits == 0 || digits > 15)
        return -1;
    if (i == n)
        return 0;
    if (text[i] != QLatin1Char('.'))
        return -1;
    const int point = i++;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const int decimals = i - point - 1;
    return i == n && decimals > 0 && decimals <= 10 ? decimals : -1;
}

bool WriteXlsxSheetRows(const QString& path, const QString& sheetName, const QStringList& header,
                        size_t rowCount, const SheetRowSource& rows, WorkbookError* error,
                        const std::vector<bool>& numberColumns)
{
    if (error)
        *error = WorkbookError::None;
    const WorkbookError limit = CheckXlsxSheetShape(header, rowCount);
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

    // Each row goes to the library's temporary file as soon as the next one starts, and texts
    // are written in their cells (not in a table of shared texts): the memory a sheet needs
    // stays that of one row, however many rows it has.
    QByteArray tempDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempDir.data();
    const XlsxWriterApi* lxw = XlsxWriter();
    lxw_workbook* book = lxw ? lxw->newWorkbook(tempName.constData(), &options) : nullptr;
    if (!book)
        return Fail(error, WorkbookError::CannotOpen);
    WorkbookError failure = WorkbookError::None;
    lxw_worksheet* sheet = lxw->addWorksheet(book, XlsxSheetName(sheetName).toUtf8().constData());
    if (!sheet)
        failure = WorkbookError::WriteFailed;
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes;
    auto write = [&](lxw_row_t r, lxw_col_t c, const QString& text) {
        if (failure != WorkbookError::None || text.isEmpty())
            return;
        if (!FitsXlsxCell(text)) {
            failure = WorkbookError::CellTooLong;
            return;
        }
        bytes.resize(toUtf8.requiredSpace(text.size()) + 1);
        char* end = toUtf8.appendToBuffer(bytes.data(), text);
        *end = '\0';
        if (lxw->writeString(sheet, r, c, bytes.constData(), nullptr) != LXW_NO_ERROR)
            failure = WorkbookError::WriteFailed;
    };
    // A number keeps the decimals its text shows ("0.00" for amounts).
    std::vector<lxw_format*> decimalFormats;
    auto writeNumber = [&](lxw_row_t r, lxw_col_t c, const QString& text) {
        const int decimals = XlsxNumberDecimals(text);
        if (decimals < 0)
            return false;
        if (decimalFormats.size() <= size_t(decimals))
            decimalFormats.resize(size_t(decimals) + 1, nullptr);
        lxw_format*& format = decimalFormats[size_t(decimals)];
        if (decimals > 0 && !format) {
            format = lxw->addFormat(book);
            const QByteArray pattern = "0." + QByteArray(decimals, '0');
            if (format)
                lxw->setNumFormat(format, pattern.constData());
        }
        if (lxw->writeNumber(sheet, r, c, text.toDouble(), decimals > 0 ? format : nullptr) != LXW_NO_ERROR)
            failure = WorkbookError::WriteFailed;
        return true;
    };
    for (int c = 0; c < columns; ++c)
        write(0, lxw_col_t(c), header[c]);
    for (size_t r = 0; r < rowCount && failure == WorkbookError::None; ++r) {
        const QStringList cells = rows(r);
        for (int c = 0; c < columns && c < cells.size(); ++c) {
            const bool number = size_t(c) < numberColumns.size() && numberColumns[size_t(c)];
            if (failure == WorkbookError::None && number &&
                writeNumber(lxw_row_t(r + 1), lxw_col_t(c), cells[c]))
                continue;
            write(lxw_row_t(r + 1), lxw_col_t(c), cells[c]);
        }
    }
    // Closing writes the file and frees the workbook, also after a failed cell.
    if (lxw->close(book) != LXW_NO_ERROR && failure == WorkbookError::None)
        failure = WorkbookError::WriteFailed;
    if (failure != WorkbookError::None)
        return Fail(error, failure);

    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    if (::chmod(tempName.constData(), ExportFileMode(targetName)) != 0 ||
        std::rename(tempName.constData(), targetName.constData()) != 0)
        return Fail(error, WorkbookError::WriteFailed);
    temp.setAutoRemove(false);
    return true;
}
