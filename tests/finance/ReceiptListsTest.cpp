/*
 * Checks that receipts and payments keep the paid state of orders and purchases right, whether
 * they are added, modified, moved or deleted, and that the lists and tabs show the matching rows
 * and totals. A typical test inserts a bill, opens its list or a tab, queues a script for the
 * editor and then runs a list command, which opens that editor. It then compares three things: the
 * stored bill, the copy the dialog holds and the status text. The script and the message answers
 * have to be set up before the command that uses them. The last tests cover filters, cost columns
 * and advances.
 */
#include "ReceiptFixture.h"

#include "common/CustomerTabPages.h"
#include "common/hooks/FinanceDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "common/listpage/FilterStrip.h"
#include "data/CustomerRows.h"
#include "finance/AdvanceDeductions.h"
#include "finance/DialogOtherCostRecvColumn.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogPayRecordList.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/DialogYingShouRecordList.h"
#include "finance/PageDialogYingShouRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptStore.h"
#include "finance/YingShouRecordView.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QTableWidget>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

class ReceiptListsTest : public ReceiptTest
{
protected:
    // Stores a record without any editor. Type 0 puts the amount into inmoneyrecord, any other
    // type into outmoneyrecord. Storing also updates the bill named by tradeid: 60 received on an
    // order of 100 leaves 40 outstanding. A tradeid of 0 names no bill.
    static int Stored(int type, double amount, int yewutype, int tradeid,
                      const QString& compname = u"甲公司"_s,
                      const QString& owetime = u"2026-03-20 09:00:00"_s, int customerid = 5)
    {
        YingShouRecordInfo r;
        r.type = type;
        (type == 0 ? r.inmoneyrecord : r.outmoneyrecord) = amount;
        r.yewutype = yewutype;
        r.tradeid = tradeid;
        r.customerid = customerid;
        r.compname = compname;
        r.owetime = owetime;
        r.addpersion = u"张三"_s;
        r.yingshoutype = type == 0 ? u"销售收入"_s : u"货款"_s;
        EXPECT_TRUE(StoreYingShouRecord(r));
        // The store writes the new id into the record it is given.
        return r.yingshourecordid;
    }

    // The assertion ends only this helper when the row can't be focused; the calling test runs on.
    static void SelectRow(CMyReport* list, int row)
    {
        ASSERT_TRUE(list->SetFocusedRecord(list->GetRecords()->GetAt(row)));
    }

    // Adds through the list of a bill, whose editor has the bill's counterparty fixed: the chooser
    // cannot be reached, and what it would do changes nothing.
    template <class Editor>
    static void AddWithPayerFixed(DialogScript& script, CReceiptListPage* page, const QString& category)
    {
        // No amount is typed, so OK succeeds only because the editor comes up with the bill's
        // outstanding amount. A test calls SupplierChosen first with another supplier, so that a
        // payer changed by mistake would show in the stored record.
        script.Next<Editor>([category](Editor* e) {
            EXPECT_FALSE(e->chooser->isEnabled());
            EXPECT_TRUE(e->counterpartyEdit->isReadOnly());
            e->ChooseSupplier(); // what the chooser would do if it could be reached
            e->categoryTree->SelectPath(category);
            e->OnOK();
            return Accepted(e);
        });
        page->RunCommand(ListCommand::Add);
    }

    // Takes the highest id as the newest record, so call it before anything else is stored.
    static YingShouRecordInfo LastStored()
    {
        return LoadRowById<YingShouRecordInfo>(
            Count(u"select max(yingshourecordid) as n from yingshourecord"_s));
    }

    // What the editor of a bill's own list offered and showed in its bill box when 添加 stored a
    // record through it.
    struct BillBoxSeen
    {
        QStringList offered;
        // Starts as true so that a test expecting a locked box fails if the editor never opened.
        bool choosable = true;
        QString shown;
        int shownId = 0;
    };
    template <class Editor>
    static BillBoxSeen AddSeeingTheBillBox(DialogScript& script, CReceiptListPage* page)
    {
        BillBoxSeen seen;
        // The values are copied out while the editor is open, into a local that outlives the
        // command below. The script therefore has to run before RunCommand returns.
        script.Next<Editor>([&seen](Editor* e) {
            for (int i = 0; i < e->linkCombo->count(); ++i)
                seen.offered << e->linkCombo->itemText(i);
            seen.choosable = e->linkCombo->isEnabled();
            seen.shown = e->linkCombo->currentText();
            seen.shownId = e->linkCombo->currentData().toInt();
            // One template serves both editors; the kind tells which category tree is there to
            // select from.
            e->categoryTree->SelectPath(e->Kind().type == 1 ? u"货款"_s : u"销售收入"_s);
            e->OnOK();
            return Accepted(e);
        });
        page->RunCommand(ListCommand::Add);
        return seen;
    }

    // The supplier chooser answers with this supplier.
    static void SupplierChosen(int id, const QString& name)
    {
        // The id and name are captured by value because the chooser is called after this helper
        // has returned. Returning true reports that a supplier was picked.
        ChooseSupplierDialog().Install([id, name](SupplierInfo& chosen) {
            chosen.suppliertabletid = id;
            chosen.suppliercomp = name;
            return true;
        });
    }
};

TEST_F(ReceiptListsTest, AnOrdersReceiptsKeepItsPaidStateInStep)
{
    const int order = Order(100, 1);
    TransactionInfo shown = LoadTransaction(order);
    MessageLog log;
    DialogScript script;
    // The dialog works on its own copy of the order, which is why later checks read
    // dlg.transaction and not the variable it was made from.
    CDialogYingShouRecordList dlg(shown);
    EXPECT_EQ(dlg.page->StatusText(), u"数目: 0, 收款: 0.00"_s);

    // Paying the outstanding amount; the customer's other order stays unpaid.
    const int other = Order(70, 1, u"NO: 2"_s);
    // The editor proposes the outstanding 100 and the order's customer, so only the category is
    // left to choose.
    script.Next<CDialogYingShouRecord>([&](CDialogYingShouRecord* e) {
        EXPECT_EQ(e->amountEdit->text(), u"100.00"_s);
        EXPECT_EQ(e->counterpartyEdit->text(), u"甲公司"_s);
        e->categoryTree->SelectPath(u"销售收入"_s);
        e->OnOK();
        return Accepted(e);
    });
    dlg.page->RunCommand(ListCommand::Add);
    EXPECT_EQ(OrderState(order), u"1|100.00|0.00|1"_s);
    EXPECT_EQ(OrderState(other), u"0|0.00|70.00|0"_s);
    EXPECT_EQ(dlg.transaction.ispaid, 1);
    EXPECT_EQ(dlg.transaction.tradestatus, 1);
    // A list that has just been opened labels its total 收款; after a command has changed it, the
    // label is 金额.
    EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 金额: 100.00"_s);
    EXPECT_EQ(
        Count(u"select count(*) as n from yingshourecord where tradeid = ? and sellno = 'NO: 1'"_s, {order}),
        1);

    // 100 → 60.
    SelectRow(dlg.page->List(), 0);
    script.Next<CDialogYingShouRecord>([](CDialogYingShouRecord* e) {
        e->amountEdit->setText(u"60"_s);
        e->OnOK();
        return Accepted(e);
    });
    dlg.page->RunCommand(ListCommand::Modify);
    // The state works in both directions: with 60 of 100 received, 40 is owed again and both
    // ispaid and tradestatus fall back to 0.
    EXPECT_EQ(OrderState(order), u"0|60.00|40.00|0"_s);
    EXPECT_DOUBLE_EQ(dlg.transaction.yingshouprice, 40.0);
    EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 金额: 60.00"_s);

    // Deleting with nothing selected asks the one question, deletes nothing and, answered Yes,
    // writes the order's paid state from its stored receipts (here made stale behind its back).
    ASSERT_TRUE(g_localDb.Execute(
        u"update transactionlog set ispaid = 1, areadyrecvprice = 0, yingshouprice = 0 where transactionid = ?"_s,
        {order}));
    dlg.page->List()->clearSelection();
    // This answer serves the first question only. It leaves the stale values alone, which shows
    // that the recomputation depends on the confirmation. The second delete gets no answer of its
    // own and goes ahead as if told Yes.
    log.Answer(IDNO);
    dlg.page->RunCommand(ListCommand::Delete);
    EXPECT_EQ(OrderState(order), u"1|0.00|0.00|0"_s);
    dlg.page->RunCommand(ListCommand::Delete);
    EXPECT_EQ(log.Texts(), (QStringList{u"您确定要删除？"_s, u"您确定要删除？"_s}));
    // Recomputed from the one stored receipt: 60 received, 100 - 60 = 40 outstanding.
    EXPECT_EQ(OrderState(order), u"0|60.00|40.00|0"_s);
    EXPECT_DOUBLE_EQ(dlg.transaction.yingshouprice, 40.0);
    EXPECT_EQ(dlg.page->List()->GetRecords()->GetCount(), 1);

    // A failed delete is reported and the row stays.
    SelectRow(dlg.page->List(), 0);
    log.Clear();
    log.Answer(IDYES);
    {
        // The block limits the refusal to this one delete.
        RefusingTrigger refuse(u"before delete on yingshourecord"_s);
        dlg.page->RunCommand(ListCommand::Delete);
    }
    EXPECT_TRUE(log.Contains(u"删除收支记录失败"_s));
    EXPECT_EQ(dlg.page->List()->GetRecords()->GetCount(), 1);
    // The refused delete must not touch the order either, since its receipt of 60 still exists.
    EXPECT_EQ(OrderState(order), u"0|60.00|40.00|0"_s);
}

// The order counts its customer's receipts: one added from its list is his, and stays counted
// when the list is opened again.
TEST_F(ReceiptListsTest, AReceiptAddedToAnOrderIsPaidByItsCustomer)
{
    const int order = Order(100, 1);
    // Supplier 9 is what the record would name if the locked chooser had any effect; customer 5 is
    // expected below.
    SupplierChosen(9, u"乙供应"_s);
    MessageLog log;
    DialogScript script;
    {
        // The first dialog is closed before the second opens, so the second can only show what was
        // stored.
        CDialogYingShouRecordList dlg(LoadTransaction(order));
        AddWithPayerFixed<CDialogYingShouRecord>(script, dlg.page, u"销售收入"_s);
        EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 金额: 100.00"_s);
    }
    const YingShouRecordInfo r = LastStored();
    EXPECT_EQ(r.customerid, 5);
    EXPECT_EQ(r.yewutype, 0);
    EXPECT_EQ(r.compname, u"甲公司"_s);
    EXPECT_EQ(OrderState(order), u"1|100.00|0.00|1"_s);
    CDialogYingShouRecordList again(LoadTransaction(order));
    EXPECT_EQ(again.page->StatusText(), u"数目: 1, 收款: 100.00"_s);
    // An editor that refuses its input would report it in a message, so an empty log means that OK
    // went through without complaint. The texts are printed on failure to show what was said.
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u" / "_s).toStdString();
}

TEST_F(ReceiptListsTest, MovingAReceiptToAnotherOrderRecomputesBoth)
{
    const int first = Order(100);
    const int second = Order(60, 1, u"NO: 2"_s);
    // Pays 60 of the first order's 100. The second order costs exactly 60, so the same receipt
    // settles it in full once it is moved.
    Stored(0, 60, 0, first);
    EXPECT_EQ(OrderState(first), u"0|60.00|40.00|0"_s);
    MessageLog log;
    DialogScript script;
    auto view = Open<CYingShouRecord>(u"CYingShouRecord"_s);
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
    SelectRow(view->List(), 0);
    script.Next<CDialogYingShouRecord>([&](CDialogYingShouRecord* e) {
        EXPECT_EQ(e->linkCombo->currentData().toInt(), first);
        // The box is searched by order id, not by the text shown.
        e->linkCombo->setCurrentIndex(e->linkCombo->findData(second));
        e->OnOK();
        return Accepted(e);
    });
    view->RunCommand(ListCommand::Modify);
    // Both orders have to be recomputed: the first loses its 60 and owes 100 again, the second
    // gains 60 and owes nothing. Updating only the newly named order would leave the first with
    // money it no longer has.
    EXPECT_EQ(OrderState(first), u"0|0.00|100.00|0"_s);
    EXPECT_EQ(OrderState(second), u"1|60.00|0.00|1"_s);
    // Deleting it here leaves no order stale either.
    SelectRow(view->List(), 0);
    log.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(OrderState(second), u"0|0.00|60.00|0"_s);
    EXPECT_EQ(view->StatusText(), u"数目: 0, 总收入: 0.00, 总支出: 0.00, 盈亏: 0.00"_s);
}

// A bill is paid by its own counterparty. The customer's tab lets the user give a receipt
// another payer: the order it named then goes, and the tab lists only what it reads again.
TEST_F(ReceiptListsTest, AReceiptGivenAnotherPayerInTheTabNamesNoOrder)
{
    SupplierChosen(9, u"乙供应"_s);
    ChooseMembersDialog().Install([](std::vector<DeptMemberInfo>& chosen) {
        // The last value, 3, is the id that the stored record is expected to carry as its
        // customerid.
        chosen.push_back({0, {}, {}, u"王五"_s, 3});
        return true;
    });
    struct Case
    {
        const char* name;
        // A pointer to a member function lets one loop drive each way of choosing a payer; null
        // skips the step.
        void (CMoneyRecordEditor::*choose)(); // the payer switched to; none: the customer stays
        // The expected yewutype: 0 for a customer, 1 for a supplier, 2 for a member. The id beside
        // it is only meaningful together with this kind.
        int kind;
        int id;
        bool namesOrder;
        QString status; // of the tab, after adding and when opened again
    };
    const Case cases[] = {
        {"the customer pays", nullptr, 0, 5, true, u"数目: 1, 总收入: 100.00, 总支出: 0.00, 盈亏: 100.00"_s},
        {"a supplier pays", &CMoneyRecordEditor::ChooseSupplier, 1, 9, false,
         u"数目: 0, 总收入: 0.00, 总支出: 0.00, 盈亏: 0.00"_s},
        {"a member pays", &CMoneyRecordEditor::ChooseMember, 2, 3, false,
         u"数目: 0, 总收入: 0.00, 总支出: 0.00, 盈亏: 0.00"_s}};
    FinanceTabEditor editor;
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without records, because the tab's status counts everything it finds
        // for the customer. The orders of earlier cases stay, so the box is searched for this
        // case's own order.
        ASSERT_TRUE(g_localDb.Execute(u"delete from yingshourecord"_s));
        const int order = Order(100);
        MessageLog log;
        DialogScript script;
        std::unique_ptr<QWidget> made(CreateCustomerTabPage(u"财务记录"_s, editor, &parent));
        auto* tab = qobject_cast<CPageDialogYingShouRecord*>(made.get());
        ASSERT_TRUE(tab);
        script.Next<CDialogYingShouRecord>([&](CDialogYingShouRecord* e) {
            EXPECT_TRUE(e->chooser->isEnabled());
            // The order is linked before the payer changes, so that the change has a link to
            // clear. In the other order the check below would pass without proving anything.
            e->linkCombo->setCurrentIndex(e->linkCombo->findData(order));
            if (c.choose)
                (e->*c.choose)();
            // An id of 0 means that no bill is linked.
            EXPECT_EQ(e->linkCombo->currentData().toInt(), c.namesOrder ? order : 0);
            e->categoryTree->SelectPath(u"销售收入"_s);
            e->amountEdit->setText(u"100"_s);
            e->OnOK();
            return Accepted(e);
        });
        tab->RunCommand(ListCommand::Add);
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u" / "_s).toStdString();
        const YingShouRecordInfo r = LastStored();
        EXPECT_EQ(r.yewutype, c.kind);
        EXPECT_EQ(r.customerid, c.id);
        EXPECT_EQ(r.tradeid, c.namesOrder ? order : 0);
        EXPECT_EQ(r.sellno, c.namesOrder ? u"NO: 1"_s : QString());
        // With another payer the 100 is still stored, but the order counts none of it and stays
        // fully outstanding.
        EXPECT_EQ(OrderState(order), c.namesOrder ? u"1|100.00|0.00|1"_s : u"0|0.00|100.00|0"_s);
        EXPECT_EQ(tab->StatusText(), c.status);
        // A second tab reads the records from the database, so equal status texts show that the
        // first tab kept no row a reopened one would drop.
        std::unique_ptr<QWidget> again(CreateCustomerTabPage(u"财务记录"_s, editor, &parent));
        EXPECT_EQ(qobject_cast<CPageDialogYingShouRecord*>(again.get())->StatusText(), c.status);
    }
}

// Modified to another payer, a receipt leaves its order: the order counts it no more, and the
// order's list no longer shows it, as it would not when opened again.
TEST_F(ReceiptListsTest, AReceiptModifiedToAnotherPayerLeavesItsOrder)
{
    const int order = Order(100);
    // The receipt pays the order in full, so losing it shows in each column of the state.
    const int id = Stored(0, 100, 0, order);
    EXPECT_EQ(OrderState(order), u"1|100.00|0.00|1"_s);
    SupplierChosen(9, u"乙供应"_s);
    MessageLog log;
    DialogScript script;
    CDialogYingShouRecordList dlg(LoadTransaction(order));
    SelectRow(dlg.page->List(), 0);
    script.Next<CDialogYingShouRecord>([&](CDialogYingShouRecord* e) {
        EXPECT_EQ(e->linkCombo->currentData().toInt(), order);
        e->ChooseSupplier();
        // The link goes as soon as the payer is chosen, before OK, so the user sees that the
        // receipt will name no order.
        EXPECT_EQ(e->linkCombo->currentData().toInt(), 0);
        e->OnOK();
        return Accepted(e);
    });
    dlg.page->RunCommand(ListCommand::Modify);
    // Loaded by the id from the start, which also checks that Modify changed the existing record
    // and did not replace it with a new one.
    const YingShouRecordInfo r = LoadRowById<YingShouRecordInfo>(id);
    EXPECT_EQ(r.yewutype, 1);
    EXPECT_EQ(r.tradeid, 0);
    EXPECT_EQ(r.sellno, QString());
    EXPECT_EQ(OrderState(order), u"0|0.00|100.00|0"_s);
    // The dialog's own copy has to follow as well, or it would still show the order as paid.
    EXPECT_EQ(dlg.transaction.ispaid, 0);
    EXPECT_EQ(dlg.page->List()->GetRecords()->GetCount(), 0);
    EXPECT_EQ(dlg.page->StatusText(), u"数目: 0, 金额: 0.00"_s);
}

// A purchase is paid to its own supplier: its payments list fixes the payee, as an order's
// receipts list fixes the payer, and what is added is listed and counted again when reopened.
TEST_F(ReceiptListsTest, APaymentAddedToAPurchaseIsPaidToItsSupplier)
{
    const int purchase = Purchase(1000);
    // Supplier 11 differs from the purchase's supplier 9, so a payee changed by mistake would show
    // in the stored record.
    SupplierChosen(11, u"丙供应"_s);
    MessageLog log;
    DialogScript script;
    {
        CDialogPayRecordList dlg(LoadPurchase(purchase));
        AddWithPayerFixed<CDialogPayRecord>(script, dlg.page, u"货款"_s);
        EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 金额: 1000.00"_s);
        EXPECT_EQ(dlg.currentPurchase.haspaid, 1);
    }
    const YingShouRecordInfo r = LastStored();
    EXPECT_EQ(r.customerid, 9);
    EXPECT_EQ(r.yewutype, 1);
    EXPECT_EQ(r.tradeid, purchase);
    EXPECT_EQ(r.compname, u"乙供应"_s);
    // Paid in full with no goods to come, the purchase moves to status 2.
    EXPECT_EQ(PurchaseState(purchase), u"1|0.00|2"_s);
    CDialogPayRecordList again(LoadPurchase(purchase));
    EXPECT_EQ(again.page->StatusText(), u"数目: 1, 付款总额: 1000.00"_s);

    // Deleting with nothing selected, answered Yes, writes the paid state from the stored
    // payments (here made stale behind the list's back).
    ASSERT_TRUE(g_localDb.Execute(u"update purchase set haspaid = 0, needpay = 1000 where purchaseid = ?"_s,
                                  {purchase}));
    // With no row selected, the command can only recompute. The payment of 1000 is still stored,
    // so haspaid returns to 1 and needpay to 0.
    again.page->List()->clearSelection();
    again.page->RunCommand(ListCommand::Delete);
    EXPECT_EQ(log.Texts(), QStringList{u"您确定要删除？"_s});
    EXPECT_EQ(PurchaseState(purchase), u"1|0.00|2"_s);
    EXPECT_EQ(again.currentPurchase.haspaid, 1);
    EXPECT_EQ(again.page->List()->GetRecords()->GetCount(), 1);
}

// A purchase's payments (and an order's receipts) are that bill's: its editor offers the bill alone,
// though its supplier (customer) has others, and the record is stored against the bill it shows.
TEST_F(ReceiptListsTest, ABillsOwnListOffersThatBillAloneAndStoresWhatItShows)
{
    const int purchase = Purchase(1000);
    const int otherPurchase = Purchase(500);
    // Purchase gives every row the number CG-1; without this change the box's text could not tell
    // the two purchases apart.
    ASSERT_TRUE(g_localDb.Execute(u"update purchase set purchaseno = 'CG-2' where purchaseid = ?"_s,
                                  {otherPurchase}));
    const int order = Order(100, 1, u"NO: 1"_s);
    // Its id is not needed: the order exists only so that the customer has a second bill the box
    // must leave out.
    Order(70, 1, u"NO: 2"_s);
    MessageLog log;
    DialogScript script;
    struct Case
    {
        const char* list;
        // A function and not a result, so that each list is opened and used inside the loop, under
        // its own trace. The bills, log and script captured by reference outlive the table's use.
        std::function<BillBoxSeen()> add;
        int bill;
        QString number;
    };
    const Case cases[] = {
        {"付款记录",
         [&] {
             CDialogPayRecordList dlg(LoadPurchase(purchase));
             return AddSeeingTheBillBox<CDialogPayRecord>(script, dlg.page);
         },
         purchase, u"CG-1"_s},
        {"收款列表",
         [&] {
             CDialogYingShouRecordList dlg(LoadTransaction(order));
             return AddSeeingTheBillBox<CDialogYingShouRecord>(script, dlg.page);
         },
         order, u"NO: 1"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const BillBoxSeen seen = c.add();
        // Comparing the whole list shows both that the bill is offered and that the other one is
        // not.
        EXPECT_EQ(seen.offered, QStringList{c.number});
        EXPECT_FALSE(seen.choosable);
        EXPECT_EQ(seen.shown, c.number);
        EXPECT_EQ(seen.shownId, c.bill);
        const YingShouRecordInfo stored = LastStored();
        // The record is compared with what the box showed, so a box that shows one bill while
        // another is stored fails here.
        EXPECT_EQ(stored.tradeid, seen.shownId);
        EXPECT_EQ(stored.sellno, seen.shown);
    }
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u" / "_s).toStdString();
}

TEST_F(ReceiptListsTest, APurchasesPaymentsDecideItsPaidState)
{
    struct Case
    {
        const char* name;
        int needinstorage;
        int status;
        // Written as PurchaseState gives it: haspaid, needpay, purchasestatus.
        QString paidState; // after 400 elsewhere and 600 here
        QString afterDelete;
    };
    // Full payment sets haspaid in each case, but only the first moves to status 2. Goods still to
    // come keep it at 0, and a purchase under audit keeps its 1. Deleting the 600 leaves 400 paid
    // and 600 owed, with the status the case began with.
    const Case cases[] = {{"all stocked in", 0, 0, u"1|0.00|2"_s, u"0|600.00|0"_s},
                          {"goods still to come", 1, 0, u"1|0.00|0"_s, u"0|600.00|0"_s},
                          {"under audit", 0, 1, u"1|0.00|1"_s, u"0|600.00|1"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int purchase = Purchase(1000, c.needinstorage, c.status);
        // 400 linked from the income list as a customer's payment: counted, not listed.
        Stored(1, 400, 0, purchase);
        MessageLog log;
        DialogScript script;
        PurchaseInfo shown = LoadPurchase(purchase);
        CDialogPayRecordList dlg(shown);
        EXPECT_EQ(dlg.page->List()->GetRecords()->GetCount(), 0);
        script.Next<CDialogPayRecord>([](CDialogPayRecord* e) {
            // The proposed amount is 1000 - 400 = 600: the earlier payment reduces it although
            // this list doesn't show it.
            EXPECT_EQ(e->amountEdit->text(), u"600.00"_s);
            EXPECT_EQ(e->counterpartyEdit->text(), u"乙供应"_s);
            EXPECT_EQ(e->linkCombo->currentText(), u"CG-1"_s);
            e->categoryTree->SelectPath(u"货款"_s);
            e->OnOK();
            return Accepted(e);
        });
        dlg.page->RunCommand(ListCommand::Add);
        EXPECT_EQ(PurchaseState(purchase), c.paidState);
        // The dialog's copy is held to the same string as the stored row, so the two can't drift
        // apart after an add.
        EXPECT_EQ(u"%1|%2|%3"_s.arg(dlg.currentPurchase.haspaid)
                      .arg(dlg.currentPurchase.needpay, 0, 'f', 2)
                      .arg(dlg.currentPurchase.purchasestatus),
                  c.paidState);
        // The total covers listed rows only, so it reads 600.00 while the purchase counts 1000
        // paid.
        EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 金额: 600.00"_s);
        SelectRow(dlg.page->List(), 0);
        log.Answer(IDYES);
        dlg.page->RunCommand(ListCommand::Delete);
        EXPECT_EQ(PurchaseState(purchase), c.afterDelete);
    }
}

TEST_F(ReceiptListsTest, OverpayingAPurchaseLeavesANegativeAmountOwed)
{
    const int purchase = Purchase(1000);
    Stored(1, 1200, 1, purchase);
    // 1000 - 1200 = -200: the excess is kept as a negative amount and not cut off at zero, and the
    // purchase still counts as paid.
    EXPECT_EQ(PurchaseState(purchase), u"1|-200.00|2"_s);
    PurchaseInfo shown = LoadPurchase(purchase);
    CDialogPayRecordList dlg(shown);
    EXPECT_EQ(dlg.page->StatusText(), u"数目: 1, 付款总额: 1200.00"_s);
}

// A purchase's payment is recorded by whoever opens its payments, without the rights of receipts.
TEST_F(ReceiptListsTest, AddingAPaymentNeedsNoReceiptRight)
{
    LogInAs(u"赵六"_s, false, false);
    const int purchase = Purchase(1000);
    PurchaseInfo shown = LoadPurchase(purchase);
    MessageLog log;
    DialogScript script;
    CDialogPayRecordList dlg(shown);
    script.Next<CDialogPayRecord>([](CDialogPayRecord* e) {
        e->categoryTree->SelectPath(u"货款"_s);
        e->OnOK();
        return Accepted(e);
    });
    dlg.page->RunCommand(ListCommand::Add);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u" / "_s).toStdString();
    // One editor has to have opened; together with the empty log this shows that the command was
    // neither ignored nor refused.
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(PurchaseState(purchase), u"1|0.00|2"_s);
}

TEST_F(ReceiptListsTest, TheIncomeListFiltersByBoundValues)
{
    // The names hold characters with a meaning in SQL: % and _ are wildcards in LIKE, and a quote
    // ends a string. 100公司 and AXB are there to be matched by mistake if a wildcard is not taken
    // literally.
    const QString names[] = {u"100%公司"_s, u"A_B"_s, u"O'Brien"_s, u"100公司"_s, u"AXB"_s};
    for (const QString& n : names)
        Stored(0, 10, 0, 0, n);
    Stored(1, 4, 1, 0, u"O'Brien"_s);
    auto view = Open<CYingShouRecord>(u"CYingShouRecord"_s);
    // Five receipts of 10 and one payment of 4 give 50 - 4 = 46.
    EXPECT_EQ(view->StatusText(), u"数目: 6, 总收入: 50.00, 总支出: 4.00, 盈亏: 46.00"_s);
    CStripFilter* text = view->Filter(CYingShouRecord::kTextFilter);
    text->SetOn(true);
    text->SetCurrentIndex(1); // 往来单位
    const std::pair<QString, int> cases[] = {
        {u"%"_s, 1}, {u"_"_s, 1}, {u"'"_s, 2}, {u"100"_s, 2}, {u" "_s, 6}};
    for (const auto& [typed, rows] : cases) {
        SCOPED_TRACE(typed.toStdString());
        text->SetText(typed);
        view->OnQuery();
        EXPECT_EQ(static_cast<int>(view->Records().size()), rows);
    }
    // Switched off so that the counts below depend on the navigation alone.
    text->SetOn(false);

    // The navigation's type and categories, a quote among them.
    ASSERT_TRUE(g_localDb.Execute(u"update yingshourecord set yingshoutype = ? where compname = 'AXB'"_s,
                                  {u"利'息"_s}));
    NavigationEntry entry;
    entry.call = u"LoadRecords"_s;
    entry.filter = 0;
    // A record matches if it has one of the categories; the second one, which no record has, must
    // not empty the result.
    entry.values = {u"利'息"_s, u"不存在"_s};
    view->ApplyNavigation(entry);
    ASSERT_EQ(view->Records().size(), 1u);
    EXPECT_EQ(view->Records()[0].compname, u"AXB"_s);
    entry.filter = 1;
    // Without categories the entry selects by type alone, which leaves the single payment of 4.
    entry.values.clear();
    view->ApplyNavigation(entry);
    EXPECT_EQ(view->StatusText(), u"数目: 1, 总收入: 0.00, 总支出: 4.00, 盈亏: -4.00"_s);

    // Adding from the expense items opens the payment editor.
    DialogScript script;
    // Cancelling is enough, as the script is typed to the payment editor and the count below shows
    // that it ran.
    script.Next<CDialogPayRecord>([](CDialogPayRecord*) { return IDCANCEL; });
    view->RunCommand(ListCommand::Add);
    EXPECT_EQ(script.Count(), 1);
}

TEST_F(ReceiptListsTest, APlainMemberListsHisOwnEntriesOfTheDay)
{
    Stored(0, 10, 0, 0);
    // Has no condition, so it renames the author of every record stored so far. It must stay ahead
    // of the next two, which keep 张三.
    ASSERT_TRUE(g_localDb.Execute(u"update yingshourecord set addpersion = '李四'"_s));
    Stored(0, 20, 0, 0);                                        // 张三's
    Stored(0, 30, 0, 0, u"甲公司"_s, u"2026-03-19 09:00:00"_s); // yesterday
    LogInAs(u"张三"_s, false);
    auto view = Open<CYingShouRecord>(u"CYingShouRecord"_s);
    // Only the 20 is left: the 10 belongs to 李四 and the 30 to the day before.
    EXPECT_EQ(view->StatusText(), u"数目: 1, 总收入: 20.00, 总支出: 0.00, 盈亏: 20.00"_s);
}

TEST_F(ReceiptListsTest, TheCustomerTabTotalsTheCustomersSalesMoney)
{
    FinanceTabEditor editor;
    // Of these four records the tab takes the first two, 100 - 30 = 70. The third has the same
    // customerid but is a supplier's by its yewutype, and the fourth belongs to customer 6.
    Stored(0, 100, 0, 0, u"甲公司"_s, u"2026-03-01 09:00:00"_s);
    Stored(1, 30, 0, 0, u"甲公司"_s, u"2026-03-05 09:00:00"_s);
    Stored(1, 70, 1, 0, u"甲公司"_s, u"2026-03-06 09:00:00"_s); // a supplier's with the same id
    Stored(0, 1, 0, 0, u"乙公司"_s, u"2026-03-07 09:00:00"_s, 6);
    QWidget parent;
    std::unique_ptr<QWidget> made(CreateCustomerTabPage(u"财务记录"_s, editor, &parent));
    auto* tab = qobject_cast<CPageDialogYingShouRecord*>(made.get());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->StatusText(), u"数目: 2, 总收入: 100.00, 总支出: 30.00, 盈亏: 70.00"_s);
    EXPECT_EQ(tab->Records()[0].owetime, u"2026-03-05 09:00:00"_s); // newest first

    MessageLog log;
    DialogScript script;
    script.Next<CDialogYingShouRecord>([](CDialogYingShouRecord* e) {
        EXPECT_EQ(e->counterpartyEdit->text(), u"甲公司"_s);
        FillValid(e, u"15"_s);
        e->OnOK();
        return Accepted(e);
    });
    tab->RunCommand(ListCommand::Add);
    // The 15 joins the income: 115 - 30 = 85.
    EXPECT_EQ(tab->StatusText(), u"数目: 3, 总收入: 115.00, 总支出: 30.00, 盈亏: 85.00"_s);

    // A read-only editor adds nothing.
    editor.readOnly = true;
    std::unique_ptr<QWidget> shown(CreateCustomerTabPage(u"财务记录"_s, editor, &parent));
    auto* readOnly = qobject_cast<CPageDialogYingShouRecord*>(shown.get());
    ASSERT_TRUE(readOnly);
    readOnly->RunCommand(ListCommand::Add);
    readOnly->RunCommand(ListCommand::Delete);
    // Still the one editor from the first tab, so the read-only tab opened none.
    EXPECT_EQ(script.Count(), 1);
    // Four records stored at the start and one added through the first tab; the read-only tab's
    // commands change nothing.
    EXPECT_EQ(Count(u"select count(*) as n from yingshourecord"_s), 5);
}

TEST_F(ReceiptListsTest, TheOtherCostColumnsComeBackOnlyOnOk)
{
    // One cost column and one income column, both shown, so that the type cell can be checked for
    // each.
    std::vector<ColumnFieldInfo> columns(2);
    columns[0].dbname = u"selfcost0"_s;
    columns[0].caption = u"运费"_s;
    columns[0].isshow = 1;
    columns[1].dbname = u"selfrecv0"_s;
    columns[1].caption = u"服务费"_s;
    columns[1].isshow = 1;
    DialogScript script;
    script.Next<CDialogOtherCostRecvColumn>([](CDialogOtherCostRecvColumn* d) {
        EXPECT_EQ(d->table->item(0, 3)->text(), u"成本"_s);
        EXPECT_EQ(d->table->item(1, 3)->text(), u"收入"_s);
        // Both cells are changed before the dialog is closed without OnConfirm, so a dialog that
        // wrote edits straight into the caller's columns would be caught.
        d->table->item(0, 0)->setCheckState(Qt::Unchecked);
        d->table->item(1, 2)->setText(QString());
        return IDCANCEL; // closed
    });
    std::vector<ColumnFieldInfo> edited = columns;
    EXPECT_FALSE(OtherCostColumnsDialog().Open(edited));
    EXPECT_EQ(edited[0].isshow, 1);
    // Makes the same edits again, this time confirmed, so that OnConfirm is the only difference
    // between the two runs.
    script.Next<CDialogOtherCostRecvColumn>([](CDialogOtherCostRecvColumn* d) {
        d->table->item(0, 0)->setCheckState(Qt::Unchecked);
        d->table->item(1, 2)->setText(QString());
        d->OnConfirm();
        return Accepted(d);
    });
    EXPECT_TRUE(OtherCostColumnsDialog().Open(edited));
    EXPECT_EQ(edited[0].isshow, 0);
    EXPECT_EQ(edited[1].isshow, 1);
    // An emptied caption is accepted and comes back empty, while the column stays shown.
    EXPECT_EQ(edited[1].caption, QString());
}

TEST_F(ReceiptListsTest, AnAdvanceIsUsedByReceiptsAndDirectDeductions)
{
    const int account = Account(u"基本户"_s);
    Advance(account, 0, 1000, u"2026-03-01"_s);
    Advance(account, 1, 400, u"2026-03-01"_s);
    std::vector<PrePayShouInfo> advances(2);
    // The two advances are the only rows here, so the lowest id is the 1000 received and the
    // highest the 400 paid. Both ids must be read before the direct deduction is inserted, because
    // that adds a row to the same table and would become the highest.
    advances[0].prepayshouid = Count(u"select min(prepayshouid) as n from prepayshou"_s);
    advances[0].preshoumoney = 1000;
    advances[1].prepayshouid = Count(u"select max(prepayshouid) as n from prepayshou"_s);
    advances[1].inouttype = 1;
    advances[1].prepaymoney = 400;
    const int received = advances[0].prepayshouid;
    YingShouRecordInfo r;
    r.type = 0;
    r.inmoneyrecord = 300;
    // The receipt takes its whole 300 from the advance it names in prepayrecordid.
    r.decpremoney = 300;
    r.prepayrecordid = received;
    ASSERT_TRUE(StoreYingShouRecord(r));
    // A direct deduction is a row of the advances table itself: customerid holds the id of the
    // advance it draws on, and the amount is negative.
    ASSERT_TRUE(g_localDb.Execute(
        u"insert into prepayshou (customerid, preshoumoney, yewutype) values (?, -200, 3)"_s, {received}));
    ASSERT_TRUE(ComputeAdvanceDeductions(advances));
    // 300 through the receipt and 200 directly make 500 used, which leaves 1000 - 500 = 500.
    EXPECT_DOUBLE_EQ(advances[0].deductedmoney, 500.0);
    EXPECT_DOUBLE_EQ(advances[0].deductiblemoney, 500.0);
    // The advance paid out has no deductions, so its full 400 remains and nothing from the other
    // advance is counted against it.
    EXPECT_DOUBLE_EQ(advances[1].deductedmoney, 0.0);
    EXPECT_DOUBLE_EQ(advances[1].deductiblemoney, 400.0);
}

} // namespace
