// libFuzzer harness of the sum of stored amounts (data/StoredAmountSum), the reader of the values
// another program may have stored in data.db: any bytes, read as stored texts, and any doubles,
// read as stored REALs. Nothing crashes or overflows (UBSan), and the sum agrees with the one rule
// of exact amounts (data/Money.h): a double is its shortest decimal text (Money::FromDouble), a
// plain decimal text its own digits (Money::FromTypedText), each rounded once; a text and its
// negation cancel; a sum split anywhere is the same sum, and its exact text reads back as it.
// Not part of the build: see scripts/fuzz-amount-sum.
#include "data/StoredAmountSum.h"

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
        if (std::isfinite(value))
            Expect(sum.Rounded() == MoneySum(Money::FromDouble(value)), "a REAL is its shortest text",
                   QString::number(value, 'g', 17).toStdString());
        return 0;
    }
    // Texts separated by newlines, each a stored value; their sum in one go and split in two.
    StoredAmountSum all;
    StoredAmountSum first;
    StoredAmountSum second;
    size_t start = 0;
    size_t index = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string text = input.substr(start, end - start);
        all.AddText(text.data(), text.size());
        (index++ % 2 == 0 ? first : second).AddText(text.data(), text.size());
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
    // The parts added unrounded are the whole exactly (a statistic's groups make its total), and
    // the exact text the database hands a sum over by reads back as the same sum.
    Expect(first + second == all, "two parts add up to the whole", input);
    Expect(all - second == first, "the whole less a part is the other part", input);
    const std::string exact = all.ExactText();
    Expect(StoredAmountSum::FromExactText(exact) == all, "the exact text reads back", input + " " + exact);
    // The parts' sums rounded once each may differ from the whole by a cent each; never more.
    const MoneySum apart = first.Rounded() + second.Rounded();
    const MoneySum whole = all.Rounded();
    Expect(apart - whole <= MoneySum(Money::FromCents(1)) && whole - apart <= MoneySum(Money::FromCents(1)),
           "a sum split in two", input);
    return 0;
}
