#include "ReceiptFixture.h"

#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "finance/AdvanceStore.h"
#include "finance/DialogDecPreRecvPay.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogPrePayShouInfo.h"
#include "finance/DialogRecvFeesRecords.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/PreShouFuAddView.h"
#include "finance/ReceiptStore.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/report/ReportRecords.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

using namespace Qt::StringLiterals;

class AdvancesTest : public ReceiptTest
{
protected:
    // An advance of the kind (0 received from customer 5, 1 paid to supplier 9) dated today.
    static PrePayShouInfo Advance(int inouttype, double amount, const QString& category = {},
                                  const QString& day = u"2026-03-20"_s)
    {
        PrePayShouInfo a;
        a.inouttype = inouttype;
        a.yewutype = inouttype;
        a.customerid = inouttype == 0 ? 5 : 9;
        a.compname = inouttype == 0 ? u"甲公司"_s : u"乙供应"_s;
        (inouttype == 0 ? a.preshoumoney : a.prepaymoney) = amount;
        a.owetime = day;
        a.addpersion = u"张三"_s;
        a.prepayshoutype = category.isEmpty() ? (inouttype == 0 ? u"预收货款"_s : u"采购货款"_s) : category;
        EXPECT_TRUE(StoreNewAdvance(a));
        return a;
    }

    // A receipt drawing `drawn` of `total` from the advance, stored as the editor stores it.
    static void Drawing(const PrePayShouInfo& advance, double total, double drawn)
    {
        YingShouRecordInfo r;
        r.type = advance.inouttype;
        (r.type == 0 ? r.inmoneyrecord : r.outmoneyrecord) = total;
        r.decpremoney = drawn;
        r.prepayrecordid = advance.prepayshouid;
        r.compname = advance.compname;
        r.yingshoutype = u"销售收入"_s;
        ASSERT_TRUE(StoreYingShouRecord(r));
    }

    static void Direct(const PrePayShouInfo& advance, double amount)
    {
        PrePayShouInfo d;
        (advance.inouttype == 0 ? d.preshoumoney : d.prepaymoney) = amount;
        d.inouttype = advance.inouttype;
        ASSERT_EQ(StoreDirectDeduction(advance, d), DeductionWrite::Stored);
    }

    static std::unique_ptr<CPreShouFuAddView> OpenView()
    {
        return Open<CPreShouFuAddView>(u"CPreShouFuAddView"_s);
    }

    static void SelectRow(CMyReport* list, int row)
    {
        ASSERT_TRUE(list->SetFocusedRecord(list->GetRecords()->GetAt(row)));
    }

    static QString Cell(CListPage* page, int row, int column)
    {
        return dynamic_cast<const CMessageRecord*>(page->List()->GetRecords()->GetAt(row))->CellText(column);
    }

    // 已抵扣金额/可抵扣金额 of a row.
    static QString Figures(CListPage* page, int row)
    {
        return Cell(page, row, 6) + u"/"_s + Cell(page, row, 7);
    }

    static QStringList Tables()
    {
        return TableDump({"prepayshou", "yingshourecord", "transactionlog", "purchase"});
    }
};

// 1000 received, 300 drawn by a receipt and -200 deducted directly: 500 used, 500 left; an advance
// nothing used keeps its whole amount; the direct deduction itself is never listed.
TEST_F(AdvancesTest, TheListShowsWhatIsUsedAndWhatIsLeftOfEachAdvance)
{
    const PrePayShouInfo used = Advance(0, 1000);
    Advance(1, 400);
    Drawing(used, 300, 300);
    Direct(used, -200);
    MessageLog messages;

    auto view = OpenView();
    ASSERT_EQ(view->Advances().size(), 2u);
    EXPECT_EQ(Figures(view.get(), 0), u"500.00/500.00"_s);
    EXPECT_EQ(Figures(view.get(), 1), u"0.00/400.00"_s);
    EXPECT_EQ(view->StatusText(),
              u"数目: 2, 预收金额: 1000.00, 预付金额: 400.00, 已经抵扣: 500.00, 可以抵扣: 900.00"_s);

    // The kind and the categories of the navigation narrow the list, their sums too.
    NavigationEntry entry;
    entry.filter = 1;
    view->ApplyNavigation(entry);
    ASSERT_EQ(view->Advances().size(), 1u);
    EXPECT_EQ(view->Advances()[0].prepaymoney, 400.0);
    entry.filter = 0;
    entry.values = QStringList{u"保证金"_s, u"保证金"_s};
    view->ApplyNavigation(entry);
    EXPECT_TRUE(view->Advances().empty());
    EXPECT_EQ(view->StatusText(),
              u"数目: 0, 预收金额: 0.00, 预付金额: 0.00, 已经抵扣: 0.00, 可以抵扣: 0.00"_s);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

// The period is always applied: an advance of another day is not listed.
TEST_F(AdvancesTest, ThePeriodStartsToday)
{
    Advance(0, 100, {}, u"2026-03-19"_s);
    Advance(0, 200);
    auto view = OpenView();
    ASSERT_EQ(view->Advances().size(), 1u);
    EXPECT_EQ(view->Advances()[0].preshoumoney, 200.0);
    view->Filter(CPreShouFuAddView::kPeriodFilter)->SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 20));
    view->OnQuery();
    EXPECT_EQ(view->Advances().size(), 2u);
}

// "收支抵扣" with a receipt of 500 drawing 300 of a fresh 1000: the row shows 300/700 at once and the
// order has received the whole 500.
TEST_F(AdvancesTest, AReceiptDrawingOnAnAdvanceRaisesItsOrderByTheWholeReceipt)
{
    const int order = Order(1000, 1, u"NO: 7"_s);
    Advance(0, 1000);
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    SelectRow(view->List(), 0);
    script.Next<CDialogYingShouRecord>([order](CDialogYingShouRecord* dlg) {
        EXPECT_EQ(dlg->deductionEdit->text(), u"1000.00"_s);
        EXPECT_EQ(dlg->deductionInfoLabel->text(), u"总: 1000.00, 可抵扣: 1000.00"_s);
        EXPECT_EQ(dlg->counterpartyEdit->text(), u"甲公司"_s);
        dlg->categoryTree->SelectPath(u"销售收入"_s);
        dlg->linkCombo->setCurrentIndex(dlg->linkCombo->findData(order));
        dlg->amountEdit->setText(u"500"_s);
        dlg->deductionEdit->setText(u"300"_s);
        dlg->OnOK();
        return Accepted(dlg);
    });
    view->OnDeductByRecord();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Figures(view.get(), 0), u"300.00/700.00"_s);
    EXPECT_DOUBLE_EQ(LoadTransaction(order).areadyrecvprice, 500.0);
    EXPECT_EQ(
        Count(u"select count(*) as n from yingshourecord where prepayrecordid = ? and decpremoney = 300"_s,
              {view->Advances()[0].prepayshouid}),
        1);
    EXPECT_EQ(view->StatusText(),
              u"数目: 1, 预收金额: 1000.00, 预付金额: 0.00, 已经抵扣: 300.00, 可以抵扣: 700.00"_s);
}

// A payment drawing on an advance paid settles its purchase: paid in full and all in storage is
// state 2.
TEST_F(AdvancesTest, APaymentDrawingOnAnAdvanceUpdatesItsPurchase)
{
    const int purchase = Purchase(800, 0);
    Advance(1, 500);
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    SelectRow(view->List(), 0);
    script.Next<CDialogPayRecord>([purchase](CDialogPayRecord* dlg) {
        dlg->categoryTree->SelectPath(u"货款"_s);
        dlg->linkCombo->setCurrentIndex(dlg->linkCombo->findData(purchase));
        dlg->amountEdit->setText(u"800"_s);
        dlg->deductionEdit->setText(u"500"_s);
        dlg->OnOK();
        return Accepted(dlg);
    });
    view->OnDeductByRecord();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(PurchaseState(purchase), u"1|0.00|2"_s);
    EXPECT_EQ(Figures(view.get(), 0), u"500.00/0.00"_s);
}

// A receipt whose write fails (here the order's paid state) leaves nothing behind, and what is left
// of the advance is checked again when it is stored.
TEST_F(AdvancesTest, AFailedOrBeyondDeductionChangesNothing)
{
    const int order = Order(1000, 1, u"NO: 7"_s);
    const PrePayShouInfo advance = Advance(0, 1000);
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    const auto receipt = [order](const QString& deduction) {
        return [order, deduction](CDialogYingShouRecord* dlg) {
            dlg->categoryTree->SelectPath(u"销售收入"_s);
            dlg->linkCombo->setCurrentIndex(dlg->linkCombo->findData(order));
            dlg->amountEdit->setText(u"500"_s);
            dlg->deductionEdit->setText(deduction);
            dlg->OnOK();
            return Accepted(dlg);
        };
    };
    QStringList before = Tables();
    {
        RefusingTrigger refuse(u"before update on transactionlog"_s);
        SelectRow(view->List(), 0);
        script.Next<CDialogYingShouRecord>(receipt(u"300"_s));
        view->OnDeductByRecord();
    }
    EXPECT_EQ(messages.Texts(), QStringList{u"保存收款记录失败"_s});
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(Figures(view.get(), 0), u"0.00/1000.00"_s);

    // Meanwhile 900 went elsewhere: the list still offers 1000, the store refuses 300.
    Direct(advance, -900);
    before = Tables();
    messages.Clear();
    SelectRow(view->List(), 0);
    script.Next<CDialogYingShouRecord>(receipt(u"300"_s));
    view->OnDeductByRecord();
    EXPECT_EQ(messages.Texts(), (QStringList{u"抵扣的金额: 300.00, 大于可以抵扣的金额: 100.00, 不能抵扣"_s,
                                             u"保存收款记录失败"_s}));
    EXPECT_EQ(Tables(), before);
}

// The direct deduction: the proposal (positive) is refused, as is one cent beyond what is left;
// the whole rest is accepted and the advance is then used up for both commands.
TEST_F(AdvancesTest, ADirectDeductionIsNegativeAndWithinWhatIsLeft)
{
    const PrePayShouInfo advance = Advance(1, 1000);
    Drawing(advance, 400, 400);
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();

    struct Case
    {
        const char* name;
        QString amount;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"positive", u"600"_s, u"直接抵扣应该为负"_s},
        {"empty", u" "_s, u"抵扣金额不能为空"_s},
        {"no number", u"-1e2"_s, {}},
        {"one cent beyond", u"-600.01"_s, u"抵扣的金额: 600.01, 大于可以抵扣的金额: 600.00, 不能抵扣"_s},
    };
    for (const Case& c : cases) {
        messages.Clear();
        SelectRow(view->List(), 0);
        script.Next<CDialogDecPreRecvPay>([&c](CDialogDecPreRecvPay* dlg) {
            EXPECT_EQ(dlg->infoLabel->text(), u"总: 1000.00, 可抵扣: 600.00"_s);
            EXPECT_EQ(dlg->amountEdit->text(), u"-600.00"_s);
            dlg->amountEdit->setText(c.amount);
            dlg->OnConfirm();
            return Accepted(dlg);
        });
        view->OnDeductDirectly();
        if (!c.message.isEmpty())
            EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.name;
        else
            EXPECT_EQ(messages.Texts().size(), 1) << c.name; // the parser's refusal
        EXPECT_EQ(Count(u"select count(*) as n from prepayshou where yewutype = 3"_s), 0) << c.name;
    }

    messages.Clear();
    MenuScript menu;
    menu.Pick(u"直接抵扣"_s);
    SelectRow(view->List(), 0);
    script.Next<CDialogDecPreRecvPay>([](CDialogDecPreRecvPay* dlg) {
        dlg->OnConfirm(); // the whole rest, as proposed
        return Accepted(dlg);
    });
    view->OnDeductMenu();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Figures(view.get(), 0), u"1000.00/0.00"_s);
    EXPECT_EQ(Count(u"select count(*) as n from prepayshou where yewutype = 3 and customerid = ? and "
                    u"prepaymoney = -600 and preshoumoney = 0 and inouttype = 1 and prepayshoutype = ?"_s,
                    {advance.prepayshouid, DirectDeductionCategory()}),
              1);

    // Used up: both commands refuse before any dialog opens.
    menu.Pick(u"收支抵扣"_s);
    for (const auto& run : {std::function<void()>([&] { view->OnDeductDirectly(); }),
                            std::function<void()>([&] { view->OnDeductMenu(); })}) {
        messages.Clear();
        SelectRow(view->List(), 0);
        run();
        EXPECT_EQ(messages.Texts(), QStringList{u"可抵扣的金额为0，不能抵扣"_s});
    }
    EXPECT_EQ(script.Count(), 5);
}

// A receipt that drew 300 and a direct deduction of -200: two records, the deduction as income
// with its negative amount, 100.00 in all.
TEST_F(AdvancesTest, TheDeductionRecordsListReceiptsAndDirectDeductions)
{
    const PrePayShouInfo advance = Advance(0, 1000);
    Drawing(advance, 300, 300);
    Direct(advance, -200);
    const PrePayShouInfo unused = Advance(0, 50);
    MessageLog messages;
    DialogScript script;

    CDialogRecvFeesRecords records(advance.prepayshouid);
    ASSERT_EQ(records.Records().size(), 2u);
    EXPECT_EQ(records.page->StatusText(), u"数目: 2, 抵扣金额: 100.00"_s);
    const auto* deduction = dynamic_cast<const CMessageRecord*>(records.page->List()->GetRecords()->GetAt(1));
    EXPECT_EQ(deduction->CellText(1), u"收入"_s);
    EXPECT_EQ(deduction->CellText(8), u"-200.00"_s);
    EXPECT_EQ(deduction->CellText(3), u"直接抵扣预收预付"_s);

    CDialogRecvFeesRecords none(unused.prepayshouid);
    EXPECT_EQ(none.page->StatusText(), u"数目: 0, 抵扣金额: 0.00"_s);

    // The list opens them on a double click of the selected advance.
    auto view = OpenView();
    int shown = -1;
    script.Next<CDialogRecvFeesRecords>([&shown](CDialogRecvFeesRecords* dlg) {
        shown = static_cast<int>(dlg->Records().size());
        return IDCANCEL;
    });
    SelectRow(view->List(), 0);
    view->OnShowDeductions();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

// Numbers "YS: yyyyMMdd-nnn" go on across days; the counter is stored only when an added advance
// was stored.
TEST_F(AdvancesTest, AdvanceNumbersGoOnAcrossDaysAndOnlyStoredOnesCount)
{
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    const auto add = [&](bool ok) {
        QString number;
        script.Next<CDialogPrePayShouInfo>([&number, ok](CDialogPrePayShouInfo* dlg) -> int {
            number = dlg->numberEdit->text();
            if (!ok)
                return IDCANCEL;
            dlg->categoryTree->SelectPath(u"预收货款"_s);
            dlg->counterpartyId = 5;
            dlg->counterpartyEdit->setText(u"甲公司"_s);
            dlg->amountEdit->setText(u"100"_s);
            dlg->OnConfirm();
            return Accepted(dlg);
        });
        view->OnAddRecord();
        return number;
    };
    EXPECT_EQ(add(true), u"YS: 20260320-001"_s);
    EXPECT_EQ(add(false), u"YS: 20260320-002"_s);
    m_clock->Set(QDateTime(QDate(2026, 3, 21), QTime(9, 0)));
    EXPECT_EQ(add(true), u"YS: 20260321-002"_s);
    EXPECT_EQ(QSettings(ConfigPath(u"dlgprepayshouinfo.ini"_s), QSettings::IniFormat)
                  .value(u"PrintNo/curcount"_s)
                  .toInt(),
              2);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    // Added rows show at once, whatever the period, with their whole amount left.
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 2);
    EXPECT_EQ(Figures(view.get(), 1), u"0.00/100.00"_s);
}

// The editor's checks, its kind, a category path stored as its value, a member as counterparty.
TEST_F(AdvancesTest, TheAdvanceEditorChecksAndFillsTheAdvance)
{
    MessageLog messages;
    CDialogPrePayShouInfo dlg;
    dlg.defaultKind = 1;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.amountLabel->text(), u"预付金额："_s);
    dlg.OnConfirm();
    EXPECT_EQ(messages.Last(), u"预收预付金额不能为空"_s);
    dlg.amountEdit->setText(u"12a"_s);
    dlg.OnConfirm();
    EXPECT_EQ(messages.Texts().size(), 2); // no number
    dlg.amountEdit->setText(u"250.5"_s);
    dlg.OnConfirm();
    EXPECT_EQ(messages.Last(), u"预付类别不能为空"_s);
    dlg.categoryTree->SelectPath(u"采购货款"_s);
    dlg.OnConfirm();
    EXPECT_EQ(messages.Last(), u"往来单位不能为空"_s);
    dlg.kindCombo->setCurrentIndex(0);
    dlg.OnKindChanged(0);
    EXPECT_EQ(dlg.amountLabel->text(), u"预收金额："_s);
    dlg.categoryTree->SelectPath(u"保证金"_s);
    dlg.counterpartyId = 3;
    dlg.counterpartyKind = 2;
    dlg.counterpartyEdit->setText(u"王五"_s);
    dlg.OnConfirm();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.record.preshoumoney, 250.5);
    EXPECT_EQ(dlg.record.prepaymoney, 0.0);
    EXPECT_EQ(dlg.record.prepayshoutype, u"保证金"_s);
    EXPECT_EQ(dlg.record.yewutype, 2);
    EXPECT_EQ(dlg.record.inouttype, 0);
    EXPECT_EQ(dlg.record.owetime, u"2026-03-20"_s);
}

// The counterparty: a customer without company name gives its contact; only orders with a number
// are offered and the chosen one is linked; 预付 opens the supplier chooser; a member keeps the
// bills offered; a stored advance keeps its bill when the bill is left alone.
TEST_F(AdvancesTest, TheEditorLinksTheChosenCounterpartyAndBill)
{
    Order(100, 1, u"NO: A"_s);
    Order(200, 1, u" "_s);
    const int second = Order(300, 1, u"NO: B"_s);
    const int purchase = Purchase(500);
    ChooseCustomerDialog().Install([](CustomerInfo& chosen) {
        chosen.customerid = 5;
        chosen.contactor = u"赵六"_s;
        return true;
    });
    ChooseSupplierDialog().Install([](SupplierInfo& chosen) {
        chosen.suppliertabletid = 9;
        chosen.suppliercomp = u"乙供应"_s;
        return true;
    });
    ChooseMembersDialog().Install([](std::vector<DeptMemberInfo>& chosen) {
        chosen = {{7, {}, {}, u"王五"_s, 1}};
        return true;
    });
    MessageLog messages;
    MenuScript menu;
    CDialogPrePayShouInfo dlg;
    dlg.OnInitDialog();
    dlg.OnChooseCounterparty();
    EXPECT_EQ(dlg.counterpartyEdit->text(), u"赵六"_s);
    ASSERT_EQ(dlg.billCombo->count(), 3); // the empty entry and the two numbered orders
    dlg.billCombo->setCurrentIndex(2);
    EXPECT_EQ(dlg.billCombo->currentData().toInt(), second);
    menu.Pick(u"查询成员"_s);
    dlg.OnCounterpartyMenu();
    EXPECT_EQ(dlg.counterpartyKind, 2);
    EXPECT_EQ(dlg.counterpartyEdit->text(), u"王五"_s);
    EXPECT_EQ(dlg.billCombo->count(), 3);
    dlg.kindCombo->setCurrentIndex(1);
    dlg.OnKindChanged(1);
    dlg.OnChooseCounterparty();
    EXPECT_EQ(dlg.counterpartyKind, 1);
    EXPECT_EQ(dlg.counterpartyEdit->text(), u"乙供应"_s);
    ASSERT_EQ(dlg.billCombo->count(), 2);
    dlg.billCombo->setCurrentIndex(1);
    dlg.categoryTree->SelectPath(u"采购货款"_s);
    dlg.amountEdit->setText(u"80"_s);
    dlg.OnConfirm();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.record.tradeid, purchase);
    EXPECT_EQ(dlg.record.sellno, u"CG-1"_s);
    EXPECT_EQ(dlg.record.prepaymoney, 80.0);
    EXPECT_EQ(dlg.record.preshoumoney, 0.0);

    PrePayShouInfo stored = Advance(0, 100);
    stored.tradeid = 4711; // an order no longer offered
    stored.sellno = u"NO: OLD"_s;
    CDialogPrePayShouInfo modify;
    modify.isModify = 1;
    modify.record = stored;
    modify.OnInitDialog();
    modify.OnConfirm();
    ASSERT_EQ(modify.result(), QDialog::Accepted);
    EXPECT_EQ(modify.record.tradeid, 4711);
    EXPECT_EQ(modify.record.sellno, u"NO: OLD"_s);
    EXPECT_EQ(modify.record.prepayshoutype, u"预收货款"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
}

// Modify and delete are refused on the deductions stored at that moment, not on what the list
// loaded; a delete walk stops at the first such advance. An advance edited before any deduction
// shows its new amount at once.
TEST_F(AdvancesTest, ModifyAndDeleteAreRefusedOnStoredDeductions)
{
    const PrePayShouInfo first = Advance(0, 100);
    const PrePayShouInfo second = Advance(0, 200);
    const PrePayShouInfo third = Advance(0, 300);
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    ASSERT_EQ(view->Advances().size(), 3u);

    const auto setAmount = [](const QString& amount) {
        return [amount](CDialogPrePayShouInfo* dlg) {
            dlg->amountEdit->setText(amount);
            dlg->OnConfirm();
            return Accepted(dlg);
        };
    };
    SelectRow(view->List(), 0);
    script.Next<CDialogPrePayShouInfo>(setAmount(u"150"_s));
    view->RunCommand(ListCommand::Modify);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Figures(view.get(), 0), u"0.00/150.00"_s);
    EXPECT_EQ(LoadRowById<PrePayShouInfo>(first.prepayshouid).preshoumoney, 150.0);

    Direct(second, -10); // after the list was loaded
    QStringList before = Tables();
    view->List()->clearSelection();
    SelectRow(view->List(), 1);
    script.Next<CDialogPrePayShouInfo>(setAmount(u"999"_s));
    view->RunCommand(ListCommand::Modify);
    EXPECT_EQ(messages.Texts(), QStringList{u"已有抵扣记录不能修改"_s});
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(Figures(view.get(), 1), u"10.00/190.00"_s);

    // Select all three: the last selected goes first, the walk stops at the second.
    messages.Clear();
    view->List()->clearSelection();
    view->List()->SelectAllRows();
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(), (QStringList{u"您确定要删除？"_s, u"已有抵扣记录不能删除"_s}));
    EXPECT_EQ(LoadRowById<PrePayShouInfo>(third.prepayshouid).prepayshouid, 0);
    EXPECT_EQ(LoadRowById<PrePayShouInfo>(second.prepayshouid).prepayshouid, second.prepayshouid);
    EXPECT_EQ(LoadRowById<PrePayShouInfo>(first.prepayshouid).prepayshouid, first.prepayshouid);
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 2);
    EXPECT_EQ(view->StatusText(),
              u"数目: 2, 预收金额: 350.00, 预付金额: 0.00, 已经抵扣: 10.00, 可以抵扣: 340.00"_s);

    // With nothing selected: the one question, nothing deleted, the totals of the rows shown.
    messages.Clear();
    view->List()->clearSelection();
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(), QStringList{u"您确定要删除？"_s});
    EXPECT_EQ(view->List()->GetRecords()->GetCount(), 2);
    EXPECT_EQ(view->StatusText(),
              u"数目: 2, 预收金额: 350.00, 预付金额: 0.00, 已经抵扣: 10.00, 可以抵扣: 340.00"_s);
}

// Without the rights of receipts: adding, deducting, changing and deleting are refused.
TEST_F(AdvancesTest, TheCommandsNeedTheRightsOfReceipts)
{
    Advance(0, 100);
    LogInAs(u"李四"_s, false, false);
    g_currentUser.rights.viewAllReceipts = 1;
    MessageLog messages;
    DialogScript script;
    auto view = OpenView();
    ASSERT_EQ(view->Advances().size(), 1u);
    SelectRow(view->List(), 0);
    view->OnAddRecord();
    view->OnDeductByRecord();
    view->OnDeductDirectly();
    view->RunCommand(ListCommand::Modify);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(), (QStringList{u"你没有权限添加"_s, u"你没有权限添加"_s, u"你没有权限添加"_s,
                                             u"你没有权限修改"_s, u"你没有权限删除"_s}));
    EXPECT_EQ(script.Count(), 0);
}

} // namespace
