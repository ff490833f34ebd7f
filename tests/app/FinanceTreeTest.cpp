// Every finance list opens from the navigation tree of a new data.db, and the dashboard's
// receivables reminder lands on the receivable plans.
#include "NavigationFixture.h"

#include "app/AdView.h"
#include "app/ShellPanes.h"
#include "data/Seeding.h"
#include "finance/YingShouView.h"

#include <set>

namespace {

class FinanceTreeTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The tree as the first start writes it, not the fixture's copy.
        ASSERT_TRUE(g_localDb.Execute(u"delete from treeparametes"_s));
        // The result 1 is required here because the emptied table has to be filled again;
        // otherwise the tests would run on a tree without items.
        ASSERT_EQ(SeedConfigTables(), 1);
    }
};

TEST_F(FinanceTreeTest, EveryFinanceViewOpensFromAFreshTree)
{
    // One click path and what it must open. The mode is compared only for the receivable plans,
    // and -2 is free to mean "no mode" because the plans use -1 to 2.
    struct Case
    {
        const char16_t* path; // captions joined by '>'
        const char16_t* view;
        int mode; // the receivable plans' state filter; -2 for another view
    };
    // Parent captions are listed as well, since they open a view too: 资金账户 opens the same one as
    // its child 账户明细. Under 回款计划 the three children differ only in the filter, 0, 1 and 2.
    const Case cases[] = {
        {u"财务管理", u"CYingShouRecord", -2},
        {u"财务管理>收支流水", u"CYingShouRecord", -2},
        {u"财务管理>应收账款", u"CYingShouView", -1},
        {u"财务管理>应付账款", u"CPayPlanView", -2},
        {u"财务管理>资金账户", u"CBankAccInfoView", -2},
        {u"财务管理>资金账户>账户明细", u"CBankAccInfoView", -2},
        {u"财务管理>资金账户>账户流水", u"CBankAccDetailView", -2},
        {u"财务管理>资金账户>账间转账", u"CBankAccChangeView", -2},
        {u"财务管理>预收预付>预收款", u"CPreShouFuAddView", -2},
        {u"财务管理>预收预付>预付款", u"CPreShouFuAddView", -2},
        {u"办公管理>待办记事", u"CYingShouView", -1},
        {u"办公管理>待办记事>回款计划", u"CYingShouView", -1},
        {u"办公管理>待办记事>回款计划>未完成", u"CYingShouView", 0},
        {u"办公管理>待办记事>回款计划>已完成", u"CYingShouView", 1},
        {u"办公管理>待办记事>回款计划>逾期应收款", u"CYingShouView", 2},
        {u"办公管理>待办记事>收款记录", u"CYingShouRecord", -2},
    };
    MakeFrame();
    // Registered before the first selection, because a selected item can open its view only when
    // the class is known.
    RegisterAllModules();
    frame->show();
    std::set<QString> opened;
    for (const Case& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        Select(path.split(u'>'));
        // Selecting may leave work in the event queue, so the working view is read after it has
        // run.
        QCoreApplication::processEvents();
        EXPECT_EQ(WorkingClass(), QString::fromUtf16(c.view));
        opened.insert(WorkingClass());
        if (c.mode != -2) {
            // The cast fails for any other class, and the assertion then stops the test before
            // mode is read.
            auto* plans = qobject_cast<CYingShouView*>(frame->WorkingView());
            ASSERT_TRUE(plans);
            EXPECT_EQ(plans->mode, c.mode);
        }
    }
    // The reverse check: each of these classes belongs to the finance module and was reached by at
    // least one path above.
    for (const char* view : {"CBankAccInfoView", "CBankAccChangeView", "CBankAccDetailView", "CYingShouView",
                             "CPayPlanView", "CYingShouRecord", "CPreShouFuAddView"}) {
        EXPECT_EQ(ViewClassModule(QLatin1String(view)), PeltoModule::Finance) << view;
        EXPECT_TRUE(opened.count(QLatin1String(view))) << view;
    }
    // An item whose view cannot be opened might only show a message, so the log must stay empty
    // over all paths.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

TEST_F(FinanceTreeTest, TheReceivablesReminderLandsOnTheReceivablePlans)
{
    // Builds the complete shell here, since the reminder needs the dashboard and the tree side by
    // side in one frame.
    frame = std::make_unique<CMainFrame>();
    RegisterAllModules();
    InstallShellPanes(frame.get());
    CAdView* ad = AdViewOf(frame.get());
    ASSERT_TRUE(ad);
    QStringList requested;
    QObject::connect(frame.get(), &CMainFrame::navigationRequested,
                     [&requested](const QString& caption) { requested << caption; });
    ad->OnDblclkReminderList(2); // 应收账款
    Flush();
    // The fresh tree has an item 回款计划, so the first request succeeds and no second one for 应收账款
    // follows.
    EXPECT_EQ(requested, QStringList{u"回款计划"_s});
    EXPECT_EQ(WorkingClass(), u"CYingShouView"_s);
}

} // namespace
