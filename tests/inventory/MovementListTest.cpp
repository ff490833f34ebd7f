/*
 * Tests what the stock lists show for their filters: direction, period, quantity and text. Rows
 * are stored first, then the view is opened, a filter is set, and OnQuery fills the list anew;
 * setting a filter is followed by OnQuery before the rows are checked. The first test also follows
 * a movement's bill link into the read-only dialog, and the last runs one set of texts through
 * three different lists, reaching their rows through member pointers.
 */
#include "InventoryFixture.h"

#include "common/listpage/FilterStrip.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

using MovementListTest = InventoryTest;

// The numbers a stock list shows: one field of each row it listed.
template <class View, class Row>
std::function<QStringList(CListPage*)> ListedNumbers(const std::vector<Row>& (View::*rows)() const,
                                                     QString Row::*number)
{
    // The cast is unchecked, so the page must really be a View; the table of lists below keeps
    // this by pairing each page it opens with accessors of the same class. The two member pointers
    // are captured by value and outlive the call that made the function.
    return [rows, number](CListPage* page) {
        QStringList numbers;
        for (const Row& r : (static_cast<View*>(page)->*rows)())
            numbers << r.*number;
        return numbers;
    };
}

} // namespace

TEST_F(MovementListTest, FiltersByDirectionAndOpensTheBillOfAMovementReadOnly)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    InStorageBillInfo in;
    in.intype = StockPurchaseIn;
    in.storagename = QStringLiteral("一号库");
    std::vector<InStorageInfo> inLines = {Line(p, 10.0)};
    inLines[0].type = StockPurchaseIn;
    // Line fills both quantities, but a movement goes one way: an incoming one keeps innum, the
    // outgoing one below keeps outnum.
    inLines[0].outnum = 0.0;
    inLines[0].isproc = 1;
    inLines[0].intime = QStringLiteral("2026-12-13");
    inLines[0].billname = QStringLiteral("RK: 1");
    ASSERT_TRUE(StoreInStorageBill(in, inLines));
    OutStorageBillInfo out;
    out.outtype = StockOrderOut;
    out.storagename = QStringLiteral("一号库");
    std::vector<InStorageInfo> outLines = {Line(p, 4.0)};
    outLines[0].innum = 0.0;
    outLines[0].isproc = 1;
    outLines[0].intime = QStringLiteral("2026-12-14"); // tomorrow: outside the period
    ASSERT_TRUE(StoreOutStorageBill(out, outLines));

    CInStorageView view;
    view.OnInitialUpdate();
    // The view's starting period ends today, so the out movement dated the 14th is not listed yet.
    EXPECT_EQ(view.Movements().size(), 1u);
    // With the period off, both movements can appear and the direction alone decides.
    view.Filter(CInStorageView::kPeriodFilter)->SetOn(false);
    struct Case
    {
        int kind; // -1: no direction filter
        std::vector<int> types;
    };
    const Case cases[] = {
        {-1, {StockPurchaseIn, StockOrderOut}}, {0, {StockPurchaseIn}}, {1, {StockOrderOut}}};
    for (const Case& c : cases) {
        // With the filter off both directions are listed; switched on, index 0 keeps the incoming
        // and index 1 the outgoing movements.
        view.Filter(CInStorageView::kKindFilter)->SetOn(c.kind >= 0);
        if (c.kind >= 0)
            view.Filter(CInStorageView::kKindFilter)->SetCurrentIndex(c.kind);
        view.OnQuery();
        std::vector<int> types;
        for (const InStorageInfo& m : view.Movements())
            types.push_back(m.type);
        // Compares the order as well: without a direction the stock-in comes before the stock-out.
        EXPECT_EQ(types, c.types) << c.kind;
    }
    // The last case left the outgoing movement as the only row, and num gives the quantity of its
    // own direction, here the outnum of 4.
    EXPECT_DOUBLE_EQ(view.Movements()[0].num, 4.0);
    EXPECT_EQ(view.StatusText(), QStringLiteral("数目: 1"));
    // the bill number is the link that opens the bill
    const auto* shown = dynamic_cast<const CMessageRecord*>(view.List()->GetRecords()->GetAt(0));
    // The pointer is used on the next line, so the test has to stop here if the record is of
    // another type.
    ASSERT_NE(shown, nullptr);
    // Column 4 holds the bill number, and the same index is handed to OnBillLinkClick below.
    EXPECT_EQ(shown->GetItem(4)->GetCaption(), ReportMarkup::HyperlinkBlock(view.Movements()[0].billname));

    // The checks in the handler run only if the dialog opens; without this flag a link that did
    // nothing would pass.
    bool opened = false;
    // The movement is an outgoing one, so the out-storage dialog is the one that must open.
    script.Next<CDialogOutStorageBill>([&](CDialogOutStorageBill* d) {
        opened = true;
        EXPECT_EQ(d->isReadOnly, 1);
        EXPECT_TRUE(d->bookNowButton->isHidden());
        EXPECT_TRUE(d->modifyButton->isHidden());
        EXPECT_EQ(d->lines.size(), 1u);
        return IDCANCEL;
    });
    view.OnBillLinkClick(view.List()->GetRecords()->GetAt(0), 4);
    EXPECT_TRUE(opened);
}

TEST_F(MovementListTest, TheQuantityConditionComparesTheQuantityTakenIn)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    struct Stored
    {
        double innum;
        double outnum;
    };
    // The third movement has the same quantity as the first but going out. A search for 6000 must
    // list one row, not two.
    for (const Stored& m : {Stored{6000, 0}, Stored{600, 0}, Stored{0, 6000}}) {
        InStorageInfo line = Line(p, 0.0);
        line.innum = m.innum;
        line.outnum = m.outnum;
        line.type = m.innum > 0 ? StockIn : StockOut;
        line.isproc = 1;
        line.intime = QStringLiteral("2026-12-13");
        ASSERT_EQ(InsertInStorage(line), 1);
    }
    CInStorageView view;
    view.OnInitialUpdate();
    CStripFilter* text = view.Filter(CInStorageView::kTextFilter);
    // The text filter starts on the product name, so the quantity has to be chosen before a number
    // is sought.
    EXPECT_EQ(text->FieldIndex(), CInStorageView::kProductNameField);
    EXPECT_EQ(text->EntryText(CInStorageView::kQuantityField), QStringLiteral("数目"));
    text->SetOn(true);
    text->SetFieldIndex(CInStorageView::kQuantityField);
    // The quantity is compared as a number: 60 finds nothing although 600 and 6000 begin with it,
    // 600.0箱 is read as 600 with its unit dropped, and 6e3箱 as 6000. An empty text sets no
    // condition and lists all three movements, while inf and 1e999 list none and are reported.
    struct Case
    {
        const char* typed;
        size_t rows;
        const char* message; // empty: none
    };
    // A text that gives no number lists nothing and says why, never seeks 0.
    const Case cases[] = {{"6000", 1, ""},
                          {" 600 ", 1, ""},
                          {"600.0箱", 1, ""},
                          {"6e3箱", 1, ""},
                          {"60", 0, ""},
                          {"abc", 1, ""},
                          {"", 3, ""},
                          {"inf", 0, "数目：“inf”不是有效的数字"},
                          {"1e999", 0, "数目：“1e999”超出了数字的范围"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        log.Clear();
        text->SetText(QString::fromUtf8(c.typed));
        view.OnQuery();
        EXPECT_EQ(view.Movements().size(), c.rows);
        // The records on screen must agree with the rows the view holds.
        EXPECT_EQ(view.List()->GetRecords()->GetCount(), static_cast<int>(c.rows));
        // Joining shows a second, unexpected message too; with no message at all the result is the
        // empty text.
        EXPECT_EQ(log.Texts().join(u'|'), QString::fromUtf8(c.message));
    }
}

// Each stock list keeps the rows whose chosen field holds the text in the letters' case as typed;
// its box then shows the text as it was sought, without its outer blanks.
TEST_F(MovementListTest, StockListsMatchTheCaseTypedAndShowTheTextSoughtTrimmed)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    // The same three numbers go to a movement, an in-storage bill and an out-storage bill, so that
    // the three lists can share one set of cases.
    for (const char* no : {"AB-12", "ab-123", "XAB-129"}) {
        InStorageInfo line = Line(p, 1.0);
        // Replaces the number 螺丝-01 that Line copied from the product.
        line.productno = QString::fromUtf8(no);
        line.type = StockIn;
        line.intime = QStringLiteral("2026-12-13");
        ASSERT_EQ(InsertInStorage(line), 1);
        InStorageBillInfo in;
        in.instorageno = QString::fromUtf8(no);
        in.intime = QStringLiteral("2026-12-13");
        // The bills need no lines, as they are sought by number alone.
        std::vector<InStorageInfo> none;
        ASSERT_TRUE(StoreInStorageBill(in, none));
        OutStorageBillInfo out;
        out.outstorageno = QString::fromUtf8(no);
        out.outtime = QStringLiteral("2026-12-13");
        ASSERT_TRUE(StoreOutStorageBill(out, none));
    }
    // Each list with its text filter, the field of the numbers and the numbers it lists.
    struct List
    {
        const char* name;
        // Makes the page; the three classes have only CListPage in common, so the loop below works
        // through that.
        std::function<std::unique_ptr<CListPage>()> open;
        int textFilter;
        int numberField;
        std::function<QStringList(CListPage*)> numbers;
    };
    const List lists[] = {
        {"库存流水", [] { return std::make_unique<CInStorageView>(); }, CInStorageView::kTextFilter, 3,
         ListedNumbers(&CInStorageView::Movements, &InStorageInfo::productno)},
        {"入库单", [] { return std::make_unique<CInStorageBill>(); }, CInStorageBill::kTextFilter, 1,
         ListedNumbers(&CInStorageBill::Bills, &InStorageBillInfo::instorageno)},
        {"出库单", [] { return std::make_unique<COutStorageBillView>(); }, COutStorageBillView::kTextFilter,
         1, ListedNumbers(&COutStorageBillView::Bills, &OutStorageBillInfo::outstorageno)},
    };
    struct Case
    {
        const char* typed;
        const char* shown;
        QStringList numbers;
    };
    // AB-12 is found at the start of one number and inside XAB-129, but not in ab-123, whose
    // letters differ in case. Ab fits none of them, and blanks alone trim to nothing, which lists
    // all three in the order they were stored.
    const Case cases[] = {
        {"  AB-12 ", "AB-12", {QStringLiteral("AB-12"), QStringLiteral("XAB-129")}},
        {"ab", "ab", {QStringLiteral("ab-123")}},
        {"Ab", "Ab", {}},
        {"   ", "", {QStringLiteral("AB-12"), QStringLiteral("ab-123"), QStringLiteral("XAB-129")}},
    };
    for (const List& l : lists) {
        std::unique_ptr<CListPage> view = l.open();
        view->OnInitialUpdate();
        CStripFilter* text = view->Filter(l.textFilter);
        text->SetOn(true);
        text->SetFieldIndex(l.numberField);
        // One view serves all the cases of a list, so each query must also replace the result of
        // the one before; the blank text has to bring back the rows after Ab emptied the list.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + " / " + c.typed);
            text->SetText(QString::fromUtf8(c.typed));
            view->OnQuery();
            EXPECT_EQ(text->Edit()->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(l.numbers(view.get()), c.numbers);
        }
    }
}
