// The receivable plan list with a busy business: 100,000 receivable plans over four years. Opens
// the list over all plans (mode -1, the debt period off), beside a bare SQLite scan of the same
// rows in the same run: the bare scan steps every row into memory.
//
//     bench_finance_plans [plans]   (default 100000)
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "finance/YingShouView.h"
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
    return QStringLiteral("%1-%2-%3")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'));
}

void CreatePlans(int plans)
{
    std::mt19937 rng(11);
    DbTransaction transaction;
    for (int i = 0; i < plans; ++i) {
        YingShouPlanInfo p;
        p.customerid = static_cast<int>(rng() % 20000) + 1;
        p.compname = QStringLiteral("公司%1").arg(p.customerid);
        p.yinshouprice = static_cast<double>(rng() % 1000000) / 100.0;
        p.owetime = Day(rng);
        p.expectrecvtime = Day(rng);
        p.addtime = p.owetime;
        p.isyingshoufinish = static_cast<int>(rng() % 2);
        p.responspersion = QStringLiteral("成员%1").arg(rng() % 30);
        p.addpersion = p.responspersion;
        p.sellno = QStringLiteral("XS%1").arg(i);
        p.yingshouplancount = QStringLiteral("%1期").arg(rng() % 10 + 1);
        InsertYingShou(p);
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
    const int plans = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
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
    CreatePlans(plans);

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    constexpr int kRuns = 3;
    BestTime bare;
    size_t rows = 0;
    for (int run = 0; run < kRuns; ++run)
        bare.Run([&] { rows = BareScan(db, "select * from yingshou"); });

    CYingShouView view;
    view.OnInitialUpdate();
    view.Filter(CYingShouView::kPeriodFilter)->SetOn(false);
    BestTime list;
    for (int run = 0; run < kRuns; ++run)
        list.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
    sqlite3_close(db);

    std::printf(
        "receivable plans, mode -1, period off: bare scan of %zu rows %.1f ms (cpu %.1f), plan list of "
        "%zu rows %.1f ms (cpu %.1f), ratio %.2f\n",
        rows, bare.wallMs, bare.cpuMs, view.Plans().size(), list.wallMs, list.cpuMs, list.cpuMs / bare.cpuMs);
    return 0;
}
