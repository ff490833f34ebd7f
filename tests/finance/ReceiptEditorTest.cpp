/*
 * Drives the receipt and payment editors without showing them: OnInitDialog prepares the form, the
 * test fills it, and OnOK checks and stores it. Both editors are handled through
 * CMoneyRecordEditor where their rules match, with type 0 for receipts and 1 for payments. The
 * tests compare messages, the dialog result and stored rows, and also the bill counters and the
 * linked order or purchase, which may change just when the record itself is stored. The choosers
 * and the attachment window are replaced through their hooks.
 */
#include "ReceiptFixture.h"

#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/MessagingDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "data/CustomerRows.h"
#include "data/Money.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptStore.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Adds to the receipt fixture a way to read the bill counters.
class ReceiptEditorTest : public ReceiptTest
{
protected:
    // Reads the last number used from the editor's ini file. A counter that was never written
    // reads as 0.
    static int Counter(const QString& ini)
    {
        return GetProfileInt(ConfigPath(ini), u"PrintNo"_s, u"curcount"_s, 0);
    }
};

// One OK press on a new receipt or payment: what the form holds, and the one message shown (empty:
// it was stored).
struct OkCase
{
    const char* name;
    int type; // 0 receipt, 1 payment
    std::function<void(CMoneyRecordEditor*)> fill;
    QString message;
};

TEST_F(ReceiptEditorTest, OkChecksTheFormInOrderAndStoresOnlyWhatPasses)
{
    // Builds the fill step of a deduction case. It captures by value because the step runs later,
    // when these arguments are gone. Counterparty 5 agrees with the one FillValid enters, so the
    // question about a differing counterparty does not come up.
    const auto deducting = [](double deductible, const QString& amount, const QString& deduction) {
        return [=](CMoneyRecordEditor* d) {
            d->deductFromAdvance = 1;
            d->advanceCounterpartyId = 5;
            d->deductibleAmount = deductible;
            FillValid(d, amount);
            d->deductionEdit->setText(deduction);
        };
    };
    // Each case starts from a valid form and spoils one thing, so the message names the check that
    // stopped it. With 500 deductible, a deduction of 120 from an amount of 100 fails on the
    // amount alone. With 50 deductible, 50 passes and 50.01 is refused, so the limit itself is
    // still allowed.
    const OkCase cases[] = {
        {"no category", 0,
         [](CMoneyRecordEditor* d) {
             FillValid(d, u"10"_s);
             d->categoryTree->SelectPath({});
         },
         u"收入类别不能为空"_s},
        {"no payment category", 1,
         [](CMoneyRecordEditor* d) {
             FillValid(d, u"10"_s);
             d->categoryTree->SelectPath({});
         },
         u"付款类别不能为空"_s},
        {"a typed name is no counterparty", 0, [](CMoneyRecordEditor* d) { FillValid(d, u"10"_s, 0); },
         u"往来单位不能为空"_s},
        {"no amount", 0, [](CMoneyRecordEditor* d) { FillValid(d, u" "_s); }, u"收款金额不能为空"_s},
        {"no payment amount", 1, [](CMoneyRecordEditor* d) { FillValid(d, {}); }, u"付款金额不能为空"_s},
        {"text is no amount", 0, [](CMoneyRecordEditor* d) { FillValid(d, u"12元"_s); },
         TypedNumberRefusedText(u"收入金额"_s, u"12元"_s)},
        {"deduction above the amount", 1, deducting(500, u"100"_s, u"120"_s),
         u"付款总额：100.00 小于抵扣金额: 120.00"_s},
        {"receipt deduction above the amount", 0, deducting(500, u"100"_s, u"120"_s),
         u"收款总额：100.00 小于抵扣金额: 120.00"_s},
        {"deduction equal to the deductible", 0, deducting(50, u"80"_s, u"50"_s), {}},
        {"one cent more", 0, deducting(50, u"80"_s, u"50.01"_s),
         u"抵扣的金额: 50.01, 大于可以抵扣的金额: 50.00, 不能抵扣"_s},
        {"one cent more on a payment", 1, deducting(50, u"80"_s, u"50.01"_s),
         u"抵扣的金额: 50.01, 大于可以抵扣的金额: 50.00, 不能抵扣"_s},
        {"a negative deduction", 0, deducting(1000, u"500"_s, u"-300"_s), u"抵扣金额不能为负"_s},
        {"a negative deduction on a payment", 1, deducting(1000, u"500"_s, u"-0.01"_s),
         u"抵扣金额不能为负"_s},
        {"no deduction", 0, deducting(1000, u"500"_s, u"0"_s), {}},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the case before, so the count after OK is 1 for a stored record and 0
        // for a refused one.
        ASSERT_TRUE(g_localDb.Execute(u"delete from yingshourecord"_s));
        MessageLog log;
        std::unique_ptr<CMoneyRecordEditor> dlg;
        if (c.type == 0)
            dlg = std::make_unique<CDialogYingShouRecord>();
        else
            dlg = std::make_unique<CDialogPayRecord>();
        dlg->OnInitDialog();
        // The form is filled after OnInitDialog, which sets up the controls and their starting
        // values.
        c.fill(dlg.get());
        dlg->OnOK();
        // Compares the whole list of messages, so a second message after the first refusal would
        // fail the case too.
        EXPECT_EQ(log.Texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.message.isEmpty());
        EXPECT_EQ(Count(u"select count(*) as n from yingshourecord"_s), c.message.isEmpty() ? 1 : 0);
    }
}

// Outside deduction mode the record settles nothing from an advance, whatever the hidden box holds:
// all of it reaches the account.
TEST_F(ReceiptEditorTest, OnlyADeductionFromAnAdvanceIsStored)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(g_localDb.Execute(u"delete from yingshourecord"_s));
        MessageLog log;
        std::unique_ptr<CMoneyRecordEditor> dlg;
        if (type == 0)
            dlg = std::make_unique<CDialogYingShouRecord>();
        else
            dlg = std::make_unique<CDialogPayRecord>();
        dlg->OnInitDialog();
        FillValid(dlg.get(), u"500"_s);
        // The dialog is never shown, so isVisible would be false in any case. isVisibleTo tells
        // whether the box would appear if the dialog were shown.
        EXPECT_FALSE(dlg->deductionEdit->isVisibleTo(dlg.get()));
        // If this value were used, it would either be refused as negative or turn the money on the
        // account into 500 + 300 = 800. The stored 500 shows that it was ignored.
        dlg->deductionEdit->setText(u"-300"_s);
        dlg->OnOK();
        EXPECT_EQ(log.Texts(), QStringList{});
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        const YingShouRecordInfo r = LoadRowById<YingShouRecordInfo>(dlg->record.yingshourecordid);
        EXPECT_EQ(r.decpremoney, 0.0);
        EXPECT_EQ(type == 0 ? r.inbankmoney : r.outbankmoney, 500.0);
    }
}

TEST_F(ReceiptEditorTest, TheCounterpartyQuestionComesWhereEachEditorAsksIt)
{
    // The receipt asks before it looks at the amount, the payment after.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        MessageLog log;
        // Answers No to the question about the counterparty, which must end the OK without storing
        // anything.
        log.Answer(IDNO);
        std::unique_ptr<CMoneyRecordEditor> dlg;
        if (type == 0)
            dlg = std::make_unique<CDialogYingShouRecord>();
        else
            dlg = std::make_unique<CDialogPayRecord>();
        dlg->deductFromAdvance = 1;
        // Differs from the counterparty that FillValid enters, which is what raises the question.
        dlg->advanceCounterpartyId = 77;
        dlg->OnInitDialog();
        // The amount is left empty, so two things stand against storing. The first message shows
        // which check comes first: the receipt stops at the question, the payment at the amount.
        FillValid(dlg.get(), {});
        dlg->OnOK();
        const QString question = u"要抵扣的往来单位与预收单位不一致, 是否继续"_s;
        EXPECT_EQ(log.Texts(), type == 0 ? QStringList{question} : QStringList{u"付款金额不能为空"_s});
        EXPECT_NE(dlg->result(), QDialog::Accepted);
    }
}

TEST_F(ReceiptEditorTest, ModifyingAddsTheRecordsOwnDeductionToTheLimit)
{
    // A receipt of 80 with 30 taken from an advance. The 30 is already missing from what is left
    // of the advance, so a change must give it back before checking the limit.
    YingShouRecordInfo stored;
    stored.type = 0;
    stored.customerid = 5;
    stored.inmoneyrecord = 80;
    stored.decpremoney = 30;
    stored.yingshoutype = u"销售收入"_s;
    ASSERT_TRUE(StoreYingShouRecord(stored));
    // The accepted case runs first and stores a deduction of 50. The refused one starts from the
    // same copy in memory, with its 30, and must leave the row as the first case wrote it.
    for (const auto& [deduction, message] :
         {std::pair{u"50"_s, QString()},
          std::pair{u"50.01"_s, u"抵扣的金额: 50.01, 大于可以抵扣的金额: 50.00, 不能抵扣"_s}}) {
        MessageLog log;
        CDialogYingShouRecord dlg;
        dlg.isModify = 1;
        dlg.record = stored;
        dlg.deductFromAdvance = 1;
        dlg.advanceCounterpartyId = 5;
        // The limit is 20 + 30 = 50, so 50 passes and 50.01 is one cent too much.
        dlg.deductibleAmount = 20; // 20 left, and its own 30
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.amountEdit->text(), u"80.00"_s);
        dlg.deductionEdit->setText(deduction);
        dlg.OnOK();
        EXPECT_EQ(log.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }
    // 80 less the deduction of 50 leaves 30 for the account. Finding that row after both rounds
    // also shows that the refused one wrote nothing.
    EXPECT_EQ(
        Count(u"select count(*) as n from yingshourecord where decpremoney = 50 and inbankmoney = 30"_s), 1);
}

TEST_F(ReceiptEditorTest, APaymentIsStoredWithTheMoneyThatLeftTheAccount)
{
    // The account is created before the dialog is initialised, so the form can offer it.
    const int account = Account(u"基本户"_s);
    CDialogPayRecord dlg;
    dlg.OnInitDialog();
    dlg.deductFromAdvance = 1;
    dlg.advanceCounterpartyId = 5;
    dlg.deductibleAmount = 30;
    FillValid(&dlg, u"100"_s);
    // Adds a second level below 货款, to show that a path of two levels is stored by its last name
    // alone.
    dlg.categoryTree->AddItem(u"小类"_s, dlg.categoryTree->FindItemByText(u"货款"_s, false));
    dlg.categoryTree->SelectPath(u"货款/小类"_s);
    dlg.deductionEdit->setText(u"30"_s);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const YingShouRecordInfo r = LoadRowById<YingShouRecordInfo>(dlg.record.yingshourecordid);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.outmoneyrecord, 100.0);
    EXPECT_EQ(r.decpremoney, 30.0);
    // 30 of the 100 is settled from the advance, so 100 - 30 = 70 leaves the account. The two
    // incoming amounts stay at 0 for a payment.
    EXPECT_EQ(r.outbankmoney, 70.0);
    EXPECT_EQ(r.inmoneyrecord, 0.0);
    EXPECT_EQ(r.inbankmoney, 0.0);
    EXPECT_EQ(r.yingshoutype, u"小类"_s); // the last level of the path
    EXPECT_EQ(r.recvbankid, account);
    EXPECT_EQ(r.recvbankacc, u"基本户"_s);
    EXPECT_EQ(r.checkstatus, u"已收票"_s);
    EXPECT_EQ(r.addpersion, u"张三"_s);
}

TEST_F(ReceiptEditorTest, ANewNumberCountsOnOnlyWhenTheBillIsStored)
{
    // The clock is fixed because both the bill number and the stored time are made from it.
    m_clock->Set(QDateTime(QDate(2013, 4, 11), QTime(9, 30)));
    // With 5 as the last number used, the next bill is offered 006.
    WriteProfileInt(ConfigPath(u"dlgpayrecord.ini"_s), u"PrintNo"_s, u"curcount"_s, 5);
    {
        CDialogPayRecord cancelled;
        cancelled.OnInitDialog();
        EXPECT_EQ(cancelled.numberEdit->text(), u"FK: 20130411-006"_s);
    }
    // Opening the editor just previews the number. The counter stays at 5, so the next dialog
    // offers 006 again and a cancelled bill leaves no gap.
    EXPECT_EQ(Counter(u"dlgpayrecord.ini"_s), 5);
    CDialogPayRecord dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.numberEdit->text(), u"FK: 20130411-006"_s);
    FillValid(&dlg, u"10"_s);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Storing the bill moves the counter from 5 to 6, the number it was given.
    EXPECT_EQ(Counter(u"dlgpayrecord.ini"_s), 6);
    EXPECT_EQ(dlg.record.recvno, u"FK: 20130411-006"_s);
    EXPECT_EQ(dlg.record.owetime, u"2013-04-11 09:30:00"_s);

    // Modifying keeps the stored number and the counter.
    CDialogPayRecord modify;
    // The mode and the record have to be set before OnInitDialog, which would otherwise offer a
    // new number.
    modify.isModify = 1;
    modify.record = dlg.record;
    modify.OnInitDialog();
    EXPECT_EQ(modify.numberEdit->text(), u"FK: 20130411-006"_s);
    modify.OnOK();
    EXPECT_EQ(modify.result(), QDialog::Accepted);
    EXPECT_EQ(Counter(u"dlgpayrecord.ini"_s), 6);

    // The receipts keep a counter of their own.
    CDialogYingShouRecord receipt;
    receipt.OnInitDialog();
    // The receipt counter has not been written yet, so it begins at 001 even though the payments
    // have reached 006.
    EXPECT_EQ(receipt.numberEdit->text(), u"SK: 20130411-001"_s);
}

TEST_F(ReceiptEditorTest, AFailedStoreKeepsTheEditorOpenAndWritesNothing)
{
    const int order = Order(100);
    MessageLog log;
    CDialogYingShouRecord dlg;
    dlg.tradeId = order;
    dlg.linkNumber = u"NO: 1"_s;
    dlg.OnInitDialog();
    FillValid(&dlg, u"100"_s);
    {
        // While this object lives, the database refuses inserts into the record table. The scope
        // ends right after OK, so the later attempts are not held up by it.
        RefusingTrigger refuse(u"before insert on yingshourecord"_s);
        dlg.OnOK();
    }
    EXPECT_EQ(log.Texts(), QStringList{u"保存收款记录失败"_s});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The id stays 0 after the failure, so the same dialog still counts as new and can be tried
    // again.
    EXPECT_EQ(dlg.record.yingshourecordid, 0);
    EXPECT_EQ(Counter(u"dlgyingshourecord.ini"_s), 0);
    // The order is untouched: nothing received and the full 100.00 still open.
    EXPECT_EQ(OrderState(order), u"0|0.00|100.00|0"_s);
    // A refused paid state rolls the receipt back too.
    {
        // Now the receipt can be inserted, but the update of the order that follows is refused.
        // The row count of 0 shows that both writes stand or fall together.
        RefusingTrigger refuse(u"before update on transactionlog"_s);
        dlg.OnOK();
    }
    EXPECT_EQ(Count(u"select count(*) as n from yingshourecord"_s), 0);
    // The third press on the same dialog, with nothing in the way, stores the receipt and marks
    // the order as paid in full.
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(OrderState(order), u"1|100.00|0.00|1"_s);
}

TEST_F(ReceiptEditorTest, EachChooserSetsTheKindOfCounterparty)
{
    ChooseCustomerDialog().Install([](CustomerInfo& c) {
        c.customerid = 5;
        c.companyname = u"甲公司"_s;
        return true;
    });
    ChooseSupplierDialog().Install([](SupplierInfo& s) {
        s.suppliertabletid = 9;
        s.contactorname = u"李四"_s; // no company: the contact's name
        return true;
    });
    // The loop sets this flag before each case. The installed chooser refers to it, so one hook
    // can act both as a choice and as a closed window.
    bool memberChosen = false;
    ChooseMembersDialog().Install([&memberChosen](std::vector<DeptMemberInfo>& chosen) {
        if (memberChosen)
            chosen.push_back({0, {}, {}, u"王五"_s, 3});
        return true;
    });
    const int purchase = Purchase(1000);
    struct Case
    {
        const char* entry;
        bool member;
        int kind;
        int id;
        QString name;
        int bills; // entries of the linked-bill box
    };
    // The kinds are 0 for a customer, 1 for a supplier and 2 for a member. The supplier has one
    // purchase, so the bill box holds that and an entry for no bill, while the others have just
    // the latter. A chooser closed without a member leaves kind 0, id 0 and no name.
    const Case cases[] = {{"查询供应商", false, 1, 9, u"李四"_s, 2},
                          {"查询客户", false, 0, 5, u"甲公司"_s, 1},
                          {"查询成员", true, 2, 3, u"王五"_s, 1},
                          {"查询成员", false, 0, 0, QString(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        memberChosen = c.member;
        CDialogPayRecord dlg;
        dlg.OnInitDialog();
        MenuScript menu;
        menu.Pick(QString::fromUtf8(c.entry));
        dlg.OnChooseMenu();
        EXPECT_EQ(dlg.counterpartyKind, c.kind);
        EXPECT_EQ(dlg.counterpartyId, c.id);
        EXPECT_EQ(dlg.counterpartyEdit->text(), c.name);
        EXPECT_EQ(dlg.linkCombo->count(), c.bills);
        if (c.kind == 1) {
            // Entry 0 stands for no bill, so index 1 is the supplier's purchase.
            dlg.linkCombo->setCurrentIndex(1);
            // With 0 as the counterparty, FillValid leaves the one chosen through the menu in
            // place.
            FillValid(&dlg, u"400"_s, 0);
            dlg.OnOK();
            EXPECT_EQ(dlg.record.yewutype, 1);
            EXPECT_EQ(dlg.record.tradeid, purchase);
            EXPECT_EQ(dlg.record.sellno, u"CG-1"_s);
            // Paying 400 of the purchase's 1000 leaves 600 open, so the purchase is not yet
            // settled.
            EXPECT_EQ(PurchaseState(purchase), u"0|600.00|0"_s);
        }
    }
    // The receipt's own button picks a customer and offers his orders.
    const int order = Order(50);
    CDialogYingShouRecord receipt;
    receipt.OnInitDialog();
    receipt.OnChooseClick();
    EXPECT_EQ(receipt.counterpartyKind, 0);
    EXPECT_EQ(receipt.linkCombo->count(), 2);
    // The entry carries the order's id as its data, which is how a choice in the box leads back to
    // the order.
    EXPECT_EQ(receipt.linkCombo->itemData(1).toInt(), order);
}

TEST_F(ReceiptEditorTest, StoredValuesComeBackAsTheyWereStored)
{
    // Gives the user a visible account that differs from the stored one. The editor must not fall
    // back to it when account 4242 is not in its list.
    const int account = Account(u"基本户"_s);
    YingShouRecordInfo r;
    r.type = 1;
    r.customerid = 5;
    r.outmoneyrecord = 12.5;
    r.paymethod = u"现金券"_s; // not a listed pay method, which "现金" begins
    r.checkstatus = u"未收票"_s;
    r.responspersion = u"离职者"_s; // no longer a member
    r.recvbankid = 4242;            // an account the user cannot see
    r.recvbankacc = u"旧账户"_s;
    r.yingshoutype = u"工资"_s;
    r.owetime = u"2026-02-03 08:15:00"_s;
    // 0 means the payment is not drawn from an advance; otherwise the editor would just show it
    // and could not be confirmed.
    r.prepayrecordid = 0;
    ASSERT_TRUE(StoreYingShouRecord(r));
    CDialogPayRecord dlg;
    dlg.isModify = 1;
    dlg.record = r;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.payMethodCombo->currentText(), u"现金券"_s);
    EXPECT_EQ(dlg.invoiceCombo->currentText(), u"未收票"_s);
    EXPECT_EQ(dlg.handlerCombo->currentText(), u"离职者"_s);
    EXPECT_EQ(dlg.accountCombo->currentText(), u"旧账户"_s);
    EXPECT_EQ(dlg.categoryTree->GetText(), u"工资"_s);
    EXPECT_EQ(dlg.amountEdit->text(), u"12.50"_s);
    // OK is pressed without touching anything, so a value that comes back different was changed by
    // loading or saving.
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const YingShouRecordInfo back = LoadRowById<YingShouRecordInfo>(r.yingshourecordid);
    EXPECT_EQ(back.paymethod, u"现金券"_s);
    // The form shows just the account's name, so the editor has to keep the id as well; otherwise
    // a plain OK would detach the payment from its account.
    EXPECT_EQ(back.recvbankid, 4242);
    EXPECT_EQ(back.owetime, u"2026-02-03 08:15:00"_s);
    (void)account;
}

TEST_F(ReceiptEditorTest, APaymentDrawnFromAnAdvanceIsOnlyShown)
{
    YingShouRecordInfo r;
    r.type = 1;
    r.customerid = 5;
    r.outmoneyrecord = 100;
    r.decpremoney = 100;
    // A prepayment id other than 0 marks the payment as drawn from an advance, and this is what
    // locks the form.
    r.prepayrecordid = 8;
    ASSERT_TRUE(StoreYingShouRecord(r));
    CDialogPayRecord dlg;
    dlg.isModify = 1;
    dlg.record = r;
    dlg.OnInitDialog();
    // isHidden is true for a button hidden on purpose. A child that is invisible merely because
    // its dialog was never shown does not count as hidden.
    EXPECT_TRUE(dlg.okButton->isHidden());
    EXPECT_FALSE(dlg.amountEdit->isEnabled());
    EXPECT_FALSE(dlg.deductionEdit->isEnabled());
}

TEST_F(ReceiptEditorTest, AttachmentsNeedAStoredBill)
{
    QStringList opened;
    // Records folder and title in place of opening a window, so the test can compare which folder
    // each bill would use.
    BillFilesDialog().Install(
        [&opened](const QString& folder, const QString& title) { opened << folder + u'|' + title; });
    MessageLog log;
    CDialogPayRecord fresh;
    fresh.OnInitDialog();
    // A new payment has no id yet, and the folder is named after the id, so the editor asks to
    // save first.
    fresh.OnAttachments();
    EXPECT_EQ(log.Texts(), QStringList{u"请先保存"_s});
    CDialogYingShouRecord receipt;
    receipt.OnInitDialog();
    FillValid(&receipt, u"5"_s);
    receipt.OnOK();
    // The same dialog can open the attachments once OK has stored the receipt and given it an id.
    receipt.OnAttachments();
    CDialogPayRecord payment;
    payment.isModify = 1;
    // The id is set by hand and the test stores no such payment, so having an id is enough for the
    // editor to open the folder.
    payment.record.yingshourecordid = 31;
    payment.record.type = 1;
    payment.OnInitDialog();
    payment.OnAttachments();
    // Both windows are titled as the bill's papers.
    EXPECT_EQ(opened, (QStringList{u"ShouRecord_%1|付款票据信息"_s.arg(receipt.record.yingshourecordid),
                                   u"PayRecord_31|付款票据信息"_s}));
}

} // namespace
