#include "data/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct LineCase
{
    double price;
    double quantity;
    double discount;
    DiscountScale scale;
    double ratio;
    const char* total;
};

TEST(MoneyTest, LineTotalsRoundOnceHalfAwayFromZero)
{
    const LineCase cases[] = {
        {19.99, 1, 50, DiscountScale::Percent, 1, "10.00"},   // 9.995: half a cent up
        {19.97, 1, 50, DiscountScale::Percent, 1, "9.99"},    // 9.985 up, not to even
        {0.333, 3, 100, DiscountScale::Percent, 1, "1.00"},   // 0.999
        {0.3333, 3, 100, DiscountScale::Percent, 1, "1.00"},  // 0.9999
        {1.004, 1, 100, DiscountScale::Percent, 1, "1.00"},   // 1.004 down
        {2.675, 1, 100, DiscountScale::Percent, 1, "2.68"},   // 2.67499999... as a double
        {-19.99, 1, 50, DiscountScale::Percent, 1, "-10.00"}, // away from zero below it too
        {-1.004, 1, 100, DiscountScale::Percent, 1, "-1.00"},
        {99.99, 7, 95, DiscountScale::Percent, 1, "664.93"},     // 664.9335
        {99.99, 7, 9.5, DiscountScale::Tenths, 1, "664.93"},     // the same in tenths
        {10, 3, 8, DiscountScale::Tenths, 1, "24.00"},           // a return line at 8 tenths
        {5, 2, 100, DiscountScale::Percent, 12, "120.00"},       // 2 boxes of 12 at 5 a piece
        {5, 1, 10, DiscountScale::Tenths, 12, "60.00"},          // one box of them returned
        {12.5, 3, 100, DiscountScale::Percent, 0.001, "0.04"},   // 0.0375 in a unit of 1/1000
        {1234.5, 0.001, 100, DiscountScale::Percent, 1, "1.23"}, // 1.2345
        {0, 7, 100, DiscountScale::Percent, 1, "0.00"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(LineTotal(c.price, c.quantity, c.discount, c.scale, c.ratio).Text(), QLatin1String(c.total))
            << c.price << " x " << c.quantity << " x " << c.discount << " x " << c.ratio;
}

TEST(MoneyTest, StoredAmountsAreTheirDecimalValueRoundedOnce)
{
    const std::pair<double, const char*> cases[] = {
        {12.345, "12.35"},
        {12.344, "12.34"},
        {0.125, "0.13"},
        {-0.005, "-0.01"},
        {-0.004, "0.00"},
        {2.675, "2.68"},
        {1e-300, "0.00"},
        {123456789012.5, "123456789012.50"},
        // whole cents, and sums of them that drifted off by a hair
        {19.99, "19.99"},
        {-0.01, "-0.01"},
        {0.1 + 0.2, "0.30"},
        {999999999999.99, "999999999999.99"},
        {1e13 + 0.5, "10000000000000.50"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Money::FromDouble(value).Text(), QLatin1String(text)) << value;
    EXPECT_EQ(Money::FromDouble(12.345).ToDouble(), 12.35);
}

TEST(MoneyTest, BillTotalsAreSumsOfRoundedLines)
{
    // A thousand lines of one cent are ten yuan to the cent; the doubles drift below it.
    MoneySum total;
    double drifting = 0.0;
    for (int i = 0; i < 1000; ++i) {
        total += LineTotal(0.01, 1, 100, DiscountScale::Percent);
        drifting += 0.01;
    }
    EXPECT_EQ(total.Text(), QStringLiteral("10.00"));
    EXPECT_NE(drifting, 10.0);
    EXPECT_EQ(total.ToDouble(), 10.0);

    // Three lines of 1/3: each rounded, then summed.
    MoneySum thirds;
    for (int i = 0; i < 3; ++i)
        thirds += LineTotal(1.0 / 3.0, 1, 100, DiscountScale::Percent);
    EXPECT_EQ(thirds.Text(), QStringLiteral("0.99"));
}

TEST(MoneyTest, CapitalsComeFromTheSameCentsAsTheFigures)
{
    const std::tuple<qint64, const char*, const char16_t*> cases[] = {
        {0, "0.00", u"零元整"},
        {1, "0.01", u"壹分"},
        {1000, "10.00", u"壹拾元整"},
        {-1, "-0.01", u"负壹分"},
        {12345, "123.45", u"壹佰贰拾叁元肆角伍分"},
        {100000001, "1000000.01", u"壹佰万元零壹分"},
        {-1234567, "-12345.67", u"负壹万贰仟叁佰肆拾伍元陆角柒分"},
    };
    for (const auto& [cents, figure, capitals] : cases) {
        const Money m = Money::FromCents(cents);
        EXPECT_EQ(m.Text(), QLatin1String(figure));
        EXPECT_EQ(m.Capitals(), QString::fromUtf16(capitals));
    }
    // The line total of 19.99 at half price is written 10.00 and 壹拾元整, never 9.99.
    const Money half = LineTotal(19.99, 1, 50, DiscountScale::Percent);
    EXPECT_EQ(half.Text(), QStringLiteral("10.00"));
    EXPECT_EQ(half.Capitals(), QStringLiteral("壹拾元整"));
}

TEST(MoneyTest, TypedNumbersAreCheckedNeverReadAsZero)
{
    const std::pair<const char16_t*, double> accepted[] = {
        {u"12", 12}, {u" -3.5 ", -3.5}, {u".5", 0.5}, {u"7.", 7}, {u"+2", 2}, {u"0019.990", 19.99},
    };
    for (const auto& [text, value] : accepted) {
        const std::optional<double> v = ParseTypedNumber(QString::fromUtf16(text));
        ASSERT_TRUE(v.has_value()) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(*v, value);
    }
    const char16_t* const refused[] = {u"",  u"  ", u"1e",    u"1e5",   u"nan", u"inf",  u"-inf", u"0x10",
                                       u"-", u".",  u"1.2.3", u"1,000", u"12a", u"１２", u"- 1",  u"1 000"};
    for (const char16_t* text : refused)
        EXPECT_FALSE(ParseTypedNumber(QString::fromUtf16(text)).has_value())
            << QString::fromUtf16(text).toStdString();

    NumberRefusal refusal = NumberRefusal::NotANumber;
    EXPECT_FALSE(ParseTypedNumber(QString(400, u'9'), &refusal).has_value());
    EXPECT_EQ(refusal, NumberRefusal::TooLarge);

    EXPECT_EQ(Money::FromTypedText(QStringLiteral("12.345"))->Text(), QStringLiteral("12.35"));
    EXPECT_FALSE(Money::FromTypedText(QStringLiteral("1e"), &refusal).has_value());
    EXPECT_EQ(refusal, NumberRefusal::NotANumber);
}

// The cents keep amounts up to 92233720368547758.07 either way; a typed amount beyond them is
// refused as too large, never kept as the nearest end, and says so with the largest amount.
TEST(MoneyTest, AnAmountBeyondWhatTheCentsKeepIsRefusedAsTooLarge)
{
    EXPECT_EQ(Money::Largest().Text(), QStringLiteral("92233720368547758.07"));
    const struct
    {
        const char* text;
        const char* typed; // FromTypedText; empty: too large
    } cases[] = {
        {"92233720368547758.07", "92233720368547758.07"},
        {"-92233720368547758.07", "-92233720368547758.07"},
        {"92233720368547758.074", "92233720368547758.07"}, // rounds down into the range
        {"92233720368547758.075", ""},
        {"92233720368547758.08", ""},
        {"-92233720368547758.08", ""},
        {"99999999999999999999", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        NumberRefusal refusal = NumberRefusal::NotANumber;
        const std::optional<Money> typed = Money::FromTypedText(text, &refusal);
        const std::optional<Money> leading = Money::FromLeadingText(text + QStringLiteral("元"));
        EXPECT_EQ(typed ? typed->Text() : QString(), QString::fromUtf8(c.typed));
        EXPECT_EQ(leading ? leading->Text() : QString(), QString::fromUtf8(c.typed));
        if (!typed) {
            EXPECT_EQ(refusal, NumberRefusal::TooLarge);
        }
    }
    // Why each reader refuses: FromLeadingText reads "12元" as 12, FromNumberText reads it whole.
    const struct
    {
        const char* text;
        std::optional<NumberRefusal> leading; // nothing: read
        NumberRefusal field;
    } refusals[] = {
        {"1e20", NumberRefusal::TooLarge, NumberRefusal::TooLarge},
        {"-1e999", NumberRefusal::TooLarge, NumberRefusal::TooLarge},
        {"nan", NumberRefusal::NotANumber, NumberRefusal::NotANumber},
        {"0x10", NumberRefusal::NotANumber, NumberRefusal::NotANumber},
        {"12元", std::nullopt, NumberRefusal::NotANumber},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.text);
        NumberRefusal leading = NumberRefusal::NotANumber;
        NumberRefusal field = NumberRefusal::NotANumber;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Money::FromLeadingText(text, &leading).has_value(), !c.leading.has_value());
        EXPECT_EQ(leading, c.leading.value_or(NumberRefusal::NotANumber));
        EXPECT_FALSE(Money::FromNumberText(text, &field).has_value());
        EXPECT_EQ(field, c.field);
    }
    EXPECT_EQ(
        TypedAmountRefusedText(QStringLiteral("价格"), QStringLiteral(" 1e20 "), NumberRefusal::TooLarge),
        QStringLiteral("价格：“1e20”超出了金额的范围，金额最大为92233720368547758.07"));
    EXPECT_EQ(
        TypedAmountRefusedText(QStringLiteral("价格"), QStringLiteral("inf"), NumberRefusal::NotANumber),
        QStringLiteral("价格：“inf”不是有效的数字"));
    EXPECT_EQ(TypedAmountRefusedText(QStringLiteral("价格"), QString(), NumberRefusal::TooLarge),
              QStringLiteral("价格：请输入数字"));

    // Sums and line totals tell when they leave the range; stored doubles beyond it are read as
    // its nearest end, which can be negated.
    const Money half = Money::FromCents(std::numeric_limits<qint64>::max() / 2 + 1);
    EXPECT_EQ(KeptSum(half, half), std::nullopt);
    EXPECT_EQ(KeptSum(-half, -half), std::nullopt);
    EXPECT_EQ(KeptSum(half, -half), Money());
    EXPECT_EQ(KeptSum(Money::Largest(), Money()), Money::Largest());
    EXPECT_EQ(KeptLineTotal(1e18, 1000, 10, DiscountScale::Tenths), std::nullopt);
    EXPECT_EQ(KeptLineTotal(9e16, 1, 10, DiscountScale::Tenths), Money::FromCents(9'000'000'000'000'000'000));
    EXPECT_EQ(LineTotal(1e18, 1000, 10, DiscountScale::Tenths), Money::Largest());
    EXPECT_EQ(LineTotal(-1e18, 1000, 10, DiscountScale::Tenths), -Money::Largest());
    EXPECT_EQ(Money::FromDouble(-1e300), -Money::Largest());
}

// An amount read as the number its text begins with, or as a number field's whole text, is
// rounded once from the digits typed, an exponent included, never through a double.
TEST(MoneyTest, AnAmountReadFromTheLeadingNumberIsExact)
{
    const struct
    {
        const char* text;
        const char* leading; // FromLeadingText; empty: refused
        const char* field;   // FromNumberText; empty: refused
    } cases[] = {
        {"12.345元", "12.35", ""},
        {"12.345", "12.35", "12.35"},
        {"2.675", "2.68", "2.68"}, // 2.67499999... as a double
        {"1.5e-1", "0.15", "0.15"},
        {"1.0049999999999999999e0", "1.00", "1.00"},
        {"0.125e1", "1.25", "1.25"},
        {"1e5", "100000.00", "100000.00"},
        {" -9.995 ", "-10.00", "-10.00"},
        {"1e-999", "0.00", "0.00"},
        {"面议", "0.00", ""},
        {"", "0.00", ""},
        {"1e", "1.00", ""},
        {"9e16", "90000000000000000.00", "90000000000000000.00"},
        {"1e20", "", ""}, // more than the cents keep
        {"1e999", "", ""},
        {"0x10", "", ""},
        {"nan", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const std::optional<Money> leading = Money::FromLeadingText(text);
        EXPECT_EQ(leading ? leading->Text() : QString(), QString::fromUtf8(c.leading));
        const std::optional<Money> field = Money::FromNumberText(text);
        EXPECT_EQ(field ? field->Text() : QString(), QString::fromUtf8(c.field));
    }
}

TEST(MoneyTest, QuantitiesKeepTheirPrecisionAndCompareByOneRule)
{
    // The sum of the decimals the quantities are, as the nearest double.
    const struct
    {
        double a;
        double b;
        double sum;
    } sums[] = {
        {0.1, 0.2, 0.3},
        {0.1, 0.7, 0.8}, // 0.7999999999999999 as doubles add
        {2.5, -0.125, 2.375},
        {7, 3, 10},
        {-4, 4, 0},
        {123456.123456, 0.000001, 123456.123457},
        {0.0000001, 0.0000002, 0.0000003}, // more decimals than a millionth
        {0.30000000000000004, 0, 0.30000000000000004},
        {1e15, 0.5, 1000000000000000.5},
        {4e17, 4e17, 8e17},
        // Sums that lie halfway between two doubles: the even one.
        {4503599627370495.5, 0.25, 4503599627370496},
        {9007199254740992, 1, 9007199254740992},
        {std::nan(""), 1, 1}, // no number counts as 0
        {std::numeric_limits<double>::infinity(), 2, 2},
    };
    for (const auto& c : sums) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(AddQuantities(c.a, c.b), c.sum);
        EXPECT_EQ(AddQuantities(c.b, c.a), c.sum);
    }
    EXPECT_FALSE(std::signbit(AddQuantities(-0.0, -0.0)));
    // What the database sums back (0.1 + 0.2) covers what was asked (0.3), and not a hair more.
    EXPECT_TRUE(QuantityCovers(0.1 + 0.2, 0.3));
    EXPECT_TRUE(QuantityCovers(0.3, 0.1 + 0.2));
    EXPECT_FALSE(QuantityCovers(0.299999, 0.3));
    EXPECT_TRUE(AmountCovers(0.1 + 0.2, 0.3));
    EXPECT_FALSE(AmountCovers(99.99, 100));
}

} // namespace
