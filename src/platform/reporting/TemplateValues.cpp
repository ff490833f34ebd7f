#include "platform/reporting/TemplateValues.h"

#include "platform/report/ReportFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// The capital numerals of a whole number above 0: four digits to a group (万, 亿, 万亿), "零"
// for every run of zeros between written digits.
QString WholeCapital(qint64 n)
{
    static const QString kUnits[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                                     QStringLiteral("仟")};
    static const QString kGroups[] = {QString(), QStringLiteral("万"), QStringLiteral("亿"),
                                      QStringLiteral("万亿")};
    int groups[4] = {};
    for (int k = 0; k < 4 && n > 0; ++k, n /= 10000)
        groups[k] = static_cast<int>(n % 10000);
    QString out;
    bool started = false;
    bool zeroPending = false;
    for (int k = 3; k >= 0; --k) {
        const int v = groups[k];
        if (v == 0) {
            zeroPending = started;
            continue;
        }
        if (started && (zeroPending || v < 1000))
            out += kDigits[0];
        zeroPending = false;
        bool groupStarted = false;
        bool zero = false;
        for (int pos = 3, rest = v; pos >= 0; --pos) {
            int scale = 1;
            for (int i = 0; i < pos; ++i)
                scale *= 10;
            const int d = rest / scale;
            rest %= scale;
            if (d == 0) {
                zero = groupStarted;
                continue;
            }
            if (zero)
                out += kDigits[0];
            zero = false;
            out += kDigits[d] + kUnits[pos];
            groupStarted = true;
        }
        out += kGroups[k];
        started = true;
    }
    return out;
}

} // namespace

QString ChineseCapitalAmount(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return FormatTemplateNumber(value, QStringLiteral("%.2f"));
    const qint64 cents = std::llround(std::fabs(value) * 100.0);
    if (cents == 0)
        return QStringLiteral("零元整");
    const qint64 yuan = cents / 100;
    const int jiao = static_cast<int>(cents / 10 % 10);
    const int fen = static_cast<int>(cents % 10);
    QString out = value < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        out += WholeCapital(yuan) + QStringLiteral("元");
    if (jiao > 0)
        out += kDigits[jiao] + QStringLiteral("角");
    else if (yuan > 0 && fen > 0)
        out += kDigits[0];
    if (fen > 0)
        out += kDigits[fen] + QStringLiteral("分");
    else
        out += QStringLiteral("整");
    return out;
}

QString FormatTemplateNumber(double value, const QString& format)
{
    if (format.isEmpty()) {
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
            return QString::number(static_cast<qint64>(value));
        QString text = QString::number(value, 'f', 6);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }
    if (format == QStringView(kCapitalAmountFormat))
        return ChineseCapitalAmount(value);
    return FormatReportNumber(format, value);
}

QString FormatTemplateValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FormatTemplateNumber(value.toDouble(), format);
    case QMetaType::QDate:
        return FormatReportDate(value.toDate(), QTime(),
                                format.isEmpty() ? QStringLiteral("%Y-%m-%d") : format);
    case QMetaType::QDateTime:
        return FormatReportDate(value.toDateTime(),
                                format.isEmpty() ? QStringLiteral("%Y-%m-%d %H:%M:%S") : format);
    default:
        return value.toString();
    }
}
