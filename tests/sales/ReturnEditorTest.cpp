/*
 * Drives the goods-return editor through its cells, fields, commands and keys, and checks the line
 * data, the refund, the messages and the stored rows. A dialog is either built directly and
 * started with OnInitDialog, or opened by RunReturnEditor with DialogScript answering for the
 * user. Lines given up front must be in place before OnInitDialog, which fills the grid and the
 * refund from them. Refusals are read from MessageLog, stored bills through Count and the loaders.
 * The bill counter is kept in an ini file, outside the database.
 */
#include "QuoteReturnFixture.h"

#include "common/DialogListHeadSet.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/Loaders.h"
#include "data/StockHelpers.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "sales/DialogQueryTransaction.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnEditing.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class ReturnEditorTest : public QuoteReturnTest
{
protected:
    // The discount is in tenths of the price, so 10 is the full price and 8 takes a fifth off: 1 ×
    // 10 × 8 / 10 = 8. No product id is set; a test that books stock has to add it.
    static ReturnProductInfo Line(const QString& name, double num, double price, double discount)
    {
        ReturnProductInfo l;
        l.productname = name;
        l.num = num;
        l.perprice = price;
        l.discount = discount;
        l.totalprice = num * price * discount / 10;
        return l;
    }
    // Empty as long as no bill has used up a number, because the key is not written before that.
    static QString Counter()
    {
        return GetProfileString(ConfigPath(QStringLiteral("dlgReturn.ini")), QStringLiteral("PrintNo"),
                                QStringLiteral("curcount"));
    }
};

TEST_F(ReturnEditorTest, CellEditsKeepLineTotalsAndTheRefund)
{
    MessageLog messages;
    CDialogReturnGoods dialog;
    dialog.lines = {Line(QStringLiteral("螺丝"), 1, 10, 8), Line(QStringLiteral("螺母"), 2, 5, 10)};
    dialog.OnInitDialog();
    // 1 × 10 × 0.8 = 8 and 2 × 5 × 1.0 = 10 make 18.
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("18.00"));

    // Column 5 is the unit price, 6 the quantity, 7 the discount, 8 the line total and 9 the tax
    // mark. The new quantity gives 3 × 10 × 0.8 = 24, and with the untouched second line the
    // refund becomes 34.
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 6, QStringLiteral("3")));
    EXPECT_DOUBLE_EQ(dialog.lines[0].totalprice, 24.0);
    EXPECT_EQ(dialog.grid->GetItemText(0, 8), QStringLiteral("24.00"));
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("34.00"));

    // A cell that gives no number, or a refund that is no number, is refused, never read as 0.
    EXPECT_FALSE(dialog.grid->EndCellEdit(0, 6, QStringLiteral("inf")));
    EXPECT_EQ(messages.Last(), QStringLiteral("数目：“inf”不是有效的数字"));
    EXPECT_FALSE(dialog.grid->EndCellEdit(0, 5, QStringLiteral("0x10")));
    EXPECT_EQ(messages.Last(), QStringLiteral("单价：“0x10”不是有效的数字"));
    // The refused edits left the quantity at the last accepted value.
    EXPECT_DOUBLE_EQ(dialog.lines[0].num, 3.0);
    dialog.refundEdit->setText(QStringLiteral("nan"));
    // A bill with neither contact nor company is refused for that reason, so the company is filled
    // in to let the refund be what stops OnOK.
    dialog.companyEdit->setText(QStringLiteral("甲公司"));
    dialog.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("退款金额：“nan”不是有效的数字"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.refundEdit->setText(QStringLiteral("34.00"));

    // Enter, which ends a cell edit, never stores the bill; Escape in a cell editor drops what was
    // typed there and nothing else; Escape on the grid then ends the bill as 取消 does.
    dialog.show();
    // The main Return key and the keypad's Enter are different key codes in Qt, so both are tried.
    // The events go straight to the grid and do not depend on which window has the focus.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.grid, &press);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    const QString shownNum = dialog.grid->GetItemText(0, 6);
    auto* cellEditor = qobject_cast<QLineEdit*>(dialog.grid->BeginCellEdit(0, 6));
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->setText(QStringLiteral("9"));
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // QDialog::Rejected is 0 too, so the result alone cannot tell an open dialog from a cancelled
    // one. The visibility checks make that difference.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.grid->ActiveEditor(), nullptr);
    EXPECT_EQ(dialog.grid->GetItemText(0, 6), shownNum);
    EXPECT_DOUBLE_EQ(dialog.lines[0].num, 3.0);
    QTest::keyClick(dialog.grid, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returngoods")), 0);
    dialog.setResult(0);

    // The range is closed: 0 and 10 themselves are accepted, while 10.5 and -1 are refused with
    // the message. The log is cleared before each case so that an earlier refusal cannot count for
    // a later one.
    struct Case
    {
        const char* discount;
        bool accepted;
    } const cases[] = {{"10.5", false}, {"-1", false}, {"0", true}, {"10", true}};
    for (const Case& c : cases) {
        messages.Clear();
        EXPECT_EQ(dialog.grid->EndCellEdit(1, 7, QString::fromLatin1(c.discount)), c.accepted) << c.discount;
        EXPECT_EQ(messages.Contains(QStringLiteral("折扣应该大于0小于10")), !c.accepted) << c.discount;
    }
    // The value of the last accepted case, 10, is what remains in the line.
    EXPECT_DOUBLE_EQ(dialog.lines[1].discount, 10.0);

    // 是否含税 is not typed over.
    EXPECT_FALSE(dialog.grid->EndCellEdit(1, 9, QStringLiteral("含税")));
    EXPECT_EQ(messages.Last(), QStringLiteral("请点击修改按钮修改"));
    dialog.grid->SelectOnly(1);
    // The tax mark is changed by the command on the selected line, which updates the line data and
    // the cell together.
    dialog.OnModifyLine();
    EXPECT_EQ(dialog.grid->GetItemText(1, 9), QStringLiteral("含税"));
    EXPECT_EQ(dialog.lines[1].includetax, 1);

    // Deleting every line leaves no refund.
    dialog.grid->SelectOnly(1);
    // The lower row goes first, so row 0 keeps its index for the second deletion. The third call
    // finds no line to select and asks for one.
    dialog.OnDeleteLine();
    dialog.grid->SelectOnly(0);
    dialog.OnDeleteLine();
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("0.00"));
    dialog.OnDeleteLine();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择产品"));
}

// Selection and keyboard focus are separate states of the grid. The commands must go by the
// selection, or they would change or delete a line the user has deselected.
TEST_F(ReturnEditorTest, LineCommandsActOnTheSelectedLineOnly)
{
    MessageLog messages;
    CDialogReturnGoods dialog;
    dialog.lines = {Line(QStringLiteral("螺丝"), 1, 10, 10), Line(QStringLiteral("螺母"), 2, 5, 10),
                    Line(QStringLiteral("垫片"), 3, 1, 10)};
    dialog.OnInitDialog();
    dialog.show();
    // Sends real mouse clicks, since the modifiers decide how the selection and the focus change.
    // The cell's position comes from the grid's layout, which is why the dialog is shown first.
    auto click = [&dialog](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = dialog.grid->visualRect(dialog.grid->model()->index(row, 1));
        QTest::mouseClick(dialog.grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    auto names = [&dialog] {
        QStringList shown;
        for (const ReturnProductInfo& l : dialog.lines)
            shown << l.productname;
        return shown;
    };

    // The user clicks 垫片 and clicks it again with Ctrl: the row keeps the focus, but no line is
    // selected, so neither command touches it.
    click(2, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    ASSERT_EQ(dialog.grid->GetSelectedCount(), 0);
    ASSERT_EQ(dialog.grid->GetFocusedRow(), 2);
    for (void (CDialogReturnGoods::*command)() :
         {&CDialogReturnGoods::OnModifyLine, &CDialogReturnGoods::OnDeleteLine}) {
        messages.Clear();
        (dialog.*command)();
        EXPECT_EQ(messages.Last(), QStringLiteral("请选择产品"));
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("螺丝"), QStringLiteral("螺母"), QStringLiteral("垫片")}));
    EXPECT_EQ(dialog.lines[2].includetax, 0);

    // 螺丝 selected, the focus moved on to 螺母 with Ctrl: the commands act on 螺丝.
    click(0, Qt::NoModifier);
    // Ctrl with an arrow key moves the focus and leaves the selection where it was.
    QTest::keyClick(dialog.grid, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(dialog.grid->GetFocusedRow(), 1);
    ASSERT_EQ(dialog.grid->GetSelectedRows(), std::vector<int>{0});
    messages.Clear();
    dialog.OnModifyLine();
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(dialog.lines[0].includetax, 1);
    EXPECT_EQ(dialog.lines[1].includetax, 0);
    dialog.OnDeleteLine();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("螺母"), QStringLiteral("垫片")}));
    // What remains is 2 × 5 = 10 and 3 × 1 = 3.
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("13.00"));

    // The grid filled again (here by the column settings) selects nothing: no line is deleted.
    click(1, Qt::NoModifier);
    DialogScript script;
    script.Next<CDialogListHeadSet>([](CDialogListHeadSet*) { return IDOK; });
    dialog.OnColumnSettings();
    messages.Clear();
    dialog.OnDeleteLine();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择产品"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("螺母"), QStringLiteral("垫片")}));
}

// The number shown in a new bill is only a proposal made from the counter. The counter moves when
// a new bill is stored, so cancelled and refused bills leave no gap in the numbers.
TEST_F(ReturnEditorTest, TheBillCounterIsDrawnForNewBillsAndWrittenOnOK)
{
    MessageLog messages;
    // The day is part of the number, so the clock has to stand still for the whole test.
    FixedClock clock(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    {
        CDialogReturnGoods cancelled;
        cancelled.OnInitDialog();
        EXPECT_EQ(cancelled.numberEdit->text(), QStringLiteral("TH: 20260315-001"));
    }
    EXPECT_TRUE(Counter().isEmpty());

    CDialogReturnGoods dialog;
    dialog.OnInitDialog();
    // The cancelled dialog before it did not use up 001, so it is offered again.
    EXPECT_EQ(dialog.numberEdit->text(), QStringLiteral("TH: 20260315-001"));
    dialog.OnOK(); // no contact and no company: refused, and the number is not used up
    EXPECT_EQ(messages.Last(), QStringLiteral("联系人与单位名称不能同时为空"));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(Counter().isEmpty());
    // Stored: the bill takes its number and the counter is written.
    dialog.companyEdit->setText(QStringLiteral("甲公司"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LoadReturnGoods(dialog.returnInfo.returngoodsid).returnno, QStringLiteral("TH: 20260315-001"));
    EXPECT_EQ(Counter(), QStringLiteral("1"));

    ReturnEditRequest modify;
    modify.bill.returnno = QStringLiteral("TH: 20260301-004");
    modify.bill.addperson = QStringLiteral("张三");
    modify.bill.compname = QStringLiteral("甲公司");
    // The bill has no lines, so a refund worked out from them would be 0.00. Showing 99.50 proves
    // that the editor takes over the stored amount.
    modify.bill.returnmoney = 99.5;
    std::vector<ReturnProductInfo> none;
    ASSERT_TRUE(StoreReturnBill(modify.bill, none));
    const int id = modify.bill.returngoodsid;
    DialogScript script;
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* d) {
        EXPECT_EQ(d->numberEdit->text(), QStringLiteral("TH: 20260301-004"));
        EXPECT_EQ(d->refundEdit->text(), QStringLiteral("99.50"));
        d->OnOK();
        return d->result();
    });
    ASSERT_TRUE(RunReturnEditor(nullptr, modify));
    // Changing a bill writes to the same row and keeps its number, so neither the id nor the
    // counter moves.
    EXPECT_EQ(modify.bill.returngoodsid, id);
    EXPECT_EQ(Counter(), QStringLiteral("1"));

    CDialogReturnGoods next;
    next.OnInitDialog();
    // The counter stands at 1 after the one new bill, so the next number is 002.
    EXPECT_EQ(next.numberEdit->text(), QStringLiteral("TH: 20260315-002"));
}

// The editor opens without the rights and refuses only at OK. Changing returns needs modifyReturn,
// and a bill entered by someone else needs modifyOthersReturn as well.
TEST_F(ReturnEditorTest, ModifyRightsAreTestedOnOK)
{
    MessageLog messages;
    ReturnEditRequest request;
    request.bill.addperson = QStringLiteral("李四");
    request.bill.compname = QStringLiteral("甲公司");
    ASSERT_TRUE(StoreReturnBill(request.bill, request.lines));
    // Set after the bill is stored, so that only the editor runs below meet the restricted user.
    g_currentUser.rightId = 3;
    DialogScript script;
    // Always answers all three runs with the same handler. Only the rights change between them, so
    // they alone explain the different outcomes.
    script.Always<CDialogReturnGoods>([](CDialogReturnGoods* d) {
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_FALSE(RunReturnEditor(nullptr, request));
    EXPECT_EQ(messages.Last(), QStringLiteral("您没有权限修改退货记录"));
    g_currentUser.rights.modifyReturn = 1;
    EXPECT_FALSE(RunReturnEditor(nullptr, request));
    EXPECT_EQ(messages.Last(), QStringLiteral("您没有权限修改他人的退货记录"));
    g_currentUser.rights.modifyOthersReturn = 1;
    EXPECT_TRUE(RunReturnEditor(nullptr, request));
}

// Goes through the refusals first, no quantity and then no warehouse, and then through a stock-in
// that succeeds. On a new bill the stock-in is held by the dialog and written together with the
// bill in OnOK.
TEST_F(ReturnEditorTest, StockInWritesTheGoodsBackIntoStock)
{
    // The in-storage bill editor answered as a user pressing "直接入库".
    InStorageBillDialog().Install([](InStorageBillEdit& edit) {
        edit.stockedIn = true;
        return true;
    });
    MessageLog messages;
    const ProductInfo screw = StoreProduct(QStringLiteral("螺丝"), 10, 4);
    CDialogReturnGoods dialog;
    ReturnProductInfo zero = Line(QStringLiteral("螺丝"), 0, 10, 10);
    zero.productid = screw.productid;
    // Both lines carry a valid product, so the quantity of 0 is what leaves nothing to book in.
    dialog.lines = {zero, zero};
    dialog.OnInitDialog();
    dialog.OnStockIn();
    EXPECT_EQ(messages.Last(), QStringLiteral("没有需要提交入库的产品"));

    // Set in the line data without a cell edit, because OnStockIn reads the lines and not the
    // grid's text.
    dialog.lines[1].num = 3;
    // Without a warehouse in the table the line cannot be given one, and the refusal must come
    // before a stock bill is written.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from storage")));
    dialog.OnStockIn();
    EXPECT_EQ(messages.Last(), QStringLiteral("产品: 螺丝, 没有指定仓库，不能入库"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), 0);

    // The test never names a warehouse in the line, yet the stored row below carries this one.
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage (storagename) values ('一号库')")), 1);
    dialog.OnStockIn();
    dialog.OnStockIn(); // once in stock, the goods are not booked in again
    EXPECT_EQ(dialog.stockStatus, 1);
    EXPECT_TRUE(dialog.inStockRadio->isChecked());
    EXPECT_FALSE(dialog.notInStockRadio->isEnabled());
    EXPECT_TRUE(dialog.stockInButton->isHidden());
    // A new bill takes its stock-in with it when it is stored, not before.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage")), 0);
    dialog.companyEdit->setText(QStringLiteral("甲公司"));
    dialog.OnOK();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage where productid = ? and innum = 3 "
                                   "and isproc = 1 and storagename = '一号库'"),
                    {screw.productid}),
              1);
    // Exactly one stock bill, tied to the return by its id, although OnStockIn was called twice.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill where assreturngoodsid = ?"),
                    {dialog.returnInfo.returngoodsid}),
              1);
    EXPECT_DOUBLE_EQ(LoadProduct(screw.productid).curstoragenum, 3.0);
    EXPECT_EQ(LoadReturnGoods(dialog.returnInfo.returngoodsid).returnproductstatus, 1);
}

TEST_F(ReturnEditorTest, PrintingShowsTheBillAndItsLines)
{
    MessageLog messages;
    CDialogReturnGoods dialog;
    ReturnGoodsInfo bill;
    bill.compname = QStringLiteral("甲公司");
    dialog.returnInfo = bill;
    dialog.lines = {Line(QStringLiteral("不锈钢螺丝"), 4, 2.5, 10)};
    dialog.OnInitDialog();
    // Edited after the dialog is filled, so that the printout has to show the current data: 6 ×
    // 2.5 = 15.00, where the original quantity would give 10.00.
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 6, QStringLiteral("6")));
    BillPrintRequest request = dialog.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/return.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << messages.Last().toStdString();
    const QString text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("不锈钢螺丝")));
    EXPECT_TRUE(text.contains(QStringLiteral("15.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("甲公司")));
}

} // namespace

namespace {

// Order lines hold the discount in percent and return lines in tenths, so taking an order over has
// to divide by ten. Copied as 90 it would lie outside the accepted range and make the refund ten
// times too large.
TEST_F(ReturnEditorTest, TheChosenOrderGivesTheBillItsLinesWithTheDiscountInTenths)
{
    const TransactionInfo order = StoreTestOrder(7, QStringLiteral("三月订单"));
    TransactionProductInfo line;
    line.tradeid = order.transactionid;
    line.customerid = 7;
    line.productname = QStringLiteral("螺丝");
    line.num = 4;
    line.perprice = 10;
    // 4 × 10 × 90 / 100 = 36, the total stored in the line.
    line.discount = 90;
    line.totalprice = 36;
    ASSERT_EQ(InsertTransactionProduct(line), 1);

    DialogScript script;
    // Stands in for the user picking the order in the search dialog; the editor takes the choice
    // from m_result.
    script.Next<CDialogQueryTransaction>([&](CDialogQueryTransaction* d) {
        d->m_result = order;
        return IDOK;
    });
    CDialogReturnGoods dialog;
    dialog.OnInitDialog();
    dialog.OnQueryOrder();
    ASSERT_EQ(dialog.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(dialog.lines[0].discount, 9.0);
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("36.00"));
    EXPECT_EQ(dialog.companyEdit->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(dialog.linkedOrderId, order.transactionid);
    EXPECT_EQ(dialog.orderCombo->currentText(), QStringLiteral("三月订单"));
    // Editing the quantity keeps the copied discount: 3 × 10 × 0.9.
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 6, QStringLiteral("3")));
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("27.00"));

    dialog.OnOK();
    // OnOK carries the link to the order, its title and the recalculated refund from the dialog
    // into returnInfo.
    EXPECT_EQ(dialog.returnInfo.tradeid, order.transactionid);
    EXPECT_EQ(dialog.returnInfo.asstrade, QStringLiteral("三月订单"));
    EXPECT_DOUBLE_EQ(dialog.returnInfo.returnmoney, 27.0);
}

} // namespace
