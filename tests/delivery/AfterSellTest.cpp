/*
 * Checks visits, plans, the plan reminder and the visits tab of the customer editor, and how one
 * leads to the next. A visit with a next contact stores a plan, the reminder shows plans that are
 * due, and recording a visit from there finishes the plan and may store another. The tests open
 * the views on stored rows, queue the answers for editors and questions before the action that
 * needs them, and then compare the list texts with the tables. The clock stands at 2026-03-10,
 * from which the due days are counted.
 */
#include "DeliveryFixture.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "delivery/AfterSellPlans.h"
#include "delivery/AfterSellVisits.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <memory>

namespace {

// Stands in for the customer editor around the visits tab and can store a new customer, so that a
// visit can be added before the customer has an id.
class VisitEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    // Writes the new id back into customer, where the tab finds it afterwards. If the insert
    // fails, the id stays as it was and false is returned.
    bool SaveCustomer() override
    {
        if (g_localDb.ExecSql(u"insert into customers (companyname, contactor) values(?, ?)"_s,
                              {customer.companyname, customer.contactor}) != 1)
            return false;
        customer.customerid = static_cast<int>(GetLastInsertId());
        return true;
    }
    bool IsReadOnly() const override { return false; }

    CustomerInfo customer;
};

class AfterSellTest : public DeliveryTest
{
protected:
    // Status 0 is an open plan, 1 a finished one. The appointee is entered as creator too, so a
    // plan for another member has no link to the user at all. The record returned carries the id
    // it was stored under.
    static AfterSellPlanInfo Plan(const QString& plantime, int status = 0,
                                  const QString& appointee = u"admin"_s, const QString& company = u"甲公司"_s)
    {
        AfterSellPlanInfo p;
        p.customerid = 3;
        p.tradeid = 9;
        p.compname = company;
        p.contactorname = u"王五"_s;
        p.plantime = plantime;
        p.status = status;
        p.addpersion = appointee;
        p.appointpersion = appointee;
        EXPECT_TRUE(StoreAfterSellPlan(p));
        return p;
    }

    // Has a date for the next contact but does not tick it, and passes false to the store, so no
    // plan comes with it.
    static AfterSellReturnInfo Visit(int customerid, const QString& company, const QString& member)
    {
        AfterSellReturnInfo v;
        v.customerid = customerid;
        v.compname = company;
        v.contactorname = u"王五"_s;
        v.addpersion = member;
        v.returntime = u"2026-03-05"_s;
        v.nextcontacttime = u"2026-03-06"_s;
        EXPECT_TRUE(StoreAfterSellReturn(v, false));
        return v;
    }

    // Answers the next visit editor: ticks "下次联系" on the day given (none: unticked).
    void ConfirmVisit(const QDate& next = {})
    {
        // Only queues the answer, so it has to be called before the action that opens the editor.
        // The day is captured by value because the handler runs after this method has returned.
        script.Next<CDialogAfterSellReturn>([next](CDialogAfterSellReturn* d) {
            d->nextContactCheck->setChecked(next.isValid());
            // When unticked, the picker keeps the day it was opened with.
            if (next.isValid())
                d->nextContactPicker->setDate(next);
            d->OnConfirm();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    }

    // Reads the texts as the list shows them, row by row, which covers the formatting and the
    // order; a list without rows gives an empty result.
    static QStringList Column(CStripeListCtrl* list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list->GetItemCount(); ++r)
            texts << list->GetItemText(r, column);
        return texts;
    }

    // Modifying a visit and recording one for a plan both work on the current row, not on a
    // selection.
    static void MakeCurrent(CListPage& page, int row)
    {
        page.PlainList()->setCurrentIndex(page.PlainList()->model()->index(row, 0));
    }

    // Counts finished and open plans alike, so the number grows with every plan stored and does
    // not fall when one is finished.
    static int Plans() { return Count(u"select count(*) as n from aftersellreturnplan"_s); }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

} // namespace

TEST_F(AfterSellTest, TheVisitEditorStartsPlainRefusesNoCustomerAndReadsAStoredVisit)
{
    CDialogAfterSellReturn fresh;
    fresh.OnInitDialog();
    for (QComboBox* rating : fresh.ratingCombos)
        EXPECT_EQ(rating->currentText(), u"好"_s);
    // The contact cannot be typed in by the user, but setText still works on a disabled field,
    // which the tests use to fill it.
    EXPECT_FALSE(fresh.contactEdit->isEnabled());
    EXPECT_TRUE(fresh.nextContactPicker->isHidden());
    // Blanks alone count as no customer.
    fresh.contactEdit->setText(u"   "_s);
    fresh.OnConfirm();
    EXPECT_EQ(log.Last(), u"请选择客户"_s);
    EXPECT_NE(fresh.result(), QDialog::Accepted);

    AfterSellReturnInfo stored;
    stored.aftersellreturnid = 4;
    stored.contactorname = u"王五"_s;
    stored.productprotect = u"较"_s; // the entry beginning with it
    stored.service = u"未知"_s;      // no entry: "好" stays
    // Unreadable, so the picker shows today and confirming stores 2026-03-10.
    stored.returntime = u"不是日期"_s;
    stored.addpersion = u"张三"_s;
    stored.nextcontact = 1;
    stored.nextcontacttime = u"2026-04-01"_s;
    CDialogAfterSellReturn edit;
    // As the controls are filled from the record in OnInitDialog, the flag and the visit must be
    // set before it.
    edit.isModify = 1;
    edit.visit = stored;
    edit.OnInitDialog();
    EXPECT_EQ(edit.ratingCombos[0]->currentText(), u"较好"_s);
    // The last of the checked ratings is the one for service, whose stored text matches no entry.
    EXPECT_EQ(edit.ratingCombos[4]->currentText(), u"好"_s);
    EXPECT_EQ(edit.visitDatePicker->date(), QDate(2026, 3, 10));
    EXPECT_FALSE(edit.nextContactPicker->isHidden());
    edit.nextContactCheck->setChecked(false);
    edit.OnConfirm();
    ASSERT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.visit.aftersellreturnid, 4);
    EXPECT_EQ(edit.visit.addpersion, u"张三"_s); // a visit keeps its creator
    EXPECT_EQ(edit.visit.returntime, u"2026-03-10"_s);
    EXPECT_EQ(edit.visit.nextcontact, 0);
    EXPECT_EQ(edit.visit.nextcontacttime, u"2026-04-01"_s); // written even when not ticked
}

TEST_F(AfterSellTest, AVisitPlansItsNextContactOnlyWhenItIsNewOrMoved)
{
    auto view = std::make_unique<CAfterSellReturnView>();
    view->OnInitialUpdate();

    // The first confirmation stores a visit with its next contact on 12 March; the modifications
    // below all start from it.
    script.Next<CDialogAfterSellReturn>([](CDialogAfterSellReturn* d) {
        d->contactEdit->setText(u"王五"_s);
        d->companyEdit->setText(u"甲公司"_s);
        d->nextContactCheck->setChecked(true);
        d->nextContactPicker->setDate(QDate(2026, 3, 12));
        d->OnConfirm();
        return IDOK;
    });
    view->OnAddVisit();
    ASSERT_EQ(view->Rows().rows.size(), 1u);
    EXPECT_GT(view->Rows().rows[0].aftersellreturnid, 0);
    // The result stays in g_localDb, and the fields below are read from it, so no other query may
    // run before the last of them.
    ASSERT_TRUE(g_localDb.ExecQuery(u"select * from aftersellreturnplan"_s));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    QString plantime, addpersion, appointpersion;
    // Starts at a value no plan has here, so a field that was not read cannot pass for the
    // expected 0.
    int status = -1;
    g_localDb.GetStringField(u"plantime"_s, &plantime);
    g_localDb.GetStringField(u"addpersion"_s, &addpersion);
    g_localDb.GetStringField(u"appointpersion"_s, &appointpersion);
    g_localDb.GetIntField(u"status"_s, &status);
    EXPECT_EQ(plantime, u"2026-03-12"_s);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(addpersion, u"admin"_s);
    EXPECT_EQ(appointpersion, u"admin"_s);

    // Each confirmed modification: a plan only when the next contact is newly ticked or moved.
    struct Case
    {
        const char* what;
        QDate next; // invalid: unticked
        // The total so far, not the plans added by this case.
        int plansAfter;
        const char16_t* shown;
    };
    // The order matters, as each case starts from what the one before it stored. The last case
    // uses the same day as "moved again", so the fourth plan comes from the new tick alone:
    // unticking in between had ended the contact but left its plan.
    const Case cases[] = {
        {"unchanged", QDate(2026, 3, 12), 1, u"2026-03-12"},
        {"moved", QDate(2026, 3, 15), 2, u"2026-03-15"},
        {"moved again", QDate(2026, 3, 16), 3, u"2026-03-16"},
        {"unticked", QDate(), 3, u"不联系"},
        {"ticked again", QDate(2026, 3, 16), 4, u"2026-03-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCurrent(*view, 0); // each store fills the list again, which leaves nothing selected
        ConfirmVisit(c.next);
        view->OnModifyVisit();
        EXPECT_EQ(Plans(), c.plansAfter);
        // Column 15 shows the day of the next contact, or "不联系" while it is not ticked.
        EXPECT_EQ(Column(view->PlainList(), 15), QStringList{QString::fromUtf16(c.shown)});
    }
    // Five modifications have rewritten the same visit and added none.
    EXPECT_EQ(Count(u"select count(*) as n from aftersellreturn"_s), 1);

    // Deleting the visit leaves its plans.
    view->PlainList()->selectionModel()->select(view->PlainList()->model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    log.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count(u"select count(*) as n from aftersellreturn"_s), 0);
    EXPECT_TRUE(view->Rows().rows.empty());
    EXPECT_EQ(Plans(), 4);

    // Nothing remembered: the modification asks for a row.
    view->OnModifyVisit();
    EXPECT_EQ(log.Last(), u"请选择需要修改的列"_s);
}

TEST_F(AfterSellTest, AVisitAndItsPlanAreStoredTogetherOrNotAtAll)
{
    AfterSellReturnInfo visit;
    visit.contactorname = u"王五"_s;
    visit.nextcontact = 1;
    visit.nextcontacttime = u"2026-03-12"_s;
    {
        // Makes the database refuse new plans until the end of this block, so the visit itself
        // could be stored and only its plan fails.
        RefusingTrigger refuse(u"before insert on aftersellreturnplan"_s);
        EXPECT_FALSE(StoreAfterSellReturn(visit, true));
    }
    // The failed store must not leave an id behind, so that the same record can be stored as a new
    // visit below.
    EXPECT_EQ(visit.aftersellreturnid, 0);
    EXPECT_EQ(Count(u"select count(*) as n from aftersellreturn"_s), 0);
    EXPECT_TRUE(StoreAfterSellReturn(visit, true));
    EXPECT_GT(visit.aftersellreturnid, 0);
    EXPECT_EQ(Plans(), 1);
}

TEST_F(AfterSellTest, ThePlanEditorNeedsAnOrderAndStoresTheDayAlone)
{
    // The appointee: one of the members the user may see, himself at first.
    DeptMemberInfo other, me;
    other.name = u"张三"_s;
    me.name = u"admin"_s;
    g_currentUser.allMembers = {other, me};
    CDialogAfterSellPlan fresh;
    fresh.OnInitDialog();
    EXPECT_EQ(fresh.appointCombo->count(), 2);
    EXPECT_EQ(fresh.appointCombo->currentText(), u"admin"_s);
    EXPECT_EQ(fresh.statusCombo->currentText(), u"未完成"_s);
    // No order is set yet, so there is nothing to open and only the message appears.
    fresh.OnViewTransaction();
    EXPECT_EQ(log.Last(), u"没有关联的交易"_s);
    fresh.OnConfirm();
    EXPECT_EQ(log.Last(), u"交易记录不能为空"_s);
    EXPECT_NE(fresh.result(), QDialog::Accepted);

    // A finished plan due at a time of day: opened on that day, saved back unfinished as the day.
    AfterSellPlanInfo stored = Plan(u"2026-03-20 14:30:00"_s, 1);
    CDialogAfterSellPlan edit;
    edit.isModify = 1;
    edit.plan = stored;
    edit.OnInitDialog();
    EXPECT_EQ(edit.planDatePicker->date(), QDate(2026, 3, 20));
    EXPECT_EQ(edit.statusCombo->currentText(), u"已完成"_s);
    // Entry 0 is "未完成", and the position in the box is what is stored as the status.
    edit.statusCombo->setCurrentIndex(0);
    edit.OnConfirm();
    ASSERT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.plan.plantime, u"2026-03-20"_s);
    EXPECT_EQ(edit.plan.status, 0);
    EXPECT_EQ(edit.plan.tradeid, 9);

    // The plan list: an added plan stands at the end until the next header click.
    Plan(u"2026-03-11"_s, 0, u"admin"_s, u"乙公司"_s);
    auto view = std::make_unique<CAfterSellReturnSet>();
    view->OnInitialUpdate();
    EXPECT_EQ(Column(view->PlainList(), 1), (QStringList{u"甲公司"_s, u"乙公司"_s}));
    // Confirming the editor above changed only its own record. Nobody stored it, so 甲公司 still
    // reads finished here.
    EXPECT_EQ(Column(view->PlainList(), 5), (QStringList{u"已完成"_s, u"未完成"_s}));
    script.Next<CDialogAfterSellPlan>([](CDialogAfterSellPlan* d) {
        // Takes the place of choosing an order; without it the confirmation would be refused as
        // above.
        d->tradeId = 9;
        d->companyEdit->setText(u"丙公司"_s);
        d->OnConfirm();
        return IDOK;
    });
    view->OnAddPlan();
    EXPECT_EQ(Column(view->PlainList(), 1), (QStringList{u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}));
    EXPECT_EQ(Plans(), 3);
    // After the new plan was added no row is current, so modifying asks for one.
    view->OnModifyPlan();
    EXPECT_EQ(log.Last(), u"请选择修改的项"_s);
}

TEST_F(AfterSellTest, TheReminderShowsTheUsersPlansDueWithinTheDays)
{
    // With 3 days the reminder covers 10 to 13 March, both included. The plan at 23:00 on the 13th
    // still counts, as only the day matters, while the 14th is too late. Left out as well are the
    // open plan of yesterday, the one without a date and the one of another member.
    Plan(u"2026-03-10"_s, 0, u"admin"_s, u"今天"_s);
    Plan(u"2026-03-13 23:00:00"_s, 0, u"admin"_s, u"第三天"_s);
    Plan(u"2026-03-14"_s, 0, u"admin"_s, u"第四天"_s);
    Plan(u"2026-03-09"_s, 0, u"admin"_s, u"昨天"_s);
    Plan(u"2026-03-11"_s, 1, u"admin"_s, u"已完成"_s);
    Plan(QString(), 0, u"admin"_s, u"无日期"_s);
    Plan(u"2026-03-10"_s, 0, u"张三"_s, u"别人的"_s);

    auto view = std::make_unique<CAfterSellPlanRemindView>();
    view->OnInitialUpdate();
    // The number of days when none has been saved yet.
    EXPECT_EQ(view->DaysBox()->value(), 3);
    struct Case
    {
        int days;
        bool finished;
        QStringList shown;
        const char16_t* count;
    };
    // With 0 days only today is left, and with -1 not even today, so nothing is shown although
    // finished plans are asked for. Ticking the box adds the finished plan of the 11th but removes
    // none of the open ones.
    const Case cases[] = {
        {3, false, {u"今天"_s, u"第三天"_s}, u"总共计划数目为: 2, 已完成: 0, 未完成: 2"},
        {3, true, {u"今天"_s, u"第三天"_s, u"已完成"_s}, u"总共计划数目为: 3, 已完成: 1, 未完成: 2"},
        {0, false, {u"今天"_s}, u"总共计划数目为: 1, 已完成: 0, 未完成: 1"},
        {-1, true, {}, u"总共计划数目为: 0, 已完成: 0, 未完成: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        view->DaysBox()->setValue(c.days);
        view->FinishedBox()->setChecked(c.finished);
        view->OnQuery();
        QStringList shown = Column(view->PlainList(), 1);
        // The order of the rows is not under test here, so both sides are sorted before they are
        // compared.
        shown.sort();
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(view->StatusText(), QString::fromUtf16(c.count));
    }

    // N survives the view; the box does not.
    view->DaysBox()->setValue(5);
    view->close();
    view.reset();
    // Read from the file after the view is gone. The default of 0 makes sure that a missing entry
    // cannot pass for the 5.
    EXPECT_EQ(GetProfileInt(ConfigPath(u"AftersellRemind.ini"_s), u"baseinfo"_s, u"day"_s, 0), 5);
}

TEST_F(AfterSellTest, RecordingAVisitForAPlanFinishesItAndPlansTheNextContact)
{
    // Due today, so the reminder lists it as soon as it opens.
    const AfterSellPlanInfo plan = Plan(u"2026-03-10"_s);
    auto view = std::make_unique<CAfterSellPlanRemindView>();
    view->OnInitialUpdate();
    view->OnRecordVisit();
    EXPECT_EQ(log.Last(), u"请选择待联系的客户"_s);

    MakeCurrent(*view, 0);
    script.Next<CDialogAfterSellReturn>([](CDialogAfterSellReturn* d) {
        // The plan hands its customer over to the editor, so only the next contact has to be
        // filled in.
        EXPECT_EQ(d->companyEdit->text(), u"甲公司"_s);
        EXPECT_EQ(d->contactEdit->text(), u"王五"_s);
        d->nextContactCheck->setChecked(true);
        d->nextContactPicker->setDate(QDate(2026, 3, 17));
        d->OnConfirm();
        return IDOK;
    });
    view->OnRecordVisit();
    ASSERT_TRUE(g_localDb.ExecQuery(u"select customerid, tradeid from aftersellreturn"_s));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    int customerid = 0, tradeid = 0;
    g_localDb.GetIntField(u"customerid"_s, &customerid);
    g_localDb.GetIntField(u"tradeid"_s, &tradeid);
    // Customer 3 and order 9 were entered nowhere in the editor; the visit has taken both over
    // from the plan.
    EXPECT_EQ(customerid, 3);
    EXPECT_EQ(tradeid, 9);
    // Count returns the column n of the one row found, which here is the status rather than a
    // number of rows.
    EXPECT_EQ(Count(u"select status as n from aftersellreturnplan where aftersellreturnplanid = ?"_s,
                    {plan.aftersellreturnplanid}),
              1);
    EXPECT_EQ(Count(u"select count(*) as n from aftersellreturnplan where status = 0 and plantime = ?"_s,
                    {u"2026-03-17"_s}),
              1);
    // The plan stays, finished, until the next refresh; the new one shows only then.
    EXPECT_EQ(Column(view->PlainList(), 5), QStringList{u"已完成"_s});
    view->OnQuery();
    // Empty for two reasons: the finished plan is hidden while the box is not ticked, and the new
    // one on the 17th lies beyond the last day shown, 10 + 3 = 13 March.
    EXPECT_TRUE(view->Rows().rows.empty());
}

TEST_F(AfterSellTest, TheCustomerTabListsTheCustomersVisitsAndKnowsTheIdAfterAnEarlySave)
{
    Visit(5, u"甲公司"_s, u"admin"_s);
    // Entered by another member than the user, yet the tab lists it too; only the customer
    // decides.
    Visit(5, u"甲公司"_s, u"李四"_s);
    Visit(6, u"乙公司"_s, u"admin"_s);
    VisitEditor editor;
    editor.customer.customerid = 5;
    QWidget host;
    auto* page =
        dynamic_cast<CPageDialogAfterSellReturn*>(CreateCustomerTabPage(u"售后回访记录"_s, editor, &host));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Rows().rows.size(), 2u);

    // A new customer is stored first; the visit carries its id, its next contact is planned.
    VisitEditor fresh;
    fresh.customer.companyname = u"丙公司"_s;
    fresh.customer.contactor = u"赵六"_s;
    auto* newPage =
        dynamic_cast<CPageDialogAfterSellReturn*>(CreateCustomerTabPage(u"售后回访记录"_s, fresh, &host));
    ASSERT_NE(newPage, nullptr);
    // The question about storing the customer comes first, the visit editor second, so both
    // answers have to be ready before OnAddVisit.
    log.Answer(IDYES);
    ConfirmVisit(QDate(2026, 3, 20));
    newPage->OnAddVisit();
    // Stops here if the customer was not stored, as the comparisons below would then mean nothing.
    ASSERT_GT(fresh.customer.customerid, 0);
    ASSERT_EQ(newPage->Rows().rows.size(), 1u);
    EXPECT_EQ(newPage->Rows().rows[0].customerid, fresh.customer.customerid);
    EXPECT_EQ(newPage->Rows().rows[0].contactorname, u"赵六"_s);
    EXPECT_EQ(Column(newPage->PlainList(), 15), QStringList{u"2026-03-20"_s});
    EXPECT_EQ(Count(u"select count(*) as n from aftersellreturnplan where customerid = ?"_s,
                    {fresh.customer.customerid}),
              1);

    // Modifying it twice with the date unchanged plans nothing more.
    ConfirmVisit(QDate(2026, 3, 20));
    newPage->OnModifyVisit(0);
    ConfirmVisit(QDate(2026, 3, 20));
    newPage->OnModifyVisit(0);
    EXPECT_EQ(Plans(), 1);
}

TEST_F(AfterSellTest, VisitDatesSortAsATotalOrder)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        // The expected result is exactly -1, 0 or 1; the third argument, when set, turns the order
        // round.
        int cmp; // flag clear
    };
    // Within one day the time decides: 08:00 comes after a bare date, which counts as the start of
    // the day. Empty text comes before any date, and unreadable text ranks equal to empty.
    const Case cases[] = {
        {u"2026-03-01", u"2026-03-02", -1},
        {u"2026-03-02 08:00:00", u"2026-03-02", 1},
        {u"", u"2026-03-02", -1},
        {u"不是日期", u"", 0},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(CompareStoredTimes(a, b, false), c.cmp) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(CompareStoredTimes(a, b, true), -c.cmp);
        // Swapping the two values must turn the sign round. A sort relies on that, and a
        // comparison that broke it could leave the rows in any order.
        EXPECT_EQ(CompareStoredTimes(b, a, false), -c.cmp);
    }
}
