// A row of a bill's line grid is its line, whatever the order on screen: in every grid of lines
// (the return bill, the in- and out-storage bills, the stock check, the per-unit entries of a
// stock-in), sorted by any column either way or with rows dragged, a command on the row of a line
// stores what the same command on the same line of the grid as filled stores.
#include "BillLinesFixture.h"

#include "data/Loaders.h"
#include "data/Money.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInstorageFill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/DialogStorageCheck.h"
#include "lists/SheetColumnStyle.h"
#include "platform/TextCodec.h"
#include "products/DialogProductUnit.h"
#include "sales/DialogReturnGoods.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// What is done to the row of 乙件 (the line, or the entry, the test follows).
enum class Command
{
    Number,        // a number typed into its quantity (实盘数目 on a stock check)
    Unit,          // another unit typed, or chosen with the unit button
    UnitUnchanged, // its own unit typed, or chosen, again
    Delete,        // the row selected and deleted
};

const char* CommandName(Command c)
{
    switch (c) {
    case Command::Number:
        return "数目";
    case Command::Unit:
        return "单位";
    case Command::UnitUnchanged:
        return "单位不变";
    case Command::Delete:
        return "删除";
    }
    return "";
}

// How the rows stand when the command comes: as filled (column -1), sorted by a header click on a
// column (twice for descending), or with the last row dragged in front of the first.
struct Arrangement
{
    int column = -1;
    bool ascending = true;
    bool drag = false;
};

// How the cells of a column follow each other once sorted, by its caption: numbers and dates by
// what they count, every other text in pinyin order.
int CompareCells(const QString& caption, const QString& a, const QString& b)
{
    static const QStringList numbers = {u"单价"_s,     u"数目"_s,     u"折扣"_s,
                                        u"总金额"_s,   u"入库数目"_s, u"出库数目"_s,
                                        u"账面数目"_s, u"实盘数目"_s, u"盈亏数目"_s};
    static const QStringList dates = {u"到期时间"_s};
    if (numbers.contains(caption)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (dates.contains(caption)) {
        const QDate x = QDate::fromString(a, u"yyyy-M-d"_s);
        const QDate y = QDate::fromString(b, u"yyyy-M-d"_s);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return CompareGbk(a, b);
}

QString Figure(double value)
{
    return QString::asprintf("%.2f", value);
}

class GridRowsTest : public BillLinesTest
{
protected:
    void SetUp() override
    {
        BillLinesTest::SetUp();
        // The serial number and the expiry date are shown in the grids of goods.
        ASSERT_EQ(
            g_localDb.ExecSql(
                u"update productcolumn set isshow = 1 where dbcolumnname in ('selfdef0', 'selfdef9')"_s),
            2);
        // Three products counted in 个 that also come by the 箱 of 20.
        for (const QString& name : {u"甲件"_s, u"乙件"_s, u"丙件"_s})
            products.push_back(StoreProduct(name, 1, screwUnits));
    }

    // The grid's rows put as the arrangement says. A sorted column shows its cells in order.
    static void Arrange(CSheetListCtrl* grid, const Arrangement& a)
    {
        if (a.drag) {
            grid->SelectOnly(grid->GetItemCount() - 1);
            ASSERT_TRUE(grid->MoveSelectedRowsTo(0));
            return;
        }
        if (a.column < 0)
            return;
        grid->OnColumnClick(a.column);
        if (!a.ascending)
            grid->OnColumnClick(a.column);
        ASSERT_EQ(grid->GetSortColumn(), a.column);
        const QString caption = grid->GetColumnHeading(a.column);
        for (int row = 1; row < grid->GetItemCount(); ++row) {
            const int order =
                CompareCells(caption, grid->GetItemText(row - 1, a.column), grid->GetItemText(row, a.column));
            EXPECT_TRUE(a.ascending ? order <= 0 : order >= 0)
                << caption.toStdString() << ": " << grid->GetItemText(row - 1, a.column).toStdString()
                << " before " << grid->GetItemText(row, a.column).toStdString();
        }
    }

    // The row whose cell in the column reads the text; -1 when none does.
    static int RowShowing(const CSheetListCtrl* grid, int column, const QString& text)
    {
        for (int row = 0; row < grid->GetItemCount(); ++row)
            if (grid->GetItemText(row, column) == text)
                return row;
        return -1;
    }

    // The text typed into a cell through its in-place editor.
    static void Type(CSheetListCtrl* grid, int row, int column, const QString& text)
    {
        ASSERT_GE(row, 0);
        auto* editor = qobject_cast<QLineEdit*>(grid->BeginCellEdit(row, column));
        ASSERT_NE(editor, nullptr) << column;
        editor->setText(text);
        Q_EMIT editor->editingFinished();
    }

    static void Choose(CSheetListCtrl* grid, int row)
    {
        ASSERT_GE(row, 0);
        grid->SelectOnly(row);
        grid->SetFocusedRow(row);
    }

    // The shown columns of a grid: the ones a user can click to sort.
    static std::vector<Arrangement> Arrangements(const CSheetListCtrl* grid)
    {
        std::vector<Arrangement> all{{-1, true, true}};
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            if (grid->IsColumnShown(c))
                for (bool ascending : {true, false})
                    all.push_back({c, ascending, false});
        return all;
    }

public:
    // The grids, each opened on its lines and driven as a user does it: arranged, the command on
    // the row of 乙件, confirmed. Each gives what was stored.

    // ---- 退货信息: 甲件 1800.00, 乙件 (箱 of 20) 100.00, 丙件 220.00, a refund typed as 20.00.

    ReturnProductInfo ReturnLine(int index) const
    {
        struct Values
        {
            const char16_t* name;
            const char16_t* no;
            const char16_t* specs;
            const char16_t* type;
            const char16_t* unit;
            double ratio, price, num, discount;
            int tax;
            const char16_t* remark;
            const char16_t* serial;
            const char16_t* expiry;
        };
        static const Values values[] = {
            {u"甲件", u"P2", u"B", u"X", u"个", 1, 100, 18, 10, 0, u"b", u"S2", u"2026-2-1"},
            {u"乙件", u"P1", u"A", u"Z", u"箱", 20, 0.5, 100, 1, 1, u"c", u"S9", u"2026-12-1"},
            {u"丙件", u"P3", u"C", u"Y", u"个", 1, 22, 10, 10, 0, u"a", u"S1", u"2026-1-5"},
        };
        const Values& v = values[index];
        ReturnProductInfo l;
        l.productid = products[static_cast<size_t>(index)];
        l.productname = QString::fromUtf16(v.name);
        l.productno = QString::fromUtf16(v.no);
        l.specs = QString::fromUtf16(v.specs);
        l.producttype = QString::fromUtf16(v.type);
        l.unit = QString::fromUtf16(v.unit);
        l.unitpercent = v.ratio;
        l.perprice = v.price;
        l.num = v.num;
        l.discount = v.discount;
        l.totalprice = v.price * v.num * v.discount / 10 * v.ratio;
        l.includetax = v.tax;
        l.summary = QString::fromUtf16(v.remark);
        l.returnproductself0 = QString::fromUtf16(v.serial);
        l.returnproductself9 = QString::fromUtf16(v.expiry);
        return l;
    }

    std::unique_ptr<CDialogReturnGoods> OpenReturn()
    {
        auto d = std::make_unique<CDialogReturnGoods>();
        d->lines = {ReturnLine(0), ReturnLine(1), ReturnLine(2)};
        d->OnInitDialog();
        d->companyEdit->setText(u"甲公司"_s);
        d->refundEdit->setText(u"20.00"_s);
        return d;
    }

    QString Return(const Arrangement& a, Command command)
    {
        std::unique_ptr<CDialogReturnGoods> d = OpenReturn();
        Arrange(d->grid, a);
        const int row = RowShowing(d->grid, 1, u"乙件"_s);
        switch (command) {
        case Command::Number:
            Type(d->grid, row, 6, u"5"_s);
            break;
        case Command::Unit:
            Type(d->grid, row, 4, u"个"_s);
            break;
        case Command::UnitUnchanged:
            Type(d->grid, row, 4, u"箱"_s);
            break;
        case Command::Delete:
            Choose(d->grid, row);
            d->deleteButton->click();
            break;
        }
        d->OnOK();
        EXPECT_EQ(d->result(), QDialog::Accepted) << log.Last().toStdString();
        QStringList stored;
        for (const ReturnProductInfo& l : LoadReturnProducts(d->returnInfo.returngoodsid))
            stored << l.productname + u' ' + l.unit + u'×' + QString::number(l.unitpercent) + u' ' +
                          QString::number(l.num) + u' ' + Figure(l.totalprice);
        stored << u"退款 "_s + Figure(LoadReturnGoods(d->returnInfo.returngoodsid).returnmoney);
        return stored.join(u", "_s);
    }

    // ---- 入库单 and 出库单: 甲件 10 个, 乙件 100 箱, 丙件 9 个, submitted to the keeper.

    InStorageInfo StockLine(int index) const
    {
        static const char16_t* const no[] = {u"P2", u"P1", u"P3"};
        static const char16_t* const specs[] = {u"B", u"A", u"C"};
        static const char16_t* const type[] = {u"X", u"Z", u"Y"};
        static const double quantity[] = {10, 100, 9};
        static const char16_t* const serial[] = {u"S2", u"S9", u"S1"};
        static const char16_t* const expiry[] = {u"2026-2-1", u"2026-12-1", u"2026-1-5"};
        const ProductInfo p = LoadProduct(products[static_cast<size_t>(index)]);
        InStorageInfo l;
        l.productid = p.productid;
        l.productname = p.productname;
        l.productno = QString::fromUtf16(no[index]);
        l.specs = QString::fromUtf16(specs[index]);
        l.producttype = QString::fromUtf16(type[index]);
        l.productunit = index == 1 ? u"箱"_s : u"个"_s;
        l.unitpercent = index == 1 ? 20 : 1;
        l.unitid = p.unitid;
        l.multunit = p.multunit;
        l.innum = l.outnum = quantity[index];
        l.inproductselfdef0 = QString::fromUtf16(serial[index]);
        l.inproductselfdef9 = QString::fromUtf16(expiry[index]);
        return l;
    }

    template <class Editor> std::unique_ptr<Editor> OpenStockBill()
    {
        auto d = std::make_unique<Editor>();
        d->lines = {StockLine(0), StockLine(1), StockLine(2)};
        d->OnInitDialog();
        return d;
    }

    // The unit chooser answered with the unit of that name of the group (个 1, 箱 20).
    void AnswerUnit(const QString& unit)
    {
        script.Next<CDialogProductUnit>([unit, this](CDialogProductUnit* u) {
            u->m_unitId = screwUnits;
            u->m_unitName = unit;
            u->m_ratio = unit == u"箱"_s ? 20 : 1;
            return IDOK;
        });
    }

    template <class Editor, class Bill>
    QString StockBill(bool (*store)(Bill&, std::vector<InStorageInfo>&), int Bill::*id, int Bill::*kind,
                      const Arrangement& a, Command command)
    {
        std::unique_ptr<Editor> d = OpenStockBill<Editor>();
        d->store = [&d, store] { return store(d->billInfo, d->lines); };
        Arrange(d->grid, a);
        const int row = RowShowing(d->grid, 0, u"乙件"_s);
        switch (command) {
        case Command::Number:
            Type(d->grid, row, 5, u"5"_s);
            break;
        case Command::Unit:
        case Command::UnitUnchanged:
            AnswerUnit(command == Command::Unit ? u"个"_s : u"箱"_s);
            d->OnUnitButton(row);
            break;
        case Command::Delete:
            Choose(d->grid, row);
            d->deleteProductButton->click();
            break;
        }
        d->OnSubmit();
        EXPECT_EQ(d->result(), QDialog::Accepted) << log.Last().toStdString();
        QStringList stored;
        for (const InStorageInfo& l : LoadInStorageLines(d->billInfo.*id, d->billInfo.*kind))
            stored << l.productname + u' ' + l.productunit + u'×' + QString::number(l.unitpercent) + u' ' +
                          QString::number(l.innum + l.outnum) + u' ' + l.inproductselfdef0 + u' ' +
                          l.inproductselfdef9;
        return stored.join(u", "_s);
    }

    QString InBill(const Arrangement& a, Command command)
    {
        return StockBill<CDialogInStorageBill>(StoreInStorageBill, &InStorageBillInfo::instoragebillid,
                                               &InStorageBillInfo::intype, a, command);
    }
    QString OutBill(const Arrangement& a, Command command)
    {
        return StockBill<CDialogOutStorageBill>(StoreOutStorageBill, &OutStorageBillInfo::outstoragebillid,
                                                &OutStorageBillInfo::outtype, a, command);
    }

    // ---- 库存盘点: 甲件 50 → 60 at 2.50, 乙件 1000 → 900 at 0.50, 丙件 7 → 8 at 3.00.

    std::unique_ptr<CDialogStorageCheck> OpenCheck()
    {
        struct Values
        {
            double book, counted, price;
            const char16_t* remark;
        };
        static const Values values[] = {{50, 60, 2.5, u"b"}, {1000, 900, 0.5, u"c"}, {7, 8, 3, u"a"}};
        auto d = std::make_unique<CDialogStorageCheck>();
        for (int i = 0; i < 3; ++i) {
            const Values& v = values[i];
            ProductCheckInfo l;
            l.productid = products[static_cast<size_t>(i)];
            l.productinfo = LoadProduct(l.productid).productname + u"个"_s;
            l.accnum = v.book;
            l.actualnum = v.counted;
            l.disnum = v.counted - v.book;
            l.perprice = v.price;
            l.totalprice = l.disnum * v.price;
            l.summary = QString::fromUtf16(v.remark);
            d->lines.push_back(l);
        }
        d->OnInitDialog();
        return d;
    }

    QString Check(const Arrangement& a, Command command)
    {
        std::unique_ptr<CDialogStorageCheck> d = OpenCheck();
        d->store = [&d] { return StoreStockCheck(d->checkInfo, d->lines); };
        Arrange(d->grid, a);
        const int row = RowShowing(d->grid, 0, u"乙件个"_s);
        if (command == Command::Number) {
            Type(d->grid, row, CDialogStorageCheck::CountedColumn, u"7000"_s);
        } else {
            Choose(d->grid, row);
            d->deleteButton->click();
        }
        d->OnOK();
        EXPECT_EQ(d->result(), QDialog::Accepted) << log.Last().toStdString();
        QStringList stored;
        for (const ProductCheckInfo& l : LoadProductChecks(d->checkInfo.storagecheckid))
            stored << l.productinfo + u' ' + QString::number(l.accnum) + u' ' + QString::number(l.actualnum) +
                          u' ' + QString::number(l.disnum) + u' ' + Figure(l.perprice) + u' ' +
                          Figure(l.totalprice) + u' ' + l.summary;
        return stored.join(u", "_s);
    }

    // ---- 录入信息: three entries of 乙件 on a stored bill, S2 ×2, S9 ×30, S1 ×4.

    std::unique_ptr<CDialogInstorageFill> OpenFill()
    {
        const int bill = 7;
        EXPECT_TRUE(g_localDb.Execute(u"delete from serialinput"_s));
        static const char16_t* const serial[] = {u"S2", u"S9", u"S1"};
        static const double quantity[] = {2, 30, 4};
        static const char16_t* const expiry[] = {u"2026-2-1", u"2026-12-1", u"2026-1-5"};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(
                g_localDb.Execute(u"insert into serialinput (productid, instoragebillid, productname, "
                                  u"innum, inproductselfdef0, inproductselfdef9) "
                                  u"values (?, ?, ?, ?, ?, ?)"_s,
                                  {products[1], bill, u"乙件"_s, quantity[i], QString::fromUtf16(serial[i]),
                                   QString::fromUtf16(expiry[i])}));
        auto d = std::make_unique<CDialogInstorageFill>();
        d->billId = bill;
        d->productId = products[1];
        d->expectedCount = 3;
        d->OnInitDialog();
        return d;
    }

    // The column of the fill grid with that caption.
    static int FillColumn(const CDialogInstorageFill& d, const QString& caption)
    {
        for (int c = 0; c < d.grid->GetColumnCount(); ++c)
            if (d.grid->GetColumnHeading(c) == caption)
                return c;
        return -1;
    }

    QString Fill(const Arrangement& a, Command command)
    {
        std::unique_ptr<CDialogInstorageFill> d = OpenFill();
        Arrange(d->grid, a);
        const int row = RowShowing(d->grid, FillColumn(*d, u"序列号"_s), u"S9"_s);
        if (command == Command::Number) {
            Type(d->grid, row, FillColumn(*d, u"入库数目"_s), u"5"_s);
        } else {
            Choose(d->grid, row);
            d->OnDelete();
        }
        d->OnOK();
        EXPECT_EQ(d->result(), QDialog::Accepted) << log.Last().toStdString();
        return ColumnTexts(u"select inproductselfdef0 || ' ' || innum as entry from serialinput "
                           u"order by serialinputid"_s,
                           u"entry"_s)
            .join(u", "_s);
    }

    std::vector<int> products; // 甲件, 乙件, 丙件
};

} // namespace

TEST_F(GridRowsTest, ACommandOnARowReachesTheLineThatRowShows)
{
    using Driver = QString (GridRowsTest::*)(const Arrangement&, Command);
    struct Grid
    {
        const char* name;
        Driver run;
        std::function<std::vector<Arrangement>(GridRowsTest*)> arrangements;
        std::vector<Command> commands;
    };
    const std::vector<Command> all = {Command::Number, Command::Unit, Command::UnitUnchanged,
                                      Command::Delete};
    const std::vector<Command> numberAndDelete = {Command::Number, Command::Delete};
    const Grid grids[] = {
        {"退货", &GridRowsTest::Return, [](GridRowsTest* t) { return Arrangements(t->OpenReturn()->grid); },
         all},
        {"入库单", &GridRowsTest::InBill,
         [](GridRowsTest* t) { return Arrangements(t->OpenStockBill<CDialogInStorageBill>()->grid); }, all},
        {"出库单", &GridRowsTest::OutBill,
         [](GridRowsTest* t) { return Arrangements(t->OpenStockBill<CDialogOutStorageBill>()->grid); }, all},
        {"库存盘点", &GridRowsTest::Check, [](GridRowsTest* t) { return Arrangements(t->OpenCheck()->grid); },
         numberAndDelete},
        {"录入信息", &GridRowsTest::Fill, [](GridRowsTest* t) { return Arrangements(t->OpenFill()->grid); },
         numberAndDelete},
    };
    for (const Grid& g : grids) {
        const std::vector<Arrangement> arrangements = g.arrangements(this);
        EXPECT_GE(arrangements.size(), 9u) << g.name;
        for (Command command : g.commands) {
            SCOPED_TRACE(std::string(g.name) + " " + CommandName(command));
            const QString unsorted = (this->*g.run)({}, command);
            for (const Arrangement& a : arrangements) {
                SCOPED_TRACE(a.drag ? std::string("dragged")
                                    : "column " + std::to_string(a.column) + (a.ascending ? " up" : " down"));
                EXPECT_EQ((this->*g.run)(a, command).toStdString(), unsorted.toStdString());
            }
        }
    }
}
