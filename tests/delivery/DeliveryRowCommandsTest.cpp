// The row commands of the delivery lists: they act on the rows the list has selected, the
// after-sales assignment writes each customer once, and a bill opened to look at it shows what
// is stored.
#include "DeliveryFixture.h"

#include "common/BillPrinting.h"
#include "common/hooks/DeliveryDialogs.h"
#include "common/listpage/FilterStrip.h"
#include "customers/CustomerListTexts.h"
#include "customers/DialogSelectSeller.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDelivery.h"
#include "delivery/DialogDeliveryList.h"
#include "lists/MyReport.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <memory>

namespace {

// Adds customers with a known seller, bills tied to such a customer and a stopped clock to the
// delivery fixture. The helpers check with EXPECT_, because a fatal GoogleTest assertion returns
// without a value and so does not compile in a function that returns one.
class DeliveryRowCommandsTest : public DeliveryTest
{
protected:
    // The new customer is shared with nobody, as isshare is stored empty. The id comes from the
    // last insert, so no other insert may come between the two statements.
    static int AddCustomer(const QString& name, const QString& seller)
    {
        EXPECT_EQ(
            g_localDb.ExecSql(u"insert into customers (companyname, seller, isshare) values(?, ?, '')"_s,
                              {name, seller}),
            1);
        return static_cast<int>(GetLastInsertId());
    }

    // A bill of the customer (delivered, or pending with an empty day) with one line.
    static DeliveryInfo BillOf(int customerid, const QString& name, const QString& day = u"2026-03-05"_s)
    {
        // Order id 0 makes it a bill of no order. The returned d is not read again: the customer
        // and name written below are in the database only.
        DeliveryInfo d = StoreBill(0, {DeliveryLine(1, 1)}, day);
        EXPECT_TRUE(
            g_localDb.Execute(u"update delivery set customerid = ?, recvname = ? where deliveryid = ?"_s,
                              {customerid, name, d.deliveryid}));
        // The lines carry their own copy of the customer id and name, so they are changed together
        // with the bill.
        EXPECT_TRUE(g_localDb.Execute(u"update deliveryproduct set customerid = ?, compname = ? "
                                      u"where deliveryid = ?"_s,
                                      {customerid, name, d.deliveryid}));
        return d;
    }

    static QString Column(const QString& column, int customerid)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; pass only
        // literals here. The customer id is bound.
        EXPECT_TRUE(g_localDb.ExecQuery(u"select %1 from customers where customerid = ?"_s.arg(column),
                                        {customerid}));
        QString text;
        g_localDb.GetStringField(column, &text);
        return text;
    }

    // Whatever asks the clock gets the same day in each run, five days after the default day of
    // BillOf.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

} // namespace

TEST_F(DeliveryRowCommandsTest, AssigningWritesEachCustomerOnceAndKeepsItSharedWithItsOldSeller)
{
    // Two rows of 甲 and one of 乙 are selected in both lists; the chooser gives 赵六.
    struct Case
    {
        const char* what;
        bool share;
        bool lines; // the delivered-lines view, else the bill list
    };
    // The third case turns sharing off and shows that isshare then stays empty.
    for (const Case& c : {Case{"bills, shared", true, false}, Case{"lines, shared", true, true},
                          Case{"bills, not shared", false, false}}) {
        // Each case starts from empty tables, so rows 0 to 2 are exactly the three bills stored
        // below.
        ASSERT_TRUE(g_localDb.Execute(u"delete from customers"_s, {}));
        ASSERT_TRUE(g_localDb.Execute(u"delete from delivery"_s, {}));
        ASSERT_TRUE(g_localDb.Execute(u"delete from deliveryproduct"_s, {}));
        const int a = AddCustomer(u"甲公司"_s, u"张三"_s);
        const int b = AddCustomer(u"乙公司"_s, u"王五"_s);
        // The bills of 甲 stand on both sides of the one of 乙, so skipping only neighbouring
        // repeats would not be enough to write 甲 once.
        BillOf(a, u"甲公司"_s);
        BillOf(b, u"乙公司"_s);
        BillOf(a, u"甲公司"_s);
        // The answer is queued before the command that opens the chooser. Capturing c by reference
        // works because the handler runs within this round of the loop.
        script.Next<CDialogSelectSeller>([&c](CDialogSelectSeller* d) {
            d->chosenOwner = u"赵六"_s;
            d->shareToSeller = c.share ? 1 : 0;
            return IDOK;
        });
        if (c.lines) {
            auto view = std::make_unique<CDeliveryDetailView>();
            view->OnInitialUpdate();
            // With the time filter off, the day of the bills does not decide which rows the query
            // finds.
            view->Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
            view->OnQuery();
            Select(view->List(), {0, 1, 2});
            view->OnAssignAfterSalesPerson();
        } else {
            auto view = OpenView(-1);
            Select(view->List(), {0, 1, 2});
            view->OnAssignAfterSalesPerson();
        }
        EXPECT_EQ(Column(u"seller"_s, a), u"赵六"_s) << c.what;
        EXPECT_EQ(Column(u"seller"_s, b), u"赵六"_s) << c.what;
        // With sharing, the seller replaced is kept: 甲 goes from 张三 to 赵六 and isshare becomes 张三.
        // A second write for 甲 that took 赵六 for the old seller would show here.
        EXPECT_EQ(Column(u"isshare"_s, a), c.share ? u"张三"_s : QString()) << c.what;
        EXPECT_EQ(Column(u"isshare"_s, b), c.share ? u"王五"_s : QString()) << c.what;
    }

    // A write that fails changes no customer and says so.
    const QStringList before = TableDump({"customers"});
    // The rows of the last case are still stored, so this new view again lists three bills of two
    // customers.
    auto view = OpenView(-1);
    Select(view->List(), {0, 1, 2});
    script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        d->chosenOwner = u"孙七"_s;
        d->shareToSeller = 1;
        return IDOK;
    });
    {
        // The refusal is limited to this block, around the one command that has to fail.
        RefusingTrigger refuse(u"before update of seller on customers"_s);
        view->OnAssignAfterSalesPerson();
    }
    EXPECT_EQ(log.Last(), CustomerWriteFailedText());
    // The whole table is compared, so a change to one customer or to isshare alone would be
    // noticed too.
    EXPECT_EQ(TableDump({"customers"}), before);
}

TEST_F(DeliveryRowCommandsTest, ModifyActsOnTheSelectedBillAndOnNoneAfterARefill)
{
    const int a = AddCustomer(u"甲公司"_s, u"张三"_s);
    BillOf(a, u"甲公司"_s);
    BillOf(a, u"乙公司"_s);
    BillOf(a, u"丙公司"_s);
    auto view = OpenView(-1);

    // The second row, selected by the user and then sorted by another column, is the one opened.
    Select(view->List(), {1});
    // The record is remembered by its address, so that its move to another row can be seen after
    // the sort.
    ReportRecord* selected = view->List()->GetDisplayedRecords()[1];
    Q_EMIT view->List()->header()->sectionClicked(2);
    // If the record stayed in row 1, code that remembers only the row number would pass as well.
    ASSERT_NE(view->List()->GetDisplayedRecords()[1], selected); // the record moved
    QString opened;
    // This handler answers each later opening in the test too, up to 丁公司 at the end. It cancels,
    // so looking at a bill does not confirm the dialog.
    script.Always<CDialogDelivery>([&opened](CDialogDelivery* d) {
        opened = d->delivery.recvname;
        return IDCANCEL;
    });
    view->OnModifyDelivery();
    EXPECT_EQ(opened, u"乙公司"_s);

    // A click on 甲, then a query that lists only 丙 in its place: nothing is selected any more.
    opened.clear();
    view->OnReportClick(view->List()->GetRecords()->GetAt(0));
    view->Filter(CDeliveryView::kOtherFilter)->SetOn(true);
    view->Filter(CDeliveryView::kOtherFilter)->SetText(u"丙"_s);
    view->OnQuery();
    // Cleared so that the message checked below can only come from the command that follows.
    log.Clear();
    view->OnModifyDelivery();
    EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
    EXPECT_EQ(log.Last(), u"请选择"_s);

    // The deliveries of one order: the selected row, and "请选择" with none.
    const TransactionInfo order = StoreOrder({OrderLine(1, 5)});
    // The first bill keeps its name and only the second is renamed, so 丁公司 proves that row 1 was
    // opened.
    StoreBill(order.transactionid, {DeliveryLine(1, 1)});
    DeliveryInfo second = StoreBill(order.transactionid, {DeliveryLine(1, 2)});
    ASSERT_TRUE(g_localDb.Execute(u"update delivery set recvname = ? where deliveryid = ?"_s,
                                  {u"丁公司"_s, second.deliveryid}));
    CDialogDeliveryList dialog;
    // The order has to be set before OnInitDialog, which fills the list from it.
    dialog.transaction = order;
    dialog.OnInitDialog();
    log.Clear();
    dialog.OnModifyDelivery();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    Select(dialog.list, {1});
    dialog.OnModifyDelivery();
    EXPECT_EQ(opened, u"丁公司"_s);
}

TEST_F(DeliveryRowCommandsTest, APendingBillLookedAtKeepsItsEmptySendDay)
{
    const TransactionInfo order = StoreOrder({OrderLine(1, 5)});
    // An empty day makes the bill pending. Both cases below open this same bill.
    StoreBill(order.transactionid, {DeliveryLine(1, 2)}, QString());
    struct Case
    {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"the delivered-lines view",
         [] {
             auto view = std::make_unique<CDeliveryDetailView>();
             view->OnInitialUpdate();
             view->Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
             // Filter 1 asks for the pending lines, the only kind stored here.
             NavigationEntry pending;
             pending.filter = 1;
             view->ApplyNavigation(pending);
             // A failed ASSERT_ leaves just this lambda and not the test; the check of shown after
             // the call then fails as well.
             ASSERT_EQ(view->Lines().size(), 1u);
             view->OnHyperlinkClick(view->List()->GetRecords()->GetAt(0), 2);
         }},
        {"the lines of one order",
         [&order] {
             CDialogDeliveryDetailList dialog;
             dialog.transaction = order;
             dialog.OnInitDialog();
             ASSERT_EQ(dialog.lines.size(), 1u);
             dialog.OnHyperlinkClick(dialog.list->GetRecords()->GetAt(0), 2);
         }},
    };
    for (const Case& c : cases) {
        bool shown = false;
        script.Next<CDialogDelivery>([&shown, &c](CDialogDelivery* d) {
            shown = true;
            EXPECT_TRUE(d->deliveryTimePicker->text().trimmed().isEmpty())
                << c.what << ": " << d->deliveryTimePicker->text().toStdString();
            // The print request is built before the dialog is confirmed. The day must be present
            // and empty: a missing field gives a null pointer and fails too.
            const BillPrintRequest request = d->MakePrintRequest(BillOutput::Pdf);
            const QString* day = request.fields.Find(u"deliverytime"_s);
            EXPECT_TRUE(day && day->isEmpty()) << c.what << ": " << (day ? day->toStdString() : "none");
            // Confirming stores the bill, the step in which a day made up by the picker would turn
            // the pending bill into a delivered one.
            d->OnOK();
            return IDOK;
        });
        c.open();
        EXPECT_TRUE(shown) << c.what;
        // The day must still be empty in the database after the save, and the next case depends on
        // that.
        EXPECT_EQ(Count(u"select count(*) as n from delivery where deliverytime = ''"_s), 1) << c.what;
    }
}

TEST_F(DeliveryRowCommandsTest, OnlyTheDeliveredLinesViewLinksTheOrderNumber)
{
    const TransactionInfo order = StoreOrder({OrderLine(1, 5)});
    StoreBill(order.transactionid, {DeliveryLine(1, 2)});
    auto view = std::make_unique<CDeliveryDetailView>();
    view->OnInitialUpdate();
    view->Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
    view->OnQuery();
    ASSERT_EQ(view->Lines().size(), 1u);
    CDialogDeliveryDetailList dialog;
    dialog.transaction = order;
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.lines.size(), 1u);
    // A link is recognised by its markup in the caption of the first record, so the list must not
    // be empty; the size checks above see to that.
    const auto linked = [](ReportControl* list, int cell) {
        return list->GetRecords()->GetAt(0)->GetItem(cell)->GetCaption().contains(u"<Hyperlink"_s);
    };
    EXPECT_TRUE(linked(view->List(), 2));
    EXPECT_TRUE(linked(view->List(), 3));
    EXPECT_TRUE(linked(dialog.list, 2));
    // The dialog already shows the lines of one order, and its cell 3 stays plain text while the
    // same cell of the view is a link.
    EXPECT_FALSE(linked(dialog.list, 3));
}
