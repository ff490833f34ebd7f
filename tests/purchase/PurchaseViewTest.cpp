/*
 * Runs the purchase list, the list of purchase lines and the pay plan list as a user would: set
 * filters, query, click a row or a link, then compare rows, captions, status text and tables.
 * Purchases are stored before a view's OnInitialUpdate, which does the first load. Menu choices
 * and dialog answers are queued before the click that needs them, and script.Count() tells how
 * many dialogs really opened. The clock stands in March 2026, which decides the month first
 * listed.
 */
#include "PurchaseFixture.h"

#include "data/Loaders.h"
#include "data/PurchaseFinanceHelpers.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogPayPlanList.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogPurchaseInStorage.h"
#include "purchase/PurchaseDetailView.h"
#include "purchase/PurchaseStore.h"
#include "purchase/PurchaseView.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

namespace {

class PurchaseViewTest : public PurchaseTest
{
protected:
    // Keeps the order and any repeats, so comparing titles also checks how the rows are sorted.
    static QStringList Titles(const std::vector<PurchaseInfo>& rows)
    {
        QStringList titles;
        for (const PurchaseInfo& p : rows)
            titles << p.purchasetilte;
        return titles;
    }

    // Stores a purchase with one line of two pieces at half the amount, so 100 becomes 2 × 50. A
    // paid purchase owes nothing, an unpaid one the full amount.
    static int Stored(const QString& title, int haspaid, int needinstorage, int status, double acc,
                      const QString& day = QStringLiteral("2026-03-05"))
    {
        PurchaseInfo p;
        p.purchasetilte = title;
        p.haspaid = haspaid;
        p.needinstorage = needinstorage;
        p.purchasestatus = status;
        p.purchaseacc = acc;
        p.needpay = haspaid ? 0 : acc;
        p.purchasetime = day + QStringLiteral(" 10:00:00");
        p.addpersion = QStringLiteral("admin");
        p.supplier = QStringLiteral("甲厂");
        std::vector<PurchaseProductInfo> lines = {Line(1, 2, acc / 2)};
        EXPECT_TRUE(StorePurchase(&p, &lines));
        return p.purchaseid;
    }

    // Makes March 2026 the current month: the default day 2026-03-05 falls inside it, 2026-02-27
    // outside.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

TEST_F(PurchaseViewTest, FiltersNarrowTheMonthsPurchases)
{
    Stored(QStringLiteral("甲"), 0, 0, 0, 100);
    Stored(QStringLiteral("乙"), 1, 1, 2, 50);
    Stored(QStringLiteral("丙"), 0, 2, 2, 100.0);
    // Appears in no expected list, although its amount of 100 would match the amount filter: the
    // month still applies when another filter is on.
    Stored(QStringLiteral("上月"), 0, 0, 0, 100, QStringLiteral("2026-02-27"));
    struct Case
    {
        const char* what;
        int filter;
        int choice; // the drop-down's entry, or the text field
        const char16_t* text;
        QStringList expected;
    };
    // Choice 1 of the stock filter finds 乙 but not 丙, which is partly stocked in. Text of spaces
    // narrows nothing, and 100.0 is compared as a number, so it finds the amounts of 100.
    const Case cases[] = {
        {"no filter", 0, 0, u"", {u"甲"_s, u"乙"_s, u"丙"_s}},
        {"finished", CPurchaseView::kStatusFilter, 2, u"", {u"乙"_s, u"丙"_s}},
        {"not in stock", CPurchaseView::kInStorageFilter, 1, u"", {u"乙"_s}},
        {"paid", CPurchaseView::kPaidFilter, 1, u"", {u"乙"_s}},
        {"blank text", CPurchaseView::kOtherFilter, 0, u"  ", {u"甲"_s, u"乙"_s, u"丙"_s}},
        {"amount", CPurchaseView::kOtherFilter, 8, u"100.0", {u"甲"_s, u"丙"_s}},
        {"title", CPurchaseView::kOtherFilter, 0, u"乙", {u"乙"_s}},
    };
    for (const Case& c : cases) {
        // A new view per case, so no filter of the case before stays switched on.
        CPurchaseView view;
        view.OnInitialUpdate();
        // Without a filter no query is run either: that case checks what OnInitialUpdate lists by
        // itself.
        if (c.filter) {
            CStripFilter* f = view.Filter(c.filter);
            f->SetOn(true);
            // This filter takes a field and a text, the others just an entry of their drop-down.
            if (c.filter == CPurchaseView::kOtherFilter) {
                f->SetFieldIndex(c.choice);
                f->SetText(QString::fromUtf16(c.text));
            } else {
                f->SetCurrentIndex(c.choice);
            }
            view.OnQuery();
        }
        EXPECT_EQ(Titles(view.Purchases()), c.expected) << c.what;
    }
    CPurchaseView view;
    view.OnInitialUpdate();
    // Record 2 is 丙, partly stocked in and therefore red. Record 1, looked at below, is 乙, whose
    // paid cell must not be red.
    ReportRecord* red = view.List()->GetRecords()->GetAt(2);
    EXPECT_TRUE(red->GetItem(CPurchaseView::kInStorageCell)->GetCaption().contains(u"Red"_s));
    EXPECT_TRUE(red->GetItem(CPurchaseView::kInStorageCell)->GetCaption().contains(u"部分入库"_s));
    EXPECT_FALSE(view.List()
                     ->GetRecords()
                     ->GetAt(1)
                     ->GetItem(CPurchaseView::kPaidCell)
                     ->GetCaption()
                     .contains(u"Red"_s));
    // 100 + 50 + 100 = 250 bought. 乙 is paid, so 100 + 100 = 200 is owed. The February purchase is
    // in neither sum.
    EXPECT_EQ(view.StatusText(), u"数目: 3, 采购金额: 250.00, 应付金额: 200.00"_s);
}

// 采购数目 and 采购金额 seek the number their text begins with, as atof reads it (0 when none);
// a text that gives no number, or an amount too large to keep, lists nothing and says why.
TEST_F(PurchaseViewTest, TheNumberFieldsSeekTheNumberTheTextBeginsWith)
{
    // Quantity and amount. The title repeats the quantity, so the expected 4 in the amount cases
    // means the purchase of 100.
    const std::pair<int, double> stored[] = {{4, 100}, {0, 250}, {10, 0}};
    for (const auto& [num, acc] : stored) {
        PurchaseInfo p;
        p.purchasetilte = QString::number(num);
        p.purchasenum = num;
        p.purchaseacc = acc;
        p.purchasetime = u"2026-03-05 10:00:00"_s;
        p.addpersion = u"admin"_s;
        ASSERT_EQ(InsertRowReturningCount(p), 1);
    }
    // 1e1 is read as 10 and finds that quantity, while 面议 has no leading number, counts as 0 and
    // finds the purchase with amount 0. 1e999 is too large for a double. 1e20 fits one, but not an
    // amount held as a 64-bit count of hundredths, whose limit is the number in the message.
    const struct
    {
        int field;
        const char* text;
        QStringList titles;
        const char* message; // empty: none
    } cases[] = {
        {7, "4个", {u"4"_s}, ""},
        {7, "1e1", {u"10"_s}, ""},
        {7, "abc", {u"0"_s}, ""},
        {8, "250元", {u"0"_s}, ""},
        {8, "1e2", {u"4"_s}, ""},
        {8, "面议", {u"10"_s}, ""},
        {7, "inf", {}, "采购数目：“inf”不是有效的数字"},
        {7, "1e999", {}, "采购数目：“1e999”超出了数字的范围"},
        {8, "0x10", {}, "采购金额：“0x10”不是有效的数字"},
        {8, "1e20", {}, "采购金额：“1e20”超出了金额的范围，金额最大为92233720368547758.07"},
    };
    // One view serves all cases, so a refused text also has to clear the rows of the query before
    // it.
    CPurchaseView view;
    view.OnInitialUpdate();
    CStripFilter* f = view.Filter(CPurchaseView::kOtherFilter);
    f->SetOn(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Needed because all texts of the log are compared below, not just the last.
        log.Clear();
        f->SetFieldIndex(c.field);
        f->SetText(QString::fromUtf8(c.text));
        view.OnQuery();
        EXPECT_EQ(Titles(view.Purchases()), c.titles);
        // The grid is checked besides the view's own rows, as the two could differ.
        EXPECT_EQ(view.List()->GetRecords()->GetCount(), c.titles.size());
        // Joined, so a second message would show up as well as a missing one.
        EXPECT_EQ(log.Texts().join(u'|'), QString::fromUtf8(c.message));
    }
}

TEST_F(PurchaseViewTest, DeleteRemovesTheBillAndItsLinesButNotItsPayments)
{
    const int a = Stored(QStringLiteral("甲"), 0, 0, 0, 100);
    Stored(QStringLiteral("乙"), 0, 0, 0, 100);
    // A payment of the purchase about to be deleted. It must still be there afterwards.
    g_localDb.ExecSql(u"insert into yingshourecord (type, tradeid, outmoneyrecord) values(1, ?, 10)"_s, {a});
    CPurchaseView view;
    view.OnInitialUpdate();
    // the user clicks the first row and deletes it
    ReportRecord* first = view.List()->GetRecords()->GetAt(0);
    // Sets the focus and sends the click signal, the two things the view gets from a real click.
    view.List()->SetFocusedRecord(first);
    Q_EMIT view.List()->itemClicked(first, 0);
    view.OnDeleteSelected();
    EXPECT_EQ(Count(u"select count(*) from purchase"_s), 1);
    EXPECT_EQ(Count(u"select count(*) from purchaseproduct where purchaseid = ?"_s, {a}), 0);
    EXPECT_EQ(Count(u"select count(*) from yingshourecord"_s), 1);
    EXPECT_EQ(Titles(view.Purchases()), QStringList{u"乙"_s});
    // 修改 right after 删除: no row is selected, the next purchase is not opened.
    view.OnModifyPurchase();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    EXPECT_EQ(script.Count(), 0);

    LogIn(5); // no delete right
    CPurchaseView refused;
    // User 5 has no rights at all. The action tried is adding a purchase, and the count of 0 below
    // shows that no editor opened.
    refused.OnInitialUpdate();
    refused.OnAddPurchase();
    EXPECT_EQ(log.Last(), u"您没有权限"_s);
    EXPECT_EQ(script.Count(), 0);
}

// Follows one purchase from not stocked in to stocked in through the link in its row, then looks
// at the movements booked for it.
TEST_F(PurchaseViewTest, TheStockInLinkOpensThePurchasesBillsAndTheRowShowsTheNewState)
{
    // The line needs the id of a real product, and the purchase names the warehouse inserted next.
    const int product = AddProduct(u"螺丝"_s, 5);
    ASSERT_EQ(g_localDb.ExecSql(u"insert into storage (storagename) values('总仓')"_s), 1);
    PurchaseInfo p;
    p.instoragename = u"总仓"_s;
    p.purchasetilte = u"甲"_s;
    p.purchaseno = u"CG: 1"_s;
    p.needinstorage = 1;
    p.haspaid = 1;
    p.purchasetime = u"2026-03-05 10:00:00"_s;
    std::vector<PurchaseProductInfo> lines = {Line(product, 4, 5)};
    ASSERT_TRUE(StorePurchase(&p, &lines));
    CPurchaseView view;
    view.OnInitialUpdate();
    ReportRecord* row = view.List()->GetRecords()->GetAt(0);
    EXPECT_TRUE(row->GetItem(CPurchaseView::kInStorageCell)->GetCaption().contains(u"Red"_s));

    // Picked in advance, because the link click opens the menu and carries out the choice before
    // it returns.
    menu.Pick(u"添加入库单"_s);
    // Two dialogs, one inside the other: the answer for the bill is queued while the list is open,
    // just before OnAddBill opens that bill.
    script.Next<CDialogInStorageBillList>([this](CDialogInStorageBillList* list) {
        script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
            d->OnBookNow();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        list->OnAddBill();
        return IDOK;
    });
    view.OnLinkClick(row, CPurchaseView::kInStorageCell);
    // The list and the bill. If one did not open, the logged messages say why.
    ASSERT_EQ(script.Count(), 2) << log.Texts().join(u" / "_s).toStdString();
    EXPECT_EQ(LoadPurchase(p.purchaseid).needinstorage, 0) << log.Texts().join(u" / "_s).toStdString();
    // The row's own copy must change along with the database, without a new query: row is still
    // the record fetched before the click.
    EXPECT_EQ(PurchaseOfRecord(row).needinstorage, 0);
    EXPECT_EQ(row->GetItem(CPurchaseView::kInStorageCell)->GetCaption(),
              u"<TextBlock><Hyperlink>已入库</Hyperlink></TextBlock>"_s);

    // its stock-in rows: the booked movement of the purchase, and no other kind
    g_localDb.ExecSql(u"insert into instorage (puchaseid, type, innum) values(?, 0, 99)"_s, {p.purchaseid});
    menu.Pick(u"查看入库明细"_s);
    script.Next<CDialogPurchaseInStorage>([](CDialogPurchaseInStorage* d) {
        EXPECT_EQ(d->rows.size(), 1u);
        EXPECT_EQ(d->statusLabel->text(), u"数目: 1, 产品数目: 4.00"_s);
        return IDOK;
    });
    view.OnLinkClick(row, CPurchaseView::kInStorageCell);
    // The count runs on through the test: two dialogs before, one more here.
    EXPECT_EQ(script.Count(), 3);
}

// Both payment entries of the menu end in the same message while the finance part is absent, and
// the three tables must stay as they were.
TEST_F(PurchaseViewTest, PaymentLinksWithoutFinanceSayItIsMissingAndWriteNothing)
{
    const int id = Stored(u"甲"_s, 0, 0, 0, 100);
    CPurchaseView view;
    view.OnInitialUpdate();
    ReportRecord* row = view.List()->GetRecords()->GetAt(0);
    const QStringList before = TableDump({"purchase", "planpay", "yingshourecord"});
    menu.Pick(u"添加付款记录"_s);
    view.OnLinkClick(row, CPurchaseView::kPaidCell);
    EXPECT_EQ(log.Last(), u"财务管理模块尚未完成"_s);

    menu.Pick(u"添加付款计划"_s);
    // The plan list itself does open. With no row selected, changing and deleting ask for a
    // selection, and adding reports the missing module.
    script.Next<CDialogPayPlanList>([this, id](CDialogPayPlanList* d) {
        EXPECT_EQ(d->purchaseId, id);
        d->OnModifyPlan();
        EXPECT_EQ(log.Last(), u"请选择需要修改的列"_s);
        d->OnDeletePlan();
        EXPECT_EQ(log.Last(), u"请选择"_s);
        d->OnAddPlan();
        EXPECT_EQ(log.Last(), u"财务管理模块尚未完成"_s);
        EXPECT_TRUE(d->plans.empty());
        return IDOK;
    });
    view.OnLinkClick(row, CPurchaseView::kPaidCell);
    // Just the plan list: the payment record picked first opened no dialog.
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(TableDump({"purchase", "planpay", "yingshourecord"}), before);
}

// Two plans are stored for different purchases, to show that listing and deleting keep to the one
// asked for.
TEST_F(PurchaseViewTest, PayPlansOfThePurchaseAreListedAndDeletedAfterAsking)
{
    const int id = Stored(u"甲"_s, 0, 0, 0, 100);
    PayPlanInfo plan;
    plan.purchaseid = id;
    plan.paymoney = 500;
    plan.periode = u"1期"_s;
    ASSERT_EQ(InsertRowReturningCount(plan), 1);
    // The same object is inserted a second time as a new row, now for another purchase.
    plan.purchaseid = id + 1;
    ASSERT_EQ(InsertRowReturningCount(plan), 1);
    CDialogPayPlanList d;
    d.purchaseId = id;
    d.OnInitDialog();
    ASSERT_EQ(d.list->GetItemCount(), 1);
    EXPECT_EQ(d.list->GetItemText(0, 3), u"500.00"_s);
    EXPECT_EQ(d.list->GetItemText(0, 5), u"未完成"_s);
    d.list->SelectOnly(0);
    // Set before the call, because the question is asked inside OnDeletePlan. No leaves both rows
    // in the table.
    log.Answer(IDNO);
    d.OnDeletePlan();
    EXPECT_EQ(log.Last(), u"您确定要删除？"_s);
    EXPECT_EQ(Count(u"select count(*) from planpay"_s), 2);
    log.Answer(IDYES);
    d.OnDeletePlan();
    // The remaining row is the other purchase's plan.
    EXPECT_EQ(Count(u"select count(*) from planpay"_s), 1);
    EXPECT_EQ(d.list->GetItemCount(), 0);
    d.OnDeletePlan(); // the list was refilled: nothing is selected
    EXPECT_EQ(log.Last(), u"请选择"_s);
}

// Checks the totals of the line list, then narrows it by one filter after the other and opens a
// bill from what is left.
TEST_F(PurchaseViewTest, LineListTotalsAndNarrowsInMemory)
{
    PurchaseInfo p;
    p.purchaseno = u"CG: 7"_s;
    std::vector<PurchaseProductInfo> lines = {Line(1, 1.5, 10), Line(2, 2, 10.125)};
    lines[0].innum = 1;
    lines[0].supplier = u"甲厂"_s;
    lines[1].supplier = u"乙厂"_s;
    lines[1].summary = u"abc"_s;
    // Line() was called without a day and sets no bill number, so both are filled in here.
    for (PurchaseProductInfo& l : lines) {
        l.purchasetime = u"2026-03-05 10:00:00"_s;
        l.purchaseno = p.purchaseno;
        l.totalprice = l.num * l.perprice;
    }
    ASSERT_TRUE(StorePurchase(&p, &lines));
    CPurchaseDetailView view;
    view.OnInitialUpdate();
    // 1.5 + 2 = 3.50 pieces, 1 of them stocked in, and 15 + 20.25 = 35.25 in money.
    EXPECT_EQ(view.StatusText(), u"产品数目: 3.50,已入库: 1.00, 总金额: 35.25"_s);
    EXPECT_EQ(
        view.List()->GetRecords()->GetAt(0)->GetItem(CPurchaseDetailView::kPurchaseNoCell)->GetCaption(),
        u"<TextBlock><Hyperlink>CG: 7</Hyperlink></TextBlock>"_s);

    view.Filter(CPurchaseDetailView::kConditionFilter)->SetOn(true);
    // Field 7 searches the summary, which only the second line has.
    view.Filter(CPurchaseDetailView::kConditionFilter)->SetFieldIndex(7);
    view.OnQuery(); // an empty condition narrows nothing
    EXPECT_EQ(view.Rows().size(), 2u);
    view.Filter(CPurchaseDetailView::kConditionFilter)->SetText(u"abc"_s);
    view.OnQuery();
    ASSERT_EQ(view.Rows().size(), 1u);
    EXPECT_EQ(view.Rows()[0].supplier, u"乙厂"_s);
    // Switched off although its text remains, so that the supplier filter is judged alone.
    // Otherwise abc would still exclude the line of 甲厂.
    view.Filter(CPurchaseDetailView::kConditionFilter)->SetOn(false);
    view.Filter(CPurchaseDetailView::kSupplierFilter)->SetOn(true);
    // Part of the name is enough: 甲 finds 甲厂.
    view.SupplierEdit()->setText(u"甲"_s);
    view.OnQuery();
    ASSERT_EQ(view.Rows().size(), 1u);
    EXPECT_EQ(view.Rows()[0].supplier, u"甲厂"_s);

    script.Next<CDialogPruchase>([](CDialogPruchase* d) {
        EXPECT_TRUE(d->viewOnly);
        EXPECT_EQ(d->numberEdit->text(), u"CG: 7"_s);
        return IDCANCEL;
    });
    // Record 0 is now the one line the supplier filter left. Its link opens the whole purchase, to
    // look at only.
    view.OnPurchaseLinkClick(view.List()->GetRecords()->GetAt(0));
    EXPECT_EQ(script.Count(), 1);
}

} // namespace
