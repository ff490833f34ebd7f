// amountsum(): a sum of stored amounts adds the cents each value shows (its decimal value rounded
// to the cent, half away from zero), however it is stored (REAL, the "%.2f" text, a longer text
// another program wrote, an integer), never wrapping.
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/SalesRows.h"
#include "data/StoredAmountSum.h"
#include "support/Fixtures.h"
#include "support/LargeSums.h"

#include <QProcess>
#include <QVariant>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

class AmountSumTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A column without affinity keeps each value as it was bound: REAL, TEXT or INTEGER.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("create temp table amounts (v)")));
    }

    // amountsum over the values, stored as they are given.
    static QString SumOf(const QVariantList& values)
    {
        EXPECT_TRUE(g_localDb.Execute(QStringLiteral("delete from amounts")));
        for (const QVariant& v : values)
            EXPECT_TRUE(g_localDb.Execute(QStringLiteral("insert into amounts (v) values (?)"), {v}));
        QString sum = QStringLiteral("no row");
        if (g_localDb.ExecQuery(QStringLiteral("select amountsum(v) as s from amounts")) &&
            g_localDb.GetRowCount() > 0)
            g_localDb.GetStringField(QStringLiteral("s"), &sum);
        return sum;
    }
};

QVariant Text(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

TEST_F(AmountSumTest, AddsTheCentsEachStoredValueShows)
{
    struct Case
    {
        const char* what;
        QVariantList values;
        const char* sum;
    };
    const std::vector<Case> cases = {
        {"no row", {}, "0.00"},
        {"the designed texts", {Text("12.50"), Text("0.01"), Text("-3.00")}, "9.51"},
        {"two of 10.125, REAL", {10.125, 10.125}, "20.26"},
        {"two of 10.125, text", {Text("10.125"), Text("10.125")}, "20.26"},
        {"thirds as they show", {0.333, 0.333, 0.334}, "0.99"},
        {"thousandths show nothing", {0.001, 0.001, 0.001, 0.001, 0.001}, "0.00"},
        {"1.005 twice, as text", {Text("1.005"), Text("1.005")}, "2.02"},
        {"quarters of a cent", {0.0025, 0.0025}, "0.00"},
        {"a negative half cent away from zero", {-0.005, -0.004}, "-0.01"},
        {"negative halves", {-10.125, -10.125, -0.005}, "-20.27"},
        {"parts of a cent that would make a half", {10.124, 0.001}, "10.12"},
        {"signs that would meet below the cent", {10.126, -0.002}, "10.13"},
        {"a negative value just short of the half", {-0.0049, 0.0}, "0.00"},
        {"longer texts than a double holds",
         {Text("0.3333333333333333333333"), Text("0.3333333333333333333333"),
          Text("0.3333333333333333333334")},
         "0.99"},
        {"a text's digits at the half", {Text("0.00500000000000000000001"), Text("-0.005")}, "0.00"},
        {"a text's digits, not its double", {Text("0.004999999999999999999")}, "0.00"},
        {"texts as the engine reads their numbers",
         {Text(" 7.125"), Text("12.5元"), Text("abc"), Text("1e2")},
         "119.63"},
        {"integers", {qint64(12), qint64(-5)}, "7.00"},
        {"null adds nothing", {QVariant(), 3.5}, "3.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SumOf(c.values), QString::fromLatin1(c.sum)) << c.what;
}

TEST_F(AmountSumTest, LargeSumsNeverWrap)
{
    for (const LargeSumCase& c : LargeSumCases()) {
        QVariantList values;
        for (double a : c.amounts)
            values << a;
        EXPECT_EQ(SumOf(values), QString::fromLatin1(c.sum)) << c.what;
    }
    const std::vector<std::pair<QVariantList, const char*>> texts = {
        {{Text("92233720368547758.07"), Text("92233720368547758.07"), Text("0.005")},
         "184467440737095516.15"},
        {{Text("-92233720368547758.07"), Text("-92233720368547758.07"), Text("-0.005")},
         "-184467440737095516.15"},
        {{qint64(90000000000000000LL), qint64(90000000000000000LL)}, "180000000000000000.00"},
    };
    for (const auto& [values, sum] : texts)
        EXPECT_EQ(SumOf(values), QString::fromLatin1(sum));
}

// An order's received amount is the sum of its receipts as they show: two receipts of 10.125 show
// 10.13 each, so an order of 20.25 has 20.26 received and owes -0.01, as its row subtracts.
TEST_F(AmountSumTest, AnOrdersReceivedAmountIsTheSumOfWhatItsReceiptsShow)
{
    TransactionInfo order;
    order.doneprice = 20.25;
    ASSERT_EQ(InsertRowReturningCount(order), 1);
    const int tradeid = static_cast<int>(GetLastInsertId());
    for (int i = 0; i < 2; ++i) {
        YingShouRecordInfo receipt;
        receipt.tradeid = tradeid;
        receipt.yewutype = 0;
        ASSERT_EQ(InsertYingShouRecord(receipt), 1);
    }
    // The receipts as another program stored them.
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("update yingshourecord set inmoneyrecord = ?"), {10.125}), 2);
    EXPECT_EQ(GetReceivedTotal(tradeid).Text(), QStringLiteral("20.26"));
    ASSERT_TRUE(UpdateTransactionPaidState(tradeid));
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select printf('%.2f', areadyrecvprice) as received, "
                                                   "printf('%.2f', yingshouprice) as outstanding, ispaid "
                                                   "from transactionlog where transactionid = ?"),
                                    {tradeid}));
    QString received, outstanding;
    int paid = -1;
    g_localDb.GetStringField(QStringLiteral("received"), &received);
    g_localDb.GetStringField(QStringLiteral("outstanding"), &outstanding);
    g_localDb.GetIntField(QStringLiteral("ispaid"), &paid);
    EXPECT_EQ(received, QStringLiteral("20.26"));
    EXPECT_EQ(outstanding, QStringLiteral("-0.01"));
    EXPECT_EQ(paid, 1);
}

// A REAL is read by its shortest decimal text at every size, as Python's repr writes it: from
// 10^16 on the double's exact binary value has other digits (-6.411681098019189e16 is
// -64116810980191888 in binary, -64116810980191890 by its shortest text).
TEST_F(AmountSumTest, ARealIsItsShortestTextAtEverySize)
{
    // Doubles of every size an amount takes, most of them from 10^15 to the largest amount.
    std::mt19937_64 random(95);
    std::vector<double> values = {-6.411681098019189e16,
                                  6.411681098019189e16,
                                  1e16,
                                  12345678901234567.0,
                                  9.2233720368547e16,
                                  0.1 + 0.2,
                                  10.125};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    while (values.size() < 3000) {
        const double low = values.size() % 3 == 0 ? 1e15 : 1e16;
        const double high = values.size() % 3 == 0 ? 1e16 : 9.2e16;
        double v = low + unit(random) * (high - low);
        if (values.size() % 5 == 0)
            v = std::ldexp(unit(random), static_cast<int>(random() % 57)); // below 2^56, any digits
        values.push_back(random() % 2 ? -v : v);
    }
    // Python's repr of each, rounded half away from zero to the cent, and the sum of those.
    QByteArray input;
    for (double v : values) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a\n", v); // exactly the double
        input += hex;
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 200
cent = Decimal('0.01')
total = Decimal(0)
for line in sys.stdin:
    d = Decimal(repr(float.fromhex(line.strip()))).quantize(cent, rounding=ROUND_HALF_UP)
    total += d
    print(d)
print(total)
)")});
    ASSERT_TRUE(python.waitForStarted());
    python.write(input);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList expected =
        QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), qsizetype(values.size() + 1));

    int wrong = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        StoredAmountSum sum;
        sum.AddDouble(values[i]);
        const QString shown = sum.Rounded().Text();
        if (shown != expected[qsizetype(i)] && ++wrong <= 10)
            ADD_FAILURE() << QString::number(values[i], 'g', 17).toStdString() << ": " << shown.toStdString()
                          << ", Python's repr " << expected[qsizetype(i)].toStdString();
        // The one rule of amounts reads a double alike.
        EXPECT_EQ(Money::FromDouble(values[i]).Text(), expected[qsizetype(i)]);
    }
    EXPECT_EQ(wrong, 0);
    QVariantList stored;
    for (double v : values)
        stored << v;
    EXPECT_EQ(SumOf(stored), expected.last()); // amountsum over them all, of what each shows
}

// Groups summed by amountsumexact and added in the program make the sum of all their rows: the
// totals of a statistic agree with one sum over its rows, however large.
TEST_F(AmountSumTest, GroupSumsAddUpToTheSumOfTheirRows)
{
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("create temp table grouped (g, v)")));
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, QVariant>> rows;
    };
    const std::vector<Case> cases = {
        {"a half cent in each group", {{1, 10.125}, {2, 10.125}, {3, 10.125}}},
        {"signs that meet across groups", {{1, -0.004}, {2, -0.001}, {3, 0.0001}}},
        {"texts longer than a double",
         {{1, Text("0.3333333333333333333333")}, {2, Text("0.6666666666666666666667")}}},
        {"beyond the largest amount",
         {{1, 92233720368547758.07}, {1, 92233720368547758.07}, {2, 92233720368547758.07}, {3, 0.005}}},
        {"far below it", {{1, -92233720368547758.07}, {2, -92233720368547758.07}, {2, -0.005}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from grouped")));
        for (const auto& [g, v] : c.rows)
            ASSERT_TRUE(
                g_localDb.Execute(QStringLiteral("insert into grouped (g, v) values (?, ?)"), {g, v}));
        ASSERT_TRUE(
            g_localDb.ExecQuery(QStringLiteral("select amountsumexact(v) as s from grouped group by g")));
        StoredAmountSum all;
        for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
            StoredAmountSum group;
            g_localDb.GetAmountSumField(QStringLiteral("s"), &group);
            all += group;
        }
        QString once;
        ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select amountsum(v) as s from grouped")));
        g_localDb.GetStringField(QStringLiteral("s"), &once);
        EXPECT_EQ(all.Text(), once) << c.what;
        // The exact text reads back as the same sum, and its negation cancels it.
        const std::string text = all.ExactText();
        EXPECT_EQ(StoredAmountSum::FromExactText(text), all) << text;
        EXPECT_EQ(all - all, StoredAmountSum()) << c.what;
    }
}
