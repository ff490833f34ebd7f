// The delivery list and the delivered-lines list over a big delivery book: 100,000 deliveries
// with 300,000 lines over four years. Opens "发货管理" for one year and "已发明细" for every
// line, each beside a bare prepared SELECT stepping the same rows (every column) into memory.
//
//     bench_delivery_list [deliveries] [lines per delivery]      (defaults 100000 and 3)
#include "common/listpage/FilterStrip.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "delivery/DeliveryViews.h"
#include "lists/MyReport.h"

#include "BareScan.h"
#include "BenchSetup.h"

#include <QApplication>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Fills the database in one pass: each delivery is built in memory with its lines, then stored
// ahead of them. With the defaults that makes 100,000 bills and 100,000 * 3 = 300,000 lines.
void CreateDeliveries(int deliveries, int linesPerDelivery)
{
    // The fixed seed gives the same draws on every run, so timings compare like with like. An
    // extra rng() call anywhere in the loop shifts all the data that follows it.
    std::mt19937 rng(42);
    static const char* const members[] = {"admin", "张三", "李四", "王五"};
    static const char* const products[] = {"办公桌", "办公椅", "文件柜", "会议桌", "沙发", "书架"};
    // One transaction spans all the inserts; committing row by row would make the setup far
    // slower.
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
        // Padded to eight digits, so n = 42 gives "FH: 00000042" and text order matches numeric
        // order.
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
            // The discount of 100 does not enter the sum: 3 pieces at 250 give 750.
            p.totalprice = p.num * p.perprice;
            p.tradeid = d.tradeid;
            p.customerid = d.customerid;
            p.compname = d.recvname;
            p.contactorname = d.contactorname;
            // The line carries its own copy of the delivery's dates. As this one is never empty,
            // the bare scan for deliverytime != '' in main counts every line.
            p.deliverytime = d.deliverytime;
            p.expectdeliverytime = d.expectdeliverytime;
            p.asstrade = d.asstradetitle;
            p.deliverypersion = d.deliverypersion;
            p.sellorpersion = d.addpersion;
            // The bill's totals grow with its lines, so this loop has to finish before the bill is
            // inserted.
            d.deliveryproductnum += p.num;
            d.deliveryproductvalue += p.totalprice;
            lines.push_back(p);
        }
        InsertRowReturningCount(d);
        // Read the id straight after the bill's insert, since inserting the first line would
        // replace it. The lines could not get their deliveryid earlier, which is why they wait in
        // a vector.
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
    // Has to precede QApplication, which picks its platform plugin while it is constructed.
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int deliveries = CountArgument(argc, argv, 1, 100000);
    const int linesPerDelivery = CountArgument(argc, argv, 2, 3);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString& path = database.Path();
    CreateDeliveries(deliveries, linesPerDelivery);

    // Each figure is the median of kBenchRuns runs (BenchTiming.h).
    constexpr int kRuns = kBenchRuns;
    size_t yearRows = 0, lineRows = 0;
    RunTimes bareYear, bareLines;
    for (int run = 0; run < kRuns; ++run) {
        // Dates are zero-padded year-month-day text, so comparing strings compares days. The year
        // comes from 2023 + n % 4, so 2026 takes every fourth bill: 25,000 of the default 100,000.
        BareScan(path,
                 "select * from delivery where expectdeliverytime >= '2026-01-01' and "
                 "expectdeliverytime < '2027-01-01'",
                 &yearRows, &bareYear);
        BareScan(path, "select * from deliveryproduct where deliverytime != ''", &lineRows, &bareLines);
    }

    // "发货管理": every bill planned within the year.
    CDeliveryView deliveryList;
    ShowListView(deliveryList);
    deliveryList.mode = -1;
    deliveryList.Filter(CDeliveryView::kDeliveryTimeFilter)->SetOn(true);
    // The period names its last day while the SQL above names the day after; the stored dates have
    // no time part, so both mean the same days.
    deliveryList.Filter(CDeliveryView::kDeliveryTimeFilter)
        ->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const RunTimes delivery = TimeQueries(deliveryList, kRuns);

    // "已发明细": every sent line.
    CDeliveryDetailView lineList;
    ShowListView(lineList);
    lineList.mode = 0;
    // With the time filter off no year limits the list, to match the second bare scan, which has
    // no date range either.
    lineList.Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
    const RunTimes line = TimeQueries(lineList, kRuns);

    std::printf("median of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    // The scan's row count goes in beside the list's own, so a list that loaded a different set of
    // rows can be noticed before its time is compared.
    PrintListFigures("deliveries of the year", yearRows, deliveryList.List()->GetRowCount(), bareYear,
                     delivery);
    PrintListFigures("sent lines", lineRows, lineList.List()->GetRowCount(), bareLines, line);
    return 0;
}
