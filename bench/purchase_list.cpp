// The purchase lists over a big purchase book: 100,000 purchases with 400,000 lines from 5,000
// suppliers over four years. Opens "采购管理" for one year, "采购明细" for every line and
// "供应商管理" with each supplier's totals, each beside a bare prepared SELECT stepping the same
// rows (every column) into memory in the same round.
//
//     bench_purchase_list [purchases] [lines per purchase] [suppliers]   (defaults 100000, 4, 5000)
#include "common/ViewRegistry.h"
#include "common/listpage/FilterStrip.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "lists/MyReport.h"
#include "purchase/PurchaseDetailView.h"
#include "purchase/PurchaseModule.h"
#include "purchase/PurchaseView.h"
#include "purchase/SupplierStore.h"
#include "purchase/SupplierView.h"

#include "BareScan.h"
#include "BenchSetup.h"

#include <QApplication>
#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Indexed with a value modulo 4 in both creators below, so a name added or removed here needs
// those two moduli changed as well.
const char* const kMembers[] = {"admin", "张三", "李四", "王五"};

// Supplier n gets the name number n + 1. CreatePurchases picks ids from 1 to the supplier count
// and builds the same name from the id, so names and ids agree as long as the table numbers its
// rows from 1 in insert order.
void CreateSuppliers(int suppliers)
{
    // One transaction spans the whole loop, because SQLite would otherwise commit each insert on
    // its own, which is far slower.
    DbTransaction transaction;
    for (int n = 0; n < suppliers; ++n) {
        SupplierInfo s;
        s.suppliercomp = QStringLiteral("苏州恒达家具制造有限公司%1").arg(n + 1);
        s.contactorname = QStringLiteral("李经理");
        // CreatePurchases derives the same number from the id: n = 6 gives 60000006 here, and
        // customerid 7 gives 60000000 + 7 - 1 = 60000006 there.
        s.contactorphone = QStringLiteral("0512-%1").arg(60000000 + n);
        s.addr = QStringLiteral("苏州市工业园区星湖街%1号").arg(n % 999);
        s.supplyproduct = QStringLiteral("办公家具");
        s.bankname = QStringLiteral("中国工商银行");
        // The counter is padded with zeros to 12 digits, so n = 42 gives 6222000000000042.
        s.bankacc = QStringLiteral("6222%1").arg(n, 12, 10, QLatin1Char('0'));
        s.addpersion = QString::fromUtf8(kMembers[n % 4]);
        s.ownpersion = s.addpersion;
        InsertSupplier(s);
    }
    transaction.Commit();
}

// Builds each purchase in memory with its lines, stores the purchase, then stores the lines under
// the id it was given. The supplier count must be above zero, since it is used as a divisor.
void CreatePurchases(int purchases, int linesPerPurchase, int suppliers)
{
    // The fixed seed gives the same book on every run. All random values come from this one
    // sequence, so a draw added or removed anywhere in the loops changes the data that follows it,
    // and earlier figures no longer compare.
    std::mt19937 rng(42);
    static const char* const products[] = {"办公桌", "办公椅", "文件柜", "会议桌", "沙发", "书架"};
    DbTransaction transaction;
    for (int n = 0; n < purchases; ++n) {
        PurchaseInfo p;
        p.customerid = static_cast<int>(rng() % static_cast<unsigned>(suppliers)) + 1;
        p.supplier = QStringLiteral("苏州恒达家具制造有限公司%1").arg(p.customerid);
        p.contactor = QStringLiteral("李经理");
        p.phone = QStringLiteral("0512-%1").arg(60000000 + p.customerid - 1);
        p.purchasetilte = QStringLiteral("办公家具进货%1").arg(n);
        p.purchaseno = QStringLiteral("CG: %1").arg(n, 8, 10, QLatin1Char('0'));
        // Four years, 2023 to 2026.
        p.purchasetime = QStringLiteral("%1-%2-%3 09:15:00")
                             .arg(2023 + n % 4)
                             .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                             .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        p.donetime = p.purchasetime;
        p.purchasepersion = QString::fromUtf8(kMembers[rng() % 4]);
        p.addpersion = p.purchasepersion;
        p.instoragename = QStringLiteral("总仓");
        p.purchasestatus = static_cast<int>(rng() % 3);
        p.needinstorage = static_cast<int>(rng() % 2);
        // The lines wait here because the purchase row needs their sums before it is inserted, and
        // they need its id before they are.
        std::vector<PurchaseProductInfo> lines;
        for (int l = 0; l < linesPerPurchase; ++l) {
            PurchaseProductInfo line;
            line.productid = static_cast<int>(rng() % 1000) + 1;
            line.productname = QString::fromUtf8(products[rng() % 6]);
            line.productno = QStringLiteral("P%1").arg(line.productid);
            line.specs = QStringLiteral("1200*600");
            line.unit = QStringLiteral("张");
            line.num = rng() % 10 + 1;
            line.perprice = rng() % 1000 + 100;
            line.discount = 100;
            line.totalprice = line.num * line.perprice;
            // With needinstorage 0 the whole quantity counts as stored, otherwise none of it does.
            // For num = 7 that gives innum 7 and uninnum 0, or innum 0 and uninnum 7; the two add
            // up to num either way.
            line.innum = p.needinstorage == 0 ? line.num : 0;
            line.uninnum = line.num - line.innum;
            line.customerid = p.customerid;
            line.supplier = p.supplier;
            line.purchasepersion = p.purchasepersion;
            line.purchasetitle = p.purchasetilte;
            line.purchaseno = p.purchaseno;
            line.purchasetime = p.purchasetime;
            // Quantity and amount are summed from the generated lines, so the purchase row agrees
            // with its own lines.
            p.purchasenum += static_cast<int>(line.num);
            p.purchaseacc += line.totalprice;
            lines.push_back(line);
        }
        p.haspaid = static_cast<int>(rng() % 2);
        // Must follow the line loop, when purchaseacc is complete. A paid purchase owes nothing,
        // an unpaid one its full amount.
        p.needpay = p.haspaid != 0 ? 0.0 : p.purchaseacc;
        InsertRowReturningCount(p);
        // Read before any line is inserted, because each further insert would replace the last
        // insert id.
        const int id = static_cast<int>(GetLastInsertId());
        for (PurchaseProductInfo& line : lines) {
            line.purchaseid = id;
            InsertRowReturningCount(line);
        }
    }
    transaction.Commit();
}

// A view as the navigation tree opens it: created by its registered class name.
template <class View> View* OpenView(const char* className, const QString& caption)
{
    // The cast gives null both when no view was created and when the created one is not a View, so
    // the message below covers either case.
    auto* view = qobject_cast<View*>(CreateViewByClass(QString::fromLatin1(className), caption));
    if (!view) {
        std::fprintf(stderr, "view class %s is not registered\n", className);
        return nullptr;
    }
    view->resize(1400, 900);
    view->show();
    // Handles the events from showing the empty view now, so that they do not fall into the first
    // timed round.
    QCoreApplication::processEvents();
    return view;
}

// One list's figures: the bare scan and the view's query + fill, per round and their medians.
struct ListFigures
{
    explicit ListFigures(const char* listName) : name(listName) {}

    // The pointer is kept, not the text, so the name must outlive the struct. main passes string
    // literals.
    const char* name;
    size_t bareRows = 0;
    int shownRows = 0;
    RunTimes bareAll;
    RunTimes viewAll;
    std::vector<RunTimes> bareRounds;
    std::vector<RunTimes> viewRounds;
};

void PrintFigures(const ListFigures& f)
{
    std::printf("\n%s: %zu rows in the bare scan, %d shown\n", f.name, f.bareRows, f.shownRows);
    std::printf("round     bare wall   view wall   ratio  |  bare cpu    view cpu    ratio\n");
    for (size_t r = 0; r < f.viewRounds.size(); ++r) {
        // RunRound appends one entry to both vectors, so the same index is the same round in each.
        const RunTimes& b = f.bareRounds[r];
        const RunTimes& v = f.viewRounds[r];
        std::printf("%5zu  %10.1f  %10.1f  %6.2f  | %10.1f  %10.1f  %6.2f\n", r + 1, b.WallMs(), v.WallMs(),
                    v.WallMs() / b.WallMs(), b.CpuMs(), v.CpuMs(), v.CpuMs() / b.CpuMs());
    }
    // The ratio here is the quotient of the two medians, not the median of the rounds' ratios:
    // medians of 10 ms bare and 25 ms for the view print 2.50.
    std::printf("median %9.1f  %10.1f  %6.2f  | %10.1f  %10.1f  %6.2f\n", f.bareAll.WallMs(),
                f.viewAll.WallMs(), f.viewAll.WallMs() / f.bareAll.WallMs(), f.bareAll.CpuMs(),
                f.viewAll.CpuMs(), f.viewAll.CpuMs() / f.bareAll.CpuMs());
}

// One round: the bare scan, then the view's query and fill.
void RunRound(ListFigures* f, const QString& path, const char* bareSql, CListPage* view,
              const std::vector<QByteArray>& bareTexts = {})
{
    RunTimes bare;
    BareScan(path, bareSql, &f->bareRows, &bare, bareTexts);
    RunTimes shown;
    // Event handling is part of the measured time, so work and painting that OnQuery leaves in the
    // event queue count for the view.
    shown.Run([view] {
        view->OnQuery();
        QCoreApplication::processEvents();
    });
    f->shownRows = view->List()->GetRowCount();
    f->bareRounds.push_back(bare);
    f->viewRounds.push_back(shown);
    f->bareAll.Add(bare);
    f->viewAll.Add(shown);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform plugin while it is constructed.
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int purchases = CountArgument(argc, argv, 1, 100000);
    const int linesPerPurchase = CountArgument(argc, argv, 2, 4);
    const int suppliers = CountArgument(argc, argv, 3, 5000);
    // Zero lines per purchase is accepted and gives purchases without lines. Zero suppliers is
    // refused because CreatePurchases takes a remainder by that count.
    if (purchases <= 0 || linesPerPurchase < 0 || suppliers <= 0) {
        std::fprintf(stderr, "usage: bench_purchase_list [purchases] [lines per purchase] [suppliers]\n");
        return 2;
    }
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString& path = database.Path();
    CreateSuppliers(suppliers);
    CreatePurchases(purchases, linesPerPurchase, suppliers);

    // The views are created by class name, so their classes have to be registered before the first
    // OpenView.
    RegisterPurchaseModule();
    auto* purchaseList = OpenView<CPurchaseView>("CPurchaseView", QStringLiteral("采购管理"));
    auto* lineList = OpenView<CPurchaseDetailView>("CPurchaseDetailView", QStringLiteral("采购明细"));
    auto* supplierList = OpenView<CSupplierView>("CSupplierView", QStringLiteral("供应商管理"));
    if (!purchaseList || !lineList || !supplierList)
        return 1;

    // "采购管理": every purchase of the year, nothing narrowed in memory.
    purchaseList->Filter(CPurchaseView::kPeriodFilter)->SetOn(true);
    purchaseList->Filter(CPurchaseView::kPeriodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // These filters are switched off so that the view selects by the period alone, as the bare
    // statement does. The row counts PrintFigures shows side by side reveal a mismatch.
    for (int filter : {CPurchaseView::kInStorageFilter, CPurchaseView::kPaidFilter,
                       CPurchaseView::kStatusFilter, CPurchaseView::kOtherFilter})
        purchaseList->Filter(filter)->SetOn(false);
    // "采购明细": every line.
    for (int filter : {CPurchaseDetailView::kPeriodFilter, CPurchaseDetailView::kSupplierFilter,
                       CPurchaseDetailView::kConditionFilter})
        lineList->Filter(filter)->SetOn(false);
    // "供应商管理": every supplier (a blank search keeps all).

    // The bare connection has no datediff: it scans the same year by its text. The supplier
    // totals come from the same grouped sub-select the list reads.
    const char* const bareYear = "select * from purchase where purchasetime >= ? and purchasetime < ?";
    const char* const bareLines = "select * from purchaseproduct";
    // Amounts are summed as whole cents, which avoids rounding drift: 10.10 and 0.20 become 1010 +
    // 20 = 1030, then 10.3. Dividing by 100.0 rather than 100 keeps the cents. The outer join
    // keeps suppliers without purchases, and coalesce turns their missing sums into 0.
    const char* const bareSuppliers =
        "select suppliertable.*, coalesce(sums.acc, 0) / 100.0 as totalacc, "
        "coalesce(sums.needpay, 0) / 100.0 as totalneedpay from suppliertable left outer join "
        "(select customerid, sum(cast(round(purchaseacc * 100) as integer)) as acc, "
        "sum(cast(round(needpay * 100) as integer)) as needpay from purchase group by customerid) sums "
        "on sums.customerid = suppliertable.suppliertabletid";

    constexpr int kRounds = 5;
    ListFigures year("purchases of the year (采购管理)");
    ListFigures lines("purchase lines (采购明细)");
    ListFigures supplierRows("suppliers with totals (供应商管理)");
    // The three lists take turns within each round, so a slow spell of the machine is spread over
    // them instead of hitting one list's rounds.
    for (int round = 0; round < kRounds; ++round) {
        // The bounds are compared as text, with the upper one excluded: "2026-12-28 09:15:00"
        // sorts below "2027-01-01" and belongs to the year.
        RunRound(&year, path, bareYear, purchaseList, {QByteArray("2026-01-01"), QByteArray("2027-01-01")});
        RunRound(&lines, path, bareLines, lineList);
        RunRound(&supplierRows, path, bareSuppliers, supplierList);
    }

    std::printf("%d purchases, %d lines each, %d suppliers; %d rounds, each the bare scan then the view\n",
                purchases, linesPerPurchase, suppliers, kRounds);
    std::printf(
        "milliseconds: wall-clock, and the CPU time of the thread (BenchTiming.h); ratio = view / bare\n");
    PrintFigures(year);
    PrintFigures(lines);
    PrintFigures(supplierRows);

    // The views are widgets and must be gone before the QApplication in this function is
    // destroyed.
    delete purchaseList;
    delete lineList;
    delete supplierList;
    return 0;
}
