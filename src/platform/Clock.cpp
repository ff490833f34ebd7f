#include "platform/Clock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_clockMutex;
QDateTime g_fixedNow;

// StoredDayOf over the characters of a text (QChar or UTF-8 bytes alike: a day is ASCII).
template <class At> QDate DayAtStart(qsizetype size, At at)
{
    auto digit = [&](qsizetype i) { return i < size && at(i) >= '0' && at(i) <= '9' ? at(i) - '0' : -1; };
    auto separator = [&](qsizetype i) { return i < size && (at(i) == '-' || at(i) == '/'); };
    // The stored form first: its first ten characters are the day, whatever follows.
    if (size >= 10 && at(4) == '-' && at(7) == '-') {
        int d[8];
        const int pos[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        bool padded = true;
        for (int k = 0; k < 8 && padded; ++k)
            padded = (d[k] = digit(pos[k])) >= 0;
        if (padded) {
            const int year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
            return year == 0 ? QDate() : QDate(year, d[4] * 10 + d[5], d[6] * 10 + d[7]);
        }
    }
    int year = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        if (digit(i) < 0)
            return {};
        year = year * 10 + digit(i);
    }
    qsizetype i = 4;
    // One or two digits after a separator; the number, or -1.
    auto part = [&]() {
        if (!separator(i) || digit(i + 1) < 0)
            return -1;
        int value = digit(++i);
        if (digit(++i) >= 0)
            value = value * 10 + digit(i++);
        return value;
    };
    const int month = part();
    const int day = month < 0 ? -1 : part();
    if (year == 0 || day < 0 || digit(i) >= 0)
        return {};
    return QDate(year, month, day);
}
} // namespace

QDateTime Now()
{
    std::lock_guard lock(g_clockMutex);
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

QString NowText()
{
    std::lock_guard lock(g_clockMutex);
    if (g_fixedNow.isValid())
        return g_fixedNow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The text changes once a second, while a command that stamps every row it writes (an
    // import) asks thousands of times a second: the local time is worked out once a second.
    static qint64 second = -1;
    static QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        second = now;
    }
    return text;
}

QString TodayText()
{
    return Today().toString(QStringLiteral("yyyy-MM-dd"));
}

void SetFixedNow(const QDateTime& moment)
{
    std::lock_guard lock(g_clockMutex);
    g_fixedNow = moment;
}

void ClearFixedNow()
{
    std::lock_guard lock(g_clockMutex);
    g_fixedNow = QDateTime();
}

QDateTime ParseStoredDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // Stored dates are written by the program with zero-padded fields, but hand-typed ones may not be.
    static const char* const loose[] = {"yyyy-M-d H:m:s", "yyyy-M-d"};
    for (const char* f : loose) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QDate ParseStoredDate(const QString& text)
{
    return ParseStoredDateTime(text).date();
}

QDate StoredDayOf(QStringView text)
{
    return DayAtStart(text.size(), [text](qsizetype i) { return text[i].unicode(); });
}

QDate StoredDayOf(const char* utf8, qsizetype bytes)
{
    if (!utf8)
        return {};
    return DayAtStart(bytes, [utf8](qsizetype i) { return static_cast<unsigned char>(utf8[i]); });
}
