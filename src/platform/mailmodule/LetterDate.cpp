#include "platform/mailmodule/LetterDate.h"

#include <QTimeZone>

#include <gmime/gmime.h>

#include <algorithm>
#include <array>

namespace {

// The date of a Date field as mail programs write it ("Fri, 1 Mar 2024 09:30:00 +0800",
// "1 Mar 24 09:30 GMT", "Fri Mar  1 09:30:00 2024"); invalid when it reads no day, month, year
// and time.
QDateTime ReadDate(QByteArrayView value)
{
    static const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    static const std::pair<const char*, int> kZones[] = {
        {"ut", 0},        {"utc", 0},       {"gmt", 0},       {"z", 0},
        {"est", -5 * 60}, {"edt", -4 * 60}, {"cst", -6 * 60}, {"cdt", -5 * 60},
        {"mst", -7 * 60}, {"mdt", -6 * 60}, {"pst", -8 * 60}, {"pdt", -7 * 60}};
    int day = -1;
    int month = -1;
    int year = -1;
    int hour = -1;
    int minute = -1;
    int second = 0;
    int offset = 0; // minutes east of UTC
    const QList<QByteArray> words = value.toByteArray().replace(',', ' ').simplified().split(' ');
    for (QByteArray word : words) {
        word = word.toLower();
        if (word.isEmpty())
            continue;
        if (word.startsWith('(')) // a comment: "(CST)"
            continue;
        if (word.contains(':') && hour < 0) {
            const QList<QByteArray> parts = word.split(':');
            bool ok1 = false;
            bool ok2 = false;
            bool ok3 = true;
            const int h = parts[0].toInt(&ok1);
            const int m = parts.size() > 1 ? parts[1].toInt(&ok2) : 0;
            const int s = parts.size() > 2 ? parts[2].toInt(&ok3) : 0;
            if (ok1 && ok2 && ok3 && parts.size() <= 3) {
                hour = h;
                minute = m;
                second = s;
            }
            continue;
        }
        if ((word.startsWith('+') || word.startsWith('-')) && word.size() == 5) {
            bool ok = false;
            const int zone = word.sliced(1).toInt(&ok);
            if (ok)
                offset = (word[0] == '-' ? -1 : 1) * (zone / 100 * 60 + zone % 100);
            continue;
        }
        bool number = false;
        const int n = word.toInt(&number);
        if (number) {
            if (day < 0 && word.size() <= 2 && month >= 0 && year < 0 && n >= 1 && n <= 31)
                day = n;
            else if (day < 0 && word.size() <= 2 && month < 0 && n >= 1 && n <= 31)
                day = n;
            else if (year < 0)
                year = word.size() <= 2 ? (n > 68 ? 1900 + n : 2000 + n) : n;
            continue;
        }
        if (month < 0 && word.size() >= 3) {
            const auto found = std::find_if(kMonths.begin(), kMonths.end(),
                                            [&word](const char* name) { return word.startsWith(name); });
            if (found != kMonths.end()) {
                month = int(found - kMonths.begin()) + 1;
                continue;
            }
        }
        for (const auto& [name, minutes] : kZones) {
            if (word == name)
                offset = minutes;
        }
    }
    if (day < 0 || month < 0 || year < 0 || hour < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second == 60 ? 59 : second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone(std::clamp(offset, -14 * 60, 14 * 60) * 60));
}

// A date mail programs write outside RFC 5322 ("2026-12-07 09:30:00", "12/07/2026 09:30",
// "07-Dec-2026 09:30", a date without its time), as GMime's lenient reading takes it; without a
// zone, in UTC. Invalid when it reads none.
QDateTime LooseDate(QByteArrayView value)
{
    // GMime keeps every word of what it reads: a date is read from its first kilobyte
    const QByteArray text = value.first(std::min<qsizetype>(value.size(), 1024)).toByteArray();
    GDateTime* read = g_mime_utils_header_decode_date(text.constData());
    if (!read)
        return {};
    const QDateTime date = QDateTime::fromSecsSinceEpoch(
        g_date_time_to_unix(read), QTimeZone(int(g_date_time_get_utc_offset(read) / G_TIME_SPAN_SECOND)));
    g_date_time_unref(read);
    return date;
}

} // namespace

QDateTime LetterDate(QByteArrayView unfolded)
{
    const QDateTime date = ReadDate(unfolded);
    return date.isValid() ? date : LooseDate(unfolded);
}
