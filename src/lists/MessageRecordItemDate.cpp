/*
 * Shows dates in list cells and reads them from stored text. The cell constructors settle the
 * format before the base class sees it, and the group caption ignores that format. Both
 * ParseRecordDate forms share one strict parser, which takes the whole text or nothing.
 */
#include "lists/MessageRecordItemDate.h"

#include "platform/report/ReportFormat.h"

namespace {

// A format of blanks only counts as empty and gives the default too.
QString DateFormatOrDefault(const QString& format)
{
    const QString trimmed = format.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("%Y-%m-%d") : trimmed;
}

} // namespace

CMessageRecordItemDate::CMessageRecordItemDate(const QDateTime& value, const QString& format)
    : ReportRecordItemDateTime(value, DateFormatOrDefault(format))
{
}

CMessageRecordItemDate::CMessageRecordItemDate(const QDate& date, const QTime& time, const QString& format)
    : ReportRecordItemDateTime(date, time, DateFormatOrDefault(format))
{
}

QString CMessageRecordItemDate::GetGroupCaption() const
{
    static const QString weekdays[] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                       QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                       QStringLiteral("六")};
    const QDate date = GetDate();
    if (!date.isValid())
        return {};
    // Qt counts Monday as 1 and Sunday as 7, so the remainder by 7 turns Sunday into 0, the first
    // entry, and leaves the other days as they are.
    return FormatReportDate(date, QTime(0, 0), QStringLiteral("%Y-%m-%d")) + QStringLiteral(" 星期") +
           weekdays[date.dayOfWeek() % 7];
}

QDateTime ParseRecordDate(const QString& text)
{
    QDate date;
    QTime time;
    return ParseRecordDate(text, &date, &time) ? QDateTime(date, time) : QDateTime();
}

// Both outputs are written only on success, so a caller's values survive a text that is no date.
bool ParseRecordDate(const QString& text, QDate* outDate, QTime* outTime)
{
    // "yyyy-M-d" or "yyyy/M/d", then optionally blanks (or "T") and "H:mm" or "H:mm:ss".
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    // Reads up to maxDigits digits at i and fails if there are fewer than minDigits. The test
    // below 128 is needed because isDigit also accepts digits of other scripts, which the
    // subtraction of '0' would turn into wrong values.
    auto number = [&](int minDigits, int maxDigits, int* value) {
        int digits = 0;
        int v = 0;
        while (i < t.size() && digits < maxDigits && t[i].isDigit() && t[i].unicode() < 128) {
            v = v * 10 + (t[i].unicode() - '0');
            ++i;
            ++digits;
        }
        *value = v;
        return digits >= minDigits;
    };
    auto separator = [&](char a, char b) {
        if (i < t.size() && (t[i] == QLatin1Char(a) || t[i] == QLatin1Char(b))) {
            ++i;
            return true;
        }
        return false;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!number(4, 4, &y) || !separator('-', '/') || !number(1, 2, &mo) || !separator('-', '/') ||
        !number(1, 2, &d))
        return false;
    if (i < t.size()) {
        qsizetype blanks = i;
        while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('T')))
            ++i;
        // A time must be set off from the day: in "2024-1-123" the day takes 12, the 3 is left
        // with no blank before it, and the text is refused.
        if (i == blanks || !number(1, 2, &h) || !separator(':', ':') || !number(2, 2, &mi))
            return false;
        // Seconds may be missing and then stay 0, but a second colon must be followed by two
        // digits.
        if (separator(':', ':') && !number(2, 2, &s))
            return false;
        if (i != t.size())
            return false;
    }
    // The parser checks only digit counts; QDate and QTime refuse values out of range, such as
    // "2023-2-30" or "25:00".
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return false;
    *outDate = date;
    *outTime = time;
    return true;
}
