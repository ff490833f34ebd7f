#include "platform/report/ReportFormat.h"

#include <cstdlib>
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
    if (format == QLatin1String("%.2f"))
        return QString::number(value, 'f', 2);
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
    // Lists format hundreds of thousands of dates: two digits are written as they are.
    QString out;
    out.reserve(format.size() + 8);
    auto two = [&out](int n) {
        if (n < 0 || n > 99) {
            out += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            return;
        }
        out += QChar(u'0' + n / 10);
        out += QChar(u'0' + n % 10);
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar f = format[++i];
        switch (f.unicode()) {
        case 'Y':
            out += QString::number(d.year());
            break;
        case 'y':
            two(d.year() % 100);
            break;
        case 'm':
            two(d.month());
            break;
        case 'd':
            two(d.day());
            break;
        case 'H':
            two(t.hour());
            break;
        case 'M':
            two(t.minute());
            break;
        case 'S':
            two(t.second());
            break;
        case 'w':
            out += QString::number(d.dayOfWeek() % 7);
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            out += QLatin1Char('%');
            out += f;
        }
    }
    return out;
}

double ParseLeadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return 0;
    char* end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    if (end == bytes.constData())
        return 0;
    // strtod also reads "inf", "nan" and hex; a typed cell value is a plain decimal.
    const char first = bytes[bytes[0] == '-' || bytes[0] == '+' ? 1 : 0];
    if (!(first >= '0' && first <= '9') && first != '.')
        return 0;
    return v;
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
