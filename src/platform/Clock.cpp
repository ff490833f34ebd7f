#include "platform/Clock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_clockMutex;
QDateTime g_fixedNow;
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
