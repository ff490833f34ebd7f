/*
 * Checks how record cells turn values into captions, sort keys and export texts, and how they turn
 * texts back into values. The sample record goes through its cell table in both directions, while
 * plain CMessageRecord objects cover single cell kinds. The last tests cover date and number
 * parsing and the making of records and cells by class name. What a cell shows, what it exports
 * and what is read back can differ, so each is checked on its own.
 */
#include "ListFixtures.h"
#include "lists/RecordRegistry.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"

namespace {

SampleInfo Row(const QString& name, const QString& date, int flag = 0, int state = 0, int id = 0)
{
    SampleInfo s;
    s.name = name;
    s.addtime = date;
    // Three decimals, so that the money cell has something to round: it shows 12.35.
    s.amount = 12.345;
    s.flag = flag;
    s.state = state;
    s.id = id;
    return s;
}

} // namespace

TEST(MessageRecordTest, CellsAreBuiltReadBackAndRewrittenByTheTable)
{
    auto report = MakeReport(CSampleRecord::CellCount());
    auto* first = report->AddRecord(
        new CSampleRecord(Row(QStringLiteral("王"), QStringLiteral("2013-04-11 11:46:51"), 1, 2, 7)));
    report->AddRecord(new CSampleRecord(Row(QStringLiteral("李"), QStringLiteral("不是日期"))));
    ASSERT_EQ(first->GetItemCount(), CSampleRecord::CellCount());
    EXPECT_EQ(first->GetItem(1)->GetCaption(), QStringLiteral("2013-04-11"));
    EXPECT_EQ(first->GetItem(1)->GetGroupCaption(), QStringLiteral("2013-04-11 星期四"));
    EXPECT_EQ(first->GetItem(2)->GetCaption(), QStringLiteral("12.35"));
    // State 2 is the third label, as the labels count from 0.
    EXPECT_EQ(first->GetItem(4)->GetCaption(), QStringLiteral("终止"));
    EXPECT_EQ(first->GetItem(5)->GetCaption(), QStringLiteral("7"));

    SampleInfo out;
    // Filled beforehand so that a read which skipped the date would show up as this text.
    out.addtime = QStringLiteral("unchanged");
    first->GetInfo(1, &out); // reads the record at position 1 of the collection
    EXPECT_EQ(out.name, QStringLiteral("李"));
    EXPECT_EQ(out.addtime, QStringLiteral("不是日期")); // raw-text fallback
    first->GetInfo(0, &out);
    EXPECT_EQ(out.addtime, QStringLiteral("2013-04-11")); // the caption, in the cell's format
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(out.state, 2);
    EXPECT_EQ(out.id, 7);

    // A label nobody knows leaves the code alone.
    static_cast<CMessageRecord*>(report->GetRecords()->GetAt(0))->SetCellText(4, QStringLiteral("别的"));
    // Differs from the 2 stored in the record, so a 1 afterwards proves that the read left the
    // field alone.
    out.state = 1;
    first->GetInfo(0, &out);
    EXPECT_EQ(out.state, 1);

    first->SetInfo(0, Row(QStringLiteral("张"), QString(), 0, 1, 9));
    // The cells are rewritten in place; appending a second set would double the count.
    EXPECT_EQ(first->GetItemCount(), CSampleRecord::CellCount());
    first->GetInfo(0, &out);
    EXPECT_EQ(out.name, QStringLiteral("张"));
    EXPECT_EQ(out.addtime, QString()); // a cleared date shows nothing, not the old date
    EXPECT_EQ(out.flag, 0);
    EXPECT_EQ(out.state, 1);
    EXPECT_EQ(out.id, 9);
}

TEST(MessageRecordTest, ExportTextOfEveryCellKind)
{
    CMessageRecord record;
    record.AddNumber(12);
    record.AddDate(QStringLiteral("2013-04-11"), QStringLiteral("%Y-%m-%d"), DateFallback::Empty);
    record.AddCheck(1);
    // Value and caption are made to differ here: the export must give the plain value, not the
    // markup shown in the list.
    record.AddText(QStringLiteral("值"))->SetCaption(QStringLiteral("<TextBlock>值</TextBlock>"));
    record.AddMoney(3.005);
    // Export does not follow the caption: a number gets two decimals, and a date gets its time
    // even where the cell's format shows the day alone. A tick exports as empty text.
    EXPECT_EQ(GetRecordItemText(record.GetItem(0)), QStringLiteral("12.00"));
    EXPECT_EQ(GetRecordItemText(record.GetItem(1)), QStringLiteral("2013-04-11 00:00:00"));
    EXPECT_EQ(GetRecordItemText(record.GetItem(2)), QString());
    EXPECT_EQ(GetRecordItemText(record.GetItem(3)), QStringLiteral("值"));
    EXPECT_EQ(record.CellText(1), QStringLiteral("2013-04-11"));
    EXPECT_EQ(GetRecordItemText(nullptr), QString());
}

TEST(MessageRecordTest, CheckColumnSortsUntickedFirst)
{
    auto report = MakeReport(1);
    report->ApplyColumnLayout(MakeColumnInfos(1));
    // Ticked records are at 0 and 2, unticked ones at 1 and 3. Sorting ascending puts 1, 3 before
    // 0, 2, and equal records keep the order they were added in.
    for (int flag : {1, 0, 1, 0})
        report->AddRecord(new CMessageRecord)->AddCheck(flag);
    report->SetSortColumn(report->GetColumns()->GetAt(0), true);
    report->Populate();
    std::vector<int> order;
    for (ReportRecord* r : report->GetDisplayedRecords())
        order.push_back(r->GetIndex());
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST(MessageRecordTest, DateTextsAndFormats)
{
    // Dashes or slashes, one-digit parts, a missing time or seconds and outer spaces are accepted.
    // An impossible day or hour, or anything after the date, gives an invalid QDateTime, which is
    // what {} stands for; two invalid ones compare equal.
    const struct
    {
        const char* text;
        QDateTime expect;
    } cases[] = {
        {"2013-04-11", QDateTime(QDate(2013, 4, 11), QTime(0, 0))},
        {"2013-4-1 9:05", QDateTime(QDate(2013, 4, 1), QTime(9, 5))},
        {"2013/04/11 11:46:51", QDateTime(QDate(2013, 4, 11), QTime(11, 46, 51))},
        {" 2013-04-11 11:46:51 ", QDateTime(QDate(2013, 4, 11), QTime(11, 46, 51))},
        {"", {}},
        {"2013-02-30", {}},
        {"2013-04-11 25:00", {}},
        {"2013-04-11x", {}},
        {"明天", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRecordDate(QString::fromUtf8(c.text)), c.expect) << c.text;

    const QDateTime d(QDate(2013, 4, 11), QTime(11, 46, 51));
    // %w is the weekday as a number with Sunday as 0, so this Thursday gives 4.
    EXPECT_EQ(FormatReportDate(d, QStringLiteral("%Y-%m-%d  星期 %w")), QStringLiteral("2013-04-11  星期 4"));
    // A format of spaces alone falls back to year, month and day.
    EXPECT_EQ(CMessageRecordItemDate(d, QStringLiteral("  ")).GetCaption(), QStringLiteral("2013-04-11"));
    EXPECT_EQ(FormatReportNumber(QStringLiteral("%.2f%%"), 12.5), QStringLiteral("12.50%"));
    EXPECT_EQ(FormatReportNumber(QStringLiteral("%s"), 1), QStringLiteral("1.00")); // never read as a text
}

// A number cell given a text, by the table or typed in place, takes the number the text begins
// with. Text that gives no finite number (hex, an overflow) is 0 from the table, never 26 or
// "inf"; typed in place it is refused with its message, and the cell keeps its value.
TEST(MessageRecordTest, ANumberCellGivenATextTakesTheNumberItBeginsWith)
{
    const struct
    {
        const char* text;
        double value;
        const char* refusal; // typed in place; empty: taken
    } cases[] = {
        {" 12.5元", 12.5, ""},
        {"1e3", 1000, ""},
        {"abc", 0, ""},
        {"", 0, ""},
        {"0x1A", 0, "“0x1A”不是有效的数字"},
        {"1e999", 0, "“1e999”超出了数字的范围"},
        {"-inf", 0, "“-inf”不是有效的数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CMessageRecord record;
        // Both cells start at 7, so a 0 from the table is a real write and a 7 after typing is a
        // real refusal.
        record.AddMoney(7);
        record.SetCellText(0, QString::fromUtf8(c.text));
        EXPECT_EQ(record.CellNumber(0), c.value);
        // Created after the table write, so it is there for the messages of the typed edit.
        MessageLog log;
        auto* typed = record.AddMoney(7);
        typed->OnEditChanged({}, QString::fromUtf8(c.text));
        // With a refusal the old 7 must stay; otherwise the parsed number is taken. "1e3" gives
        // 1000 and the caption "1000.00", "0x1A" keeps 7 and "7.00".
        const double kept = *c.refusal ? 7 : c.value;
        EXPECT_EQ(typed->GetValue(), kept);
        EXPECT_EQ(typed->GetCaption(), QString::number(kept, 'f', 2));
        // An empty refusal also checks that a text which is taken raises no message.
        EXPECT_EQ(log.Texts().join(u'|'), QString::fromUtf8(c.refusal));
    }
}

TEST(MessageRecordTest, ClassesAreMadeByName)
{
    // A date cell made by name starts with the current time, so the clock is fixed before any is
    // made.
    FixedClock clock(QDateTime(QDate(2013, 4, 11), QTime(11, 46, 51)));
    const std::unique_ptr<ReportRecord> record = CreateRecordByName(QStringLiteral("CSampleRecord"));
    // The factory returns the base type; the cast proves that the registered class itself was
    // made.
    ASSERT_NE(dynamic_cast<CSampleRecord*>(record.get()), nullptr);
    EXPECT_EQ(record->GetItemCount(), 0);
    const auto check = CreateRecordItemByName(QStringLiteral("CMessageRecordItemCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->HasCheckbox());
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(CreateRecordItemByName(QStringLiteral("CMessageRecordItemTextEdit"))->GetCaption(), QString());
    EXPECT_EQ(CreateRecordItemByName(QStringLiteral("CMessageRecordItemDate"))->GetCaption(),
              QStringLiteral("2013-04-11 11:46:51"));
    // An unknown name gives null rather than a plain record.
    EXPECT_EQ(CreateRecordByName(QStringLiteral("CNoSuchRecord")), nullptr);
}
