/*
 * Checks with tables how a number is read from the start of a text and how a refusal is worded for
 * the user. ReadLeadingNumber gives a value with the characters used or, through its second
 * argument, the reason for refusing; TypedNumberRefusedText turns such a reason into a sentence
 * under a caption.
 */
#include "platform/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The number a text begins with, as atof reads it, and the characters it was read from; refused
// (no value) for what gives no finite number.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    // refused: no number, or one beyond the double range
    constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();
    // Both markers are not finite, so one isfinite test parts the refused rows from the readable
    // ones and isnan then tells the reason.
    constexpr double kTooLarge = std::numeric_limits<double>::infinity();
    // An exponent without digits is dropped, so 1e+ reads as 1. A bare 0x reads as 0, but once hex
    // digits follow the text is refused. A value too small becomes 0 and is accepted; one too
    // large is refused.
    const struct
    {
        const char* text;
        double value;     // kRefused: refused
        const char* read; // the characters taken as the number
    } cases[] = {
        {"12元", 12, "12"},
        {"12.345元", 12.345, "12.345"},
        {"1e5", 100000, "1e5"},
        {"1.5e-1", 0.15, "1.5e-1"},
        {"2E+3x", 2000, "2E+3"},
        {"+3.5", 3.5, "+3.5"},
        {" 7", 7, "7"},
        {"\t-8 件", -8, "-8"},
        {".5", 0.5, ".5"},
        {"5.", 5, "5."},
        {"1e", 1, "1"},
        {"1e+", 1, "1"},
        {"1e-x", 1, "1"},
        {"1.2.3", 1.2, "1.2"},
        {"1,000", 1, "1"},
        {"0019.990", 19.99, "0019.990"},
        {"-0", 0, "-0"},
        {"0x", 0, "0"},
        {"0xg", 0, "0"},
        {"abc", 0, ""},
        {"", 0, ""},
        {"-", 0, ""},
        {".", 0, ""},
        {"+.e5", 0, ""},
        {"１２", 0, ""}, // full-width digits are no digits to atof
        {"1e-999", 0, "1e-999"},
        {"0e99999999999", 0, "0e99999999999"},
        {"1e308", 1e308, "1e308"},
        {"0.0001e-320", 0, "0.0001e-320"}, // below the smallest double
        {"1e999", kTooLarge, ""},
        {"-1.8e308", kTooLarge, ""},
        {"99999999999999999999e99999999999", kTooLarge, ""},
        {"nan", kRefused, ""},
        {"-NaN(1)", kRefused, ""},
        {"inf", kRefused, ""},
        {"+Infinity", kRefused, ""},
        {" -INF", kRefused, ""},
        {"0x1A", kRefused, ""},
        {"-0x1p3", kRefused, ""},
        {"0X.8", kRefused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        NumberRefusal refusal = NumberRefusal::NotANumber;
        const std::optional<LeadingNumberReading> read = ReadLeadingNumber(text, &refusal);
        EXPECT_EQ(ParseLeadingNumber(text).has_value(), read.has_value());
        if (!std::isfinite(c.value)) {
            EXPECT_FALSE(read.has_value());
            EXPECT_EQ(refusal, std::isnan(c.value) ? NumberRefusal::NotANumber : NumberRefusal::TooLarge);
            continue;
        }
        ASSERT_TRUE(read.has_value());
        // Compared exactly: the reading must give the same double as the literal in the table.
        EXPECT_EQ(read->value, c.value);
        // -0 equals 0 in the comparison above, so the sign needs its own check.
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(read->value)); // -0 is 0
        }
        EXPECT_EQ(read->text, QString::fromUtf8(c.read));
    }
}

TEST(LeadingNumber, ARefusalSaysWhyUnderItsCaption)
{
    // The text is trimmed before it is quoted, an empty caption also drops its colon, and an empty
    // text asks for a number instead of quoting nothing. The reason comes from the caller: 1e
    // reads as 1 in the table above, yet is worded here as refused.
    const struct
    {
        const char* caption;
        const char* text;
        NumberRefusal refusal;
        const char* shown;
    } cases[] = {
        {"成交总价", " 1e ", NumberRefusal::NotANumber, "成交总价：“1e”不是有效的数字"},
        {"", "nan", NumberRefusal::NotANumber, "“nan”不是有效的数字"},
        {"大于", "", NumberRefusal::NotANumber, "大于：请输入数字"},
        {"数目", "1e999 ", NumberRefusal::TooLarge, "数目：“1e999”超出了数字的范围"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedNumberRefusedText(QString::fromUtf8(c.caption), QString::fromUtf8(c.text), c.refusal),
                  QString::fromUtf8(c.shown));
}
