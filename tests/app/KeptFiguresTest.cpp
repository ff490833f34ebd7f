/*
 * Runs edit dialogs against rows whose money has been overwritten by raw SQL, then compares
 * database snapshots to see what a confirmation wrote. The first test walks a table of cases: a
 * seed stores a record through the program's own store or insert functions and, where needed,
 * roughens its figures; a confirm step opens the editor on it; a query reads the stored figures
 * back. Modal editors are answered by handlers queued on the fixture's script before the call that
 * opens them, while others are driven by calling their handlers directly. The cases run one after
 * another on one database, so each works on top of the rows left by those before it. The second
 * test does the same with the demonstration bills, where the first confirmation already has to
 * leave the file as it was.
 */
#include "ModulesFixture.h"
#include "support/StoredRows.h"

#include "data/DefaultRows.h"
#include "data/FollowupHelpers.h"
#include "data/Loaders.h"
#include "data/Md5.h"
#include "data/ProductHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/Seeding.h"
#include "data/Settings.h"
#include "data/StockHelpers.h"
#include "delivery/DeliveryRecords.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DialogDelivery.h"
#include "finance/AdvanceStore.h"
#include "finance/BankAccountStore.h"
#include "finance/DialogBankAccChange.h"
#include "finance/DialogBankAccDirectProc.h"
#include "finance/DialogPayPlan.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogPrePayShouInfo.h"
#include "finance/DialogYingShou.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/PlanStore.h"
#include "finance/ReceiptStore.h"
#include "followup/DialogDayReport.h"
#include "followup/WorkReports.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryViews.h"
#include "lists/DropTreeCombo.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogProduct.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogSupplyProductInfo.h"
#include "purchase/PurchaseStore.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/OrderLineGrid.h"
#include "sales/QuotationStore.h"
#include "sales/ReturnEditing.h"
#include "team/DialogTargetInfo.h"
#include "team/TargetRecords.h"
#include "team/TeamRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <array>
#include <functional>

// Every editor that shows a stored figure in a box or a cell and writes the record back, opened on
// records that other programs wrote with figures finer than a cent: confirmed unchanged, every
// stored value stays byte for byte; a figure typed is stored as the editors store typed figures.

namespace {

using namespace Qt::StringLiterals;

using stored_rows::Moved;
using stored_rows::Read;
using stored_rows::StoredRows;

// Writes figures into a stored row as a program that does not round them wrote them.
void Unrounded(const QString& table, const QString& key, int id, const QVariantMap& figures)
{
    for (auto it = figures.begin(); it != figures.end(); ++it)
        ASSERT_TRUE(g_localDb.Execute(u"update %1 set %2 = ? where %3 = ?"_s.arg(table, it.key(), key),
                                      {it.value().toDouble(), id}))
            << g_localDb.LastError().toStdString();
}

// The three lines of the bills, one of 螺丝 each, at 0.333, 0.333 and 0.334: 1.00 together; or
// at 20.005 each, 60.015 together.
using LinePrices = std::array<double, 3>;
// Shown to the cent, each of these is 0.33, which makes 0.99 together against the stored 1.00. An
// editor that wrote back its shown prices, or summed them again without a change, would therefore
// move a stored figure.
constexpr LinePrices kLinePrices = {0.333, 0.333, 0.334};
// Three prices shown as 20.01 add up to 60.03, while their stored sum 60.015 is shown as 60.02.
// The two ways of adding differ by a cent, which makes an unwanted recalculation visible.
constexpr LinePrices kFinerPrices = {20.005, 20.005, 20.005};

// Builds the lines shared by the bill seeds; Line is whichever bill's line struct has these five
// fields. The discount is a parameter because the bills pass different ones: 0 for deliveries, 10
// for returns, 100 for purchases, orders and quotations. Prices stay at the struct's defaults
// until UnroundedLines writes them into the stored rows.
template <class Line> std::vector<Line> ThreeLines(int product, double discount)
{
    // The count comes from the price array, so there is one line for each price that
    // UnroundedLines later hands out by index.
    std::vector<Line> lines(std::size(kLinePrices));
    for (Line& l : lines) {
        l.productid = product;
        l.productname = u"螺丝"_s;
        l.num = 1;
        l.discount = discount;
        l.unitpercent = 1;
    }
    return lines;
}

// Gives the stored lines the prices in the columns named, as another program wrote them.
template <class Line>
void UnroundedLines(const std::vector<Line>& lines, const QStringList& columns,
                    const LinePrices& prices = kLinePrices)
{
    // Table name, key column and key member come from the row description of the line type, so one
    // helper serves the line tables of all the bills.
    const RowTable<Line>& table = TableOf<Line>();
    // The key member is held as a variant of member pointers; std::get throws if the line type's
    // key is not an int.
    const int Line::*key = std::get<int Line::*>(table.Key().member);
    // The lines must have been stored already, since their key fields have to hold the ids of
    // their rows. A line takes the price at its own index, so there may be no more lines than the
    // three prices.
    for (size_t i = 0; i < lines.size(); ++i) {
        // The columns named all get the same figure. With one piece on a line, its total equals
        // its price, so perprice 0.333 goes with totalprice 0.333.
        QVariantMap figures;
        for (const QString& column : columns)
            figures.insert(column, prices[i]);
        Unrounded(QLatin1String(table.Name()), QLatin1String(table.Key().column), lines[i].*key, figures);
    }
}

// Read this directly after the insert it is meant for: another insert on the connection replaces
// the value. The seeds that go on to store receipts or payments keep the parent's id in a local
// first for that reason.
int LastId()
{
    return static_cast<int>(GetLastInsertId());
}

// The column of a bill grid whose caption is `caption`, -1 when there is none.
int ColumnOf(CMyReport* grid, const QString& caption)
{
    // Looking the column up by caption keeps the cases independent of column order. With two equal
    // captions the leftmost wins.
    for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
        if (grid->GetColumns()->GetAt(c)->GetCaption() == caption)
            return c;
    return -1;
}

// Types `text` into a cell of a bill grid's row as the user does (the grid's own edit), or commits
// the cell as it shows when `text` is empty.
void TypeIntoCell(CMyReport* grid, int row, const QString& caption, const QString& text)
{
    const int column = ColumnOf(grid, caption);
    // A missing caption stops the helper here, before -1 is used as a column. The calling case
    // goes on, and its own comparisons may then fail as well.
    ASSERT_GE(column, 0) << caption.toStdString();
    const QModelIndex cell = grid->model()->index(row, column);
    // The edit role gives the text the cell offers for editing, already rounded for show.
    // Committing that same text is the critical case: a stored 0.333 comes back as typed text and
    // must still be recognised as unchanged.
    const QString shown = grid->model()->data(cell, Qt::EditRole).toString();
    // Because an empty text means "as shown", this helper cannot be used to clear a cell. A model
    // that refuses the value returns false and fails the assertion.
    ASSERT_TRUE(grid->model()->setData(cell, text.isEmpty() ? shown : text, Qt::EditRole));
}

// Types into a cell of a sheet grid (stock checks, returns): its line editor, ended as Enter ends it.
void TypeIntoSheet(CSheetListCtrl* grid, int row, int column, const QString& text)
{
    QWidget* editor = grid->BeginCellEdit(row, column);
    ASSERT_NE(editor, nullptr);
    // The grid may hand out another kind of editor for some columns; the cast then gives null, and
    // the assertion after it reports that instead of a crash.
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    if (!text.isEmpty())
        line->setText(text);
    // The signal is emitted by hand because no key event or focus change takes place here. With an
    // empty text nothing was set before it, so the grid sees an edit that ends with the text it
    // began with.
    Q_EMIT line->editingFinished();
}

// A delivery of three lines of 螺丝 to 甲公司, stored; a plan while it has no delivery time.
DeliveryInfo StoredDelivery(int product, const QString& sendno, const QString& deliverytime,
                            std::vector<DeliveryProductInfo>* lines)
{
    DeliveryInfo bill;
    bill.customerid = 5;
    bill.recvname = u"甲公司"_s;
    bill.recvaddr = u"杭州市"_s;
    bill.contactorname = u"老李"_s;
    bill.addpersion = u"admin"_s;
    bill.sendno = sendno;
    bill.deliverytime = deliverytime;
    // Matches the three lines of one piece each that are stored with the bill.
    bill.deliveryproductnum = 3;
    *lines = ThreeLines<DeliveryProductInfo>(product, 0);
    // Storing fills in the ids: the bill's is read by the callers from the returned copy, and the
    // lines' are needed by UnroundedLines. That is why the lines go back through the pointer,
    // which must not be null.
    EXPECT_TRUE(StoreDeliveryBill(bill, *lines, 0, 0));
    return bill;
}

// The delivery's editor on the stored delivery, as the delivery list opens it; `confirm` ends it.
void ConfirmDelivery(DialogScript& script, int id, std::function<void(CDialogDelivery*)> confirm)
{
    // The handler has to be queued before ModifyDeliveryBill, which opens the editor inside its
    // call. The handler itself ends the dialog and reports how it ended, so a refused confirmation
    // becomes IDCANCEL and the expectation below fails.
    script.Next<CDialogDelivery>([confirm](CDialogDelivery* d) {
        confirm(d);
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    // Only the id is set; the other fields of this struct stay at their defaults and are not the
    // stored ones.
    DeliveryInfo bill;
    bill.deliveryid = id;
    EXPECT_TRUE(ModifyDeliveryBill(nullptr, bill));
}

// Gives fee, bill value and line totals, separated by bars. The line totals are joined inside SQL
// and keep SQLite's own text for a real, hence 20.0 in the expected strings where a top-level
// column reads 20. The one arg call fills both places marked %1.
QString DeliveryFigures(int id)
{
    return RowFigures(u"select fees, deliveryproductvalue, (select group_concat(totalprice, '/') from "
                      "deliveryproduct where deliveryid = %1) from delivery where deliveryid = %1"_s.arg(id));
}

// A purchase of three lines of 螺丝 from 乙供应 at the prices given, as another program wrote them,
// its amount and what is still to pay as given.
int StoredPurchase(int product, const QString& purchaseno, const LinePrices& prices, double purchaseacc,
                   double needpay)
{
    PurchaseInfo bill;
    bill.customerid = 9;
    bill.supplier = u"乙供应"_s;
    bill.purchaseno = purchaseno;
    // The lines are stored without a price first; the raw updates that follow need the ids
    // StorePurchase gives to the bill and its lines.
    std::vector<PurchaseProductInfo> lines = ThreeLines<PurchaseProductInfo>(product, 100);
    EXPECT_TRUE(StorePurchase(&bill, &lines));
    UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s}, prices);
    // The bill's amounts are passed in rather than summed from the lines, so that a case decides
    // how they relate to the line prices and to earlier payments.
    Unrounded(u"purchase"_s, u"purchaseid"_s, bill.purchaseid,
              {{u"purchaseacc"_s, purchaseacc}, {u"needpay"_s, needpay}});
    return bill.purchaseid;
}

// A payment of 10.125 toward the purchase, as another program wrote it; its id.
int PaidTowards(int purchaseId, const QString& purchaseNo)
{
    YingShouRecordInfo r;
    r.type = 1;
    r.yewutype = 1;
    r.customerid = 9;
    r.compname = u"乙供应"_s;
    r.tradeid = purchaseId;
    r.sellno = purchaseNo;
    r.yingshoutype = u"货款"_s;
    r.outmoneyrecord = 10;
    // The payment is stored with a plain 10 and roughened afterwards, so the extra half cent does
    // not pass through the store function. Callers set the purchase's needpay after this call, so
    // that it ends at the figure they name whatever storing the payment did to it.
    EXPECT_TRUE(StoreYingShouRecord(r));
    // The payment's amount is held in two columns, and both get the same fraction: a case that
    // types a new amount expects both to follow.
    Unrounded(u"yingshourecord"_s, u"yingshourecordid"_s, r.yingshourecordid,
              {{u"outmoneyrecord"_s, 10.125}, {u"outbankmoney"_s, 10.125}});
    return r.yingshourecordid;
}

// The purchase's editor on the stored purchase, the price of its first line left as it shows or
// typed, 确定.
void ConfirmPurchase(int id, const QString& price)
{
    // The dialog is not run modally, so no script handler is needed: its handlers are called in
    // the order a user would cause them. Mode, bill and lines must be in place before
    // OnInitDialog, which builds the grid that the next step types into.
    CDialogPruchase editor;
    editor.modifyMode = 1;
    editor.purchase = LoadPurchase(id);
    editor.lines = LoadPurchaseProducts(id);
    editor.OnInitDialog();
    TypeIntoCell(editor.lineGrid, 0, u"单价"_s, price);
    // OnOK also writes the purchase; no store call follows here, and the cases read the changed
    // figures directly from the tables.
    editor.OnOK();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

// Amount, open amount and line totals of one purchase, in the same form as DeliveryFigures.
QString PurchaseFigures(int id)
{
    return RowFigures(
        u"select purchaseacc, needpay, (select group_concat(totalprice, '/') from purchaseproduct "
        "where purchaseid = %1) from purchase where purchaseid = %1"_s.arg(id));
}

// Holds what the cases share: one product that the bill lines refer to, and the script that
// answers modal dialogs.
class KeptFiguresTest : public ModulesTest
{
public:
    // The base fixture's set-up comes first because the later steps write to the database. The
    // configuration tables are seeded before any case asks for defaults such as the storage name.
    void SetUp() override
    {
        ModulesTest::SetUp();
        ASSERT_GT(SeedConfigTables(), 0);
        ProductInfo p;
        p.productname = u"螺丝"_s;
        p.unit = u"个"_s;
        ASSERT_EQ(InsertProduct(p), 1);
        // InsertProduct returns the number of rows, not the id, so the id is fetched at once,
        // before another insert.
        product = LastId();
    }

    // Public like the script below: the case lambdas reach both through a KeptFiguresTest
    // reference, and protected access through a reference to the base class would not compile
    // inside the test's own derived class.
    int product = 0;
    DialogScript script;
    MessageLog log;
};

// One editor: the records it opens on (`seed` stores them and gives what `confirm` needs),
// confirmed as they show (`confirm(false)`: no figure of any table moves, and once the editor has
// written its records, nothing at all, but the columns of `moves`, which confirming changes) or
// with one figure typed (`confirm(true)`), and what that typed figure leaves stored, the figures
// made of it included (`figures`, expected `typed`).
struct KeptCase
{
    // Used as the trace text, so a failure in the shared loop says which editor it belongs to.
    const char* editor;
    // Names in the form table.column, left out of both snapshots being compared. Keep the list as
    // short as possible, since a change in these columns goes unnoticed.
    QStringList moves;
    // Returns an int, so the seeds use EXPECT macros: the ASSERT ones need a function returning
    // void. A failed seed is therefore reported but still goes on to be confirmed.
    std::function<int(KeptFiguresTest&)> seed;
    // Called three times on the same record, twice without a change and once with one, so it must
    // work on a record it has already saved.
    std::function<void(KeptFiguresTest&, int id, bool change)> confirm;
    std::function<QString(int id)> figures;
    // Columns are separated by bars and a bill's line totals by slashes; the text is compared
    // exactly, so 20 and 20.0 differ.
    QString typed;
};

} // namespace

TEST_F(KeptFiguresTest, AFigureNotChangedIsStoredAsItWasStored)
{
    const std::vector<KeptCase> cases = {
        {"库存盘点",
         {},
         [](KeptFiguresTest& t) {
             StorageCheckInfo check;
             check.checktitle = u"月末盘点"_s;
             check.storagename = DefaultStorageName();
             check.checktime = u"2026-12-01"_s;
             // Each line has 10 on account and 11 counted, a difference of 1. With one piece of
             // difference, the line's total equals its price: typing 0.5 leaves a total of 0.5.
             std::vector<ProductCheckInfo> lines(3);
             for (ProductCheckInfo& l : lines) {
                 l.productid = t.product;
                 l.accnum = 10;
                 l.actualnum = 11;
                 l.disnum = 1;
             }
             EXPECT_TRUE(StoreStockCheck(check, lines));
             // Prices can be roughened only now, since StoreStockCheck has just put the row ids
             // into the lines.
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s});
             return check.storagecheckid;
         },
         [](KeptFiguresTest& t, int, bool change) {
             // Goes through the list view instead of building the dialog directly. The view takes
             // the clicked row as the one to modify, so the click has to come before
             // OnModifyCheck. The first record is used, not one found by id, so the seeded check
             // must be first in the list.
             CStorageCheckView view;
             view.OnInitialUpdate();
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             // Queued before OnModifyCheck, which opens the dialog inside its call.
             t.script.Next<CDialogStorageCheck>([change](CDialogStorageCheck* d) {
                 // A price cell opened and left as it shows changes nothing; a typed one its line.
                 TypeIntoSheet(d->grid, 0, CDialogStorageCheck::PriceColumn, change ? u"0.5"_s : QString());
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModifyCheck();
         },
         [](int) {
             // The inner query orders the rows so that the edited first line comes first in the
             // joined text. There is no filter by check, so this reads every productcheck row in
             // the database; a case added earlier that stores another check would change the
             // result.
             return RowFigures(
                 u"select group_concat(totalprice, '/') from (select totalprice from productcheck "
                 "order by productcheckid)"_s);
         },
         u"0.5/0.333/0.334"_s},
        {"收款",
         {},
         [](KeptFiguresTest&) {
             TransactionInfo order;
             order.customerid = 5;
             order.compname = u"甲公司"_s;
             order.sellno = u"NO: 1"_s;
             order.doneprice = 1220;
             order.yingshouprice = 1220;
             EXPECT_EQ(InsertTransaction(order), 1);
             // Taken before the receipts are stored, because each of those inserts rows of its
             // own.
             const int orderId = LastId();
             int first = 0;
             // Two receipts, so that changing one leaves another fine amount in the order's
             // received total. The editor has to combine a typed figure with a stored one that is
             // not a whole cent.
             for (const double amount : {10.125, 10.125}) {
                 YingShouRecordInfo r;
                 r.customerid = 5;
                 r.compname = u"甲公司"_s;
                 r.tradeid = orderId;
                 r.sellno = order.sellno;
                 r.yingshoutype = u"销售收入"_s;
                 r.inmoneyrecord = amount;
                 EXPECT_TRUE(StoreYingShouRecord(r));
                 Unrounded(u"yingshourecord"_s, u"yingshourecordid"_s, r.yingshourecordid,
                           {{u"inmoneyrecord"_s, amount}, {u"inbankmoney"_s, amount}});
                 // Keeps the id of the first receipt, the one that will be edited; 0 stands for
                 // "none yet".
                 first = first ? first : r.yingshourecordid;
             }
             // An order of 1220.245 with its paid state as its receipts make it: 20.25 received,
             // 1199.995 still to receive.
             Unrounded(
                 u"transactionlog"_s, u"transactionid"_s, orderId,
                 {{u"doneprice"_s, 1220.245}, {u"areadyrecvprice"_s, 20.25}, {u"yingshouprice"_s, 1199.995}});
             return first;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogYingShouRecord dlg;
             dlg.isModify = 1;
             dlg.record = LoadRowById<YingShouRecordInfo>(id);
             dlg.OnInitDialog();
             // 10.125 is exact in binary, so this pins how half a cent is shown: upwards. Rounding
             // half to even would show 10.12.
             EXPECT_EQ(dlg.amountEdit->text(), u"10.13"_s);
             if (change)
                 dlg.amountEdit->setText(u"10.5"_s);
             dlg.okButton->click();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             // Reads the receipt and its order together. Typing 10.5 gives 10.5 + 10.125 = 20.625
             // received, stored as 20.63, and 1220.245 - 20.625 = 1199.62 still open.
             return RowFigures(
                 u"select inmoneyrecord, inbankmoney, areadyrecvprice, yingshouprice from "
                 "yingshourecord, transactionlog where yingshourecordid = %1 and transactionid = tradeid"_s
                     .arg(id));
         },
         u"10.5|10.5|20.63|1199.62"_s},
        {"付款",
         {},
         [](KeptFiguresTest&) {
             PurchaseInfo p;
             p.customerid = 9;
             p.supplier = u"乙供应"_s;
             p.purchaseno = u"CG-1"_s;
             p.purchaseacc = 1220;
             p.needpay = 1220;
             EXPECT_EQ(InsertPurchase(p), 1);
             // Both payments below refer to this id, so it is kept before they are stored.
             const int purchaseId = LastId();
             const int first = PaidTowards(purchaseId, p.purchaseno);
             // The second payment stays untouched. With 30 typed into the first, 30 + 10.125 =
             // 40.125 is paid, and 1220.245 - 40.125 = 1180.12 remains.
             PaidTowards(purchaseId, p.purchaseno);
             // A purchase of 1220.245 of which 20.25 was paid: 1199.995 still to pay.
             Unrounded(u"purchase"_s, u"purchaseid"_s, purchaseId,
                       {{u"purchaseacc"_s, 1220.245}, {u"needpay"_s, 1199.995}});
             return first;
         },
         [](KeptFiguresTest&, int id, bool change) {
             // Set up like the receipt editor: the loaded record and the modify flag go in before
             // OnInitDialog, and the click on the button runs the dialog's own handler.
             CDialogPayRecord dlg;
             dlg.isModify = 1;
             dlg.record = LoadRowById<YingShouRecordInfo>(id);
             dlg.OnInitDialog();
             if (change)
                 dlg.amountEdit->setText(u"30"_s);
             dlg.okButton->click();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             return RowFigures(u"select outmoneyrecord, outbankmoney, needpay from yingshourecord, purchase "
                               "where yingshourecordid = %1 and purchaseid = tradeid"_s.arg(id));
         },
         u"30|30|1180.12"_s},
        {"回款计划",
         {},
         [](KeptFiguresTest&) {
             YingShouPlanInfo plan;
             plan.customerid = 5;
             plan.compname = u"甲公司"_s;
             plan.yinshouprice = 50;
             EXPECT_TRUE(StoreReceivablePlan(plan, false));
             // The half cent is put in after storing; it must survive even when the plan is marked
             // finished, which is why the expected text still has 50.125.
             Unrounded(u"yingshou"_s, u"yingshouid"_s, plan.yingshouid, {{u"yinshouprice"_s, 50.125}});
             return plan.yingshouid;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogYingShou dlg;
             dlg.isModify = 1;
             // The dialog is given just the plan's id, unlike the editors here that receive a
             // loaded record.
             dlg.plan.yingshouid = id;
             dlg.OnInitDialog();
             // A stored plan's amount is shown, never typed: its state is what changes.
             EXPECT_FALSE(dlg.amountEdit->isEnabled());
             if (change)
                 dlg.finishedRadio->setChecked(true);
             dlg.OnOK();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             return RowFigures(
                 u"select yinshouprice, isyingshoufinish from yingshou where yingshouid = %1"_s.arg(id));
         },
         u"50.125|1"_s},
        {"付款计划",
         {},
         [](KeptFiguresTest&) {
             PayPlanInfo plan;
             plan.supplyerid = 9;
             plan.supplyer = u"乙供应"_s;
             plan.paymoney = 30;
             EXPECT_TRUE(StorePayPlan(plan));
             Unrounded(u"planpay"_s, u"planpayid"_s, plan.planpayid, {{u"paymoney"_s, 30.125}});
             return plan.planpayid;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogPayPlan dlg;
             dlg.isModify = 1;
             // Again an id alone is enough for this editor in modify mode.
             dlg.plan.planpayid = id;
             dlg.OnInitDialog();
             if (change)
                 dlg.amountEdit->setText(u"31"_s);
             dlg.OnConfirm();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) { return RowFigures(u"select paymoney from planpay where planpayid = %1"_s.arg(id)); },
         u"31"_s},
        {"预收预付",
         {},
         [](KeptFiguresTest&) {
             PrePayShouInfo advance;
             advance.customerid = 5;
             advance.compname = u"甲公司"_s;
             advance.prepayshoutype = u"预收款"_s;
             advance.preshoumoney = 40;
             EXPECT_TRUE(StoreNewAdvance(advance));
             Unrounded(u"prepayshou"_s, u"prepayshouid"_s, advance.prepayshouid,
                       {{u"preshoumoney"_s, 40.125}});
             return advance.prepayshouid;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogPrePayShouInfo dlg;
             dlg.isModify = 1;
             EXPECT_TRUE(LoadAdvance(id, &dlg.record));
             // The dialog does not write the advance itself but calls this function. Every result
             // other than Stored counts as a failure, so a refused or failed write would not pass
             // for a confirmed dialog.
             dlg.store = [](PrePayShouInfo& a) { return StoreChangedAdvance(a) == AdvanceWrite::Stored; };
             dlg.OnInitDialog();
             if (change)
                 dlg.amountEdit->setText(u"41"_s);
             dlg.OnConfirm();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             return RowFigures(u"select preshoumoney from prepayshou where prepayshouid = %1"_s.arg(id));
         },
         u"41"_s},
        {"账户间调拨",
         {},
         [](KeptFiguresTest&) {
             BankAccChangeInfo transfer;
             BankAccInfo out, in;
             out.accname = u"基本户"_s;
             in.accname = u"一般户"_s;
             // InsertBankAccount returns the new account's id, unlike the insert functions checked
             // against 1, so no LastId is needed.
             transfer.outbankid = InsertBankAccount(out);
             transfer.outbankaccname = out.accname;
             transfer.inbankid = InsertBankAccount(in);
             transfer.inbankaccname = in.accname;
             transfer.chanagemoney = 60;
             transfer.proctime = u"2026-12-01"_s;
             EXPECT_TRUE(StoreTransfer(transfer));
             const int id = transfer.bankaccchangeid;
             Unrounded(u"bankaccchange"_s, u"bankaccchangeid"_s, id, {{u"chanagemoney"_s, 60.125}});
             // A transfer is kept in three rows: the transfer itself and two entries in
             // bankproclist, proctype 0 with the incoming amount and proctype 1 with the outgoing
             // one. They are found by two columns, which Unrounded cannot do, hence the direct
             // statements. All three must agree, or confirming could move one to match another.
             EXPECT_TRUE(g_localDb.Execute(u"update bankproclist set inmoneynum = 60.125 where genid = ? and "
                                           "proctype = 0"_s,
                                           {id}));
             EXPECT_TRUE(
                 g_localDb.Execute(u"update bankproclist set outmoneynum = 60.125 where genid = ? and "
                                   "proctype = 1"_s,
                                   {id}));
             return id;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogBankAccChange dlg;
             dlg.record = LoadRowById<BankAccChangeInfo>(id);
             dlg.OnInitDialog();
             if (change)
                 dlg.amountEdit->setText(u"61"_s);
             dlg.OnOK();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             // A typed amount has to reach the transfer and both of its account entries, so the
             // expected text repeats 61 three times.
             return RowFigures(
                 u"select chanagemoney, (select inmoneynum from bankproclist where genid = %1 and "
                 "proctype = 0), (select outmoneynum from bankproclist where genid = %1 and proctype = 1) "
                 "from bankaccchange where bankaccchangeid = %1"_s.arg(id));
         },
         u"61|61|61"_s},
        {"账户存取",
         {},
         [](KeptFiguresTest&) {
             BankAccInfo a;
             a.accname = u"现金户"_s;
             BankAccDetailInfo entry;
             entry.bankaccid = InsertBankAccount(a);
             entry.bankaccname = a.accname;
             entry.inmoneynum = 70;
             entry.proctime = u"2026-12-01"_s;
             EXPECT_TRUE(InsertDirectEntry(entry));
             // InsertDirectEntry has filled in the entry's id by now; the fraction is then written
             // past it.
             Unrounded(u"bankproclist"_s, u"bankproclistid"_s, entry.bankproclistid,
                       {{u"inmoneynum"_s, 70.125}});
             return entry.bankproclistid;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogBankAccDirectProc dlg;
             dlg.record = LoadRowById<BankAccDetailInfo>(id);
             dlg.OnInitDialog();
             if (change)
                 dlg.amountEdit->setText(u"71"_s);
             dlg.OnConfirm();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         },
         [](int id) {
             return RowFigures(u"select inmoneynum from bankproclist where bankproclistid = %1"_s.arg(id));
         },
         u"71"_s},
        {"订单",
         {},
         [](KeptFiguresTest& t) {
             TransactionInfo order;
             order.customerid = 5;
             order.compname = u"甲公司"_s;
             order.contactorname = u"老李"_s;
             order.sellno = u"NO: 1"_s;
             order.seller = u"admin"_s;
             order.donetime = u"2026-12-01 10:00:00"_s;
             order.productnum = 3;
             order.doneprice = 1;
             std::vector<TransactionProductInfo> lines = ThreeLines<TransactionProductInfo>(t.product, 100);
             EXPECT_TRUE(StoreOrder(order, lines));
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s, u"profits"_s});
             // The total 1.005 deliberately differs from the lines' stored sum of 1.000 and from
             // the 0.99 their shown prices make, so summing the lines again on confirmation would
             // be seen. The open amount follows from the others: 1.005 - 0.125 = 0.88.
             Unrounded(u"transactionlog"_s, u"transactionid"_s, order.transactionid,
                       {{u"doneprice"_s, 1.005},
                        {u"totalprofits"_s, 1.005},
                        {u"areadyrecvprice"_s, 0.125},
                        {u"yingshouprice"_s, 0.88}});
             return order.transactionid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             OrderEditRequest request;
             // Order and lines are loaded anew on each call, so the second and third confirmations
             // start from what the one before them wrote.
             request.order = LoadTransaction(id);
             request.lines = LoadTransactionProducts(id);
             request.modify = true;
             t.script.Next<CDialogTransaction>([change](CDialogTransaction* d) {
                 // The double nearest to 1.005 lies slightly below it, so plain binary rounding
                 // would show 1.00. This expects rounding by the decimal value.
                 EXPECT_EQ(d->totalPriceEdit->text(), u"1.01"_s);
                 TypeIntoCell(d->lineGrid, 0, u"单价"_s, QString()); // left as it shows
                 // The total is typed after the cell was committed, so that it is the last word
                 // even if a committed line causes the total to be worked out again.
                 if (change)
                     d->totalPriceEdit->setText(u"2"_s);
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             EXPECT_TRUE(RunOrderEditor(nullptr, request));
         },
         [](int id) {
             // A typed total changes the order's own amounts and leaves the line totals alone,
             // which is why all three lines keep their 0.333 and 0.334.
             return RowFigures(
                 u"select doneprice, yingshouprice, (select group_concat(totalprice, '/') from "
                 "transactionproduct where tradeid = %1) from transactionlog where transactionid = %1"_s.arg(
                     id));
         },
         // 2.00 typed less the 0.13 the received 0.125 shows
         u"2|1.87|0.333/0.333/0.334"_s},
        {"报价",
         {},
         [](KeptFiguresTest& t) {
             DeclarePriceInfo quotation;
             quotation.customerid = 5;
             quotation.compname = u"甲公司"_s;
             quotation.contactorname = u"老李"_s;
             quotation.declarepriceno = u"BJ-1"_s;
             quotation.addpersion = u"admin"_s;
             quotation.declaretotalprice = 1;
             std::vector<DeclareProductInfo> lines = ThreeLines<DeclareProductInfo>(t.product, 100);
             DeclareContactInfo contract;
             EXPECT_TRUE(StoreNewQuotation(quotation, lines, contract));
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s});
             // As with the order, 1.005 does not equal the lines' sum of 1.000, so a total that is
             // recalculated without being typed would show up.
             Unrounded(u"declareprice"_s, u"declarepriceid"_s, quotation.declarepriceid,
                       {{u"declaretotalprice"_s, 1.005}});
             return quotation.declarepriceid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             t.script.Next<CDialogDeclarePrice>([change](CDialogDeclarePrice* d) {
                 EXPECT_EQ(d->totalEdit->text(), u"1.01"_s);
                 // Commits a price cell as shown before the total may be typed. The quotation's
                 // line totals must keep their third decimal in both passes.
                 TypeIntoCell(d->lineList, 0, u"单价"_s, QString());
                 if (change)
                     d->totalEdit->setText(u"5"_s);
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             DeclarePriceInfo quotation;
             quotation.declarepriceid = id;
             EXPECT_TRUE(ModifyQuotationWithEditor(nullptr, quotation));
         },
         [](int id) {
             return RowFigures(
                 u"select declaretotalprice, (select group_concat(totalprice, '/') from "
                 "declareproduct where declarepriceid = %1) from declareprice where declarepriceid = %1"_s
                     .arg(id));
         },
         u"5|0.333/0.333/0.334"_s},
        {"退货",
         {},
         [](KeptFiguresTest& t) {
             TransactionInfo order;
             order.customerid = 5;
             order.compname = u"甲公司"_s;
             order.sellno = u"NO: 2"_s;
             order.doneprice = 1000;
             // The order must exist first, since the return refers to it by id and its returned
             // amount is checked with the bill.
             EXPECT_EQ(InsertTransaction(order), 1);
             ReturnGoodsInfo bill;
             bill.tradeid = LastId();
             bill.returnno = u"TH-1"_s;
             bill.compname = u"甲公司"_s;
             bill.contactorname = u"老李"_s;
             bill.addperson = u"admin"_s;
             bill.returnmoney = 1;
             std::vector<ReturnProductInfo> lines = ThreeLines<ReturnProductInfo>(t.product, 10);
             EXPECT_TRUE(StoreReturnBill(bill, lines));
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s});
             // A refund of 910.005, the order's returned amount as its one return makes it.
             Unrounded(u"returngoods"_s, u"returngoodsid"_s, bill.returngoodsid,
                       {{u"returnmoney"_s, 910.005}});
             Unrounded(u"transactionlog"_s, u"transactionid"_s, bill.tradeid, {{u"returnmonery"_s, 910.005}});
             return bill.returngoodsid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             ReturnEditRequest request;
             request.bill = LoadReturnGoods(id);
             request.lines = LoadReturnProducts(id);
             t.script.Next<CDialogReturnGoods>([change](CDialogReturnGoods* d) {
                 EXPECT_EQ(d->refundEdit->text(), u"910.01"_s);
                 TypeIntoSheet(d->grid, 0, 5, QString()); // the price, left as it shows
                 // Typed last, after the price cell was closed. The same 5 is then expected in the
                 // bill and in the order's returned amount.
                 if (change)
                     d->refundEdit->setText(u"5"_s);
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             EXPECT_TRUE(RunReturnEditor(nullptr, request));
         },
         [](int id) {
             // The two tables spell the link differently: returnproduct uses returngoodid, while
             // the bill's own key is returngoodsid. Both spellings are needed here.
             return RowFigures(
                 u"select returnmoney, returnmonery, (select group_concat(totalprice, '/') from "
                 "returnproduct where returngoodid = %1) from returngoods, transactionlog where "
                 "returngoodsid = %1 and transactionid = tradeid"_s.arg(id));
         },
         u"5|5|0.333/0.333/0.334"_s},
        {"发货",
         {},
         [](KeptFiguresTest& t) {
             std::vector<DeliveryProductInfo> lines;
             const DeliveryInfo bill = StoredDelivery(t.product, u"FH-1"_s, u"2026-12-01 10:00:00"_s, &lines);
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s});
             // The value 1 is the lines' stored sum; the shown prices would make 0.99. Typing a
             // new fee must leave the value at 1.
             Unrounded(u"delivery"_s, u"deliveryid"_s, bill.deliveryid,
                       {{u"fees"_s, 0.125}, {u"deliveryproductvalue"_s, 1}});
             return bill.deliveryid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             ConfirmDelivery(t.script, id, [change](CDialogDelivery* d) {
                 TypeIntoCell(d->lineGrid, 0, u"单价"_s, QString());
                 if (change)
                     d->feeEdit->setText(u"1.5"_s);
                 d->OnOK();
             });
         },
         DeliveryFigures,
         u"1.5|1|0.333/0.333/0.334"_s},
        {"确认发货",
         {u"delivery.deliverytime"_s, u"deliveryproduct.deliverytime"_s},
         [](KeptFiguresTest& t) {
             // A delivery plan of three lines of 20.005: 60.015 to deliver.
             std::vector<DeliveryProductInfo> lines;
             // An empty delivery time makes this a plan, which is what leads the first
             // confirmation down the other branch below.
             const DeliveryInfo bill = StoredDelivery(t.product, u"FH-2"_s, QString(), &lines);
             UnroundedLines(lines, {u"perprice"_s, u"totalprice"_s}, kFinerPrices);
             Unrounded(u"delivery"_s, u"deliveryid"_s, bill.deliveryid,
                       {{u"deliveryproductvalue"_s, 60.015}});
             return bill.deliveryid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             // The test object is captured as well because this handler queues another one for the
             // dialog that opens from within the delivery editor.
             ConfirmDelivery(t.script, id, [&t, change](CDialogDelivery* d) {
                 if (change)
                     TypeIntoCell(d->lineGrid, 0, u"单价"_s, u"20"_s);
                 // The three calls take different paths. The first finds a plan and turns it into
                 // a delivery; by the second and third the delivery time is set, so they confirm
                 // an ordinary delivery. The typed price of 20 is thus entered on a bill already
                 // delivered.
                 if (d->isPlan != 1) {
                     d->OnOK();
                     return;
                 }
                 // Must be queued before OnConfirmDelivery, which asks for the time in a dialog of
                 // its own. The time it offers is accepted as it stands and ends up in the two
                 // columns listed as moving.
                 t.script.Next<CDialogDeliveryTime>([](CDialogDeliveryTime* asked) {
                     asked->OnConfirm();
                     return IDOK;
                 });
                 d->OnConfirmDelivery();
             });
         },
         DeliveryFigures,
         // the lines as they show: 20.00 + 20.01 + 20.01
         u"0|60.02|20.0/20.005/20.005"_s},
        {"采购",
         {},
         [](KeptFiguresTest& t) { return StoredPurchase(t.product, u"CG-2"_s, kLinePrices, 1, 1); },
         [](KeptFiguresTest&, int id, bool change) { ConfirmPurchase(id, change ? u"0.5"_s : QString()); },
         PurchaseFigures,
         // the lines as they show: 0.50 + 0.33 + 0.33
         u"1.16|1.16|0.5/0.333/0.334"_s},
        {"采购（金额不足一分）",
         {},
         [](KeptFiguresTest& t) {
             // Three lines of 20.005, 10.125 of it paid: 60.015 and 49.885 still to pay.
             const int id = StoredPurchase(t.product, u"CG-3"_s, kFinerPrices, 60.015, 60.015);
             // Stored before needpay is set, so that the value written by the next line is the one
             // the editor opens on.
             PaidTowards(id, u"CG-3"_s);
             Unrounded(u"purchase"_s, u"purchaseid"_s, id, {{u"needpay"_s, 49.885}});
             return id;
         },
         [](KeptFiguresTest&, int id, bool change) { ConfirmPurchase(id, change ? u"20"_s : QString()); },
         PurchaseFigures,
         // the lines as they show, 60.02; less the 10.13 the payment shows, 49.89, which the
         // stored 49.885 shows
         u"60.02|49.885|20.0/20.005/20.005"_s},
        {"入库单",
         {},
         [](KeptFiguresTest& t) {
             InStorageBillInfo bill;
             bill.instoragetitle = u"到货"_s;
             bill.storagename = DefaultStorageName();
             bill.addpersion = u"admin"_s;
             InStorageInfo line;
             line.productid = t.product;
             line.productname = u"螺丝"_s;
             line.storagename = bill.storagename;
             // Two pieces at 0.125 make the total of 0.25 written below, so price and total agree
             // before the editor opens.
             line.innum = line.num = 2;
             std::vector<InStorageInfo> lines{line};
             EXPECT_TRUE(StoreInStorageBill(bill, lines));
             Unrounded(u"instorage"_s, u"instorageid"_s, lines[0].instorageid,
                       {{u"perprice"_s, 0.125}, {u"totalprice"_s, 0.25}});
             return bill.instoragebillid;
         },
         [](KeptFiguresTest& t, int id, bool change) {
             CDialogInStorageBill dlg;
             dlg.isModify = 1;
             dlg.billInfo = LoadInStorageBill(id);
             // The lines are loaded by the bill's id and its intype, so the bill has to be loaded
             // first.
             dlg.lines = LoadInStorageLines(id, dlg.billInfo.intype);
             t.script.Next<CDialogInStorageBill>([change](CDialogInStorageBill* d) {
                 // The lines' money is not shown here: a changed title leaves it as stored.
                 if (change)
                     d->titleEdit->setText(u"十二月到货"_s);
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             // RunStoringEditor opens the dialog itself, so OnInitDialog is not called by hand
             // here; it is given the function that stores the bill and the text for a failed save.
             EXPECT_TRUE(RunStoringEditor(dlg, StoreInStorageBill, u"保存入库单失败"_s));
         },
         [](int id) {
             return RowFigures(
                 u"select perprice, totalprice from instorage where instoragebillid = %1"_s.arg(id));
         },
         u"0.125|0.25"_s},
        {"产品",
         {},
         [](KeptFiguresTest& t) {
             // This changes the fixture's shared product in place. Cases placed after it see a
             // declareprice of 10.125 and, once the typed pass has run, a costprice of 2.
             Unrounded(u"product"_s, u"productid"_s, t.product,
                       {{u"costprice"_s, 0.125}, {u"declareprice"_s, 10.125}});
             return t.product;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogProduct dlg;
             dlg.m_editMode = 1;
             dlg.m_productInfo = LoadProduct(id);
             dlg.OnInitDialog();
             // The dialog's controls are found by column name; the one for costprice has to be a
             // line edit for the cast to succeed.
             if (change)
                 qobject_cast<QLineEdit*>(dlg.ValueControl(u"costprice"_s))->setText(u"2"_s);
             dlg.OnOK();
             // An assertion, not an expectation: if the dialog refused, the update must not run
             // with a half-filled record. This dialog only fills its struct and leaves the writing
             // to its caller.
             ASSERT_EQ(dlg.result(), QDialog::Accepted);
             EXPECT_EQ(UpdateProduct(dlg.m_productInfo), 1); // as the product list stores it
         },
         [](int id) {
             return RowFigures(u"select costprice, declareprice from product where productid = %1"_s.arg(id));
         },
         u"2|10.125"_s},
        {"供应商产品",
         {},
         [](KeptFiguresTest& t) {
             SupplyProductInfo entry;
             entry.supplyer = u"乙供应"_s;
             entry.supplyerid = 9;
             entry.productid = t.product;
             entry.productname = u"螺丝"_s;
             EXPECT_EQ(InsertSupplyProduct(entry), 1);
             const int id = LastId();
             // Two prices get a fraction but only one is typed over later. The other, 6.125, shows
             // that saving a changed record does not round the fields left alone.
             Unrounded(u"supplyproduct"_s, u"supplyproductid"_s, id,
                       {{u"supplycostprice"_s, 5.125}, {u"sellprice"_s, 6.125}});
             return id;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogSupplyProductInfo dlg;
             dlg.isModify = 1;
             dlg.supplyProduct = LoadRowById<SupplyProductInfo>(id);
             dlg.OnInitDialog();
             if (change)
                 dlg.supplyPrice->setText(u"5.5"_s);
             dlg.OnOK();
             ASSERT_EQ(dlg.result(), QDialog::Accepted);
             EXPECT_EQ(UpdateSupplyProduct(dlg.supplyProduct), 1); // as the product's supply page stores it
         },
         [](int id) {
             return RowFigures(
                 u"select supplycostprice, sellprice from supplyproduct where supplyproductid = %1"_s.arg(
                     id));
         },
         u"5.5|6.125"_s},
        {"单位换算比例",
         {},
         [](KeptFiguresTest&) {
             ProductUnitInfo unit;
             unit.groupnameid = 1;
             unit.unit = u"打"_s;
             // The fraction goes in with the insert itself here, without a raw update afterwards.
             unit.unitpercent = 0.125;
             EXPECT_GT(InsertProductUnit(unit), 0);
             return LastId();
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogGroupProductUnit dlg;
             dlg.m_modifyMode = 1;
             dlg.m_unitInfo = LoadRowById<ProductUnitInfo>(id);
             dlg.OnInitDialog();
             // The ratio is shown with two decimals, like the amounts, though it is no sum of
             // money. Written back from its text, 0.125 would become 0.13 and shift every
             // conversion made with it.
             EXPECT_EQ(dlg.m_ratioText->text(), u"0.13"_s);
             if (change)
                 dlg.m_ratioText->setText(u"12"_s);
             dlg.OnOK();
             ASSERT_EQ(dlg.result(), QDialog::Accepted);
             EXPECT_EQ(UpdateProductUnit(dlg.m_unitInfo), 1); // as the unit settings store it
         },
         [](int id) {
             return RowFigures(u"select unitpercent from productunit where productunitid = %1"_s.arg(id));
         },
         u"12"_s},
        {"销售目标",
         {},
         [](KeptFiguresTest&) {
             TargetInfo target;
             target.procpersion = u"admin"_s;
             target.begtime = u"2026-12-01"_s;
             target.endtime = u"2026-12-31"_s;
             target.sellprice = 1000;
             target.returnprice = 500;
             EXPECT_TRUE(InsertTarget(target));
             // Again two figures, of which one is typed: 2000 replaces 1000.125 while 500.125 has
             // to stay.
             Unrounded(u"targetinfo"_s, u"targetinfoid"_s, target.targetinfoid,
                       {{u"sellprice"_s, 1000.125}, {u"returnprice"_s, 500.125}});
             return target.targetinfoid;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogTargetInfo dlg;
             dlg.target = LoadRowById<TargetInfo>(id);
             dlg.modifyMode = true;
             dlg.OnInitDialog();
             if (change)
                 dlg.sellEdit->setText(u"2000"_s);
             dlg.OnOK();
             ASSERT_EQ(dlg.result(), QDialog::Accepted);
             EXPECT_TRUE(UpdateTarget(dlg.target)); // as the target list stores it
         },
         [](int id) {
             return RowFigures(
                 u"select sellprice, returnprice from targetinfo where targetinfoid = %1"_s.arg(id));
         },
         u"2000|500.125"_s},
        {"工作日报",
         {},
         [](KeptFiguresTest&) {
             MemberReportInfo report;
             report.reporttype = kDayReport;
             report.addpersion = u"admin"_s;
             // The report's start and its period get the same day.
             report.begtime = report.timeperiode = u"2026-12-14"_s;
             report.donemoney = 300;
             EXPECT_EQ(InsertMemberReport(report), 1);
             const int id = LastId();
             Unrounded(u"memberreport"_s, u"memberreportid"_s, id, {{u"donemoney"_s, 300.125}});
             return id;
         },
         [](KeptFiguresTest&, int id, bool change) {
             CDialogDayReport editor;
             editor.report = LoadRowById<MemberReportInfo>(id);
             editor.modifyMode = 1;
             editor.OnInitDialog();
             if (change)
                 editor.amountEdit->setText(u"400"_s);
             // The save handler takes the place of a confirmation and no dialog result is checked.
             // For the typed pass, a save that did not happen shows as 300.125 in the figure read
             // afterwards.
             editor.OnSave();
         },
         [](int id) {
             return RowFigures(u"select donemoney from memberreport where memberreportid = %1"_s.arg(id));
         },
         u"400"_s},
    };

    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.editor);
        // The seed must run before the first snapshot, so that its own inserts and raw updates do
        // not count as movement.
        const int id = c.seed(*this);
        // Figures alone are compared in the first round. The snapshot is not limited to the case's
        // own record, so an editor that disturbs rows left by earlier cases is caught too.
        const QStringList stored = StoredRows(c.moves, Read::Figures);
        c.confirm(*this, id, false);
        EXPECT_EQ(Moved(stored, StoredRows(c.moves, Read::Figures)), "");
        // The seeds leave some texts as no editor writes them (times, names); written once, a
        // record confirmed again keeps every byte of the file.
        const QStringList written = StoredRows(c.moves, Read::Everything);
        // The second confirmation opens the record as the editor itself wrote it. This catches
        // values that settle only after several saves, and texts rewritten on each one.
        c.confirm(*this, id, false);
        EXPECT_EQ(Moved(written, StoredRows(c.moves, Read::Everything)), "");
        // The change comes last because it makes the snapshots useless; from here on only the
        // figures named by the case are read.
        c.confirm(*this, id, true);
        EXPECT_EQ(c.figures(id).toStdString(), c.typed.toStdString());
        // Checked inside the loop so that a dialog nobody answered is reported under the case that
        // opened it.
        EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u' ').toStdString();
    }
}

namespace {

// The demonstration data, as the first login offers it.
class DemoBillsTest : public ModulesTest
{
public:
    void SetUp() override
    {
        ModulesTest::SetUp();
        // The administrator the first login inserts, who sells every demonstration order.
        ASSERT_EQ(g_localDb.ExecSql(u"insert into members (account, name, password, memberright) "
                                    "values ('admin', 'admin', ?, -1)"_s,
                                    {CMd5::HexDigestOf(DefaultAdminPassword())}),
                  1);
        ASSERT_GT(SeedConfigTables(), 0);
        // Comes after the administrator and the configuration tables, which the demonstration
        // bills build on.
        ASSERT_EQ(InsertDemoData(), 1);
        RefreshCurrentUserLists(); // the members the editors offer, as after the login
    }

    // The id a query of one row gives.
    static int IdOf(const QString& sql, const QString& number)
    {
        // Stays 0 when no row matches, which the check below reports together with the number
        // searched for; the caller then goes on with an id of 0. With several rows the last one
        // would win.
        int id = 0;
        EXPECT_TRUE(
            g_localDb.StepQuery(sql, {number}, [&id](const CSqliteRowView& row) { id = row.Int(0); }));
        EXPECT_GT(id, 0) << number.toStdString();
        return id;
    }

    // The order's editor on the stored order; `edit` types into it before 确定.
    void ConfirmOrder(int id, const std::function<void(CDialogTransaction*)>& edit = {})
    {
        OrderEditRequest request;
        request.order = LoadTransaction(id);
        request.lines = LoadTransactionProducts(id);
        request.modify = true;
        // The edit is held by reference, so the editor has to be opened before this method
        // returns, as it is below. An empty function means "confirm as shown"; calling it would
        // throw, hence the test before the call.
        script.Next<CDialogTransaction>([&edit](CDialogTransaction* d) {
            if (edit)
                edit(d);
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(RunOrderEditor(nullptr, request));
    }

    DialogScript script;
    MessageLog log;
};

} // namespace

// The demonstration bills are written as their editors write them: each confirmed unchanged keeps
// every byte of the file, and an order's line edited reckons its profit from its product's cost.
TEST_F(DemoBillsTest, ADemonstrationBillIsWrittenAsItsEditorWritesIt)
{
    const QString orderOf = u"select transactionid from transactionlog where sellno = ?"_s;
    // Both ids are looked up before the first snapshot and used by the lambdas below, which
    // capture them by reference.
    const int paidOrder = IdOf(orderOf, u"NO: 20130411-006"_s);
    const int openOrder = IdOf(orderOf, u"NO: 20130411-007"_s);
    const struct
    {
        const char* bill;
        std::function<void()> confirm;
    } bills[] = {
        {"订单 NO: 20130411-006", [&] { ConfirmOrder(paidOrder); }},
        {"订单 NO: 20130411-007", [&] { ConfirmOrder(openOrder); }},
        {"发货 FH: 20130411-003",
         [&] {
             script.Next<CDialogDelivery>([](CDialogDelivery* d) {
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             DeliveryInfo bill;
             bill.deliveryid =
                 IdOf(u"select deliveryid from delivery where sendno = ?"_s, u"FH: 20130411-003"_s);
             EXPECT_TRUE(ModifyDeliveryBill(nullptr, bill));
         }},
        {"收款 SK: 20130411-009",
         [&] {
             CDialogYingShouRecord dlg;
             dlg.isModify = 1;
             dlg.record = LoadRowById<YingShouRecordInfo>(IdOf(
                 u"select yingshourecordid from yingshourecord where recvno = ?"_s, u"SK: 20130411-009"_s));
             dlg.OnInitDialog();
             dlg.okButton->click();
             EXPECT_EQ(dlg.result(), QDialog::Accepted);
         }},
    };
    for (const auto& b : bills) {
        SCOPED_TRACE(b.bill);
        // A fresh snapshot for each bill keeps a change made by one from being reported again for
        // the next. No column is left out and texts count from the first confirmation, stricter
        // than the cases above, which allow one save to settle the texts.
        const QStringList stored = StoredRows({}, Read::Everything);
        b.confirm();
        EXPECT_EQ(Moved(stored, StoredRows({}, Read::Everything)), "");
    }

    // 21 of 产品1 (cost 10.00) at 60.00: 1260.00, of which 1050.00 is profit.
    ConfirmOrder(openOrder, [](CDialogTransaction* d) { TypeIntoCell(d->lineGrid, 0, u"数目"_s, u"21"_s); });
    // The other two lines keep their figures and are added to the edited one: 1260 + 100 + 90 =
    // 1450 for the order, and 1050 + 50 + 70 = 1170 for its profit. The line figures are joined in
    // SQL and so keep their trailing .0.
    EXPECT_EQ(
        RowFigures(
            u"select doneprice, totalprofits, (select group_concat(totalprice || '/' || profits, ' ') from "
            "transactionproduct where tradeid = %1) from transactionlog where transactionid = %1"_s.arg(
                openOrder))
            .toStdString(),
        "1450|1170|1260.0/1050.0 100.0/50.0 90.0/70.0");
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u' ').toStdString();
}
