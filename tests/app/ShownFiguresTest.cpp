// Every list, tab and editor that shows a stored amount shows its decimal value rounded once, half
// away from zero, as the sums round: amounts another program stored finer than a cent, just below
// their binary neighbour (1.005 is 1.00499999…) or just above it (10.005 is 10.0050000…), read the
// same in a row's cell, in the list's total and in the editor the row opens.
#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "customers/CustomerEdit.h"
#include "customers/CustomerFormFields.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "data/Seeding.h"
#include "delivery/DialogDelivery.h"
#include "finance/DialogBankAccChange.h"
#include "finance/DialogBankAccDirectProc.h"
#include "finance/DialogPayPlan.h"
#include "finance/DialogPrePayShouInfo.h"
#include "finance/DialogYingShou.h"
#include "finance/DialogYingShouRecord.h"
#include "followup/DialogAreadyFinishThings.h"
#include "followup/DialogContactRecord.h"
#include "followup/DialogDayReport.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/StockBillEditor.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogPayPlanList.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogSupplyProductInfo.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierStore.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogQueryTransaction.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderLineGrid.h"
#include "sales/OrderListView.h"
#include "sales/ReturnListViews.h"
#include "support/PdfText.h"
#include "team/AuditPages.h"
#include "team/TargetPages.h"

#include "ModulesFixture.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stamp for rows with a bound time. It lies inside December 2026, the range the order chooser
// and the deals window ask for below, and the deals window prints it as part of its row.
const QString kSeedTime = u"2026-12-14 09:00:00"_s;

// What a grid shows under `caption` in its row `row` (display order), as drawn.
QString ShownInGrid(const CMyReport* grid, const QString& caption, int row = 0)
{
    // Columns are found by their caption, so the tests do not depend on their order. The index of
    // the column in the collection is also the model's column number.
    for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
        if (grid->GetColumns()->GetAt(c)->GetCaption() == caption)
            return grid->model()->data(grid->model()->index(row, c)).toString();
    // A missing column gives a text of its own rather than an empty one, so the failed comparison
    // names the caption that was not found.
    return u"no column "_s + caption;
}

// The same of a plain list.
QString ShownInList(const CListViewCtrl* list, const QString& caption, int row = 0)
{
    for (int c = 0; c < list->GetColumnCount(); ++c)
        if (list->GetColumnHeading(c) == caption)
            return list->GetItemText(row, c);
    return u"no column "_s + caption;
}

class ShownFiguresTest : public ModulesTest
{
protected:
    // The column configuration goes in first, then the records; the pages are opened later by the
    // test bodies and find both. A fatal failure in Exec leaves just Exec, so Seed runs on, but
    // GoogleTest then skips the test body.
    void SetUp() override
    {
        ModulesTest::SetUp();
        ASSERT_GT(SeedConfigTables(), 0); // the bill grids' columns
        Seed();
    }

    // Returns nothing because the fatal ASSERT needs a void function. The failure prints the
    // statement and the database's error, which is what tells one seed row from another.
    static void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(g_localDb.Execute(sql, params))
            << sql.toStdString() << g_localDb.LastError().toStdString();
    }

    // One record of each kind, its amounts stored as another program wrote them: finer than a cent,
    // each on the near side of a half cent that "%.2f" of its double rounds the wrong way (1.005,
    // 2.005, 280.385, 910.005, 1220.245) or the right way (10.005, 20.245, 60.015).
    void Seed()
    {
        // Product 1, customer 1, supplier 1 and accounts 1 and 2 are given fixed keys, because the
        // bills, plans and bank rows below refer to them by number and repeat their names.
        Exec(
            u"insert into product (productid, productname, unit, productcontent) values (1, '螺丝', '个', 0)"_s);
        Exec(
            u"insert into customers (customerid, companyname, seller, addtime) values (1, '甲', 'admin', ?)"_s,
            {kSeedTime});
        Exec(u"insert into suppliertable (suppliertabletid, suppliercomp, ownpersion, addpersion) "
             u"values (1, '供应商', 'admin', 'admin')"_s);
        Exec(u"insert into bankaccinfo (bankaccinfoid, accname) values (1, '账户一'), (2, '账户二')"_s);
        // An order of 1220.245, 20.245 received, and its one line.
        Exec(u"insert into transactionlog (transactionid, customerid, compname, seller, doneprice, "
             u"areadyrecvprice, totalprofits, productnum, donetime, recordtime, sellno) "
             u"values (1, 1, '甲', 'admin', 1220.245, 20.245, 60.015, 1, ?, ?, 'NO')"_s,
             {kSeedTime, kSeedTime});
        // The line has quantity 1, so its unit price, its total and the order's amount are the
        // same stored 1220.245 and must all read 1220.25. With a larger quantity the figures would
        // differ and could not be compared like this.
        Exec(
            u"insert into transactionproduct (tradeid, customerid, sellor, selltime, productid, productname, "
            u"num, perprice, discount, totalprice, unitpercent) "
            u"values (1, 1, 'admin', ?, 1, '螺丝', 1, 1220.245, 100, 1220.245, 1)"_s,
            {kSeedTime});
        // A quotation of 280.385.
        Exec(u"insert into declareprice (customerid, declaretotalprice, declaretime, declarepersion, "
             u"addpersion) values (1, 280.385, ?, 'admin', 'admin')"_s,
             {kSeedTime});
        // The quotation above was inserted without a key. The 1 here counts on its being the first
        // row of its table, and so does the 1 in returngoodid for the return further down. Seeding
        // a row before either would detach the lines from their bills.
        Exec(
            u"insert into declareproduct (declarepriceid, customerid, productid, productname, num, perprice, "
            u"discount, totalprice, unitpercent) values (1, 1, 1, '螺丝', 1, 280.385, 100, 280.385, 1)"_s);
        // A return of 910.005.
        Exec(u"insert into returngoods (customerid, tradeid, sellor, returnmoney, returntime) "
             u"values (1, 1, 'admin', 910.005, ?)"_s,
             {kSeedTime});
        Exec(u"insert into returnproduct (returngoodid, tradeid, customerid, productid, productname, num, "
             u"perprice, discount, totalprice, unitpercent, returntime) "
             u"values (1, 1, 1, 1, '螺丝', 1, 910.005, 10, 910.005, 1, ?)"_s,
             {kSeedTime});
        // A transfer of 1.005; an advance of 1.005 on no account.
        Exec(u"insert into bankaccchange (chanagemoney, outbankid, outbankaccname, inbankid, inbankaccname, "
             u"proctime, addpersion) values (1.005, 1, '账户一', 2, '账户二', ?, 'admin')"_s,
             {kSeedTime});
        // Nothing is deducted from this advance, so the amount still open equals the whole 1.005
        // and the list must show 1.01 for both.
        Exec(u"insert into prepayshou (customerid, compname, preshoumoney, owetime, addtime, inouttype, "
             u"yewutype, prepayshoutype, responspersion, addpersion) "
             u"values (1, '甲', 1.005, ?, ?, 0, 0, '预收款', 'admin', 'admin')"_s,
             {kSeedTime, kSeedTime});
        // 2.005 into the first account, 1.005 out of the second.
        Exec(
            u"insert into bankproclist (inmoneynum, outmoneynum, bankaccid, bankaccname, proctime, proctype, "
            u"addpersion) values (2.005, 0, 1, '账户一', ?, 0, 'admin'), (0, 1.005, 2, '账户二', ?, 1, 'admin')"_s,
            {kSeedTime, kSeedTime});
        // A receipt of 10.005 on no account.
        Exec(u"insert into yingshourecord (customerid, compname, inmoneyrecord, inbankmoney, owetime, "
             u"addtime, "
             u"type, yewutype, yingshoutype, responspersion, addpersion) "
             u"values (1, '甲', 10.005, 10.005, ?, ?, 0, 0, '销售收入', 'admin', 'admin')"_s,
             {kSeedTime, kSeedTime});
        // Plans: 60.015 to receive, 1.005 to pay.
        Exec(u"insert into yingshou (customerid, tradeid, yinshouprice, owetime, addtime, expectrecvtime, "
             u"isyingshoufinish, responspersion, addpersion) values (1, 1, 60.015, ?, ?, '2026-12-14', 0, "
             u"'admin', 'admin')"_s,
             {kSeedTime, kSeedTime});
        // The plan names purchase 1 and supplier 1. The purchase itself follows below, again as
        // the first row of its table, and the window of plans for one purchase finds the plan by
        // that number.
        Exec(
            u"insert into planpay (planpaytime, paymoney, responpersion, addpersion, purchaseid, supplyerid, "
            u"supplyer) values ('2026-12-14', 1.005, 'admin', 'admin', 1, 1, '供应商')"_s);
        // A purchase of 280.385.
        Exec(u"insert into purchase (customerid, supplier, purchaseacc, needpay, purchasetime, "
             u"purchasepersion, "
             u"addpersion) values (1, '供应商', 280.385, 280.385, ?, 'admin', 'admin')"_s,
             {kSeedTime});
        Exec(u"insert into purchaseproduct (purchaseid, customerid, productid, productname, num, perprice, "
             u"discount, totalprice, purchasetime, purchasepersion, supplier, unitpercent) "
             u"values (1, 1, 1, '螺丝', 1, 280.385, 100, 280.385, ?, 'admin', '供应商', 1)"_s,
             {kSeedTime});
        // A fee of 1.005, a sales target of 1.005 and 280.385 returned, a day's report of 1220.245.
        Exec(u"insert into fees (customerid, compname, fee, feetime, sellpersion) "
             u"values (1, '甲', 1.005, ?, 'admin')"_s,
             {kSeedTime});
        Exec(u"insert into targetinfo (targettype, procpersion, addpersion, begtime, endtime, sellprice, "
             u"returnprice) values (0, 'admin', 'admin', '2026-12-01', '2026-12-31', 1.005, 280.385)"_s);
        Exec(u"insert into memberreport (reporttype, begtime, timeperiode, addtime, addpersion, donemoney) "
             u"values (0, '2026-12-14', '2026-12-14', ?, 'admin', 1220.245)"_s,
             {kSeedTime});
        // A delivery of 2.005 sent at 1.005.
        Exec(u"insert into delivery (customerid, tradeid, deliveryproductvalue, deliveryproductnum, fees, "
             u"deliverytime, expectdeliverytime, deliverypersion, addpersion) "
             u"values (1, 1, 2.005, 1, 1.005, ?, ?, 'admin', 'admin')"_s,
             {kSeedTime, kSeedTime});
        Exec(u"insert into deliveryproduct (tradeid, customerid, deliveryid, productid, productname, num, "
             u"perprice, totalprice, deliverytime, deliverypersion, sellorpersion, unitpercent) "
             u"values (1, 1, 1, 1, '螺丝', 1, 2.005, 2.005, ?, 'admin', 'admin', 1)"_s,
             {kSeedTime});
    }

    // A registered list page, opened as the navigation opens it.
    std::unique_ptr<CListPage> Page(const QString& className)
    {
        std::unique_ptr<CListPage> page(qobject_cast<CListPage*>(CreateViewByClass(className, className)));
        if (page)
            page->OnInitialUpdate();
        return page;
    }

    // A tab of the customer's editor.
    std::unique_ptr<CListPage> CustomerTab(const QString& caption)
    {
        std::unique_ptr<CListPage> page(
            qobject_cast<CListPage*>(CreateCustomerTabPage(caption, m_customerEditor, nullptr)));
        if (page) {
            // The initial update runs only for a grid that is still empty after creation. The
            // query runs in either case, so the rows and the status line read afterwards come from
            // it.
            if (page->List() && page->List()->GetRecords()->GetCount() == 0)
                page->OnInitialUpdate();
            page->OnQuery();
        }
        return page;
    }

    // The first row's editor, opened by the page's "修改" (its modify command where the button is
    // named otherwise): what `read` reads of it.
    template <class Dialog>
    QStringList Editor(CListPage* page, const std::function<QStringList(Dialog*)>& read)
    {
        // Modify acts on the focused row, so the first displayed one is chosen beforehand. A page
        // without a grid has a plain list, which needs its selection and its focus set separately.
        // Both ways count on at least one row being there.
        if (page->List())
            EXPECT_TRUE(page->List()->SetFocusedRecord(page->List()->GetDisplayedRecords().at(0)));
        else {
            page->PlainList()->SelectOnly(0);
            page->PlainList()->SetFocusedRow(0);
        }
        // This text remains if no dialog opens, so the comparison then fails with a readable
        // reason.
        QStringList shown{u"no editor"_s};
        // The dialog is answered while the click or command below is still running, so the script
        // has to be queued first. For the same reason the function may hold references to shown
        // and read: both are alive when it is called.
        m_script.Next<Dialog>([&](Dialog* d) {
            shown = read(d);
            // Cancelling keeps the editor from storing its rounded boxes. The cases of a test
            // share one database, and a saved 1220.25 would take the half cent away from the cases
            // after it.
            return int(IDCANCEL);
        });
        if (QPushButton* modify = page->Button(u"修改"_s))
            modify->click();
        else
            page->RunCommand(ListCommand::Modify);
        return shown;
    }

    CustomerOneEditor m_customerEditor;
    DialogScript m_script;
};

// Each case opens a page over the same seeded rows and lists what it shows in a fixed order:
// cells, status line, then, where an editor is opened, the boxes and cells of the first row's
// editor. The expected list follows the same order, so an amount must appear alike in these
// places. 1.005 has to read 1.01 although its double lies below the half cent and plain formatting
// would give 1.00.
TEST_F(ShownFiguresTest, ACellSaysWhatItsTotalAndItsEditorSay)
{
    MessageLog messages;
    struct Case
    {
        const char* window;
        std::function<QStringList()> shown; // cells, the status line, the editor's boxes and cells
        QStringList expected;
    };
    // The functions are stored here and run one after another in the loop below, so a page lives
    // only as long as its own case.
    const std::vector<Case> cases = {
        {"成交记录",
         [&] {
             // The amount still owed is 1220.245 - 20.245 = 1200.00, in the cell as in the total.
             // Profit 60.015 becomes 60.02. The editor then adds the order's amount and what was
             // received, followed by price and total of its one line.
             auto page = Page(u"CTransactionView"_s);
             const CMyReport* list = page->List();
             return QStringList{ShownInGrid(list, u"成交总额"_s), ShownInGrid(list, u"回款金额"_s),
                                ShownInGrid(list, u"未付金额"_s), ShownInGrid(list, u"毛利"_s),
                                page->StatusText()} +
                    Editor<CDialogTransaction>(page.get(), [](CDialogTransaction* d) {
                        return QStringList{d->totalPriceEdit->text(), d->receivedEdit->text(),
                                           ShownInGrid(d->lineGrid, u"单价"_s),
                                           ShownInGrid(d->lineGrid, u"总价"_s)};
                    });
         },
         {u"1220.25"_s, u"20.25"_s, u"1200.00"_s, u"60.02"_s,
          u"总金额: 1220.25, 已收金额: 20.25, 未收金额: 1200.00, 毛利: 60.02"_s, u"1220.25"_s, u"20.25"_s,
          u"1220.25"_s, u"1220.25"_s}},
        {"交易明细",
         [&] {
             auto page = Page(u"CQueryTransactionView"_s);
             return QStringList{ShownInGrid(page->List(), u"单价"_s), ShownInGrid(page->List(), u"总金额"_s),
                                page->StatusText()};
         },
         {u"1220.25"_s, u"1220.25"_s, u"数目: 1.00, 金额: 1220.25"_s}},
        {"客户的交易记录",
         [&] {
             auto page = CustomerTab(u"交易记录"_s);
             return QStringList{ShownInGrid(page->List(), u"成交总额"_s), page->StatusText()};
         },
         {u"1220.25"_s, u"总金额: 1220.25, 已收金额: 20.25, 未收金额: 1200.00"_s}},
        {"报价管理",
         [&] {
             // 280.385 is a half cent whose double falls short of it, so %.2f would give 280.38;
             // all five figures here must say 280.39.
             auto page = Page(u"CDelarePriceView"_s);
             return QStringList{ShownInGrid(page->List(), u"报价总额"_s), page->StatusText()} +
                    Editor<CDialogDeclarePrice>(page.get(), [](CDialogDeclarePrice* d) {
                        return QStringList{d->totalEdit->text(), ShownInGrid(d->lineList, u"单价"_s),
                                           ShownInGrid(d->lineList, u"总价"_s)};
                    });
         },
         {u"280.39"_s, u"数目: 1, 总金额: 280.39"_s, u"280.39"_s, u"280.39"_s, u"280.39"_s}},
        {"客户的报价记录",
         [&] {
             auto page = CustomerTab(u"报价记录"_s);
             return QStringList{ShownInGrid(page->List(), u"报价总额"_s), page->StatusText()};
         },
         {u"280.39"_s, u"总金额: 280.39"_s}},
        {"退货管理",
         [&] {
             // This page keeps its bills in a plain list and the lines of a bill in a second one,
             // which ShowBillLines(0) has to fill before it is read. The cast is needed because
             // Page returns the common base.
             auto page = Page(u"CReturnGoodsView"_s);
             auto* view = dynamic_cast<CReturnGoodsView*>(page.get());
             view->ShowBillLines(0);
             return QStringList{ShownInList(page->PlainList(), u"退款金额"_s), page->StatusText(),
                                ShownInList(view->LineList(), u"单价"_s),
                                ShownInList(view->LineList(), u"总金额"_s)} +
                    Editor<CDialogReturnGoods>(page.get(), [](CDialogReturnGoods* d) {
                        // The editor's grid is read by column number, 5 and 8, so moving its
                        // columns means changing these numbers. Both cells hold 910.005 and must
                        // read 910.01.
                        return QStringList{d->refundEdit->text(), d->grid->GetItemText(0, 5),
                                           d->grid->GetItemText(0, 8)};
                    });
         },
         {u"910.01"_s, u"退货金额: 910.01"_s, u"910.01"_s, u"910.01"_s, u"910.01"_s, u"910.01"_s,
          u"910.01"_s}},
        {"账间转账",
         [&] {
             auto page = Page(u"CBankAccChangeView"_s);
             return QStringList{ShownInGrid(page->List(), u"调拨金额"_s), page->StatusText()} +
                    Editor<CDialogBankAccChange>(page.get(), [](CDialogBankAccChange* d) {
                        return QStringList{d->amountEdit->text()};
                    });
         },
         {u"1.01"_s, u"数目: 1 转账总额: 1.01"_s, u"1.01"_s}},
        {"预收预付",
         [&] {
             // One advance of 1.005 was received and none was paid or deducted, so received and
             // still deductible both read 1.01 and the other two sums stay 0.00.
             auto page = Page(u"CPreShouFuAddView"_s);
             return QStringList{ShownInGrid(page->List(), u"预收金额"_s),
                                ShownInGrid(page->List(), u"可抵扣金额"_s), page->StatusText()} +
                    Editor<CDialogPrePayShouInfo>(page.get(), [](CDialogPrePayShouInfo* d) {
                        return QStringList{d->amountEdit->text()};
                    });
         },
         {u"1.01"_s, u"1.01"_s, u"数目: 1, 预收金额: 1.01, 预付金额: 0.00, 已经抵扣: 0.00, 可以抵扣: 1.01"_s,
          u"1.01"_s}},
        {"账户明细",
         [&] {
             // Row 0 took in 2.005 and shows 2.01. Row 1 paid out 1.005, so its closing balance is
             // -1.005 and reads -1.01: half a cent goes away from zero on the negative side too.
             // The current balance is 2.005 - 1.005 = 1.00. The transfer seeded between the two
             // accounts is not part of these figures, which come out from the two bank entries
             // alone.
             auto page = Page(u"CBankAccInfoView"_s);
             const CMyReport* list = page->List();
             return QStringList{ShownInGrid(list, u"本期收入"_s, 0), ShownInGrid(list, u"期末余额"_s, 0),
                                ShownInGrid(list, u"本期支出"_s, 1), ShownInGrid(list, u"期末余额"_s, 1),
                                page->StatusText()};
         },
         {u"2.01"_s, u"2.01"_s, u"1.01"_s, u"-1.01"_s,
          u"账户期初总金额为: 0.00, 本期收入: 2.01, 本期支出: 1.01, 当前余额: 1.00"_s}},
        {"账户流水",
         [&] {
             // Money in and money out are separate columns, so row 0 is read in one and row 1 in
             // the other. The editor belongs to the first row and shows its 2.01.
             auto page = Page(u"CBankAccDetailView"_s);
             const CMyReport* list = page->List();
             return QStringList{ShownInGrid(list, u"存入金额"_s, 0), ShownInGrid(list, u"取出金额"_s, 1),
                                page->StatusText()} +
                    Editor<CDialogBankAccDirectProc>(page.get(), [](CDialogBankAccDirectProc* d) {
                        return QStringList{d->amountEdit->text()};
                    });
         },
         {u"2.01"_s, u"1.01"_s, u"数目: 2, 存入: 2.01, 取出: 1.01, 剩余金额: 1.00"_s, u"2.01"_s}},
        {"收支流水",
         [&] {
             // The double of 10.005 lies above the half cent, so this case also passes with plain
             // formatting and guards against a correction that would push such values too far. The
             // seeded advance of 1.005 is not counted as income here.
             auto page = Page(u"CYingShouRecord"_s);
             return QStringList{ShownInGrid(page->List(), u"收入金额"_s), page->StatusText()} +
                    Editor<CDialogYingShouRecord>(page.get(), [](CDialogYingShouRecord* d) {
                        return QStringList{d->amountEdit->text()};
                    });
         },
         {u"10.01"_s, u"数目: 1, 总收入: 10.01, 总支出: 0.00, 盈亏: 10.01"_s, u"10.01"_s}},
        {"客户的财务记录",
         [&] {
             auto page = CustomerTab(u"财务记录"_s);
             return QStringList{ShownInGrid(page->List(), u"收入金额"_s), page->StatusText()};
         },
         {u"10.01"_s, u"数目: 1, 总收入: 10.01, 总支出: 0.00, 盈亏: 10.01"_s}},
        {"应收账款",
         [&] {
             auto page = Page(u"CYingShouView"_s);
             return QStringList{ShownInGrid(page->List(), u"金额"_s), page->StatusText()} +
                    Editor<CDialogYingShou>(
                        page.get(), [](CDialogYingShou* d) { return QStringList{d->amountEdit->text()}; });
         },
         {u"60.02"_s, u"数目: 1, 金额: 60.02, 已收金额: 0.00, 未收金额: 60.02, 逾期金额: 0.00"_s,
          u"60.02"_s}},
        {"应付账款",
         [&] {
             auto page = Page(u"CPayPlanView"_s);
             return QStringList{ShownInGrid(page->List(), u"付款金额"_s), page->StatusText()} +
                    Editor<CDialogPayPlan>(
                        page.get(), [](CDialogPayPlan* d) { return QStringList{d->amountEdit->text()}; });
         },
         {u"1.01"_s, u"数目: 1, 金额: 1.01, 已付金额: 0.00, 未付金额: 1.01, 逾期金额: 0.00"_s, u"1.01"_s}},
        {"采购单",
         [&] {
             auto page = Page(u"CPurchaseView"_s);
             return QStringList{ShownInGrid(page->List(), u"采购金额"_s),
                                ShownInGrid(page->List(), u"应付金额"_s), page->StatusText()} +
                    Editor<CDialogPruchase>(page.get(), [](CDialogPruchase* d) {
                        return QStringList{d->amountEdit->text(), ShownInGrid(d->lineGrid, u"单价"_s),
                                           ShownInGrid(d->lineGrid, u"总价"_s)};
                    });
         },
         {u"280.39"_s, u"280.39"_s, u"数目: 1, 采购金额: 280.39, 应付金额: 280.39"_s, u"280.39"_s,
          u"280.39"_s, u"280.39"_s}},
        {"采购明细",
         [&] {
             auto page = Page(u"CPurchaseDetailView"_s);
             return QStringList{ShownInGrid(page->List(), u"单价"_s), ShownInGrid(page->List(), u"总金额"_s),
                                page->StatusText()};
         },
         {u"280.39"_s, u"280.39"_s, u"产品数目: 1.00,已入库: 0.00, 总金额: 280.39"_s}},
        {"发货管理",
         [&] {
             // Goods value and postage are rounded each on its own: 2.005 to 2.01 and 1.005 to
             // 1.01. The total in the status line covers the goods alone; with the postage it
             // would be 3.01.
             auto page = Page(u"CDeliveryView"_s);
             return QStringList{ShownInGrid(page->List(), u"发货金额"_s),
                                ShownInGrid(page->List(), u"邮寄费用"_s), page->StatusText()} +
                    Editor<CDialogDelivery>(page.get(), [](CDialogDelivery* d) {
                        return QStringList{d->totalValueEdit->text(), d->feeEdit->text(),
                                           ShownInGrid(d->lineGrid, u"单价"_s),
                                           ShownInGrid(d->lineGrid, u"总价"_s)};
                    });
         },
         {u"2.01"_s, u"1.01"_s, u"条目: 1, 产品数目: 1.00, 总金额: 2.01"_s, u"2.01"_s, u"1.01"_s, u"2.01"_s,
          u"2.01"_s}},
        {"已发明细",
         [&] {
             auto page = Page(u"CDeliveryDetailView"_s);
             return QStringList{ShownInGrid(page->List(), u"发货金额"_s), page->StatusText()};
         },
         {u"2.01"_s, u"条目: 1, 产品数目: 1.00, 总金额: 2.01"_s}},
    };
    // The texts are joined into one string per case, so a failure prints the whole row of figures
    // side by side. The check is not fatal, so the remaining cases still run.
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown().join(u" | "_s).toStdString(), c.expected.join(u" | "_s).toStdString())
            << c.window;
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

// The windows beside the lists that show a stored amount (a chooser, an audit page, a target, a
// report, a customer's balance, a bill line in a sheet, a printed bill) show it as the lists do.
TEST_F(ShownFiguresTest, EveryOtherWindowShowsAStoredAmountAsTheListsDo)
{
    MessageLog messages;
    struct Case
    {
        const char* window;
        std::function<QStringList()> shown;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"选择订单",
         [] {
             CDialogQueryTransaction chooser;
             chooser.OnInitDialog();
             // The range is set after OnInitDialog, so that call cannot overwrite it, and it
             // brackets the order's date, 2026-12-14. The query is then run explicitly.
             chooser.fromEdit->setDate(QDate(2026, 12, 1));
             chooser.toEdit->setDate(QDate(2026, 12, 31));
             chooser.OnQuery();
             return QStringList{ShownInList(chooser.resultList, u"成交总价"_s)};
         },
         {u"1220.25"_s}},
        {"采购单的付款计划",
         [] {
             CDialogPayPlanList plans;
             // The purchase number must be set before OnInitDialog, which fills the list for it.
             plans.purchaseId = 1;
             plans.OnInitDialog();
             return QStringList{ShownInList(plans.list, u"付款金额"_s)};
         },
         {u"1.01"_s}},
        {"审核的订单",
         [] {
             // LoadAndShow takes the key of the record, here order 1. Its fields are found by
             // their caption, full-width colon included, while the lines are in the page's first
             // CStripeListCtrl child.
             CAuditPageTranaction page;
             page.LoadAndShow(1);
             const auto* lines = page.findChild<CStripeListCtrl*>();
             return QStringList{page.FieldText(u"成交总价："_s), ShownInList(lines, u"单价"_s),
                                ShownInList(lines, u"总金额"_s)};
         },
         {u"1220.25"_s, u"1220.25"_s, u"1220.25"_s}},
        {"审核的采购单",
         [] {
             CAuditPagePurchase page;
             page.LoadAndShow(1);
             const auto* lines = page.findChild<CStripeListCtrl*>();
             return QStringList{page.FieldText(u"采购金额："_s), page.FieldText(u"应付款："_s),
                                ShownInList(lines, u"总金额"_s)};
         },
         {u"280.39"_s, u"280.39"_s, u"280.39"_s}},
        {"审核的费用",
         [] {
             // A fee has no lines, so the amount field is the one place to look. Its key 1 comes
             // from the fee being the first row seeded.
             CAuditPageFees page;
             page.LoadAndShow(1);
             return QStringList{page.FieldText(u"金额："_s)};
         },
         {u"1.01"_s}},
        {"设置目标",
         [] {
             CTargetPageSetTarget page;
             page.OnInitDialog();
             return QStringList{ShownInList(page.targetList, u"目标销售额"_s),
                                ShownInList(page.targetList, u"目标回款额"_s)};
         },
         {u"1.01"_s, u"280.39"_s}},
        {"日报",
         [&] {
             auto page = Page(u"CReportView"_s);
             CDialogDayReport editor;
             // The report is loaded and the mode set before OnInitDialog, since that call fills
             // the boxes from them. The page's cell and the editor's box then both come from the
             // stored 1220.245.
             editor.report = LoadRowById<MemberReportInfo>(1);
             editor.modifyMode = 1;
             editor.OnInitDialog();
             return QStringList{ShownInGrid(page->List(), u"明日计划成交金额"_s), editor.amountEdit->text()};
         },
         {u"1220.25"_s, u"1220.25"_s}},
        {"成交金额如下",
         [] {
             CDialogAreadyFinishThings deals;
             deals.kind = 3;
             deals.member = u"admin"_s;
             deals.beginDate = u"2026-12-01"_s;
             deals.endDate = u"2026-12-31"_s;
             deals.OnInitDialog();
             // This list runs time, customer and amount together in one cell without separators,
             // so the whole text is compared: 2026-12-14 09:00:00甲1220.25.
             return QStringList{deals.list->model()->data(deals.list->model()->index(0, 0)).toString()};
         },
         {kSeedTime + u"甲1220.25"_s}},
        {"客户的预付款余额",
         [] {
             CCustomerEdit editor;
             editor.modifyFlag = 1;
             editor.record = LoadRowById<CustomerInfo>(1);
             // The balance is changed in the loaded copy, not in the table, so the 1.005 reaches
             // the editor alone and other cases are unaffected.
             editor.record.accbalance = 1.005;
             editor.customerId = 1;
             editor.OnInitDialog();
             return QStringList{qobject_cast<QLineEdit*>(editor.Control(IDC_ACCBALANCE))->text()};
         },
         {u"1.01"_s}},
        {"联系记录带出的客户余额",
         [this] {
             // The update makes the contact record's productname field take its text from the
             // customer's accbalance. It has to come before the editor is initialised, so the
             // editor is built with that mapping. FillFromCustomer then copies the in-memory
             // balance of 2.005 as text and must write 2.01, not the bare number.
             Exec(u"update contactrecordcolumn set asscustomerdbname = 'accbalance' "
                  u"where databasecolumnname = 'productname'"_s);
             CDialogContactRecord editor;
             editor.OnInitDialog();
             CustomerInfo customer = LoadRowById<CustomerInfo>(1);
             customer.accbalance = 2.005;
             editor.FillFromCustomer(customer);
             return QStringList{qobject_cast<QLineEdit*>(editor.FieldInput(u"productname"_s))->text()};
         },
         {u"2.01"_s}},
        {"供应产品",
         [] {
             CDialogSupplyProductInfo editor;
             editor.isModify = 1;
             // The prices are put straight into the record, with no stored row behind it. They
             // pair a value below its half cent, 280.385, with one above, 10.005.
             editor.supplyProduct.supplycostprice = 280.385;
             editor.supplyProduct.sellprice = 10.005;
             editor.OnInitDialog();
             return QStringList{editor.supplyPrice->text(), editor.marketPrice->text()};
         },
         {u"280.39"_s, u"10.01"_s}},
        {"供应商的采购",
         [] {
             CPageSupplyerPurchase page;
             page.supplier = LoadSupplier(1);
             page.OnInitDialog();
             return QStringList{ShownInList(page.list, u"单价"_s), ShownInList(page.list, u"总价"_s),
                                page.statusLabel->text()};
         },
         {u"280.39"_s, u"280.39"_s, u"产品数目1.00, 总额金额: 280.39"_s}},
        {"库存盘点",
         [] {
             CDialogStorageCheck check;
             ProductCheckInfo line;
             line.productid = 1;
             line.productinfo = u"螺丝"_s;
             line.disnum = 1;
             // The line is built in memory, with price and amount both given as 910.005, so
             // neither has to be worked out by the dialog. It must be in lines before
             // OnInitDialog, which fills the grid.
             line.perprice = 910.005;
             line.totalprice = 910.005;
             check.lines = {line};
             check.OnInitDialog();
             return QStringList{check.grid->GetItemText(0, CDialogStorageCheck::PriceColumn),
                                check.grid->GetItemText(0, CDialogStorageCheck::AmountColumn)};
         },
         {u"910.01"_s, u"910.01"_s}},
        {"打印订单",
         [&] {
             auto page = Page(u"CTransactionView"_s);
             auto* orders = dynamic_cast<CTransactionView*>(page.get());
             const QString folder = AppDir() + u"/printed"_s;
             QDir().mkpath(folder);
             // Sends the output to PDF files in this folder, and so must come before OnPrint. The
             // order to print is focused in between.
             orders->PrintTo(BillOutput::Pdf, folder);
             EXPECT_TRUE(orders->List()->SetFocusedRecord(orders->List()->GetDisplayedRecords().at(0)));
             orders->OnPrint();
             const QString printed = PdfText(folder + u"/1.pdf"_s);
             // Searching for 1220.24 catches more than a wrong rounding: an unrounded 1220.245
             // contains it too.
             return QStringList{QString::number(printed.count(u"1220.25"_s)),
                                QString::number(printed.count(u"1220.24"_s))};
         },
         {u"4"_s, u"0"_s}}, // the line's price and total, the order's amount and its sum
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown().join(u" | "_s).toStdString(), c.expected.join(u" | "_s).toStdString())
            << c.window;
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

} // namespace
