/*
 * Drives the order list and the return bill list through adding, modifying and deleting, then
 * compares the database with what the lists show. Dialogs are answered by handlers queued in a
 * DialogScript, so a handler has to be queued before the command that opens its dialog, and its
 * return value stands for the way the dialog ended. Storing happens inside the dialog's own OnOK,
 * which the handlers call directly. A handler that returns IDCANCEL without calling it must
 * therefore leave the stored rows alone.
 */
#include "OrderListFixture.h"

#include "data/Loaders.h"
#include "data/RowTable.h"
#include "data/RowTables.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderListView.h"
#include "sales/ReturnListViews.h"
#include "support/RowClicks.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Confirm plays the user inside the dialog, and StoredLines reads the lines back from the
// database, so a saved change can be told from one that is merely displayed.
class OrderListEditTest : public OrderListTest
{
protected:
    // Fills in totalprice as num × price, for example 2 × 10 = 20, and leaves cost and profit
    // unset, which is why the status texts below show a profit of 0.00.
    static TransactionProductInfo Line(const QString& product, int productid, double num, double price)
    {
        TransactionProductInfo l;
        l.productname = product;
        l.productid = productid;
        l.num = num;
        l.perprice = price;
        l.totalprice = num * price;
        l.discount = 100;
        return l;
    }

    // The user's part in the order editor: the subject, the lines and the total typed over,
    // then OK, which stores the order.
    static int Confirm(CDialogTransaction* d, const QString& title, std::vector<TransactionProductInfo> lines,
                       const QString& total)
    {
        d->sellTitleEdit->setText(title);
        d->m_lines = std::move(lines);
        d->FillLines();
        d->RecalcTotals();
        // Typed after the recalculation, so that OK finds this figure and not the one worked out
        // from the lines.
        d->totalPriceEdit->setText(total);
        d->OnOK();
        // OnOK returns nothing, so the outcome is read from the dialog. If it refused the input,
        // the result is not Accepted and the caller sees a cancel.
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }

    // Gives texts such as 桌子x2, one per stored line in the order they are loaded, so one
    // comparison covers names, quantities, count and order.
    static QStringList StoredLines(int tradeid)
    {
        QStringList names;
        for (const TransactionProductInfo& l : LoadTransactionProducts(tradeid))
            names << QStringLiteral("%1x%2").arg(l.productname).arg(l.num);
        return names;
    }
};

// 修改 opens the order the list has selected, whichever row was clicked and however the list was
// sorted since.
TEST_F(OrderListEditTest, ModifyOpensTheSelectedOrderAfterASort)
{
    AddOrder(Order(u"甲"_s, u"张三"_s, u"2026-12-05 10:00:00"_s));
    const TransactionInfo second = AddOrder(Order(u"乙"_s, u"张三"_s, u"2026-12-06 10:00:00"_s));
    CTransactionView view;
    view.resize(1300, 700);
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRowCount(), 2);
    // The selection ends on the second row, 乙. The sort then moves that order to the top, so a
    // command that remembered row number 1 would open 甲 instead.
    ClickFirstRowThenKeyDown(view.List(), view.List()->header());
    // The subject twice: 乙 first.
    const int subject = view.List()->GetColumns()->Find(1)->GetIndex();
    ClickHeader(view.List()->header(), subject);
    ClickHeader(view.List()->header(), subject);
    // Without this check the test could pass although no sort had taken place.
    ASSERT_EQ(view.OrderOf(view.List()->GetDisplayedRecords().front()).selltitle, u"乙"_s);
    DialogScript script;
    int opened = 0;
    script.Next<CDialogTransaction>([&opened](CDialogTransaction* d) {
        // Notes which order the editor was given and cancels, so nothing is stored.
        opened = d->m_transaction.transactionid;
        return int(IDCANCEL);
    });
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(opened, second.transactionid);
}

TEST_F(OrderListEditTest, AddAndModifyGoThroughTheEditorAndTheStore)
{
    CTransactionView view;
    view.OnInitialUpdate();
    DialogScript script;
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        // Lies within the period a fresh list shows, from the first of the month to the fixed
        // clock's 10 December, so the new order belongs in the list.
        d->doneTimeEdit->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        // 2 × 10 + 3 × 10 = 50, the total typed over. Nothing has been received, so the same 50 is
        // owed in the status text.
        return Confirm(d, u"新订单"_s, {Line(u"桌子"_s, 1, 2, 10), Line(u"椅子"_s, 2, 3, 10)}, u"50"_s);
    });
    view.AddTransaction();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
    const TransactionInfo added = view.OrderOf(view.List()->GetRecords()->GetAt(0));
    ASSERT_GT(added.transactionid, 0);
    EXPECT_EQ(added.selltitle, u"新订单"_s);
    EXPECT_EQ(StoredLines(added.transactionid), (QStringList{u"桌子x2"_s, u"椅子x3"_s}));
    EXPECT_EQ(view.StatusText(), u"总金额: 50.00, 已收金额: 0.00, 未收金额: 50.00, 毛利: 0.00"_s);

    // 修改 without a selected row does nothing.
    view.List()->clearSelection();
    view.ModifyTransaction();
    // The count stays at the one dialog that AddTransaction opened.
    EXPECT_EQ(script.Count(), 1);

    // The editor gets the stored order and lines; a removed line goes, a new one comes.
    ASSERT_TRUE(view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0)));
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EXPECT_EQ(d->m_lines.size(), 2u);
        // Works on a copy of the loaded lines: 椅子 goes, 桌子 rises to five and 柜子 is new, so the
        // typed total is 5 × 10 + 30 = 80.
        std::vector<TransactionProductInfo> lines = d->m_lines;
        lines.erase(lines.begin() + 1);
        lines[0].num = 5;
        lines.push_back(Line(u"柜子"_s, 3, 1, 30));
        return Confirm(d, u"改过的订单"_s, lines, u"80"_s);
    });
    view.ModifyTransaction();
    // The store and the list row are checked separately, because either could keep the old subject
    // while the other changes.
    EXPECT_EQ(LoadTransaction(added.transactionid).selltitle, u"改过的订单"_s);
    EXPECT_EQ(view.OrderOf(view.List()->GetRecords()->GetAt(0)).selltitle, u"改过的订单"_s);
    EXPECT_EQ(StoredLines(added.transactionid), (QStringList{u"桌子x5"_s, u"柜子x1"_s}));
    EXPECT_EQ(view.StatusText(), u"总金额: 80.00, 已收金额: 0.00, 未收金额: 80.00, 毛利: 0.00"_s);

    // Cancelled: nothing changes.
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        d->sellTitleEdit->setText(u"不要"_s);
        return int(IDCANCEL);
    });
    view.ModifyTransaction();
    EXPECT_EQ(LoadTransaction(added.transactionid).selltitle, u"改过的订单"_s);
}

TEST_F(OrderListEditTest, ReturnBillsAreModifiedAndDeletedWithTheirLines)
{
    TransactionInfo order = AddOrder(Order(u"订单"_s, u"张三"_s, u"2026-12-01"_s), u"桌子"_s);
    // Marks the order as returned with 30, so that deleting its bills later has a mark to clear.
    ASSERT_EQ(SetTransactionReturn(1, 30, order.transactionid), 1);
    std::vector<int> bills;
    for (const QString& contact : {u"甲"_s, u"乙"_s}) {
        ReturnGoodsInfo b;
        b.contactorname = contact;
        b.sellor = u"张三"_s;
        b.addperson = u"张三"_s;
        b.returntime = u"2026-12-10"_s;
        b.tradeid = order.transactionid;
        b.returnmoney = 30;
        ASSERT_EQ(InsertRowReturningCount(b), 1);
        // Read straight after the insert of the bill, since the insert of its line below changes
        // the last id.
        bills.push_back(static_cast<int>(GetLastInsertId()));
        ReturnProductInfo p;
        p.returngoodid = bills.back();
        p.productname = u"旧"_s;
        ASSERT_EQ(InsertRowReturningCount(p), 1);
    }
    CReturnGoodsView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.ReturnGoods().size(), 2u);

    // Modify the first bill: its lines are replaced by the editor's, with the bill's names.
    view.PlainList()->setCurrentIndex(view.PlainList()->model()->index(0, 0));
    DialogScript script;
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* d) {
        EXPECT_EQ(d->lines.size(), 1u);
        d->reasonEdit->setPlainText(u"质量问题"_s);
        // The line carries neither contact nor return person. Both are expected in the stored line
        // afterwards, taken from the bill.
        ReturnProductInfo p;
        p.productname = u"新"_s;
        p.num = 2;
        p.perprice = 15;
        p.totalprice = 30;
        d->lines = {p};
        d->FillGrid();
        d->OnOK(); // stores the bill
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    view.OnModifyReturn();
    const std::vector<ReturnProductInfo> lines = LoadReturnProducts(bills[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].productname, u"新"_s);
    EXPECT_EQ(lines[0].contactorname, u"甲"_s);
    EXPECT_EQ(lines[0].returnpersion, u"张三"_s);
    EXPECT_EQ(LoadReturnGoods(bills[0]).returnreason, u"质量问题"_s);
    EXPECT_EQ(view.LineList()->GetItemCount(), 1);

    // Delete both: bills and lines go, the order has no return left.
    view.PlainList()->SelectRow(0, true);
    view.PlainList()->SelectRow(1, true);
    // No answer is queued, and the deletion goes ahead: the question then counts as confirmed.
    MessageLog messages;
    view.RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(), QStringList{u"您确定要删除？"_s});
    EXPECT_EQ(Count(u"select count(*) as n from returngoods"_s), 0);
    EXPECT_EQ(Count(u"select count(*) as n from returnproduct"_s), 0);
    // The mark was set to 1 above. It falls back to 0 because both bills of this order are gone.
    EXPECT_EQ(LoadTransaction(order.transactionid).isreturn, 0);
    EXPECT_EQ(view.StatusText(), u"退货金额: 0.00"_s);
    EXPECT_TRUE(view.PlainList()->GetSelectedRows().empty());
}

// 退货详情 opens the bill of the row right-clicked for its head only, and its OK rewrites the bill
// alone: its stored lines and its order's return mark stay as they are.
TEST_F(OrderListEditTest, ReturnDetailsRewriteTheBillAlone)
{
    const TransactionInfo order = AddOrder(Order(u"订单"_s, u"张三"_s, u"2026-12-01"_s), u"桌子"_s);
    ReturnGoodsInfo b;
    b.contactorname = u"甲"_s;
    b.sellor = u"张三"_s;
    b.addperson = u"张三"_s;
    b.returntime = u"2026-12-10"_s;
    b.tradeid = order.transactionid;
    b.returnmoney = 30;
    ASSERT_EQ(InsertRowReturningCount(b), 1);
    const int bill = static_cast<int>(GetLastInsertId());
    ReturnProductInfo p;
    p.returngoodid = bill;
    p.productname = u"旧"_s;
    p.totalprice = 30;
    ASSERT_EQ(InsertRowReturningCount(p), 1);
    // The order's mark as it stands, whatever its returns would make of it.
    ASSERT_EQ(SetTransactionReturn(0, 5, order.transactionid), 1);

    CReturnGoodsView view;
    view.resize(1200, 700);
    // Sized and shown so that the rows have real positions; the menu is asked for at a pixel, not
    // for a row number.
    view.show();
    view.OnInitialUpdate();
    ASSERT_EQ(view.PlainList()->GetItemCount(), 1);
    const QPoint row = view.PlainList()->visualRect(view.PlainList()->model()->index(0, 0)).center();
    MenuScript menu;
    menu.Pick(u"退货详情"_s);
    DialogScript script;
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* d) {
        // The dialog holds no lines here although the bill has one stored. OK must not take the
        // empty list for a removal, which the line count afterwards checks.
        EXPECT_TRUE(d->lines.empty());
        EXPECT_TRUE(d->queryButton->isHidden());
        d->reasonEdit->setPlainText(u"换货"_s);
        d->OnOK();
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    // Emitted by hand in place of a real right click. The menu choice and the dialog handler have
    // to be queued by now.
    Q_EMIT view.PlainList()->customContextMenuRequested(row);
    EXPECT_EQ(LoadReturnGoods(bill).returnreason, u"换货"_s);
    // The view keeps its own copy of the bills, which has to follow the stored one.
    EXPECT_EQ(view.ReturnGoods().front().returnreason, u"换货"_s);
    const std::vector<ReturnProductInfo> lines = LoadReturnProducts(bill);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].productname, u"旧"_s);
    EXPECT_EQ(LoadTransaction(order.transactionid).isreturn, 0);
    EXPECT_EQ(LoadTransaction(order.transactionid).returnmonery, 5.0);

    // Off the rows: nothing to show.
    MessageLog messages;
    menu.Pick(u"退货详情"_s);
    // Two pixels above the bottom edge of the list, far below its single row, so no row lies under
    // the point.
    Q_EMIT view.PlainList()->customContextMenuRequested(
        QPoint(5, view.PlainList()->viewport()->height() - 2));
    EXPECT_EQ(messages.Last(), u"请选择退货记录"_s);
}

} // namespace
