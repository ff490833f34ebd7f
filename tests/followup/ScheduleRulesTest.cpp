/*
 * Checks the date rules behind schedules: the bounds of a week and a month, when an entry counts
 * as overdue, which stored rows the overdue and executor queries return, and how the popup markup
 * is built from an entry's text. The rules that need no database run as plain tests over tables of
 * cases. The query tests use the fixture: they store rows first, load them through the query and
 * compare the contents. Their expected rows hold only while Today() is 2026-12-16, a Wednesday.
 */
#include "FollowupFixture.h"

#include "followup/Schedules.h"
#include "platform/Clock.h"

TEST(ScheduleRules, PeriodBounds)
{
    struct Case
    {
        QDate day;
        QDate weekFirst, weekLast, monthFirst, monthLast;
    };
    const Case cases[] = {
        // a Wednesday in the middle of a month
        {{2026, 12, 16}, {2026, 12, 14}, {2026, 12, 20}, {2026, 12, 1}, {2026, 12, 31}},
        // a Monday and a Sunday are their own week's ends
        {{2026, 12, 14}, {2026, 12, 14}, {2026, 12, 20}, {2026, 12, 1}, {2026, 12, 31}},
        {{2026, 12, 20}, {2026, 12, 14}, {2026, 12, 20}, {2026, 12, 1}, {2026, 12, 31}},
        // a week across the turn of the year
        {{2026, 12, 31}, {2026, 12, 28}, {2027, 1, 3}, {2026, 12, 1}, {2026, 12, 31}},
        {{2027, 1, 2}, {2026, 12, 28}, {2027, 1, 3}, {2027, 1, 1}, {2027, 1, 31}},
        // February of a leap year and of a common year
        {{2028, 2, 10}, {2028, 2, 7}, {2028, 2, 13}, {2028, 2, 1}, {2028, 2, 29}},
        {{2027, 2, 28}, {2027, 2, 22}, {2027, 2, 28}, {2027, 2, 1}, {2027, 2, 28}},
    };
    for (const Case& c : cases) {
        const SchedulePeriod week = WeekPeriod(c.day);
        const SchedulePeriod month = MonthPeriod(c.day);
        EXPECT_EQ(week.first, c.weekFirst) << c.day.toString().toStdString();
        EXPECT_EQ(week.last, c.weekLast) << c.day.toString().toStdString();
        EXPECT_EQ(month.first, c.monthFirst) << c.day.toString().toStdString();
        EXPECT_EQ(month.last, c.monthLast) << c.day.toString().toStdString();
    }
}

TEST(ScheduleRules, OverdueIsAnOpenEntryOfAnEarlierDay)
{
    const QDate today(2026, 12, 16);
    struct Case
    {
        const char* time;
        int finished;
        bool overdue;
    };
    // The rule compares days, not moments: 23:59:59 on the 15th is overdue on the 16th, while
    // midnight of the 16th still belongs to today. A bare date without a time counts too, and text
    // that is no date is not overdue.
    const Case cases[] = {
        {"2026-12-15 23:59:59", 0, true},
        {"2026-12-16 00:00:00", 0, false},
        {"2026-12-15 08:00:00", 1, false},
        {"2026-12-01", 0, true},
        {"不是日期", 0, false},
        {"2026-12-17 00:00:00", 0, false},
    };
    for (const Case& c : cases) {
        TimeScheduleInfo s;
        s.scheduletime = QString::fromUtf8(c.time);
        s.finishstatus = c.finished;
        EXPECT_EQ(IsScheduleOverdue(s, today), c.overdue) << c.time;
    }
}

TEST_F(FollowupTest, OverdueQueryMatchesTheRule)
{
    InsertSchedule(u"张三"_s, u"2026-12-15 23:59:00"_s, u"昨晚"_s);
    InsertSchedule(u"张三"_s, u"2026-12-16 00:00:00"_s, u"今晨"_s);
    InsertSchedule(u"张三"_s, u"2026-12-10 09:00:00"_s, u"已办"_s, 1);
    InsertSchedule(u"李四"_s, u"2026-12-01"_s, u"李四的"_s);
    InsertSchedule(u"王五"_s, u"2026-12-02 10:00:00"_s, u"王五的"_s);

    std::vector<TimeScheduleInfo> rows;
    // Two rows remain: the entry at 00:00:00 is today's, 已办 is finished, and 王五 is not among the
    // members asked for.
    ASSERT_TRUE(LoadOverdueSchedules({u"张三"_s, u"李四"_s}, Today(), &rows));
    QStringList contents;
    for (const TimeScheduleInfo& s : rows)
        contents << s.content;
    EXPECT_EQ(contents, (QStringList{u"昨晚"_s, u"李四的"_s}));

    // An empty member list means no restriction, so 王五's entry joins the two above. The vector is
    // reused, so a size of 3 also shows that the load replaced the earlier rows instead of adding
    // to them.
    ASSERT_TRUE(LoadOverdueSchedules({}, Today(), &rows));
    EXPECT_EQ(rows.size(), 3u);
}

TEST_F(FollowupTest, ExecutorPeriodHoldsBothEndsOnly)
{
    InsertSchedule(u"张三"_s, u"2026-12-13 23:59:59"_s, u"上周日"_s);
    InsertSchedule(u"张三"_s, u"2026-12-14 00:00:00"_s, u"周一"_s);
    InsertSchedule(u"张三"_s, u"2026-12-20 23:00:00"_s, u"周日"_s);
    InsertSchedule(u"张三"_s, u"2026-12-21 00:00:00"_s, u"下周一"_s);
    InsertSchedule(u"李四"_s, u"2026-12-16 10:00:00"_s, u"别人的"_s);
    // This executor's name starts with 张三 and holds quotes. It is a different name, so the row
    // must stay out of the result for 张三 although its day lies within the week.
    InsertSchedule(u"张三' or '1'='1"_s, u"2026-12-16 10:00:00"_s, u"引号"_s);

    std::vector<TimeScheduleInfo> rows;
    const SchedulePeriod week = WeekPeriod(Today());
    ASSERT_TRUE(LoadExecutorSchedules(u"张三"_s, week.first, week.last, &rows));
    QStringList contents;
    for (const TimeScheduleInfo& s : rows)
        contents << s.content;
    EXPECT_EQ(contents, (QStringList{u"周一"_s, u"周日"_s}));
}

TEST(ScheduleRules, MarkupEscapesHostileText)
{
    TimeScheduleInfo s;
    s.scheduletitle = u"<Bold>标题</Bold>"_s;
    s.scheduletime = u"2026-12-16 09:30:00"_s;
    s.asscustomer = u"单位: A&B <Hyperlink>x</Hyperlink>"_s;
    s.content = u"  内容</TextBlock><Hyperlink>假</Hyperlink>  "_s;
    const QString markup = BuildSchedulePopupMarkup(s);
    EXPECT_FALSE(markup.contains(u"<Bold>标题"_s));
    EXPECT_FALSE(markup.contains(u"<Hyperlink>x"_s));
    EXPECT_FALSE(markup.contains(u"<Hyperlink>假"_s));
    EXPECT_TRUE(markup.contains(u"09:30:00"_s));
    EXPECT_TRUE(markup.contains(u"A&amp;B"_s));
    // The one real link is the result link.
    EXPECT_EQ(markup.count(u"<Hyperlink>"_s), 1);
    EXPECT_TRUE(markup.contains(u"<Hyperlink>添加执行结果</Hyperlink>"_s));

    // Content of blanks and line breaks alone gives no markup at all, even though the title, time
    // and customer are still set.
    s.content = u" \n "_s;
    EXPECT_TRUE(BuildSchedulePopupMarkup(s).isEmpty());
}
