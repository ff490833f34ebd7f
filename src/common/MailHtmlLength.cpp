/*
 * Reads one HTML or CSS length into pixels or a percentage: an optional sign, a number, then a
 * unit looked up in a table. *amount is written only on success.
 */
#include "common/MailHtmlStyle.h"

#include <algorithm>
#include <cmath>
#include <iterator>

bool ParseHtmlLength(QStringView value, bool bareIsPixels, double* amount, bool* percent)
{
    value = value.trimmed();
    qsizetype i = 0;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    bool digits = false;
    while (i < value.size() && (value[i].isDigit() || value[i] == u'.')) {
        digits = digits || value[i].isDigit();
        ++i;
    }
    // A lone sign or "." has no digit and is refused, as is a number longer than 12 characters,
    // its sign not counted.
    if (!digits || i - digitsStart > 12)
        return false;
    bool ok = false;
    double number = value.left(i).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    const QStringView unit = value.mid(i).trimmed();
    *percent = false;
    // Pixels per unit, at 96 to the inch: "12pt" gives 12 * 4 / 3 = 16. Font-relative units take
    // the default size, not that of the element.
    static const struct
    {
        const char* unit;
        double pixels;
    } kUnits[] = {{"px", 1},
                  {"pt", 4.0 / 3},
                  {"pc", 16},
                  {"in", 96},
                  {"cm", 96 / 2.54},
                  {"mm", 96 / 25.4},
                  {"em", kDefaultFontPx},
                  {"rem", kDefaultFontPx},
                  {"ex", kDefaultFontPx / 2}};
    if (unit.isEmpty()) {
        // Zero needs no unit, even where other bare numbers are refused.
        if (!bareIsPixels && number != 0)
            return false;
    } else if (unit == u"%") {
        *percent = true;
    } else {
        const auto known = std::find_if(std::begin(kUnits), std::end(kUnits), [unit](const auto& u) {
            return unit.compare(QLatin1StringView(u.unit), Qt::CaseInsensitive) == 0;
        });
        if (known == std::end(kUnits))
            return false;
        number *= known->pixels;
    }
    *amount = number;
    return true;
}
