/*
 * Follows a purchase as its goods come into stock through in-storage bills. The bill list dialog
 * offers what no bill covers yet; a submitted bill only reserves its quantity, while a booked one
 * raises the stock. Once the booked quantity covers the purchase, needinstorage drops to 0 and a
 * paid purchase can become finished, and changing or deleting a bill takes this back. The tests
 * check the dialog's own copy of the purchase, the stored row, or both.
 */
#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

class PurchaseStockInTest : public InventoryTest
{
protected:
    // Stores the purchase as still to be stocked in and returns it with its new id, ready to hand
    // to the dialog. Its checks are EXPECTs because an ASSERT can't be used in a function that
    // returns a value.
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

    // Ends the dialog with the command given, such as OnSubmit or OnBookNow, and reports IDOK just
    // when the dialog accepted it. A refused command therefore comes back as IDCANCEL and the
    // later counts fail.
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
        // Takes 4 of the 10 of a and leaves b at its 5. The second bill is then offered 10 - 4 = 6
        // of a and no line for b.
        d->lines[0].innum = 4.0;
        // Brings the grid back in step with the line just changed in memory, before the submit.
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
    // Both bills are submitted but not booked, so neither the stock nor the purchase has moved.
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
        // Row 0 is the first bill with 4 of a and 5 of b, row 1 the second with 6 of a. Only after
        // both passes is the purchase covered.
        dialog.OnBillClick(dialog.list->GetRecords()->GetAt(row));
        script.Next<CDialogInStorageBill>(
            [](CDialogInStorageBill* d) { return EndWith(d, &CStockBillEditor::OnBookNow); });
        dialog.OnModifyBill();
    }
    EXPECT_DOUBLE_EQ(Stock(a), 10.0);
    EXPECT_DOUBLE_EQ(Stock(b), 5.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 0);
    EXPECT_EQ(dialog.purchase.purchasestatus, 2);
    // The stored row is read as well, since the dialog's copy could change without being saved.
    EXPECT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).needinstorage, 0);

    // The first bill deleted: out of stock again, no longer finished.
    dialog.list->SetFocusedRecord(dialog.list->GetRecords()->GetAt(0));
    dialog.OnDeleteBill();
    // The first bill's quantities are taken back out: 10 - 4 = 6 of a and 5 - 5 = 0 of b.
    EXPECT_DOUBLE_EQ(Stock(a), 6.0);
    EXPECT_DOUBLE_EQ(Stock(b), 0.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 1);
    // The purchase is still paid, but with goods missing it can't stay at status 2.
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
    // In each case the full quantity is booked. Status 1 stays as it is even when paid, an unpaid
    // purchase at 2 falls back to 0, and a paid one at 0 moves on to 2.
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

TEST_F(PurchaseStockInTest, BoxesArePurchasedAndStockedInAsTheirPieces)
{
    const int bottle = AddProduct(QStringLiteral("矿泉水"));
    // Stored without lines, because the helper's lines carry no unit; the line in boxes is
    // inserted by hand below.
    PurchaseInfo purchase = AddPurchase(0, 0, {});
    PurchaseProductInfo boxes;
    boxes.purchaseid = purchase.purchaseid;
    boxes.productid = bottle;
    boxes.productname = QStringLiteral("矿泉水");
    boxes.unit = QStringLiteral("箱");
    boxes.unitid = 3;
    boxes.multunit = 1;
    boxes.unitpercent = 12.0;
    // Two boxes of 12 make 24 pieces, the amount that must be booked before the purchase counts as
    // in stock.
    boxes.num = 2.0;
    ASSERT_EQ(InsertRowReturningCount(boxes), 1);
    CDialogInStorageBillList dialog;
    dialog.purchase = purchase;
    dialog.OnInitDialog();

    // One box handed to the keeper: the line keeps the purchase's unit and ratio.
    script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
        EXPECT_EQ(d->lines.size(), 1u);
        const InStorageInfo& l = d->lines[0];
        EXPECT_EQ(l.productunit, QStringLiteral("箱"));
        EXPECT_DOUBLE_EQ(l.unitpercent, 12.0);
        EXPECT_EQ(l.unitid, 3);
        EXPECT_EQ(l.multunit, 1); // the unit chooser may change it
        EXPECT_DOUBLE_EQ(l.innum, 2.0);
        // Column 5 is the quantity, entered through the grid as a user would. Lowering it from 2
        // to 1 leaves the other box for the next bill.
        EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("1")));
        return EndWith(d, &CStockBillEditor::OnSubmit);
    });
    dialog.OnAddBill();
    // The other box is offered next, and booked at once.
    script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
        EXPECT_EQ(d->lines.size(), 1u);
        // The remainder is counted in boxes, 2 - 1 = 1, though the first bill is not booked yet.
        EXPECT_DOUBLE_EQ(d->lines[0].innum, 1.0);
        EXPECT_DOUBLE_EQ(d->lines[0].unitpercent, 12.0);
        return EndWith(d, &CStockBillEditor::OnBookNow);
    });
    dialog.OnAddBill();
    // Only the second bill is booked, and its one box enters the stock as 1 * 12 pieces.
    EXPECT_DOUBLE_EQ(Stock(bottle), 12.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 1); // 12 of the 24 pieces are in stock

    // Row 0 is the first bill, so far only submitted; booking it adds the other 12 pieces.
    dialog.OnBillClick(dialog.list->GetRecords()->GetAt(0));
    script.Next<CDialogInStorageBill>(
        [](CDialogInStorageBill* d) { return EndWith(d, &CStockBillEditor::OnBookNow); });
    dialog.OnModifyBill();
    EXPECT_DOUBLE_EQ(Stock(bottle), 24.0);
    EXPECT_EQ(dialog.purchase.needinstorage, 0);
    EXPECT_EQ(LoadRowById<PurchaseInfo>(purchase.purchaseid).needinstorage, 0);

    // Everything is in stock: a further stock-in is asked about, and No stocks nothing.
    log.Answer(IDNO);
    dialog.OnAddBill();
    EXPECT_EQ(log.Last(), QStringLiteral("已经入库完毕，是否继续入库"));
    EXPECT_EQ(dialog.bills.size(), 2u);
    EXPECT_DOUBLE_EQ(Stock(bottle), 24.0);
}

TEST_F(PurchaseStockInTest, ThePurchaseFollowsItsBillsChangedInTheGeneralList)
{
    const int a = AddProduct(QStringLiteral("甲"));
    struct Case
    {
        const char* what;
        bool remove; // else the quantity lowered to 4
    };
    const Case cases[] = {{"deleted", true}, {"lowered", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The general list is not tied to one purchase, so a bill left from another case would
        // break the count of 1 below.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from instoragebill")));
        CDialogInStorageBillList dialog;
        dialog.purchase = AddPurchase(1, 0, {{a, 10.0}});
        dialog.OnInitDialog();
        script.Next<CDialogInStorageBill>(
            [](CDialogInStorageBill* d) { return EndWith(d, &CStockBillEditor::OnBookNow); });
        dialog.OnAddBill();
        // The purchase must be finished before its bill is changed. It was stored with
        // needinstorage 1 and status 0, the very values expected at the end, so without these
        // checks the test could pass with nothing having happened.
        ASSERT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).needinstorage, 0);
        ASSERT_EQ(LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid).purchasestatus, 2);

        CInStorageBill view;
        view.OnInitialUpdate();
        ASSERT_EQ(view.Bills().size(), 1u);
        // The focused row is the one that both the delete and the modify command work on.
        view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
        if (c.remove) {
            view.OnDeleteSelected();
        } else {
            script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                // With 4 of 10 booked, 6 are missing, so the purchase has to be stocked in again.
                EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("4")));
                return EndWith(d, &CStockBillEditor::OnModify);
            });
            view.OnModify();
        }
        // Read from the database, because the change went through another view and the dialog's
        // copy serves here only for its id.
        const PurchaseInfo after = LoadRowById<PurchaseInfo>(dialog.purchase.purchaseid);
        EXPECT_EQ(after.needinstorage, 1);
        EXPECT_EQ(after.purchasestatus, 0);
    }
}
