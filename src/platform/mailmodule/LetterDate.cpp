#include "platform/mailmodule/LetterDate.h"

#include <QTimeZone>

#include <gmime/gmime.h>

#include <algorithm>
#include <array>

namespace {

// What a date's words say; -1 for what they do not say.
struct DateWords
{
    int day = -1;
    int month = -1;
    int year = -1;
    int hour = -1;
    int minute = -1;
    int second = 0;
    bool zone = false;
    int offset = 0; // minutes east of UTC
};

// Two digits are this century or the last; three are years since 1900, as programs of the year 2000
// wrote them (RFC 5322's obsolete years), never the years of antiquity a cut year would give.
int YearOf(QByteArrayView word, int n)
{
    if (word.size() <= 2)
        return n > 68 ? 1900 + n : 2000 + n;
    return word.size() == 3 ? 1900 + n : n;
}

bool Number(QByteArrayView word, int* n)
{
    if (word.isEmpty() || word.size() > 4 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *n = word.toInt();
    return true;
}

const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};

int MonthNamed(QByteArrayView word)
{
    if (word.size() < 3)
        return -1;
    const auto found = std::find_if(kMonths.begin(), kMonths.end(),
                                    [&word](const char* name) { return word.startsWith(name); });
    return found == kMonths.end() ? -1 : int(found - kMonths.begin()) + 1;
}

// A time "09:30", "09:30:00", "09:30:00.123" or dotted "10.00.00"; false for another word.
bool ReadTime(QByteArrayView word, char separator, DateWords* read)
{
    const QList<QByteArray> parts = word.toByteArray().split(separator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, m = 0, sec = 0;
    QByteArrayView seconds = parts.size() > 2 ? QByteArrayView(parts[2]) : QByteArrayView("0");
    if (separator == ':' && seconds.contains('.'))
        seconds = seconds.first(seconds.indexOf('.'));
    if (!Number(parts[0], &h) || parts[0].size() > 2 || !Number(parts[1], &m) || parts[1].size() != 2 ||
        !Number(seconds, &sec) || seconds.size() > 2 || h > 23 || m > 59 || sec > 60)
        return false;
    read->hour = h;
    read->minute = m;
    read->second = sec;
    return true;
}

// A date written as numbers: "2026-12-07", "2026/12/07", "12/07/2026" (month first, as American
// programs write it), "07.12.2026", "07-Dec-2026"; false for another word.
bool ReadNumericDate(QByteArrayView word, DateWords* read)
{
    const char separator = word.contains('-') ? '-' : word.contains('/') ? '/' : word.contains('.') ? '.' : 0;
    if (!separator)
        return false;
    const QList<QByteArray> parts = word.toByteArray().split(separator);
    if (parts.size() != 3)
        return false;
    int a = 0, b = 0, c = 0;
    if (Number(parts[0], &a) && Number(parts[2], &c) && (b = MonthNamed(parts[1])) > 0) {
        read->day = a;
        read->month = b;
        read->year = YearOf(parts[2], c);
        return true;
    }
    if (!Number(parts[0], &a) || !Number(parts[1], &b) || !Number(parts[2], &c))
        return false;
    if (parts[0].size() == 4) { // year, month, day
        read->year = a;
        read->month = b;
        read->day = c;
    } else if (parts[2].size() == 4 && separator == '/') { // month, day, year
        read->month = a;
        read->day = b;
        read->year = c;
    } else if (parts[2].size() == 4) { // day, month, year
        read->day = a;
        read->month = b;
        read->year = c;
    } else {
        return false;
    }
    return true;
}

// A zone "+0800", "-05:00", "+08"; false for another word.
bool ReadZone(QByteArrayView word, DateWords* read)
{
    if (word.size() < 3 || (word[0] != '+' && word[0] != '-'))
        return false;
    QByteArray digits = word.sliced(1).toByteArray();
    digits.replace(":", "");
    int zone = 0;
    if (!Number(digits, &zone) || (digits.size() != 4 && digits.size() != 2))
        return false;
    if (digits.size() == 2)
        zone *= 100;
    read->offset = (word[0] == '-' ? -1 : 1) * (zone / 100 * 60 + zone % 100);
    read->zone = true;
    return true;
}

// The words of a Date field as mail programs write it ("Fri, 1 Mar 2024 09:30:00 +0800", "1 Mar 24
// 09:30 GMT", "Fri Mar  1 09:30:00 2024", "2026-12-07 09:30:00", "2026-12-07T09:30:00+08:00").
DateWords ReadWords(QByteArrayView value)
{
    static const std::pair<const char*, int> kZones[] = {
        {"ut", 0},        {"utc", 0},       {"gmt", 0},       {"z", 0},
        {"est", -5 * 60}, {"edt", -4 * 60}, {"cst", -6 * 60}, {"cdt", -5 * 60},
        {"mst", -7 * 60}, {"mdt", -6 * 60}, {"pst", -8 * 60}, {"pdt", -7 * 60}};
    DateWords read;
    QList<QByteArray> words;
    for (const QByteArray& word : value.toByteArray().replace(',', ' ').simplified().toLower().split(' ')) {
        // "2026-12-07t09:30:00+08:00": a date, its time and its zone
        const qsizetype t = word.indexOf('t');
        if (t >= 8 && t + 1 < word.size() && word[t + 1] >= '0' && word[t + 1] <= '9' && word[0] >= '0' &&
            word[0] <= '9') {
            words << word.first(t);
            QByteArray time = word.sliced(t + 1);
            qsizetype sign = std::max(time.indexOf('+'), time.indexOf('-'));
            if (time.endsWith('z')) {
                words << time.chopped(1) << "z";
            } else if (sign > 0) {
                words << time.first(sign) << time.sliced(sign);
            } else {
                words << time;
            }
            continue;
        }
        // "09:30:00+0800": a time and its zone
        if (const qsizetype sign = std::max(word.indexOf('+'), word.indexOf('-'));
            sign > 0 && word.contains(':') && word.indexOf(':') < sign) {
            words << word.first(sign) << word.sliced(sign);
            continue;
        }
        words << word;
    }
    bool pm = false;
    bool am = false;
    for (const QByteArray& word : words) {
        if (word.isEmpty() || word.startsWith('(')) // a comment: "(CST)"
            continue;
        if (read.hour < 0 && word.contains(':') && ReadTime(word, ':', &read))
            continue;
        if (ReadZone(word, &read))
            continue;
        if (read.day < 0 && read.year < 0 && ReadNumericDate(word, &read))
            continue;
        // a dotted time after the date: "10.00.00", "10.00"
        if (read.hour < 0 && read.day >= 0 && read.month >= 0 && read.year >= 0 && word.contains('.') &&
            ReadTime(word, '.', &read))
            continue;
        int n = 0;
        if (Number(word, &n)) {
            // "22:23:35.882 0000": a zone written without its sign, after the time
            if (read.year >= 0 && read.hour >= 0 && !read.zone && word.size() == 4 && n % 100 < 60 &&
                n / 100 <= 14) {
                read.offset = n / 100 * 60 + n % 100;
                read.zone = true;
                continue;
            }
            if (read.day < 0 && word.size() <= 2 && read.year < 0 && n >= 1 && n <= 31)
                read.day = n;
            else if (read.year < 0)
                read.year = YearOf(word, n);
            continue;
        }
        if (read.month < 0) {
            if (const int month = MonthNamed(word); month > 0) {
                read.month = month;
                continue;
            }
        }
        pm = pm || word == "pm";
        am = am || word == "am";
        for (const auto& [name, minutes] : kZones) {
            if (word == name) {
                read.offset = minutes;
                read.zone = true;
            }
        }
    }
    if (pm && read.hour >= 1 && read.hour < 12)
        read.hour += 12;
    else if (am && read.hour == 12)
        read.hour = 0;
    return read;
}

// Whether a date's text writes a zone as digits anywhere ("+0800", "-05:00").
bool WritesZone(QByteArrayView value)
{
    const auto digit = [&](qsizetype at) {
        return at < value.size() && value[at] >= '0' && value[at] <= '9';
    };
    for (qsizetype at = 0; at < value.size(); ++at) {
        if ((value[at] == '+' || value[at] == '-') && digit(at + 1) && digit(at + 2))
            return true;
    }
    return false;
}

// The date the words say, as LetterDay tells; invalid when they say no day, month and year.
LetterDay DayOf(const DateWords& read)
{
    if (read.day < 0 || read.month < 0 || read.year < 0)
        return {};
    const QDate date(read.year, read.month, read.day);
    if (!date.isValid())
        return {};
    if (read.hour < 0)
        return {QDateTime(date, QTime(0, 0), Qt::LocalTime), true};
    const QTime time(read.hour, read.minute, read.second == 60 ? 59 : read.second);
    if (!time.isValid())
        return {};
    if (!read.zone)
        return {QDateTime(date, time, Qt::LocalTime), false};
    return {QDateTime(date, time, QTimeZone(std::clamp(read.offset, -14 * 60, 14 * 60) * 60)), false};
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

LetterDay LetterDate(QByteArrayView unfolded)
{
    const DateWords words = ReadWords(unfolded);
    if (const LetterDay day = DayOf(words); day.date.isValid())
        return day;
    const QDateTime loose = LooseDate(unfolded);
    if (!loose.isValid())
        return {};
    // GMime reads a date without a zone in UTC, and one without a time at midnight: as written
    if (!unfolded.contains(':'))
        return {QDateTime(loose.date(), QTime(0, 0), Qt::LocalTime), true};
    if (!words.zone && !WritesZone(unfolded))
        return {QDateTime(loose.date(), loose.time(), Qt::LocalTime), false};
    return {loose, false};
}
