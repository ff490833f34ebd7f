// The order editor: the bill counter, the line arithmetic as the totals and the stored order
// show it, adding products, a unit change, the refusals of OK, and printing the lines shown.
#include "OrderTestSupport.h"

#include "common/BillPrinting.h"
#include "common/DialogColumn.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/DefaultRows.h"
#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/OrderLineGrid.h"
#include "support/FileServerPeer.h" // WaitUntil
#include "support/PdfText.h"
#include "support/RowClicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs the order editor without a user: a test fills m_lines, has OnInitDialog build the grid from
// them, edits cells or fields, calls OnOK, and compares the shown texts, the message log, the ini
// file and the stored rows. Amounts pass from the lines to the total fields and from there to the
// stored order, so a test can step in at a cell or at a total. Child dialogs are answered by
// handlers queued in the script before the step that opens them. The login and the fixed clock are
// shared state that the editor reads as it works.
class OrderEditorTest : public OrderTest
{
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        ASSERT_GT(SeedTradeColumns(), 0);
        ASSERT_GT(SeedProductColumns(), 0);
    }

    // The editor keeps its bill counter and its after-sales defaults in this file; tests set and
    // read them here to see what outlives a dialog.
    static QString Ini() { return ConfigPath(QStringLiteral("dlgTransaction.ini")); }

    // Types a value into a cell of grid line `row`, as the in-place editor does.
    static void Type(CDialogTransaction& d, int row, int cell, const QString& text)
    {
        ReportRecord* record = d.lineGrid->GetRecords()->GetAt(row);
        ReportRecordItem* item = record->GetItem(cell);
        // The column is passed as null: the record and the item are enough to say which cell
        // changed.
        item->OnEditChanged({d.lineGrid, record, nullptr, item}, text);
    }

    // Pinned so that bill numbers and order times can be compared as fixed text, such as 20260305
    // in a number.
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0))};
};

TEST_F(OrderEditorTest, BillNumberIsDrawnOnceAndStoredOnlyOnOk)
{
    // The counter holds the last number used, so 7 makes the next bill 008, padded to three
    // digits.
    WriteProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount"), 7);
    {
        CDialogTransaction cancelled;
        cancelled.OnInitDialog();
        EXPECT_EQ(cancelled.sellNoEdit->text(), QStringLiteral("NO: 20260305-008"));
        cancelled.reject();
    }
    // Showing a number does not use it up: after the cancelled dialog the counter is still 7, and
    // the next editor offers 008 again.
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount")), 7);

    CDialogTransaction added;
    added.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    added.OnInitDialog();
    EXPECT_EQ(added.sellNoEdit->text(), QStringLiteral("NO: 20260305-008"));
    added.OnOK();
    EXPECT_EQ(added.result(), QDialog::Accepted);
    EXPECT_EQ(added.m_transaction.sellno, QStringLiteral("NO: 20260305-008"));
    // OK is what moves the counter, from 7 to the 8 that was just stored with the order.
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount")), 8);

    // An existing order keeps its number and the counter.
    CDialogTransaction modified;
    modified.m_modifyMode = 1;
    modified.m_transaction.sellno = QStringLiteral("NO: 20260101-003");
    modified.m_transaction.seller = QStringLiteral("admin");
    modified.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    modified.OnInitDialog();
    modified.OnOK();
    EXPECT_EQ(modified.m_transaction.sellno, QStringLiteral("NO: 20260101-003"));
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("PrintNo"), QStringLiteral("curcount")), 8);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// One line edited in the grid: what the totals show, and what the order stores (cents).
struct OrderArithmeticCase
{
    const char* what;
    // These are the line's values before the edit. The ratio is the number of base units in the
    // chosen unit; it multiplies the quantity for both the price and the cost.
    double num, price, discount, ratio, basecost;
    int cell; // the cell typed into: 5 quantity, 6 price, 7 discount, 22 a cost, 28 an income
    const char* typed;
    const char* total;  // 成交总价 as shown
    const char* profit; // 利润 as shown
};

// Total is quantity × ratio × price × discount / 100, and profit is that total less the base cost
// and the extra costs, plus the incomes. The box case gives 2 × 12 × 5 = 120.00 and 120 − 24 ×
// 0.25 = 114.00; the discount case gives 3 × 10 × 0.85 = 25.50 and 25.50 − 18 = 7.50. The last two
// both start from 100 − 60 = 40: a cost of 15 leaves 25.00, an income of 12.5 makes 52.50.
const OrderArithmeticCase kOrderArithmetic[] = {
    {"quantity", 1, 90, 100, 1, 70, 5, "2", "180.00", "40.00"},
    {"discount in percent", 3, 10, 100, 1, 6, 7, "85", "25.50", "7.50"},
    {"box of twelve", 1, 5, 100, 12, 0.25, 5, "2", "120.00", "114.00"},
    // the price counts as the line shows it, 3.33: three are 9.99, not the 10.00 of 3 × 3.333
    {"the price as shown", 1, 3.333, 100, 1, 0, 5, "3", "9.99", "9.99"},
    {"a cost", 2, 50, 100, 1, 30, 22, "15", "100.00", "25.00"},
    {"an income", 2, 50, 100, 1, 30, 28, "12.5", "100.00", "52.50"},
};

TEST_F(OrderEditorTest, LineArithmeticReachesTotalsAndTheStoredOrder)
{
    for (const OrderArithmeticCase& c : kOrderArithmetic) {
        TransactionProductInfo line = OrderLine(1, QStringLiteral("螺丝"), c.num, c.price);
        line.discount = c.discount;
        line.unitpercent = c.ratio;
        line.basecost0 = c.basecost;
        CDialogTransaction d;
        d.m_lines = {line};
        d.OnInitDialog();
        Type(d, 0, c.cell, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.totalPriceEdit->text(), QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(d.profitEdit->text(), QString::fromLatin1(c.profit)) << c.what;
        d.OnOK(); // stores the order
        ASSERT_EQ(d.result(), QDialog::Accepted) << c.what;
        const TransactionInfo order = d.m_transaction;
        ASSERT_GT(order.transactionid, 0) << c.what;
        // Orders of earlier cases stay in the table, so the row is loaded by the id that OK put
        // into m_transaction.
        const TransactionInfo stored = LoadTransaction(order.transactionid);
        EXPECT_EQ(QString::number(stored.doneprice, 'f', 2), QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(QString::number(stored.totalprofits, 'f', 2), QString::fromLatin1(c.profit)) << c.what;
        // Both fields come from the same row, so they are compared exactly and not as text with
        // two decimals.
        EXPECT_EQ(stored.yingshouprice, stored.doneprice) << c.what;
        const auto lines = LoadTransactionProducts(order.transactionid);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // With a single line on the order, the line's stored total has to equal the order's total.
        EXPECT_EQ(QString::number(lines[0].totalprice, 'f', 2), QString::fromLatin1(c.total)) << c.what;
    }
}

TEST_F(OrderEditorTest, UnitChangeRecomputesLineProfitAndTotalsAtOnce)
{
    // A unit is chosen for a line of a stored product only.
    ProductInfo water;
    water.productname = QStringLiteral("矿泉水");
    ASSERT_EQ(InsertProduct(water), 1);
    TransactionProductInfo line =
        OrderLine(static_cast<int>(GetLastInsertId()), QStringLiteral("矿泉水"), 2, 3);
    line.multunit = 1;
    line.unitid = 4;
    line.unit = QStringLiteral("瓶");
    // A base cost of 1 against a price of 3 makes a profit of 2 per bottle, which the unit change
    // below has to scale as well.
    line.basecost0 = 1;
    CDialogTransaction d;
    d.m_lines = {line};
    d.OnInitDialog();
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("6.00"));
    // Answers the unit dialog: it must open on the line's present unit, and it returns a box that
    // holds 12 of the base unit.
    script.Next<CDialogProductUnit>([](CDialogProductUnit* u) {
        EXPECT_EQ(u->m_unitName, QStringLiteral("瓶"));
        u->m_unitName = QStringLiteral("箱");
        u->m_ratio = 12;
        return int(IDOK);
    });
    d.OnLineUnitButton(d.lineGrid->GetRecords()->GetAt(0), 4);
    // The price stays per base unit while the quantity grows: 2 × 12 × 3 = 72, less 24 × 1 of cost
    // leaves 48.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("72.00"));
    EXPECT_EQ(d.profitEdit->text(), QStringLiteral("48.00"));
    const auto lines = d.GridLines();
    EXPECT_EQ(lines[0].unit, QStringLiteral("箱"));
    // The line itself carries the new profit before any OK, so the change has reached the grid's
    // data and not just the text of the total fields.
    EXPECT_EQ(lines[0].profits, 48);
}

TEST_F(OrderEditorTest, AddingProductsSkipsThoseOnTheBill)
{
    auto product = [](int id, const QString& name, double price, double cost) {
        ProductInfo p;
        p.productid = id;
        p.productname = name;
        p.declareprice = price;
        p.costprice = cost;
        p.unit = QStringLiteral("个");
        return p;
    };
    CDialogTransaction d;
    d.m_lines = {OrderLine(2, QStringLiteral("螺母"), 1, 5)};
    d.OnInitDialog();
    // Offers three products, of which number 2 is already on the bill; it must neither be added
    // again nor raise the quantity of its line.
    script.Next<CDialogSelectProduct>([&product](CDialogSelectProduct* s) {
        EXPECT_EQ(s->m_selectMode, 1);
        s->m_selectedProducts = {product(1, QStringLiteral("螺丝"), 10, 4),
                                 product(2, QStringLiteral("螺母"), 5, 1),
                                 product(3, QStringLiteral("垫片"), 2, 1)};
        return int(IDOK);
    });
    d.AddProducts();
    const auto lines = d.GridLines();
    ASSERT_EQ(lines.size(), 3u);
    // The line that was there stays first, and the new ones follow in the order they were chosen,
    // with the skipped product leaving no gap.
    EXPECT_EQ(lines[1].productname, QStringLiteral("螺丝"));
    // An added line starts with quantity 1, a discount of 100 percent and tax included, so its
    // total is the product's price of 10 and its profit is 10 − 4 = 6.
    EXPECT_EQ(lines[1].num, 1);
    EXPECT_EQ(lines[1].discount, 100);
    EXPECT_EQ(lines[1].totalprice, 10);
    EXPECT_EQ(lines[1].profits, 6);
    EXPECT_EQ(lines[1].includetax, 1);
    EXPECT_EQ(lines[2].productname, QStringLiteral("垫片"));
    EXPECT_EQ(d.totalNumEdit->text(), QStringLiteral("3.00"));
    // The old line counts along with the new ones: 5 + 10 + 2 = 17.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("17.00"));

    // No line has the focus yet, so the delete asks for a choice and removes nothing.
    d.OnDeleteProduct();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择"));
    ASSERT_TRUE(d.lineGrid->SetFocusedRecord(d.lineGrid->GetRecords()->GetAt(0)));
    d.OnDeleteProduct();
    EXPECT_EQ(d.GridLines().size(), 2u);
    // Removing the first line, 螺母 at 5, brings the total from 17 down to 12 at once.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("12.00"));
}

TEST_F(OrderEditorTest, ProfitsBeyondTheCentsAreShownExactlyAndNeverStored)
{
    // Two lines at price 0 of goods whose base cost is `basecost`; the second may hold an extra
    // cost. A number typed into a line whose own profit the cents cannot keep is refused at the
    // cell, naming that profit; the order's profit is shown exactly, and OK refuses the one it
    // cannot store.
    const QString tooLarge = QStringLiteral("”超出了金额的范围，金额最大为92233720368547758.07");
    struct Case
    {
        const char* what;
        double basecost;
        double cost; // the second line's first extra cost before the edits
        int cell;    // typed into: 5 the quantity, 22 the first extra cost, 23 the second
        // The grid lines that get the typed value, one after the other; with two rows the second
        // edit meets the sum that the first one left.
        std::vector<int> rows;
        const char* typed;
        const char* refused; // the line's profit that refuses the edit, or nullptr
        const char* profit;
    };
    // In the first case each line loses 0.2 × 4e17 = 8e16, which fits, but the two together lose
    // 1.6e17, which does not. In the second a single line already loses 4e17, so the cell refuses
    // the number. In the third the line holds a cost of 5e16 and a second one of the same size
    // would make 1e17. In the last each line loses exactly the limit, and the order twice that.
    const Case cases[] = {
        {"two quantities whose profits add beyond",
         0.2,
         0,
         5,
         {0, 1},
         "400000000000000000",
         nullptr,
         "-160000000000000000.00"},
        {"a quantity whose own cost is beyond",
         1,
         0,
         5,
         {0},
         "400000000000000000",
         "-400000000000000000.00",
         "0.00"},
        {"two costs of one line beyond",
         0,
         5e16,
         23,
         {1},
         "50000000000000000",
         "-100000000000000000.00",
         "0.00"},
        {"the costs of two lines beyond",
         0,
         0,
         22,
         {0, 1},
         "92233720368547758.07",
         nullptr,
         "-184467440737095516.14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        TransactionProductInfo first = OrderLine(1, QStringLiteral("螺丝"), 1, 0);
        first.basecost0 = c.basecost;
        TransactionProductInfo second = first;
        second.productid = 2;
        // Fills the cost behind cell 22, so that typing into cell 23 adds a second cost to the
        // same line.
        second.selfcost0 = c.cost;
        CDialogTransaction d;
        d.m_lines = {first, second};
        d.OnInitDialog();
        for (int row : c.rows)
            Type(d, row, c.cell, QString::fromLatin1(c.typed));
        // The joined text has to match as a whole, so a second message would fail the check as
        // much as a missing one.
        EXPECT_EQ(log.Texts().join(u'|'),
                  c.refused ? QStringLiteral("利润：“") + QString::fromLatin1(c.refused) + tooLarge
                            : QString());
        EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("0.00"));
        // After a refused edit the lines still show the profit they came with, 0.00, and not one
        // worked out from their base cost: a line's profit is computed when an edit is accepted.
        EXPECT_EQ(d.profitEdit->text(), QString::fromLatin1(c.profit));
        // Cleared so that a message from OK cannot be mixed up with one from the cell.
        log.Clear();
        d.OnOK();
        // Length is enough to tell the cases apart here: 0.00 has 4 characters and the profits
        // beyond the limit have 22. It would not do as a general range check.
        const bool kept = QString::fromLatin1(c.profit).size() < 20;
        EXPECT_EQ(d.result() == QDialog::Accepted, kept);
        EXPECT_EQ(log.Texts().join(u'|'),
                  kept ? QString() : QStringLiteral("利润：“") + QString::fromLatin1(c.profit) + tooLarge);
        EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), kept ? 1 : 0);
        // The cases whose order is accepted leave a row behind; it goes, so that the next count
        // starts from 0.
        EXPECT_TRUE(g_localDb.Execute(QStringLiteral("delete from transactionlog"), {}));
    }
}

TEST_F(OrderEditorTest, ChosenProductsAddedBeyondTheCentsAreShownExactlyAndRefusedOnOk)
{
    CDialogTransaction d;
    // The line's total is the largest amount that can be stored, so any product added to it takes
    // the order beyond.
    d.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 92233720368547758.07)};
    d.m_lines[0].profits = 92233720368547758.07; // of goods that cost nothing
    d.OnInitDialog();
    ProductInfo nut;
    nut.productid = 2;
    nut.productname = QStringLiteral("螺母");
    nut.declareprice = 5e16;
    nut.unit = QStringLiteral("个");
    script.Next<CDialogSelectProduct>([&nut](CDialogSelectProduct* s) {
        s->m_selectedProducts = {nut};
        return int(IDOK);
    });
    d.AddProducts();
    // 92233720368547758.07 + 5e16. Doubles of this size are 16 apart and have no fraction, so the
    // .07 cannot come from printing a double; the sum has to be kept in exact cents.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("142233720368547758.07"));
    EXPECT_EQ(d.profitEdit->text(), QStringLiteral("142233720368547758.07"));
    d.OnOK();
    // The dialog stays unaccepted and nothing is stored; total and profit are both too large here,
    // and the message names the total.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(
        log.Last(),
        QStringLiteral("成交总价：“142233720368547758.07”超出了金额的范围，金额最大为92233720368547758.07"));
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
}

TEST_F(OrderEditorTest, OkRefusesAndMarksTheDealCustomer)
{
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral(
                  "insert into customers (companyname, customerstate) values('东方', '意向客户')")),
              1);
    const int customer = static_cast<int>(GetLastInsertId());
    {
        CDialogTransaction empty;
        empty.OnInitDialog();
        // Without lines the count field is the first thing OK objects to. Once the fields hold 0
        // that check passes, and the missing lines themselves are refused.
        empty.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("产品数目不能为空"));
        empty.totalNumEdit->setText(QStringLiteral("0"));
        empty.totalPriceEdit->setText(QStringLiteral("0"));
        empty.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("产品不能为空"));
        EXPECT_NE(empty.result(), QDialog::Accepted);
    }
    {
        // A user without rights opens an order that belongs to another seller, so two separate
        // refusals can be met one after the other.
        OrderLogIn(5, RightsInfo{});
        CDialogTransaction other;
        other.m_modifyMode = 1;
        other.m_transaction.seller = QStringLiteral("王五");
        other.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
        other.OnInitDialog();
        other.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("您没有修改订单的权限"));
        RightsInfo modify;
        modify.modifyTransaction = 1;
        OrderLogIn(5, modify);
        // The same open dialog is confirmed again under the new right, so OK has to look at the
        // rights when it is pressed. The general right now passes, and the one for other people's
        // orders is still missing.
        other.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("您没有修改他人订单的权限"));
        // Back to the first login, so that the rest of the test is not held up by rights.
        OrderLogIn(-1);
    }
    CDialogTransaction d;
    d.m_transaction.customerid = customer;
    d.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    d.OnInitDialog();
    // A typed-over total is what the order stores; text that gives no number is refused.
    d.afterSellCheck->setChecked(true);
    d.afterSellDaysEdit->setText(QStringLiteral("7"));
    // C's strtod would accept each of these texts as a number, so the field needs a stricter
    // reading than that.
    for (const QString& typed : {QStringLiteral("inf"), QStringLiteral("0x10"), QStringLiteral("nan")}) {
        d.totalPriceEdit->setText(typed);
        d.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("成交总价：“%1”不是有效的数字").arg(typed));
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    // Three refused attempts must not have left an order behind.
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
    d.totalPriceEdit->setText(QStringLiteral("9.505"));
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The typed 9.505 replaces the line's 10.00 and is rounded half up to the cent, giving 9.51.
    EXPECT_EQ(d.m_transaction.doneprice, 9.51);
    EXPECT_EQ(d.m_transaction.customerid, customer);
    EXPECT_EQ(d.m_transaction.aftersell, 1);
    EXPECT_EQ(d.m_transaction.aftersellday, 7);
    // No seller was set, so the order gets the text that stands for none.
    EXPECT_EQ(d.m_transaction.seller, QStringLiteral("无销售人员"));
    EXPECT_EQ(d.m_transaction.donetime, QStringLiteral("2026-03-05 14:00:00"));
    // This field takes the date alone, while donetime above takes date and time, both from the
    // fixed clock.
    EXPECT_EQ(d.m_transaction.selfdef4, QStringLiteral("2026-03-05"));
    // The customer began as 意向客户, and the stored order has turned it into a customer with a deal.
    EXPECT_EQ(
        OrderCount(QStringLiteral("select count(*) as n from customers where customerstate = '成交客户'")),
        1);
    // The after-sales choice is the next order's default.
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("baseinfo"), QStringLiteral("day")), 7);
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("baseinfo"), QStringLiteral("bsetaftersell")), 1);
}

TEST_F(OrderEditorTest, PrintsTheLinesAsTheGridShowsThem)
{
    CDialogTransaction d;
    d.m_lines = {OrderLine(1, QStringLiteral("不锈钢螺丝"), 1, 10),
                 OrderLine(2, QStringLiteral("铜螺母"), 1, 5)};
    d.OnInitDialog();
    d.sellTitleEdit->setText(QStringLiteral("春季订货"));
    // Changes the second line after the dialog was built: 7 × 5 = 35.00 has to be printed, not the
    // 5.00 it came with.
    Type(d, 1, 5, QStringLiteral("7"));
    BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/order.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    // The squeezed text has no spaces, so the texts looked for are written without them too: the
    // bill's \"NO: 20260305-001\" becomes \"NO:20260305-001\".
    const QString text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("不锈钢螺丝"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("铜螺母"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("35.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NO:20260305-001"))) << text.toStdString();

    // Without the print right nothing prints.
    OrderLogIn(5, RightsInfo{});
    // The editor was opened while printing was allowed, yet the print fails after the change of
    // login, so the right is looked up again for each print.
    EXPECT_FALSE(PrintBillFromTemplate(d.MakePrintRequest(BillOutput::Pdf), QString()));
    EXPECT_EQ(log.Last(), QStringLiteral("你没有权限打印订单"));
}

TEST_F(OrderEditorTest, TheOrderTotalIsTheSumOfTheRoundedLineTotalsToTheCent)
{
    // 19.99 at half price is 9.995: 10.00, not 9.99. Three lines of a third are 0.33 each.
    TransactionProductInfo half = OrderLine(1, QStringLiteral("台灯"), 1, 19.99);
    half.discount = 50;
    // Cleared so that a total brought along with the line cannot pass for one the editor computed.
    half.totalprice = 0;
    TransactionProductInfo third = OrderLine(2, QStringLiteral("笔"), 1, 1.0 / 3.0);
    CDialogTransaction d;
    d.m_lines = {half, third, third, third};
    // The copies get product ids of their own, so the bill holds four different products.
    d.m_lines[2].productid = 3;
    d.m_lines[3].productid = 4;
    d.OnInitDialog();
    Type(d, 0, 5, QStringLiteral("1")); // the line computes its total
    for (int row = 1; row < 4; ++row)
        Type(d, row, 5, QStringLiteral("1"));
    // 10.00 + 3 × 0.33 = 10.99. Adding first and rounding afterwards would start from 9.995 + 1 =
    // 10.995, which is not the sum of the figures shown on the lines.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("10.99"));
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const int id = d.m_transaction.transactionid;
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionproduct where tradeid = ? and "
                                        "totalprice = 10"),
                         {id}),
              1);
    // The stored order total has to agree with the stored lines; the rounding in the query removes
    // the binary remainder that adding doubles can leave.
    EXPECT_EQ(
        OrderCount(QStringLiteral("select count(*) as n from transactionlog where transactionid = ? and "
                                  "doneprice = round((select sum(totalprice) from transactionproduct "
                                  "where tradeid = ?), 2)"),
                   {id, id}),
        1);
}

// Sorted by 产品名称 the grid shows 螺丝1, 螺丝2, 螺丝3, whatever order the lines were added in:
// Enter in a 数目 editor opens the one on the row below on the screen, down to the last row, as
// Tab and every other grid go.
TEST_F(OrderEditorTest, EnterInASortedGridMovesDownTheScreen)
{
    CDialogTransaction d;
    d.m_lines = {OrderLine(1, QStringLiteral("螺丝2"), 1, 10), OrderLine(2, QStringLiteral("螺丝1"), 1, 10),
                 OrderLine(3, QStringLiteral("螺丝3"), 1, 10)};
    d.OnInitDialog();
    d.show();
    // Qt reports a focus widget only for an active window, and the loop below finds the open
    // editor through the focus.
    QApplication::setActiveWindow(&d);
    COrderLineGrid* grid = d.lineGrid;
    ClickHeader(grid->header(), grid->GetColumns()->Find(0)->GetIndex());
    // Taken once after the sort by name. Typing quantities does not touch the names, so this order
    // holds for the whole test.
    const std::vector<ReportRecord*> shown = grid->GetDisplayedRecords();
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(shown[0]->GetItem(0)->GetCaption(), QStringLiteral("螺丝1"));
    ASSERT_EQ(shown[1]->GetItem(0)->GetCaption(), QStringLiteral("螺丝2"));
    // The record whose cell the open in-place editor edits.
    const auto edited = [grid]() -> ReportRecord* {
        // Yields nullptr when no editor is open, so the waits below can compare it with a record
        // without a separate check.
        if (!grid->IsEditing())
            return nullptr;
        const ReportRow* row = grid->GetModel()->RowOf(grid->currentIndex());
        return row ? row->record : nullptr;
    };
    ReportColumn* quantity = grid->GetColumns()->Find(5);
    ASSERT_TRUE(grid->EditItem(shown[0], quantity));
    for (int row = 0; row < 3; ++row) {
        // Looked up anew in each round, because Enter closes one editor and opens another.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << row;
        ASSERT_EQ(edited(), shown[static_cast<size_t>(row)]);
        // The rows get 2, 3 and 4 from the top, all different, so a number that lands in the wrong
        // line shows up below.
        editor->setText(QString::number(row + 2));
        QTest::keyClick(editor, Qt::Key_Return);
        if (row < 2) {
            // The next editor may open only after events have been processed, so the test waits
            // for it instead of looking once.
            EXPECT_TRUE(WaitUntil([&] { return edited() == shown[static_cast<size_t>(row) + 1]; }))
                << "after row " << row << " the editor is on "
                << (edited() ? edited()->GetItem(0)->GetCaption().toStdString() : "no row");
        }
    }
    // Below the last row there is nothing to open, so Enter there ends the editing and does not
    // wrap round to the top.
    EXPECT_TRUE(WaitUntil([&] { return !grid->IsEditing(); }));
    // Each number went into the line its row shows.
    const std::vector<TransactionProductInfo> lines = d.GridLines();
    ASSERT_EQ(lines.size(), 3u);
    // GridLines keeps the order in which the lines were added, whatever the sort shows: 螺丝1 was
    // added second and so is at index 1.
    EXPECT_EQ(lines[1].num, 2); // 螺丝1, the top row
    EXPECT_EQ(lines[0].num, 3);
    EXPECT_EQ(lines[2].num, 4);
    // (2 + 3 + 4) × 10 = 90.
    EXPECT_EQ(d.totalPriceEdit->text(), QStringLiteral("90.00"));
}

TEST_F(OrderEditorTest, ThePrintedTotalIsTheAgreedAmountInFiguresAndCapitals)
{
    TransactionProductInfo screw = OrderLine(1, QStringLiteral("不锈钢螺丝"), 2, 60);
    screw.productno = QStringLiteral("LS-08");
    screw.producttype = QStringLiteral("M8");
    screw.discount = 95;
    // Nothing is typed into this line, so its total is given by hand: 2 × 60 × 0.95 = 114. With
    // the 6 of the second line the bill comes to 120.
    screw.totalprice = 114;
    CDialogTransaction d;
    d.m_lines = {screw, OrderLine(2, QStringLiteral("铜螺母"), 1, 6)};
    d.OnInitDialog();
    // The lines' sum is the bill's total and its capitals.
    BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/order.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    QString text = Squeezed(PdfText(request.pdfPath));
    for (const char16_t* shown :
         {u"产品编号", u"型号", u"折扣", u"LS-08", u"M8", u"95", u"114.00", u"120.00", u"壹佰贰拾元整"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString();
    // The total still equals the sum of the lines, so the caption that sets the two apart must not
    // be printed.
    EXPECT_FALSE(text.contains(QStringLiteral("明细合计")));

    // Typed over, the agreed amount is the total; the lines' sum is printed beside it, captioned.
    d.totalPriceEdit->setText(QStringLiteral("100"));
    request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/agreed.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("壹佰元整"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("壹佰贰拾元整")));
    // Both amounts stand side by side: 120.00 from the lines and the agreed 100.00. The capitals
    // above follow the agreed one.
    EXPECT_TRUE(text.contains(QStringLiteral("明细合计：120.00订单金额：100.00"))) << text.toStdString();

    // A total that gives no number is refused before anything prints.
    d.totalPriceEdit->setText(QStringLiteral("inf"));
    d.OnPrint();
    EXPECT_EQ(log.Last(), QStringLiteral("成交总价：“inf”不是有效的数字"));
}

TEST_F(OrderEditorTest, CustomOrderColumnsAreTheAdministratorsAndStored)
{
    int changed = 0;
    CDialogTransaction d;
    // Counts the notices about changed columns; one confirmed column dialog must give exactly one.
    d.m_columnsChanged = [&changed] { ++changed; };
    d.OnInitDialog();
    // The dialog is never shown here, so isVisible would be false for each of its widgets;
    // isHidden tells whether this one was hidden itself.
    EXPECT_TRUE(d.customTextEdits[0]->isHidden());

    OrderLogIn(5, RightsInfo{});
    d.OnOrderColumns();
    EXPECT_EQ(log.Last(), QStringLiteral("只有管理员admin有权添加自定义列"));
    // The refusal comes before the column dialog opens, so no handler has been used.
    EXPECT_EQ(script.Count(), 0);

    OrderLogIn(-1);
    script.Next<CDialogColumn>([](CDialogColumn* c) {
        // Changes the dialog's own records alone; the query further down shows that the editor
        // stores them after IDOK.
        for (ColumnFieldInfo& f : c->fieldRecords)
            if (f.dbname == QStringLiteral("selfdef0")) {
                f.isshow = 1;
                f.isforce = 1;
                f.caption = QStringLiteral("合同号");
            }
        return int(IDOK);
    });
    d.OnOrderColumns();
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(d.customTextEdits[0]->isHidden());
    // The label is the new caption with a full-width colon added.
    EXPECT_EQ(d.customTextLabels[0]->text(), QStringLiteral("合同号："));
    EXPECT_EQ(OrderCount(QStringLiteral(
                  "select count(*) as n from tradecolumns where databasecolumnname = 'selfdef0' "
                  "and isshow = 1 and isforce = 1 and listctrlcolumnname = '合同号'")),
              1);
    // The required field is asked for on OK.
    d.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    // The lines are set after OnInitDialog, so they have to be put into the grid and summed by
    // hand.
    d.FillLines();
    d.RecalcTotals();
    d.OnOK();
    // The message is built from the caption the administrator gave the column, not from its
    // database name.
    EXPECT_EQ(log.Last(), QStringLiteral("合同号不能为空"));
    d.customTextEdits[0]->setText(QStringLiteral("HT-1"));
    // The refused dialog stays usable: with the field filled in, the same order goes through.
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_transaction.selfdef0, QStringLiteral("HT-1"));
}

TEST_F(OrderEditorTest, RequiredColumnsWithoutAnInputHereDoNotBlockOk)
{
    // The record time is kept by the editor itself; a required flag on it has nothing to ask for.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update tradecolumns set isshow = 1, isforce = 1 where databasecolumnname = ?"),
        {QStringLiteral("recordtime")}));
    // Created after the update, so the editor meets the required flag from the start.
    CDialogTransaction d;
    d.OnInitDialog();
    d.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    d.FillLines();
    d.RecalcTotals();
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
}

TEST_F(OrderEditorTest, ChosenCustomerFillsTheLinkedFields)
{
    // Stands in for the customer dialog: it fills the record it is handed, and returning true
    // means that a customer was chosen.
    ChooseCustomerDialog().Install([](CustomerInfo& chosen) {
        chosen.customerid = 42;
        chosen.contactor = QStringLiteral("钱七");
        chosen.companyname = QStringLiteral("南方贸易");
        chosen.phone = QStringLiteral("0571-1234");
        chosen.fax = QStringLiteral("0571-5678");
        chosen.address = QStringLiteral("杭州市");
        return true;
    });
    CDialogTransaction d;
    d.OnInitDialog();
    // A number typed earlier must give way to that of the chosen customer and not be kept or mixed
    // with it.
    d.phoneEdit->setText(QStringLiteral("typed"));
    d.OnSearchCustomer();
    EXPECT_EQ(d.m_customerId, 42);
    EXPECT_EQ(d.contactEdit->text(), QStringLiteral("钱七"));
    EXPECT_EQ(d.companyEdit->text(), QStringLiteral("南方贸易"));
    EXPECT_EQ(d.phoneEdit->text(), QStringLiteral("0571-1234"));
    EXPECT_EQ(d.faxEdit->text(), QStringLiteral("0571-5678"));
    EXPECT_EQ(d.addrEdit->text(), QStringLiteral("杭州市"));
}

TEST_F(OrderEditorTest, OrderOpenedToViewChangesNothing)
{
    OrderEditRequest request;
    request.order.sellno = QStringLiteral("NO: 1");
    request.order.seller = QStringLiteral("admin");
    request.lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    request.modify = true;
    // Set together with modify on purpose: viewing has to win over the right to change.
    request.viewOnly = true;
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EXPECT_TRUE(d->okButton->isHidden());
        EXPECT_TRUE(d->addProductButton->isHidden());
        EXPECT_FALSE(d->deliveryCombo->isEnabled());
        EXPECT_TRUE(d->sellNoEdit->isReadOnly());
        EXPECT_FALSE(d->lineGrid->IsAllowEdit());
        // Even an editor that answers IDOK must not count as a change, which is why RunOrderEditor
        // returns false below.
        return int(IDOK);
    });
    EXPECT_FALSE(RunOrderEditor(nullptr, request));
    // The checks on the widgets run inside the handler, so without this count an editor that never
    // opened would pass unnoticed.
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
}

} // namespace
