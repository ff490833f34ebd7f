// Status cells of the row records: the code shown as its label and the label read back as the
// code, for every status cell.
#include "RecordsSupport.h"
#include "lists/MessageRecordColumn.h"
#include "lists/MessageRecordContact.h"
#include "lists/MessageRecordCustomer.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MessageRecordWorkReport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a record from `code` and returns the label shown and the code read back.
using LabelRoundTrip = std::function<std::pair<QString, int>(int code)>;

// Each call builds a fresh list with one record, so cases share no state. Record must be
// constructible from Info alone, and field is the member that holds the code.
template <class Record, class Info>
LabelRoundTrip Trip(int cell, int Info::*field, void (*prepare)(Info*) = nullptr)
{
    // Copies the cell, the member pointer and prepare, because the function is stored in the case
    // table and runs long after Trip has returned.
    return [=](int code) {
        RecordList list;
        Info info;
        // Runs before the code is set, so prepare cannot overwrite it.
        if (prepare)
            prepare(&info);
        info.*field = code;
        Record* r = list.Add<Record>(info);
        Info back;
        // No code in the table is -1, so finding it afterwards means GetInfo did not write the
        // field.
        back.*field = -1;
        r->GetInfo(0, &back);
        return std::make_pair(Shown(r, cell), back.*field);
    };
}

// The same trip for records whose constructor also takes ProductColumnFlags.
template <class Record, class Info> LabelRoundTrip TripWithFlags(int cell, int Info::*field)
{
    return [=](int code) {
        RecordList list;
        Info info;
        info.*field = code;
        Record* r = list.Add<Record>(info, ProductColumnFlags{});
        Info back;
        back.*field = -1;
        r->GetInfo(0, &back);
        return std::make_pair(Shown(r, cell), back.*field);
    };
}

// code goes in and back comes out. They differ where a label covers several codes or the code has
// no label.
struct LabelCase
{
    const char* what;
    LabelRoundTrip trip;
    int code;
    QString label;
    int back; // -1: the field is left as it was
};

class StatusLabels : public ::testing::TestWithParam<LabelCase>
{
};

void WithContent(TimeScheduleInfo* s)
{
    s->content = QStringLiteral("回访");
}
// Only white space, which the record treats as no content when it is built.
void BlankContent(TimeScheduleInfo* s)
{
    s->content = QStringLiteral("  \t");
}

// Two-way labels treat any nonzero code alike, so a paid code of 3 and a report status of 5 both
// read back as 1. Codes without a label, such as trade status 7, show an empty cell and leave the
// field at -1. A schedule without content shows no status, and its code 1 reads back as 0.
const LabelCase kLabelCases[] = {
    {"delivered", Trip<CMessageRecordTransaction>(3, &TransactionInfo::isdelivery), 1, "已完成", 1},
    {"not delivered", Trip<CMessageRecordTransaction>(3, &TransactionInfo::isdelivery), 0, "未发完", 0},
    {"paid", Trip<CMessageRecordTransaction>(4, &TransactionInfo::ispaid), 3, "已收款", 1},
    {"not paid", Trip<CMessageRecordTransaction>(4, &TransactionInfo::ispaid), 0, "未收款", 0},
    {"processing", Trip<CMessageRecordTransaction>(10, &TransactionInfo::tradestatus), 0, "处理中", 0},
    {"done", Trip<CMessageRecordTransaction>(10, &TransactionInfo::tradestatus), 1, "完成", 1},
    {"ended", Trip<CMessageRecordTransaction>(10, &TransactionInfo::tradestatus), 2, "终止", 2},
    {"unknown trade status", Trip<CMessageRecordTransaction>(10, &TransactionInfo::tradestatus), 7, "", -1},
    {"returned", Trip<CMessageRecordTransaction>(20, &TransactionInfo::isreturn), 1, "有退货", 1},
    {"no return", Trip<CMessageRecordTransaction>(20, &TransactionInfo::isreturn), 0, "无退货", 0},
    {"text column", Trip<CMessageRecordColumn>(3, &ColumnFieldInfo::columntype), 0, "字符", 0},
    {"choice column", Trip<CMessageRecordColumn>(3, &ColumnFieldInfo::columntype), 1, "选择框", 1},
    {"date column", Trip<CMessageRecordColumn>(3, &ColumnFieldInfo::columntype), 2, "时间", 2},
    {"unknown column type", Trip<CMessageRecordColumn>(3, &ColumnFieldInfo::columntype), 5, "", -1},
    {"off sale", TripWithFlags<CMessageRecordProduct>(9, &ProductInfo::isused), 0, "停售", 0},
    {"on sale", TripWithFlags<CMessageRecordProduct>(9, &ProductInfo::isused), 1, "在售", 1},
    {"schedule done", Trip<CMessageRecordTimeSchedule>(3, &TimeScheduleInfo::finishstatus, WithContent), 1,
     "已完成", 1},
    {"schedule open", Trip<CMessageRecordTimeSchedule>(3, &TimeScheduleInfo::finishstatus, WithContent), 0,
     "未完成", 0},
    {"schedule without content",
     Trip<CMessageRecordTimeSchedule>(3, &TimeScheduleInfo::finishstatus, BlankContent), 1, "", 0},
    {"day report", Trip<CMessageRecordMemberReport>(0, &MemberReportInfo::reporttype), 0, "日报", 0},
    {"week report", Trip<CMessageRecordMemberReport>(0, &MemberReportInfo::reporttype), 1, "周报", 1},
    {"month report", Trip<CMessageRecordMemberReport>(0, &MemberReportInfo::reporttype), 2, "月报", 2},
    {"unknown report type", Trip<CMessageRecordMemberReport>(0, &MemberReportInfo::reporttype), 9, "", -1},
    {"not handed in", Trip<CMessageRecordMemberReport>(3, &MemberReportInfo::reportstatus), 0, "未提交", 0},
    {"handed in", Trip<CMessageRecordMemberReport>(3, &MemberReportInfo::reportstatus), 5, "已提交", 1},
};

// Runs the trip of the case once and compares both halves of the result.
TEST_P(StatusLabels, CodeShowsItsLabelAndReadsBack)
{
    const LabelCase& c = GetParam();
    const auto [label, back] = c.trip(c.code);
    EXPECT_EQ(label, c.label) << c.what;
    EXPECT_EQ(back, c.back) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Records, StatusLabels, ::testing::ValuesIn(kLabelCases));

// An empty share list is shown as a fixed label, which must not come back as if it were a list of
// names.
TEST(StatusLabelsTest, CustomerShareListMapsToNotSharedAndBack)
{
    RecordList list;
    CustomerInfo shared;
    shared.isshare = QStringLiteral("张三;李四;");
    CustomerInfo alone;
    auto* a = list.Add<CMessageRecordCustomer>(shared);
    auto* b = list.Add<CMessageRecordCustomer>(alone);
    EXPECT_EQ(Shown(a, 9), "张三;李四;");
    EXPECT_EQ(Shown(b, 9), "未被共享");
    CustomerInfo back;
    back.isshare = QStringLiteral("x");
    // Reads row 1, the customer without shares, through the record of row 0. The earlier text must
    // be replaced by an empty one.
    a->GetInfo(1, &back);
    EXPECT_TRUE(back.isshare.isEmpty());
    a->GetInfo(0, &back);
    EXPECT_EQ(back.isshare, "张三;李四;");
    // Rewritten with the same row, the cell shows the stored (empty) list.
    b->SetInfo(1, alone);
    EXPECT_EQ(Shown(b, 9), "");
}

// Covers cell texts that match no label and codes that have none, which the table cannot reach
// because it only shows codes set at construction.
TEST(StatusLabelsTest, UnknownLabelTextLeavesThreeWayCodesAndRewriteKeepsTheCell)
{
    RecordList list;
    TransactionInfo t;
    t.tradestatus = 1;
    auto* r = list.Add<CMessageRecordTransaction>(t);
    r->SetCellText(10, QStringLiteral("别的"));
    TransactionInfo back;
    // Differs from the stored 1, so the 2 found afterwards shows that the field was not written.
    back.tradestatus = 2;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.tradestatus, 2);
    // A two-way label reads any other text as the nonzero code.
    r->SetCellText(3, QStringLiteral("别的"));
    r->GetInfo(0, &back);
    EXPECT_EQ(back.isdelivery, 1);
    // An unknown code leaves the shown label alone.
    t.tradestatus = 9;
    // Code 9 has no label, so the text set by hand stays until a known code replaces it.
    r->SetInfo(0, t);
    EXPECT_EQ(Shown(r, 10), "别的");
    t.tradestatus = 2;
    r->SetInfo(0, t);
    EXPECT_EQ(Shown(r, 10), "终止");
}

// Building the record hides the status when the content is blank, but SetInfo writes the label
// without looking at the content. The same info therefore shows an empty cell first and the done
// label after the rewrite.
TEST(StatusLabelsTest, ScheduleRewriteShowsStatusWhateverTheContent)
{
    RecordList list;
    TimeScheduleInfo s;
    s.content = QStringLiteral(" ");
    s.finishstatus = 1;
    auto* r = list.Add<CMessageRecordTimeSchedule>(s);
    EXPECT_EQ(Shown(r, 3), "");
    r->SetInfo(0, s);
    EXPECT_EQ(Shown(r, 3), "已完成");
    // The content cell shows the text as stored.
    EXPECT_EQ(Shown(r, 1), " ");
}

} // namespace
