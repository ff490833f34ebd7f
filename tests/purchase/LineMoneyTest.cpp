// A price, a quantity or a unit typed into a bill line that would take the line's total, or the
// bill's sum of its line totals, beyond the largest amount the cents keep is refused with the
// too-large message, in every bill editor whose lines are typed into: the line keeps what it
// held, and nothing kept as the largest amount is ever stored.
#include "BillLinesFixture.h"

#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderLineGrid.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnProductListCtrl.h"

#include <functional>

namespace {

// A line of 螺丝 as the bill holds it before the edit.
struct MoneyLine
{
    double perprice = 0;
    double num = 0;
    const char* unit = "个";
    double ratio = 1;
};

// The cell of a line that is typed into.
enum class Typed
{
    Price,
    Quantity,
    Unit,
    UnitButton, // the unit of that name, of 20 base units, chosen with the unit cell's button
};

// What the bill stored: its lines' totals and its own total (成交总价, 报价总额, 货值, 采购金额,
// 退款金额).
struct StoredTotals
{
    std::vector<double> lines;
    double bill = 0;
};

class LineMoneyTest : public BillLinesTest
{
protected:
    template <class Line> std::vector<Line> LinesOf(const std::vector<MoneyLine>& lines) const
    {
        std::vector<Line> out;
        for (const MoneyLine& m : lines)
            out.push_back(ScrewLine<Line>(screws, QString::fromUtf8(m.unit), m.ratio, m.perprice, m.num,
                                          m.perprice * m.num * m.ratio));
        return out;
    }

    // The item a cell of a report grid shows (order, quotation, delivery, purchase).
    static int ItemOf(Typed cell) { return cell == Typed::Price ? 6 : cell == Typed::Quantity ? 5 : 4; }

    // The text typed into the cell of line `row`, or the unit of that name chosen with its button.
    void Enter(CMyReport* grid, int row, Typed cell, const QString& text,
               const std::function<void(ReportRecord*, int)>& unitButton)
    {
        if (cell != Typed::UnitButton) {
            TypeInto(grid, row, ItemOf(cell), text);
            return;
        }
        script.Next<CDialogProductUnit>([this, text](CDialogProductUnit* u) {
            u->m_unitId = screwUnits;
            u->m_unitName = text;
            u->m_ratio = 20;
            return IDOK;
        });
        unitButton(grid->GetRecords()->GetAt(row), 4);
    }

    template <class Line> static StoredTotals TotalsOf(const std::vector<Line>& lines, double bill)
    {
        StoredTotals t{{}, bill};
        for (const Line& l : lines)
            t.lines.push_back(l.totalprice);
        return t;
    }

public:
    // Each bill opened on the lines, the text typed into the cell of line `row`, 确定.

    StoredTotals Order(const std::vector<MoneyLine>& lines, int row, Typed cell, const QString& text)
    {
        CDialogTransaction d;
        d.m_lines = LinesOf<TransactionProductInfo>(lines);
        d.OnInitDialog();
        Enter(d.lineGrid, row, cell, text, [&d](ReportRecord* r, int item) { d.OnLineUnitButton(r, item); });
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const int id = d.m_transaction.transactionid;
        return TotalsOf(LoadTransactionProducts(id), LoadTransaction(id).doneprice);
    }

    StoredTotals Quotation(const std::vector<MoneyLine>& lines, int row, Typed cell, const QString& text)
    {
        CDialogDeclarePrice d;
        d.lines = LinesOf<DeclareProductInfo>(lines);
        d.OnInitDialog();
        d.contactEdit->setText(u"李四"_s);
        TypeInto(d.lineList, row, ItemOf(cell), text);
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        return TotalsOf(LoadDeclareProducts(d.quotation.declarepriceid), d.quotation.declaretotalprice);
    }

    StoredTotals Delivery(const std::vector<MoneyLine>& lines, int row, Typed cell, const QString& text)
    {
        CDialogDelivery d;
        OpenDelivery(d, LinesOf<DeliveryProductInfo>(lines));
        Enter(d.lineGrid, row, cell, text, [&d](ReportRecord* r, int item) { d.OnUnitButton(r, item); });
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const int id = d.delivery.deliveryid;
        return TotalsOf(LoadDeliveryProductsOfDelivery(id), LoadDelivery(id).deliveryproductvalue);
    }

    StoredTotals Purchase(const std::vector<MoneyLine>& lines, int row, Typed cell, const QString& text)
    {
        CDialogPruchase d;
        OpenPurchase(d, LinesOf<PurchaseProductInfo>(lines));
        Enter(d.lineGrid, row, cell, text, [&d](ReportRecord* r, int item) { d.OnUnitButton(r, item); });
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const int id = d.purchase.purchaseid;
        return TotalsOf(LoadPurchaseProducts(id), LoadPurchase(id).purchaseacc);
    }

    // The return's grid has its columns 单位 4, 单价 5 and 数目 6.
    StoredTotals Return(const std::vector<MoneyLine>& lines, int row, Typed cell, const QString& text)
    {
        ReturnEditRequest request;
        request.bill.compname = u"甲公司"_s;
        request.lines = ReturnLinesFromOrder(LinesOf<TransactionProductInfo>(lines));
        script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
            r->show();
            r->grid->EndCellEdit(row, cell == Typed::Unit ? 4 : cell == Typed::Price ? 5 : 6, text);
            r->OnOK();
            return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(RunReturnEditor(nullptr, request));
        const int id = request.bill.returngoodsid;
        return TotalsOf(LoadReturnProducts(id), LoadReturnGoods(id).returnmoney);
    }
};

// The refusal names the figure that would pass the largest amount, exactly: the line's total, or
// the bill's, never the number typed, which may be small.
TEST_F(LineMoneyTest, ANumberOrUnitThatWouldTakeTheMoneyBeyondTheCentsIsRefused)
{
    using BillRun =
        StoredTotals (LineMoneyTest::*)(const std::vector<MoneyLine>&, int, Typed, const QString&);
    struct Bill
    {
        const char* name;
        BillRun run;
        const char* lineTotal; // the caption of a line's total, and of the bill's
        const char* billTotal;
    };
    const Bill bills[] = {
        {"订单", &LineMoneyTest::Order, "总价", "成交总价"},
        {"报价", &LineMoneyTest::Quotation, "总价", "报价总额"},
        {"发货", &LineMoneyTest::Delivery, "总价", "发货金额"},
        {"采购", &LineMoneyTest::Purchase, "总价", "采购金额"},
        {"退货", &LineMoneyTest::Return, "总金额", "退款金额"},
    };
    const QString tooLarge = u"超出了金额的范围，金额最大为92233720368547758.07"_s;
    const std::vector<MoneyLine> two = {{50, 2}};
    const std::vector<MoneyLine> large = {{5e16, 1}};
    const std::vector<MoneyLine> boxed = {{5e15, 1}};         // 个 at 5e15; by the 箱 of 20, 1e17
    const std::vector<MoneyLine> pair = {{5e16, 1}, {50, 1}}; // the bill at 5e16 + 50
    enum Passing
    {
        Nothing,
        LineTotal,
        BillTotal,
    };
    struct Case
    {
        const char* what;
        const std::vector<MoneyLine>* lines;
        int row;
        Typed cell;
        const char* typed;
        Passing passing; // what the refusal names
        const char* figure;
        std::vector<double> totals;
    };
    const char* const e17 = "100000000000000000.00";
    const Case cases[] = {
        {"a price", &two, 0, Typed::Price, "50000000000000000", LineTotal, e17, {100}},
        {"a quantity", &two, 0, Typed::Quantity, "2000000000000000", LineTotal, e17, {100}},
        {"a quantity of 2 on a line of 5e16", &large, 0, Typed::Quantity, "2", LineTotal, e17, {5e16}},
        {"a unit's ratio", &boxed, 0, Typed::Unit, "箱", LineTotal, e17, {5e15}},
        {"a unit chosen", &boxed, 0, Typed::UnitButton, "箱", LineTotal, e17, {5e15}},
        {"the sum of two lines", &pair, 1, Typed::Price, "50000000000000000", BillTotal, e17, {5e16, 50}},
        {"a sum the cents keep", &pair, 1, Typed::Price, "40000000000000000", Nothing, "", {5e16, 4e16}},
    };
    for (const Bill& b : bills)
        for (const Case& c : cases) {
            // The quotation keeps the unit of the product it quotes: its unit cell takes no typing,
            // and it has no unit button; nor has the return.
            const bool unitCell = c.cell == Typed::Unit || c.cell == Typed::UnitButton;
            if ((unitCell && b.run == &LineMoneyTest::Quotation) ||
                (c.cell == Typed::UnitButton && b.run == &LineMoneyTest::Return))
                continue;
            SCOPED_TRACE(std::string(b.name) + ": " + c.what);
            log.Clear();
            const StoredTotals stored = (this->*b.run)(*c.lines, c.row, c.cell, QString::fromUtf8(c.typed));
            const char* caption = c.passing == LineTotal ? b.lineTotal : b.billTotal;
            const QString refusal =
                c.passing == Nothing
                    ? QString()
                    : QString::fromUtf8(caption) + u"：“"_s + QString::fromUtf8(c.figure) + u"”"_s + tooLarge;
            EXPECT_EQ(log.Texts().join(u'|').toStdString(), refusal.toStdString());
            EXPECT_EQ(stored.lines, c.totals);
            double sum = 0;
            for (double t : c.totals)
                sum += t;
            EXPECT_DOUBLE_EQ(stored.bill, sum);
        }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

// A line started from a chosen product takes the product's price as the line shows it, so that its
// figures agree as the user sees them: three of 垫片 at 60.125 (shown 60.13) are 180.39, and at
// its cost of 10.005 (shown 10.01), as a purchase or a delivery starts it, three are 30.03; an
// order's line counts its profit from that cost as shown.
TEST_F(LineMoneyTest, ALineStartedFromAProductTakesThePriceItShows)
{
    ProductInfo nut = LoadProduct(washers);
    nut.declareprice = 60.125;
    nut.costprice = 10.005;
    const auto choose = [this, &nut] {
        script.Next<CDialogSelectProduct>([&nut](CDialogSelectProduct* c) {
            c->m_selectedProducts = {nut};
            return IDOK;
        });
    };
    // What the bill stored of its one line: its price, its total and the bill's total.
    struct Stored
    {
        double price = 0;
        double total = 0;
        double bill = 0;
    };
    const auto storedOf = [](const auto& lines, double bill) {
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Stored{} : Stored{lines[0].perprice, lines[0].totalprice, bill};
    };
    // The product added to the editor's grid (by `add`), three of it typed, 确定.
    const auto takeThree = [this](auto& d, CMyReport* grid, const std::function<void()>& add) {
        add();
        TypeInto(grid, 0, ItemOf(Typed::Quantity), u"3"_s);
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
    };
    const struct
    {
        const char* bill;
        std::function<Stored()> run;
        Stored stored;
    } bills[] = {
        {"订单",
         [&] {
             CDialogTransaction d;
             d.OnInitDialog();
             takeThree(d, d.lineGrid, [&] {
                 choose();
                 d.AddProducts();
             });
             const int id = d.m_transaction.transactionid;
             const std::vector<TransactionProductInfo> lines = LoadTransactionProducts(id);
             if (!lines.empty()) {
                 EXPECT_EQ(lines[0].basecost0, 10.01);
                 EXPECT_EQ(lines[0].profits, 150.36);
             }
             return storedOf(lines, LoadTransaction(id).doneprice);
         },
         {60.13, 180.39, 180.39}},
        {"报价",
         [&] {
             CDialogDeclarePrice d;
             d.OnInitDialog();
             d.contactEdit->setText(u"李四"_s);
             takeThree(d, d.lineList, [&] { d.AddProducts({nut}); });
             const std::vector<DeclareProductInfo> lines = LoadDeclareProducts(d.quotation.declarepriceid);
             if (!lines.empty()) {
                 EXPECT_EQ(lines[0].costprice, 10.01);
             }
             return storedOf(lines, d.quotation.declaretotalprice);
         },
         {60.13, 180.39, 180.39}},
        {"发货",
         [&] {
             CDialogDelivery d;
             OpenDelivery(d, {});
             takeThree(d, d.lineGrid, [&] {
                 choose();
                 d.OnAddProduct();
             });
             const int id = d.delivery.deliveryid;
             return storedOf(LoadDeliveryProductsOfDelivery(id), LoadDelivery(id).deliveryproductvalue);
         },
         {10.01, 30.03, 30.03}},
        {"采购",
         [&] {
             CDialogPruchase d;
             OpenPurchase(d, {});
             takeThree(d, d.lineGrid, [&] {
                 choose();
                 d.OnAddProduct();
             });
             const int id = d.purchase.purchaseid;
             return storedOf(LoadPurchaseProducts(id), LoadPurchase(id).purchaseacc);
         },
         {10.01, 30.03, 30.03}},
    };
    for (const auto& b : bills) {
        SCOPED_TRACE(b.bill);
        const Stored stored = b.run();
        EXPECT_EQ(stored.price, b.stored.price);
        EXPECT_EQ(stored.total, b.stored.total);
        EXPECT_EQ(stored.bill, b.stored.bill);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

TEST_F(LineMoneyTest, ChosenProductsThatTakeTheBillBeyondTheCentsAreShownExactlyAndRefusedOnOk)
{
    // A bill of one line at the largest amount; a product of 5e16 (its price and its cost) is
    // chosen: the bill's total shows the exact sum and OK refuses it, storing nothing.
    ProductInfo nut;
    nut.productid = washers;
    nut.productname = u"垫片"_s;
    nut.unit = u"个"_s;
    nut.declareprice = 5e16;
    nut.costprice = 5e16;
    const auto choose = [this, &nut] {
        script.Next<CDialogSelectProduct>([&nut](CDialogSelectProduct* c) {
            c->m_selectedProducts = {nut};
            return IDOK;
        });
    };
    const std::vector<MoneyLine> largest = {{92233720368547758.07, 1}};
    const QString sum = u"142233720368547758.07"_s;
    struct Bill
    {
        const char* caption;
        std::function<std::pair<QString, bool>()> run; // the total shown, and whether OK took it
        const char* table;
    };
    const Bill bills[] = {
        {"成交总价",
         [&] {
             CDialogTransaction d;
             d.m_lines = LinesOf<TransactionProductInfo>(largest);
             d.OnInitDialog();
             choose();
             d.AddProducts();
             d.OnOK();
             return std::pair{d.totalPriceEdit->text(), d.result() == QDialog::Accepted};
         },
         "transactionlog"},
        {"报价总额",
         [&] {
             CDialogDeclarePrice d;
             d.lines = LinesOf<DeclareProductInfo>(largest);
             d.OnInitDialog();
             d.contactEdit->setText(u"李四"_s);
             d.AddProducts({nut});
             d.OnOK();
             return std::pair{d.totalEdit->text(), d.result() == QDialog::Accepted};
         },
         "declareprice"},
        {"发货金额",
         [&] {
             CDialogDelivery d;
             OpenDelivery(d, LinesOf<DeliveryProductInfo>(largest));
             choose();
             d.OnAddProduct();
             d.OnOK();
             return std::pair{d.totalValueEdit->text(), d.result() == QDialog::Accepted};
         },
         "delivery"},
        {"采购金额",
         [&] {
             CDialogPruchase d;
             OpenPurchase(d, LinesOf<PurchaseProductInfo>(largest));
             choose();
             d.OnAddProduct();
             d.OnOK();
             return std::pair{d.amountEdit->text(), d.result() == QDialog::Accepted};
         },
         "purchase"},
    };
    for (const Bill& b : bills) {
        SCOPED_TRACE(b.caption);
        log.Clear();
        const auto [shown, taken] = b.run();
        EXPECT_EQ(shown, sum);
        EXPECT_FALSE(taken);
        EXPECT_EQ(log.Last(), QString::fromUtf8(b.caption) + u"：“"_s + sum +
                                  u"”超出了金额的范围，金额最大为92233720368547758.07"_s);
        EXPECT_TRUE(g_localDb.ExecQuery(u"select count(*) as n from "_s + QLatin1String(b.table), {}));
        int n = -1;
        g_localDb.GetIntField(u"n"_s, &n);
        EXPECT_EQ(n, 0);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

} // namespace
