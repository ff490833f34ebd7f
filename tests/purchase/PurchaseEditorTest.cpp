/*
 * Drives the purchase bill editor through its own handlers against a test database and checks what
 * reaches the purchase and purchaseproduct tables. Answers for the dialogs the editor opens are
 * queued in script beforehand, because those dialogs run inside the call that opens them, and
 * refusals are read back from log. Saving is tried for new bills, edits, a failing insert, a user
 * without rights and a bill opened just to look at. The running number in dlgPurchase.ini is
 * compared before and after, since a successful new bill alone may move it.
 */
#include "PurchaseFixture.h"

#include "common/BillPrinting.h"
#include "common/hooks/PurchaseDialogs.h"
#include "data/Loaders.h"
#include "data/PurchaseFinanceHelpers.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "products/DialogSelectProduct.h"
#include "products/OtherModuleDialogs.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogSupplierQuery.h"
#include "purchase/PurchaseStore.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PurchaseEditorTest : public PurchaseTest
{
protected:
    // Picks the products in the chooser the editor opens.
    void ChooseProducts(CDialogPruchase& d, std::vector<ProductInfo> products)
    {
        // Must be queued before OnAddProduct, which opens the chooser and returns once it is
        // answered. IDOK makes the editor take over m_selectedProducts.
        script.Next<CDialogSelectProduct>([products](CDialogSelectProduct* c) {
            c->m_selectedProducts = products;
            return IDOK;
        });
        d.OnAddProduct();
    }

    // Exists in memory only: no row goes into the product table, so the same id can be handed over
    // twice to try a repeat.
    static ProductInfo Product(int id, double cost)
    {
        ProductInfo p;
        p.productid = id;
        p.productname = QStringLiteral("产品%1").arg(id);
        p.costprice = cost;
        return p;
    }

    // OnQuery has to fill the list before row 0 can be double-clicked, so the test must have added
    // a supplier first. With a single supplier stored, row 0 is that one.
    void ChooseSupplier(CDialogPruchase& d)
    {
        script.Next<CDialogSupplierQuery>([](CDialogSupplierQuery* q) {
            q->OnQuery();
            q->OnListDblClick(0);
            return IDOK;
        });
        d.OnChooseSupplier();
    }

    // The last number used, not the next one: a new form shows this value plus one.
    static int Counter()
    {
        return GetProfileInt(ConfigPath(QStringLiteral("dlgPurchase.ini")), QStringLiteral("PrintNo"),
                             QStringLiteral("curcount"));
    }

    // Bill numbers and times come from this moment: 20260310 appears in the number, and 09:00:00
    // in times the editor sets itself.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

// Runs a paid and an unpaid bill through the same steps, then a cancelled one. A paid bill owes 0,
// an unpaid one its whole amount of 30.
TEST_F(PurchaseEditorTest, ANewBillIsStoredWithItsLinesAndUsesItsNumberOnce)
{
    const int supplier = AddSupplier(QStringLiteral("甲"));
    struct Case
    {
        bool paid;
        int haspaid;
        double needpay;
    };
    for (const Case c : {Case{true, 1, 0.0}, Case{false, 0, 30.0}}) {
        CDialogPruchase d;
        d.OnInitDialog();
        // Three digits padded with zeros: a counter at 0 gives CG: 20260310-001. Opening the form
        // shows the number without drawing it.
        EXPECT_EQ(d.numberEdit->text(),
                  QStringLiteral("CG: 20260310-%1").arg(Counter() + 1, 3, 10, QLatin1Char('0')));
        // Without a supplier the save is refused, and the same form stays usable for the steps
        // below.
        d.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("供货商名称不能为空"));
        ChooseSupplier(d);
        ChooseProducts(d, {Product(1, 10), Product(2, 20), Product(1, 10)}); // the repeat adds nothing
        // Two different products count 1 + 1 and cost 10 + 20. Had the repeat been added, this
        // would read 3.00 and 40.00.
        EXPECT_EQ(d.countEdit->text(), QStringLiteral("2.00"));
        EXPECT_EQ(d.amountEdit->text(), QStringLiteral("30.00"));
        (c.paid ? d.paidYes : d.paidNo)->setChecked(true);
        // Read after the refused save, so the step of one below belongs to the successful one
        // alone.
        const int before = Counter();
        d.OnOK();
        ASSERT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        EXPECT_EQ(Counter(), before + 1);
        const PurchaseInfo stored = LoadPurchase(d.purchase.purchaseid);
        EXPECT_EQ(stored.customerid, supplier);
        EXPECT_EQ(stored.purchasenum, 2);
        EXPECT_EQ(stored.purchaseacc, 30.0);
        EXPECT_EQ(stored.haspaid, c.haspaid);
        EXPECT_EQ(stored.needpay, c.needpay);
        // 0 stands for already stocked in, 1 for not yet and 2 for partly.
        EXPECT_EQ(stored.needinstorage, 0);
        EXPECT_EQ(stored.addpersion, QStringLiteral("admin"));
        const std::vector<PurchaseProductInfo> lines = LoadPurchaseProducts(stored.purchaseid);
        ASSERT_EQ(lines.size(), 2u);
        // Product() sets neither bill number nor supplier, so the save has to copy both from the
        // bill to its lines.
        EXPECT_EQ(lines[1].purchaseno, stored.purchaseno);
        EXPECT_EQ(lines[1].customerid, supplier);
    }
    // a cancelled new bill leaves the counter
    const int before = Counter();
    CDialogPruchase cancelled;
    cancelled.OnInitDialog();
    cancelled.reject();
    EXPECT_EQ(Counter(), before);
}

// A discount is a percentage to pay, and the bill's quantity is a whole number while the line
// keeps its fraction.
TEST_F(PurchaseEditorTest, DiscountAndQuantityCutFollowTheLines)
{
    AddSupplier(QStringLiteral("甲"));
    CDialogPruchase d;
    d.OnInitDialog();
    ChooseSupplier(d);
    ChooseProducts(d, {Product(1, 19.99)});
    // GridLines gives a copy of what the grid holds, so changes count only after they are put back
    // in d.lines and shown by FillLines.
    std::vector<PurchaseProductInfo> lines = d.GridLines();
    lines[0].discount = 50;
    lines[0].num = 2.75;
    d.lines = lines;
    d.FillLines();
    d.RecalcTotals();
    // The product is 27.48625. Rounding the discounted price to 10.00 first would give 27.50
    // instead.
    EXPECT_EQ(d.amountEdit->text(), QStringLiteral("27.49")); // 2.75 × 19.99 × 50 %, rounded once
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The sum 2.75 is cut to 2, not rounded to 3.
    EXPECT_EQ(LoadPurchase(d.purchase.purchaseid).purchasenum, 2);
    EXPECT_EQ(LoadPurchaseProducts(d.purchase.purchaseid).at(0).num, 2.75);
}

// Header, lines and counter must succeed or fail together, and a failure must leave the form ready
// for another try.
TEST_F(PurchaseEditorTest, AFailedLineInsertWritesNothingAndKeepsTheForm)
{
    AddSupplier(QStringLiteral("甲"));
    CDialogPruchase d;
    d.OnInitDialog();
    ChooseSupplier(d);
    ChooseProducts(d, {Product(1, 10)});
    const int before = Counter();
    {
        // The braces matter: the refusal ends with this object, so the second OnOK below meets a
        // working table.
        RefusingTrigger refuse(QStringLiteral("before insert on purchaseproduct"));
        d.OnOK();
    }
    EXPECT_EQ(log.Last(), QStringLiteral("保存采购单失败"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from purchase")), 0);
    EXPECT_EQ(Counter(), before);
    // The id stays 0, so the form does not point at a purchase row that was never kept.
    EXPECT_EQ(d.purchase.purchaseid, 0);
    d.OnOK(); // the same form stores once the database takes it
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from purchaseproduct")), 1);
}

// An edit has to follow the line's own id, because the product id is not unique within a bill, and
// it must take earlier payments off the new amount.
TEST_F(PurchaseEditorTest, ModifyingKeepsRepeatedProductsAndWhatIsStillToPay)
{
    const int supplier = AddSupplier(QStringLiteral("甲"));
    PurchaseInfo p;
    p.customerid = supplier;
    p.supplier = QStringLiteral("甲");
    p.addpersion = QStringLiteral("admin");
    // 1 × 10 + 2 × 10 + 1 × 40 = 70, the amount entered by hand below. Product 1 is there twice on
    // purpose.
    std::vector<PurchaseProductInfo> lines = {Line(1, 1, 10), Line(1, 2, 10), Line(2, 1, 40)};
    p.purchaseacc = 70;
    p.needpay = 70;
    // Also fills in the ids of the purchase and its lines, which the payment row and the
    // comparisons below rely on.
    ASSERT_TRUE(StorePurchase(&p, &lines));
    // 25 paid already
    ASSERT_EQ(
        g_localDb.ExecSql(
            QStringLiteral(
                "insert into yingshourecord (type, tradeid, yewutype, outmoneyrecord) values(1, ?, 1, 25)"),
            {p.purchaseid}),
        1);

    // The mode, the purchase and its lines are set before OnInitDialog, which fills the form from
    // them.
    CDialogPruchase d;
    d.modifyMode = 1;
    d.purchase = LoadPurchase(p.purchaseid);
    d.lines = LoadPurchaseProducts(p.purchaseid);
    d.OnInitDialog();
    EXPECT_TRUE(d.paidNo->isChecked());
    const int before = Counter();
    std::vector<PurchaseProductInfo> shown = d.GridLines();
    shown[1].num = 3; // the second line of product 1
    // Drops the line of 40, leaving 1 × 10 + 3 × 10 = 40.
    shown.erase(shown.begin() + 2);
    d.lines = shown;
    d.FillLines();
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
    EXPECT_EQ(Counter(), before); // an edit draws no number
    const std::vector<PurchaseProductInfo> stored = LoadPurchaseProducts(p.purchaseid);
    ASSERT_EQ(stored.size(), 2u);
    // Unchanged ids show that the remaining rows were updated in place, not deleted and inserted
    // again.
    EXPECT_EQ(stored[0].purchaseproductid, lines[0].purchaseproductid);
    EXPECT_EQ(stored[1].purchaseproductid, lines[1].purchaseproductid);
    EXPECT_EQ(stored[1].num, 3.0);
    const PurchaseInfo after = LoadPurchase(p.purchaseid);
    EXPECT_EQ(after.purchaseacc, 40.0);
    EXPECT_EQ(after.needpay, 15.0); // 40 less the 25 paid, not the whole amount

    // without the right an edit is refused and nothing changes
    LogIn(5);
    CDialogPruchase refused;
    refused.modifyMode = 1;
    refused.purchase = after;
    refused.lines = stored;
    refused.OnInitDialog();
    refused.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("您没有修改的权限"));
    EXPECT_NE(refused.result(), QDialog::Accepted);
}

// The form is moved by whole days, so an untouched date must keep its stored time. A changed date
// takes the clock's time, 09:00:00.
TEST_F(PurchaseEditorTest, AnEditKeepsTheStoredTimesOfDayUnlessTheDateChanged)
{
    struct Case
    {
        const char* what;
        int purchaseDays; // days the purchase date is moved
        int doneDays;
        const char* purchasetime;
        const char* donetime;
    };
    const Case cases[] = {
        {"unchanged", 0, 0, "2026-03-01 08:15:30", "2026-03-20 17:45:00"},
        {"purchase date moved", 1, 0, "2026-03-02 09:00:00", "2026-03-20 17:45:00"},
        {"delivery date moved", 0, -1, "2026-03-01 08:15:30", "2026-03-19 09:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseInfo p;
        // An empty supplier name would make OnOK refuse the bill.
        p.supplier = QStringLiteral("甲");
        p.purchasetime = QStringLiteral("2026-03-01 08:15:30");
        p.donetime = QStringLiteral("2026-03-20 17:45:00");
        // the line carries the purchase's time, as the editor stores it
        std::vector<PurchaseProductInfo> lines = {Line(1, 1, 10)};
        lines[0].purchasetime = p.purchasetime;
        ASSERT_TRUE(StorePurchase(&p, &lines));
        CDialogPruchase d;
        d.modifyMode = 1;
        d.purchase = LoadPurchase(p.purchaseid);
        d.lines = LoadPurchaseProducts(p.purchaseid);
        d.OnInitDialog();
        // Moving by 0 days sets the same date again, which must count as unchanged.
        d.purchaseDate->setDate(d.purchaseDate->date().addDays(c.purchaseDays));
        d.doneDate->setDate(d.doneDate->date().addDays(c.doneDays));
        d.OnOK();
        ASSERT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const PurchaseInfo stored = LoadPurchase(p.purchaseid);
        EXPECT_EQ(stored.purchasetime, QString::fromUtf8(c.purchasetime));
        EXPECT_EQ(stored.donetime, QString::fromUtf8(c.donetime));
        // A line follows the purchase date, not the delivery date: in the third case it keeps
        // 08:15:30 although delivery moved to the 19th.
        EXPECT_EQ(LoadPurchaseProducts(p.purchaseid).at(0).purchasetime, QString::fromUtf8(c.purchasetime));
    }
}

// Renaming the table makes the warehouse query fail. The editor still opens, with a message and an
// empty drop-down.
TEST_F(PurchaseEditorTest, AFailedWarehouseQueryIsSaid)
{
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table storage rename to storage_gone")));
    CDialogPruchase d;
    d.OnInitDialog();
    EXPECT_EQ(log.Last(), QStringLiteral("查询数据库 storage失败"));
    EXPECT_EQ(d.storageCombo->count(), 0);
}

TEST_F(PurchaseEditorTest, APurchaseLineOpensItsPurchaseToLookAt)
{
    PurchaseInfo p;
    p.supplier = QStringLiteral("甲");
    p.purchaseno = QStringLiteral("CG: 20260301-001");
    p.needinstorage = 2;
    std::vector<PurchaseProductInfo> lines = {Line(1, 1, 10)};
    ASSERT_TRUE(StorePurchase(&p, &lines));
    // Compared after the dialog closes, to show that OnOK in a bill opened this way writes
    // nothing.
    const QStringList before = TableDump({"purchase", "purchaseproduct"});
    script.Next<CDialogPruchase>([](CDialogPruchase* d) {
        EXPECT_EQ(d->numberEdit->text(), QStringLiteral("CG: 20260301-001"));
        // isHidden reports an explicit hide. isVisible would also be false for a button whose
        // window is not on screen.
        EXPECT_TRUE(d->addProductButton->isHidden());
        EXPECT_FALSE(d->inStorageYes->isChecked() || d->inStorageNo->isChecked()); // partly stocked in
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    OpenPurchaseBillOfLine(lines[0], nullptr);
    // Proves that the dialog opened. Without this check the expectations inside the lambda could
    // be skipped unnoticed.
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(TableDump({"purchase", "purchaseproduct"}), before);
}

// The bill is printed from the open form without being saved. The 20.00 looked for is its line, 2
// × 10.
TEST_F(PurchaseEditorTest, PrintsTheBillToPdf)
{
    CDialogPruchase d;
    d.lines = {Line(1, 2, 10)};
    d.lines[0].productname = QStringLiteral("不锈钢螺丝");
    d.OnInitDialog();
    d.supplierEdit->setText(QStringLiteral("甲供应商"));
    BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/purchase.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    const QString text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("不锈钢螺丝"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("甲供应商"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20.00"))) << text.toStdString();
}

} // namespace
