/*
 * Turns record values into printed text. FormatTemplateValue chooses by the type of the QVariant:
 * numbers go to FormatTemplateNumber, dates to FormatReportDate. ChineseCapitalAmount and
 * FormatTemplateNumber call each other, but the way back uses "%.2f", which does not lead to
 * capitals again.
 */
#include "platform/reporting/TemplateValues.h"

#include "platform/ChineseAmount.h"
#include "platform/report/ReportFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

QString ChineseCapitalAmount(double value)
{
    // Below this limit the cents stay under 1e17 and fit into a qint64.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return FormatTemplateNumber(value, QStringLiteral("%.2f"));
    // The cents of the figure the same value prints as ("%.2f"), so capitals and figures agree.
    QString figure = QString::asprintf("%.2f", value);
    // The sign is taken off before the digits are read: -12.5 prints as "-12.50", becomes "1250"
    // and is passed on as -1250 cents.
    const bool negative = figure.startsWith(QLatin1Char('-'));
    figure.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const qint64 cents = figure.toLongLong();
    return ChineseCapitalAmountOfCents(negative ? -cents : cents);
}

QString FormatTemplateNumber(double value, const QString& format)
{
    if (format.isEmpty()) {
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
            return QString::number(static_cast<qint64>(value));
        QString text = QString::number(value, 'f', 6);
        // 2.5 shrinks from "2.500000" to "2.5". A tiny 0.0000001 shrinks from "0.000000" to "0.",
        // and the point is removed after the loop.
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
