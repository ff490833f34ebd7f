/*
 * Checks the rows a report list displays after sorting, grouping, filtering and removal. The tests
 * add records, choose a sort column, call Populate and compare the displayed names with the
 * expected order. The records themselves keep the order they were added in, which lets a test
 * address them by index whatever the sort. Text order is checked against a separate GBK conversion
 * made here with iconv.
 */
#include "platform/report/ReportModel.h"
#include "ListFixtures.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QAbstractItemModelTester>

#include <iconv.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Fields not named here keep the defaults of SampleInfo; a test that needs an id sets it
// afterwards.
SampleInfo Sample(const QString& name, double amount, int flag = 0, const QString& date = {})
{
    SampleInfo s;
    s.name = name;
    s.amount = amount;
    s.flag = flag;
    s.addtime = date;
    return s;
}

// Gives the first cell of the displayed records in display order. The cast is unchecked, so the
// lists used here may hold just CMessageRecord and types derived from it.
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
    // Attached before the first fill so that it watches each change the model announces. In Fatal
    // mode an inconsistency aborts the run at the step that caused it.
    QAbstractItemModelTester tester(report->GetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList names{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                            QStringLiteral("赵")};
    for (int i = 0; i < names.size(); ++i) {
        // i % 2 gives the dates 2013-04-10 and 2013-04-11 in turn, which make the two groups
        // expected below.
        CSampleRecord* r = report->AddRecord(
            new CSampleRecord(Sample(names[i], i % 2, i % 2, QStringLiteral("2013-04-1%1").arg(i % 2))));
        if (i == 0)
            r->GetChilds()->Add(new CSampleRecord(Sample(QStringLiteral("子"), 9)));
    }
    report->Populate();
    // The child record of the first row is not counted among the top-level rows.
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
    // Removal takes effect without another Populate: four records less one leave three rows.
    // Record 0 is still 王 despite the sort, so the next line empties the child list filled above.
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
    // Descending is not the ascending result reversed, which would give e c a d b; ties still keep
    // the order of adding.
    report->SetSortColumn(report->GetColumns()->GetAt(2), false);
    report->Populate();
    EXPECT_EQ(Names(*report), (QStringList{"a", "c", "e", "b", "d"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<CMessageRecord*>(report->GetRecords()->GetAt(i))->CellText(0), rows[i].first);
}

TEST(ReportModelTest, AmountsNumbersAndDatesSortByValue)
{
    // Column 1 dates (one empty), 2 amounts, 5 numbers: as texts each would sort otherwise.
    struct Row
    {
        const char* name;
        const char* date;
        double amount;
        int id;
    };
    // As texts 1800 would come before 220 and 57, and 1000 before 9. The date 2026-2-1 has no time
    // and so precedes 08:00 on the same day, while as text it would follow 2026-12-01. The empty
    // date comes first ascending and last descending.
    const Row rows[] = {{"a", "2026-12-01", 1800, 9},
                        {"b", "2026-02-01 08:00:00", 220, 100},
                        {"c", "", 283.05, 10},
                        {"d", "2026-2-1", 57, 1000}};
    auto report = MakeReport(CSampleRecord::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CSampleRecord::CellCount()));
    for (const Row& r : rows) {
        SampleInfo s = Sample(QString::fromUtf8(r.name), r.amount, 0, QString::fromUtf8(r.date));
        s.id = r.id;
        report->AddRecord(new CSampleRecord(s));
    }
    struct Case
    {
        int column;
        bool ascending;
        QStringList names;
    };
    const Case cases[] = {
        {1, true, {"c", "d", "b", "a"}},  {1, false, {"a", "b", "d", "c"}}, {2, true, {"d", "b", "c", "a"}},
        {2, false, {"a", "c", "b", "d"}}, {5, true, {"a", "c", "b", "d"}},  {5, false, {"d", "b", "c", "a"}},
    };
    for (const Case& c : cases) {
        report->SetSortColumn(report->GetColumns()->GetAt(c.column), c.ascending);
        report->Populate();
        EXPECT_EQ(Names(*report), c.names) << c.column << (c.ascending ? " up" : " down");
    }
}

namespace {

// The GBK bytes of a text as a whole-text conversion gives them: each unit GBK cannot hold
// (a surrogate among them) is one '?'.
QByteArray WholeTextGbk(const QString& text)
{
    iconv_t cd = iconv_open("CP936", "UTF-16LE");
    // GBK takes at most two bytes for one UTF-16 unit, so the buffer cannot run out.
    QByteArray out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.utf16()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* o = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1))
            break;
        in += 2;
        inLeft -= 2;
        *o++ = '?';
        --outLeft;
    }
    iconv_close(cd);
    // outLeft is what remains unused, so this cuts the buffer to the bytes written.
    out.resize(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

} // namespace

TEST(ReportModelTest, TextSortsByTheGbkBytesOfTheWholeText)
{
    // Characters from all over the basic plane, and the awkward ones: the euro (one GBK byte),
    // characters GBK lacks, a character outside the basic plane, lone surrogates.
    QStringList names;
    // Steps of 37 give 1772 units spread over the plane. Each stands between two ordinary
    // characters, so a surrogate among them stays unpaired.
    for (int unit = 1; unit < 0x10000; unit += 37)
        names << QStringLiteral("名") + QChar(char16_t(unit)) + QStringLiteral("x");
    for (const char16_t* odd : {u"€", u"é", u"ก", u"\u3000", u"\uE5E5", u"\uFFFF", u"\U0001F600", u"\xD800z",
                                u"a\xDC00", u"张三", u"李四", u"Zhang", u"?", u"??", u""})
        names << QString::fromUtf16(odd);
    auto report = MakeReport(CSampleRecord::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CSampleRecord::CellCount()));
    for (const QString& name : names)
        report->AddRecord(new CSampleRecord(Sample(name, 0)));
    report->SetSortColumn(report->GetColumns()->GetAt(0), true);
    report->Populate();
    QStringList expected = names;
    // Many names turn into the same bytes once '?' stands in for a character. The stable sort
    // leaves those in the order they were added, as the list is expected to.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return WholeTextGbk(a) < WholeTextGbk(b); });
    EXPECT_EQ(Names(*report), expected);
}
