// The income and expense list with a busy business: 100,000 receipts and payments over four
// years. Opens the list with the period off (every row) and for one year, each beside a bare
// SQLite scan of the same rows in the same run (BareScan.h), and the loader alone, to tell
// reading from filling.
//
//     bench_finance_records [receipts]   (default 100000)
#include "common/listpage/FilterStrip.h"
#include "finance/ReceiptStore.h"
#include "finance/YingShouRecordView.h"

#include "BenchSetup.h"
#include "ListBench.h"

#include <QApplication>

#include <cstdio>
#include <random>

namespace {

// Months and days are padded to two digits so that dates compared as text sort in time order, and
// days stop at 28 so that every month has them. Years run from 2023 to 2026.
QString Day(std::mt19937& rng)
{
    return QStringLiteral("%1-%2-%3 10:00:00")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'));
}

void CreateRows(int receipts)
{
    // The fixed seed gives the same rows on every run, so timings can be compared between runs.
    std::mt19937 rng(11);
    // One transaction spans the whole loop, sparing SQLite a commit for each insert.
    DbTransaction transaction;
    for (int i = 0; i < receipts; ++i) {
        const int type = static_cast<int>(rng() % 2);
        const double amount = static_cast<double>(rng() % 1000000) / 100.0;
        // Values bind by position, so their order must follow the column list. Type 0 fills the
        // two "in" amounts and type 1 the two "out" amounts, leaving the other pair at 0. The two
        // dates are drawn separately and may fall in different years.
        g_localDb.ExecSql(
            QStringLiteral(
                "insert into yingshourecord (inmoneyrecord, outmoneyrecord, inbankmoney, outbankmoney, "
                "recvbankid, recvbankacc, owetime, addtime, type, yingshoutype, compname, recvno, "
                "addpersion, responspersion, summary) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?)"),
            {type == 0 ? amount : 0.0, type == 1 ? amount : 0.0, type == 0 ? amount : 0.0,
             type == 1 ? amount : 0.0, static_cast<int>(rng() % 20) + 1, QStringLiteral("账户"), Day(rng),
             Day(rng), type, type == 0 ? QStringLiteral("销售收入") : QStringLiteral("货款"),
             QStringLiteral("往来单位%1").arg(rng() % 5000), QStringLiteral("SK: 20260101-%1").arg(i),
             QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("备注")});
    }
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int receipts = CountArgument(argc, argv, 1, 100000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    CreateRows(receipts);

    CYingShouRecord view;
    view.OnInitialUpdate();
    CStripFilter* period = view.Filter(CYingShouRecord::kPeriodFilter);
    // These dates must match the literals in the second measurement. They cover one year of four,
    // so about 25,000 of 100,000 rows.
    period->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    std::printf("rows: %d receipts and payments\n", receipts);
    std::vector<YingShouRecordInfo> loaded;
    period->SetOn(false);
    // The condition "1 = 1" holds for every row, matching the bare select without a where clause.
    MeasureListQuery(path, view,
                     {"period off",
                      "select * from yingshourecord",
                      {},
                      [&] { LoadYingShouRecords(QStringLiteral("1 = 1"), {}, &loaded); },
                      [&] { return view.Records().size(); }});
    period->SetOn(true);
    // Cutting owetime to ten characters keeps the last day: "2026-12-31 10:00:00" sorts after
    // "2026-12-31" as text, so comparing it whole would drop that row.
    MeasureListQuery(
        path, view,
        {"one year",
         "select * from yingshourecord where substr(owetime, 1, 10) >= ? and substr(owetime, 1, 10) "
         "<= ?",
         {"2026-01-01", "2026-12-31"},
         [&] {
             LoadYingShouRecords(
                 QStringLiteral("substr(owetime, 1, 10) >= ? and substr(owetime, 1, 10) <= ?"),
                 {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")}, &loaded);
         },
         [&] { return view.Records().size(); }});
    return 0;
}
