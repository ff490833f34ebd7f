// The appraisal and the target assessment over a busy team: 20 members, 100,000 orders and
// 50,000 new customers over four years (2023 to 2026), 200,000 contact records and a year target
// plus twelve month targets per member and year. Runs the member appraisal ("考核管理") for the
// year 2026 and the four assessment pages of "目标设置" for June 2026, each beside a bare SQLite
// aggregate of the same rows in the same run (prepared statements stepping the grouped rows into
// memory; the appraisal keeps every member's days, so its bare aggregate groups by seller and day).
//
//     bench_team_appraisal [orders] [customers] [contacts]   (defaults 100000 50000 200000)
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "team/AppraisalView.h"
#include "team/TargetPages.h"
#include "team/TargetRecords.h"

#include "BareScan.h"
#include "BenchSetup.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// CreateRows inserts this many members and draws sellers from the same range, and main builds its
// member list with it, so the three stay in step.
constexpr int kMembers = 20;
constexpr int kRuns = kBenchRuns;

// Writes members, customers, orders, contact records and targets in one transaction. Rows belong
// to a member by the text of SellerName, not by an id, so each table has to use that same
// function. Customers come before orders because orders refer to them by the row numbers 1 to
// `customers`, which assumes an empty table at the start.
void CreateRows(int orders, int customers, int contacts)
{
    // A fixed seed gives the same draws for the same arguments. Adding or moving a draw shifts the
    // values of all later rows.
    std::mt19937 rng(39);
    DbTransaction transaction;
    for (int m = 0; m < kMembers; ++m)
        g_localDb.ExecSql(
            QStringLiteral("insert into members (account, password, name, nickname, department, "
                           "memberright) values (?, '', ?, ?, 0, 0)"),
            {QStringLiteral("m%1").arg(m), SellerName(m), SellerName(m)});
    for (int c = 0; c < customers; ++c)
        g_localDb.ExecSql(
            QStringLiteral("insert into customers (companyname, seller, addtime) values (?, ?, ?)"),
            {QStringLiteral("杭州远景贸易有限公司%1").arg(c), SellerName(static_cast<int>(rng() % kMembers)),
             TimeInFourYears(rng)});
    for (int o = 0; o < orders; ++o) {
        // Whole prices from 100 to 10,099; halving one below is still exact in a double.
        const double price = static_cast<double>(rng() % 10000 + 100);
        // About half the orders are paid in full. An unpaid order of 500 has 250 received and 250
        // outstanding, a paid one 500 and 0, so the two parts add up to the price either way.
        const int paid = static_cast<int>(rng() % 2);
        g_localDb.ExecSql(
            QStringLiteral("insert into transactionlog (customerid, seller, doneprice, "
                           "areadyrecvprice, yingshouprice, ispaid, contactneed, contactstatus, "
                           "donetime) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {static_cast<int>(rng() % static_cast<unsigned>(customers)) + 1,
             SellerName(static_cast<int>(rng() % kMembers)), price, paid ? price : price / 2,
             paid ? 0.0 : price / 2, paid, static_cast<int>(rng() % 2), 0, TimeInFourYears(rng)});
    }
    for (int c = 0; c < contacts; ++c) {
        // Drawn once and stored in both columns, so a contact falls on the same day whichever of
        // the two a query filters by.
        const QString time = TimeInFourYears(rng);
        g_localDb.ExecSql(
            QStringLiteral("insert into contactrecord (member, addtime, contacttime) values (?, ?, ?)"),
            {SellerName(static_cast<int>(rng() % kMembers)), time, time});
    }
    for (int m = 0; m < kMembers; ++m)
        for (int year = 2023; year <= 2026; ++year) {
            // A new record for each year, reused for its thirteen targets: the month loop
            // overwrites type, dates and values, and just the person carries over.
            TargetInfo t;
            t.procpersion = SellerName(m);
            t.targettype = YearTarget;
            t.begtime = QStringLiteral("%1-01-01").arg(year);
            t.endtime = QStringLiteral("%1-12-31").arg(year);
            // Sales, new customers and deals of the year are twelve times the month values below,
            // for example 12 x 100,000 = 1,200,000. The return target is set apart: 1,000,000
            // against 12 x 80,000 = 960,000.
            t.sellprice = 1200000;
            t.returnprice = 1000000;
            t.newcustomer = 600;
            t.donecustomer = 1200;
            InsertTarget(t);
            for (int month = 1; month <= 12; ++month) {
                t.targettype = MonthTarget;
                // The helpers supply the real first and last day, so February and the 30-day
                // months end correctly. The days are compared as text later, so their format has
                // to sort like the year targets' 2026-01-01.
                t.begtime = MonthFirstDay(year, month).toString(kTargetDayFormat);
                t.endtime = MonthLastDay(year, month).toString(kTargetDayFormat);
                t.sellprice = 100000;
                t.returnprice = 80000;
                t.newcustomer = 50;
                t.donecustomer = 100;
                InsertTarget(t);
            }
        }
    // Makes the rows visible to the second connection that main opens for the bare queries.
    transaction.Commit();
}

// The bare aggregates: prepared statements with their text values bound, stepping every column
// of each grouped row into memory, timed together into `times`. Returns the number of rows.
struct BareQuery
{
    // Not owned: the text must outlive the query, which holds for the string literals used here.
    const char* sql;
    // Bound to the question marks by position, so their order follows the statement and not the
    // calendar.
    std::vector<QByteArray> values;
};

// Runs the whole set of queries as one measurement, because a view needs all of them for one
// result. The vector is cleared once before the set and not between queries, so the returned count
// covers them together.
size_t BareAggregates(sqlite3* db, const std::vector<BareQuery>& queries, RunTimes* times)
{
    std::vector<std::vector<QVariant>> rows;
    times->Run([&] {
        rows.clear();
        for (const BareQuery& q : queries)
            StepRows(db, q.sql, q.values, &rows);
    });
    return rows.size();
}

} // namespace

// Fills the database, then times the appraisal and the four assessment pages, each after its bare
// queries. The bare side reads through its own connection, the views through the application's
// data layer, and the median figures are printed at the end.
int main(int argc, char** argv)
{
    // Needed before QApplication, which settles the platform plugin when it is constructed.
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int orders = CountArgument(argc, argv, 1, 100000);
    const int customers = CountArgument(argc, argv, 2, 50000);
    const int contacts = CountArgument(argc, argv, 3, 200000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    if (!SeedSettingsTables())
        return 1;
    // Kept as a local list too, since each assessment page is given it again further down.
    std::vector<DeptMemberInfo> members;
    for (int i = 0; i < kMembers; ++i) {
        DeptMemberInfo m;
        m.name = SellerName(i);
        m.memberid = i + 1;
        members.push_back(m);
    }
    g_currentUser.allMembers = members;
    CreateRows(orders, customers, contacts);

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The bare connection has no datediff: it takes the same days by their text.
    const std::vector<QByteArray> year{"2026-01-01", "2027-01-01"};
    // The upper bound is exclusive, so deals at any time on June 30 still count.
    const std::vector<QByteArray> month{"2026-06-01", "2026-07-01"};
    // The last day comes first: the target queries ask for begtime <= ? and then endtime >= ?,
    // which finds the periods touching June. For 2026 that is the year target and the June target,
    // two per member; May ends before June 1 and July begins after June 30.
    const std::vector<QByteArray> monthTargets{"2026-06-30", "2026-06-01"};
    // One entry for the appraisal and one for each element of `pages`; a further page needs a
    // larger size here.
    std::vector<BenchCase> cases(5);

    // The appraisal of the year: deals, new customers and contacts per member and day.
    cases[0].name = "appraisal of a year";
    // substr keeps the first ten characters, so 2026-06-15 10:20:00 counts under 2026-06-15. With
    // 20 members and 365 days each of the three queries yields at most 7,300 groups.
    for (int run = 0; run < kRuns; ++run)
        cases[0].bareRows = BareAggregates(
            db,
            {{"select seller, substr(donetime, 1, 10) as day, count(transactionid), sum(doneprice), "
              "sum(case when ispaid = 0 then yingshouprice else 0 end), "
              "sum(case when contactneed != 0 and contactstatus = 0 then 1 else 0 end) from transactionlog "
              "where donetime >= ? and donetime < ? group by seller, day",
              year},
             {"select seller, substr(addtime, 1, 10) as day, count(customerid) from customers where addtime "
              ">= ? "
              "and addtime < ? group by seller, day",
              year},
             {"select member, substr(addtime, 1, 10) as day, count(contactrecordid) from contactrecord where "
              "addtime >= ? and addtime < ? group by member, day",
              year}},
            &cases[0].bare);
    CAppraisalView appraisal;
    appraisal.resize(1000, 700);
    appraisal.OnInitialUpdate();
    appraisal.show();
    appraisal.SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    for (int run = 0; run < kRuns; ++run)
        cases[0].view.Run([&] {
            appraisal.RunQuery();
            QCoreApplication::processEvents();
        });
    // Counts the entries of MemberStats, whereas the bare count is of groups by seller and day, so
    // the two numbers are not expected to match.
    cases[0].viewRows = appraisal.MemberStats().size();

    // The four assessment pages for June: the month's actual values and the targets touching it.
    struct PageCase
    {
        // Selects what the page assesses. Both statements of the entry must fit it, for instance
        // the sum of areadyrecvprice against returnprice for AreadyRecv.
        TargetMeasure measure;
        const char* name;
        // Takes the values of `month`, first day and exclusive end, while `target` takes those of
        // `monthTargets`.
        const char* actual;
        const char* target;
    } const pages[] = {
        {TargetMeasure::Trade, "sales assessment of a month",
         "select seller, sum(doneprice) from transactionlog where donetime >= ? and donetime < ? group by "
         "seller",
         "select procpersion, sellprice from targetinfo where begtime <= ? and endtime >= ?"},
        {TargetMeasure::AreadyRecv, "collection assessment",
         "select seller, sum(areadyrecvprice) from transactionlog where donetime >= ? and donetime < ? group "
         "by "
         "seller",
         "select procpersion, returnprice from targetinfo where begtime <= ? and endtime >= ?"},
        {TargetMeasure::NewCustomer, "new customer assessment",
         "select seller, count(customerid) from customers where addtime >= ? and addtime < ? group by seller",
         "select procpersion, newcustomer from targetinfo where begtime <= ? and endtime >= ?"},
        {TargetMeasure::DoneCustomers, "deal assessment",
         "select seller, count(transactionid) from transactionlog where donetime >= ? and donetime < ? group "
         "by "
         "seller",
         "select procpersion, donecustomer from targetinfo where begtime <= ? and endtime >= ?"},
    };
    for (size_t p = 0; p < std::size(pages); ++p) {
        // Entry 0 belongs to the appraisal, so page 0 goes to entry 1. The reference stays valid
        // because the vector is not resized.
        BenchCase& c = cases[p + 1];
        c.name = pages[p].name;
        for (int run = 0; run < kRuns; ++run)
            c.bareRows =
                BareAggregates(db, {{pages[p].actual, month}, {pages[p].target, monthTargets}}, &c.bare);
        // The measure is passed to the constructor, so each case builds its own page, which is
        // destroyed at the end of the pass.
        CTargetAssessPage page(pages[p].measure);
        page.memberList = members;
        page.resize(900, 600);
        page.OnInitDialog();
        page.show();
        // Set after OnInitDialog, so these dates are the ones in place when the query runs. Both
        // days are inclusive here.
        page.periodBegin->setDate(QDate(2026, 6, 1));
        page.periodEnd->setDate(QDate(2026, 6, 30));
        for (int run = 0; run < kRuns; ++run)
            c.view.Run([&] {
                page.OnQuery();
                QCoreApplication::processEvents();
            });
        c.viewRows = page.ShownRows().size();
    }
    sqlite3_close(db);

    // Each member has 4 years with 1 year target and 12 month targets: 20 x 4 x 13 = 1,040.
    std::printf("rows: %d members, %d orders, %d customers, %d contact records, %d targets\n", kMembers,
                orders, customers, contacts, kMembers * 4 * 13);
    std::printf("median of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    PrintBenchCases(cases, "bare", "lines");
    g_localDb.Close();
    return 0;
}
