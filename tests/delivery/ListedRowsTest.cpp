/*
 * Checks that after-sales and express commands work from the row as stored, even though the list
 * or tab loaded its copy earlier. One loop runs a table of cases: it empties the four tables, then
 * the case stores a row, fills a list or tab, updates the row behind it by SQL and runs the
 * command. ModifyListedRow serves the views and ModifyTabRow the customer tabs; both queue the
 * scripted editor through ChangeAndConfirm before the command opens it. The loop then reads one
 * column back and looks for stray dialogs and messages.
 */
#include "DeliveryFixture.h"

#include "common/CustomerTabPages.h"
#include "delivery/AfterMarket.h"
#include "delivery/AfterSellPlans.h"
#include "delivery/AfterSellVisits.h"
#include "delivery/ExpressViews.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace {

// A customer editor on a stored customer, as the after-sales tabs see it.
class StoredCustomerEditor : public ICustomerEditorContext
{
public:
    // Must equal the customerid in StoredComplaint and StoredVisit, because ModifyTabRow requires
    // the tab to list exactly one row.
    int CustomerId() const override { return 5; }
    CustomerInfo CurrentCustomer() override
    {
        CustomerInfo c;
        c.customerid = 5;
        return c;
    }
    bool SaveCustomer() override { return true; }
    bool IsReadOnly() const override { return false; }
};

void MakeCurrent(QAbstractItemView* list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

// Uses EXPECT_TRUE because ASSERT macros cannot be used in a function that returns a value; a
// failed store then shows up again as a wrong row count in the helpers.
AfterMarketInfo StoredComplaint()
{
    AfterMarketInfo a;
    a.customerid = 5;
    a.compname = u"甲公司"_s;
    a.contactorname = u"王五"_s;
    a.time = u"2026-03-05"_s;
    a.mergedep = 1;
    EXPECT_TRUE(StoreAfterMarket(a));
    return a;
}

AfterSellReturnInfo StoredVisit()
{
    AfterSellReturnInfo v;
    v.customerid = 5;
    v.tradeid = 9;
    v.compname = u"甲公司"_s;
    v.contactorname = u"王五"_s;
    v.addpersion = u"admin"_s;
    v.returntime = u"2026-03-05"_s;
    EXPECT_TRUE(StoreAfterSellReturn(v, false));
    return v;
}

// The planned day is the day the test's clock is fixed at, and tradeid 9 is the value the reminder
// case later changes to 12.
AfterSellPlanInfo StoredPlan()
{
    AfterSellPlanInfo p;
    p.customerid = 5;
    p.tradeid = 9;
    p.compname = u"甲公司"_s;
    p.contactorname = u"王五"_s;
    p.plantime = u"2026-03-10"_s;
    p.addpersion = u"admin"_s;
    p.appointpersion = u"admin"_s;
    EXPECT_TRUE(StoreAfterSellPlan(p));
    return p;
}

// Answers the next editor of the kind: changes one box and confirms.
template <class Editor> void ChangeAndConfirm(DialogScript& script, std::function<void(Editor*)> change)
{
    // The handler runs later, when the command opens the editor, so it captures change by value.
    // If OnConfirm refuses, the handler answers IDCANCEL, and the case then fails because no row
    // carries the new text.
    script.Next<Editor>([change](Editor* d) {
        change(d);
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
}

// Fills the list, changes its first row in the table behind it, and runs the command on that row
// with the editor changing one box.
template <class View, class Editor>
void ModifyListedRow(DialogScript& script, const QString& changeElsewhere, void (View::*command)(),
                     std::function<void(Editor*)> change)
{
    View view;
    view.OnInitialUpdate();
    // A failed ASSERT here leaves only this helper; the loop still goes on to its own checks for
    // the case.
    ASSERT_EQ(view.Rows().rows.size(), 1u);
    // The update must touch a row. Otherwise list and table would still agree, and the case would
    // pass even if the command started from the list's copy.
    ASSERT_GT(g_localDb.ExecSql(changeElsewhere), 0);
    // The list is not refilled after the update, so the current row still holds the old values
    // when the command starts.
    MakeCurrent(view.PlainList(), 0);
    ChangeAndConfirm<Editor>(script, change);
    (view.*command)();
}

// The same on the first row of a customer editor's tab, which a double click opens.
template <class Page, class Editor>
void ModifyTabRow(DialogScript& script, const QString& caption, const QString& changeElsewhere,
                  void (Page::*command)(int), std::function<void(Editor*)> change)
{
    // Locals are destroyed in reverse order, so customer outlives host and whatever host owns.
    StoredCustomerEditor customer;
    QWidget host;
    // The cast ties the caption to the page class: a caption that produces another kind of page
    // ends the helper at the next check.
    auto* page = dynamic_cast<Page*>(CreateCustomerTabPage(caption, customer, &host));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Rows().rows.size(), 1u);
    ASSERT_GT(g_localDb.ExecSql(changeElsewhere), 0);
    ChangeAndConfirm<Editor>(script, change);
    (page->*command)(0);
}

} // namespace

// A command on a row of an after-sales or express list starts from the row as stored when the
// command starts, not from the list's copy, which is older than the table when another window
// changed the row after the list was filled. Each command changes one box; the column the case
// looks at keeps what was stored meanwhile.
TEST_F(DeliveryTest, AModifiedAfterSalesRowKeepsWhatTheCommandDidNotChange)
{
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    // The row is looked up by the text typed in the editor, so finding it proves the edit was
    // stored, while the column shows whether the change made meanwhile survived it.
    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString row; // the row afterwards
        QString column;
        QString expected;
    };
    const Case cases[] = {
        {"客户投诉: 修改",
         [this] {
             StoredComplaint();
             ModifyListedRow<CAftermarketView, CDialogAferMarket>(
                 script, u"update aftermarket set doneresult = '已换货'"_s,
                 &CAftermarketView::OnModifyAfterMarket,
                 [](CDialogAferMarket* d) { d->donePersonEdit->setText(u"赵六"_s); });
         },
         u"select * from aftermarket where donepers = '赵六'"_s, u"doneresult"_s, u"已换货"_s},
        {"投诉记录 tab: double click",
         [this] {
             StoredComplaint();
             ModifyTabRow<CPageDialogAfterMarket, CDialogAferMarket>(
                 script, u"投诉记录"_s, u"update aftermarket set reason = '包装破损'"_s,
                 &CPageDialogAfterMarket::OnModifyAfterMarket,
                 [](CDialogAferMarket* d) { d->donePersonEdit->setText(u"钱七"_s); });
         },
         u"select * from aftermarket where donepers = '钱七'"_s, u"reason"_s, u"包装破损"_s},
        {"设置售后回访: 修改",
         [this] {
             StoredPlan();
             ModifyListedRow<CAfterSellReturnSet, CDialogAfterSellPlan>(
                 script, u"update aftersellreturnplan set summary = '改到下午'"_s,
                 &CAfterSellReturnSet::OnModifyPlan,
                 [](CDialogAfterSellPlan* d) { d->phoneEdit->setText(u"010-1"_s); });
         },
         u"select * from aftersellreturnplan where phone = '010-1'"_s, u"summary"_s, u"改到下午"_s},
        {"售后回访: 修改",
         [this] {
             StoredVisit();
             ModifyListedRow<CAfterSellReturnView, CDialogAfterSellReturn>(
                 script, u"update aftersellreturn set question = '屏幕有划痕'"_s,
                 &CAfterSellReturnView::OnModifyVisit,
                 [](CDialogAfterSellReturn* d) { d->phoneEdit->setText(u"010-2"_s); });
         },
         u"select * from aftersellreturn where phone = '010-2'"_s, u"question"_s, u"屏幕有划痕"_s},
        {"售后回访记录 tab: double click",
         [this] {
             StoredVisit();
             ModifyTabRow<CPageDialogAfterSellReturn, CDialogAfterSellReturn>(
                 script, u"售后回访记录"_s, u"update aftersellreturn set customersuggest = '上门安装'"_s,
                 &CPageDialogAfterSellReturn::OnModifyVisit,
                 [](CDialogAfterSellReturn* d) { d->phoneEdit->setText(u"010-3"_s); });
         },
         u"select * from aftersellreturn where phone = '010-3'"_s, u"customersuggest"_s, u"上门安装"_s},
        {"售后回访提醒: 添加联系记录",
         [this] {
             // Here the listed row is a plan but the editor stores a visit, so the result is read
             // from the other table. The plan is stored with tradeid 9 and then set to 12; a visit
             // recorded from the list's copy would carry 9.
             StoredPlan();
             ModifyListedRow<CAfterSellPlanRemindView, CDialogAfterSellReturn>(
                 script, u"update aftersellreturnplan set tradeid = 12"_s,
                 &CAfterSellPlanRemindView::OnRecordVisit,
                 [](CDialogAfterSellReturn* d) { d->phoneEdit->setText(u"010-4"_s); });
         },
         u"select * from aftersellreturn where phone = '010-4'"_s, u"tradeid"_s, u"12"_s},
        {"快递公司: 修改",
         [this] {
             // Express companies have no helper of their own, so the row is stored here. A failed
             // ASSERT leaves just this lambda.
             ExpressInfo e;
             e.expresscompname = u"顺丰速运"_s;
             ASSERT_EQ(InsertExpress(e), 1);
             ModifyListedRow<CExpressView, CDialogExpress>(
                 script, u"update expresscomp set expressprice = '首重12元'"_s,
                 &CExpressView::OnModifyExpress,
                 [](CDialogExpress* d) { d->contactEdit->setText(u"孙八"_s); });
         },
         u"select * from expresscomp where contactorname = '孙八'"_s, u"expressprice"_s, u"首重12元"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Rows left by an earlier case would break the next one: the helpers demand exactly one
        // listed row, and the updates have no where clause, so they would change leftovers too.
        for (const char* table : {"aftermarket", "aftersellreturn", "aftersellreturnplan", "expresscomp"})
            ASSERT_TRUE(g_localDb.Execute(u"delete from "_s + QLatin1String(table)));
        c.run();
        // Catches a dialog that no handler was queued for; the next check does the same for
        // message boxes.
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        // Comparing with a one-element list also proves that exactly one row matches, so a command
        // that stored a second copy of the row would fail.
        EXPECT_EQ(ColumnTexts(c.row, c.column), QStringList{c.expected});
    }
}
