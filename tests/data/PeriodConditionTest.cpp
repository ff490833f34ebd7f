#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "support/Fixtures.h"
#include "support/PeriodDays.h"

namespace {

using PeriodConditionTest = DbTest;

QString Day(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The add times of the customers the condition keeps, sorted.
QStringList Kept(const SqlCondition& c)
{
    QStringList kept;
    EXPECT_TRUE(g_localDb.ExecQuery(QStringLiteral("select addtime from customers where ") + c.sql, c.params))
        << c.sql.toStdString();
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString t;
        g_localDb.GetStringField(QStringLiteral("addtime"), &t);
        kept << t;
    }
    kept.sort();
    return kept;
}

void AddCustomers()
{
    for (const PeriodDay& d : PeriodDays())
        ASSERT_EQ(
            g_localDb.ExecSql(QStringLiteral("insert into customers (companyname, addtime) values(?, ?)"),
                              {d.stored, d.stored}),
            1);
}

} // namespace

TEST_F(PeriodConditionTest, APeriodKeepsTheRowsOfItsCalendarDays)
{
    AddCustomers();
    const QString column = QStringLiteral("addtime");
    EXPECT_EQ(Kept(DayRangeCondition(column, Day(PeriodFirstDay()), Day(PeriodLastDay()))), PeriodDaysIn());

    // Open ends: up to, before and from a day.
    QStringList before;
    for (const PeriodDay& d : PeriodDays())
        if (!d.in && d.stored != QStringLiteral("2026-12-21") && d.stored != QStringLiteral("不是日期"))
            before << d.stored;
    before.sort();
    EXPECT_EQ(Kept(DayUpToCondition(column, QStringLiteral("2026-12-04"))), before);
    EXPECT_EQ(Kept(DayBeforeCondition(column, QStringLiteral("2026-12-05"))), before);
    EXPECT_EQ(Kept(DayRangeCondition(column, QStringLiteral("2026-12-21"), {})),
              QStringList{QStringLiteral("2026-12-21")});

    // A month written with one digit sorts after the months written with two.
    for (const char* day :
         {"2026-6-5", "2026-06-5 8:00", "2026/6/30", "2026-5-31", "2026-7-1", "2026-05-31 23:59:59"})
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into customers (addtime) values(?)"),
                                    {QString::fromUtf8(day)}),
                  1);
    EXPECT_EQ(Kept(DayRangeCondition(column, QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"))),
              (QStringList{QStringLiteral("2026-06-5 8:00"), QStringLiteral("2026-6-5"),
                           QStringLiteral("2026/6/30")}));

    // An end that is no day keeps nothing.
    EXPECT_TRUE(
        Kept(DayRangeCondition(column, QStringLiteral("2026-13-01"), Day(PeriodLastDay()))).isEmpty());
}

// The customer lists' period of add times is found through the indexes on the column: the stored
// form by the add time's, the other texts by the partial one that holds only them.
TEST_F(PeriodConditionTest, APeriodOfAddTimesIsFoundThroughTheAddTimeIndexes)
{
    const SqlCondition c =
        DayRangeCondition(QStringLiteral("addtime"), Day(PeriodFirstDay()), Day(PeriodLastDay()));
    ASSERT_TRUE(g_localDb.ExecQuery(
        QStringLiteral("explain query plan select * from customers where ") + c.sql, c.params));
    QStringList plan;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString detail;
        g_localDb.GetStringField(QStringLiteral("detail"), &detail);
        plan << detail;
    }
    const QString text = plan.join(QLatin1Char('|'));
    EXPECT_TRUE(text.contains(QStringLiteral("USING INDEX customers_addtime "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("USING INDEX customers_addtime_odd"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SCAN customers"))) << text.toStdString();
}
