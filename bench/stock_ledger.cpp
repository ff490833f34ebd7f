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
#include "platform/AppPaths.h"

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
        // Four years, 2023 to 2026.
        const QString day = QStringLiteral("%1-%2-%3 09:30:00")
                                .arg(2023 + b % 4)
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

// The bare scan: one prepared statement stepping every column of each row into memory, timed
// into `best` (opening the file and freeing the rows left out).
void BareScan(const QString& path, const char* sql, size_t* rowCount, BestTime* best)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::vector<QVariant>> rows;
    best->Run([&] {
        rows.clear();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                default:
                    row.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    });
    *rowCount = rows.size();
    sqlite3_close(db);
}

// Opens the view on the year 2026 and times its query with the fill.
template <class View> BestTime TimeView(View& view, int periodFilter, int runs)
{
    view.resize(1400, 900);
    view.OnInitialUpdate();
    view.show();
    QCoreApplication::processEvents();
    view.Filter(periodFilter)->SetOn(true);
    view.Filter(periodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    BestTime best;
    for (int run = 0; run < runs; ++run)
        best.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
    return best;
}

void Report(const char* what, size_t rows, int shown, const BestTime& bare, const BestTime& view)
{
    std::printf("%-24s rows %8zu (shown %d)\n", what, rows, shown);
    std::printf("  bare scan            %10.1f %10.1f\n", bare.wallMs, bare.cpuMs);
    std::printf("  view query + fill    %10.1f %10.1f\n", view.wallMs, view.cpuMs);
    std::printf("  view / bare          %10.2f %10.2f\n", view.wallMs / bare.wallMs, view.cpuMs / bare.cpuMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int bills = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int linesPerBill = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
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
    SeedProductColumns();
    g_currentUser.loggedIn = 1;
    g_currentUser.name = QStringLiteral("admin");
    g_currentUser.rightId = -1;
    CreateStockBook(bills, linesPerBill);

    // Each figure is the best of three runs (BenchTiming.h). The bare connection has no
    // datediff: it takes the same rows by their texts.
    constexpr int kRuns = 3;
    size_t ledgerRows = 0, moveRows = 0, inRows = 0, outRows = 0;
    BestTime bareLedger, bareMoves, bareIn, bareOut;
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
    const BestTime ledgerTime = TimeView(ledger, CStorageView::kPeriodFilter, kRuns);
    CInStorageView moves;
    const BestTime moveTime = TimeView(moves, CInStorageView::kPeriodFilter, kRuns);
    CInStorageBill inBills;
    const BestTime inTime = TimeView(inBills, CInStorageBill::kPeriodFilter, kRuns);
    COutStorageBillView outBills;
    const BestTime outTime = TimeView(outBills, COutStorageBillView::kPeriodFilter, kRuns);

    std::printf("best of %d runs each; wall-clock ms, then the thread's CPU ms\n", kRuns);
    Report("stock ledger (lines)", ledgerRows, ledger.List()->GetRowCount(), bareLedger, ledgerTime);
    Report("movement list", moveRows, moves.List()->GetRowCount(), bareMoves, moveTime);
    Report("in-storage bills", inRows, inBills.List()->GetRowCount(), bareIn, inTime);
    Report("out-storage bills", outRows, outBills.List()->GetRowCount(), bareOut, outTime);
    g_localDb.Close();
    return 0;
}
