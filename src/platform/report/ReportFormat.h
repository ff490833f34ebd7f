#pragma once

#include <QDateTime>
#include <QString>

// Formats of the list cells. Number formats are printf conversions for one double ("%.2f",
// "%0.f", "%.2f%%"); a format with any other conversion shows the value with two decimals.
QString FormatReportNumber(const QString& format, double value);

// Date formats are strftime-style: %Y %m %d %H %M %S %y %w (weekday digit, 0 = Sunday) and %%;
// other characters are copied. An invalid date gives the empty text.
QString FormatReportDate(const QDateTime& value, const QString& format);
QString FormatReportDate(const QDate& date, const QTime& time, const QString& format);

// The one shared copy of a format text. Cells keep a pointer to it instead of a text each.
const QString* InternReportFormat(const QString& format);
