/*
 * Checks the analysis windows from the SQL they build to the pixels they draw. Conditions are
 * first added to bare statements; then dialogs and views run on seeded tables, and their lists are
 * compared as text. The chart tests feed results straight into the chart dialog and read labels,
 * regions and axes back from its points. Inputs such as tail, kind and data are set before
 * OnInitDialog, which works from them. The database and the current user are global, so fixtures
 * seed the one and a scoped helper sets and resets the other.
 */
#include "ColourDistance.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/ColorRef.h"
#include "stats/AnalysisQuery.h"
#include "stats/ChartPictureFile.h"
#include "stats/CustomerAnalysisNewView.h"
#include "stats/DialogGenChart.h"
#include "stats/DialogStaticsByPeriodTime.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartData.h"
#include "stats/chart/ChartPlotWnd.h"
#include "stats/chart/ChartWnd.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace analysis_dialogs {

// Joins the cells of a row with '|', so a customer group reads "华东|2.00|50.00%" and a whole list
// can be compared in one check.
QStringList Rows(const CStripeListCtrl* list)
{
    QStringList rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells << list->GetItemText(i, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The assertion leaves only this helper. A failed insert is reported with the database's error,
// but the calling test goes on.
void Exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(g_localDb.Execute(sql, params)) << g_localDb.LastError().toStdString();
}

void Customer(const QString& seller, const QString& area, const QString& addtime)
{
    Exec(QStringLiteral("insert into customers(seller, area, addtime) values(?, ?, ?)"),
         {seller, area, addtime});
}

// Makes somebody the current user for one scope. It has to be created before the window that reads
// the rights, and its end clears the user so that the next test inherits nothing.
class UserAs
{
public:
    UserAs(int rightId, const QString& name)
    {
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = rightId;
        g_currentUser.name = name;
        // Both members are listed whatever the name passed in. memberId keeps its default, so a
        // test that depends on it sets it afterwards.
        for (const QString& m : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            DeptMemberInfo info;
            info.name = m;
            g_currentUser.allMembers.push_back(info);
        }
    }
    ~UserAs() { g_currentUser = CurrentUserInfo{}; }
};

TEST(AnalysisConditions, WhereThenAndWithOrFiltersInParentheses)
{
    // One parameter here and two in the next condition, so the totals below show whether each
    // condition brought its own.
    const SqlCondition date{QStringLiteral("d = ?"), {1}};
    const SqlCondition members{QStringLiteral("seller = ? or seller = ?"),
                               {QStringLiteral("甲"), QStringLiteral("乙")}};
    struct Case
    {
        QString main;
        // The flag asks for parentheses. Without them, "d = ? and seller = ? or seller = ?" would
        // let the second seller through on any date.
        std::vector<std::pair<SqlCondition, bool>> added;
        QString sql;
        // The expected form of "n from t " after the same conditions.
        QString tail;
        int params;
    } cases[] = {
        {QStringLiteral("select x from t "),
         {},
         QStringLiteral("select x from t "),
         QStringLiteral("n from t "),
         0},
        {QStringLiteral("select x from t "),
         {{date, false}, {SqlCondition{}, true}, {members, true}},
         QStringLiteral("select x from t  where d = ? and (seller = ? or seller = ?)"),
         QStringLiteral("n from t  where d = ? and (seller = ? or seller = ?)"),
         3},
        {QStringLiteral("select x from a, t where a.id = t.id "),
         {{members, true}},
         QStringLiteral("select x from a, t where a.id = t.id  and (seller = ? or seller = ?)"),
         QStringLiteral("n from t  and (seller = ? or seller = ?)"), // decided on the main statement
         2},
    };
    // The second case also passes an empty condition, which must add neither text nor a joining
    // word. Its three parameters are one date and two sellers.
    for (const Case& c : cases) {
        AnalysisStatement main{c.main, {}};
        AnalysisStatement tail{QStringLiteral("n from t "), {}};
        for (const auto& [condition, wrapped] : c.added)
            AddAnalysisCondition(&main, &tail, condition, wrapped);
        EXPECT_EQ(main.sql, c.sql);
        EXPECT_EQ(tail.sql, c.tail);
        EXPECT_EQ(main.params.size(), c.params);
        // Both statements receive the same conditions in the same order, so their parameters must
        // match one for one.
        EXPECT_EQ(tail.params, main.params);
    }
}

// Four customers on three days: two share 5 March 2024, and one falls in the next year, so each
// period groups them differently.
class PeriodStatisticsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Customer(QStringLiteral("甲"), QStringLiteral("华东"), QStringLiteral("2024-03-04 09:00:00"));
        // Late in the evening on purpose: the key must drop the time and count this customer with
        // the one from 08:00 on the same day.
        Customer(QStringLiteral("甲"), QStringLiteral("华东"), QStringLiteral("2024-03-05 23:30:00"));
        Customer(QStringLiteral("乙"), QStringLiteral("华北"), QStringLiteral("2024-03-05 08:00:00"));
        Customer(QStringLiteral("乙"), QStringLiteral("华东"), QStringLiteral("2025-01-02 10:00:00"));
    }
};

TEST_F(PeriodStatisticsTest, KeysPerPeriodInOrder)
{
    struct Case
    {
        // Index in the period list: 0 day, 1 week, 2 month, 3 year.
        int period;
        // 2024 begins on a Monday, so 4 March, day 64, follows nine full weeks (63 days) and opens
        // week 10. The customers of 4 and 5 March therefore share the key 2024-10.
        QStringList rows;
    } cases[] = {
        {0, {u"2024-03-04|1.00"_s, u"2024-03-05|2.00"_s, u"2025-01-02|1.00"_s}},
        {1, {u"2024-10|3.00"_s, u"2025-01|1.00"_s}}, // 2 January 2025 lies in the year's first week
        {2, {u"2024-03|3.00"_s, u"2025-01|1.00"_s}},
        {3, {u"2024|3.00"_s, u"2025|1.00"_s}},
    };
    MessageLog messages;
    CDialogStaticsByPeriodTime dialog;
    // The tail starts after the period key: the dialog puts the key expression in front and groups
    // by it.
    dialog.tail = {u"count(customerid) as contentnum from customers "_s, {}};
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.list()->GetColumnCount(), 2);
    for (const Case& c : cases) {
        // Qt signals only a real change of index. The first case therefore sees the rows
        // OnInitDialog filled in, and the later ones the rows of a new query.
        dialog.periodList()->setCurrentIndex(c.period);
        EXPECT_EQ(Rows(dialog.list()), c.rows) << c.period;
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
}

// Weeks run Monday to Sunday, week 01 holds 1 January: no day of the year is in week "00".
TEST_F(PeriodStatisticsTest, WeekKeysStartAtOne)
{
    // The last week can be number 53. 2022 starts on a Saturday, so week 01 has two days, and 31
    // December, day 365, lies in week (365 + 5) / 7 rounded up, which is 53.
    const struct
    {
        const char* day;
        const char* key;
    } cases[] = {
        {"2023-01-01 10:00:00", "2023-01"}, // a Sunday: the first week's last day
        {"2023-01-02 00:00:00", "2023-02"}, // the first Monday
        {"2021-01-03 23:59:59", "2021-01"}, {"2021-01-04 08:00:00", "2021-02"},
        {"2024-01-01 08:00:00", "2024-01"}, // the year starts on a Monday
        {"2024-01-07 08:00:00", "2024-01"}, {"2024-01-08 08:00:00", "2024-02"},
        {"2024-12-31 08:00:00", "2024-53"}, {"2022-12-31 08:00:00", "2022-53"},
        {"2024-1-8 8:00", "2024-02"}, // a day written without padding keeps its week
    };
    for (const auto& c : cases) {
        // The expression runs over a single bound value named d, so the customers of the fixture
        // play no part in the result.
        ASSERT_TRUE(g_localDb.ExecQuery(u"select "_s + PeriodKeyExpression(1, u"d"_s) +
                                            u" as k from (select ? as d)"_s,
                                        {QString::fromLatin1(c.day)}))
            << g_localDb.LastError().toStdString();
        QString key;
        g_localDb.GetStringField(u"k"_s, &key);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.day;
    }
}

// A day written without zero padding (as imported rows may hold it) is counted in its own day,
// week, month and year, not with the times that are no date.
TEST_F(PeriodStatisticsTest, DaysWithoutPaddingKeepTheirPeriods)
{
    // The periods use the same indexes as the period list. Slashes and a missing time are accepted
    // too, and text that is no date must read back as an empty key.
    const struct
    {
        int period;
        const char* day;
        const char* key;
    } cases[] = {
        {0, "2026-12-2", "2026-12-02"},
        {0, "2026-3-5 9:30", "2026-03-05"},
        {0, "2026/3/5", "2026-03-05"},
        {2, "2026-3-5", "2026-03"},
        {3, "2026-3-5", "2026"},
        {0, "2026-03-05 23:30:00", "2026-03-05"},
        {0, "no day", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(g_localDb.ExecQuery(u"select "_s + PeriodKeyExpression(c.period, u"d"_s) +
                                            u" as k from (select ? as d)"_s,
                                        {QString::fromLatin1(c.day)}))
            << g_localDb.LastError().toStdString();
        QString key;
        g_localDb.GetStringField(u"k"_s, &key);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.day;
    }
}

TEST_F(PeriodStatisticsTest, BoundTailAndEmptyTail)
{
    MessageLog messages;
    CDialogStaticsByPeriodTime dialog;
    // The tail brings its own where clause and the bound value for it. Three of the four customers
    // are in this area, each on another day.
    dialog.tail = {u"count(customerid) as contentnum from customers  where (area = ?)"_s, {u"华东"_s}};
    dialog.OnInitDialog();
    EXPECT_EQ(Rows(dialog.list()),
              QStringList({u"2024-03-04|1.00"_s, u"2024-03-05|1.00"_s, u"2025-01-02|1.00"_s}));

    // With no tail there is nothing to query: the user gets a message and the list stays empty
    // instead of showing an SQL error.
    CDialogStaticsByPeriodTime empty;
    empty.OnInitDialog();
    EXPECT_EQ(messages.Last(), u"查询条件不能为空"_s);
    EXPECT_EQ(empty.list()->GetItemCount(), 0);
}

TEST_F(PeriodStatisticsTest, DealsHaveAmountsAndExportNeedsTheRight)
{
    // Two deals at opposite ends of one day must fall into one row: count 2, amount 10.5 + 4 =
    // 14.50.
    Exec(
        u"insert into transactionlog(customerid, doneprice, donetime) values(1, 10.5, '2024-03-05 23:30:00')"_s,
        {});
    Exec(u"insert into transactionlog(customerid, doneprice, donetime) values(2, 4, '2024-03-05 01:00:00')"_s,
         {});
    MessageLog messages;
    // An ordinary user rather than the administrator, so that the export further down is refused.
    UserAs user(3, u"甲"_s);
    CDialogStaticsByPeriodTime dialog;
    // Deals add an amount column after the count, filled from totalprice in the tail.
    dialog.kind = AnalysisDeals;
    dialog.tail = {u"count(transactionid) as custnum, sum(doneprice) as totalprice from transactionlog "_s,
                   {}};
    dialog.OnInitDialog();
    EXPECT_EQ(Rows(dialog.list()), QStringList({u"2024-03-05|2.00|14.50"_s}));
    dialog.OnExport();
    EXPECT_EQ(messages.Last(), u"你没有权限导出联系计划到Excel"_s);
}

// Works in a temporary application folder, because one of the tests writes picture files. The
// results are made by hand, so no query is involved.
class GenChartTest : public TempAppDirTest
{
protected:
    static std::vector<AnalysisResultInfo> Data()
    {
        AnalysisResultInfo a;
        a.content = u"华东"_s;
        a.count = 3;
        a.amount = Money::FromDouble(120.5);
        a.productName = u"A4纸"_s;
        // Starts as a copy of the first result, then replaces every field that a chart may show,
        // so no label can match by accident.
        AnalysisResultInfo b = a;
        b.content = u"华北"_s;
        b.count = 1;
        b.amount = Money::FromDouble(40);
        b.productName = u"订书机"_s;
        return {a, b};
    }
    // Reads the first series, which holds the points of the value currently chosen.
    static QStringList Labels(const CChartCtrl& chart)
    {
        QStringList labels;
        CChartSeries* s = chart.seriesSet().GetSeries(0);
        for (int i = 0; i < s->GetPointCount(); ++i)
            labels << s->GetPoint(i)->label;
        return labels;
    }
};

TEST_F(GenChartTest, ValuesByKindAndChartTypes)
{
    struct Case
    {
        // Decides both which values are offered and where the label text comes from: products are
        // labelled by productName, the other kinds by content.
        int kind;
        QStringList entries;
        QStringList first;  // labels of entry 0
        QStringList second; // labels of entry 1
    } cases[] = {
        {AnalysisCustomers, {u"客户数目"_s}, {u"华东: 3.00"_s, u"华北: 1.00"_s}, {}},
        {AnalysisDeals,
         {u"客户数目"_s, u"销售金额"_s},
         {u"华东: 3.00"_s, u"华北: 1.00"_s},
         {u"华东: 120.50"_s, u"华北: 40.00"_s}},
        {AnalysisProducts,
         {u"产品数目"_s, u"销售金额"_s},
         {u"A4纸: 3.00"_s, u"订书机: 1.00"_s},
         {u"A4纸: 120.50"_s, u"订书机: 40.00"_s}},
    };
    for (const Case& c : cases) {
        CDialogGenChart dialog;
        dialog.data = Data();
        dialog.kind = c.kind;
        dialog.title = u"区域"_s;
        dialog.OnInitDialog();
        QStringList entries;
        for (int i = 0; i < dialog.valueList()->count(); ++i)
            entries << dialog.valueList()->itemText(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(dialog.typeList()->currentText(), u"柱状图"_s);
        // kind() is the chart's own number and not the index in the type list; the bar chart,
        // entry 1, has number 2.
        EXPECT_EQ(dialog.chart()->kind(), 2);
        EXPECT_EQ(Labels(*dialog.chart()), c.first) << c.kind;
        dialog.typeList()->setCurrentIndex(3);
        // Customers offer the count only, so there is no second value to switch to.
        if (!c.second.isEmpty()) {
            dialog.valueList()->setCurrentIndex(1);
            EXPECT_EQ(Labels(*dialog.chart()), c.second) << c.kind;
        }
        // Entry 3 stands for kind 8. Where a second value was chosen in between, the new points
        // must not bring back the bar chart.
        EXPECT_EQ(dialog.chart()->kind(), 8); // the type stays
    }
}

TEST_F(GenChartTest, EveryTypeDrawsItsPoints)
{
    CDialogGenChart dialog;
    dialog.data = Data();
    dialog.title = u"区域"_s;
    dialog.resize(800, 500);
    dialog.OnInitDialog();
    // The chart's numbers in the order of the type list: entry 0 gives 7, entry 1 gives 2, entry 2
    // gives 5 and entry 3 gives 8.
    const int kinds[] = {7, 2, 5, 8};
    for (int entry = 0; entry < 4; ++entry) {
        dialog.typeList()->setCurrentIndex(entry);
        EXPECT_EQ(dialog.chart()->kind(), kinds[entry]);
        const QImage image = dialog.chart()->Compose();
        EXPECT_EQ(image.size(), dialog.chart()->size());
        CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
        // An empty region would mean a point that was not drawn or cannot be hit by the mouse.
        for (int i = 0; i < s->GetPointCount(); ++i)
            EXPECT_FALSE(s->GetPoint(i)->hitRegion.isEmpty()) << entry << " " << i;
    }
    // The ring leaves its centre empty, the pie does not.
    dialog.typeList()->setCurrentIndex(3);
    CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
    QRegion ring;
    for (int i = 0; i < s->GetPointCount(); ++i)
        ring += s->GetPoint(i)->hitRegion;
    // A few pixels off the middle, since the edges of all slices meet in the middle itself. The
    // distance is still small enough to lie in the ring's hole.
    const QPoint nearCentre = ring.boundingRect().center() + QPoint(4, 4);
    EXPECT_FALSE(ring.contains(nearCentre));
    dialog.typeList()->setCurrentIndex(2);
    QRegion pie;
    for (int i = 0; i < s->GetPointCount(); ++i)
        pie += s->GetPoint(i)->hitRegion;
    EXPECT_TRUE(pie.contains(pie.boundingRect().center() + QPoint(4, 4)));
}

TEST_F(GenChartTest, PicturesInTheFormatOfTheirEnding)
{
    CDialogGenChart dialog;
    dialog.data = Data();
    dialog.resize(640, 420);
    dialog.OnInitDialog();
    struct Case
    {
        // The endings cover upper case, both spellings of JPEG and a name with none, which is
        // expected to be saved as bmp.
        QString name;
        QByteArray format;
    } cases[] = {{u"a.PNG"_s, "png"}, {u"b.jpg"_s, "jpeg"},  {u"c.gif"_s, "gif"},
                 {u"d.bmp"_s, "bmp"}, {u"e.jpeg"_s, "jpeg"}, {u"图表"_s, "bmp"}};
    for (const Case& c : cases) {
        // A new picker for each case, loaded with its path before the save asks for one.
        PickerStub picker;
        const QString path = AppDir() + u'/' + c.name;
        picker.Push(path);
        dialog.OnSavePicture();
        // Opened from disk again, so the format is what an image reader recognises in the written
        // file.
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.format) << c.name.toStdString();
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), dialog.chart()->size()) << c.name.toStdString();
    }
    // A picker with no path loaded answers as if the user had cancelled. The folder must then
    // still hold just the six files of the cases above.
    PickerStub cancel;
    dialog.OnSavePicture(); // cancel writes nothing
    EXPECT_EQ(QDir(AppDir()).entryList(QDir::Files).size(), 6);
}

// Values in the thousands: bars inside the plot, in proportion to their values; line points
// inside the plot too.
TEST_F(GenChartTest, ValueAxisFollowsTheData)
{
    const struct
    {
        // Entry 1 draws bars and entry 0 a line. The last case repeats the bars with a value below
        // zero.
        int type; // entry of the type list
        double values[3];
    } cases[] = {{1, {1050.39, 12345.68, 5.5}}, {0, {1050.39, 12345.68, 5.5}}, {1, {-300, 2000, 800}}};
    for (const auto& c : cases) {
        CDialogGenChart dialog;
        dialog.data.clear();
        for (double v : c.values) {
            AnalysisResultInfo r;
            r.content = QString::number(v);
            r.count = v;
            dialog.data.push_back(r);
        }
        dialog.resize(820, 560);
        dialog.show();
        dialog.OnInitDialog();
        dialog.typeList()->setCurrentIndex(c.type);
        // Subtracting the shift turns a stored bound back into a data value: a stored minimum of 0
        // with a shift of 300 stands for -300. The lower bound is also compared with 0, because
        // bars need the zero line in range even when all values are positive.
        const CChartAxes& axes = dialog.chart()->axes();
        // The axes keep their range shifted to start at 0.
        EXPECT_LE(axes.yMin - axes.yShift, std::min({c.values[0], c.values[1], c.values[2], 0.0}));
        EXPECT_GE(axes.yMax - axes.yShift, std::max({c.values[0], c.values[1], c.values[2]}));
        // One pixel of tolerance on each side for shapes that end on the border of the plot.
        const QRect plot = axes.plotRect.adjusted(-1, -1, 1, 1);
        CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
        ASSERT_EQ(s->GetPointCount(), 3);
        std::vector<QRect> shapes;
        for (int i = 0; i < 3; ++i) {
            const QRect shape = s->GetPoint(i)->anchorRegion.boundingRect();
            shapes.push_back(shape);
            // A bar must fit in the plot as a whole. The dot of a line point may reach over the
            // border, so only its centre is checked.
            if (c.type == 1)
                EXPECT_TRUE(plot.contains(shape)) << c.values[i];
            else
                EXPECT_TRUE(plot.contains(shape.center())) << c.values[i];
        }
        // Left out for the negative case: bars on both sides of zero have positive heights, so
        // their ratio could not match that of the values.
        if (c.type == 1 && c.values[0] > 0) {
            // 12345.68 is about 11.75 times 1050.39.
            const double ratio = double(shapes[1].height()) / shapes[0].height();
            // Heights are whole pixels, which makes the ratio coarse: 411 to 35 is 11.74, but 411
            // to 36 is only 11.42. The tolerance allows for that.
            EXPECT_NEAR(ratio, c.values[1] / c.values[0], 0.6);
            EXPECT_LT(shapes[2].height(), shapes[0].height());
        }
    }
}

// Hovering a point shows the point's own text; labels that would overlap are left out.
TEST_F(GenChartTest, HoverShowsThePointsTextAndLabelsNeverOverlap)
{
    CDialogGenChart dialog;
    dialog.data.clear();
    // Forty points with values from 100 to 110 give shapes of nearly equal size, so neighbouring
    // labels compete for the same room.
    for (int i = 0; i < 40; ++i) {
        AnalysisResultInfo r;
        r.content = u"客户类型%1"_s.arg(i);
        r.count = 100 + i * 37 % 11;
        dialog.data.push_back(r);
    }
    dialog.resize(820, 560);
    dialog.show();
    dialog.OnInitDialog();
    for (int type = 0; type < 4; ++type) {
        dialog.typeList()->setCurrentIndex(type);
        CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
        // A label that was left out has an empty rectangle, so only labels really written are
        // collected.
        std::vector<QRect> written;
        for (int i = 0; i < s->GetPointCount(); ++i)
            if (!s->GetPoint(i)->labelRect.isEmpty())
                written.push_back(s->GetPoint(i)->labelRect);
        EXPECT_FALSE(written.empty()) << type;
        // At least one label must have been dropped, otherwise the data was not crowded enough to
        // prove anything.
        EXPECT_LT(written.size(), size_t(s->GetPointCount())) << type;
        for (size_t i = 0; i < written.size(); ++i)
            for (size_t j = i + 1; j < written.size(); ++j)
                EXPECT_FALSE(written[i].intersects(written[j])) << type << " " << i << " " << j;
    }
    dialog.typeList()->setCurrentIndex(1);
    CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
    CChartPlotWnd* plot = dialog.chart()->plot();
    // Two points well apart, so a tooltip stuck on one point is noticed.
    for (int i : {3, 17}) {
        const QPoint at = s->GetPoint(i)->anchorRegion.boundingRect().center();
        // The move is built by hand and sent straight to the plot window, so it is handled before
        // the next line and does not depend on the real mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &move);
        EXPECT_EQ(plot->tooltip()->Text(), s->GetPoint(i)->label);
        // The colon belongs to the check: it tells point 3 from points 30 to 39, whose names begin
        // the same way.
        EXPECT_TRUE(plot->tooltip()->Text().startsWith(u"客户类型%1: "_s.arg(i)));
    }
}

// What the chart writes beside its points, for data shapes that crowd it: every label lies inside
// the plot window (with axes: right of the value axis, above the floor), no two meet, none lies on
// another point's bar, dot or slice, a slice's label stands on its own slice or outside the pie,
// and the label of the largest value is always written. Every point has a colour of its own.
TEST_F(GenChartTest, LabelsStayInsideApartAndOffOtherPoints)
{
    // Turns pairs of name and count into results. The other fields keep their defaults, since only
    // the count is charted here.
    auto rows = [](std::vector<std::pair<QString, double>> values) {
        std::vector<AnalysisResultInfo> data;
        for (const auto& [content, count] : values) {
            AnalysisResultInfo r;
            r.content = content;
            r.count = count;
            data.push_back(r);
        }
        return data;
    };
    std::vector<std::pair<QString, double>> many;
    // The factor runs through 0 to 10 in mixed order and then repeats, giving values from 1000 to
    // 13345. The highest occurs once, at i = 8, so the largest point is unambiguous.
    for (int i = 0; i < 14; ++i)
        many.push_back({u"客户类型%1"_s.arg(i), 1000.0 + (i * 37 % 11) * 1234.5});
    // The last shape adds up to 956, so a count of 2 gets less than one degree of the circle and a
    // count of 0 no slice at all. Their labels have to find room beside each other.
    const struct
    {
        const char* name;
        std::vector<AnalysisResultInfo> data;
    } shapes[] = {
        {"one tall bar",
         rows({{u"潜在客户"_s, 40}, {u"意向客户"_s, 12}, {u"成交客户"_s, 7}, {u"流失客户"_s, 3}})},
        {"many long labels", rows(many)},
        {"tiny and empty slices side by side", rows({{u"华东"_s, 500},
                                                     {u"华北"_s, 300},
                                                     {u"西南"_s, 2},
                                                     {u"东北"_s, 1},
                                                     {u"西北"_s, 0},
                                                     {u"华南"_s, 3},
                                                     {u"华中"_s, 150}})},
    };
    for (const auto& shape : shapes) {
        CDialogGenChart dialog;
        dialog.data = shape.data;
        dialog.title = u"客户类型"_s;
        dialog.resize(820, 560);
        dialog.show();
        dialog.OnInitDialog();
        for (int type = 0; type < 4; ++type) {
            dialog.typeList()->setCurrentIndex(type);
            const std::string where = std::string(shape.name) + ", type " + std::to_string(type);
            const CChartPlotWnd* plot = dialog.chart()->plot();
            QRect area = plot->rect();
            // Entries 0 and 1 have axes; entries 2 and 3 are the pie and the ring.
            const bool pie = type >= 2;
            // The top is the edge of the window and not of the plot area, so the label of the
            // tallest bar may stand above the plot.
            if (!pie)
                area = QRect(QPoint(plot->plotAreaRect().left(), 0),
                             QPoint(area.right(), plot->plotAreaRect().bottom()));
            CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
            const int n = s->GetPointCount();
            int largest = 0;
            // Found from the values and not the order of the data, since the largest point need
            // not come first.
            for (int i = 1; i < n; ++i)
                if (s->GetPoint(i)->y > s->GetPoint(largest)->y)
                    largest = i;
            EXPECT_FALSE(s->GetPoint(largest)->labelRect.isEmpty()) << where;
            // All slices together, for deciding whether a label stands clear of the whole pie.
            QRegion allSlices;
            for (int i = 0; i < n; ++i)
                allSlices += s->GetPoint(i)->hitRegion;
            for (int i = 0; i < n; ++i) {
                const CChartPoint* pt = s->GetPoint(i);
                const QRect label = pt->labelRect;
                // Leaving a label out is allowed for every point but the largest, which was
                // checked above.
                if (label.isEmpty())
                    continue;
                const std::string which = where + ", " + pt->label.toStdString();
                EXPECT_TRUE(area.contains(label)) << which;
                for (int j = 0; j < n; ++j) {
                    if (j == i)
                        continue;
                    EXPECT_FALSE(label.intersects(s->GetPoint(j)->labelRect)) << which << " and " << j;
                    // A label may touch its own shape, so only the other points are compared.
                    EXPECT_FALSE(s->GetPoint(j)->hitRegion.intersects(label)) << which << " on point " << j;
                }
                if (pie) {
                    // The centre decides for a label on its own slice, as a long text may hang
                    // over the slice's edge. A label outside must not touch any slice, not even
                    // its own.
                    EXPECT_TRUE(pt->hitRegion.contains(label.center()) || !allSlices.intersects(label))
                        << which;
                }
            }
        }
        // Runs once per data shape, on the chart type selected last. Every pair is compared and
        // not just neighbours, because any two points can be confused in a chart.
        CChartSeries* s = dialog.chart()->seriesSet().GetSeries(0);
        for (int i = 0; i < s->GetPointCount(); ++i)
            for (int j = i + 1; j < s->GetPointCount(); ++j)
                EXPECT_GE(ColourDistance(ColorFromRef(s->GetPoint(i)->colour),
                                         ColorFromRef(s->GetPoint(j)->colour)),
                          20)
                    << shape.name << ": points " << i << " and " << j;
    }
}

// Sets up three configured columns, a value list for one of them, two members and four customers,
// so that groups with and without customers both occur.
class CustomerAnalysisTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Exec(
            u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname) values(1, '地区', 'area')"_s,
            {});
        // This column is switched off and must not be offered for analysis.
        Exec(
            u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname) values(0, '类型', 'customertype')"_s,
            {});
        // The name is in upper case, unlike the column in the customers table, so the view must
        // recognise the seller column whatever its case.
        Exec(
            u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname) values(1, '销售员', 'SELLER')"_s,
            {});
        // An empty parent makes the root entry; the other three are the values offered for the
        // area. No customer uses 西南, which gives a group of zero.
        for (const auto& [parent, name] : {std::pair{u""_s, u"地区"_s}, std::pair{u"地区"_s, u"华东"_s},
                                           std::pair{u"地区"_s, u"华北"_s}, std::pair{u"地区"_s, u"西南"_s}})
            Exec(u"insert into treeparametes(parentname, name, dbname, treetype) values(?, ?, 'area', 0)"_s,
                 {parent, name});
        Exec(u"insert into members(name) values('甲')"_s, {});
        Exec(u"insert into members(name) values('乙')"_s, {});
        Customer(u"甲"_s, u"华东"_s, u"2024-03-04 09:00:00"_s);
        Customer(u"甲"_s, u"华东"_s, u"2024-03-05 23:30:00"_s);
        Customer(u"乙"_s, u"华北"_s, u"2024-03-05 08:00:00"_s);
        // A customer with no area forms a group with an empty name instead of dropping out of the
        // total.
        Customer(u"乙"_s, u""_s, u"2024-03-06 08:00:00"_s);
    }

    // The user must be set before this is called. The date filter is switched off ahead of the
    // query, so the result does not depend on today's date.
    void Open(CCustomerAnalysisNewView& view)
    {
        view.OnInitialUpdate();
        view.addTimeBox()->setChecked(false);
        view.OnQuery();
    }
};

TEST_F(CustomerAnalysisTest, ZeroValuesCompletedAndTotalRow)
{
    UserAs admin(-1, u"admin"_s);
    MessageLog messages;
    CCustomerAnalysisNewView view;
    Open(view);
    // Two of the three configured columns, as the hidden one is skipped.
    ASSERT_EQ(view.columns().size(), 2u);
    EXPECT_EQ(view.list()->GetColumnHeading(0), u"地区"_s);
    // Shares are taken of all four customers: 2 / 4 is 50.00% and 1 / 4 is 25.00%. Values that
    // were found come first, the unused 西南 is added after them, and the total has no share.
    EXPECT_EQ(Rows(view.list()), QStringList({u"|1.00|25.00%"_s, u"华东|2.00|50.00%"_s, u"华北|1.00|25.00%"_s,
                                              u"西南|0.00|0.00%"_s, u"合计|4.00|"_s}));
    // The seller column lists every visible member, also those without customers.
    view.columnList()->setCurrentIndex(1);
    EXPECT_EQ(view.list()->GetColumnHeading(0), u"销售员"_s);
    EXPECT_TRUE(Rows(view.list()).contains(u"甲|2.00|50.00%"_s));
    EXPECT_EQ(Rows(view.list()).last(), u"合计|4.00|"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
}

TEST_F(CustomerAnalysisTest, DoubleClickBreaksOneValueDownAndTotalOpensNothing)
{
    UserAs admin(-1, u"admin"_s);
    CCustomerAnalysisNewView view;
    Open(view);
    DialogScript script;
    QString title;
    QStringList rows;
    // Answers each breakdown that opens, copying its title and rows while the dialog still exists.
    // Its count shows later whether another one was opened.
    script.Always<CDialogStaticsByPeriodTime>([&](CDialogStaticsByPeriodTime* d) {
        title = d->title;
        rows = Rows(d->list());
        return int(QDialog::Rejected);
    });
    view.OnRowDoubleClick(1); // 华东
    EXPECT_EQ(title, u"地区: 华东"_s);
    // Only the customers of the clicked area are broken down, so the two from other areas are
    // missing.
    EXPECT_EQ(rows, QStringList({u"2024-03-04|1.00"_s, u"2024-03-05|1.00"_s}));
    // The total is the last row and stands for no single value, so the number of dialogs must stay
    // at one.
    view.OnRowDoubleClick(view.list()->GetItemCount() - 1);
    EXPECT_EQ(script.Count(), 1);
    // The chart gets the groups without the total row.
    std::vector<AnalysisResultInfo> charted;
    script.Next<CDialogGenChart>([&](CDialogGenChart* d) {
        charted = d->data;
        return int(QDialog::Rejected);
    });
    view.OnChart();
    // Five list rows less the total; the empty and the zero group are both passed on.
    EXPECT_EQ(charted.size(), 4u);
}

TEST_F(CustomerAnalysisTest, MemberCountsOnlyTheCustomersHeMaySee)
{
    UserAs member(3, u"甲"_s);
    // Set after the user object, which leaves this field at its default.
    g_currentUser.memberId = 1;
    CCustomerAnalysisNewView view;
    Open(view);
    // Shares refer to the member's own two customers, hence 100.00%. The group without an area is
    // gone because its customer belongs to 乙, while the listed areas still appear with zero.
    EXPECT_EQ(Rows(view.list()), QStringList({u"华东|2.00|100.00%"_s, u"华北|0.00|0.00%"_s,
                                              u"西南|0.00|0.00%"_s, u"合计|2.00|"_s}));
    MessageLog messages;
    view.OnExport();
    EXPECT_EQ(messages.Last(), u"你没有权限导出数据到Excel"_s);
}

TEST_F(CustomerAnalysisTest, FiltersOfTheStrip)
{
    UserAs admin(-1, u"admin"_s);
    CCustomerAnalysisNewView view;
    Open(view);
    view.addTimeBox()->setChecked(true);
    // The same day at both ends: the range includes its last day in full. Two customers remain,
    // one in each area, so each has 50.00%.
    view.startDate()->setDate(QDate(2024, 3, 5));
    view.endDate()->setDate(QDate(2024, 3, 5));
    view.OnQuery();
    EXPECT_EQ(Rows(view.list()).first(), u"华东|1.00|50.00%"_s); // the 23:30 customer counts on its day
    // Added to the date filter and not replacing it: 乙 has two customers in March, but only one of
    // them on the 5th.
    view.sellerBox()->setChecked(true);
    view.sellerList()->setCurrentText(u"乙"_s);
    view.OnQuery();
    EXPECT_EQ(Rows(view.list()).last(), u"合计|1.00|"_s);
}

} // namespace analysis_dialogs
