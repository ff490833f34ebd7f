#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

class PurchaseStockInTest : public InventoryTest
{
protected:
    PurchaseInfo AddPurchase(int haspaid, int status, const std::vector<std::pair<int, double>>& lines)
    {
        PurchaseInfo p;
        p.purchaseno = QStringLiteral("CG: 1");
        p.supplier = QStringLiteral("乙厂");
        p.customerid = 9;
        p.haspaid = haspaid;
        p.purchasestatus = status;
        p.needinstorage = 1;
        EXPECT_EQ(InsertRowReturningCount(p), 1);
        p.purchaseid = static_cast<int>(GetLastInsertId());
        for (const auto& [productid, num] : lines) {
            PurchaseProductInfo l;
            l.purchaseid = p.purchaseid;
            l.productid = productid;
            l.productname = LoadProduct(productid).productname;
            l.num = num;
            l.perprice = 2.5;
            EXPECT_EQ(InsertRowReturningCount(l), 1);
        }
        return p;
    }

    static int EndWith(CDialogInStorageBill* d, void (CStockBillEditor::*end)())
    {
        (d->*end)();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
};

} // namespace

TEST_F(PurchaseStockInTest, ThePurchaseIsInStockOnlyWhenItsLinesAreBooked)
{
    const int a = AddProduct(QStringLiteral("甲"));
    const int b = AddProduct(QStringLiteral("乙"));
    CDialogInStorageBillList dialog;
    dialog.purchase = AddPurchase(1, 0, {{a, 10.0}, {b, 5.0}});
    dialog.OnInitDialog();

    // Four of a are on a bill already: the new bill offers 6 of a and 5 of b, submitted.
    script.Next<CDialogInStorageBill>([&](CDialogInStorageBill* d) {
        EXPECT_EQ(d->inKind, StockPurchaseIn);
        EXPECT_EQ(d->purchaseEdit->text(), QStringLiteral("CG: 1"));
        EXPECT_EQ(d->lines.size(), 2u);
        d->lines[0].innum = 4.0;
        d->FillLineList();
        return EndWith(d, &CStockBillEditor::OnSubmit);
    });
    dialog.OnAddBill();
    script.Next<CDialogInStorageBill>([&](CDialogInStorageBill* d) {
        EXPECT_EQ(d->lines.size(), 1u);
        EXPECT_DOUBLE_EQ(d->lines[0].innum, 6.0);
        EXPECT_DOUBLE_EQ(d->lines[0].perprice, 2.5);
        return EndWith(d, &CStockBillEditor::OnSubmit);
    });
    dialog.OnAddBill();
    EXPECT_EQ(dialog.purchase.needinstorage, 1);
    EXPECT_EQ(dialog.purchase.purchasestatus, 0);
    EXPECT_DOUBLE_EQ(Stock(a), 0.0);

    // Everything is on bills: asked, and No ends it.
    log.Answer(IDNO);
    dialog.OnAddBill();
    EXPECT_EQ(log.Last(), QStringLiteral("已经入库完毕，是否继续入库"));
    EXPECT_EQ(dialog.bills.size(), 2u);

    // Both bills booked: in stock, and a paid purchase is finished.
    for (int row = 0; row < 2; ++row) {
        dialog.OnBillClick(dialog.list->GetRecords()->GetAt(row));
        script.Next<CDialogInStorageBill>(
            [](CDialogInStorageBill* d) { return EndWith(d, &CStockBillEditor::OnBookNow); });
        dialog.OnModifyBill();
    }
    EXPECT_DOUBLE_EQ(Stock(a), 10.0);
    EXPECT_DOUBLE_EQ(Stock(b), 5.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 0);
    EXPECT_EQ(dialog.purchase.purchasestatus, 2);
    EXPECT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).needinstorage, 0);

    // The first bill deleted: out of stock again, no longer finished.
    dialog.list->SetFocusedRecord(dialog.list->GetRecords()->GetAt(0));
    dialog.OnDeleteBill();
    EXPECT_DOUBLE_EQ(Stock(a), 6.0);
    EXPECT_DOUBLE_EQ(Stock(b), 0.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 1);
    EXPECT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).purchasestatus, 0);
}

TEST_F(PurchaseStockInTest, TheAuditStateIsNeverOverwritten)
{
    const int a = AddProduct(QStringLiteral("甲"));
    struct Case
    {
        int haspaid;
        int status;
        int expected;
    };
    const Case cases[] = {{1, 1, 1}, {0, 2, 0}, {1, 0, 2}};
    for (const Case& c : cases) {
        CDialogInStorageBillList dialog;
        dialog.purchase = AddPurchase(c.haspaid, c.status, {{a, 1.0}});
        dialog.OnInitDialog();
        script.Next<CDialogInStorageBill>(
            [](CDialogInStorageBill* d) { return EndWith(d, &CStockBillEditor::OnBookNow); });
        dialog.OnAddBill();
        EXPECT_EQ(dialog.purchase.needinstorage, 0);
        EXPECT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).purchasestatus, c.expected);
    }
}
