// The account views with a busy business: 20 accounts, and over four years 50,000 account
// movements, 100,000 receipts and payments and 20,000 advances. Opens the account list (balances
// of one year) and the account flow (one year), each beside a bare SQLite scan of the same rows
// in the same run: the bare scan steps the rows the view reads into memory and sums them.
//
//     bench_finance_accounts [movements] [receipts] [advances]   (defaults 50000 100000 20000)
#include "data/LocalDatabase.h"
#include "finance/BankAccDetailView.h"
#include "finance/BankAccInfoView.h"
#include "finance/BankAccountStore.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

// Rows pick their account as rng() % kAccounts + 1, that is 1 to 20, which relies on the new
// accounts being numbered from 1.
constexpr int kAccounts = 20;

// Returns a random day of 2023 to 2026 as zero-padded text, so that string comparison in SQL
// follows the calendar. Draws of 3, 0 and 6 give "2026-01-07". Days stop at 28 to be valid in
// every month.
QString Day(std::mt19937& rng)
{
    return QStringLiteral("%1-%2-%3")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'));
}

// Draws whole cents from 0.00 to 9999.99; a remainder of 123456 becomes 1234.56.
double RandomAmount(std::mt19937& rng)
{
    return static_cast<double>(rng() % 1000000) / 100.0;
}

// Creates the accounts first, then the three tables that move money on them. Every row has its
// amount on one side, in or out, and zero on the other.
void CreateRows(int movements, int receipts, int advances)
{
    // A fixed seed repeats the same rows on each run with the same arguments.
    std::mt19937 rng(7);
    DbTransaction transaction;
    for (int i = 1; i <= kAccounts; ++i) {
        BankAccInfo a;
        a.accname = QStringLiteral("账户%1").arg(i);
        InsertBankAccount(a);
    }
    for (int i = 0; i < movements; ++i) {
        const int kind = static_cast<int>(rng() % 2);
        const double amount = RandomAmount(rng);
        // Values bind to the placeholders by position, so the list must keep the order of the
        // columns. A braced list is evaluated left to right, which also fixes the order of the
        // draws: account first, then day.
        g_localDb.ExecSql(
            QStringLiteral("insert into bankproclist (inmoneynum, outmoneynum, bankaccname, bankaccid, "
                           "proctime, proctype, summary) values (?, ?, ?, ?, ?, ?, ?)"),
            {kind == 0 ? amount : 0.0, kind == 1 ? amount : 0.0, QStringLiteral("账户"),
             static_cast<int>(rng() % kAccounts) + 1, Day(rng), kind, QStringLiteral("存取")});
    }
    for (int i = 0; i < receipts; ++i) {
        const int type = static_cast<int>(rng() % 2);
        const double amount = RandomAmount(rng);
        // The amount is written twice, to the record columns and to the bank columns; the bare
        // balance scan in main reads the bank pair.
        g_localDb.ExecSql(
            QStringLiteral(
                "insert into yingshourecord (inmoneyrecord, outmoneyrecord, inbankmoney, outbankmoney, "
                "recvbankid, recvbankacc, owetime, type, yingshoutype) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {type == 0 ? amount : 0.0, type == 1 ? amount : 0.0, type == 0 ? amount : 0.0,
             type == 1 ? amount : 0.0, static_cast<int>(rng() % kAccounts) + 1, QStringLiteral("账户"),
             Day(rng), type, QStringLiteral("货款")});
    }
    for (int i = 0; i < advances; ++i) {
        const int type = static_cast<int>(rng() % 2);
        const double amount = RandomAmount(rng);
        g_localDb.ExecSql(
            QStringLiteral("insert into prepayshou (preshoumoney, prepaymoney, assbankid, assbankacc, "
                           "owetime, inouttype, prepayshoutype) values (?, ?, ?, ?, ?, ?, ?)"),
            {type == 0 ? amount : 0.0, type == 1 ? amount : 0.0, static_cast<int>(rng() % kAccounts) + 1,
             QStringLiteral("账户"), Day(rng), type, QStringLiteral("预收")});
    }
    // main reads through a second connection, which sees these rows only once they are committed.
    transaction.Commit();
}

// Steps each statement's rows into memory (texts and numbers) and counts them.
size_t BareScan(sqlite3* db, const std::vector<const char*>& statements)
{
    size_t rows = 0;
    double sum = 0;
    // Never cleared between rows or statements, so all the texts are held in memory together until
    // the function returns.
    std::vector<QString> texts;
    for (const char* sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                // Whatever is not text is added up as a number; SQLite reads a null as 0.0 here.
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    texts.push_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c)));
                else
                    sum += sqlite3_column_double(stmt, c);
            }
        }
        // An unfinalized statement would make the sqlite3_close in main fail as busy.
        sqlite3_finalize(stmt);
    }
    // Letting the result depend on sum keeps the compiler from dropping the additions. The amounts
    // written above are never negative, so they leave the row count as it is.
    return rows + (sum < 0 ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int movements = CountArgument(argc, argv, 1, 50000);
    const int receipts = CountArgument(argc, argv, 2, 100000);
    const int advances = CountArgument(argc, argv, 3, 20000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    CreateRows(movements, receipts, advances);

    sqlite3* db = nullptr;
    // A read-only connection apart from the one the views use, opened after CreateRows has
    // committed. Both bare scans share it.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    constexpr int kRuns = kBenchRuns;
    const QDate from(2026, 1, 1), to(2026, 12, 31);

    // Balances: every row of the three tables takes part (opening and closing reach back).
    RunTimes bareSums;
    // Assigned afresh in each run, not added up. With the defaults it ends as 50,000 + 100,000 +
    // 20,000 = 170,000.
    size_t sumRows = 0;
    for (int run = 0; run < kRuns; ++run)
        bareSums.Run([&] {
            sumRows =
                BareScan(db, {"select bankaccid, proctime, inmoneynum, outmoneynum from bankproclist",
                              "select recvbankid, owetime, inbankmoney, outbankmoney from yingshourecord",
                              "select assbankid, owetime, preshoumoney, prepaymoney from prepayshou"});
        });
    CBankAccInfoView accounts;
    accounts.OnInitialUpdate();
    // Creating the view and setting its period stay outside the timed lambda, so only OnQuery is
    // measured.
    accounts.Filter(CBankAccInfoView::kPeriodFilter)->SetPeriod(from, to);
    RunTimes balances;
    for (int run = 0; run < kRuns; ++run)
        balances.Run([&] { accounts.OnQuery(); });

    // The flow of one year: every row of the year.
    RunTimes bareFlow;
    size_t flowRows = 0;
    for (int run = 0; run < kRuns; ++run)
        bareFlow.Run([&] {
            // Both ends are inclusive, like the period given to the view. Years are drawn evenly
            // from four, so about a quarter of the rows fall in 2026, some 42,500 with the
            // defaults.
            flowRows =
                BareScan(db, {"select * from bankproclist where proctime >= '2026-01-01' and proctime <= "
                              "'2026-12-31'",
                              "select * from yingshourecord where owetime >= '2026-01-01' and owetime <= "
                              "'2026-12-31'",
                              "select * from prepayshou where owetime >= '2026-01-01' and owetime <= "
                              "'2026-12-31'"});
        });
    CBankAccDetailView flow;
    flow.OnInitialUpdate();
    flow.Filter(CBankAccDetailView::kPeriodFilter)->SetPeriod(from, to);
    RunTimes flowLoad;
    for (int run = 0; run < kRuns; ++run)
        flowLoad.Run([&] {
            flow.OnQuery();
            // Runs inside the timing so that work OnQuery leaves in the event queue counts towards
            // the same run.
            QCoreApplication::processEvents();
        });
    // Comes after the last bare scan, as the lambdas above use db by reference.
    sqlite3_close(db);

    std::printf("rows: %d movements, %d receipts and payments, %d advances, %d accounts\n", movements,
                receipts, advances, kAccounts);
    // The ratio divides CPU times, not wall-clock times: 30 ms for the view over 12 ms for the
    // scan prints 2.50.
    std::printf(
        "balances of one year: bare scan of %zu rows %.1f ms (cpu %.1f), account list %.1f ms (cpu %.1f), "
        "ratio %.2f\n",
        sumRows, bareSums.WallMs(), bareSums.CpuMs(), balances.WallMs(), balances.CpuMs(),
        balances.CpuMs() / bareSums.CpuMs());
    // Prints the scan's row count and the view's, so the two loads can be checked against each
    // other.
    std::printf(
        "flow of one year: bare scan of %zu rows %.1f ms (cpu %.1f), account flow of %zu rows %.1f ms "
        "(cpu %.1f), ratio %.2f\n",
        flowRows, bareFlow.WallMs(), bareFlow.CpuMs(), flow.Rows().size(), flowLoad.WallMs(),
        flowLoad.CpuMs(), flowLoad.CpuMs() / bareFlow.CpuMs());
    return 0;
}
