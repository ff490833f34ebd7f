#include "platform/report/ReportFormat.h"

#include <QVarLengthArray>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// A printf format is used as it stands only when it holds exactly one double conversion (and
// "%%"); anything else (a stray %s) would read memory that is not there.
bool IsSafeDoubleFormat(const QString& format)
{
    int doubles = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%'))
            continue;
        ++i;
        if (i < format.size() && format[i] == QLatin1Char('%'))
            continue;
        while (i < format.size() && QStringLiteral("-+ #0123456789.").contains(format[i]))
            ++i;
        if (i >= format.size() || !QStringLiteral("fFeEgG").contains(format[i]))
            return false;
        ++doubles;
    }
    return doubles == 1;
}

} // namespace

QString FormatReportNumber(const QString& format, double value)
{
    // The common formats without printf.
    if (format == QLatin1String("%.2f")) {
        // Whole numbers (identifiers, most amounts) without the floating-point formatter.
        if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value)))
            return QString::number(static_cast<qint64>(value)) + QStringLiteral(".00");
        return QString::number(value, 'f', 2);
    }
    if (format == QLatin1String("%0.f") || format == QLatin1String("%.0f"))
        return QString::number(value, 'f', 0);
    if (IsSafeDoubleFormat(format))
        return QString::asprintf(format.toUtf8().constData(), value);
    return QString::number(value, 'f', 2);
}

QString FormatReportDate(const QDateTime& value, const QString& format)
{
    if (!value.isValid())
        return {};
    return FormatReportDate(value.date(), value.time(), format);
}

QString FormatReportDate(const QDate& d, const QTime& time, const QString& format)
{
    if (!d.isValid())
        return {};
    const QTime t = time.isValid() ? time : QTime(0, 0);
    // Lists format hundreds of thousands of dates (an export formats every one): the text is
    // written into one buffer and made a string once.
    QVarLengthArray<char16_t, 64> out(format.size() * 3 + 16);
    qsizetype at = 0;
    auto number = [&](int n, int digits) {
        if (n < 0 || n > 99999) {
            const QString text = QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
            out.resize(out.size() + text.size());
            for (const QChar c : text)
                out[at++] = c.unicode();
            return;
        }
        char16_t digit[5];
        int count = 0;
        do {
            digit[count++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int pad = count; pad < digits; ++pad)
            out[at++] = u'0';
        while (count > 0)
            out[at++] = digit[--count];
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char16_t c = format[i].unicode();
        if (c != u'%' || i + 1 >= format.size()) {
            out[at++] = c;
            continue;
        }
        const char16_t f = format[++i].unicode();
        switch (f) {
        case u'Y':
            number(d.year(), 1);
            break;
        case u'y':
            number(d.year() % 100, 2);
            break;
        case u'm':
            number(d.month(), 2);
            break;
        case u'd':
            number(d.day(), 2);
            break;
        case u'H':
            number(t.hour(), 2);
            break;
        case u'M':
            number(t.minute(), 2);
            break;
        case u'S':
            number(t.second(), 2);
            break;
        case u'w':
            number(d.dayOfWeek() % 7, 1);
            break;
        case u'%':
            out[at++] = u'%';
            break;
        default:
            out[at++] = u'%';
            out[at++] = f;
        }
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), at);
}

const QString* InternReportFormat(const QString& format)
{
    // Formats are a handful of program texts; the table lives as long as the program.
    static std::unordered_map<QString, std::unique_ptr<QString>> formats;
    auto it = formats.find(format);
    if (it == formats.end())
        it = formats.emplace(format, std::make_unique<QString>(format)).first;
    return it->second.get();
}
