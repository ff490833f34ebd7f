/*
 * Checks the complaint editor, the complaint list and the complaints tab of the customer editor
 * against rows in the local database. Each test stores its rows first and then opens a view or
 * tab, which reads them on opening. An editor that a view or tab opens is answered by a handler
 * queued in script, and a yes/no question by log.Answer, so both must be queued before the call
 * that leads to them. log.Last() then tells which message was shown.
 */
#include "DeliveryFixture.h"

#include "common/BillPrinting.h"
#include "common/CustomerTabPages.h"
#include "common/hooks/CustomerDialogs.h"
#include "delivery/AfterMarket.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Stands in for the customer editor around a tab. The tab works on this object itself, so a test
// can look at customer and saves after the tab has acted.
class ComplaintEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    // Stores only the two names. The new id comes from GetLastInsertId, so no other insert may run
    // in between; on failure customerid keeps its old value.
    bool SaveCustomer() override
    {
        ++saves;
        if (g_localDb.ExecSql(QStringLiteral("insert into customers (companyname, contactor) values(?, ?)"),
                              {customer.companyname, customer.contactor}) != 1)
            return false;
        customer.customerid = static_cast<int>(GetLastInsertId());
        return true;
    }
    bool IsReadOnly() const override { return false; }

    CustomerInfo customer;
    // Raised before the insert is tried, so failed attempts count too.
    int saves = 0;
};

class AfterMarketTest : public DeliveryTest
{
protected:
    // The urgency counts from 1: a 3 reads "非常紧急" in the list, and a 2 checks urgencyRadios[1] in
    // the editor. A failed store marks the test as failed but does not stop it.
    static AfterMarketInfo Complaint(int customerid, const QString& company, const QString& member,
                                     int urgency = 1)
    {
        AfterMarketInfo a;
        a.customerid = customerid;
        a.compname = company;
        a.contactorname = QStringLiteral("联系人");
        a.member = member;
        a.mergedep = urgency;
        a.time = QStringLiteral("2026-03-05");
        a.status = QStringLiteral("未处理");
        EXPECT_TRUE(StoreAfterMarket(a));
        return a;
    }

    // Keeps the order of the rows, so a comparison checks the sorting as well as the content.
    static QStringList Companies(CPlainRecords<AfterMarketInfo>& rows)
    {
        QStringList names;
        for (const AfterMarketInfo& a : rows.rows)
            names << a.compname;
        return names;
    }

    // Makes 2026-03-10 today, the day expected wherever the editor has no readable date of its
    // own.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

} // namespace

TEST_F(AfterMarketTest, TheEditorStartsPlainAndKeepsWhatItWasGiven)
{
    CDialogAferMarket fresh;
    fresh.OnInitDialog();
    EXPECT_EQ(fresh.typeCombo->currentText(), QStringLiteral("产品发货"));
    EXPECT_EQ(fresh.statusCombo->currentText(), QStringLiteral("未处理"));
    EXPECT_TRUE(fresh.urgencyRadios[0]->isChecked());
    EXPECT_EQ(fresh.timePicker->date(), QDate(2026, 3, 10));
    // Company and contact are both still empty, so the confirmation is refused and the dialog is
    // not accepted.
    fresh.OnConfirm();
    EXPECT_EQ(log.Last(), QStringLiteral("联系人姓名与单位名称不能为空"));
    EXPECT_NE(fresh.result(), QDialog::Accepted);

    AfterMarketInfo stored;
    stored.aftermarketid = 7;
    stored.compname = QStringLiteral("甲公司");
    stored.mergedep = 2;
    // Text that is no date makes the picker fall back to today, and confirming then writes
    // 2026-03-10 over it.
    stored.time = QStringLiteral("不是日期");
    // Only the beginning of an entry: the editor picks "服务投诉" for it.
    stored.type = QStringLiteral("服务");
    // Does not survive the confirmation, which puts the logged-in user in its place.
    stored.member = QStringLiteral("张三");
    CDialogAferMarket edit;
    // Both the flag and the record must be set before OnInitDialog, which fills the controls from
    // them.
    edit.isModify = 1;
    edit.afterMarketInfo = stored;
    edit.OnInitDialog();
    EXPECT_TRUE(edit.urgencyRadios[1]->isChecked());
    EXPECT_EQ(edit.typeCombo->currentText(), QStringLiteral("服务投诉"));
    EXPECT_EQ(edit.statusCombo->currentText(), QStringLiteral("未处理"));
    edit.donePersonEdit->setText(QStringLiteral("  王五 "));
    edit.OnConfirm();
    ASSERT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.afterMarketInfo.aftermarketid, 7);
    EXPECT_EQ(edit.afterMarketInfo.mergedep, 2);
    EXPECT_EQ(edit.afterMarketInfo.donepers, QStringLiteral("王五"));
    EXPECT_EQ(edit.afterMarketInfo.time, QStringLiteral("2026-03-10"));
    EXPECT_EQ(edit.afterMarketInfo.member, QStringLiteral("admin"));

    // The byte limits count a Chinese character twice.
    CDialogAferMarket longName;
    longName.OnInitDialog();
    // 101 characters count as 202 bytes, just over the limit of 200.
    longName.companyEdit->setText(QString(101, QChar(0x7532)));
    longName.OnConfirm();
    EXPECT_EQ(log.Last(), QStringLiteral("Please enter no more than 200 characters."));
}

TEST_F(AfterMarketTest, TheListShowsEveryComplaintPrintsOneAndAsksForARow)
{
    Complaint(1, QStringLiteral("甲公司"), QStringLiteral("admin"));
    Complaint(2, QStringLiteral("乙公司"), QStringLiteral("李四"), 3);
    LogIn(2);
    auto view = std::make_unique<CAftermarketView>();
    view->OnInitialUpdate();
    view->resize(900, 500);
    view->show();
    // Lets the show and the layout happen, so that the viewport has its real height when the point
    // below the rows is computed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Companies(view->AfterMarkets()),
              (QStringList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    EXPECT_EQ(view->PlainList()->model()->index(1, 6).data().toString(), QStringLiteral("非常紧急"));

    // Printing the current complaint: its urgency in words.
    view->PlainList()->setCurrentIndex(view->PlainList()->model()->index(1, 0));
    const QString pdf = AppDir() + QStringLiteral("/complaint.pdf");
    // Must come before OnPrint: it sends the output to a file whose text can be read back.
    view->PrintTo(BillOutput::Pdf, pdf);
    view->OnPrint();
    const QString text = Squeezed(PdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("乙公司"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("非常紧急"))) << text.toStdString();

    // A double click below the rows asks for one.
    QWidget* viewport = view->PlainList()->viewport();
    const QPoint below(5, viewport->height() - 3);
    // On a row the double click would open an editor instead of asking for a row, so the point has
    // to be proved empty first.
    ASSERT_FALSE(view->PlainList()->indexAt(below).isValid());
    QMouseEvent click(QEvent::MouseButtonDblClick, below, viewport->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &click);
    EXPECT_EQ(log.Last(), QStringLiteral("请选择售后记录"));

    // The row menu: "售后详情" opens the complaint under the pointer.
    MenuScript menus;
    menus.Pick(QStringLiteral("售后详情"));
    // Cancelling leaves the stored complaint as it is for the deletion below.
    script.Next<CDialogAferMarket>([](CDialogAferMarket* d) {
        EXPECT_EQ(d->companyEdit->text(), QStringLiteral("乙公司"));
        return IDCANCEL;
    });
    view->OnListRightClick(view->PlainList()->visualRect(view->PlainList()->model()->index(1, 0)).center());
    ASSERT_EQ(menus.Offered().size(), 1u);
    EXPECT_EQ(menus.Offered()[0], (QStringList{QStringLiteral("售后详情"), QStringLiteral("客户详情"),
                                               QStringLiteral("导出到Excel")}));
    EXPECT_EQ(script.Count(), 1);

    // Deleting asks first, then reads the rest again.
    view->PlainList()->clearSelection();
    view->PlainList()->selectionModel()->select(view->PlainList()->model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    log.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Companies(view->AfterMarkets()), QStringList{QStringLiteral("乙公司")});
}

TEST_F(AfterMarketTest, TheDateColumnSortsByDay)
{
    // Dates as an older program stored them ("2026-3-5"), sorted by day in both directions.
    const struct
    {
        const char* company;
        // Compared as text, "2026-10-01" would come before "2026-3-5" because '1' is less than
        // '3'; by day, 5 March comes first.
        const char* day;
    } stored[] = {{"甲公司", "2026-10-01"}, {"乙公司", "2026-3-5"}, {"丙公司", "2025-12-31"}};
    for (const auto& s : stored) {
        Complaint(1, QString::fromUtf8(s.company), QStringLiteral("admin"));
        // Complaint() stores a fixed day, so the old spelling is written straight into the table.
        // The company is the key here, so each name may occur only once.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update aftermarket set time = ? where compname = ?"),
                                      {QString::fromLatin1(s.day), QString::fromUtf8(s.company)}));
    }
    LogIn(-1);
    CAftermarketView view;
    view.OnInitialUpdate();
    const QStringList byDay{QStringLiteral("丙公司"), QStringLiteral("乙公司"), QStringLiteral("甲公司")};
    const QStringList latestFirst(byDay.rbegin(), byDay.rend());
    view.AfterMarkets().OnHeaderClick(5); // 处理日期
    const QStringList first = Companies(view.AfterMarkets());
    // Either direction is accepted for the first click; the second click must then give exactly
    // the reverse.
    EXPECT_TRUE(first == byDay || first == latestFirst) << first.join(u' ').toStdString();
    view.AfterMarkets().OnHeaderClick(5);
    EXPECT_EQ(Companies(view.AfterMarkets()), first == byDay ? latestFirst : byDay);
}

TEST_F(AfterMarketTest, TheCustomerTabListsItsComplaintsAndKnowsTheIdAfterAnEarlySave)
{
    Complaint(5, QStringLiteral("甲公司"), QStringLiteral("admin"));
    Complaint(5, QStringLiteral("甲公司"), QStringLiteral("admin"));
    Complaint(6, QStringLiteral("乙公司"), QStringLiteral("admin"));
    ComplaintEditor editor;
    editor.customer.customerid = 5;
    QWidget host;
    // The factory returns a general page; the cast yields null if the caption gave another kind,
    // which the assertion below catches before the page is used.
    auto* page = dynamic_cast<CPageDialogAfterMarket*>(
        CreateCustomerTabPage(QStringLiteral("投诉记录"), editor, &host));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->AfterMarkets().rows.size(), 2u);
    EXPECT_EQ(page->StatusText(), QStringLiteral("售后次数为: 2"));

    // A new customer is stored first; the complaint carries its new id.
    ComplaintEditor fresh;
    fresh.customer.companyname = QStringLiteral("丙公司");
    fresh.customer.contactor = QStringLiteral("赵六");
    auto* newPage = dynamic_cast<CPageDialogAfterMarket*>(
        CreateCustomerTabPage(QStringLiteral("投诉记录"), fresh, &host));
    ASSERT_NE(newPage, nullptr);
    // Answers the question asked before the unsaved customer is stored; only after that does the
    // complaint editor open.
    log.Answer(IDYES);
    script.Next<CDialogAferMarket>([](CDialogAferMarket* d) {
        EXPECT_EQ(d->companyEdit->text(), QStringLiteral("丙公司"));
        // Confirming without typing works because company and contact are both filled in from the
        // customer.
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    newPage->OnAddAfterMarket();
    EXPECT_EQ(fresh.saves, 1);
    ASSERT_EQ(newPage->AfterMarkets().rows.size(), 1u);
    EXPECT_EQ(newPage->AfterMarkets().rows[0].customerid, fresh.customer.customerid);
    EXPECT_GT(newPage->AfterMarkets().rows[0].aftermarketid, 0);
    EXPECT_EQ(newPage->StatusText(), QStringLiteral("售后次数为: 1"));
}
