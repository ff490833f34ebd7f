// The analyses over a busy order book: 20,000 customers in five areas, 20 members, 20 products
// and over four years 100,000 orders with 300,000 lines. Opens the customer analysis, the deal
// analysis by seller and by area, the product analysis, the statistics of the deals by month and
// the deal customers of one year, each beside a bare SQLite aggregate of the same rows and groups
// in the same run (a prepared statement stepping the grouped rows into memory).
//
//     bench_stats_analysis [orders] [lines per order] [customers]   (defaults 100000 3 20000)
#include "data/AnalysisRows.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "stats/AnalysisQuery.h"
#include "stats/CustomerAnalysisNewView.h"
#include "stats/DialogDoneCustomerAnalysis.h"
#include "stats/DialogStaticsByPeriodTime.h"
#include "stats/ProductAnlysisView.h"
#include "stats/TradeAnalysisView.h"

#include "BareScan.h"
#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Used both to draw the sellers in CreateRows and to fill the member list in main, so each seller
// name in the rows also has a member entry.
constexpr int kMembers = 20;
constexpr int kProducts = 20;
// CreateRows picks an entry with the literal remainder 5, so the length of this array and that
// number have to change together.
const char* const kAreas[] = {"未知", "杭州", "成都", "北京", "上海"};

// Fills the tables through g_localDb in dependency order: customers and products first, then each
// order followed by its lines. Orders name customers by the numbers 1 to `customers`, which relies
// on the customer table being empty beforehand and numbering its rows from 1. At least one
// customer is needed as soon as there are orders, because the draw takes a remainder by that
// count.
void CreateRows(int orders, int linesPerOrder, int customers)
{
    // The fixed seed repeats the same sequence of draws for the same arguments, so runs can be
    // compared. Draws inside a braced argument list are evaluated left to right, so reordering
    // those values or adding a draw changes all the data after it.
    std::mt19937 rng(41);
    // One transaction spans all the inserts; otherwise SQLite would commit each of the several
    // hundred thousand statements on its own, and filling would take far longer.
    DbTransaction transaction;
    for (int c = 0; c < customers; ++c)
        g_localDb.ExecSql(
            QStringLiteral("insert into customers (companyname, seller, area, customertype, "
                           "addtime) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("杭州远景贸易有限公司%1").arg(c), SellerName(static_cast<int>(rng() % kMembers)),
             QString::fromUtf8(kAreas[rng() % 5]), QStringLiteral("VIP"), TimeInFourYears(rng)});
    // Product ids are written explicitly as 1 to kProducts because the order lines draw their ids
    // from that range and rebuild name and number from the same id.
    for (int p = 1; p <= kProducts; ++p)
        g_localDb.ExecSql(QStringLiteral("insert into product (productid, productname, productno, specs, "
                                         "producttype, unit) values (?, ?, ?, ?, ?, ?)"),
                          {p, QStringLiteral("办公用品%1").arg(p), QStringLiteral("P%1").arg(p),
                           QStringLiteral("标准"), QStringLiteral("文具"), QStringLiteral("箱")});
    for (int o = 0; o < orders; ++o) {
        // The remainder gives 0 to customers - 1 and the added 1 shifts it to the row ids. With
        // 20,000 customers a draw of 45,001 leaves 5,001 and so picks customer 5,002.
        const int customer = static_cast<int>(rng() % static_cast<unsigned>(customers)) + 1;
        const QString seller = SellerName(static_cast<int>(rng() % kMembers));
        const QString time = TimeInFourYears(rng);
        // Padded to eight digits, so order 42 becomes XS00000042 and numbers of up to eight digits
        // sort as text in their numeric order.
        const QString sellno = QStringLiteral("XS%1").arg(o, 8, 10, QLatin1Char('0'));
        struct Line
        {
            int product;
            double num, price;
        };
        // The lines are drawn before anything is inserted: the order row needs their total, while
        // the line rows need the id of the order row.
        std::vector<Line> lines;
        double total = 0;
        for (int l = 0; l < linesPerOrder; ++l) {
            // Quantities run from 1 to 10 and prices from 100 to 1,099, all whole numbers, so the
            // products and sums stay exact in a double at these sizes.
            const Line line{static_cast<int>(rng() % kProducts) + 1, static_cast<double>(rng() % 10 + 1),
                            static_cast<double>(rng() % 1000 + 100)};
            // Keeps doneprice of the order equal to the sum of totalprice over its lines. Lines of
            // 2 x 150, 1 x 400 and 10 x 100 give 300 + 400 + 1,000 = 1,700.
            total += line.num * line.price;
            lines.push_back(line);
        }
        g_localDb.ExecSql(
            QStringLiteral("insert into transactionlog (customerid, seller, processor, doneprice, "
                           "donetime, recordtime, sellno, selltitle, productnum) values (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)"),
            {customer, seller, seller, total, time, time, sellno, QStringLiteral("办公用品采购"),
             linesPerOrder});
        // Has to be read before the loop below, since each line inserted there replaces the last
        // row id.
        const qint64 trade = g_localDb.GetLastInsertRowId();
        for (const Line& line : lines)
            g_localDb.ExecSql(
                QStringLiteral(
                    "insert into transactionproduct (tradeid, customerid, productid, productname, "
                    "productno, specs, producttype, sellor, num, unitpercent, perprice, totalprice, "
                    "selltime, sellno) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {trade, customer, line.product, QStringLiteral("办公用品%1").arg(line.product),
                 QStringLiteral("P%1").arg(line.product), QStringLiteral("标准"), QStringLiteral("文具"),
                 seller, line.num, 1, line.price, line.num * line.price, time, sellno});
    }
    // The bare figures come from a second connection, which sees these rows only once they are
    // committed.
    transaction.Commit();
}

// The bare aggregate: one prepared statement with its text values bound, stepping every column
// of each grouped row into memory, timed into `times`. Returns the number of rows.
size_t BareAggregate(sqlite3* db, const char* sql, const std::vector<QByteArray>& values, RunTimes* times)
{
    // Declared outside the lambda so that the count can be read after the timing, and so that
    // freeing the last rows is not part of the measured time.
    std::vector<std::vector<QVariant>> rows;
    times->Run([&] {
        rows.clear();
        StepRows(db, sql, values, &rows);
    });
    return rows.size();
}

// Finds a column by its database name, ignoring case, and returns the first match or -1. Callers
// hand the result straight to a view as the position in its grouping list, so the name must be
// present and the list must keep the order of `columns`.
int GroupingIndex(const std::vector<CustomerColumnInfo>& columns, const QString& name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].databasecolumnname.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Builds the database, fills it and then measures six cases. Each case first times the bare SQL on
// its own connection and then the view or dialog over the same period, and keeps both row counts
// so that the printed table shows whether the two sides agree.
int main(int argc, char** argv)
{
    // Must run before the QApplication is constructed, because Qt chooses its platform plugin
    // there.
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int orders = CountArgument(argc, argv, 1, 100000);
    const int linesPerOrder = CountArgument(argc, argv, 2, 3);
    const int customers = CountArgument(argc, argv, 3, 20000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    if (!SeedSettingsTables())
        return 1;
    // The names come from the same SellerName(i) that CreateRows draws from, so members and rows
    // match by text. The index starts at 0 and the id at 1: SellerName(0) gets memberid 1.
    for (int i = 0; i < kMembers; ++i) {
        DeptMemberInfo m;
        m.name = SellerName(i);
        m.memberid = i + 1;
        g_currentUser.allMembers.push_back(m);
    }
    CreateRows(orders, linesPerOrder, customers);

    // A separate read-only connection to the same file lets the bare statements run without
    // g_localDb. It is opened after CreateRows has committed.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Each figure is the median of five runs (BenchTiming.h). The analyses cover the four years;
    // the bare connection has no datediff: it takes the same days by their text.
    constexpr int kRuns = kBenchRuns;
    // The views take both days as inclusive, while the bare queries take the day after the last
    // one as an exclusive bound.
    const QDate from(2023, 1, 1), to(2026, 12, 31);
    // With text comparison an upper bound of <= 2026-12-31 would lose that day's deals, since
    // "2026-12-31 10:00:00" is longer and sorts after it. Being below 2027-01-01 keeps them.
    const std::vector<QByteArray> fourYears{"2023-01-01", "2027-01-01"};
    const std::vector<QByteArray> oneYear{"2026-01-01", "2027-01-01"};
    std::vector<BenchCase> cases(6);

    // The customers per area, added in the four years.
    cases[0].name = "customer analysis by area";
    for (int run = 0; run < kRuns; ++run)
        cases[0].bareRows = BareAggregate(db,
                                          "select area, count(customerid) from customers where addtime >= ? "
                                          "and addtime < ? group by area",
                                          fourYears, &cases[0].bare);
    // Creating, showing and setting up the view stays outside the timed lambda; just the query and
    // the events it leaves behind are measured.
    CCustomerAnalysisNewView customerView;
    customerView.resize(1000, 700);
    customerView.OnInitialUpdate();
    customerView.show();
    customerView.columnList()->setCurrentIndex(GroupingIndex(customerView.columns(), QStringLiteral("area")));
    customerView.addTimeBox()->setChecked(true);
    customerView.startDate()->setDate(from);
    customerView.endDate()->setDate(to);
    for (int run = 0; run < kRuns; ++run)
        cases[0].view.Run([&] {
            customerView.OnQuery();
            // Delivers the events the query has queued, such as repaints, so that their cost falls
            // inside the measured run.
            QCoreApplication::processEvents();
        });
    cases[0].viewRows = customerView.results().size();

    // Deals per seller and per area.
    cases[1].name = "deal analysis by seller";
    cases[2].name = "deal analysis by area";
    for (int run = 0; run < kRuns; ++run) {
        cases[1].bareRows =
            BareAggregate(db,
                          "select seller, count(transactionid), sum(doneprice) from "
                          "transactionlog where donetime >= ? and donetime < ? group by seller",
                          fourYears, &cases[1].bare);
        // The join yields one row per deal, so the count is of deals and not of distinct
        // customers: a customer with three deals adds three to the area.
        cases[2].bareRows = BareAggregate(
            db,
            "select customers.area, count(customers.customerid), sum(transactionlog.doneprice) from "
            "customers, transactionlog where customers.customerid = transactionlog.customerid and "
            "transactionlog.donetime >= ? and transactionlog.donetime < ? group by customers.area",
            fourYears, &cases[2].bare);
    }
    // One view serves both deal cases. The period is set once and stays, and just the grouping
    // changes between the two rounds.
    CTradeAnalysisView dealView;
    dealView.resize(1000, 700);
    dealView.OnInitialUpdate();
    dealView.show();
    dealView.periodBox()->setChecked(true);
    dealView.startDate()->setDate(from);
    dealView.endDate()->setDate(to);
    dealView.ChooseGrouping(GroupingIndex(dealView.groupings(), QStringLiteral("seller")));
    for (int run = 0; run < kRuns; ++run)
        cases[1].view.Run([&] {
            dealView.OnQuery();
            QCoreApplication::processEvents();
        });
    // Has to be read before the grouping changes, because the queries by area replace these
    // results.
    cases[1].viewRows = dealView.results().size();
    dealView.ChooseGrouping(GroupingIndex(dealView.groupings(), QStringLiteral("area")));
    for (int run = 0; run < kRuns; ++run)
        cases[2].view.Run([&] {
            dealView.OnQuery();
            QCoreApplication::processEvents();
        });
    cases[2].viewRows = dealView.results().size();

    // The 20 products per area.
    cases[3].name = "product analysis by area";
    // At most 5 areas x 20 products = 100 groups. The descriptive columns in the grouping add
    // none, as CreateRows derives them from the product id or keeps them constant. Since
    // unitpercent is 1 in every line, the first sum equals the plain quantity.
    for (int run = 0; run < kRuns; ++run)
        cases[3].bareRows = BareAggregate(
            db,
            "select customers.area, transactionproduct.productid, transactionproduct.productname, "
            "transactionproduct.productno, transactionproduct.specs, transactionproduct.producttype, "
            "sum(transactionproduct.num * transactionproduct.unitpercent), "
            "sum(transactionproduct.totalprice) "
            "from transactionproduct, customers where transactionproduct.customerid = customers.customerid "
            "and "
            "transactionproduct.selltime >= ? and transactionproduct.selltime < ? group by customers.area, "
            "transactionproduct.productid, transactionproduct.productname, transactionproduct.productno, "
            "transactionproduct.specs, transactionproduct.producttype",
            fourYears, &cases[3].bare);
    CProductAnlysisView productView;
    productView.resize(1400, 700);
    productView.OnInitialUpdate();
    productView.show();
    productView.periodBox()->setChecked(true);
    productView.startDate()->setDate(from);
    productView.endDate()->setDate(to);
    productView.ChooseGrouping(GroupingIndex(productView.groupings(), QStringLiteral("area")));
    for (int run = 0; run < kRuns; ++run)
        cases[3].view.Run([&] {
            productView.OnQuery();
            QCoreApplication::processEvents();
        });
    cases[3].viewRows = productView.results().size();

    // The deals of the four years by month, on the tail a deal analysis hands over.
    cases[4].name = "period statistics by month";
    // strftime cuts a time such as 2024-03-15 09:30:00 down to 2024-03, so four years give at most
    // 48 groups.
    for (int run = 0; run < kRuns; ++run)
        cases[4].bareRows =
            BareAggregate(db,
                          "select strftime('%Y-%m', donetime) as pertime, count(transactionid), "
                          "sum(doneprice) from transactionlog where donetime >= ? and "
                          "donetime < ? group by pertime order by pertime",
                          fourYears, &cases[4].bare);
    CDialogStaticsByPeriodTime periods;
    periods.kind = AnalysisDeals;
    periods.title = QStringLiteral("销售分析");
    // The text begins at the aggregate columns, without a select keyword or a period column, and
    // ends in a space after the table name so that a condition can follow.
    periods.tail = {
        QStringLiteral("count(transactionid) as custnum, sum(transactionlog.doneprice) as totalprice "
                       "from transactionlog "),
        {}};
    // Must come after the assignment above, which would otherwise overwrite the added condition.
    AddAnalysisCondition(&periods.tail, nullptr,
                         DayRangeCondition(QStringLiteral("transactionlog.donetime"),
                                           from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
                         false);
    periods.OnInitDialog();
    periods.show();
    // Entry 2 has to be the monthly period for this case to be comparable with the bare query by
    // month.
    periods.periodList()->setCurrentIndex(2);
    for (int run = 0; run < kRuns; ++run)
        cases[4].view.Run([&] {
            // The query and the filling of the list are separate calls here, and both belong in
            // the measured time.
            periods.RunQuery();
            periods.FillList();
            QCoreApplication::processEvents();
        });
    cases[4].viewRows = periods.results().size();

    // The customers with deals in 2026, every customer column with their figures.
    cases[5].name = "deal customers of a year";
    // Selecting customers.* beside the sums works because each group holds a single customer, so
    // all its joined rows carry the same customer columns.
    for (int run = 0; run < kRuns; ++run)
        cases[5].bareRows = BareAggregate(
            db,
            "select customers.*, sum(transactionlog.doneprice), count(transactionlog.customerid) from "
            "customers, transactionlog where customers.customerid = transactionlog.customerid and "
            "transactionlog.donetime >= ? and transactionlog.donetime < ? group by customers.customerid",
            oneYear, &cases[5].bare);
    CDialogDoneCustomerAnalysis doneCustomers;
    // This dialog takes its period from two fields set before OnInitDialog. The last day is
    // inclusive and matches the exclusive 2027-01-01 in oneYear.
    doneCustomers.startDay = QDate(2026, 1, 1);
    doneCustomers.endDay = QDate(2026, 12, 31);
    doneCustomers.OnInitDialog();
    doneCustomers.show();
    for (int run = 0; run < kRuns; ++run)
        cases[5].view.Run([&] {
            doneCustomers.OnQuery();
            QCoreApplication::processEvents();
        });
    cases[5].viewRows = doneCustomers.results().size();
    sqlite3_close(db);

    std::printf("rows: %d customers, %d orders, %d lines, %d members, %d products\n", customers, orders,
                orders * linesPerOrder, kMembers, kProducts);
    std::printf("median of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    PrintBenchCases(cases, "groups", "rows");
    g_localDb.Close();
    return 0;
}
