/*
 * Switches the process to the Chinese locale and checks that dates, amounts and quantities are
 * still written, parsed, listed and exported in their fixed forms. The translator and the default
 * locale are shared by the whole process, so the test puts both back at its end.
 */
#include "data/Money.h"
#include "lists/MessageRecord.h"
#include "platform/Clock.h"
#include "platform/QtTranslations.h"
#include "platform/report/ReportFormat.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// The program shows Qt's texts in Chinese, but what it stores and reads keeps its fixed forms:
// dates and amounts never go through the locale.
TEST(ChineseLocaleTest, StoredDatesAndAmountsKeepTheirForms)
{
    // Holds the default locale from before the switch, for restoring it below.
    const QLocale before;
    std::unique_ptr<QTranslator> translator(UseChineseLocale());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    const QDateTime moment(QDate(2026, 12, 5), QTime(9, 30, 5));
    {
        // The clock stands still only within this block.
        FixedClock clock(moment);
        EXPECT_EQ(NowText(), QStringLiteral("2026-12-05 09:30:05"));
        EXPECT_EQ(TodayText(), QStringLiteral("2026-12-05"));
    }
    EXPECT_EQ(ParseStoredDateTime(QStringLiteral("2026-12-05 09:30:05")), moment);
    // Day without a leading zero and time without seconds are accepted.
    EXPECT_EQ(StoredDayOf(QStringLiteral("2026-12-5 9:30")), QDate(2026, 12, 5));
    // No thousands separators, and .891 rounds to .89.
    EXPECT_EQ(FormatReportNumber(QStringLiteral("%.2f"), 1234567.891), QStringLiteral("1234567.89"));
    EXPECT_EQ(FormatReportDate(moment, QStringLiteral("%Y-%m-%d %H:%M:%S")),
              QStringLiteral("2026-12-05 09:30:05"));
    const std::optional<Money> typed = Money::FromTypedText(QStringLiteral("1234.5"));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Text(), QStringLiteral("1234.50"));
    EXPECT_EQ(QuantityText(2.5), QStringLiteral("2.50"));

    // What a list shows and exports of a date and an amount.
    CMessageRecord record;
    record.AddDate(QStringLiteral("2026-12-5 9:30"), QStringLiteral("%Y-%m-%d"), DateFallback::RawText);
    record.AddMoney(1234.5);
    EXPECT_EQ(record.CellText(0), QStringLiteral("2026-12-05"));
    // The export keeps the time and fills in the seconds, while the cell shows only the day.
    EXPECT_EQ(record.CellExportText(0), QStringLiteral("2026-12-05 09:30:00"));
    EXPECT_EQ(record.GetItem(1)->GetCaption(), QStringLiteral("1234.50"));
    EXPECT_EQ(record.CellExportText(1), QStringLiteral("1234.50"));

    QDateEdit picker;
    picker.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker.setDate(QDate(2026, 12, 5));
    EXPECT_EQ(picker.text(), QStringLiteral("2026-12-05"));
    // Removed while the object still exists; the unique_ptr deletes it when the test ends.
    QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(before);
}
