// The stock lists over a big stock book: 2,000 products in 10 warehouses, 100,000 in- and
// out-storage bills with 500,000 movements over four years. Opens the stock ledger for a year,
// the movement list for a year and the two bill lists for a year, each beside a bare prepared
// SELECT stepping the same rows (every column) into memory.
//
//     bench_stock_ledger [bills] [lines per bill]      (defaults 100000 and 5)
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/DefaultRows.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"

#include "BareScan.h"
#include "BenchSetup.h"

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kProducts = 2000;
constexpr int kStorages = 10;

QString StorageName(int i)
{
    return QStringLiteral("%1号仓库").arg(i + 1);
}

void CreateStockBook(int bills, int linesPerBill)
{
    std::mt19937 rng(42);
    static const char* const people[] = {"admin", "张三", "李四", "王五"};
    DbTransaction transaction;
    for (int s = 0; s < kStorages; ++s) {
        StorageNameInfo storage;
        storage.storagename = StorageName(s);
        InsertRowReturningCount(storage);
    }
    for (int p = 0; p < kProducts; ++p) {
        ProductInfo product;
        product.productname = QStringLiteral("产品%1").arg(p);
        product.productno = QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0'));
        product.specs = QStringLiteral("规格%1").arg(p % 17);
        product.producttype = QStringLiteral("型号%1").arg(p % 13);
        product.unit = QStringLiteral("个");
        InsertProduct(product);
    }
    for (int b = 0; b < bills; ++b) {
        const bool incoming = b % 2 == 0;
        // Four years, 2023 to 2026, each with as many in- as out-storage bills.
        const QString day = QStringLiteral("%1-%2-%3 09:30:00")
                                .arg(2023 + b / 2 % 4)
                                .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                                .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString storage = StorageName(static_cast<int>(rng() % kStorages));
        const QString person = QString::fromUtf8(people[rng() % 4]);
        int billId = 0;
        if (incoming) {
            InStorageBillInfo bill;
            bill.instoragetitle = QStringLiteral("到货入库%1").arg(b);
            bill.instorageno = QStringLiteral("RK%1").arg(b, 8, 10, QLatin1Char('0'));
            bill.storagename = storage;
            bill.addpersion = person;
            bill.inpersion = person;
            bill.intime = day;
            bill.addtime = day;
            bill.instoragestatus = 1;
            InsertRowReturningCount(bill);
        } else {
            OutStorageBillInfo bill;
            bill.outstoragetitle = QStringLiteral("发货出库%1").arg(b);
            bill.outstorageno = QStringLiteral("CK%1").arg(b, 8, 10, QLatin1Char('0'));
            bill.storagename = storage;
            bill.addpersion = person;
            bill.outpersion = person;
            bill.outtime = day;
            bill.addtime = day;
            bill.outstoragestatus = 1;
            bill.outtype = StockOut;
            InsertRowReturningCount(bill);
        }
        billId = static_cast<int>(GetLastInsertId());
        for (int l = 0; l < linesPerBill; ++l) {
            const int product = static_cast<int>(rng() % kProducts);
            InStorageInfo m;
            m.productid = product + 1;
            m.productname = QStringLiteral("产品%1").arg(product);
            m.productno = QStringLiteral("P%1").arg(product, 5, 10, QLatin1Char('0'));
            m.productunit = QStringLiteral("个");
            m.storagename = storage;
            m.type = incoming ? StockIn : StockOut;
            (incoming ? m.innum : m.outnum) = rng() % 20 + 1;
            m.unitpercent = 1.0;
            m.intime = day;
            m.procpersion = person;
            m.addpersion = person;
            m.instoragebillid = billId;
            m.billname = incoming ? QStringLiteral("RK%1").arg(b) : QStringLiteral("CK%1").arg(b);
            m.isproc = 1;
            InsertInStorage(m);
        }
    }
    transaction.Commit();
}

// Opens the view on the year 2026 and times its query with the fill.
template <class View> RunTimes TimeView(View& view, int periodFilter, int runs)
{
    ShowListView(view);
    view.Filter(periodFilter)->SetOn(true);
    view.Filter(periodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    return TimeQueries(view, runs);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int bills = CountArgument(argc, argv, 1, 100000);
    const int linesPerBill = CountArgument(argc, argv, 2, 5);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString& path = database.Path();
    SeedProductColumns();
    CreateStockBook(bills, linesPerBill);

    // Each figure is the median of kBenchRuns runs (BenchTiming.h). The bare connection has no
    // datediff: it takes the same rows by their texts.
    constexpr int kRuns = kBenchRuns;
    size_t ledgerRows = 0, moveRows = 0, inRows = 0, outRows = 0;
    RunTimes bareLedger, bareMoves, bareIn, bareOut;
    for (int run = 0; run < kRuns; ++run) {
        // The ledger reads every booked movement up to the end of the year (the opening stock
        // needs those before it).
        BareScan(path, "select * from instorage where isproc = 1 and intime < '2027-01-01'", &ledgerRows,
                 &bareLedger);
        BareScan(path, "select * from instorage where intime >= '2026-01-01' and intime < '2027-01-01'",
                 &moveRows, &bareMoves);
        BareScan(path, "select * from instoragebill where intime >= '2026-01-01' and intime < '2027-01-01'",
                 &inRows, &bareIn);
        BareScan(path,
                 "select * from outstoragebill where outtime >= '2026-01-01' and outtime < '2027-01-01'",
                 &outRows, &bareOut);
    }

    CStorageView ledger;
    const RunTimes ledgerTime = TimeView(ledger, CStorageView::kPeriodFilter, kRuns);
    CInStorageView moves;
    const RunTimes moveTime = TimeView(moves, CInStorageView::kPeriodFilter, kRuns);
    CInStorageBill inBills;
    const RunTimes inTime = TimeView(inBills, CInStorageBill::kPeriodFilter, kRuns);
    COutStorageBillView outBills;
    const RunTimes outTime = TimeView(outBills, COutStorageBillView::kPeriodFilter, kRuns);

    std::printf("median of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    PrintListFigures("stock ledger (lines)", ledgerRows, ledger.List()->GetRowCount(), bareLedger,
                     ledgerTime);
    PrintListFigures("movement list", moveRows, moves.List()->GetRowCount(), bareMoves, moveTime);
    PrintListFigures("in-storage bills", inRows, inBills.List()->GetRowCount(), bareIn, inTime);
    PrintListFigures("out-storage bills", outRows, outBills.List()->GetRowCount(), bareOut, outTime);
    return 0;
}
