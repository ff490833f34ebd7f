#include "ReturnStockInFixture.h"

#include "data/RowTables.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogQueryTransaction.h"

namespace {

// Every bill editor whose lines move stock moves what the bill stores, in base units, whatever the
// user changed after the step that took the goods in or out: the product's running total, the
// processed movements and the bill's stored lines say the same.
class BillLinesStockTest : public ReturnStockInTest
{
protected:
    static double Sum(const QString& sql, const QVariantList& params)
    {
        double n = -1.0;
        if (g_localDb.ExecQuery(sql, params) && g_localDb.GetRowCount() > 0)
            g_localDb.GetFloatField(QStringLiteral("n"), &n);
        return n;
    }
    // The stock the processed movements book for the product, in base units.
    static double Booked(int productid)
    {
        return Sum(QStringLiteral("select ifnull(sum((innum - outnum) * unitpercent), 0) as n from instorage "
                                  "where productid = ? and isproc = 1"),
                   {productid});
    }
    // What the stored return lines give back of the product, in base units.
    static double Returned(int productid)
    {
        return Sum(QStringLiteral("select ifnull(sum(num * unitpercent), 0) as n from returnproduct "
                                  "where productid = ?"),
                   {productid});
    }
};

} // namespace

TEST_F(BillLinesStockTest, StockMovedIsWhatTheBillsStoredLinesSay)
{
    struct Case
    {
        const char* what;
        // Drives the editor; gives what the bill's stored lines take in or out, in base units.
        std::function<double(int product)> run;
        double stock;
    };
    const std::vector<Case> cases = {
        {"退货信息: 退货入库, then 数目 3 → 1",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) {
                 StockIn(r);
                 EXPECT_EQ(r->grid->BeginCellEdit(0, 6), nullptr);
                 EXPECT_FALSE(r->grid->EndCellEdit(0, 6, QStringLiteral("1")));
             });
             return Returned(p);
         },
         3.0},
        {"退货信息: 退货入库, then 删除",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) {
                 StockIn(r);
                 r->grid->SelectOnly(0);
                 r->deleteButton->click();
             });
             return Returned(p);
         },
         3.0},
        {"退货信息: 退货入库, then 查询... another order",
         [this](int p) {
             TransactionInfo order;
             order.selltitle = QStringLiteral("五个螺丝");
             order.compname = QStringLiteral("甲公司");
             EXPECT_EQ(InsertRowReturningCount(order), 1);
             order.transactionid = static_cast<int>(GetLastInsertId());
             TransactionProductInfo sold;
             sold.tradeid = order.transactionid;
             sold.productid = p;
             sold.num = 5;
             EXPECT_EQ(InsertRowReturningCount(sold), 1);
             script.Next<CDialogQueryTransaction>([order](CDialogQueryTransaction* d) {
                 d->m_result = order;
                 return IDOK;
             });
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) {
                 StockIn(r);
                 r->queryButton->click();
             });
             return Returned(p);
         },
         3.0},
        {"退货信息: 退货入库 stored, reopened, 数目 3 → 1",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) { StockIn(r); });
             EditReturn(request, [](CDialogReturnGoods* r) {
                 EXPECT_TRUE(r->stockInButton->isHidden());
                 EXPECT_FALSE(r->grid->EndCellEdit(0, 6, QStringLiteral("1")));
             });
             return Returned(p);
         },
         3.0},
        {"退货信息: 退货入库 with 入库数目 typed 1 in the in-storage bill",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) {
                 StockIn(r, [](CDialogInStorageBill* d) {
                     EXPECT_FALSE(d->grid->EndCellEdit(0, 5, QStringLiteral("1")));
                     EXPECT_FALSE(d->addProductButton->isEnabled());
                     EXPECT_FALSE(d->deleteProductButton->isEnabled());
                 });
             });
             return Returned(p);
         },
         3.0},
        {"退货信息: 3 双 of 2 pieces, 退货入库",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3, 2.0);
             EditReturn(request, [this](CDialogReturnGoods* r) { StockIn(r); });
             return Returned(p);
         },
         6.0},
        {"入库单 of a return: 修改 with 入库数目 1",
         [this](int p) {
             ReturnEditRequest request = StoredReturn(p, 3);
             EditReturn(request, [this](CDialogReturnGoods* r) { StockIn(r); });
             CInStorageBill view;
             view.OnInitialUpdate();
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 EXPECT_FALSE(d->grid->EndCellEdit(0, 5, QStringLiteral("1")));
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModify();
             return Returned(p);
         },
         3.0},
        {"入库单: 入库数目 3 → 2, 直接入库",
         [this](int p) {
             CInStorageBill view;
             view.OnInitialUpdate();
             script.Next<CDialogInStorageBill>([p](CDialogInStorageBill* d) {
                 d->lines = {Line(p, 3.0)};
                 d->FillLineList();
                 EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("2")));
                 d->OnBookNow();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnAdd();
             return Booked(p);
         },
         2.0},
        {"出库单: 出库数目 3 → 2, 直接出库",
         [this](int p) {
             BookIn(p, 10.0);
             COutStorageBillView view;
             view.OnInitialUpdate();
             script.Next<CDialogOutStorageBill>([p](CDialogOutStorageBill* d) {
                 d->lines = {Line(p, 3.0)};
                 d->FillLineList();
                 EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("2")));
                 d->OnBookNow();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnAddBill();
             return Booked(p);
         },
         8.0},
        {"采购入库: 入库数目 4 → 2, 直接入库",
         [this](int p) {
             PurchaseInfo purchase;
             purchase.purchaseno = QStringLiteral("CG: 1");
             EXPECT_EQ(InsertRowReturningCount(purchase), 1);
             purchase.purchaseid = static_cast<int>(GetLastInsertId());
             PurchaseProductInfo bought;
             bought.purchaseid = purchase.purchaseid;
             bought.productid = p;
             bought.num = 4;
             EXPECT_EQ(InsertRowReturningCount(bought), 1);
             CDialogInStorageBillList list;
             list.purchase = purchase;
             list.OnInitDialog();
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("2")));
                 d->OnBookNow();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             list.OnAddBill();
             return Booked(p);
         },
         2.0},
        {"盘点: 5 counted where the book has none",
         [this](int p) {
             CStorageCheckView view;
             view.OnInitialUpdate();
             script.Next<CDialogStorageCheck>([p](CDialogStorageCheck* d) {
                 ProductCheckInfo counted;
                 counted.productid = p;
                 counted.actualnum = 5;
                 counted.disnum = 5;
                 d->lines = {counted};
                 d->FillLines();
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnAddCheck();
             EXPECT_EQ(Count(QStringLiteral("select count(*) as n from productcheck")), 1);
             return Booked(p); // a check records, it moves nothing
         },
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no bills: the lists it opens show its own.
        for (const char* table : {"instoragebill", "instorage", "outstoragebill", "returngoods",
                                  "returnproduct", "transactionlog", "transactionproduct", "purchase",
                                  "purchaseproduct", "storagecheck", "productcheck"})
            ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from ") + QLatin1String(table)));
        const int p = AddProduct(QString::fromUtf8(c.what));
        const double stored = c.run(p);
        EXPECT_DOUBLE_EQ(stored, c.stock);
        EXPECT_DOUBLE_EQ(Stock(p), c.stock);
        EXPECT_DOUBLE_EQ(Booked(p), c.stock);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(QStringLiteral(", ")).toStdString();
}
