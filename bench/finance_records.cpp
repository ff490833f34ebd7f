// The income and expense list with a busy business: 100,000 receipts and payments over four
// years. Opens the list with the period off (every row) and for one year, each beside a bare
// SQLite scan of the same rows in the same run: the bare scan steps the rows into memory.
//
//     bench_finance_records [receipts]   (default 100000)
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "finance/YingShouRecordView.h"
#include "platform/AppPaths.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

QString Day(std::mt19937& rng)
{
    return QStringLiteral("%1-%2-%3 10:00:00")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'));
}

void CreateRows(int receipts)
{
    std::mt19937 rng(11);
    DbTransaction transaction;
    for (int i = 0; i < receipts; ++i) {
        const int type = static_cast<int>(rng() % 2);
        const double amount = static_cast<double>(rng() % 1000000) / 100.0;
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

size_t BareScan(sqlite3* db, const char* sql)
{
    size_t rows = 0;
    double sum = 0;
    std::vector<QString> texts;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                  sqlite3_column_bytes(stmt, c)));
            else
                sum += sqlite3_column_double(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    return rows + (sum < 0 ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int receipts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    g_appDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString path = dir.path() + QStringLiteral("/data.db");
    g_localDb.SetPath(path);
    QString error;
    if (!g_localDb.Open(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    g_currentUser.loggedIn = 1;
    g_currentUser.name = QStringLiteral("admin");
    g_currentUser.rightId = -1;
    CreateRows(receipts);

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    constexpr int kRuns = 3;
    CYingShouRecord view;
    view.OnInitialUpdate();
    CStripFilter* period = view.Filter(CYingShouRecord::kPeriodFilter);

    struct Figure
    {
        const char* name;
        bool dated;
        const char* bare;
    };
    const Figure figures[] = {{"period off", false, "select * from yingshourecord"},
                              {"one year", true,
                               "select * from yingshourecord where substr(owetime, 1, 10) >= '2026-01-01' "
                               "and substr(owetime, 1, 10) <= "
                               "'2026-12-31'"}};
    std::printf("rows: %d receipts and payments\n", receipts);
    for (const Figure& f : figures) {
        BestTime bare;
        size_t rows = 0;
        for (int run = 0; run < kRuns; ++run)
            bare.Run([&] { rows = BareScan(db, f.bare); });
        period->SetOn(f.dated);
        period->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
        BestTime list;
        for (int run = 0; run < kRuns; ++run)
            list.Run([&] {
                view.OnQuery();
                QCoreApplication::processEvents();
            });
        std::printf(
            "%s: bare scan of %zu rows %.1f ms (cpu %.1f), list of %zu rows %.1f ms (cpu %.1f), ratio %.2f\n",
            f.name, rows, bare.wallMs, bare.cpuMs, view.Records().size(), list.wallMs, list.cpuMs,
            list.cpuMs / bare.cpuMs);
    }
    sqlite3_close(db);
    return 0;
}
