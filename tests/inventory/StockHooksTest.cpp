/*
 * Works the stock-in, stock-out and delivery editors through the links between them and checks
 * what reaches the local database. A test queues an answer for a dialog class with script.Next and
 * then calls the editor or view that opens that dialog; the queued function operates it, and the
 * code it returns is how the dialog closes. Answers for nested dialogs must therefore be queued
 * before the outermost call. An inner editor hands its result back to the caller, so the checks
 * fall on both sides of the outer OK: nothing stored before it, everything stored together after
 * it.
 */
#include "InventoryFixture.h"

#include "common/hooks/DeliveryDialogs.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "delivery/DeliveryModule.h"
#include "delivery/DialogDelivery.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "lists/PlanStatus.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/DialogSelectProduct.h"
#include "products/OtherModuleDialogs.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnEditing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using StockHooksTest = InventoryTest;

} // namespace

// Runs the three ways of leaving the stock-in editor opened from a return. The number of bills is
// read before and after the return's own OK, which shows at which of the two steps the bill is
// written.
TEST_F(StockHooksTest, AReturnIsStockedInThroughTheInStorageBillEditor)
{
    struct Case
    {
        // Doubles as trace label and product name, so a case has its own product whose stock
        // starts at 0.
        const char* what;
        std::function<int(CDialogInStorageBill*)> answer;
        int bills;
        // Expected as the bill's instoragestatus and as its line's isproc: 1 when booked at once,
        // 0 when handed in and not yet counted in stock.
        int status;
        double stock;
        // The return's returnproductstatus after OK. It is 1 for a submitted bill too, although
        // the stock is still 0.0: the mark follows the bill, not the goods.
        int mark;
    };
    const std::vector<Case> cases = {
        {"直接入库",
         [](CDialogInStorageBill* d) {
             // The result is turned into IDOK only when the editor accepted, so a refused booking
             // ends as a cancel and fails the bill count below.
             d->OnBookNow();
             return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
         },
         1, 1, 6.0, 1},
        {"提交库管入库",
         [](CDialogInStorageBill* d) {
             d->OnSubmit();
             return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
         },
         1, 0, 0.0, 1},
        {"取消", [](CDialogInStorageBill*) { return IDCANCEL; }, 0, 0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts and the front() below read the whole table, so the bill of the previous case
        // has to go first.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from instoragebill")));
        const int p = AddProduct(QString::fromUtf8(c.what));
        ReturnGoodsInfo bill;
        bill.compname = QStringLiteral("甲公司");
        bill.returnno = QStringLiteral("TH: 1");
        bill.addperson = g_currentUser.name;
        ReturnProductInfo line;
        line.productid = p;
        line.productname = QString::fromUtf8(c.what);
        line.num = 3;
        // The return counts in its own unit: 3 x 2.0 = 6 base units, the "6.00" in the grid and
        // the 6.0 in stock.
        line.unitpercent = 2.0; // three pairs
        std::vector<ReturnProductInfo> lines = {line};
        // Stored before the dialog gets its copy, because storing sets bill.returngoodsid, which
        // the dialog's OK and the look-ups below depend on.
        ASSERT_TRUE(StoreReturnBill(bill, lines));

        CDialogReturnGoods dialog;
        dialog.isModify = 1;
        dialog.returnInfo = bill;
        dialog.lines = lines;
        dialog.OnInitDialog();
        // Has to be queued before OnStockIn opens the editor. The checks inside are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        script.Next<CDialogInStorageBill>([&](CDialogInStorageBill* d) {
            // Prefilled: the return's lines in base units, each in its warehouse, the link and filler.
            EXPECT_EQ(d->returnEdit->text(), QStringLiteral("TH: 1"));
            EXPECT_EQ(d->fillerEdit->text(), g_currentUser.name);
            EXPECT_EQ(d->lines.size(), 1u);
            EXPECT_EQ(d->grid->GetItemText(0, 5), QStringLiteral("6.00"));
            return c.answer(d);
        });
        dialog.OnStockIn();
        // Held by the return editor until its OK.
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), 0);
        dialog.OnOK();
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), c.bills);
        EXPECT_DOUBLE_EQ(Stock(p), c.stock);
        EXPECT_EQ(LoadReturnGoods(bill.returngoodsid).returnproductstatus, c.mark);
        // A cancelled stock-in leaves no bill, and front() on the empty result would be undefined.
        if (c.bills == 0)
            continue;
        const InStorageBillInfo stored =
            LoadRowsWhere<InStorageBillInfo>(QStringLiteral("1 = 1"), {}).front();
        EXPECT_EQ(stored.instoragestatus, c.status);
        EXPECT_EQ(stored.assreturngoodsid, bill.returngoodsid);
        const std::vector<InStorageInfo> stockLines = LoadInStorageLines(stored.instoragebillid, StockIn);
        ASSERT_EQ(stockLines.size(), 1u);
        EXPECT_EQ(stockLines[0].isproc, c.status);
        // The return line above names no warehouse; it is filled in on the way to the stock-in
        // line.
        EXPECT_EQ(stockLines[0].storagename, QStringLiteral("一号库"));
    }
}

// Plays the same edit and stock-in twice on one stored return, first ending in Cancel and then in
// OK. The cancelled run is judged by comparing full table dumps, so a stray write to any of the
// five tables shows up.
TEST_F(StockHooksTest, AStoredReturnsStockInIsStoredWithTheBillOnOkAndDroppedOnCancel)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    ReturnEditRequest request;
    request.bill.compname = QStringLiteral("甲公司");
    request.bill.returnno = QStringLiteral("TH: 1");
    request.bill.addperson = g_currentUser.name;
    ReturnProductInfo line;
    line.productid = p;
    line.productname = QStringLiteral("螺丝");
    line.perprice = 10;
    line.num = 3;
    // A discount of 10 leaves the price whole: 3 x 10 = 30 here, and 2 x 10 = 20 once the quantity
    // is edited to two.
    line.discount = 10;
    line.totalprice = 30;
    line.unitpercent = 1.0;
    request.lines = {line};
    ASSERT_TRUE(StoreReturnBill(request.bill, request.lines));
    // Both sides of the link: the return and its lines, the stock-in bill and its movements, and
    // the product row, which carries the stock figure.
    const auto tables = {"returngoods", "returnproduct", "instoragebill", "instorage", "product"};
    const QStringList before = TableDump(tables);

    // The user returns two instead of three, takes them into stock, and cancels the bill.
    const auto stockInTwo = [this](CDialogReturnGoods* r) {
        script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
            EXPECT_EQ(d->grid->GetItemText(0, 5), QStringLiteral("2.00"));
            d->OnBookNow();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        // The quantity is committed before the stock-in is opened, since that editor is filled
        // from the return's current lines: it must show 2.00, not the stored 3.
        EXPECT_TRUE(r->grid->EndCellEdit(0, 6, QStringLiteral("2")));
        r->OnStockIn();
        // Accepting the stock-in already switches the radio button, while the database is still
        // untouched.
        EXPECT_TRUE(r->inStockRadio->isChecked());
    };
    script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
        stockInTwo(r);
        return int(IDCANCEL);
    });
    // The cancelled run works on a copy, so the second run starts from the original three pieces.
    ReturnEditRequest cancelled = request;
    EXPECT_FALSE(RunReturnEditor(nullptr, cancelled));
    EXPECT_EQ(TableDump(tables), before);

    // OK stores the edited lines and their stock-in together.
    script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
        stockInTwo(r);
        r->OnOK();
        return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(RunReturnEditor(nullptr, request));
    EXPECT_EQ(LoadReturnGoods(request.bill.returngoodsid).returnproductstatus, 1);
    // The total follows the edited quantity, 2 x 10 = 20, without being typed.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) as n from returnproduct where num = 2 and totalprice = 20")),
        1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill where assreturngoodsid = ? and "
                                   "instoragestatus = 1"),
                    {request.bill.returngoodsid}),
              1);
    EXPECT_DOUBLE_EQ(Stock(p), 2.0);
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(QStringLiteral(", ")).toStdString();
}

// Opens the bill behind a movement and tries to book it again. The stock must stay at 4.0; a
// second booking would make it 8.0.
TEST_F(StockHooksTest, AMovementLinkOpensItsBillReadOnly)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    BookIn(p, 4.0);
    // BookIn made the only movement in the table, so the first row is the wanted one.
    const InStorageInfo movement = LoadRowsWhere<InStorageInfo>(QStringLiteral("1 = 1"), {}).front();
    // The checks in the answer run only if the editor opens, so this flag keeps the test from
    // passing when nothing was opened.
    bool opened = false;
    script.Next<CDialogInStorageBill>([&](CDialogInStorageBill* d) {
        opened = true;
        EXPECT_EQ(d->isReadOnly, 1);
        EXPECT_TRUE(d->bookNowButton->isHidden());
        EXPECT_TRUE(d->submitButton->isHidden());
        EXPECT_TRUE(d->modifyButton->isHidden());
        EXPECT_EQ(d->lines.size(), 1u);
        d->OnBookNow(); // not offered: nothing happens
        EXPECT_NE(d->result(), QDialog::Accepted);
        return IDCANCEL;
    });
    OpenStockBillOfMovement(movement, nullptr);
    EXPECT_TRUE(opened);
    EXPECT_DOUBLE_EQ(Stock(p), 4.0);
}

// Follows one stock-out for an order through its three stages: the editor checks the stock and
// fills in the bill, StoreOutStorageBill lowers the stock, and a delivery moves the bill from
// state 2 to state 1.
TEST_F(StockHooksTest, StockOutBeforeDeliveryLowersStockOnceAndChecksItFirst)
{
    const int p = AddProduct(QStringLiteral("螺丝"), 0.0);
    OutStorageBillEdit edit;
    edit.bill.outtype = StockOrderOut;
    edit.bill.asstradeid = 5;
    edit.bill.asstradetitle = QStringLiteral("NO: 1");
    edit.bill.customername = QStringLiteral("甲公司");
    edit.lines = {Line(p, 2.0)};
    // Short of stock: the editor stays open with the message and gives nothing back.
    script.Next<CDialogOutStorageBill>([&](CDialogOutStorageBill* d) {
        d->OnBookNow();
        EXPECT_EQ(log.Last(), QStringLiteral("螺丝: 库存数目0.00小于出库数目2.00"));
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    // A refusal leaves edit as it was, which is why the same object can be opened again below.
    EXPECT_FALSE(OutStorageBillDialog().Open(edit));

    // Exactly the quantity asked for. Stock equal to the bill's 2.00 passes, as only less than
    // that is refused.
    BookIn(p, 2.0);
    script.Next<CDialogOutStorageBill>([](CDialogOutStorageBill* d) {
        d->OnBookNow();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(OutStorageBillDialog().Open(edit));
    EXPECT_TRUE(edit.stockedOut);
    EXPECT_EQ(edit.bill.outstoragestatus, 2); // for an order: not yet delivered
    EXPECT_EQ(edit.lines[0].type, StockOrderOut);
    EXPECT_EQ(edit.lines[0].isproc, 1);
    EXPECT_EQ(edit.lines[0].customersupplyerid, 0);
    EXPECT_DOUBLE_EQ(Stock(p), 2.0); // the editor wrote nothing
    // Storing is the caller's step, and this is where the stock falls from 2 to 0. Subtracting
    // again on the second store would give -2.
    ASSERT_TRUE(StoreOutStorageBill(edit.bill, edit.lines));
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    ASSERT_TRUE(StoreOutStorageBill(edit.bill, edit.lines)); // stored again: not twice
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);

    // The list shows it "未发货"; a recorded delivery completes it.
    COutStorageBillView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
    // This pointer is used after every click below, so the view has to update the record in place;
    // replacing the records would leave it dangling.
    ReportRecord* row = view.List()->GetRecords()->GetAt(0);
    EXPECT_EQ(row->GetItem(2)->GetCaption(),
              ReportMarkup::HyperlinkBlock(QStringLiteral("未发货"), QStringLiteral("Red")));
    int delivered = 0;
    // In place of the delivery module, which stores the delivery and the bill's "已完成" together.
    StockBillDeliveryDialog().Install(
        [&](const OutStorageBillInfo& bill, const std::vector<InStorageInfo>& lines) {
            EXPECT_EQ(bill.asstradeid, 5);
            EXPECT_EQ(lines.size(), 1u);
            if (++delivered == 1)
                return false; // the first delivery is cancelled
            // The hook writes the state itself and answers true only if exactly one bill was
            // changed. The new state is the first argument, the bill's id the second.
            return SetOutStorageBillStatus(1, bill.outstoragebillid) == 1;
        });
    // The hook answers false, so the bill keeps state 2 and can be delivered again.
    view.OnDeliveryLinkClick(row, 2);
    EXPECT_EQ(LoadOutStorageBill(edit.bill.outstoragebillid).outstoragestatus, 2);
    view.OnDeliveryLinkClick(row, 2);
    EXPECT_EQ(LoadOutStorageBill(edit.bill.outstoragebillid).outstoragestatus, 1);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(row->GetItem(2)->GetCaption(), FinishedLabel()); // complete: no link any more
    // The handler is called directly although the cell has no link now. The count stays at 2, so
    // the handler itself has to refuse a completed bill.
    view.OnDeliveryLinkClick(row, 2);
    EXPECT_EQ(delivered, 2);
}

// The bill's own quantity has already left the stock, so the check on a change has to count it
// back in. With 5 booked in and 5 out the stock is 0, yet typing 5 must pass.
TEST_F(StockHooksTest, ABookedOutStorageBillPassesItsOwnCheckWhenModified)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    BookIn(p, 5.0);
    COutStorageBillView view;
    view.OnInitialUpdate();
    script.Next<CDialogOutStorageBill>([&](CDialogOutStorageBill* d) {
        d->lines = {Line(p, 5.0)};
        // The lines were set directly, so the grid is filled from them before booking.
        d->FillLineList();
        d->OnBookNow();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view.OnAddBill();
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    struct Case
    {
        const char* typed;
        bool stored;
        double stock;
    };
    // The cases run in this order on one bill. 5 passes as 0 + 5 covers it; 6 exceeds that 5 and
    // is refused, leaving 5 booked out; 4 then returns one piece, so the stock is 5 - 4 = 1.
    const Case cases[] = {{"5", true, 0.0}, {"6", false, 0.0}, {"4", true, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Selects the bill that OnModifyBill will open. The record is fetched anew each round,
        // since the list may have changed after the last one.
        view.OnRowClick(view.List()->GetRecords()->GetAt(0));
        script.Next<CDialogOutStorageBill>([&](CDialogOutStorageBill* d) {
            EXPECT_TRUE(d->grid->EndCellEdit(0, 5, QString::fromUtf8(c.typed)));
            d->OnModify();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        // An empty log is the sign of success below, so messages from earlier rounds must be gone.
        log.Clear();
        view.OnModifyBill();
        EXPECT_EQ(log.Texts().isEmpty(), c.stored) << log.Last().toStdString();
        EXPECT_DOUBLE_EQ(Stock(p), c.stock);
    }
}

// Clicks the delivery link three times with the real delivery module: a cancel after a product was
// stored inside, an OK whose bill update fails, and an OK that goes through. The bill and its link
// may change only on the third.
TEST_F(StockHooksTest, WhatTheLinkedDeliveryEditorStoresNeverRidesOnItsAnswer)
{
    // Puts the real editor behind the link, so the clicks below open CDialogDelivery.
    RegisterDeliveryModule();
    const int p = AddProduct(QStringLiteral("螺丝"));
    BookIn(p, 2.0);
    TransactionInfo order;
    order.sellno = QStringLiteral("NO: 1");
    order.compname = QStringLiteral("甲公司");
    order.contactorname = QStringLiteral("王经理");
    order.addr = QStringLiteral("北京路1号");
    ASSERT_EQ(InsertRowReturningCount(order), 1);
    OutStorageBillInfo bill;
    bill.outtype = StockOrderOut;
    // Read straight after the order is inserted; a later insert would change the last id.
    bill.asstradeid = static_cast<int>(GetLastInsertId());
    bill.asstradetitle = order.sellno;
    bill.outstoragestatus = 2;
    bill.storagename = QStringLiteral("一号库");
    bill.outtime = QStringLiteral("2026-12-13");
    std::vector<InStorageInfo> lines = {Line(p, 2.0)};
    lines[0].innum = 0.0;
    // A booked line in a bill of state 2 is the pair the stock-out editor produces for an order:
    // out of stock, not yet delivered.
    lines[0].isproc = 1;
    ASSERT_TRUE(StoreOutStorageBill(bill, lines));
    COutStorageBillView view;
    view.OnInitialUpdate();
    ReportRecord* row = view.List()->GetRecords()->GetAt(0);
    const QString deliveryLink =
        ReportMarkup::HyperlinkBlock(QStringLiteral("未发货"), QStringLiteral("Red"));
    ASSERT_EQ(row->GetItem(2)->GetCaption(), deliveryLink);

    // Inside the delivery editor the user stores a new product through the product chooser (into
    // the folder it opens on), then cancels the delivery: the product stays, and no delivery is made.
    ProductContentInfo folder;
    folder.contentname = QStringLiteral("配件");
    // The chooser needs a folder to open on, because the new product is stored into it.
    ASSERT_GT(InsertProductContent(folder), 0);
    // The three dialogs open inside one another, delivery, chooser, product, so all three answers
    // are queued before the click.
    script.Next<CDialogDelivery>([](CDialogDelivery* d) {
        d->OnAddProduct();
        return int(IDCANCEL);
    });
    script.Next<CDialogSelectProduct>([](CDialogSelectProduct* chooser) {
        chooser->OnInitDialog();
        chooser->OnAddProduct();
        return int(IDCANCEL);
    });
    script.Next<CDialogProduct>([](CDialogProduct* e) {
        e->OnInitDialog();
        qobject_cast<QLineEdit*>(e->ValueControl(QStringLiteral("productname")))
            ->setText(QStringLiteral("垫圈"));
        e->OnOK();
        // Answers IDOK whatever OnOK did; the product count below is what proves the product was
        // stored.
        return int(IDOK);
    });
    view.OnDeliveryLinkClick(row, 2);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from product where productname = '垫圈'")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 0);
    EXPECT_EQ(LoadOutStorageBill(bill.outstoragebillid).outstoragestatus, 2);
    EXPECT_EQ(row->GetItem(2)->GetCaption(), deliveryLink);

    // When the bill's state cannot be written, the delivery is not stored either: the editor
    // stays open with its message.
    {
        // Makes updates of outstoragebill fail until the end of this block, so the last click can
        // write the state again.
        RefusingTrigger refuse(QStringLiteral("before update on outstoragebill"));
        script.Next<CDialogDelivery>([this](CDialogDelivery* d) {
            d->OnOK();
            EXPECT_EQ(log.Last(), QStringLiteral("保存发货记录失败"));
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnDeliveryLinkClick(row, 2);
    }
    // A delivery row here would mean it was kept although the bill's state was refused.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 0);
    EXPECT_EQ(LoadOutStorageBill(bill.outstoragebillid).outstoragestatus, 2);

    // OK stores the delivery of what went out and the bill's "已完成" together.
    script.Next<CDialogDelivery>([](CDialogDelivery* d) {
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view.OnDeliveryLinkClick(row, 2);
    // The address was never typed into the editor; it comes from the order that the bill's
    // asstradeid points to.
    EXPECT_EQ(Count(QStringLiteral(
                        "select count(*) as n from delivery where tradeid = ? and recvaddr = '北京路1号'"),
                    {bill.asstradeid}),
              1);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) as n from deliveryproduct where productid = ? and num = 2"),
              {p}),
        1);
    EXPECT_EQ(LoadOutStorageBill(bill.outstoragebillid).outstoragestatus, 1);
    EXPECT_EQ(row->GetItem(2)->GetCaption(), FinishedLabel());
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(QStringLiteral(", ")).toStdString();
}
