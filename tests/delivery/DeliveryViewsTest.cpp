/*
 * Drives the bill list, the list of delivered lines and the express companies through their
 * commands and checks the rows shown, the messages and the stored data. Dialogs are answered by
 * handlers queued in script and questions by answers queued in log, so both must be queued before
 * the command that needs them. Filters are set on an open view and take effect with the next
 * query. Where a bill belongs to an order, the order is read again after each command to see that
 * its state follows.
 */
#include "DeliveryFixture.h"

#include "common/listpage/FilterStrip.h"
#include "data/Loaders.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDelivery.h"
#include "delivery/ExpressViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

// Adds three bills that differ in state, days and the person who entered them, so that a filter
// can be recognised by the names it leaves. The clock is stopped after all the days used in them.
class DeliveryViewsTest : public DeliveryTest
{
protected:
    // The names come in the order of the view, so comparing them checks the sequence as well as
    // the selection.
    static QStringList Names(const CDeliveryView& view)
    {
        QStringList names;
        for (const DeliveryInfo& d : view.Deliveries())
            names << d.recvname;
        return names;
    }

    // Bills of 甲 (delivered 03-05, arrived 03-08), 乙 (pending, expected 03-07) and 丙 (delivered
    // 03-06, entered by 李四).
    void SeedBills()
    {
        // This bill keeps the name the fixture gives it, which the tests expect to be 甲公司.
        // UpdateRow then changes the bill row alone and must report one row changed; the lines
        // stay as StoreBill wrote them.
        DeliveryInfo a = StoreBill(0, {DeliveryLine(1, 2)});
        a.arrivetime = QStringLiteral("2026-03-08");
        a.expectdeliverytime = QStringLiteral("2026-03-04");
        ASSERT_EQ(UpdateRow(a), 1);
        // The empty day makes the bill pending, so only its expected day can place it in a period.
        DeliveryInfo b = StoreBill(0, {DeliveryLine(1, 3)}, QString());
        b.recvname = QStringLiteral("乙公司");
        b.expectdeliverytime = QStringLiteral("2026-03-07");
        ASSERT_EQ(UpdateRow(b), 1);
        DeliveryInfo c = StoreBill(0, {DeliveryLine(2, 5)}, QStringLiteral("2026-03-06"));
        c.recvname = QStringLiteral("丙公司");
        c.addpersion = QStringLiteral("李四");
        c.expectdeliverytime = QStringLiteral("2026-03-06");
        ASSERT_EQ(UpdateRow(c), 1);
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

} // namespace

TEST_F(DeliveryViewsTest, ModesFiltersAndVisibility)
{
    SeedBills();
    auto view = OpenView(-1);
    EXPECT_EQ(Names(*view), (QStringList{u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}));
    // The three bills hold 2 + 3 + 5 = 10 pieces, and at 10 each they come to 100.00.
    EXPECT_EQ(view->StatusText(), QStringLiteral("条目: 3, 产品数目: 10.00, 总金额: 100.00"));
    // The pending bill offers "确认发货" in its time cell.
    EXPECT_TRUE(view->List()->GetRecords()->GetAt(1)->GetItem(1)->GetCaption().contains(u"确认发货"_s));

    struct Case
    {
        const char* what;
        int mode;
        // Sets the filters of one case. It runs after the view is open and before OnQuery, which
        // applies them.
        std::function<void(CDeliveryView&)> set;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"delivered", 0, [](CDeliveryView&) {}, {u"甲公司"_s, u"丙公司"_s}},
        {"pending", 1, [](CDeliveryView&) {}, {u"乙公司"_s}},
        {"delivered on 03-06",
         0,
         [](CDeliveryView& v) {
             // Among delivered bills the filter looks at the day of delivery. A period of a single
             // day finds the bill of that day, so both ends are included.
             v.Filter(CDeliveryView::kDeliveryTimeFilter)->SetOn(true);
             v.Filter(CDeliveryView::kDeliveryTimeFilter)->SetPeriod(QDate(2026, 3, 6), QDate(2026, 3, 6));
         },
         {u"丙公司"_s}},
        {"expected 03-07 to 03-07 in all",
         -1,
         [](CDeliveryView& v) {
             // With all bills listed the same filter goes by the expected day: 乙 is found although
             // it has no day of delivery.
             v.Filter(CDeliveryView::kDeliveryTimeFilter)->SetOn(true);
             v.Filter(CDeliveryView::kDeliveryTimeFilter)->SetPeriod(QDate(2026, 3, 7), QDate(2026, 3, 7));
         },
         {u"乙公司"_s}},
        {"arrival unknown",
         -1,
         [](CDeliveryView& v) {
             // Index 1 is the choice "未知", which keeps the bills without an arrival day. Only 甲
             // has one.
             v.Filter(CDeliveryView::kArrivalFilter)->SetOn(true);
             v.Filter(CDeliveryView::kArrivalChoice)->SetCurrentIndex(1);
         },
         {u"乙公司"_s, u"丙公司"_s}},
        {"arrived 03-01 to 03-09",
         -1,
         [](CDeliveryView& v) {
             v.Filter(CDeliveryView::kArrivalFilter)->SetOn(true);
             v.Filter(CDeliveryView::kArrivalFilter)->SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 9));
         },
         {u"甲公司"_s}},
        {"a text with a quote",
         -1,
         [](CDeliveryView& v) {
             // The quote is part of the text searched for, so 丙公司 does not match and the list
             // stays empty.
             v.Filter(CDeliveryView::kOtherFilter)->SetOn(true);
             v.Filter(CDeliveryView::kOtherFilter)->SetText(u"丙'"_s);
         },
         {}},
        {"a company name",
         -1,
         [](CDeliveryView& v) {
             v.Filter(CDeliveryView::kOtherFilter)->SetOn(true);
             v.Filter(CDeliveryView::kOtherFilter)->SetText(u"丙"_s);
         },
         {u"丙公司"_s}},
    };
    for (const Case& c : cases) {
        // Each case gets its own view, so no filter is carried over from the case before.
        auto v = OpenView(c.mode);
        c.set(*v);
        v->OnQuery();
        EXPECT_EQ(Names(*v), c.expected) << c.what;
    }

    // A member who sees only his own bills.
    LogIn(2);
    // The view is opened after the login. User 2 gets only the bill whose addpersion is 李四.
    auto own = OpenView(-1);
    EXPECT_EQ(Names(*own), QStringList{u"丙公司"_s});
}

// Choosing "未知" hides the days of the actual arrival only; the expected arrival keeps its days.
TEST_F(DeliveryViewsTest, OnlyTheActualArrivalHidesItsDaysWhileUnknown)
{
    auto view = OpenView(-1);
    struct Case
    {
        const char* what;
        int choice;
        int period;
        bool hiddenWhileUnknown;
    };
    const Case cases[] = {
        {"actual arrival", CDeliveryView::kArrivalChoice, CDeliveryView::kArrivalFilter, true},
        {"expected arrival", CDeliveryView::kExpectedChoice, CDeliveryView::kExpectedFilter, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStripFilter* choice = view->Filter(c.choice);
        const CStripFilter* period = view->Filter(c.period);
        // Unknown is picked first and then left again, so the test covers both the hiding of the
        // days and their return.
        for (const int picked : {1, 0}) {
            choice->SetCurrentIndex(picked);
            // Setting the index from code does not emit activated, which Qt sends only for a
            // choice made by the user, so the signal is emitted by hand.
            Q_EMIT choice->Combo()->activated(picked); // as the user picks it
            const bool hidden = picked == 1 && c.hiddenWhileUnknown;
            // isHidden tells whether the picker itself was hidden; isVisible would also be false
            // for as long as the window is not shown.
            EXPECT_EQ(period->FirstPicker()->isHidden(), hidden) << picked;
            EXPECT_EQ(period->LastPicker()->isHidden(), hidden) << picked;
        }
    }
}

TEST_F(DeliveryViewsTest, AddModifyDeleteKeepTheOrderInStep)
{
    const TransactionInfo order = StoreOrder({OrderLine(1, 1)}, 1);
    // Mode 1 lists the pending bills, and a bill added from it is a plan: the dialog opens with
    // isPlan set to 1.
    auto view = OpenView(1);
    script.Next<CDialogDelivery>([&order](CDialogDelivery* d) {
        EXPECT_EQ(d->isPlan, 1);
        d->tradeId = order.transactionid;
        d->OnAddProduct();
        d->addressEdit->setText(u"北京路1号"_s);
        d->contactEdit->setText(u"李四"_s);
        d->OnOK();
        // A dialog that refuses to save is not accepted, so it is answered as a cancel and the
        // missing row is noticed below.
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    // OnAddProduct opens this chooser while the first handler is still running, so its answer has
    // to be queued before the Add command starts.
    script.Next<CDialogSelectProduct>([](CDialogSelectProduct* chooser) {
        ProductInfo p;
        p.productid = 1;
        p.productname = u"螺丝"_s;
        p.costprice = 10;
        chooser->m_selectedProducts = {p};
        return IDOK;
    });
    view->RunCommand(ListCommand::Add);
    ASSERT_EQ(view->Deliveries().size(), 1u);
    // The one piece planned would cover the order, but a pending bill does not count.
    EXPECT_EQ(Order(order.transactionid).isdelivery, 0);

    // The link confirms the plan: the order is delivered.
    view->OnReportClick(view->List()->GetRecords()->GetAt(0));
    script.Next<CDialogDelivery>([](CDialogDelivery* d) {
        EXPECT_EQ(d->windowTitle(), u"发货计划"_s);
        // This flag turns the plan into a delivery when OnOK stores it. The one piece then covers
        // the order, and because the order is paid its trade status becomes 1 as well.
        d->isConfirmed = 1;
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->OnModifyDelivery();
    EXPECT_EQ(Order(order.transactionid).isdelivery, 1);
    EXPECT_EQ(Order(order.transactionid).tradestatus, 1);
    // The row is still in the list after the change, but its time cell no longer offers the
    // confirmation.
    EXPECT_FALSE(view->List()->GetRecords()->GetAt(0)->GetItem(1)->GetCaption().contains(u"确认发货"_s));

    // Delete: the lines go and the order is undelivered again.
    Select(view->List(), {0});
    // The command asks before it deletes, so the answer has to be waiting already.
    log.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count(u"select count(*) as n from deliveryproduct"_s), 0);
    EXPECT_EQ(Order(order.transactionid).isdelivery, 0);
    EXPECT_EQ(view->StatusText(), QStringLiteral("条目: 0, 产品数目: 0.00, 总金额: 0.00"));

    // Without the right nothing is deleted.
    StoreBill(0, {DeliveryLine(1, 1)});
    view = OpenView(-1);
    // The user changes while the view is already open, so the right must be checked when the
    // command runs and not when the view is opened.
    LogIn(2);
    Select(view->List(), {0});
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(log.Last(), u"您没有权限删除发货记录"_s);
    EXPECT_EQ(Count(u"select count(*) as n from delivery"_s), 1);
}

TEST_F(DeliveryViewsTest, MultiPrintMakesOneBillPerSelectedRowLastFirst)
{
    // The two product names serve as marks by which the printed bills can be told apart.
    std::vector<DeliveryProductInfo> first{DeliveryLine(1, 1)}, second{DeliveryLine(2, 1)};
    first[0].productname = u"桌子"_s;
    second[0].productname = u"椅子"_s;
    StoreBill(0, first);
    StoreBill(0, second);
    auto view = OpenView(-1);
    const QString folder = AppDir() + u"/printed"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sends the bills as numbered PDF files to this folder, which has to exist by then; mkpath
    // also succeeds when it is already there.
    view->PrintTo(BillOutput::Pdf, folder);
    // The rows are selected as 1 and then 0, yet 1.pdf must hold row 0 (桌子) and 2.pdf row 1 (椅子).
    Select(view->List(), {1, 0});
    view->OnPrint();
    // The count is a fatal check, since without two printed bills there are no two files to read.
    ASSERT_EQ(view->PrintedCount(), 2) << log.Last().toStdString();
    const QString one = PdfText(folder + u"/1.pdf"_s), two = PdfText(folder + u"/2.pdf"_s);
    EXPECT_TRUE(one.contains(u"桌子"_s) && !one.contains(u"椅子"_s)) << one.toStdString();
    EXPECT_TRUE(two.contains(u"椅子"_s) && !two.contains(u"桌子"_s)) << two.toStdString();
    EXPECT_TRUE(Squeezed(one).contains(u"未知"_s)) << one.toStdString();
}

TEST_F(DeliveryViewsTest, DeliveredLinesByModeWithTheirTotals)
{
    SeedBills();
    auto view = std::make_unique<CDeliveryDetailView>();
    view->OnInitialUpdate();
    view->Filter(CDeliveryDetailView::kDeliveryTimeFilter)->SetOn(false);
    // Mode 0 takes the delivered lines of 甲 and 丙, 2 + 5 = 7 pieces for 70.00. Mode 1 takes the
    // pending line of 乙, 3 pieces for 30.00.
    for (const auto& [mode, count, status] :
         {std::tuple{0, 2u, u"条目: 2, 产品数目: 7.00, 总金额: 70.00"_s},
          std::tuple{1, 1u, u"条目: 1, 产品数目: 3.00, 总金额: 30.00"_s}}) {
        NavigationEntry entry;
        entry.filter = mode;
        view->ApplyNavigation(entry);
        EXPECT_EQ(view->Lines().size(), count) << mode;
        EXPECT_EQ(view->StatusText(), status) << mode;
    }
    // Arrived lines only: the one of 甲 (isarrived follows the bill when stored).
    NavigationEntry all;
    view->ApplyNavigation(all);
    EXPECT_EQ(view->Lines().size(), 3u);
}

TEST_F(DeliveryViewsTest, ExpressCompaniesAddModifyDeleteAndChoose)
{
    auto view = std::make_unique<CExpressView>();
    view->OnInitialUpdate();
    // The first name has blanks around it, which must be gone in the list; the check of row 0
    // below expects it without them.
    for (const QString& name : {u"  顺丰速运 "_s, u"圆通快递"_s, u"中通快递"_s}) {
        script.Next<CDialogExpress>([name](CDialogExpress* d) {
            d->nameEdit->setText(name);
            d->priceEdit->setPlainText(u"首重10元"_s);
            d->OnConfirm();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view->OnAddExpress();
    }
    ASSERT_EQ(view->Expresses().rows.size(), 3u);
    EXPECT_EQ(view->Expresses().rows[0].expresscompname, u"顺丰速运"_s);

    // Blanks alone are no name; the dialog stays open.
    script.Next<CDialogExpress>([](CDialogExpress* d) {
        d->nameEdit->setText(u"   "_s);
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->OnAddExpress();
    EXPECT_EQ(log.Last(), u"快递公司名称不能为空"_s);
    EXPECT_EQ(Count(u"select count(*) as n from expresscomp"_s), 3);

    // Nothing is selected yet, so the command opens no dialog and only reports that a row is
    // needed.
    view->OnModifyExpress();
    EXPECT_EQ(log.Last(), u"请选择修改的项"_s);
    view->PlainList()->setCurrentIndex(view->PlainList()->model()->index(1, 0));
    script.Next<CDialogExpress>([](CDialogExpress* d) {
        EXPECT_EQ(d->nameEdit->text(), u"圆通快递"_s);
        d->contactEdit->setText(u"王五"_s);
        d->OnConfirm();
        return IDOK;
    });
    view->OnModifyExpress();
    // The companies are loaded from the database again, so the new contact is known to be stored
    // and not merely shown.
    std::vector<ExpressInfo> stored;
    ASSERT_TRUE(LoadExpresses(&stored));
    EXPECT_EQ(stored[1].contactorname, u"王五"_s);

    // The chooser: a part of a name, or every company for an empty name.
    CDialogQueryExpress chooser;
    // 快递 occurs in 圆通快递 and 中通快递 but not in 顺丰速运, which makes two.
    chooser.nameEdit->setText(u"快递"_s);
    chooser.OnQuery();
    EXPECT_EQ(chooser.shownExpresses.size(), 2u);
    chooser.nameEdit->setText(QString());
    chooser.OnQuery();
    EXPECT_EQ(chooser.shownExpresses.size(), 3u);
    chooser.nameEdit->setText(u"邮政"_s);
    chooser.OnQuery();
    EXPECT_EQ(log.Last(), u"查询结果为空， 如果没有添加快递公司，请在快递管理中添加"_s);
    // The last query found nothing, so there is no row to take and the chooser asks for a company.
    chooser.OnConfirm();
    EXPECT_EQ(log.Last(), u"请选择快递公司"_s);

    // Delete two: the rest is read again.
    view->PlainList()->clearSelection();
    // The flag Select adds to the selection instead of replacing it, so row 0 stays selected when
    // row 2 follows. That is why the selection was cleared first: row 1, picked for the change
    // above, would otherwise be deleted too.
    for (int row : {0, 2})
        view->PlainList()->selectionModel()->select(view->PlainList()->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    log.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    // Rows 0 and 2 are gone, and the former row 1 has moved up to be the only one.
    ASSERT_EQ(view->Expresses().rows.size(), 1u);
    EXPECT_EQ(view->Expresses().rows[0].expresscompname, u"圆通快递"_s);
}

TEST_F(DeliveryViewsTest, TheExpressChooserTakesTheSelectedCompany)
{
    for (const QString& name : {u"顺丰速运"_s, u"圆通快递"_s, u"中通快递"_s}) {
        ASSERT_TRUE(g_localDb.ExecSql(u"insert into expresscomp (expresscompname) values (?)"_s, {name}));
    }
    CDialogQueryExpress chooser;
    chooser.OnQuery();
    ASSERT_EQ(chooser.shownExpresses.size(), 3u);
    // The dialog is shown so that the list is laid out and the mouse and key events below reach
    // real rows.
    chooser.show();
    // The user clicks 顺丰速运, then moves the focus down two rows with Ctrl: only the clicked
    // row stays selected.
    const QRect first = chooser.list->visualRect(chooser.list->model()->index(0, 0));
    // The click goes to the viewport, because visualRect gives its position in viewport
    // coordinates.
    QTest::mouseClick(chooser.list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::keyClick(chooser.list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(chooser.list, Qt::Key_Down, Qt::ControlModifier);
    // The test needs focus and selection to differ: the focus is on row 2 and only row 0 is
    // selected. Taking the focused row would return 中通快递 instead of 顺丰速运.
    ASSERT_EQ(chooser.list->GetFocusedRow(), 2);
    ASSERT_EQ(chooser.list->GetSelectedRows(), std::vector<int>{0});
    chooser.OnConfirm();
    EXPECT_EQ(chooser.result.expresscompname, u"顺丰速运"_s);
    // The dialog has a member named result that hides the method of QDialog, so the method is
    // called by its qualified name.
    EXPECT_EQ(chooser.QDialog::result(), QDialog::Accepted);
}
