#include "OrderListFixture.h"

#include "data/Loaders.h"
#include "data/RowTable.h"
#include "data/RowTables.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnListViews.h"
#include "support/LargeSums.h"
#include "support/RowClicks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace {

class ReturnListTest : public OrderListTest
{
protected:
    static ReturnGoodsInfo AddBill(const QString& contact, const QString& seller, const QString& returntime,
                                   double money, int tradeid = 0, int status = 0)
    {
        ReturnGoodsInfo b;
        b.contactorname = contact;
        b.sellor = seller;
        b.returntime = returntime;
        b.returnmoney = money;
        b.tradeid = tradeid;
        b.returnproductstatus = status;
        EXPECT_EQ(InsertRowReturningCount(b), 1);
        b.returngoodsid = static_cast<int>(GetLastInsertId());
        return b;
    }

    static void AddLine(int bill, const QString& product, const QString& person, const QString& returntime,
                        double total = 10)
    {
        ReturnProductInfo p;
        p.returngoodid = bill;
        p.productname = product;
        p.addpersion = person;
        p.returnpersion = person;
        p.returntime = returntime;
        p.num = 1;
        p.totalprice = total;
        EXPECT_EQ(InsertRowReturningCount(p), 1);
    }

    static QStringList Column(CStripeListCtrl* list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list->GetItemCount(); ++r)
            texts << list->GetItemText(r, column);
        return texts;
    }

    // The cells of the column headed `caption`.
    static QStringList Column(CStripeListCtrl* list, const QString& caption)
    {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (list->GetColumnHeading(c) == caption)
                return Column(list, c);
        return {u"no column "_s + caption};
    }
};

TEST_F(ReturnListTest, BillsOfTodayThenOfAnyDayWithTheirTotal)
{
    AddBill(u"甲"_s, u"张三"_s, u"2026-12-10"_s, 30.5, 0, 1);
    AddBill(u"乙"_s, u"李四"_s, u"2026-12-09"_s, 20);
    AddBill(u"丙"_s, u"张三"_s, u"2026-12-10"_s, 100);
    CReturnGoodsView view;
    view.resize(1200, 700);
    view.OnInitialUpdate();
    EXPECT_EQ(Column(view.PlainList(), 0), (QStringList{u"甲"_s, u"丙"_s}));
    EXPECT_EQ(Column(view.PlainList(), 7), (QStringList{u"已入库"_s, u"未入库"_s}));
    EXPECT_EQ(view.StatusText(), u"退货金额: 130.50"_s);

    view.Filter(1288)->FirstPicker()->setDate(QDate(2026, 12, 9));
    view.Filter(1288)->LastPicker()->setDate(QDate(2026, 12, 9));
    view.OnQuery();
    EXPECT_EQ(Column(view.PlainList(), 0), QStringList{u"乙"_s});

    view.Filter(1288)->SetOn(false);
    view.OnQuery();
    EXPECT_EQ(Column(view.PlainList(), 0).size(), 3);
    EXPECT_EQ(view.StatusText(), u"退货金额: 150.50"_s);

    // The refund column sorts by amount: a new column largest first, the same column again
    // smallest first, then largest first again; another column starts largest first.
    const QStringList largestFirst{u"100.00"_s, u"30.50"_s, u"20.00"_s};
    const QStringList smallestFirst{u"20.00"_s, u"30.50"_s, u"100.00"_s};
    view.OnHeaderClick(9);
    EXPECT_EQ(Column(view.PlainList(), 9), largestFirst);
    view.OnHeaderClick(9);
    EXPECT_EQ(Column(view.PlainList(), 9), smallestFirst);
    view.OnHeaderClick(9);
    EXPECT_EQ(Column(view.PlainList(), 9), largestFirst);
    view.OnHeaderClick(0);
    EXPECT_EQ(Column(view.PlainList(), 0), (QStringList{u"乙"_s, u"甲"_s, u"丙"_s})); // yi, jia, bing

    // Nothing listed: the total is 0.
    view.Filter(1288)->SetOn(true);
    view.Filter(1288)->FirstPicker()->setDate(QDate(2020, 1, 1));
    view.Filter(1288)->LastPicker()->setDate(QDate(2020, 1, 1));
    view.OnQuery();
    EXPECT_EQ(view.StatusText(), u"退货金额: 0.00"_s);
}

TEST_F(ReturnListTest, TheTotalOfTheLargestRefundsIsExact)
{
    for (const LargeSumCase& c : LargeSumCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g_localDb.Execute(u"delete from returngoods"_s, {}));
        for (double amount : c.amounts)
            AddBill(u"甲"_s, u"张三"_s, u"2026-12-10"_s, amount);
        CReturnGoodsView view;
        view.resize(1200, 700);
        view.OnInitialUpdate();
        ASSERT_EQ(view.PlainList()->GetItemCount(), static_cast<int>(c.amounts.size()));
        EXPECT_EQ(view.StatusText(), u"退货金额: "_s + QString::fromLatin1(c.sum));
    }
}

TEST_F(ReturnListTest, TheReturnTimeSortsByDay)
{
    // Times as an older program stored them ("2026-9-30"), sorted by day in both directions.
    AddBill(u"甲"_s, u"张三"_s, u"2026-11-01 09:00:00"_s, 1);
    AddBill(u"乙"_s, u"张三"_s, u"2026-9-30"_s, 1);
    AddBill(u"丙"_s, u"张三"_s, u"2026-10-2"_s, 1);
    CReturnGoodsView view;
    view.resize(1200, 700);
    view.OnInitialUpdate();
    view.Filter(1288)->SetOn(false);
    view.OnQuery();
    const QStringList byDay{u"乙"_s, u"丙"_s, u"甲"_s};
    const QStringList latestFirst{u"甲"_s, u"丙"_s, u"乙"_s};
    ClickHeader(view.PlainList()->horizontalHeader(), 13); // 退货时间
    const QStringList first = Column(view.PlainList(), 0);
    EXPECT_TRUE(first == byDay || first == latestFirst) << first.join(u' ').toStdString();
    ClickHeader(view.PlainList()->horizontalHeader(), 13);
    EXPECT_EQ(Column(view.PlainList(), 0), first == byDay ? latestFirst : byDay);
}

TEST_F(ReturnListTest, CommandsSayWhatIsMissing)
{
    CReturnGoodsView view;
    view.OnInitialUpdate();
    MessageLog messages;
    view.OnAddReturn();
    view.OnModifyReturn();
    view.OnReturnDetails();
    view.RunCommand(ListCommand::Delete);
    view.RunCommand(ListCommand::Export);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"退货信息请找到相应的订单, 在订单中添加"_s, u"请选择修改的项"_s,
                           u"请选择退货记录"_s, u"请选择要删除的列"_s, u"请选择要导出的项目"_s}));
    messages.Clear();
    LogInAsMember(u"李四"_s);
    view.RunCommand(ListCommand::Delete);
    view.RunCommand(ListCommand::Export);
    EXPECT_EQ(messages.Texts(), (QStringList{u"您没有权限删除退货记录"_s, u"你没有权限导出数据到Excel"_s}));
}

// 修改 acts on the bill the list has selected: a sort keeps that bill selected on its new row,
// so the command opens it and not the bill now standing in its old row.
TEST_F(ReturnListTest, ModifyActsOnTheSelectedBillAfterASort)
{
    AddBill(u"甲"_s, u"张三"_s, u"2026-12-10"_s, 30);
    const ReturnGoodsInfo second = AddBill(u"乙"_s, u"张三"_s, u"2026-12-10"_s, 100);
    CReturnGoodsView view;
    view.resize(1200, 700);
    view.OnInitialUpdate();
    ASSERT_EQ(view.PlainList()->GetItemCount(), 2);
    ClickFirstRowThenKeyDown(view.PlainList(), view.PlainList()->horizontalHeader());
    ClickHeader(view.PlainList()->horizontalHeader(), 9); // 退款金额, the larger first
    ASSERT_EQ(Column(view.PlainList(), 0), (QStringList{u"乙"_s, u"甲"_s}));
    DialogScript script;
    int opened = 0;
    script.Always<CDialogReturnGoods>([&opened](CDialogReturnGoods* d) {
        opened = d->returnInfo.returngoodsid;
        return int(IDCANCEL);
    });
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(opened, second.returngoodsid);

    // Nothing selected: the command says so and opens nothing.
    opened = 0;
    view.PlainList()->clearSelection();
    MessageLog messages;
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(messages.Last(), u"请选择修改的项"_s);
    EXPECT_EQ(opened, 0);
}

// The lines below show the bill the list moved to, by a click or the keys; a click beside the
// rows leaves them, a refill leaves no bill chosen and no lines.
TEST_F(ReturnListTest, TheLinesShownAreThoseOfTheBillTheListMovedTo)
{
    const ReturnGoodsInfo first = AddBill(u"甲"_s, u"张三"_s, u"2026-12-10"_s, 30);
    AddLine(first.returngoodsid, u"桌子"_s, u"张三"_s, u"2026-12-10"_s);
    AddLine(first.returngoodsid, u"椅子"_s, u"张三"_s, u"2026-12-10"_s);
    const ReturnGoodsInfo second = AddBill(u"乙"_s, u"张三"_s, u"2026-12-10"_s, 40);
    AddLine(second.returngoodsid, u"柜子"_s, u"张三"_s, u"2026-12-10"_s);
    CReturnGoodsView view;
    view.resize(1200, 700);
    view.OnInitialUpdate();
    ASSERT_EQ(Column(view.PlainList(), 0), (QStringList{u"甲"_s, u"乙"_s}));
    ClickFirstRowThenKeyDown(view.PlainList(), view.PlainList()->horizontalHeader());
    EXPECT_EQ(Column(view.LineList(), 1), QStringList{u"柜子"_s});
    QTest::keyClick(view.PlainList(), Qt::Key_Up);
    EXPECT_EQ(Column(view.LineList(), 1), (QStringList{u"桌子"_s, u"椅子"_s}));
    EXPECT_EQ(Column(view.LineList(), 9), (QStringList{u"不含税"_s, u"不含税"_s}));

    // A sort keeps the bill chosen and its lines.
    ClickHeader(view.PlainList()->horizontalHeader(), 9); // 退款金额, the larger first
    ASSERT_EQ(Column(view.PlainList(), 0), (QStringList{u"乙"_s, u"甲"_s}));
    EXPECT_EQ(Column(view.LineList(), 1), (QStringList{u"桌子"_s, u"椅子"_s}));

    // A click beside the rows leaves the lines.
    QTest::mouseClick(view.PlainList()->viewport(), Qt::LeftButton, {},
                      QPoint(5, view.PlainList()->viewport()->height() - 2));
    EXPECT_EQ(view.LineList()->GetItemCount(), 2);

    view.OnQuery();
    EXPECT_EQ(view.LineList()->GetItemCount(), 0);
}

// After 修改 (or 退货详情) the list is filled again, and the bill that was edited is the one
// chosen: the lines below are its lines as stored, and the commands act on it.
TEST_F(ReturnListTest, TheEditedBillStaysChosenWithItsStoredLines)
{
    struct Case
    {
        const char* command;
        std::function<void(CReturnGoodsView&)> run;
        QString lineShown; // 数目 of the edited bill's line, as the pane shows it afterwards
    };
    const std::vector<Case> cases = {
        {"修改", [](CReturnGoodsView& view) { view.RunCommand(ListCommand::Modify); }, u"2.00"_s},
        {"退货详情", [](CReturnGoodsView& view) { view.OnReturnDetails(); }, u"1.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(g_localDb.Execute(u"delete from returngoods"_s));
        ASSERT_TRUE(g_localDb.Execute(u"delete from returnproduct"_s));
        const ReturnGoodsInfo first = AddBill(u"甲"_s, u"张三"_s, u"2026-12-10"_s, 10);
        AddLine(first.returngoodsid, u"桌子"_s, u"张三"_s, u"2026-12-10"_s);
        const ReturnGoodsInfo second = AddBill(u"乙"_s, u"张三"_s, u"2026-12-10"_s, 40);
        AddLine(second.returngoodsid, u"柜子"_s, u"张三"_s, u"2026-12-10"_s);
        CReturnGoodsView view;
        view.resize(1200, 700);
        view.OnInitialUpdate();
        ClickFirstRowThenKeyDown(view.PlainList(), view.PlainList()->horizontalHeader()); // 乙
        DialogScript script;
        script.Next<CDialogReturnGoods>([](CDialogReturnGoods* d) {
            if (!d->lines.empty()) {
                EXPECT_TRUE(d->grid->EndCellEdit(0, 6, u"2"_s));
            }
            d->reasonEdit->setPlainText(u"破损"_s);
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        c.run(view);
        EXPECT_EQ(LoadReturnGoods(second.returngoodsid).returnreason, u"破损"_s);
        EXPECT_EQ(view.PlainList()->GetSelectedRows(), std::vector<int>{1});
        EXPECT_EQ(Column(view.LineList(), 1), QStringList{u"柜子"_s});
        EXPECT_EQ(Column(view.LineList(), 6), QStringList{c.lineShown});

        // The commands act on the bill shown.
        int opened = 0;
        script.Next<CDialogReturnGoods>([&opened](CDialogReturnGoods* d) {
            opened = d->returnInfo.returngoodsid;
            return int(IDCANCEL);
        });
        MessageLog messages;
        view.RunCommand(ListCommand::Modify);
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
        EXPECT_EQ(opened, second.returngoodsid);
    }
}

TEST_F(ReturnListTest, ReturnedLinesByPeriodAndField)
{
    AddLine(1, u"桌子"_s, u"张三"_s, u"2026-12-10"_s, 10);
    AddLine(1, u"椅子"_s, u"李四"_s, u"2026-12-10 17:00:00"_s, 20);
    AddLine(2, u"柜子"_s, u"王五"_s, u"2013-10-2"_s, 30);
    AddLine(2, u"沙发"_s, u"张三"_s, u"2013-09-30"_s, 40);
    CReturnGoodsDetailView view;
    view.resize(1100, 600);
    view.OnInitialUpdate();
    EXPECT_EQ(Column(view.PlainList(), 6), (QStringList{u"桌子"_s, u"椅子"_s}));
    EXPECT_EQ(view.StatusText(), u"数目: 2"_s);
    // Each line shows who added it, as it stores it.
    EXPECT_EQ(Column(view.PlainList(), u"添加人"_s), (QStringList{u"张三"_s, u"李四"_s}));

    view.Filter(1288)->SetOn(false);
    view.Filter(1255)->SetOn(true);
    view.Filter(1255)->SetFieldIndex(7); // 销售员
    view.Filter(1255)->SetText(u" 张 "_s);
    view.OnQuery();
    EXPECT_EQ(Column(view.PlainList(), 6), (QStringList{u"桌子"_s, u"沙发"_s}));

    // A blank text adds no condition.
    view.Filter(1255)->SetText(u"  "_s);
    view.OnQuery();
    EXPECT_EQ(view.StatusText(), u"数目: 4"_s);

    // Dates sort as dates: 2013-10-2 comes after 2013-09-30. The list was sorted by its first
    // column, smallest first: a click there turns it to largest first, the next back again.
    view.Lines().OnHeaderClick(0);
    QStringList sorted = Column(view.PlainList(), 0);
    EXPECT_EQ(sorted.mid(2), (QStringList{u"2013-10-2"_s, u"2013-09-30"_s}));
    view.Lines().OnHeaderClick(0);
    sorted = Column(view.PlainList(), 0);
    EXPECT_EQ(sorted.mid(0, 2), (QStringList{u"2013-09-30"_s, u"2013-10-2"_s}));

    // Nothing to export.
    view.Filter(1288)->SetOn(true);
    view.Filter(1255)->SetOn(false);
    view.Filter(1288)->FirstPicker()->setDate(QDate(2020, 1, 1));
    view.Filter(1288)->LastPicker()->setDate(QDate(2020, 1, 1));
    view.OnQuery();
    EXPECT_EQ(view.StatusText(), u"数目: 0"_s);
    MessageLog messages;
    view.RunCommand(ListCommand::Export);
    EXPECT_EQ(messages.Texts(), QStringList{u"没有要导出的数据"_s});
}

} // namespace
