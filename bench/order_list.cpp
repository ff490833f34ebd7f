// The order list and the sold-lines list over a big order book: 50,000 orders with 200,000
// lines over four years. Opens the order list for one year and the sold-lines list for every
// line, each beside a bare prepared SELECT stepping the same rows (every column) into memory.
//
//     bench_order_list [orders] [lines per order]      (defaults 50000 and 4)
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/SalesHelpers.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"

#include "BareScan.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

void CreateOrders(int orders, int linesPerOrder)
{
    std::mt19937 rng(42);
    static const char* const sellers[] = {"admin", "张三", "李四", "王五"};
    static const char* const products[] = {"办公桌", "办公椅", "文件柜", "会议桌", "沙发", "书架"};
    DbTransaction transaction;
    for (int o = 0; o < orders; ++o) {
        TransactionInfo t;
        t.selltitle = QStringLiteral("办公家具采购%1").arg(o);
        t.sellno = QStringLiteral("XS%1").arg(o, 8, 10, QLatin1Char('0'));
        t.seller = QString::fromUtf8(sellers[rng() % 4]);
        t.processor = t.seller;
        t.compname = QStringLiteral("上海星光贸易有限公司%1").arg(rng() % 5000);
        t.contactorname = QStringLiteral("王经理");
        t.compphone = QStringLiteral("021-%1").arg(rng() % 90000000 + 10000000);
        t.addr = QStringLiteral("上海市中山路%1号").arg(rng() % 999);
        // Four years, 2023 to 2026.
        t.donetime = QStringLiteral("%1-%2-%3 10:20:30")
                         .arg(2023 + o % 4)
                         .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        t.recordtime = t.donetime;
        t.doneprice = 0;
        std::vector<TransactionProductInfo> lines;
        for (int l = 0; l < linesPerOrder; ++l) {
            TransactionProductInfo p;
            p.productname = QString::fromUtf8(products[rng() % 6]);
            p.productno = QStringLiteral("P%1").arg(rng() % 1000);
            p.specs = QStringLiteral("1200*600");
            p.unit = QStringLiteral("张");
            p.num = rng() % 10 + 1;
            p.perprice = rng() % 1000 + 100;
            p.totalprice = p.num * p.perprice;
            p.sellor = t.seller;
            p.selltitle = t.selltitle;
            p.sellno = t.sellno;
            p.compname = t.compname;
            p.selltime = t.donetime;
            t.doneprice += p.totalprice;
            lines.push_back(p);
        }
        t.areadyrecvprice = rng() % 2 ? t.doneprice : 0;
        t.ispaid = t.areadyrecvprice >= t.doneprice ? 1 : 0;
        t.isdelivery = rng() % 2;
        t.productnum = linesPerOrder;
        InsertTransaction(t);
        const int id = static_cast<int>(GetLastInsertId());
        for (TransactionProductInfo& p : lines) {
            p.tradeid = id;
            InsertTransactionProduct(p);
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
    const int orders = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int linesPerOrder = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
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
    CreateOrders(orders, linesPerOrder);

    // Each figure is the best of three runs (BenchTiming.h).
    constexpr int kRuns = 3;
    size_t yearRows = 0, lineRows = 0;
    BestTime bareYear, bareLines;
    for (int run = 0; run < kRuns; ++run) {
        // The bare connection has no datediff: it scans the same year by its text.
        BareScan(path,
                 "select * from transactionlog where donetime >= '2026-01-01' and donetime < '2027-01-01'",
                 &yearRows, &bareYear);
        BareScan(path, "select * from transactionproduct", &lineRows, &bareLines);
    }

    CTransactionView orderList;
    orderList.resize(1400, 900);
    orderList.OnInitialUpdate();
    orderList.show();
    QCoreApplication::processEvents();
    orderList.Filter(CTransactionView::kSellerFilter)->SetOn(false);
    orderList.Filter(CTransactionView::kPeriodFilter)->SetOn(true);
    orderList.Filter(CTransactionView::kPeriodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    BestTime order;
    for (int run = 0; run < kRuns; ++run)
        order.Run([&] {
            orderList.OnQuery();
            QCoreApplication::processEvents();
        });

    CQueryTransactionView lineList;
    lineList.resize(1400, 900);
    lineList.OnInitialUpdate();
    lineList.show();
    QCoreApplication::processEvents();
    lineList.Filter(CQueryTransactionView::kPeriodFilter)->SetOn(false);
    BestTime line;
    for (int run = 0; run < kRuns; ++run)
        line.Run([&] {
            lineList.OnQuery();
            QCoreApplication::processEvents();
        });

    std::printf("best of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    std::printf("orders of the year             %10zu (shown %d)\n", yearRows,
                orderList.List()->GetRowCount());
    std::printf("bare scan                      %10.1f %10.1f\n", bareYear.wallMs, bareYear.cpuMs);
    std::printf("order list query + fill        %10.1f %10.1f\n", order.wallMs, order.cpuMs);
    std::printf("order list / bare              %10.2f %10.2f\n", order.wallMs / bareYear.wallMs,
                order.cpuMs / bareYear.cpuMs);
    std::printf("lines                          %10zu (shown %d)\n", lineRows,
                lineList.List()->GetRowCount());
    std::printf("bare scan                      %10.1f %10.1f\n", bareLines.wallMs, bareLines.cpuMs);
    std::printf("sold-lines query + fill        %10.1f %10.1f\n", line.wallMs, line.cpuMs);
    std::printf("sold lines / bare              %10.2f %10.2f\n", line.wallMs / bareLines.wallMs,
                line.cpuMs / bareLines.cpuMs);
    g_localDb.Close();
    return 0;
}
