#pragma once

#include <QString>
#include <QVariant>

// How the values of records and system variables become printed text.

// The format of an amount in Chinese capital numerals.
inline constexpr char16_t kCapitalAmountFormat[] = u"大写金额";

// A number: with `format` a printf conversion ("%.2f"), kCapitalAmountFormat, or empty (a whole
// number without decimals, otherwise up to six decimals without trailing zeros).
QString FormatTemplateNumber(double value, const QString& format);

// Any record value: numbers as above, dates and times with strftime conversions (default
// "%Y-%m-%d" and "%Y-%m-%d %H:%M:%S"), texts as they are. Invalid or null values give "".
QString FormatTemplateValue(const QVariant& value, const QString& format);

// 12345.67 -> "壹万贰仟叁佰肆拾伍元陆角柒分" (ChineseCapitalAmountOfCents of the cents the value
// prints as with "%.2f", so capitals and figure agree).
QString ChineseCapitalAmount(double value);
