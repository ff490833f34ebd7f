// The status of receivable and payable plans against today, and the finance rows' dates.
#include "ListFixtures.h"
#include "lists/MessageRecordPayPlan.h"
#include "lists/MessageRecordYingShouPlan.h"
#include "lists/PlanStatus.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

class RecordsFinanceTest : public ::testing::Test
{
protected:
    // Built anew for each test before its body runs, so today is 10 March 2026 wherever a test
    // does not move it.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
};

TEST_F(RecordsFinanceTest, PlanStatusAgainstToday)
{
    struct Case
    {
        int finished;
        const char* due;
        const char* status;
    };
    // A finished plan is done whatever its date. For the others only the day counts: 08:00 today
    // is already past at 09:30, but the plan is not overdue, while 23:59:59 yesterday is.
    const Case cases[] = {
        {0, "2026-03-09", "逾期"},
        {0, "2026-03-09 23:59:59", "逾期"},
        {0, "2026-03-10", "未完成"}, // due today: not overdue yet
        {0, "2026-03-10 08:00:00", "未完成"},
        {0, "2026-03-11", "未完成"},
        {0, "2025-12-31", "逾期"},
        {1, "2026-03-09", "已完成"},
        {1, "2026-03-11", "已完成"},
        {0, "下个月", ""}, // no date: no state
        {0, "", ""},
        {1, "", "已完成"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanStatusLabel(c.finished, QString::fromUtf8(c.due)), QString::fromUtf8(c.status))
            << c.finished << " " << c.due;
}

// Each SetInfo works out the status again, so a plan can become overdue and open again with its
// date.
TEST_F(RecordsFinanceTest, RewrittenPlanTakesTheStatusOfItsNewDate)
{
    auto report = MakeReport(14);
    YingShouPlanInfo plan;
    plan.expectrecvtime = QStringLiteral("2026-03-11");
    auto* record = report->AddRecord(new CMessageRecordYingShouPlan(plan));
    EXPECT_EQ(record->CellText(5), QStringLiteral("未完成"));

    plan.expectrecvtime = QStringLiteral("2026-03-03");
    record->SetInfo(0, plan);
    EXPECT_EQ(record->CellText(0), QStringLiteral("2026-03-03"));
    EXPECT_EQ(record->CellText(5), QStringLiteral("逾期"));

    plan.expectrecvtime = QStringLiteral("2026-03-11");
    record->SetInfo(0, plan);
    EXPECT_EQ(record->CellText(5), QStringLiteral("未完成"));

    // The row keeps the status of the day it was written, even when the clock moves on.
    clock.Set(QDateTime(QDate(2026, 3, 20), QTime(8, 0)));
    EXPECT_EQ(record->CellText(5), QStringLiteral("未完成"));
    YingShouPlanInfo out;
    record->GetInfo(0, &out);
    EXPECT_EQ(out.isyingshoufinish, 0);
    EXPECT_EQ(out.expectrecvtime, QStringLiteral("2026-03-11"));
}

// The two kinds of plan differ on text that is no date: a receivable shows it as stored, a payable
// shows nothing.
TEST_F(RecordsFinanceTest, PlanDueDatesThatAreNoDates)
{
    auto report = MakeReport(14);
    YingShouPlanInfo plan;
    plan.expectrecvtime = QStringLiteral("月底");
    auto* receivable = report->AddRecord(new CMessageRecordYingShouPlan(plan));
    EXPECT_EQ(receivable->CellText(0), QStringLiteral("月底"));
    EXPECT_EQ(receivable->CellText(5), QString()); // no date, no state

    PayPlanInfo pay;
    pay.planpaytime = QStringLiteral("月底");
    auto* payable = report->AddRecord(new CMessageRecordPayPlan(pay));
    EXPECT_EQ(payable->CellText(0), QString());
    EXPECT_EQ(payable->CellText(5), QString());

    // A date that does not parse leaves the shown date as it was.
    pay.planpaytime = QStringLiteral("2026-03-01");
    // The payable is row 1, after the receivable.
    payable->SetInfo(1, pay);
    EXPECT_EQ(payable->CellText(0), QStringLiteral("2026-03-01"));
    EXPECT_EQ(payable->CellText(5), QStringLiteral("逾期"));
    pay.planpaytime = QStringLiteral("再议");
    payable->SetInfo(1, pay);
    EXPECT_EQ(payable->CellText(0), QStringLiteral("2026-03-01"));
    // The status follows the new text and goes empty, although the cell still shows the earlier
    // overdue date.
    EXPECT_EQ(payable->CellText(5), QString());
}

} // namespace
