// A unit typed into a bill line takes the ratio of the product's unit of that name, or is refused:
// the line's total, what the bill stores and the stock it moves follow the unit it shows, in
// every bill editor whose unit cell can be typed into.
#include "BillLinesFixture.h"

#include "data/DefaultRows.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DialogDelivery.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryModule.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogSupplierQuery.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderLineGrid.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnProductListCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// What a bill stored of its one line, and the stock of the line's product afterwards.
struct StoredLine
{
    QString unit;
    double unitpercent = 0;
    double num = 0;
    double totalprice = 0;
    double stock = 0;
};

// One line of 螺丝 as a bill holds it (the product may be gone since), and the refund of a return.
struct BillLine
{
    int productid = 0;
    const char* unit = "";
    double ratio = 1;
    double perprice = 0;
    double num = 0;
    double total = 0;
    double refund = 0;
    bool grouped = true; // counts in 螺丝's group of units, which its unit button offers
};

// What a bill stored of its one line, and the bill's sum of it: 退款金额, 成交总价, 采购金额, 货值.
struct StoredBill
{
    QString unit;
    double unitpercent = 0;
    double totalprice = 0;
    double billTotal = 0;
};

// The cell of a line that is typed into, or the button of its unit cell ("...").
enum class LineCell
{
    Unit,
    Quantity,
    UnitButton,
};

// The warnings Qt prints while this lives that come from an item view ("QAbstractItemView::
// closeEditor called with an editor that does not belong to this view").
class ItemViewWarnings
{
public:
    ItemViewWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&Record);
    }
    ~ItemViewWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    const QStringList& Texts() const { return m_texts; }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (!s_current)
            return;
        if (text.contains(u"QAbstractItemView"_s))
            s_current->m_texts << text;
        if (s_current->m_previous)
            s_current->m_previous(type, context, text);
    }

    static inline ItemViewWarnings* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_texts;
};

class LineUnitTest : public BillLinesTest
{
protected:
    // The line of a bill as the table gives it, in a unit of 螺丝's group.
    template <class Line> Line LineOf(const BillLine& b) const
    {
        Line l = ScrewLine<Line>(b.productid, QString::fromUtf8(b.unit), b.ratio, b.perprice, b.num, b.total);
        if constexpr (requires { l.unitid; })
            if (!b.grouped)
                l.unitid = l.multunit = 0;
        return l;
    }
    using BillLinesTest::LineOf;

    template <class Line> static StoredBill StoredOf(const std::vector<Line>& lines, double billTotal)
    {
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty())
            return {};
        return {lines.front().unit, lines.front().unitpercent, lines.front().totalprice, billTotal};
    }

    template <class Line> static StoredLine Stored(const std::vector<Line>& lines, int productid)
    {
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty())
            return {};
        const Line& l = lines.front();
        return {l.unit, l.unitpercent, l.num, l.totalprice, LoadProduct(productid).curstoragenum};
    }

public:
    // The bills, each driven as a user does it.

    // 退货信息: the unit and 数目 2 typed, 退货入库 straight into stock, 确定.
    StoredLine Return(int productid, double ratio, const QString& typed)
    {
        ReturnEditRequest request;
        request.bill.compname = u"甲公司"_s;
        request.lines = ReturnLinesFromOrder(
            {LineOf<TransactionProductInfo>(productid, ratio == 1 ? u"个"_s : u"箱"_s, ratio)});
        QString shown;
        script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
            r->show();
            r->grid->EndCellEdit(0, 4, typed);
            EXPECT_TRUE(r->grid->EndCellEdit(0, 6, u"2"_s));
            shown =
                r->grid->GetItemText(0, 4) + u' ' + r->grid->GetItemText(0, 8) + u' ' + r->refundEdit->text();
            script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                d->OnBookNow();
                return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
            });
            QTest::mouseClick(r->stockInButton, Qt::LeftButton);
            r->OnOK();
            return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(RunReturnEditor(nullptr, request));
        const StoredLine stored = Stored(LoadReturnProducts(request.bill.returngoodsid), productid);
        // The grid, the total and the refund show what is stored.
        EXPECT_EQ(shown,
                  stored.unit + u' ' + Money::FromDouble(stored.totalprice).Text() + u' ' +
                      Money::FromDouble(LoadReturnGoods(request.bill.returngoodsid).returnmoney).Text());
        return stored;
    }

    // 订单: the unit and 数目 2 typed, 确定.
    StoredLine Order(int productid, double ratio, const QString& typed)
    {
        CDialogTransaction d;
        d.m_lines = {LineOf<TransactionProductInfo>(productid, ratio == 1 ? u"个"_s : u"箱"_s, ratio)};
        d.OnInitDialog();
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 4, typed));
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 5, u"2"_s));
        const QString total = d.totalPriceEdit->text();
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const StoredLine stored = Stored(LoadTransactionProducts(d.m_transaction.transactionid), productid);
        EXPECT_EQ(total, Money::FromDouble(stored.totalprice).Text());
        return stored;
    }

    // 采购信息: the unit and 数目 2 typed, 确定; then its 入库单 booked straight into stock.
    StoredLine Purchase(int productid, double ratio, const QString& typed)
    {
        CDialogPruchase d;
        OpenPurchase(d, {LineOf<PurchaseProductInfo>(productid, ratio == 1 ? u"个"_s : u"箱"_s, ratio)});
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 4, typed));
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 5, u"2"_s));
        const QString total = d.amountEdit->text();
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        CDialogInStorageBillList stockIn;
        stockIn.purchase = LoadPurchase(d.purchase.purchaseid);
        stockIn.OnInitDialog();
        script.Next<CDialogInStorageBill>([](CDialogInStorageBill* b) {
            b->OnBookNow();
            return b->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        stockIn.OnAddBill();
        const StoredLine stored = Stored(LoadPurchaseProducts(d.purchase.purchaseid), productid);
        EXPECT_EQ(total, Money::FromDouble(stored.totalprice).Text());
        return stored;
    }

    // 发货单: the unit and 数目 2 typed, 确定.
    StoredLine Delivery(int productid, double ratio, const QString& typed)
    {
        CDialogDelivery d;
        OpenDelivery(d, {LineOf<DeliveryProductInfo>(productid, ratio == 1 ? u"个"_s : u"箱"_s, ratio)});
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 4, typed));
        EXPECT_TRUE(TypeInto(d.lineGrid, 0, 5, u"2"_s));
        const QString total = d.totalValueEdit->text();
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
        const StoredLine stored = Stored(LoadDeliveryProductsOfDelivery(d.delivery.deliveryid), productid);
        EXPECT_EQ(total, Money::FromDouble(stored.totalprice).Text());
        return stored;
    }

    // The bills again, each holding the line given, which is typed into through the grid's
    // in-place editor and confirmed.

    // A click on the button of the unit cell of line `row`, where the grid shows it.
    static void ClickUnitButton(CMyReport* grid, int row)
    {
        ReportRecord* record = grid->GetRecords()->GetAt(row);
        for (int c = 0; c < grid->GetColumns()->GetCount(); ++c) {
            if (grid->GetColumns()->GetAt(c)->GetItemIndex() != 4)
                continue;
            const QRect cell =
                grid->visualRect(grid->GetModel()->IndexOf(ReportModel::RowOfRecord(record), c));
            ASSERT_TRUE(cell.isValid());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              QPoint(cell.right() - 5, cell.center().y()));
            return;
        }
        ADD_FAILURE() << "no unit column";
    }

    // The editor shown, the line's cell typed into and left for 传真 (or its unit button clicked,
    // `typed` then being the unit the chooser is answered with), 确定: an editor whose lines stand
    // in a report grid (cells 4 单位, 5 数目).
    template <class Editor> void TypeAndConfirm(Editor& d, LineCell cell, const QString& typed)
    {
        ShowActive(&d);
        if (cell == LineCell::UnitButton) {
            chooserPick = typed;
            ClickUnitButton(d.lineGrid, 0);
        } else {
            CommitInPlace(d.lineGrid, 0, cell == LineCell::Unit ? 4 : 5, typed, d.faxEdit);
        }
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted) << log.Last().toStdString();
    }

    // 退货信息 of a stored bill opened again from the return list.
    StoredBill ReturnAgain(const BillLine& line, LineCell cell, const QString& typed)
    {
        ReturnGoodsInfo bill;
        bill.compname = u"甲公司"_s;
        bill.returnmoney = line.refund;
        std::vector<ReturnProductInfo> lines = ReturnLinesFromOrder({LineOf<TransactionProductInfo>(line)});
        EXPECT_TRUE(StoreReturnBill(bill, lines)) << log.Last().toStdString();
        ReturnEditRequest request;
        request.bill = LoadReturnGoods(bill.returngoodsid);
        request.lines = LoadReturnProducts(bill.returngoodsid);
        script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
            ShowActive(r);
            CommitInPlace(r->grid, 0, cell == LineCell::Unit ? 4 : 6, typed, r->faxEdit);
            r->OnOK();
            return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(RunReturnEditor(nullptr, request));
        return StoredOf(LoadReturnProducts(bill.returngoodsid),
                        LoadReturnGoods(bill.returngoodsid).returnmoney);
    }

    StoredBill OrderAgain(const BillLine& line, LineCell cell, const QString& typed)
    {
        CDialogTransaction d;
        d.m_lines = {LineOf<TransactionProductInfo>(line)};
        d.OnInitDialog();
        TypeAndConfirm(d, cell, typed);
        const int id = d.m_transaction.transactionid;
        return StoredOf(LoadTransactionProducts(id), LoadTransaction(id).doneprice);
    }

    StoredBill PurchaseAgain(const BillLine& line, LineCell cell, const QString& typed)
    {
        CDialogPruchase d;
        OpenPurchase(d, {LineOf<PurchaseProductInfo>(line)});
        TypeAndConfirm(d, cell, typed);
        const int id = d.purchase.purchaseid;
        return StoredOf(LoadPurchaseProducts(id), LoadPurchase(id).purchaseacc);
    }

    StoredBill DeliveryAgain(const BillLine& line, LineCell cell, const QString& typed)
    {
        CDialogDelivery d;
        OpenDelivery(d, {LineOf<DeliveryProductInfo>(line)});
        TypeAndConfirm(d, cell, typed);
        const int id = d.delivery.deliveryid;
        return StoredOf(LoadDeliveryProductsOfDelivery(id), LoadDelivery(id).deliveryproductvalue);
    }

    // The unit chooser, answered as the user does: the unit of that name picked, 确定.
    void AnswerUnitChoosers()
    {
        script.Always<CDialogProductUnit>([this](CDialogProductUnit* u) {
            ++choosersOpened;
            u->OnInitDialog();
            for (int i = 0; i < u->m_listUnits->topLevelItemCount(); ++i)
                if (u->m_listUnits->topLevelItem(i)->text(0) == chooserPick)
                    u->m_listUnits->setCurrentItem(u->m_listUnits->topLevelItem(i));
            u->OnOK();
            return u->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    }

    QString chooserPick;
    int choosersOpened = 0;
};

} // namespace

TEST_F(LineUnitTest, ATypedUnitTakesItsOwnRatioOrIsRefused)
{
    using Grid = StoredLine (LineUnitTest::*)(int, double, const QString&);
    enum Product
    {
        Screws,  // 个, and 箱 of 20
        Washers, // 个 only
        ByHand,  // no product: a line typed by hand
    };
    struct Case
    {
        const char* grid;
        Grid run;
        Product product;
        double ratio; // of the line's unit before the edit
        const char* typed;
        const char* refused; // the message, or nullptr
        const char* unit;
        double unitpercent;
        double total;
        double base;  // num × unitpercent stored: what stock and deliveries count
        double stock; // what the bill moved into stock
    };
    const Case cases[] = {
        {"退货", &LineUnitTest::Return, Screws, 20, "个", nullptr, "个", 1, 100, 2, 2},
        {"退货", &LineUnitTest::Return, Screws, 20, "吨", "产品“螺丝”没有单位“吨”", "箱", 20, 2000, 40, 40},
        {"退货", &LineUnitTest::Return, Screws, 1, " 箱 ", nullptr, "箱", 20, 2000, 40, 40},
        {"订单", &LineUnitTest::Order, Screws, 20, "个", nullptr, "个", 1, 100, 2, 0},
        {"订单", &LineUnitTest::Order, Screws, 20, "吨", "产品“螺丝”没有单位“吨”", "箱", 20, 2000, 40, 0},
        {"订单", &LineUnitTest::Order, ByHand, 1, "次", nullptr, "次", 1, 100, 2, 0},
        {"采购", &LineUnitTest::Purchase, Screws, 1, "箱", nullptr, "箱", 20, 2000, 40, 40},
        {"采购", &LineUnitTest::Purchase, Screws, 20, "吨", "产品“螺丝”没有单位“吨”", "箱", 20, 2000, 40, 40},
        {"发货", &LineUnitTest::Delivery, Screws, 20, "个", nullptr, "个", 1, 100, 2, 0},
        {"发货", &LineUnitTest::Delivery, Washers, 1, "箱", "产品“垫片”没有单位“箱”", "个", 1, 100, 2, 0},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(std::string(c.grid) + " " + c.typed);
        // Each case starts with no stock.
        ASSERT_TRUE(g_localDb.Execute(u"update product set curstoragenum = 0"_s));
        const int product = c.product == Screws ? screws : c.product == Washers ? washers : 0;
        const qsizetype shown = log.Texts().size();
        const StoredLine stored = (this->*c.run)(product, c.ratio, typed);
        EXPECT_EQ(stored.unit, QString::fromUtf8(c.unit));
        EXPECT_DOUBLE_EQ(stored.unitpercent, c.unitpercent);
        EXPECT_DOUBLE_EQ(stored.num, 2);
        EXPECT_DOUBLE_EQ(stored.totalprice, c.total);
        EXPECT_DOUBLE_EQ(stored.num * stored.unitpercent, c.base);
        EXPECT_DOUBLE_EQ(stored.stock, c.stock);
        const QStringList said = log.Texts().mid(shown);
        EXPECT_EQ(said, c.refused ? QStringList{QString::fromUtf8(c.refused)} : QStringList{});
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

TEST_F(LineUnitTest, GridsThatOfferOnlyTheProductsUnitsCannotBeTypedInto)
{
    // The quotation keeps the unit of the product it quotes, and the stock bills take their units
    // from the unit chooser: their unit cells take no typing.
    CDialogDeclarePrice quotation;
    quotation.lines = {LineOf<DeclareProductInfo>(screws, u"箱"_s, 20)};
    quotation.OnInitDialog();
    EXPECT_FALSE(TypeInto(quotation.lineList, 0, 4, u"个"_s));
    const auto* quoted = dynamic_cast<const CMessageRecord*>(quotation.lineList->GetRecords()->GetAt(0));
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->CellText(4), u"箱"_s);

    InStorageInfo line;
    line.productid = screws;
    line.productunit = u"箱"_s;
    line.unitpercent = 20;
    line.innum = line.outnum = 1;
    CDialogInStorageBill in;
    in.lines = {line};
    in.OnInitDialog();
    CDialogOutStorageBill out;
    out.lines = {line};
    out.OnInitDialog();
    for (CStockBillEditor* bill :
         {static_cast<CStockBillEditor*>(&in), static_cast<CStockBillEditor*>(&out)}) {
        EXPECT_FALSE(bill->grid->EndCellEdit(0, 4, u"个"_s));
        EXPECT_EQ(bill->lines.at(0).productunit, u"箱"_s);
        EXPECT_EQ(bill->lines.at(0).unitpercent, 20);
    }
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

TEST_F(LineUnitTest, OnlyARealChangeOfUnitMovesTheMoneyOfALine)
{
    // Each case types into the one line of a bill through the grid's in-place editor, or chooses
    // its unit with the unit cell's button, and confirms.
    using Bill = StoredBill (LineUnitTest::*)(const BillLine&, LineCell, const QString&);
    enum What
    {
        SameName,        // 个 at 10.00 × 3, its total typed as 25.00 and a refund of 20.00: 个 again
        RenamedByHand,   // the same line typed by hand (no product): 件 typed over it
        RenamedNoUnits,  // the same line of a product that names no unit: 件 typed over it
        ChosenSameRatio, // the same line of 螺丝, in 只 at ratio 1: 个 chosen with the button
        ProductGone,     // 箱 of 20 at 30.00, a product deleted since: 件 typed over it
        GoneBaseUnit,    // the same: 个, the base unit of its group, typed over it
        ChosenOverGone,  // the same: its unit button (个 would be chosen)
        UnitChanged,     // 箱 of 20 at 30.00: 个 typed over it
        QuantityTyped,   // 箱 of 20 at 30.00: 数目 2
    };
    struct Stored
    {
        double total;
        double billTotal;
    };
    struct Case
    {
        What what;
        LineCell cell;
        const char* typed;
        const char* unit;
        double unitpercent;
        // A typed total stands, and with it the refund, until a cell that makes it is changed; the
        // purchase and the delivery price every line by its formula when they open.
        Stored ret, order, purchase, delivery;
        bool gone; // refused: "the product is gone"
    };
    const Stored typed{25, 20}, orderTyped{25, 25}, formula{30, 30}, boxes{600, 600}, twoBoxes{1200, 1200};
    const Case cases[] = {
        {SameName, LineCell::Unit, "个", "个", 1, typed, orderTyped, formula, formula, false},
        {RenamedByHand, LineCell::Unit, "件", "件", 1, typed, orderTyped, formula, formula, false},
        {RenamedNoUnits, LineCell::Unit, "件", "件", 1, typed, orderTyped, formula, formula, false},
        {ChosenSameRatio, LineCell::UnitButton, "个", "个", 1, {}, orderTyped, formula, formula, false},
        {ProductGone, LineCell::Unit, "件", "箱", 20, boxes, boxes, boxes, boxes, true},
        {GoneBaseUnit, LineCell::Unit, "个", "箱", 20, boxes, boxes, boxes, boxes, true},
        {ChosenOverGone, LineCell::UnitButton, "个", "箱", 20, {}, boxes, boxes, boxes, true},
        {UnitChanged, LineCell::Unit, "个", "个", 1, formula, formula, formula, formula, false},
        {QuantityTyped, LineCell::Quantity, "2", "箱", 20, twoBoxes, twoBoxes, twoBoxes, twoBoxes, false},
    };
    const struct
    {
        const char* name;
        Bill run;
        Stored Case::*stored;
    } grids[] = {
        {"退货", &LineUnitTest::ReturnAgain, &Case::ret},
        {"订单", &LineUnitTest::OrderAgain, &Case::order},
        {"采购", &LineUnitTest::PurchaseAgain, &Case::purchase},
        {"发货", &LineUnitTest::DeliveryAgain, &Case::delivery},
    };
    ProductInfo unitless;
    unitless.productname = u"安装服务"_s;
    ASSERT_EQ(InsertProduct(unitless), 1);
    const int noUnits = static_cast<int>(GetLastInsertId());
    AnswerUnitChoosers();
    for (const Case& c : cases)
        for (const auto& grid : grids) {
            // The return's lines have no unit button.
            if (c.cell == LineCell::UnitButton && grid.stored == &Case::ret)
                continue;
            SCOPED_TRACE(std::string(grid.name) + " case " + std::to_string(c.what));
            BillLine line = c.what <= ChosenSameRatio ? BillLine{screws, "个", 1, 10, 3, 25, 20}
                                                      : BillLine{screws, "箱", 20, 30, 1, 600, 600};
            if (c.what == RenamedByHand || c.what == RenamedNoUnits) {
                line.productid = c.what == RenamedByHand ? 0 : noUnits;
                line.grouped = false;
            }
            if (c.what == ChosenSameRatio)
                line.unit = "只";
            if (c.gone) {
                line.productid = StoreProduct(u"螺丝"_s, 1, screwUnits);
                ASSERT_TRUE(
                    g_localDb.Execute(u"delete from product where productid = ?"_s, {line.productid}));
            }
            const qsizetype shown = log.Texts().size();
            const int opened = choosersOpened;
            ItemViewWarnings warnings;
            const StoredBill stored = (this->*grid.run)(line, c.cell, QString::fromUtf8(c.typed));
            EXPECT_EQ(stored.unit, QString::fromUtf8(c.unit));
            EXPECT_DOUBLE_EQ(stored.unitpercent, c.unitpercent);
            EXPECT_DOUBLE_EQ(stored.totalprice, (c.*grid.stored).total);
            EXPECT_DOUBLE_EQ(stored.billTotal, (c.*grid.stored).billTotal);
            EXPECT_EQ(log.Texts().mid(shown).join(u'|').toStdString(),
                      c.gone ? "产品“螺丝”已被删除，不能更改单位" : "");
            // Over a product that is gone, nothing is offered to choose from.
            EXPECT_EQ(choosersOpened - opened, c.cell == LineCell::UnitButton && !c.gone ? 1 : 0);
            // The grid keeps its rows while its editor commits.
            EXPECT_TRUE(warnings.Texts().isEmpty()) << warnings.Texts().join(u'|').toStdString();
        }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}
