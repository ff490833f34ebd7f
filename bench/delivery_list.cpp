// The delivery list and the delivered-lines list over a big delivery book: 100,000 deliveries
// with 300,000 lines over four years. Opens "发货管理" for one year and "已发明细" for every
// line, each beside a bare prepared SELECT stepping the same rows (every column) into memory.
//
//     bench_delivery_list [deliveries] [lines per delivery]      (defaults 100000 and 3)
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "delivery/DeliveryViews.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"

#include "BareScan.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

void CreateDeliveries(int deliveries, int linesPerDelivery)
{
    std::mt19937 rng(42);
    static const char* const members[] = {"admin", "张三", "李四", "王五"};
    static const char* const products[] = {"办公桌", "办公椅", "文件柜", "会议桌", "沙发", "书架"};
    DbTransaction transaction;
    for (int n = 0; n < deliveries; ++n) {
        DeliveryInfo d;
        d.tradeid = n + 1;
        d.customerid = static_cast<int>(rng() % 5000) + 1;
        d.recvname = QStringLiteral("上海星光贸易有限公司%1").arg(d.customerid);
        d.recvaddr = QStringLiteral("上海市中山路%1号").arg(rng() % 999);
        d.contactorname = QStringLiteral("王经理");
        d.contactorphone = QStringLiteral("021-%1").arg(rng() % 90000000 + 10000000);
        d.expresscompname = QStringLiteral("顺丰速运");
        d.addpersion = QString::fromUtf8(members[rng() % 4]);
        d.deliverypersion = d.addpersion;
        d.deliverno = QStringLiteral("FH: %1").arg(n, 8, 10, QLatin1Char('0'));
        d.asstradetitle = QStringLiteral("XS%1").arg(n, 8, 10, QLatin1Char('0'));
        // Four years, 2023 to 2026; every bill sent on its planned day.
        d.expectdeliverytime = QStringLiteral("%1-%2-%3")
                                   .arg(2023 + n % 4)
                                   .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        d.deliverytime = d.expectdeliverytime;
        d.expectarrivetime = d.expectdeliverytime;
        std::vector<DeliveryProductInfo> lines;
        for (int l = 0; l < linesPerDelivery; ++l) {
            DeliveryProductInfo p;
            p.productid = static_cast<int>(rng() % 1000) + 1;
            p.productname = QString::fromUtf8(products[rng() % 6]);
            p.productno = QStringLiteral("P%1").arg(p.productid);
            p.specs = QStringLiteral("1200*600");
            p.unit = QStringLiteral("张");
            p.num = rng() % 10 + 1;
            p.perprice = rng() % 1000 + 100;
            p.discount = 100;
            p.totalprice = p.num * p.perprice;
            p.tradeid = d.tradeid;
            p.customerid = d.customerid;
            p.compname = d.recvname;
            p.contactorname = d.contactorname;
            p.deliverytime = d.deliverytime;
            p.expectdeliverytime = d.expectdeliverytime;
            p.asstrade = d.asstradetitle;
            p.deliverypersion = d.deliverypersion;
            p.sellorpersion = d.addpersion;
            d.deliveryproductnum += p.num;
            d.deliveryproductvalue += p.totalprice;
            lines.push_back(p);
        }
        InsertRowReturningCount(d);
        const int id = static_cast<int>(GetLastInsertId());
        for (DeliveryProductInfo& p : lines) {
            p.deliveryid = id;
            InsertRowReturningCount(p);
        }
    }
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int deliveries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int linesPerDelivery = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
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
    CreateDeliveries(deliveries, linesPerDelivery);

    // Each figure is the best of three runs (BenchTiming.h).
    constexpr int kRuns = 3;
    size_t yearRows = 0, lineRows = 0;
    BestTime bareYear, bareLines;
    for (int run = 0; run < kRuns; ++run) {
        BareScan(path,
                 "select * from delivery where expectdeliverytime >= '2026-01-01' and "
                 "expectdeliverytime < '2027-01-01'",
                 &yearRows, &bareYear);
        BareScan(path, "select * from deliveryproduct where deliverytime != ''", &lineRows, &bareLines);
    }

    // "发货管理": every bill planned within the year.
    CDeliveryView deliveryList;
    deliveryList.resize(1400, 900);
    deliveryList.OnInitialUpdate();
    deliveryList.show();
    QCoreApplication::processEvents();
    deliveryList.mode = -1;
    deliveryList.Filter(CDeliveryView::kDeliveryTimeFilter)->SetOn(true);
    deliveryList.Filter(CDeliveryView::kDeliveryTimeFilter)
        ->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    BestTime delivery;
    for (int run = 0; run < kRuns; ++run)
        delivery.Run([&] {
            deliveryList.OnQuery();
            QCoreApplication::processEvents();
        });

    // "已发明细": every sent line.
    CDeliveryDetailView lineList;
    lineList.resize(1400, 900);
    lineList.OnInitialUpdate();
    lineList.show();
    QCoreApplication::processEvents();
    lineList.mode = 0;
    lineList.Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
    BestTime line;
    for (int run = 0; run < kRuns; ++run)
        line.Run([&] {
            lineList.OnQuery();
            QCoreApplication::processEvents();
        });

    std::printf("best of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    std::printf("deliveries of the year         %10zu (shown %d)\n", yearRows,
                deliveryList.List()->GetRowCount());
    std::printf("bare scan                      %10.1f %10.1f\n", bareYear.wallMs, bareYear.cpuMs);
    std::printf("delivery list query + fill     %10.1f %10.1f\n", delivery.wallMs, delivery.cpuMs);
    std::printf("delivery list / bare           %10.2f %10.2f\n", delivery.wallMs / bareYear.wallMs,
                delivery.cpuMs / bareYear.cpuMs);
    std::printf("sent lines                     %10zu (shown %d)\n", lineRows,
                lineList.List()->GetRowCount());
    std::printf("bare scan                      %10.1f %10.1f\n", bareLines.wallMs, bareLines.cpuMs);
    std::printf("delivered lines query + fill   %10.1f %10.1f\n", line.wallMs, line.cpuMs);
    std::printf("delivered lines / bare         %10.2f %10.2f\n", line.wallMs / bareLines.wallMs,
                line.cpuMs / bareLines.cpuMs);
    g_localDb.Close();
    return 0;
}
