/*
 * Checks how a report list takes its column order, widths and visibility from an ini file and how
 * it writes them back. The table test writes each saved layout, builds a report on that file and
 * compares the display order, widths and shown flags left by ApplyColumnLayout. The round trip
 * test changes a report's header and entries, saves, reads the raw keys and then loads the file
 * into a second report. Entries returned by ApplyColumnLayout are what SaveColumnLayout takes, so
 * apply comes before save.
 */
#include "ListFixtures.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "support/Fixtures.h"

#include <QHeaderView>

namespace {

// savedOrder and savedWidths must have the same length, because WriteLayout walks both with the
// size of savedOrder. savedShown has its own count.
struct LayoutCase
{
    const char* name;
    int defined;                 // columns the list defines
    std::vector<int> savedOrder; // empty with savedCount 0: no file
    // By display position, not by column: with order {2, 0, 1, 3} and widths {50, 60, 70, 80},
    // column 2 gets 50.
    std::vector<int> savedWidths;
    // By entry, so a moved column keeps its flag index.
    std::vector<int> savedShown;
    std::vector<int> ownShown;     // the entries' own shown flags (empty: all 1)
    std::vector<int> keepShown;    // entries with keepShown set
    std::vector<int> expectOrder;  // item indexes by display position
    std::vector<int> expectWidths; // by display position
    std::vector<int> expectShown;  // by entry
};

std::vector<int> Seq(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = i;
    return v;
}

// Stores the order, widths and flags under the keys the report reads. The widths share colcount
// with the order, while the flags have a separate count in their own section.
void WriteLayout(const QString& ini, const LayoutCase& c)
{
    WriteProfileInt(ini, QStringLiteral("Column"), QStringLiteral("colcount"),
                    static_cast<int>(c.savedOrder.size()));
    for (size_t i = 0; i < c.savedOrder.size(); ++i) {
        WriteProfileInt(ini, QStringLiteral("ColumnOrder"), QStringLiteral("col%1").arg(i), c.savedOrder[i]);
        WriteProfileInt(ini, QStringLiteral("ColumnWidth"), QStringLiteral("colwd%1").arg(i),
                        c.savedWidths[i]);
    }
    WriteProfileInt(ini, QStringLiteral("ColumnShow"), QStringLiteral("colshowcount"),
                    static_cast<int>(c.savedShown.size()));
    for (size_t i = 0; i < c.savedShown.size(); ++i)
        WriteProfileInt(ini, QStringLiteral("ColumnShow"), QStringLiteral("colshow%1").arg(i),
                        c.savedShown[i]);
}

class MyReportLayoutTest : public TempAppDirTest
{
};

} // namespace

// A saved order is used only if its entries for the defined columns name each of them once. Ten
// saved entries starting 1, 0, 2 to 7 still order eight columns, while eight saved for ten
// defined, an index 7 among three columns, or a repeated 1 give the plain order. The saved widths
// apply by position even then.
TEST_F(MyReportLayoutTest, AppliesSavedLayoutsAsDesigned)
{
    // Parentheses give eight ones; braces would give the two elements 8 and 1.
    const std::vector<int> ones8(8, 1);
    // Positions without a saved width, or with one up to 10, get 100. An entry is shown when both
    // its own flag and the saved flag are set, and keepShown overrides a saved 0: own {0, 1, 1},
    // saved {1, 0, 0} and keepShown on entry 2 give {0, 0, 1}.
    const std::vector<LayoutCase> cases{
        {"no file", 4, {}, {}, {}, {1, 0, 1, 1}, {}, Seq(4), {100, 100, 100, 100}, {1, 0, 1, 1}},
        {"same count, moved",
         4,
         {2, 0, 1, 3},
         {50, 60, 70, 80},
         {1, 1, 1, 1},
         {},
         {},
         {2, 0, 1, 3},
         {50, 60, 70, 80},
         {1, 1, 1, 1}},
        {"8 saved, 10 defined",
         10,
         {7, 6, 5, 4, 3, 2, 1, 0},
         {11, 12, 13, 14, 15, 16, 17, 18},
         {1, 1, 0, 1, 1, 1, 1, 1},
         {},
         {},
         Seq(10),
         {11, 12, 13, 14, 15, 16, 17, 18, 100, 100},
         {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"10 saved, 8 defined",
         8,
         {1, 0, 2, 3, 4, 5, 6, 7, 9, 8},
         {21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
         {1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
         {},
         {},
         {1, 0, 2, 3, 4, 5, 6, 7},
         {21, 22, 23, 24, 25, 26, 27, 28},
         ones8},
        {"widths up to 10 give 100",
         3,
         {0, 1, 2},
         {0, 10, 11},
         {1, 1, 1},
         {},
         {},
         Seq(3),
         {100, 100, 11},
         {1, 1, 1}},
        {"hidden stays hidden, keepShown stays shown",
         3,
         {0, 1, 2},
         {90, 90, 90},
         {1, 0, 0},
         {0, 1, 1},
         {2},
         Seq(3),
         {90, 90, 90},
         {0, 0, 1}},
        {"order naming no column",
         3,
         {0, 7, 1},
         {90, 91, 92},
         {1, 1, 1},
         {},
         {},
         Seq(3),
         {90, 91, 92},
         {1, 1, 1}},
        {"order repeating a column",
         3,
         {1, 1, 0},
         {90, 91, 92},
         {1, 1, 1},
         {},
         {},
         Seq(3),
         {90, 91, 92},
         {1, 1, 1}},
    };
    int n = 0;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so no case reads the layout of an earlier one.
        const QString ini = ConfigPath(QStringLiteral("layout%1.ini").arg(n++));
        if (!c.savedOrder.empty())
            WriteLayout(ini, c);
        auto report = MakeReport(c.defined, ini);
        std::vector<ReportColumnInfo> infos = MakeColumnInfos(c.defined);
        // An empty ownShown leaves the flags from MakeColumnInfos. It must not be longer than the
        // defined count, since it indexes infos directly.
        for (size_t i = 0; i < c.ownShown.size(); ++i)
            infos[i].shown = c.ownShown[i];
        for (int k : c.keepShown)
            infos[static_cast<size_t>(k)].keepShown = 1;
        // The returned entries carry the column pointers and the final flags that the checks below
        // read.
        infos = report->ApplyColumnLayout(infos);

        std::vector<int> order;
        std::vector<int> widths;
        for (ReportColumn* col : report->GetColumns()->GetDisplayOrder()) {
            order.push_back(col->GetItemIndex());
            widths.push_back(col->GetWidth());
        }
        std::vector<int> shown;
        for (size_t i = 0; i < infos.size(); ++i) {
            shown.push_back(infos[i].shown);
            // Asserted, because the next checks go through the pointer. A failure here ends the
            // whole test, including the remaining cases.
            ASSERT_EQ(infos[i].column, report->GetColumns()->GetAt(static_cast<int>(i)));
            EXPECT_EQ(infos[i].column->IsVisible(), infos[i].shown != 0);
            // The header is asked by logical index, which stays with a column when it moves.
            EXPECT_EQ(report->header()->isSectionHidden(static_cast<int>(i)), infos[i].shown == 0);
            EXPECT_EQ(infos[i].column->GetCaption(), infos[i].caption);
        }
        EXPECT_EQ(order, c.expectOrder);
        EXPECT_EQ(widths, c.expectWidths);
        EXPECT_EQ(shown, c.expectShown);
    }
}

TEST_F(MyReportLayoutTest, SaveAfterMovingColumnsRoundTrips)
{
    const QString ini = ConfigPath(QStringLiteral("moved.ini"));
    // A key outside the layout sections, to show that saving leaves the rest of the file alone.
    WriteProfileString(ini, QStringLiteral("Own"), QStringLiteral("keep"), QStringLiteral("1"));
    std::vector<ReportColumnInfo> infos;
    {
        auto report = MakeReport(12, ini);
        infos = report->ApplyColumnLayout(MakeColumnInfos(12));
        // The user drags the last column to the front, widens one and hides one.
        report->header()->moveSection(11, 0);
        // resizeSection takes the logical index, so this is column 3 although it now stands at
        // display position 4.
        report->header()->resizeSection(3, 140);
        // Hiding goes through the entry, not the header; saving takes the flag from here.
        infos[5].shown = 0;
        report->SaveColumnLayout(infos);
    }
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("Column"), QStringLiteral("colcount")), 12);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnShow"), QStringLiteral("colshowcount")), 12);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnOrder"), QStringLiteral("col0")), 11);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnOrder"), QStringLiteral("col1")), 0);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnWidth"), QStringLiteral("colwd4")),
              140); // column 3 at display 4
    // Flags are stored by entry: column 5 stands at display position 6 after the move but keeps
    // the key colshow5.
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnShow"), QStringLiteral("colshow5")), 0);
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("Own"), QStringLiteral("keep")), QStringLiteral("1"));

    auto again = MakeReport(12, ini);
    infos = again->ApplyColumnLayout(MakeColumnInfos(12));
    std::vector<int> order;
    for (ReportColumn* col : again->GetColumns()->GetDisplayOrder())
        order.push_back(col->GetItemIndex());
    EXPECT_EQ(order, (std::vector<int>{11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The width was stored at position 4 and comes back to column 3, because the saved order is
    // applied with it.
    EXPECT_EQ(again->GetColumns()->GetAt(3)->GetWidth(), 140);
    EXPECT_EQ(infos[5].shown, 0);
    EXPECT_FALSE(infos[5].column->IsVisible());
}

TEST_F(MyReportLayoutTest, ListWithoutLayoutFileReadsAndWritesNothing)
{
    auto report = MakeReport(3);
    auto infos = report->ApplyColumnLayout(MakeColumnInfos(3));
    report->SaveColumnLayout(infos);
    // entryList is also empty when the directory does not exist, so the check holds whether or not
    // it was created.
    EXPECT_TRUE(QDir(AppDir() + QStringLiteral("/config")).entryList(QDir::Files).isEmpty());
}
