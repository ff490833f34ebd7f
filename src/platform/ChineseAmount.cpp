/*
 * Writes an amount of cents in capital numerals by splitting it into yuan, jiao and fen.
 * WholeCapital spells the yuan in groups of four digits, and the caller adds the sign, the small
 * units and the ending.
 */
#include "platform/ChineseAmount.h"

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// The capital numerals of a whole number above 0: four digits to a group (万, 亿, 万亿, 亿亿),
// "零" for every run of zeros between written digits.
QString WholeCapital(quint64 n)
{
    static const QString kUnits[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                                     QStringLiteral("仟")};
    static const QString kGroups[] = {QString(), QStringLiteral("万"), QStringLiteral("亿"),
                                      QStringLiteral("万亿"), QStringLiteral("亿亿")};
    // Five groups hold 20 digits, enough for the largest quint64. 12345 gives groups[0] = 2345 and
    // groups[1] = 1.
    int groups[5] = {};
    for (int k = 0; k < 5 && n > 0; ++k, n /= 10000)
        groups[k] = static_cast<int>(n % 10000);
    QString out;
    bool started = false;
    bool zeroPending = false;
    for (int k = 4; k >= 0; --k) {
        const int v = groups[k];
        if (v == 0) {
            // Empty groups ahead of the first written one leave no zero.
            zeroPending = started;
            continue;
        }
        // A group below 1000 lacks its leading digit, so 10500 becomes "壹万零伍佰". With an empty
        // group between, 100002345 gets a single zero as well.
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
                // Leading zeros were handled above, and trailing ones are dropped since no digit
                // follows: 1005 gives "壹仟零伍", 1500 "壹仟伍佰".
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

QString ChineseCapitalAmountOfCents(qint64 cents)
{
    // Without this case no part below would write a numeral and the result would be "整" alone.
    if (cents == 0)
        return QStringLiteral("零元整");
    // The magnitude as unsigned, so the smallest 64-bit amount has one too.
    const quint64 magnitude =
        cents < 0 ? quint64(0) - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    const quint64 yuan = magnitude / 100;
    const int jiao = static_cast<int>(magnitude / 10 % 10);
    const int fen = static_cast<int>(magnitude % 10);
    QString out = cents < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        out += WholeCapital(yuan) + QStringLiteral("元");
    // The zero stands in for a missing jiao only between yuan and fen: 105 cents give "壹元零伍分", 5
    // cents just "伍分".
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
