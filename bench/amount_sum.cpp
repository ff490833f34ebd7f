// The sum of stored amounts (amountsum) over a large table, as every statistic, KPI and target
// asks it (there of fewer rows), beside the engine's bare sum() of the same rows in the same run: amounts
// stored as the program stores them (REAL, whole cents), and as other programs left them (one row in ten with
// three or more decimals, one in a hundred as a long text). Then the same rows summed in the
// program, as a list adds the amounts of its rows (StoredAmountSum: the cents each row shows),
// beside a MoneySum of each row's Money::FromDouble, which gives the same figure.
//
//     bench_amount_sum [rows]   (default 1000000)
#include "data/LocalDatabase.h"
#include "data/StoredAmountSum.h"

#include "BareScan.h"
#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

void CreateRows(int rows, bool mixed)
{
    std::mt19937 rng(17);
    DbTransaction transaction;
    // A table of no affinity keeps each value as it is given: a REAL, or a text.
    g_localDb.Execute(QStringLiteral("create table if not exists amounts (v)"));
    g_localDb.Execute(QStringLiteral("delete from amounts"));
    for (int r = 0; r < rows; ++r) {
        const double cents = static_cast<double>(rng() % 10'000'000);
        QVariant amount = cents / 100.0;
        if (mixed && r % 10 == 0)
            amount = cents / 1000.0 + 0.0005; // three or four decimals
        if (mixed && r % 100 == 1)
            amount = QStringLiteral("%1.333333333333333333").arg(rng() % 100'000);
        g_localDb.ExecSql(QStringLiteral("insert into amounts (v) values (?)"), {amount});
    }
    transaction.Commit();
}

// The rows added up in the program, as a list adds its rows' amounts, and the sum shown.
template <class Sum, class Add>
RunTimes TimeProgramSum(const std::vector<double>& values, Add add, QString* shown)
{
    RunTimes times;
    for (int run = 0; run < kBenchRuns; ++run)
        times.Run([&] {
            Sum s;
            for (double v : values)
                add(s, v);
            *shown = s.Text();
        });
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QCoreApplication app(argc, argv);
    const int rows = CountArgument(argc, argv, 1, 1'000'000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(database.Path()).constData(), &db) != SQLITE_OK)
        return 1;
    for (const bool mixed : {false, true}) {
        CreateRows(rows, mixed);
        RunTimes ours;
        QString sum;
        for (int run = 0; run < kBenchRuns; ++run)
            ours.Run([&] {
                if (g_localDb.ExecQuery(QStringLiteral("select amountsum(v) as s from amounts")))
                    g_localDb.GetStringField(QStringLiteral("s"), &sum);
            });
        RunTimes bare;
        std::vector<std::vector<QVariant>> result;
        for (int run = 0; run < kBenchRuns; ++run)
            bare.Run([&] {
                result.clear();
                StepRows(db, "select sum(v) from amounts", {}, &result);
            });
        std::printf("%s, %d rows (median of %d runs):\n"
                    "  amountsum(): %s, %.1f ms (CPU %.1f ms, runs %.1f to %.1f)\n"
                    "  bare sum():  %.1f ms (CPU %.1f ms, runs %.1f to %.1f)\n"
                    "  ratio %.2f\n",
                    mixed ? "amounts as other programs left them" : "amounts as stored (whole cents)", rows,
                    kBenchRuns, qPrintable(sum), ours.WallMs(), ours.CpuMs(), ours.BestWallMs(),
                    ours.WorstWallMs(), bare.WallMs(), bare.CpuMs(), bare.BestWallMs(), bare.WorstWallMs(),
                    ours.WallMs() / bare.WallMs());

        // The rows as a list holds them (doubles), added in the program.
        std::vector<double> values;
        values.reserve(size_t(rows));
        g_localDb.StepQuery(QStringLiteral("select v from amounts"), {},
                            [&values](const CSqliteRowView& row) { values.push_back(row.Float(0)); });
        QString storedSum, perRowSum;
        const RunTimes stored = TimeProgramSum<StoredAmountSum>(
            values, [](StoredAmountSum& s, double v) { s += v; }, &storedSum);
        const RunTimes perRow = TimeProgramSum<MoneySum>(
            values, [](MoneySum& s, double v) { s += Money::FromDouble(v); }, &perRowSum);
        std::printf("  in the program, StoredAmountSum: %s, %.1f ms (CPU %.1f ms, runs %.1f to %.1f)\n"
                    "  MoneySum of FromDouble:          %s, %.1f ms (CPU %.1f ms, runs %.1f to %.1f)\n",
                    qPrintable(storedSum), stored.WallMs(), stored.CpuMs(), stored.BestWallMs(),
                    stored.WorstWallMs(), qPrintable(perRowSum), perRow.WallMs(), perRow.CpuMs(),
                    perRow.BestWallMs(), perRow.WorstWallMs());
    }
    sqlite3_close(db);
    return 0;
}
