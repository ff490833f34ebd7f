#include "ReturnStockInFixture.h"

#include "data/RowTables.h"

#include <QRadioButton>

namespace {

// "退货已入库" says that the goods went back into stock: only a stored stock-in (an in-storage
// bill naming the return) sets it, and a bill no in-storage bill names can still be taken in.
class ReturnStockMarkTest : public ReturnStockInTest
{
protected:
    static int StockBillsOf(int returngoodsid)
    {
        return Count(QStringLiteral("select count(*) as n from instoragebill where assreturngoodsid = ?"),
                     {returngoodsid});
    }
};

} // namespace

TEST_F(ReturnStockMarkTest, OnlyAStockInMarksTheGoodsBackInStock)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    ReturnEditRequest request = StoredReturn(p);

    // The user clicks "退货已入库" and confirms: nothing went into stock, so nothing is marked.
    EditReturn(request, [](CDialogReturnGoods* r) {
        EXPECT_FALSE(r->inStockRadio->isEnabled());
        QTest::mouseClick(r->inStockRadio, Qt::LeftButton);
        EXPECT_TRUE(r->notInStockRadio->isChecked());
    });
    EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 0);
    // Nor does a bill handed to the store with the mark set.
    request.bill.returnproductstatus = 1;
    ASSERT_TRUE(StoreReturnBill(request.bill, request.lines));
    EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 0);

    // The goods are taken in: the mark is set with the in-storage bill, and stays.
    EditReturn(request, [this](CDialogReturnGoods* r) {
        StockIn(r);
        EXPECT_TRUE(r->inStockRadio->isChecked());
        EXPECT_FALSE(r->notInStockRadio->isEnabled());
    });
    EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 1);
    EXPECT_EQ(StockBillsOf(request.bill.returngoodsid), 1);
    EXPECT_DOUBLE_EQ(Stock(p), 3.0);
    EditReturn(request, [](CDialogReturnGoods* r) {
        EXPECT_TRUE(r->stockInButton->isHidden());
        QTest::mouseClick(r->notInStockRadio, Qt::LeftButton);
        EXPECT_TRUE(r->inStockRadio->isChecked());
    });
    EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 1);
    EXPECT_EQ(StockBillsOf(request.bill.returngoodsid), 1);
    EXPECT_DOUBLE_EQ(Stock(p), 3.0);
}

// A data.db where "退货已入库" was ticked by hand: no in-storage bill names the return and no
// stock moved. The bill shows its mark, and its goods can still be taken in, or the mark taken
// back.
TEST_F(ReturnStockMarkTest, AMarkSetByHandLeavesTheGoodsToBeTakenIn)
{
    struct Case
    {
        const char* what;
        bool takeIn;
        int mark;
        double stock;
    };
    const Case cases[] = {{"退货入库", true, 1, 3.0}, {"退货未入库", false, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int p = AddProduct(QString::fromUtf8(c.what));
        ReturnEditRequest request = StoredReturn(p);
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("update returngoods set returnproductstatus = 1 "
                                                   "where returngoodsid = ?"),
                                    {request.bill.returngoodsid}),
                  1);
        request.bill = LoadReturnGoods(request.bill.returngoodsid);

        // Opened and confirmed as it is: the mark stays as it was stored.
        EditReturn(request, [](CDialogReturnGoods* r) {
            EXPECT_TRUE(r->inStockRadio->isChecked());
            EXPECT_TRUE(r->notInStockRadio->isEnabled());
            EXPECT_FALSE(r->stockInButton->isHidden());
        });
        EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 1);

        EditReturn(request, [this, &c](CDialogReturnGoods* r) {
            if (c.takeIn)
                StockIn(r);
            else
                QTest::mouseClick(r->notInStockRadio, Qt::LeftButton);
        });
        EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, c.mark);
        EXPECT_EQ(StockBillsOf(request.bill.returngoodsid), c.takeIn ? 1 : 0);
        EXPECT_DOUBLE_EQ(Stock(p), c.stock);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(QStringLiteral(", ")).toStdString();
}

// The store keeps what went into stock, whichever way it is asked: the goods of a bill taken in
// stay, a stock-in takes in the goods stored with it, and once its in-storage bill is deleted
// (the goods given back) the bill can be taken in again.
TEST_F(ReturnStockMarkTest, TheStoreKeepsTheGoodsThatWentIntoStock)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    ReturnEditRequest request = StoredReturn(p);
    EditReturn(request, [this](CDialogReturnGoods* r) { StockIn(r); });
    ASSERT_EQ(StockBillsOf(request.bill.returngoodsid), 1);
    const QStringList before =
        TableDump({"returngoods", "returnproduct", "instoragebill", "instorage", "product"});

    std::vector<ReturnProductInfo> fewer = request.lines;
    fewer[0].num = 1;
    EXPECT_FALSE(StoreReturnBill(request.bill, fewer));
    EXPECT_EQ(log.Last(), QStringLiteral("退货已入库，不能修改退货产品"));
    std::vector<ReturnProductInfo> none;
    EXPECT_FALSE(StoreReturnBill(request.bill, none));
    EXPECT_EQ(TableDump({"returngoods", "returnproduct", "instoragebill", "instorage", "product"}), before);

    // A new bill whose stock-in takes in other goods than its lines.
    ReturnGoodsInfo other = request.bill;
    other.returngoodsid = 0;
    ReturnStockIn stockIn;
    stockIn.bill.storagename = QStringLiteral("一号库");
    InStorageInfo taken = Line(p, 3.0);
    taken.outnum = 0;
    stockIn.lines = {taken};
    EXPECT_FALSE(StoreReturnBill(other, fewer, &stockIn));
    EXPECT_EQ(log.Last(), QStringLiteral("退货已入库，不能修改退货产品"));
    EXPECT_EQ(TableDump({"returngoods", "returnproduct", "instoragebill", "instorage", "product"}), before);

    // The in-storage bill deleted: the goods left stock again, and the return can be taken in.
    const int stockBill =
        LoadRowsWhere<InStorageBillInfo>(QStringLiteral("1 = 1"), {}).front().instoragebillid;
    ASSERT_TRUE(DeleteInStorageBillWithLines(stockBill));
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    EditReturn(request, [this](CDialogReturnGoods* r) {
        EXPECT_TRUE(r->grid->EndCellEdit(0, 6, QStringLiteral("2")));
        StockIn(r);
    });
    EXPECT_EQ(StockBillsOf(request.bill.returngoodsid), 1);
    EXPECT_DOUBLE_EQ(Stock(p), 2.0);
}
