// The order list and the sold-lines list over a big order book: 50,000 orders with 200,000
// lines over four years, the paid half of them paid in two receipts each. Opens the order list for one year
// and the sold-lines list for every line, each beside a bare prepared SELECT stepping the same rows (every
// column) into memory; the figures are the medians of five runs.
//
//     bench_order_list [orders] [lines per order]      (defaults 50000 and 4)
#include "common/listpage/FilterStrip.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "lists/MyReport.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"

#include "BenchSetup.h"
#include "ListBench.h"

#include <QApplication>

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
        // A paid order was paid in two receipts, which its 已收 is read from.
        if (t.ispaid != 0) {
            for (const double part : {t.doneprice / 2, t.doneprice - t.doneprice / 2}) {
                YingShouRecordInfo receipt;
                receipt.tradeid = id;
                receipt.compname = t.compname;
                receipt.inmoneyrecord = part;
                receipt.inbankmoney = part;
                receipt.owetime = t.donetime;
                InsertYingShouRecord(receipt);
            }
        }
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
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int orders = CountArgument(argc, argv, 1, 50000);
    const int linesPerOrder = CountArgument(argc, argv, 2, 4);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString& path = database.Path();
    CreateOrders(orders, linesPerOrder);

    // The bare scan, the list's query and its loader alone take turns (ListBench.h).
    CTransactionView orderList;
    ShowListView(orderList);
    orderList.Filter(CTransactionView::kSellerFilter)->SetOn(false);
    orderList.Filter(CTransactionView::kPeriodFilter)->SetOn(true);
    orderList.Filter(CTransactionView::kPeriodFilter)->SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    std::vector<TransactionInfo> loadedOrders;
    // The bare connection has no datediff: it scans the same year by its text.
    MeasureListQuery(
        path, orderList,
        {"orders of the year",
         "select * from transactionlog where donetime >= '2026-01-01' and donetime < '2027-01-01'",
         {},
         [&] { LoadTableRows(orderList.BuildFilterCondition(), &loadedOrders); },
         [&] { return static_cast<size_t>(orderList.List()->GetRowCount()); }});

    CQueryTransactionView lineList;
    ShowListView(lineList);
    lineList.Filter(CQueryTransactionView::kPeriodFilter)->SetOn(false);
    std::vector<TransactionProductInfo> loadedLines;
    MeasureListQuery(path, lineList,
                     {"sold lines",
                      "select * from transactionproduct",
                      {},
                      [&] { LoadTableRows(SqlCondition(), &loadedLines); },
                      [&] { return static_cast<size_t>(lineList.List()->GetRowCount()); }});
    return 0;
}
