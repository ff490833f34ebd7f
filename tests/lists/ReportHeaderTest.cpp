/*
 * Sends mouse events to the list's header and checks whether a click ticks rows, asks for a filter
 * or sorts. The check-all header does its ticking through the event queue, so those tests process
 * events before counting. The filter header decides by the distance of the click from the right
 * edge of a section.
 */
#include "ListFixtures.h"
#include "lists/CheckAllReportHeader.h"
#include "lists/FilterReportHeader.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A list whose first cell is a check box, as the product chooser has it.
std::unique_ptr<CMyReport> CheckList(const QStringList& names)
{
    auto report = MakeReport(2);
    report->SetReportHeader(new CCheckAllReportHeader(report.get()));
    report->ApplyColumnLayout(MakeColumnInfos(2));
    // The header starts at state 0, so the first click ticks and the second unticks.
    report->GetColumns()->GetAt(0)->SetHeaderState(0);
    for (const QString& name : names) {
        auto* r = report->AddRecord(new CMessageRecord);
        r->AddCheck(0);
        r->AddText(name);
    }
    report->Populate();
    report->show();
    return report;
}

// The point is in viewport coordinates, fromRight pixels left of the section's right edge. A
// distance larger than the section's width would land in a neighbouring one.
QPoint SectionPoint(const CMyReport& report, int logical, int fromRight)
{
    const QHeaderView* h = report.header();
    const int right = h->sectionViewportPosition(logical) + h->sectionSize(logical);
    return {right - fromRight, h->height() / 2};
}

// Counts over the records, not the displayed rows, so ticks on rows hidden by a filter are
// included. Every record needs a cell 0.
int Checked(const CMyReport& report)
{
    int n = 0;
    for (int i = 0; i < report.GetRecords()->GetCount(); ++i)
        n += report.GetRecords()->GetAt(i)->GetItem(0)->IsChecked() ? 1 : 0;
    return n;
}

} // namespace

TEST(ReportHeaderTest, CheckAllHeaderTicksEveryRowThenUnticksAlsoFilteredRows)
{
    auto report = CheckList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    // Leaves one of the three rows on the screen; the count of 3 after the click shows that hidden
    // rows are ticked too.
    report->SetFilterText(QStringLiteral("乙"));
    report->Populate();
    ASSERT_EQ(report->GetRowCount(), 1);
    QHeaderView* h = report->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 0, 40));
    EXPECT_EQ(Checked(*report), 0); // posted: ticked once the click is handled
    QCoreApplication::processEvents();
    EXPECT_EQ(Checked(*report), 3);
    EXPECT_EQ(report->GetSortColumn(), nullptr); // the click did not sort
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 0, 40));
    QCoreApplication::processEvents();
    EXPECT_EQ(Checked(*report), 0);
    // Another header sorts as usual.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 1, 40));
    EXPECT_EQ(report->GetSortColumn(), report->GetColumns()->GetAt(1));
}

TEST(ReportHeaderTest, FilterHeaderAsksInTheTwentyPixelZoneAndSortsOutsideIt)
{
    auto report = MakeReport(3);
    report->SetReportHeader(new CFilterReportHeader(report.get()));
    report->ApplyColumnLayout(MakeColumnInfos(3));
    report->show();
    QSignalSpy filter(report.get(), &CMyReport::reportHeaderFilter);
    QHeaderView* h = report->header();

    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 1, 15));
    ASSERT_EQ(filter.count(), 1);
    EXPECT_EQ(report->GetSortColumn(), nullptr);
    // The signal carries the position as x and y, and the list must be able to turn it back into
    // the clicked column.
    const QPoint at(filter.at(0).at(0).toInt(), filter.at(0).at(1).toInt());
    EXPECT_EQ(report->HitTestHeaderColumn(at), report->GetColumns()->GetAt(1));

    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 1, 30));
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(report->GetSortColumn(), report->GetColumns()->GetAt(1));

    // Pressed on one header, released in another's zone: neither filter nor sort.
    report->SetSortColumn(nullptr, true);
    // The press is outside the zone of column 0 and the release, 10 pixels from the edge, inside
    // that of column 2.
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 0, 50));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, SectionPoint(*report, 2, 10));
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(report->GetSortColumn(), nullptr);
}
