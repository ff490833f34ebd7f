/*
 * Drives CDialogDelivery from the code side: a test sets the dialog's public fields, calls
 * OnInitDialog so the grid and edits are filled from them, then changes widgets and calls the
 * handlers a click would reach. Fields set after OnInitDialog would miss that filling, so the
 * order matters in each test. Results are read from the widgets, from a print request or PDF, from
 * rows loaded back out of the database, and from the message log when the dialog refuses. Dialogs
 * that the editor itself opens are answered by handlers queued or installed beforehand.
 */
#include "DeliveryFixture.h"

#include "common/BillPrinting.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/CustomerHelpers.h"
#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "delivery/DialogDelivery.h"
#include "delivery/ExpressViews.h"
#include "lists/BillLineNumberItem.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class DeliveryEditorTest : public DeliveryTest
{
protected:
    static QString Ini() { return ConfigPath(QStringLiteral("dlgDelivery.ini")); }

    // Feeds text to a grid cell through the same item callback an in-place edit uses, so the line
    // and the totals are recalculated as after real typing. The ASSERT leaves only this helper:
    // with a cell that is not a number item the failure is recorded, but the calling test runs on
    // with the old value.
    static void Type(CDialogDelivery& d, int row, int cell, const QString& text)
    {
        ReportRecord* record = d.lineGrid->GetRecords()->GetAt(row);
        auto* item = dynamic_cast<CBillLineNumberItem*>(record->GetItem(cell));
        ASSERT_NE(item, nullptr);
        item->OnEditChanged({d.lineGrid, record, nullptr, item}, text);
    }

    // Supplies the two fields OnOK insists on besides the product lines. The blanks around the
    // address are deliberate input: the storing test expects the saved row to hold it trimmed.
    static void FillRequired(CDialogDelivery& d)
    {
        d.addressEdit->setText(QStringLiteral("  北京路1号 "));
        d.contactEdit->setText(QStringLiteral("李四"));
    }

    // The expected dates follow from this instant: 20260305 in the bill number, 2026-03-05 as the
    // default send day and 14:00:00 as the time of day in a printed send moment.
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0))};
};

} // namespace

TEST_F(DeliveryEditorTest, TotalsKeepTheDiscountThroughCellEditsAndUnits)
{
    // A unit is chosen for a line of a stored product only.
    ProductInfo product;
    product.productname = QStringLiteral("矿泉水");
    ASSERT_EQ(InsertProduct(product), 1);
    const int stored = static_cast<int>(GetLastInsertId());
    CDialogDelivery d;
    // The first line is worth 2 × 10 × 90 / 100 = 18 and the second 1 × 3.35, which gives the
    // opening totals of 21.35 and 3.00 pieces.
    d.lines =
        ConvertTransactionLinesToDeliveryProducts({OrderLine(stored, 2, 10, 1, 90), OrderLine(2, 1, 3.35)});
    d.OnInitDialog();
    EXPECT_EQ(d.totalValueEdit->text(), QStringLiteral("21.35"));
    EXPECT_EQ(d.totalNumEdit->text(), QStringLiteral("3.00"));
    Type(d, 0, 5, QStringLiteral("3")); // quantity: 3 × 10 × 90%
    EXPECT_EQ(d.GridLines()[0].totalprice, 27.0);
    EXPECT_EQ(d.totalValueEdit->text(), QStringLiteral("30.35"));
    EXPECT_EQ(d.totalNumEdit->text(), QStringLiteral("4.00"));

    // A unit of 12 base units: the same formula, the discount kept.
    script.Next<CDialogProductUnit>([](CDialogProductUnit* u) {
        u->m_unitId = 4;
        u->m_unitName = QStringLiteral("打");
        u->m_ratio = 12;
        return IDOK;
    });
    // The unit dialog runs inside this call, so its handler has to be queued before it.
    d.OnUnitButton(d.lineGrid->GetRecords()->GetAt(0), 4);
    const DeliveryProductInfo changed = d.GridLines()[0];
    EXPECT_EQ(changed.unit, QStringLiteral("打"));
    EXPECT_EQ(changed.discount, 90);
    EXPECT_EQ(changed.totalprice, 324.0); // 3 × 12 × 10 × 90%
    // Only the first line changed: 324 plus the untouched 3.35.
    EXPECT_EQ(d.totalValueEdit->text(), QStringLiteral("327.35"));

    // A typed half number is refused and the line keeps its quantity.
    Type(d, 1, 5, QStringLiteral("1e"));
    EXPECT_EQ(d.GridLines()[1].num, 1.0);
}

TEST_F(DeliveryEditorTest, StoresTheBillWithItsLinesAndTheOrderState)
{
    // Stored as paid, because the tradestatus of 1 expected further down needs a paid order as
    // well as a complete delivery.
    const TransactionInfo order = StoreOrder({OrderLine(1, 2)}, 1);
    // The counter holds the last number used, so 2 makes the next bill 003, padded to three
    // digits. Opening the dialog only shows that number; the checks after OnOK find the counter
    // moved to 3.
    WriteProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount"), 2);
    CDialogDelivery d;
    d.tradeId = order.transactionid;
    d.transactionTitle = order.sellno;
    d.lines = ConvertTransactionLinesToDeliveryProducts(LoadTransactionProducts(order.transactionid));
    d.OnInitDialog();
    EXPECT_EQ(d.billNoEdit->text(), QStringLiteral("FH: 20260305-003"));
    EXPECT_EQ(d.transactionCombo->currentText(), order.sellno);

    // The designed refusals keep the dialog open and write nothing.
    d.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("收货地址不能为空"));
    // The address is checked before the contact, so filling in the address alone moves the refusal
    // on to the next field.
    d.addressEdit->setText(QStringLiteral("北京路1号"));
    d.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("联系人姓名不能为空"));
    // Replaces the clean address with the padded one, which is what makes the later check of
    // recvaddr a check of trimming.
    FillRequired(d);
    d.feeEdit->setText(QStringLiteral(" 12.5 "));
    // With this choice made the picked day is stored as arrivetime, and the bill's line comes back
    // with isarrived set to 1.
    d.arrivalKnownRadio->setChecked(true);
    d.arrivalPicker->setDate(QDate(2026, 3, 8));
    d.OnOK();
    // Stops the test here on a refusal, since the checks below load rows by the id that storing
    // gave the bill; the last logged message then tells why.
    ASSERT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
    const DeliveryInfo stored = LoadDelivery(d.delivery.deliveryid);
    EXPECT_EQ(stored.recvaddr, QStringLiteral("北京路1号"));
    EXPECT_EQ(stored.fees, 12.5);
    EXPECT_EQ(stored.deliverytime, QStringLiteral("2026-03-05"));
    EXPECT_EQ(stored.arrivetime, QStringLiteral("2026-03-08"));
    EXPECT_EQ(stored.sendno, QStringLiteral("FH: 20260305-003"));
    EXPECT_EQ(stored.tradeid, order.transactionid);
    // Two pieces at the default price of 10, without discount.
    EXPECT_EQ(stored.deliveryproductvalue, 20.0);
    const std::vector<DeliveryProductInfo> lines = LoadDeliveryProductsOfDelivery(stored.deliveryid);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].isarrived, 1);
    EXPECT_EQ(lines[0].expressno, QStringLiteral("FH: 20260305-003"));
    EXPECT_EQ(lines[0].deliverytime, QStringLiteral("2026-03-05"));
    EXPECT_EQ(Order(order.transactionid).tradestatus, 1);
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount")), 3);

    // Opened again and confirmed: the counter stays, the fee shows as stored.
    CDialogDelivery again;
    // Marks the dialog as editing the bill in delivery, so OnOK must update the rows already
    // there. The counter and the line count at the end would both grow if it stored a second bill.
    again.isModify = 1;
    again.delivery = stored;
    again.lines = lines;
    again.OnInitDialog();
    EXPECT_EQ(again.feeEdit->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(again.arrivalKnownRadio->isChecked());
    again.OnOK();
    EXPECT_EQ(again.result(), QDialog::Accepted) << log.Last().toStdString();
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount")), 3);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from deliveryproduct")), 1);
}

// Follows one plan through two dialogs. An empty deliverytime on the bill and on its lines is what
// makes it pending, and the order counts as delivered only once a day has been written.
TEST_F(DeliveryEditorTest, APlanStaysPendingUntilConfirmed)
{
    const TransactionInfo order = StoreOrder({OrderLine(1, 2)});
    CDialogDelivery plan;
    plan.isPlan = 1;
    plan.tradeId = order.transactionid;
    plan.lines = ConvertTransactionLinesToDeliveryProducts(LoadTransactionProducts(order.transactionid));
    plan.OnInitDialog();
    EXPECT_EQ(plan.windowTitle(), QStringLiteral("发货计划"));
    EXPECT_EQ(plan.okButton->text(), QStringLiteral("确认"));
    // A plan that has not been stored yet offers no confirming; the button appears when the stored
    // plan is opened again below.
    EXPECT_TRUE(plan.confirmDeliveryButton->isHidden());
    FillRequired(plan);
    plan.OnOK();
    ASSERT_EQ(plan.result(), QDialog::Accepted) << log.Last().toStdString();
    EXPECT_TRUE(LoadDelivery(plan.delivery.deliveryid).deliverytime.isEmpty());
    EXPECT_TRUE(LoadDeliveryProductsOfDelivery(plan.delivery.deliveryid).at(0).deliverytime.isEmpty());
    EXPECT_EQ(Order(order.transactionid).isdelivery, 0);

    CDialogDelivery confirm;
    confirm.isModify = 1;
    confirm.isPlan = 1;
    confirm.delivery = plan.delivery;
    // The lines are loaded afresh so that they carry their stored ids, which lets the confirmation
    // change the existing row instead of adding one.
    confirm.lines = LoadDeliveryProductsOfDelivery(plan.delivery.deliveryid);
    confirm.OnInitDialog();
    EXPECT_EQ(confirm.okButton->text(), QStringLiteral("修改"));
    EXPECT_FALSE(confirm.confirmDeliveryButton->isHidden());
    // Picks a day other than the clock's, so the stored 2026-03-09 can only have come from this
    // dialog.
    script.Next<CDialogDeliveryTime>([](CDialogDeliveryTime* t) {
        t->picker->setDate(QDate(2026, 3, 9));
        t->OnConfirm();
        return IDOK;
    });
    confirm.OnConfirmDelivery();
    ASSERT_EQ(confirm.result(), QDialog::Accepted) << log.Last().toStdString();
    EXPECT_EQ(LoadDelivery(plan.delivery.deliveryid).deliverytime, QStringLiteral("2026-03-09"));
    EXPECT_EQ(LoadDeliveryProductsOfDelivery(plan.delivery.deliveryid).at(0).deliverytime,
              QStringLiteral("2026-03-09"));
    EXPECT_EQ(Order(order.transactionid).isdelivery, 1);
    // Modified in place: still one line.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from deliveryproduct")), 1);
}

TEST_F(DeliveryEditorTest, ChoosingAnotherCustomerClearsTheOrderLink)
{
    CustomerInfo other;
    other.companyname = QStringLiteral("乙公司");
    other.contactor = QStringLiteral("王五");
    other.address = QStringLiteral("上海路2号");
    ASSERT_EQ(InsertCustomer(other), 1);
    other.customerid = static_cast<int>(GetLastInsertId());
    // The order belongs to customer 99, the same id the dialog starts with, so the link is
    // consistent until another customer is chosen.
    const TransactionInfo order = StoreOrder({OrderLine(1, 2)}, 0, 99);
    CDialogDelivery d;
    d.customerId = 99;
    d.tradeId = order.transactionid;
    d.transactionTitle = order.sellno;
    d.lines = {DeliveryLine(1, 2)};
    d.OnInitDialog();
    // Stands in for the customer chooser: it fills the reference it is given and returns true for
    // a choice made. It captures other by reference, which holds because the call comes while this
    // test is still running.
    ChooseCustomerDialog().Install([&other](CustomerInfo& chosen) {
        chosen = other;
        return true;
    });
    d.OnQueryCustomer();
    EXPECT_EQ(d.tradeId, 0);
    EXPECT_EQ(d.transactionCombo->currentIndex(), 0);
    EXPECT_EQ(d.customerEdit->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(d.contactEdit->text(), QStringLiteral("王五"));
    // FillRequired is not needed here, as choosing the customer has already filled the address and
    // the contact.
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
    const DeliveryInfo stored = LoadDelivery(d.delivery.deliveryid);
    EXPECT_EQ(stored.customerid, other.customerid);
    EXPECT_EQ(stored.tradeid, 0);
    // The link has to go from the lines too, or they would still count towards the old order.
    EXPECT_EQ(LoadDeliveryProductsOfDelivery(stored.deliveryid).at(0).tradeid, 0);
}

TEST_F(DeliveryEditorTest, ModifyRightsAndEmptyLines)
{
    DeliveryInfo bill = StoreBill(0, {DeliveryLine(1, 1)});
    // StoreBill signs the bill with the logged-in administrator, so another name is written over
    // it to make it a stranger's bill for the member 李四.
    bill.addpersion = QStringLiteral("张三");
    ASSERT_EQ(UpdateRow(bill), 1);
    struct Case
    {
        RightsInfo rights;
        QString message;
    };
    RightsInfo modify;
    modify.modifyDelivery = 1;
    // Without the right the first message comes; with it the dialog gets as far as comparing the
    // bill's author with the user, and the second one comes.
    for (const Case& c : {Case{RightsInfo{}, QStringLiteral("您没有修改发货记录的权限")},
                          Case{modify, QStringLiteral("您没有修改他人发货记录的权限")}}) {
        LogIn(3, c.rights);
        CDialogDelivery d;
        d.isModify = 1;
        d.delivery = bill;
        d.lines = LoadDeliveryProductsOfDelivery(bill.deliveryid);
        d.OnInitDialog();
        d.OnOK();
        EXPECT_EQ(log.Last(), c.message);
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    LogIn(-1);
    CDialogDelivery empty;
    empty.OnInitDialog();
    // Address and contact are filled in so that the refusal can only be about the lines.
    FillRequired(empty);
    empty.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("产品不能为空"));
    // The one row is the bill stored at the start; none of the refused attempts added another.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 1);
}

TEST_F(DeliveryEditorTest, ExpressChooserFillsTheCompany)
{
    ExpressInfo e;
    e.expresscompname = QStringLiteral("顺丰速运");
    ASSERT_EQ(InsertExpress(e), 1);
    CDialogDelivery d;
    d.OnInitDialog();
    script.Next<CDialogQueryExpress>([](CDialogQueryExpress* q) {
        // Part of the name is enough for the query to find the company.
        q->nameEdit->setText(QStringLiteral("顺丰"));
        q->OnQuery();
        q->list->setCurrentIndex(q->list->model()->index(0, 0));
        q->OnConfirm();
        // Passes on what the dialog decided, so a refused confirmation reaches the editor as a
        // cancel and the check of the company name fails. The qualified call asks QDialog itself
        // for its result code.
        return q->QDialog::result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    d.OnQueryExpress();
    EXPECT_EQ(d.expressEdit->text(), QStringLiteral("顺丰速运"));
}

TEST_F(DeliveryEditorTest, PrintsTheBillWithItsLines)
{
    CDialogDelivery d;
    d.lines = {DeliveryLine(1, 2), DeliveryLine(2, 3)};
    d.lines[0].productname = QStringLiteral("不锈钢螺丝");
    d.lines[1].productname = QStringLiteral("铜螺母");
    d.OnInitDialog();
    d.customerEdit->setText(QStringLiteral("甲公司"));
    // The request is built from the widgets, so the customer typed after opening is included
    // without the bill being stored.
    BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/delivery.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    // Reads the text back out of the finished PDF, which covers the whole way from the grid to the
    // page.
    const QString text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("不锈钢螺丝"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("铜螺母"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("甲公司"))) << text.toStdString();
}

// The editor prints the fee exactly as typed and the send moment with its time of day: the
// opening's for a new bill, midnight for a stored day.
TEST_F(DeliveryEditorTest, PrintsTheFeeAsTypedAndTheSendMomentWhole)
{
    // Never written to the database: opening the dialog for modification needs only the struct.
    DeliveryInfo stored;
    stored.deliverytime = QStringLiteral("2026-03-02");
    stored.fees = 3;
    struct Case
    {
        const char* what;
        bool modify;
        const char* typedFee; // null: as opened
        QDate pickedDay;      // invalid: as opened
        const char* fee;
        const char* sent;
    };
    // The middle case types a fee that is no number and still expects it unchanged; it also shows
    // that picking a day replaces the date but keeps 14:00:00 from the opening.
    const Case cases[] = {
        {"new", false, " 12.5", {}, " 12.5", "2026-03-05 14:00:00"},
        {"new, another day", false, "12.50元", QDate(2026, 3, 7), "12.50元", "2026-03-07 14:00:00"},
        {"stored", true, nullptr, {}, "3.00", "2026-03-02 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogDelivery d;
        d.lines = {DeliveryLine(1, 2)};
        if (c.modify) {
            d.isModify = 1;
            d.delivery = stored;
        }
        d.OnInitDialog();
        if (c.typedFee)
            d.feeEdit->setText(QString::fromUtf8(c.typedFee));
        if (c.pickedDay.isValid())
            d.deliveryTimePicker->setDate(c.pickedDay);
        const BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
        const QString* fee = request.fields.Find(QStringLiteral("fees"));
        const QString* sent = request.fields.Find(QStringLiteral("deliverytime"));
        // Find yields a pointer, so both fields must be there before they are dereferenced below.
        ASSERT_TRUE(fee && sent);
        EXPECT_EQ(*fee, QString::fromUtf8(c.fee));
        EXPECT_EQ(*sent, QString::fromUtf8(c.sent));
    }
}
