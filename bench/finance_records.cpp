// The income and expense list with a busy business: 100,000 receipts and payments over four
// years. Opens the list with the period off (every row) and for one year, each beside a bare
// SQLite scan of the same rows in the same run (BareScan.h), and the loader alone, to tell
// reading from filling.
//
//     bench_finance_records [receipts]   (default 100000)
#include "common/listpage/FilterStrip.h"
#include "finance/ReceiptStore.h"
#include "finance/YingShouRecordView.h"

#include "BareScan.h"
#include "BenchDatabase.h"
#include "BenchTiming.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const int receipts = BenchArgument(argc, argv, 1, 100000);
    QTemporaryDir dir;
    const QString path = OpenBenchDatabase(dir);
    if (path.isEmpty())
        return 1;
    CreateRows(receipts);

    constexpr int kRuns = 3;
    CYingShouRecord view;
    view.OnInitialUpdate();
    CStripFilter* period = view.Filter(CYingShouRecord::kPeriodFilter);

    struct Figure
    {
        const char* name;
        bool dated;
        const char* bare;
        const char* condition; // the loader's
    };
    const Figure figures[] = {
        {"period off", false, "select * from yingshourecord", "1 = 1"},
        {"one year", true,
         "select * from yingshourecord where substr(owetime, 1, 10) >= ? and substr(owetime, 1, 10) <= ?",
         "substr(owetime, 1, 10) >= ? and substr(owetime, 1, 10) <= ?"}};
    const std::vector<QByteArray> days = {"2026-01-01", "2026-12-31"};
    std::printf("rows: %d receipts and payments\n", receipts);
    for (const Figure& f : figures) {
        BestTime bare;
        size_t rows = 0;
        for (int run = 0; run < kRuns; ++run)
            BareScan(path, f.bare, &rows, &bare, f.dated ? days : std::vector<QByteArray>{});
        period->SetOn(f.dated);
        period->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
        BestTime list;
        for (int run = 0; run < kRuns; ++run)
            list.Run([&] {
                view.OnQuery();
                QCoreApplication::processEvents();
            });
        BestTime loader;
        std::vector<YingShouRecordInfo> loaded;
        for (int run = 0; run < kRuns; ++run)
            loader.Run([&] {
                LoadYingShouRecords(
                    QLatin1String(f.condition),
                    f.dated ? QVariantList{QString::fromLatin1(days[0]), QString::fromLatin1(days[1])}
                            : QVariantList{},
                    &loaded);
            });
        std::printf(
            "%s: bare scan of %zu rows %.1f ms (cpu %.1f), list of %zu rows %.1f ms (cpu %.1f), ratio "
            "%.2f (cpu %.2f); the loader alone %.1f ms (cpu %.1f)\n",
            f.name, rows, bare.wallMs, bare.cpuMs, view.Records().size(), list.wallMs, list.cpuMs,
            list.wallMs / bare.wallMs, list.cpuMs / bare.cpuMs, loader.wallMs, loader.cpuMs);
    }
    return 0;
}
