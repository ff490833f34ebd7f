/*
 * Runs three statistics dialogs (chart, personal statistics, sold products) without a user and
 * compares what they then hold: bar labels and heights, list rows, tree texts, messages and
 * exported files. The input goes into the dialog's public fields before OnInitDialog(), which
 * builds the display from them; later changes to the chart's fields take effect through
 * OnFigure(). The dialogs also depend on global state: the current user, the local database and
 * the hook that opens documents. Guards, fixtures and explicit resets put that state back, so that
 * one test does not colour the next.
 */
#include "ColourDistance.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/ColorRef.h"
#include "platform/ShellServices.h"
#include "stats/DialogChart.h"
#include "stats/DialogPersionalStatics.h"
#include "stats/DialogStaticsBuyProduct.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartLegendWnd.h"
#include "support/Fixtures.h"
#include "support/RowClicks.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

// The name stays empty, so callers that need one set it afterwards. Amounts pass through Money,
// and the received and unreceived parts default to zero because the chart tests do not look at
// them.
MemberStatInfo Figures(int newCustomers, int deals, double amount, int contacts, double received = 0,
                       double unreceived = 0)
{
    MemberStatInfo s;
    s.newCustomers = newCustomers;
    s.dealCount = deals;
    s.dealAmount = Money::FromDouble(amount);
    s.contactCount = contacts;
    s.receivedAmount = Money::FromDouble(received);
    s.unreceivedAmount = Money::FromDouble(unreceived);
    return s;
}

// Reads series 0 in point order, which must exist already: call this after OnInitDialog() has
// built the chart. A series without points gives an empty list.
QStringList BarLabels(const CChartCtrl& chart)
{
    QStringList labels;
    CChartSeries* s = chart.seriesSet().GetSeries(0);
    for (int i = 0; i < s->GetPointCount(); ++i)
        labels << s->GetPoint(i)->label;
    return labels;
}

// Joins the cells of a row with '|' so that a whole row compares as one string. Empty cells keep
// their separators: a row of six columns whose last two are empty ends in "||".
QStringList RowTexts(const CStripeListCtrl* list)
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

// The cells of each of the columns after a header click on it, then after a second click: the
// values in one direction, then in the other. A column of numbers holds the values its texts say
// (1800.00 after 220.00, never before it as the texts would have it).
void ExpectColumnsSortByValue(CStripeListCtrl* list, std::initializer_list<int> columns)
{
    for (int column : columns) {
        SCOPED_TRACE(list->GetColumnHeading(column).toStdString());
        const auto cells = [list, column] {
            QStringList texts;
            for (int i = 0; i < list->GetItemCount(); ++i)
                texts << list->GetItemText(i, column);
            return texts;
        };
        QStringList ascending = cells();
        std::sort(ascending.begin(), ascending.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        QStringList descending(ascending.rbegin(), ascending.rend());
        ClickHeader(list->horizontalHeader(), column);
        const QStringList first = cells();
        // Either direction is accepted for the first click; the second click must then give
        // exactly the opposite one. The click goes through the real header, so the list's own
        // sorting is what gets compared.
        EXPECT_TRUE(first == ascending || first == descending) << first.join(u' ').toStdString();
        ClickHeader(list->horizontalHeader(), column);
        EXPECT_EQ(cells().join(u' '), (first == ascending ? descending : ascending).join(u' '));
    }
}

// Logs a user in for the lifetime of the object, also when a failed assertion leaves the test
// early. The destructor clears the global user instead of restoring the previous one, so guards
// must follow each other and not nest: the end of an inner one would log out the user of the outer
// one.
class UserGuard
{
public:
    explicit UserGuard(int rightId, int exportStatistics)
    {
        // Starting from a fresh record keeps rights left by an earlier user from leaking into this
        // one.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = rightId;
        g_currentUser.rights.exportStatistics = exportStatistics;
    }
    ~UserGuard() { g_currentUser = CurrentUserInfo{}; }
};

} // namespace

// The period number picks how much of the date is kept: 0 the month, 1 the year, 2 the whole day.
// A date without dashes has no month to cut out and yields an empty key.
TEST(MemberStatistics, PeriodKeysAndSums)
{
    EXPECT_EQ(MemberStatPeriodKey(QStringLiteral("2013-09-12"), 0), QStringLiteral("2013-09"));
    EXPECT_EQ(MemberStatPeriodKey(QStringLiteral("2013-09-12"), 1), QStringLiteral("2013"));
    EXPECT_EQ(MemberStatPeriodKey(QStringLiteral("2013-09-12"), 2), QStringLiteral("2013-09-12"));
    EXPECT_EQ(MemberStatPeriodKey(QStringLiteral("20130912"), 0), QString());
}

class ChartDialogTest : public TempAppDirTest
{
};

// One bar per member in the order of memberRows, also for a member whose figure is zero. Three
// bars give an x axis from 0 to 4, and the y axis ends at the highest count, 5.
TEST_F(ChartDialogTest, MemberRowsBecomeBarsWithTheirNames)
{
    CDialogChart dialog;
    // The element type of the list is deduced from the first entry, which is why it alone spells
    // out std::pair; the braces after it convert to that type.
    for (const auto& [name, n] : {std::pair{u"张三", 0}, {u"李四", 2}, {u"王五", 5}}) {
        MemberStatInfo s = Figures(n, 1, 10, 1);
        s.name = QString::fromUtf16(name);
        dialog.memberRows.push_back(s);
    }
    dialog.OnInitDialog();
    CChartCtrl* chart = dialog.chart();
    EXPECT_TRUE(dialog.figureButton(0)->isChecked());
    EXPECT_EQ(BarLabels(*chart),
              QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(chart->axes().xMin, 0);
    EXPECT_EQ(chart->axes().xMax, 4);
    EXPECT_EQ(chart->axes().yMin, 0);
    EXPECT_EQ(chart->axes().yMax, 5);
    ASSERT_EQ(chart->legend()->pointItems().size(), 3u);
    EXPECT_EQ(chart->legend()->pointItems()[1]->text(), QStringLiteral("李四"));
    // Bars per member use legend position 4, where the legend starts to the right of the plot's
    // left edge; bars per period use position 1, as the test of the daily figures expects.
    EXPECT_EQ(chart->legendPosition, 4);
    EXPECT_GT(chart->layout().legend.left(), chart->layout().plot.left());

    // Switching the figure rebuilds the bars; the tooltip follows the figure.
    dialog.figureButton(2)->click();
    EXPECT_EQ(dialog.figure, 2);
    CChartPoint* bar = chart->seriesSet().GetSeries(0)->GetPoint(1);
    EXPECT_EQ(bar->y, 10);
    // The signal passes a pointer to the text and the dialog's handler writes its answer there.
    // The preset text must be gone afterwards, which shows that a handler is connected and has run
    // before the emit returns.
    QString text = QStringLiteral("MessageTextHere");
    Q_EMIT chart->getPopupText(bar, &text);
    EXPECT_EQ(text, QStringLiteral("李四 10.00元"));
    // The unit follows the figure: the third member has 5 new customers under figure 0 and 1
    // contact under figure 3, both read from the same row of input.
    dialog.OnFigure(0);
    EXPECT_EQ(dialog.PopupText(*chart->seriesSet().GetSeries(0)->GetPoint(2)), QStringLiteral("王五 5个"));
    dialog.OnFigure(3);
    EXPECT_EQ(dialog.PopupText(*chart->seriesSet().GetSeries(0)->GetPoint(2)), QStringLiteral("王五 1次"));
}

// Each bar is told apart from the others at a glance, whichever figure is drawn and however many
// times the chart is opened: from its neighbours always, and from every other bar while there are
// no more bars than colours (sixteen). The legend shows each bar's own colour.
TEST_F(ChartDialogTest, BarsInColoursClearlyApart)
{
    // The counts lie on both sides of sixteen: up to 16 members every pair of bars is compared,
    // with 20 just the pairs next to each other.
    for (int members : {2, 3, 8, 16, 20}) {
        for (int opening = 0; opening < 5; ++opening) {
            CDialogChart dialog;
            for (int i = 0; i < members; ++i) {
                // The first member has zero deals, amount and contacts, so bars without height
                // must have distinct colours too.
                MemberStatInfo s = Figures(i + 1, i, 10.0 * i, 2 * i);
                s.name = QStringLiteral("成员%1").arg(i);
                dialog.memberRows.push_back(s);
            }
            dialog.OnInitDialog();
            for (int figure = 0; figure < 4; ++figure) {
                dialog.OnFigure(figure);
                const CChartCtrl& chart = *dialog.chart();
                CChartSeries* bars = chart.seriesSet().GetSeries(0);
                ASSERT_EQ(bars->GetPointCount(), members);
                for (int i = 0; i < members; ++i) {
                    const QColor colour = ColorFromRef(bars->GetPoint(i)->colour);
                    // The legend is compared by the raw colour value, not by distance: a similar
                    // colour would not do, since the reader matches the entry to the bar by it.
                    EXPECT_EQ(chart.legend()->GetPointItemColor(i), bars->GetPoint(i)->colour);
                    for (int j = i + 1; j < members; ++j) {
                        if (members > 16 && j != i + 1)
                            continue;
                        EXPECT_GE(ColourDistance(colour, ColorFromRef(bars->GetPoint(j)->colour)), 20)
                            << members << " members, figure " << figure << ": bars " << i << " and " << j;
                    }
                }
            }
        }
    }
}

// In mode 1 the bars come from dailyFigures instead of memberRows. With the default period the two
// September days fall into one bar: 2 + 3 = 5 new customers, and 1000 + 234.50 = 1234.50 for the
// amount.
TEST_F(ChartDialogTest, DailyFiguresAreSummedPerPeriod)
{
    CDialogChart dialog;
    dialog.mode = 1;
    dialog.dailyFigures[QStringLiteral("2013-08-30")] = Figures(1, 1, 100.25, 3);
    dialog.dailyFigures[QStringLiteral("2013-09-01")] = Figures(2, 0, 1000, 1);
    dialog.dailyFigures[QStringLiteral("2013-09-12")] = Figures(3, 2, 234.5, 0);
    dialog.OnInitDialog();
    EXPECT_EQ(BarLabels(*dialog.chart()),
              QStringList({QStringLiteral("2013-08月"), QStringLiteral("2013-09月")}));
    EXPECT_EQ(dialog.chart()->seriesSet().GetSeries(0)->GetPoint(1)->y, 5);
    EXPECT_EQ(dialog.chart()->legendPosition, 1);
    dialog.OnFigure(2);
    EXPECT_EQ(dialog.PopupText(*dialog.chart()->seriesSet().GetSeries(0)->GetPoint(1)),
              QStringLiteral("2013-09月 1234.50元"));

    // Setting the period changes nothing on the chart by itself; the OnFigure() call after it
    // groups the days anew. The three dates share one year, hence one bar, and are three separate
    // days, hence three bars.
    dialog.period = 1;
    dialog.OnFigure(0);
    EXPECT_EQ(BarLabels(*dialog.chart()), QStringList({QStringLiteral("2013年")}));
    dialog.period = 2;
    dialog.OnFigure(0);
    EXPECT_EQ(BarLabels(*dialog.chart()).size(), 3);
    EXPECT_EQ(BarLabels(*dialog.chart()).first(), QStringLiteral("2013-08-30日"));

    // No daily figures: no bar, an empty legend.
    dialog.dailyFigures.clear();
    dialog.OnFigure(0);
    EXPECT_EQ(dialog.chart()->seriesSet().GetPointCount(0), 0);
    EXPECT_TRUE(dialog.chart()->legend()->pointItems().empty());
}

TEST_F(ChartDialogTest, ExportWritesADocumentAndOpensIt)
{
    QStringList opened;
    // The hook takes the place of the desktop and answers that the document was opened. It holds a
    // reference to a local variable, so it must be taken out again before the test returns.
    SetOpenUrlHook([&](const QString& url) {
        opened << url;
        return true;
    });
    MessageLog messages;
    CDialogChart dialog;
    dialog.title = QStringLiteral("2013-09-01到2013-09-30");
    MemberStatInfo s = Figures(1, 2, 1234.5, 3);
    s.name = QStringLiteral("张三");
    dialog.memberRows.push_back(s);
    dialog.OnInitDialog();
    dialog.OnFigure(2);
    dialog.OnExportWord();
    SetOpenUrlHook(nullptr);

    // A successful export is silent; if it is not, the last message tells why in the test output.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    const QString path = dialog.lastExport();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(AppPath(QStringLiteral("pic"))).absolutePath());
    EXPECT_TRUE(QFile::exists(AppPath(QStringLiteral("pic/chart1.bmp"))));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), path);

    // The document is a zip archive, and its text and formatting are read from the main XML part.
    // Each match overwrites the previous one, so the last text, size and font in the document are
    // those compared.
    QXmlStreamReader xml(ReadZipEntry(path, QStringLiteral("word/document.xml")));
    QString caption, size, font;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // name() is the element name without its prefix, so "t" matches w:t, whereas the
        // attributes below are looked up by their full names with the prefix.
        if (xml.name() == u"t")
            caption = xml.readElementText();
        else if (xml.name() == u"sz")
            size = xml.attributes().value(QStringLiteral("w:val")).toString();
        else if (xml.name() == u"rFonts")
            font = xml.attributes().value(QStringLiteral("w:eastAsia")).toString();
    }
    EXPECT_FALSE(xml.hasError());
    // The caption is the dialog's title followed by the name of the figure drawn, here the deal
    // amount because of OnFigure(2).
    EXPECT_EQ(caption, QStringLiteral("2013-09-01到2013-09-30成交额统计："));
    // Word gives font sizes in half points, so 24 means 12 points.
    EXPECT_EQ(size, QStringLiteral("24"));
    EXPECT_EQ(font, QStringLiteral("宋体"));
    const QImage picture = QImage::fromData(ReadZipEntry(path, QStringLiteral("word/media/image1.png")));
    // The embedded picture has the pixel size of the chart widget, so it is neither scaled nor
    // cropped on its way into the document.
    EXPECT_EQ(picture.size(), dialog.chart()->size());
    EXPECT_TRUE(ReadZipEntry(path, QStringLiteral("[Content_Types].xml")).contains("image/png"));

    // A second export writes a document of its own.
    SetOpenUrlHook([](const QString&) { return true; });
    dialog.OnExportWord();
    SetOpenUrlHook(nullptr);
    // The first document must survive the second export, as the user may still have it open.
    EXPECT_NE(dialog.lastExport(), path);
    EXPECT_TRUE(QFile::exists(path));
}

// Where the desktop has no program for the document, the user learns where it was written.
TEST_F(ChartDialogTest, ExportNamesTheDocumentNothingOpens)
{
    // Returning false stands for a desktop that cannot open the file. The export itself still
    // counts as done: the path is kept and the file exists, and the message adds where to find it.
    // The dialog has no member rows here, so an empty chart can be exported as well.
    SetOpenUrlHook([](const QString&) { return false; });
    MessageLog messages;
    CDialogChart dialog;
    dialog.OnInitDialog();
    dialog.OnExportWord();
    SetOpenUrlHook(nullptr);
    const QString path = dialog.lastExport();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(
        messages.Texts(),
        QStringList{
            QStringLiteral("图表已导出到%1，但没有可以打开它的程序").arg(QDir::toNativeSeparators(path))});
}

// With a plain file named "pic" in the way, the folder cannot be created. The export then stops
// with a single message that names the path, and lastExport() stays empty, so nobody takes it for
// a written document.
TEST_F(ChartDialogTest, ExportFailureNamesTheFile)
{
    QFile blocker(AppPath(QStringLiteral("pic")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    MessageLog messages;
    CDialogChart dialog;
    dialog.OnInitDialog();
    dialog.OnExportWord();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("无法创建文件夹：")));
    EXPECT_TRUE(messages.Last().contains(QStringLiteral("pic")));
    EXPECT_TRUE(dialog.lastExport().isEmpty());
}

class PersonalStatisticsTest : public TempAppDirTest
{
protected:
    // The three days are chosen so that each period groups them differently: three months, two
    // years, three days. Entries are set by date, so days a test put there earlier remain beside
    // them unless it clears the map first.
    void Open(int period)
    {
        dialog.dailyStatistics[QStringLiteral("2013-08-30")] = Figures(1, 1, 100.25, 0, 100.25, 0);
        dialog.dailyStatistics[QStringLiteral("2013-09-01")] = Figures(2, 0, 0, 0);
        dialog.dailyStatistics[QStringLiteral("2014-01-12")] = Figures(3, 2, 234.5, 0, 34.5, 200);
        dialog.periodMode = period;
        dialog.label = QStringLiteral("张三: 2013-08-01到2014-01-31每月统计情况");
        dialog.OnInitDialog();
    }
    CDialogPersionalStatics dialog;
};

// The cells are period, new customers, deals, deal amount, received and unreceived. For the year
// 2013 the two days add up to 1 + 2 = 3 customers and 1 + 0 = 1 deal. The same dialog is
// initialised once per case, so OnInitDialog() must replace the old rows, not append to them.
TEST_F(PersonalStatisticsTest, RowsPerPeriod)
{
    struct Case
    {
        int period;
        QStringList rows;
    } cases[] = {
        {0,
         {QStringLiteral("2013-08|1|1|100.25|100.25|0.00"), QStringLiteral("2013-09|2|0|0.00|0.00|0.00"),
          QStringLiteral("2014-01|3|2|234.50|34.50|200.00")}},
        {1, {QStringLiteral("2013|3|1|100.25|100.25|0.00"), QStringLiteral("2014|3|2|234.50|34.50|200.00")}},
        {2,
         {QStringLiteral("2013-08-30|1|1|100.25|100.25|0.00"),
          QStringLiteral("2013-09-01|2|0|0.00|0.00|0.00"),
          QStringLiteral("2014-01-12|3|2|234.50|34.50|200.00")}},
    };
    for (const Case& c : cases) {
        dialog.dailyStatistics.clear();
        Open(c.period);
        EXPECT_EQ(RowTexts(dialog.list()), c.rows) << c.period;
    }
    EXPECT_EQ(dialog.list()->GetColumnHeading(5), QStringLiteral("未收账款"));
}

// The values in every column sort differently as text than as numbers (2, 9, 10, 100 against 10,
// 100, 2, 9). Each column also puts the four days in a different order, so sorting by a
// neighbouring column would not pass.
TEST_F(PersonalStatisticsTest, CountsAndAmountsSortByValue)
{
    dialog.dailyStatistics[QStringLiteral("2013-08-01")] = Figures(9, 12, 1800, 0, 220, 57);
    dialog.dailyStatistics[QStringLiteral("2013-08-02")] = Figures(10, 3, 220, 0, 1800, 283.05);
    dialog.dailyStatistics[QStringLiteral("2013-08-03")] = Figures(2, 0, 283.05, 0, 57, 1800);
    dialog.dailyStatistics[QStringLiteral("2013-08-04")] = Figures(100, 25, 57, 0, 283.05, 220);
    dialog.periodMode = 2;
    dialog.OnInitDialog();
    ExpectColumnsSortByValue(dialog.list(), {1, 2, 3, 4, 5});
}

TEST_F(PersonalStatisticsTest, ExportNeedsTheRightAndRows)
{
    MessageLog messages;
    {
        // Rows are present here, so the missing right is the sole reason for the refusal. Each
        // step has its own block because the guard must be gone before the next one logs in
        // another user.
        UserGuard user(3, 0);
        Open(0);
        dialog.OnExport();
        EXPECT_EQ(messages.Last(), QStringLiteral("你没有权限导出数据到Excel"));
    }
    {
        UserGuard user(3, 1);
        // The dialog still holds the days of the previous step; they are removed so that a user
        // with the right meets an empty list.
        dialog.dailyStatistics.clear();
        dialog.OnInitDialog();
        dialog.OnExport();
        EXPECT_EQ(messages.Last(), QStringLiteral("没有要导出的数据"));
    }
    {
        UserGuard user(-1, 0); // the administrator needs no flag
        Open(1);
        PickerStub picker;
        const QString path = AppDir() + QStringLiteral("/成员统计.xlsx");
        // The path has to be queued before OnExport(), which asks for a file name while it runs.
        picker.Push(path);
        dialog.OnExport();
        EXPECT_TRUE(QFile::exists(path)) << messages.Last().toStdString();
    }
}

TEST_F(PersonalStatisticsTest, ChartGetsTheDailyFigures)
{
    DialogScript script;
    QStringList bars;
    int mode = -1;
    // The handler is queued first because OnChart() opens the chart dialog itself. It copies out
    // what is compared later, as the dialog need not outlive the call, and the initial mode of -1
    // would reveal a handler that never ran. Two yearly bars show that the period is handed over
    // along with the days.
    script.Next<CDialogChart>([&](CDialogChart* chart) {
        mode = chart->mode;
        bars = BarLabels(*chart->chart());
        return int(QDialog::Rejected);
    });
    Open(1);
    dialog.chartTitle = QStringLiteral("成员张三： 2013-08-01到2014-01-31");
    dialog.OnChart();
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(bars, QStringList({QStringLiteral("2013年"), QStringLiteral("2014年")}));
}

// Fills the database with a small folder tree, products and sold lines that the tests share. Lines
// belong to trades 100 to 102, and a dialog sees those whose trades it is given.
class SoldProductsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_user = std::make_unique<UserGuard>(-1, 1);
        // Folders: 办公用品 (1) with 纸张 (2) below it; 食品 (3) comes before its parent 饮料 (4).
        Folder(1, u"办公用品", u"");
        Folder(2, u"纸张", u"办公用品");
        Folder(3, u"果汁", u"饮料");
        Folder(4, u"饮料", u"");
        Product(10, 1);
        Product(11, 2);
        Product(12, 2);
        Product(13, 4);
        Line(100, 11, 1.5, 15.0, u"A4纸");
        Line(101, 11, 2.5, 25.0, u"A4纸");
        Line(101, 10, 1, 99.9, u"订书机");
        Line(101, 12, 3, 3.0, u"便签");
        Line(102, 13, 5, 50.0, u"可乐"); // another member's deal
    }
    void TearDown() override
    {
        m_user.reset();
        DbTest::TearDown();
    }
    // A folder refers to its parent by name, not by id; an empty name puts it at the top. A failed
    // ASSERT in this helper leaves the helper alone, not the calling test.
    void Folder(int id, const char16_t* name, const char16_t* parent)
    {
        ASSERT_TRUE(g_localDb.ExecSql(
            QStringLiteral(
                "insert into ProductContent (productcontentid, contentname, parentname) values (?, ?, ?)"),
            {id, QString::fromUtf16(name), QString::fromUtf16(parent)}));
    }
    void Product(int id, int folder)
    {
        ASSERT_TRUE(g_localDb.ExecSql(
            QStringLiteral("insert into product (productid, productcontent) values (?, ?)"), {id, folder}));
    }
    // Leaves the unit ratio unset, so the quantity counts as it stands; the test about base units
    // inserts its own lines to give one.
    void Line(int trade, int product, double num, double total, const char16_t* name)
    {
        ASSERT_TRUE(g_localDb.ExecSql(
            QStringLiteral("insert into transactionproduct (tradeid, productid, num, "
                           "totalprice, productname, productno) values (?, ?, ?, ?, ?, ?)"),
            {trade, product, num, total, QString::fromUtf16(name), QStringLiteral("NO-%1").arg(product)}));
    }
    std::unique_ptr<UserGuard> m_user;
};

TEST_F(SoldProductsTest, FoldersCarryTheirOwnProductsTotals)
{
    MessageLog messages;
    CDialogStaticsBuyProduct dialog;
    // Trade 102 is left out, so its product 13 must appear neither in the totals nor in the text
    // of its folder.
    dialog.transactionIds = {100, 101};
    dialog.OnInitDialog();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();

    // 1.5 + 2.5 of the same product in two deals: 4, with both amounts.
    const ProductSaleTotal& paper = dialog.productTotals().at(11);
    EXPECT_EQ(SaleCountText(paper.saleCount), QStringLiteral("4"));
    EXPECT_EQ(paper.saleAmount.Text(), QStringLiteral("40.00"));
    EXPECT_EQ(paper.contentId, 2);
    EXPECT_EQ(dialog.productTotals().count(13), 0u);

    CBitmapTreeCtrl* tree = dialog.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* office = tree->topLevelItem(0);
    // The parent does not add up its subfolder: it shows its one stapler line (1, 99.90) and not
    // the 7 pieces for 43.00 below it, which are 4 + 3 and 40.00 + 3.00.
    EXPECT_EQ(office->text(0), QStringLiteral("办公用品, (1, 99.90元)"));
    ASSERT_EQ(office->childCount(), 1);
    EXPECT_EQ(office->child(0)->text(0), QStringLiteral("纸张, (7, 43.00元)"));
    EXPECT_TRUE(office->isExpanded());
    // A folder read before its parent stays at the top; a folder without sales keeps its name.
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("果汁"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("饮料"));

    // A parent folder lists only the products filed directly in it.
    tree->setCurrentItem(office);
    EXPECT_EQ(RowTexts(dialog.list()), QStringList({QStringLiteral("订书机|1|99.90|NO-10||")}));
    tree->setCurrentItem(office->child(0));
    EXPECT_EQ(RowTexts(dialog.list()),
              QStringList({QStringLiteral("A4纸|4|40.00|NO-11||"), QStringLiteral("便签|3|3.00|NO-12||")}));
}

// The extra line raises one product to 3 + 27 = 30 pieces and 3.00 + 297.00 = 300.00. As text, 30
// would come before 4 and 300.00 before 40.00, so sorting by text would not pass.
TEST_F(SoldProductsTest, QuantitiesAndAmountsSortByValue)
{
    // 纸张 holds A4纸 (4, 40.00), 便签 (30, 300.00) and 回形针 (5, 5.50).
    Line(101, 12, 27, 297.0, u"便签");
    Product(16, 2);
    Line(100, 16, 5, 5.5, u"回形针");
    CDialogStaticsBuyProduct dialog;
    dialog.transactionIds = {100, 101};
    dialog.OnInitDialog();
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0)->child(0));
    ASSERT_EQ(dialog.list()->GetItemCount(), 3);
    ExpectColumnsSortByValue(dialog.list(), {1, 2});
}

// Quantities in base units with their decimals: 2.25 boxes of 12 and 4.5 single pieces of one
// product are 31.5 pieces, in its row and in its folder.
TEST_F(SoldProductsTest, QuantitiesInBaseUnitsWithTheirDecimals)
{
    // The ratio is the number of base units in the unit sold: 2.25 * 12 + 4.5 * 1 = 31.5 for the
    // first product and 0.1 * 3 = 0.3 for the second. Their folder shows the sum, 31.8, and 54 + 9
    // + 0.6 = 63.60.
    const struct
    {
        int trade;
        double num, ratio, total;
    } lines[] = {{103, 2.25, 12, 54.0}, {103, 4.5, 1, 9.0}, {104, 0.1, 3, 0.6}};
    Product(14, 3);
    Product(15, 3);
    for (const auto& l : lines)
        ASSERT_TRUE(g_localDb.ExecSql(
            QStringLiteral(
                "insert into transactionproduct (tradeid, productid, num, unitpercent, totalprice, "
                "productname, productno) values (?, ?, ?, ?, ?, ?, ?)"),
            {l.trade, l.trade == 103 ? 14 : 15, l.num, l.ratio, l.total,
             l.trade == 103 ? QStringLiteral("橙汁") : QStringLiteral("苹果汁"), QStringLiteral("NO")}));
    MessageLog messages;
    CDialogStaticsBuyProduct dialog;
    dialog.transactionIds = {103, 104};
    dialog.OnInitDialog();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    QTreeWidgetItem* juice = dialog.tree()->topLevelItem(1);
    EXPECT_EQ(juice->text(0), QStringLiteral("果汁, (31.8, 63.60元)"));
    dialog.tree()->setCurrentItem(juice);
    EXPECT_EQ(RowTexts(dialog.list()),
              QStringList({QStringLiteral("橙汁|31.5|63.00|NO||"), QStringLiteral("苹果汁|0.3|0.60|NO||")}));
    // Decimals are kept as far as they mean something: no trailing zeros, and 0.1 + 0.2, which is
    // not exactly 0.3 in binary, must not show its rounding error.
    const struct
    {
        double count;
        const char* text;
    } texts[] = {{27, "27"}, {4.5, "4.5"}, {0.1 + 0.2, "0.3"}, {2.125, "2.125"}, {0, "0"}, {-1.5, "-1.5"}};
    for (const auto& t : texts)
        EXPECT_EQ(SaleCountText(t.count), QString::fromLatin1(t.text)) << t.count;
}
