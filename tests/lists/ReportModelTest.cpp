#include "platform/report/ReportModel.h"
#include "ListFixtures.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

SampleInfo Sample(const QString& name, double amount, int flag = 0, const QString& date = {})
{
    SampleInfo s;
    s.name = name;
    s.amount = amount;
    s.flag = flag;
    s.addtime = date;
    return s;
}

QStringList Names(const CMyReport& report)
{
    QStringList names;
    for (ReportRecord* r : report.GetDisplayedRecords())
        names << static_cast<CMessageRecord*>(r)->CellText(0);
    return names;
}

} // namespace

TEST(ReportModelTest, ModelPassesTesterThroughFillSortGroupFilterAndRemoval)
{
    auto report = MakeReport(CSampleRecord::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CSampleRecord::CellCount()));
    QAbstractItemModelTester tester(report->GetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList names{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                            QStringLiteral("赵")};
    for (int i = 0; i < names.size(); ++i) {
        CSampleRecord* r = report->AddRecord(
            new CSampleRecord(Sample(names[i], i % 2, i % 2, QStringLiteral("2013-04-1%1").arg(i % 2))));
        if (i == 0)
            r->GetChilds()->Add(new CSampleRecord(Sample(QStringLiteral("子"), 9)));
    }
    report->Populate();
    EXPECT_EQ(report->GetModel()->rowCount(), 4);
    report->SetSortColumn(report->GetColumns()->GetAt(0), true);
    report->Populate();
    report->SetGroupColumn(report->GetColumns()->GetAt(1));
    report->Populate();
    EXPECT_EQ(report->GetModel()->rowCount(), 2); // two dates, two groups
    report->SetFilterText(QStringLiteral("李"));
    report->Populate();
    report->SetFilterText({});
    report->SetGroupColumn(nullptr);
    report->Populate();
    report->GetRecords()->RemoveAt(1);
    report->GetRecords()->GetAt(0)->GetChilds()->RemoveAll();
    EXPECT_EQ(report->GetRowCount(), 3);
    report->ResetContent();
    EXPECT_EQ(report->GetModel()->rowCount(), 0);
}

TEST(ReportModelTest, SortIsStableAndNeverReordersRecords)
{
    auto report = MakeReport(CSampleRecord::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CSampleRecord::CellCount()));
    // Equal amounts keep the order they were added in, ascending and descending.
    const std::vector<std::pair<QString, double>> rows{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 2}};
    for (const auto& [name, amount] : rows)
        report->AddRecord(new CSampleRecord(Sample(name, amount)));
    report->SetSortColumn(report->GetColumns()->GetAt(2), true);
    report->Populate();
    EXPECT_EQ(Names(*report), (QStringList{"b", "d", "a", "c", "e"}));
    report->SetSortColumn(report->GetColumns()->GetAt(2), false);
    report->Populate();
    EXPECT_EQ(Names(*report), (QStringList{"a", "c", "e", "b", "d"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<CMessageRecord*>(report->GetRecords()->GetAt(i))->CellText(0), rows[i].first);
}
