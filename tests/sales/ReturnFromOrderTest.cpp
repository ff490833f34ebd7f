// Returns entered from their order, as a new user does it: the order list's row menu or the order
// editor opens the return editor on the order; the return keeps the unit the order sold in,
// stores inside its OK and goes into stock once, in base units.
#include "OrderListFixture.h"

#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/CustomerHelpers.h"
#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/OrderLineGrid.h"
#include "sales/OrderListView.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnListViews.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class ReturnFromOrderTest : public OrderListTest
{
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        CustomerInfo c;
        c.companyname = u"东方水业"_s;
        c.contactor = u"王经理"_s;
        c.phone = u"010-8888"_s;
        c.customerstate = u"意向客户"_s;
        ASSERT_EQ(InsertCustomer(c), 1);
        c.customerid = static_cast<int>(GetLastInsertId());
        customer = c;
        ProductInfo p;
        p.productname = u"矿泉水"_s;
        p.productno = u"KS-01"_s;
        p.unit = u"瓶"_s;
        p.declareprice = 5;
        p.multunit = 1;
        ASSERT_EQ(InsertProduct(p), 1);
        p.productid = static_cast<int>(GetLastInsertId());
        water = p;
        ASSERT_EQ(g_localDb.ExecSql(u"insert into storage (storagename) values ('一号库')"_s), 1);
        ChooseCustomerDialog().Install([this](CustomerInfo& chosen) {
            chosen = customer;
            return true;
        });
    }

    // The product chooser and the unit chooser of EnterOrderOfTwoBoxes, answered after the
    // editor's own handler (the script runs nested dialogs by the handlers that come after).
    void ChooseWaterInBoxes()
    {
        script.Next<CDialogSelectProduct>([this](CDialogSelectProduct* s) {
            s->m_selectedProducts = {water};
            return int(IDOK);
        });
        script.Next<CDialogProductUnit>([](CDialogProductUnit* u) {
            u->m_unitName = u"箱"_s;
            u->m_ratio = 12;
            return int(IDOK);
        });
    }

    // The user's order in the editor: the customer chosen, the water added, its unit changed to
    // boxes of twelve and two boxes ordered.
    static void EnterOrderOfTwoBoxes(CDialogTransaction* d)
    {
        d->OnSearchCustomer();
        d->sellTitleEdit->setText(u"矿泉水订单"_s);
        d->AddProducts();
        ReportRecord* line = d->lineGrid->GetRecords()->GetAt(0);
        d->OnLineUnitButton(line, 4);
        ReportRecordItem* quantity = line->GetItem(5);
        quantity->OnEditChanged({d->lineGrid, line, nullptr, quantity}, u"2"_s);
    }

    static int Confirmed(QDialog* d) { return d->result() == QDialog::Accepted ? IDOK : IDCANCEL; }

    CustomerInfo customer;
    ProductInfo water;
    MessageLog messages;
    DialogScript script;
};

TEST_F(ReturnFromOrderTest, ANewUserReturnsOneOfTwoBoxesFromTheOrderList)
{
    // The in-storage bill editor answered as a user pressing "直接入库".
    InStorageBillDialog().Install([](InStorageBillEdit& edit) {
        edit.stockedIn = true;
        return true;
    });
    CTransactionView orders;
    orders.resize(1200, 700);
    orders.OnInitialUpdate();
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EnterOrderOfTwoBoxes(d);
        EXPECT_EQ(d->totalPriceEdit->text(), u"120.00"_s);
        d->OnOK();
        return Confirmed(d);
    });
    ChooseWaterInBoxes();
    orders.AddTransaction();
    ASSERT_EQ(orders.List()->GetRecords()->GetCount(), 1);
    ReportRecord* row = orders.List()->GetRecords()->GetAt(0);
    const TransactionInfo order = orders.OrderOf(row);
    ASSERT_GT(order.transactionid, 0);
    // The deal state follows the stored order.
    EXPECT_EQ(LoadCustomer(customer.customerid).customerstate, u"成交客户"_s);

    // The row menu offers the return; the editor comes with the order's bill taken over.
    EXPECT_EQ(CTransactionView::RowMenuEntries(), QStringList{u"添加退货"_s});
    script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
        EXPECT_EQ(r->companyEdit->text(), u"东方水业"_s);
        EXPECT_EQ(r->contactEdit->text(), u"王经理"_s);
        EXPECT_EQ(r->sellerEdit->text(), order.seller);
        EXPECT_EQ(r->orderCombo->currentText(), u"矿泉水订单"_s);
        EXPECT_EQ(r->numberEdit->text(), u"TH: 20261210-001"_s);
        EXPECT_EQ(r->grid->GetItemText(0, 1), u"矿泉水"_s);
        EXPECT_EQ(r->grid->GetItemText(0, 4), u"箱"_s);
        EXPECT_EQ(r->grid->GetItemText(0, 7), u"10.00"_s); // the full price in tenths
        EXPECT_EQ(r->refundEdit->text(), u"120.00"_s);
        // One box goes back: twelve bottles at 5.00.
        EXPECT_TRUE(r->grid->EndCellEdit(0, 6, u"1"_s));
        EXPECT_EQ(r->grid->GetItemText(0, 8), u"60.00"_s);
        EXPECT_EQ(r->refundEdit->text(), u"60.00"_s);
        r->reasonEdit->setPlainText(u"破损"_s);
        r->OnOK();
        return Confirmed(r);
    });
    orders.RunRowCommand(row, 0);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_EQ(Count(u"select count(*) as n from returngoods where tradeid = ? and customerid = ? and "
                    u"returnmoney = 60 and asstrade = '矿泉水订单' and returnreason = '破损' and "
                    u"returnno = 'TH: 20261210-001' and returnproductstatus = 0"_s,
                    {order.transactionid, customer.customerid}),
              1);
    EXPECT_EQ(Count(u"select count(*) as n from returnproduct where num = 1 and unitpercent = 12 and "
                    u"totalprice = 60 and unit = '箱' and productid = ?"_s,
                    {water.productid}),
              1);
    // The order carries its return, and its row says so.
    EXPECT_EQ(LoadTransaction(order.transactionid).isreturn, 1);
    EXPECT_EQ(LoadTransaction(order.transactionid).returnmonery, 60.0);
    EXPECT_EQ(orders.OrderOf(row).isreturn, 1);

    // The return list shows it among today's returns.
    CReturnGoodsView returns;
    returns.resize(1200, 700);
    returns.OnInitialUpdate();
    ASSERT_EQ(returns.PlainList()->GetItemCount(), 1);
    EXPECT_EQ(returns.PlainList()->GetItemText(0, 1), u"东方水业"_s);
    EXPECT_EQ(returns.PlainList()->GetItemText(0, 9), u"60.00"_s);
    EXPECT_EQ(returns.StatusText(), u"退货金额: 60.00"_s);

    // Stocked in from the list's editor: one box is twelve bottles, and only once.
    returns.PlainList()->setCurrentIndex(returns.PlainList()->model()->index(0, 0));
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* r) {
        r->OnStockIn();
        r->OnOK();
        return Confirmed(r);
    });
    returns.OnModifyReturn();
    EXPECT_DOUBLE_EQ(LoadProduct(water.productid).curstoragenum, 12.0);
    EXPECT_EQ(Count(u"select count(*) as n from instorage where productid = ? and innum = 12 and "
                    u"unitpercent = 1 and productunit = '瓶' and isproc = 1"_s,
                    {water.productid}),
              1);
    returns.PlainList()->setCurrentIndex(returns.PlainList()->model()->index(0, 0));
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* r) {
        EXPECT_FALSE(r->notInStockRadio->isEnabled());
        r->notInStockRadio->setChecked(true); // ticking "退货未入库" again does not reopen it
        r->OnStockRadio();
        EXPECT_EQ(r->stockStatus, 1);
        r->OnStockIn();
        r->OnOK();
        return Confirmed(r);
    });
    returns.OnModifyReturn();
    EXPECT_DOUBLE_EQ(LoadProduct(water.productid).curstoragenum, 12.0);
    EXPECT_EQ(Count(u"select count(*) as n from instorage"_s), 1);
    EXPECT_EQ(Count(u"select count(*) as n from returngoods where returnproductstatus = 1"_s), 1);
    // Asked once more with a bill read before it went into stock, the store refuses.
    ReturnGoodsInfo stale = LoadRowsWhere<ReturnGoodsInfo>(u"1 = 1"_s, {}).front();
    stale.returnproductstatus = 0;
    std::vector<ReturnProductInfo> staleLines =
        LoadRowsWhere<ReturnProductInfo>(u"returngoodid = ?"_s, {stale.returngoodsid});
    const ReturnStockIn again{};
    EXPECT_FALSE(StoreReturnBill(stale, staleLines, &again));
    EXPECT_EQ(messages.Last(), u"退货已入库，不能再次入库"_s);
    EXPECT_EQ(Count(u"select count(*) as n from instoragebill"_s), 1);
}

TEST_F(ReturnFromOrderTest, TheOrderEditorOfAStoredOrderBooksAReturnAndKeepsItsMark)
{
    OrderEditRequest request;
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EXPECT_TRUE(d->addReturnButton->isHidden()); // a new order has nothing to return yet
        EnterOrderOfTwoBoxes(d);
        d->OnOK();
        return Confirmed(d);
    });
    ChooseWaterInBoxes();
    ASSERT_TRUE(RunOrderEditor(nullptr, request));
    const int id = request.order.transactionid;

    OrderEditRequest modify;
    modify.order = LoadTransaction(id);
    modify.lines = LoadTransactionProducts(id);
    modify.modify = true;
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EXPECT_FALSE(d->addReturnButton->isHidden());
        d->addReturnButton->click();
        d->OnOK();
        return Confirmed(d);
    });
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* r) {
        EXPECT_EQ(r->refundEdit->text(), u"120.00"_s);
        r->OnOK();
        return Confirmed(r);
    });
    ASSERT_TRUE(RunOrderEditor(nullptr, modify));
    // The order's OK after the return keeps the return mark it got.
    EXPECT_EQ(LoadTransaction(id).isreturn, 1);
    EXPECT_EQ(LoadTransaction(id).returnmonery, 120.0);

    // A member without the right to change returns is told so; nothing is booked.
    LogInAsMember(u"李四"_s);
    EXPECT_FALSE(AddReturnFromOrder(nullptr, id));
    EXPECT_EQ(messages.Last(), u"您没有权限修改退货记录"_s);
    EXPECT_EQ(Count(u"select count(*) as n from returngoods"_s), 1);
}

// A return booked from the order editor of the order list marks the order's row at once, even
// when the editor itself is then cancelled; an order deleted by another member leaves the list
// when it is to be changed.
TEST_F(ReturnFromOrderTest, TheOrderListShowsAReturnBookedFromTheOrderEditor)
{
    constexpr int kReturnCell = 20; // 是否退货
    TransactionInfo deal = Order(u"桌子订单"_s, u"张三"_s, u"2026-12-10 09:00:00"_s);
    deal.compname = u"东方水业"_s;
    const TransactionInfo order = AddOrder(deal, u"桌子"_s);
    const TransactionInfo other =
        AddOrder(Order(u"椅子订单"_s, u"张三"_s, u"2026-12-09 09:00:00"_s), u"椅子"_s);
    CTransactionView orders;
    orders.resize(1200, 700);
    orders.OnInitialUpdate();
    ASSERT_EQ(orders.List()->GetRecords()->GetCount(), 2);
    const auto rowOf = [&orders](int id) -> ReportRecord* {
        for (ReportRecord* r : orders.List()->GetDisplayedRecords())
            if (orders.OrderOf(r).transactionid == id)
                return r;
        return nullptr;
    };
    ASSERT_TRUE(rowOf(order.transactionid));
    EXPECT_EQ(static_cast<CMessageRecord*>(rowOf(order.transactionid))->CellText(kReturnCell), u"无退货"_s);

    ASSERT_TRUE(orders.List()->SetFocusedRecord(rowOf(order.transactionid)));
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        d->addReturnButton->click();
        return int(IDCANCEL);
    });
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* r) {
        r->OnOK();
        return Confirmed(r);
    });
    orders.ModifyTransaction();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    ASSERT_EQ(LoadTransaction(order.transactionid).isreturn, 1);
    ReportRecord* row = rowOf(order.transactionid);
    ASSERT_TRUE(row);
    EXPECT_EQ(static_cast<CMessageRecord*>(row)->CellText(kReturnCell), u"有退货"_s);
    EXPECT_EQ(orders.OrderOf(row).isreturn, 1);
    // The loaded order too, which a refill shows.
    for (const TransactionInfo& loaded : orders.Orders())
        EXPECT_EQ(loaded.isreturn, loaded.transactionid == order.transactionid ? 1 : 0);

    // Deleted elsewhere: 修改 takes the row out instead of opening the editor.
    ASSERT_EQ(
        g_localDb.ExecSql(u"delete from transactionlog where transactionid = ?"_s, {other.transactionid}), 1);
    ASSERT_TRUE(orders.List()->SetFocusedRecord(rowOf(other.transactionid)));
    orders.ModifyTransaction();
    EXPECT_EQ(messages.Last(), u"该订单已被删除"_s);
    EXPECT_EQ(orders.List()->GetRecords()->GetCount(), 1);
    EXPECT_FALSE(rowOf(other.transactionid));
    EXPECT_EQ(orders.Orders().size(), 1u);
}

TEST_F(ReturnFromOrderTest, StockInChecksTheRightsBeforeWritingAnything)
{
    ReturnGoodsInfo bill;
    bill.compname = u"东方水业"_s;
    bill.addperson = u"王五"_s;
    ReturnProductInfo line;
    line.productid = water.productid;
    line.productname = water.productname;
    line.num = 2;
    line.unitpercent = 12;
    std::vector<ReturnProductInfo> lines{line};
    ASSERT_TRUE(StoreReturnBill(bill, lines));

    struct Case
    {
        int modify, modifyOthers;
        const char16_t* message;
    };
    const Case cases[] = {
        {0, 0, u"您没有权限修改退货记录"},
        {1, 0, u"您没有权限修改他人的退货记录"},
    };
    for (const Case& c : cases) {
        LogInAsMember(u"李四"_s);
        g_currentUser.rights.modifyReturn = c.modify;
        g_currentUser.rights.modifyOthersReturn = c.modifyOthers;
        CDialogReturnGoods dialog;
        dialog.isModify = 1;
        dialog.returnInfo = bill;
        dialog.lines = lines;
        dialog.OnInitDialog();
        dialog.OnStockIn();
        EXPECT_EQ(messages.Last(), QString::fromUtf16(c.message));
        EXPECT_EQ(Count(u"select count(*) as n from instoragebill"_s), 0);
        EXPECT_EQ(Count(u"select count(*) as n from instorage"_s), 0);
        EXPECT_DOUBLE_EQ(LoadProduct(water.productid).curstoragenum, 0.0);
        EXPECT_EQ(LoadReturnGoods(bill.returngoodsid).returnproductstatus, 0);
    }
}

TEST_F(ReturnFromOrderTest, AFailedStoreKeepsTheReturnEditorOpenWithWhatWasTyped)
{
    ASSERT_TRUE(g_localDb.Execute(u"create trigger refuse before insert on returnproduct "
                                  u"begin select raise(abort, 'refused'); end"_s));
    TransactionInfo order = AddOrder(Order(u"订单"_s, u"张三"_s, u"2026-12-10 09:00:00"_s), u"桌子"_s);
    CDialogReturnGoods dialog;
    dialog.returnInfo.tradeid = order.transactionid;
    dialog.returnInfo.compname = u"甲公司"_s;
    dialog.lines = ReturnLinesFromOrder(LoadTransactionProducts(order.transactionid));
    dialog.OnInitDialog();
    dialog.reasonEdit->setPlainText(u"坏了"_s);
    dialog.OnOK();
    EXPECT_EQ(messages.Last(), u"保存退货记录失败"_s);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.reasonEdit->toPlainText(), u"坏了"_s);
    EXPECT_EQ(Count(u"select count(*) as n from returngoods"_s), 0);
    EXPECT_EQ(LoadTransaction(order.transactionid).isreturn, 0);
    // The number is not used up by a bill that was not stored.
    EXPECT_TRUE(GetProfileString(ConfigPath(u"dlgReturn.ini"_s), u"PrintNo"_s, u"curcount"_s).isEmpty());

    ASSERT_TRUE(g_localDb.Execute(u"drop trigger refuse"_s));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Count(u"select count(*) as n from returngoods where returnreason = '坏了'"_s), 1);
    EXPECT_EQ(GetProfileString(ConfigPath(u"dlgReturn.ini"_s), u"PrintNo"_s, u"curcount"_s), u"1"_s);
}

} // namespace
