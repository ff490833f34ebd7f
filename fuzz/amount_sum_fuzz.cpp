// libFuzzer harness of the sum of stored amounts (data/StoredAmountSum), the reader of the values
// another program may have stored in data.db: any bytes, read as stored texts, and any doubles,
// read as stored REALs. Nothing crashes or overflows (UBSan), and the sum agrees with the one rule
// of exact amounts (data/Money.h): a double is the cents of its shortest decimal text (as
// Money::FromLeadingText reads that text), a plain decimal text the cents of its own digits
// (Money::FromTypedText); the sum of many values is the sum of the cents each shows; a text and
// its negation cancel; a sum split anywhere is the same sum, and its exact text reads back as it.
// Not part of the build: see scripts/fuzz-amount-sum.
#include "data/StoredAmountSum.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void Expect(bool holds, const char* what, const std::string& input)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: \"%s\"\n", what, input.c_str());
    std::abort();
}

MoneySum SumOfText(const std::string& text)
{
    StoredAmountSum sum;
    sum.AddText(text.data(), text.size());
    return sum.Rounded();
}

// Whether the text is a plain decimal with at most 18 decimals whose amount the cents keep.
bool PlainDecimal(const std::string& text, std::optional<Money>* amount)
{
    size_t i = text[0] == '-' ? 1 : 0;
    size_t decimals = 0;
    bool point = false;
    bool digit = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
            decimals += point ? 1 : 0;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit || decimals > 18)
        return false;
    *amount = Money::FromTypedText(QString::fromLatin1(text.data(), qsizetype(text.size())));
    return amount->has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (data[0] == 0 && size == 9) {
        // a double, as a REAL stored
        double value = 0;
        std::memcpy(&value, data + 1, sizeof value);
        StoredAmountSum sum;
        sum.AddDouble(value);
        Expect(sum.Rounded() == MoneySum(Money::FromDouble(value)),
               "the program reads a REAL as the sum does", QString::number(value, 'g', 17).toStdString());
        if (std::isfinite(value)) {
            const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
            // Within what the cents keep, the cents of its shortest text; beyond, the nearest end.
            const std::optional<Money> cents = Money::FromLeadingText(shortest);
            const MoneySum end = MoneySum(value < 0 ? -Money::Largest() : Money::Largest());
            Expect(sum.Rounded() == (cents ? MoneySum(*cents) : end), "a REAL is its shortest text",
                   shortest.toStdString());
        }
        return 0;
    }
    // Texts separated by newlines, each a stored value; their sum in one go and split in two.
    StoredAmountSum all;
    StoredAmountSum first;
    StoredAmountSum second;
    MoneySum shown; // the cents each text shows, added
    size_t start = 0;
    size_t index = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string text = input.substr(start, end - start);
        all.AddText(text.data(), text.size());
        (index++ % 2 == 0 ? first : second).AddText(text.data(), text.size());
        shown += SumOfText(text);
        std::optional<Money> amount;
        if (!text.empty() && PlainDecimal(text, &amount))
            Expect(SumOfText(text) == MoneySum(*amount), "a plain text is its digits", text);
        if (!text.empty() && std::strchr("-+ \t\v\f\r", text[0]) == nullptr) {
            StoredAmountSum cancelled;
            cancelled.AddText(text.data(), text.size());
            const std::string negated = "-" + text;
            cancelled.AddText(negated.data(), negated.size());
            Expect(cancelled.Rounded() == MoneySum(), "a text and its negation cancel", text);
        }
        start = end + 1;
    }
    // The parts added are the whole exactly (a statistic's groups make its total), and
    // the exact text the database hands a sum over by reads back as the same sum.
    Expect(first + second == all, "two parts add up to the whole", input);
    Expect(all - second == first, "the whole less a part is the other part", input);
    const std::string exact = all.ExactText();
    Expect(StoredAmountSum::FromExactText(exact) == all, "the exact text reads back", input + " " + exact);
    // Every total is the sum of what its rows show, however the rows are grouped.
    Expect(all.Rounded() == shown, "the sum is the sum of what each value shows", input);
    Expect(first.Rounded() + second.Rounded() == all.Rounded(), "a sum split in two", input);
    return 0;
}
