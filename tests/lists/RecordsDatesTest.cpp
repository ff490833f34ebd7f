// Date cells of the row records (formats, fallbacks, group captions, dates that fall back to
// today) and the export texts of the cells.
#include "RecordsSupport.h"
#include "lists/MessageRecordContact.h"
#include "lists/MessageRecordCustomer.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MessageRecordWorkReport.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Both dates are stored as text but read back through the format of their own cell, so the time of
// donetime is lost while recordtime gains one.
TEST(RecordDatesTest, DayFormatShowsTheDateAndGroupsByWeekday)
{
    RecordList list;
    TransactionInfo t;
    t.donetime = QStringLiteral("2013-04-11 11:46:51");
    t.recordtime = QStringLiteral("2013-04-11");
    auto* r = list.Add<CMessageRecordTransaction>(t);
    EXPECT_EQ(Shown(r, 0), "2013-04-11");
    // The group caption adds the weekday to the cell text; 11 April 2013 was a Thursday.
    EXPECT_EQ(r->GetItem(0)->GetGroupCaption(), "2013-04-11 星期四");
    // Read back in the cell's format; a date without time gets 00:00:00 in a seconds format.
    TransactionInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.donetime, "2013-04-11");
    EXPECT_EQ(back.recordtime, "2013-04-11 00:00:00");
}

// One stored text goes into two customer fields that differ only in what they show when it is no
// date.
struct DateCase
{
    const char* what;
    QString stored;
    QString shownRawFallback;   // customer selfdeftime0: falls back to the raw text
    QString shownEmptyFallback; // customer selfdeftime1: falls back to empty
};

class CustomerDateFallback : public ::testing::TestWithParam<DateCase>
{
};

// Text that parses is normalised to seconds, so 2013/4/1 becomes 2013-04-01 00:00:00. A day that
// the calendar lacks, such as 30 February, counts as plain text.
const DateCase kDateCases[] = {
    {"date and time", "2013-04-11 09:30:05", "2013-04-11 09:30:05", "2013-04-11 09:30:05"},
    {"date alone", "2013/4/1", "2013-04-01 00:00:00", "2013-04-01 00:00:00"},
    {"no date", "下周一", "下周一", ""},
    {"impossible date", "2013-02-30", "2013-02-30", ""},
    {"empty", "", "", ""},
};

TEST_P(CustomerDateFallback, ShowsDateRawTextOrNothing)
{
    const DateCase& c = GetParam();
    RecordList list;
    CustomerInfo info;
    info.selfdeftime0 = c.stored;
    info.selfdeftime1 = c.stored;
    auto* r = list.Add<CMessageRecordCustomer>(info);
    EXPECT_EQ(Shown(r, 40), c.shownRawFallback) << c.what;
    EXPECT_EQ(Shown(r, 41), c.shownEmptyFallback) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Records, CustomerDateFallback, ::testing::ValuesIn(kDateCases));

// Rewriting a record with text that is no date ends in one of three ways: the cell goes empty,
// shows the raw text, or keeps its former date. Which one depends on the class and the field.
TEST(RecordDatesTest, RewritingDatesPerClass)
{
    RecordList list;
    CustomerInfo c;
    c.addtime = QStringLiteral("2013-04-11 10:00:00");
    c.selfdeftime0 = QStringLiteral("2013-04-11");
    auto* customer = list.Add<CMessageRecordCustomer>(c);
    c.addtime = QStringLiteral("不详");
    c.selfdeftime0 = QStringLiteral("不详");
    // The first argument is the row, and the customer is row 0 of the list.
    customer->SetInfo(0, c);
    EXPECT_EQ(Shown(customer, 15), "");     // addtime: empty
    EXPECT_EQ(Shown(customer, 40), "不详"); // selfdeftime0: the raw text
    c.addtime = QStringLiteral("2014-01-02 03:04:05");
    customer->SetInfo(0, c);
    EXPECT_EQ(Shown(customer, 15), "2014-01-02 03:04:05");

    // Transactions keep a date when the new text is no date.
    TransactionInfo t;
    t.donetime = QStringLiteral("2013-04-11");
    auto* trade = list.Add<CMessageRecordTransaction>(t);
    t.donetime = QStringLiteral("??");
    // Row 1, because the customer above was added first.
    trade->SetInfo(1, t);
    EXPECT_EQ(Shown(trade, 0), "2013-04-11");
    t.donetime = QStringLiteral("2013-05-01");
    trade->SetInfo(1, t);
    EXPECT_EQ(Shown(trade, 0), "2013-05-01");
    // A transaction date that is no date shows an empty cell.
    TransactionInfo bad;
    bad.donetime = QStringLiteral("明天");
    EXPECT_EQ(Shown(list.Add<CMessageRecordTransaction>(bad), 0), "");
}

// The cell shows no time, yet 09:30 comes back with seconds added, so the date read back does not
// come from the shown text.
TEST(RecordDatesTest, ScheduleShowsWeekdayDigitAndReadsBackTheDate)
{
    RecordList list;
    TimeScheduleInfo s;
    s.scheduletime = QStringLiteral("2013-04-11 09:30");
    auto* r = list.Add<CMessageRecordTimeSchedule>(s);
    EXPECT_EQ(Shown(r, 0), "2013-04-11  星期 4");
    TimeScheduleInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.scheduletime, "2013-04-11 09:30:00");
    // A schedule time that is no date shows as stored.
    s.scheduletime = QStringLiteral("待定");
    EXPECT_EQ(Shown(list.Add<CMessageRecordTimeSchedule>(s), 0), "待定");
}

TEST(RecordDatesTest, QuotationAndReportDatesFallBackToToday)
{
    // Must be set before the records are built, since they take today's date from it.
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(8, 30)));
    RecordList list;
    DeclarePriceInfo q;
    q.declareendtime = QStringLiteral("2024-04-01");
    auto* quote = list.Add<CMessageRecordDeclare>(q);
    // declaretime was left empty, so the quotation shows the fixed day, and GetInfo returns that
    // day as well.
    EXPECT_EQ(Shown(quote, 1), "2024-03-15");
    EXPECT_EQ(Shown(quote, 2), "2024-04-01");
    DeclarePriceInfo back;
    quote->GetInfo(0, &back);
    EXPECT_EQ(back.declaretime, "2024-03-15");
    // A rewrite with no date keeps the date.
    q.declareendtime = QStringLiteral("abc");
    quote->SetInfo(0, q);
    EXPECT_EQ(Shown(quote, 2), "2024-04-01");

    MemberReportInfo m;
    m.begtime = QStringLiteral("2024-03-11");
    // The caption is shown instead of begtime, which the record keeps separately.
    m.timeperiode = QStringLiteral("2024-03-11至2024-03-17");
    m.addtime = QStringLiteral("坏日期");
    auto* report = list.Add<CMessageRecordMemberReport>(m);
    EXPECT_EQ(Shown(report, 1), "2024-03-11至2024-03-17");
    EXPECT_EQ(Shown(report, 10), "2024-03-15");
    m.begtime = QStringLiteral("2024-03-04");
    // Row 1, after the quotation. Only begtime changes here, so the next checks can tell the date
    // from the caption.
    report->SetInfo(1, m);
    EXPECT_EQ(Shown(report, 1), "2024-03-11至2024-03-17"); // the caption stays
    MemberReportInfo mback;
    report->GetInfo(1, &mback);
    EXPECT_EQ(mback.begtime, "2024-03-04"); // the date, not the caption
    EXPECT_EQ(mback.addtime, "2024-03-15");
}

// Both fields show a day without time and fall back to empty.
TEST(RecordDatesTest, QuotationLineSelfDates)
{
    RecordList list;
    DeclareProductInfo l;
    l.declareproductself9 = QStringLiteral("2013-04-11");
    l.declareproductself10 = QStringLiteral("abc");
    auto* r = list.Add<CMessageRecordDelareProduct>(l);
    EXPECT_EQ(Shown(r, 18), "2013-04-11");
    EXPECT_EQ(Shown(r, 19), "");
    DeclareProductInfo back;
    // Filled beforehand to show that GetInfo writes the empty text instead of leaving the field
    // alone.
    back.declareproductself10 = QStringLiteral("x");
    r->GetInfo(0, &back);
    EXPECT_EQ(back.declareproductself10, "");
}

// A cell of the transaction built in the test, with the text expected in the export.
struct ExportCase
{
    const char* what;
    int cell;
    QString text;
};

class ExportTexts : public ::testing::TestWithParam<ExportCase>
{
};

// A transaction as the Excel export writes it.
const ExportCase kExportCases[] = {
    {"day date with time to the second", 0, "2013-04-11 00:00:00"},
    {"text", 1, "季度合同"},
    {"label", 3, "已完成"},
    {"fixed text", 5, "未提交审核"},
    {"money", 6, "1390.00"},
    {"outstanding", 8, "390.00"},
    {"identifier with two decimals", 30, "12.00"},
    {"unparsed date", 19, ""},
};

TEST_P(ExportTexts, AsTheExportWritesThem)
{
    const ExportCase& c = GetParam();
    RecordList list;
    TransactionInfo t;
    t.donetime = QStringLiteral("2013-04-11");
    // No date, so the export text of cell 19 is empty.
    t.recordtime = QStringLiteral("nope");
    t.selltitle = QStringLiteral("季度合同");
    t.isdelivery = 1;
    t.doneprice = 1390;
    // Leaves 1390 - 1000 = 390 outstanding in cell 8.
    t.received = 1000; // what the order received as its row shows it
    t.transactionid = 12;
    // An empty transaction takes row 0, so the tested one is row 1 and an ignored row argument
    // would return the wrong texts.
    list.Add<CMessageRecordTransaction>(TransactionInfo{});
    auto* r = list.Add<CMessageRecordTransaction>(t);
    // Rows are addressed through any record of the list.
    auto* first = static_cast<CMessageRecord*>(list.report->GetRecords()->GetAt(0));
    // Asked through the record of row 0, the answer must still be that of row 1.
    EXPECT_EQ(first->GetRecordItemText(1, c.cell), c.text) << c.what;
    EXPECT_EQ(r->GetRecordItemText(1, c.cell), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Records, ExportTexts, ::testing::ValuesIn(kExportCases));

TEST(ExportTextsTest, CheckCellsExportEmptyAndIdentifiersShowWhole)
{
    RecordList list;
    ProductInfo p;
    // Checked on purpose: the export text of the check cell is empty even so.
    p.selected = 1;
    p.productid = 12;
    auto* r = list.Add<CMessageRecordProduct>(p, ProductColumnFlags{});
    EXPECT_EQ(r->GetRecordItemText(0, 0), "");
    EXPECT_EQ(Shown(r, 26), "12");
    // The export adds two decimals to the identifier that the list shows whole.
    EXPECT_EQ(r->GetRecordItemText(0, 26), "12.00");
}

} // namespace
