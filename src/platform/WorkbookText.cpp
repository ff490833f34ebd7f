// Reading a text file as a sheet: lines are rows, cells are parted by a separator, and a cell in
// double quotes may hold the separator, line breaks and doubled quotes.

#include "platform/TextCodec.h"
#include "platform/WorkbookInternal.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// No text file an import can hold is larger.
constexpr qint64 kMaxTextBytes = 256 * 1024 * 1024;

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is dropped), GBK otherwise.
QString DecodeText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? FromGbk(bytes) : text;
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The separator of the header line when the caller named a sheet rather than a separator: a tab,
// else a comma, else a semicolon found outside quoted cells; empty when there is none.
QString HeaderSeparator(const QString& text)
{
    auto candidate = [](QChar c) {
        return c == QLatin1Char('\t') || c == QLatin1Char(',') || c == QLatin1Char(';');
    };
    bool comma = false;
    bool semicolon = false;
    QChar previous = QLatin1Char('\n');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') && (IsLineBreak(previous) || candidate(previous))) {
            // A quoted cell: up to the quote that is not doubled.
            for (++i; i < text.size(); ++i) {
                if (text[i] != QLatin1Char('"'))
                    continue;
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                    ++i;
                else
                    break;
            }
            previous = QLatin1Char('"');
            continue;
        }
        if (IsLineBreak(c))
            break;
        if (c == QLatin1Char('\t'))
            return QStringLiteral("\t");
        comma = comma || c == QLatin1Char(',');
        semicolon = semicolon || c == QLatin1Char(';');
        previous = c;
    }
    return comma ? QStringLiteral(",") : semicolon ? QStringLiteral(";") : QString();
}

bool IsSeparatorChoice(const QString& given)
{
    return !given.isEmpty() &&
           std::none_of(given.begin(), given.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool ReadTextSheet(const QString& path, const QString& separator, std::vector<QStringList>* rows,
                   WorkbookError* error)
{
    auto fail = [error](WorkbookError what) {
        *error = what;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(WorkbookError::CannotOpen);
    if (file.size() > kMaxTextBytes)
        return fail(WorkbookError::TooLarge);
    const QByteArray bytes = file.readAll();
    // A file with zero bytes, or none at all, is no text.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return fail(WorkbookError::NotWorkbook);
    const QString text = DecodeText(bytes);
    const QString sep = IsSeparatorChoice(separator) ? separator : HeaderSeparator(text);

    ImportedCells cells;
    int row = 0;
    int column = 0;
    QString cell;
    bool cellStarted = false;
    // False when the rows pass what an import holds.
    auto put = [&]() {
        const bool ok = cell.isEmpty() || (row < kXlsxMaxRows && cells.Put(row, column, cell));
        cell.clear();
        cellStarted = false;
        return ok;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (!sep.isEmpty() && QStringView(text).mid(i).startsWith(sep)) {
            if (!put())
                return fail(WorkbookError::TooLarge);
            ++column;
            i += sep.size();
            continue;
        }
        if (IsLineBreak(c)) {
            if (!put())
                return fail(WorkbookError::TooLarge);
            ++row;
            column = 0;
            i += c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n') ? 2 : 1;
            continue;
        }
        if (c == QLatin1Char('"') && !cellStarted) {
            // A quoted cell: up to the quote that is not doubled.
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return fail(WorkbookError::Damaged); // the closing quote is missing
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        cell.append(QLatin1Char('"'));
                        j += 2;
                        continue;
                    }
                    break;
                }
                cell.append(text[j++]);
            }
            cellStarted = true;
            i = j + 1;
            continue;
        }
        // Text outside quotes, also after a quoted part, is taken as it stands.
        cell.append(c);
        cellStarted = true;
        ++i;
    }
    if (!put())
        return fail(WorkbookError::TooLarge);
    *rows = cells.TakeRows();
    return true;
}
