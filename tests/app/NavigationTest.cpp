#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "app/SetView.h"
#include "common/ModulePlaceholder.h"
#include "common/ViewRegistry.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include "NavigationFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;
#include <set>

namespace {

TEST_F(NavigationTest, WithoutShowKeysEveryRowShowsInTheSeededOrder)
{
    MakeFrame();
    ASSERT_TRUE(g_localDb.ExecQuery(u"select count(*) as n from treeparametes"_s));
    int rows = 0;
    g_localDb.GetIntField(u"n"_s, &rows);
    EXPECT_EQ(static_cast<int>(guide->CollectItems().size()), rows);
    EXPECT_EQ(Children({}), (QStringList{u"客户管理"_s, u"客户跟进管理"_s, u"销售管理"_s, u"售后管理"_s,
                                         u"办公管理"_s, u"财务管理"_s, u"文档管理"_s, u"团队管理"_s,
                                         u"产品/仓库管理"_s, u"统计分析"_s, u"设置"_s}));
    // Category roots go right after the pool item, each before the one added earlier.
    EXPECT_EQ(Children(u"客户管理"_s),
              (QStringList{u"客户池"_s, u"公共客户池"_s, u"客户类型"_s, u"客户状态"_s, u"共享客户"_s,
                           u"客户报备保护设置"_s, u"客户生日提醒"_s}));
    EXPECT_EQ(Children(u"客户管理/客户状态/意向客户"_s), QStringList{u"高意向"_s});
    // Without a first child "收入", the payment root becomes the first child.
    EXPECT_EQ(Children(u"财务管理"_s).first(), u"支出"_s);
    EXPECT_EQ(Children(u"财务管理"_s).last(), u"收入"_s);
    EXPECT_EQ(Children(u"审核管理"_s.prepend(u"办公管理/"_s)),
              (QStringList{u"我提交的"_s, u"我审核的"_s, u"审核设置"_s}));
    EXPECT_EQ(Children(u"文档管理"_s), QStringList{u"合同文档"_s});
    EXPECT_EQ(Children(u"财务管理/预收预付"_s), (QStringList{u"预收款"_s, u"预付款"_s}));
    EXPECT_TRUE(Item(u"客户管理"_s)->font(0).bold());
    EXPECT_FALSE(Item(u"客户管理/客户池"_s)->font(0).bold());
    EXPECT_FALSE(Item(u"客户管理"_s)->isExpanded());
}

TEST_F(NavigationTest, ShowKeysChooseTheItemsAndAnOrphanItemBecomesTopLevel)
{
    const QString ini = ConfigPath(u"showinfo.ini"_s);
    for (const QString& name : {u"销售管理"_s, u"成交记录"_s})
        WriteProfileString(ini, u"ShowTree"_s, QString::number(IdOf(name, name == u"销售管理"_s ? 14 : 15)),
                           u"1"_s);
    WriteProfileString(ini, u"ShowTree"_s, QString::number(IdOf(u"客户池"_s, 15)), u"1"_s);
    MakeFrame();
    EXPECT_EQ(Children({}), (QStringList{u"销售管理"_s, u"客户池"_s}));
    EXPECT_EQ(Children(u"销售管理"_s), QStringList{u"成交记录"_s});
    EXPECT_EQ(guide->CollectItems().size(), 3u);
}

TEST_F(NavigationTest, ContentValueOrderPutsAKeyedChildFirstAndIncomeLeadsPayments)
{
    WriteProfileInt(ConfigPath(u"ContentValue.ini"_s), u"TreeOrder"_s, QString::number(IdOf(u"收入"_s, 3)),
                    1);
    WriteProfileInt(ConfigPath(u"ContentValue.ini"_s), u"TreeOrder"_s,
                    QString::number(IdOf(u"公共客户池"_s, 15)), 1);
    MakeFrame();
    EXPECT_EQ(Children(u"财务管理"_s).mid(0, 3), (QStringList{u"收入"_s, u"支出"_s, u"收支流水"_s}));
    EXPECT_EQ(Children(u"客户管理"_s).first(), u"公共客户池"_s);
}

TEST_F(NavigationTest, DestroyingTheViewStoresExactlyTheItemsOfTheTree)
{
    const QString ini = ConfigPath(u"showinfo.ini"_s);
    WriteProfileString(ini, u"ShowTree"_s, u"9999"_s, u"1"_s); // an id no row has
    MakeFrame();
    std::set<QString> ids;
    for (QTreeWidgetItem* item : guide->CollectItems())
        ids.insert(QString::number(CGuideView::ItemId(item)));
    // The unknown key alone selects nothing, so every row shows.
    EXPECT_GT(ids.size(), 100u);
    frame.reset();
    const QStringList keys = GetProfileKeys(ini, u"ShowTree"_s);
    EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()), ids);
    for (const QString& k : keys)
        EXPECT_EQ(GetProfileString(ini, u"ShowTree"_s, k), u"1"_s);
}

// What a tree shows is kept per account: a member's exit, with the few items his right allows,
// leaves the administrator's tree whole. A right that names no navigation item (one the rights
// editor never limited) shows its members every item, as a member without a right sees them.
TEST_F(NavigationTest, EachAccountKeepsItsOwnTreeAndARightWithoutRowsLimitsNothing)
{
    g_currentUser.memberId = 1;
    MakeFrame();
    const size_t everything = guide->CollectItems().size();
    EXPECT_GT(everything, 100u);
    frame.reset();
    Flush();
    const QString adminIni = ConfigPath(u"showinfo.ini"_s);
    const QStringList adminKeys = GetProfileKeys(adminIni, u"ShowTree"_s);
    EXPECT_EQ(static_cast<size_t>(adminKeys.size()), everything);

    const auto logIn = [](int memberId, int right) {
        g_currentUser.memberId = memberId;
        g_currentUser.rightId = right;
        g_currentUser.roleId = right;
    };
    logIn(7, 5); // right 5 has no treeguidshow rows
    MakeFrame();
    EXPECT_EQ(guide->CollectItems().size(), everything);
    frame.reset();
    Flush();

    for (const auto& [name, type] : {std::pair{u"销售管理"_s, 14}, std::pair{u"成交记录"_s, 15}})
        ASSERT_TRUE(g_localDb.ExecSql(u"insert into treeguidshow (rightid, treeid, isshow) values(6, ?, 1)"_s,
                                      {IdOf(name, type)}));
    logIn(8, 6);
    MakeFrame();
    EXPECT_EQ(Children({}), QStringList{u"销售管理"_s});
    EXPECT_EQ(Children(u"销售管理"_s), QStringList{u"成交记录"_s});
    frame.reset();
    Flush();
    EXPECT_EQ(GetProfileKeys(ConfigPath(u"showinfo-8.ini"_s), u"ShowTree"_s).size(), 2);
    EXPECT_EQ(GetProfileKeys(adminIni, u"ShowTree"_s), adminKeys);

    logIn(1, -1);
    g_currentUser.roleId = 0;
    MakeFrame();
    EXPECT_EQ(guide->CollectItems().size(), everything);
}

// The navigation finds an item by caption in the order of the program's tree control: over the
// whole tree, a descendant before its same-named ancestor.
TEST_F(NavigationTest, ItemsAreFoundInTheTreeControlsOrder)
{
    AddCategory(0, u"客户状态"_s, u"客户管理"_s, u"customerstate"_s);
    MakeFrame();
    ASSERT_TRUE(guide->SelectItemByCaption(u"客户管理"_s));
    QTreeWidgetItem* found = guide->navTree->currentItem();
    ASSERT_TRUE(found->parent());
    EXPECT_EQ(found->parent()->text(0), u"客户状态"_s);
    EXPECT_EQ(guide->navTree->FindItemByText(u"客户管理"_s, false), found);
    EXPECT_EQ(guide->navTree->palette().color(QPalette::Base), QColor(212, 227, 227));
}

TEST_F(NavigationTest, KeptViewIsReusedWithANewFilterAndItsSlotEmptiesWhenItLeaves)
{
    MakeFrame();
    Select(u"办公管理/审核管理/我提交的"_s);
    CModulePlaceholder* audit = Placeholder();
    ASSERT_TRUE(audit);
    EXPECT_EQ(WorkingClass(), u"CAuditView"_s);
    EXPECT_EQ(audit->LastEntry().call, u"LoadSubmitted"_s);
    EXPECT_EQ(audit->LastEntry().filter, -1);
    EXPECT_FALSE(audit->LastEntry().reused);

    Select(u"办公管理/审核管理/我提交的/已完成"_s);
    EXPECT_EQ(Placeholder(), audit);
    EXPECT_EQ(audit->EntryCount(), 2);
    EXPECT_EQ(audit->LastEntry().filter, 1);
    EXPECT_TRUE(audit->LastEntry().reused);

    Select(u"办公管理/审核管理/我审核的/已完成"_s);
    EXPECT_EQ(Placeholder(), audit);
    EXPECT_EQ(audit->LastEntry().call, u"LoadToAudit"_s);

    // Leaving the pane closes the kept view; its slot never names the freed view.
    QPointer<QWidget> watch = audit;
    Select(u"销售管理/成交记录"_s);
    EXPECT_EQ(WorkingClass(), u"CTransactionView"_s);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(CGuideView::KeptView(KeptSlot::Audit), nullptr);
    QWidget* transactions = frame->WorkingView();
    Select(u"销售管理"_s); // same class: the view stays
    EXPECT_EQ(frame->WorkingView(), transactions);

    Select(u"办公管理/审核管理/我审核的/未完成"_s);
    ASSERT_TRUE(Placeholder());
    EXPECT_NE(Placeholder(), transactions);
    EXPECT_EQ(Placeholder()->LastEntry().filter, 0);
    EXPECT_FALSE(Placeholder()->LastEntry().reused);
    EXPECT_EQ(CGuideView::KeptView(KeptSlot::Audit), frame->WorkingView());
}

TEST_F(NavigationTest, SeededItemsWithoutARuleAndGuardedRulesLeaveThePane)
{
    MakeFrame();
    Select(u"设置"_s);
    QWidget* settings = frame->WorkingView();
    EXPECT_TRUE(qobject_cast<CSetView*>(settings));
    for (const QString& path : {u"售后管理/售后服务"_s, u"财务管理/预收预付"_s,
                                u"办公管理/审核管理/审核设置"_s, u"客户跟进管理/工作报告/提交状态"_s})
        Select(path);
    EXPECT_EQ(frame->WorkingView(), settings);
}

TEST_F(NavigationTest, AStandInPageCarriesTheSelectedCaptionAndNamesItsModule)
{
    MakeFrame();
    // Each selection after the one before it (the same stand-in page is kept by the later ones).
    struct Case
    {
        QStringList path;
        QString title;
        QString note;
    };
    const Case cases[] = {
        {{u"售后管理"_s, u"售后回访提醒"_s}, u"售后回访提醒"_s, u"发货与售后管理模块尚未完成"_s},
        // the return-visit plans
        {{u"售后管理"_s, u"售后服务预约/提醒"_s}, u"售后服务预约/提醒"_s, u"发货与售后管理模块尚未完成"_s},
        {{u"售后管理"_s}, u"售后管理"_s, u"发货与售后管理模块尚未完成"_s},
        {{u"售后管理"_s, u"售后回访提醒"_s}, u"售后回访提醒"_s, u"发货与售后管理模块尚未完成"_s},
        {{u"办公管理"_s}, u"办公管理"_s, u"财务管理模块尚未完成"_s},
        // the same view class: the page stays and takes the new caption
        {{u"办公管理"_s, u"待办记事"_s}, u"待办记事"_s, u"财务管理模块尚未完成"_s},
        {{u"办公管理"_s, u"审核管理"_s, u"我提交的"_s}, u"我提交的"_s, u"团队管理模块尚未完成"_s},
        {{u"办公管理"_s, u"审核管理"_s, u"我提交的"_s, u"已完成"_s}, u"已完成"_s, u"团队管理模块尚未完成"_s},
        {{u"客户管理"_s, u"客户状态"_s, u"意向客户"_s}, u"意向客户"_s, u"客户管理模块尚未完成"_s},
        {{u"客户跟进管理"_s, u"工作报告"_s, u"提交状态"_s}, u"提交状态"_s, u"客户跟进管理模块尚未完成"_s},
        {{u"产品/仓库管理"_s, u"仓库管理"_s, u"产品组装"_s}, u"产品组装"_s, u"仓库管理模块尚未完成"_s},
        {{u"财务管理"_s, u"预收预付"_s}, u"预收预付"_s, u"财务管理模块尚未完成"_s},
    };
    for (const Case& c : cases) {
        Select(c.path);
        ASSERT_TRUE(Placeholder()) << c.path.join(u'|').toStdString();
        EXPECT_EQ(Placeholder()->Title(), c.title) << c.path.join(u'|').toStdString();
        EXPECT_EQ(Placeholder()->Note(), c.note) << c.path.join(u'|').toStdString();
    }

    // Under a built view the item has no page of its own; a real view stays as it is.
    RegisterViewClass(u"CReportView"_s, [] { return new QWidget; });
    Select(QStringList{u"客户跟进管理"_s, u"工作报告"_s, u"提交状态"_s});
    EXPECT_EQ(Placeholder()->Note(), u"此项没有单独的页面"_s);
    Select(u"设置"_s);
    QWidget* settings = frame->WorkingView();
    Select(u"售后管理/售后服务"_s);
    EXPECT_EQ(frame->WorkingView(), settings);
}

TEST_F(NavigationTest, CategoryItemsFilterTheirViewByTheValueAndEverythingBelowIt)
{
    MakeFrame();
    Select(u"客户管理/客户状态/意向客户"_s);
    ASSERT_EQ(WorkingClass(), u"CCustomerView"_s);
    CModulePlaceholder* customers = Placeholder();
    EXPECT_EQ(customers->LastEntry().call, u"QueryCustomersByValues"_s);
    EXPECT_EQ(customers->LastEntry().dbname, u"customerstate"_s);
    EXPECT_EQ(customers->LastEntry().values, (QStringList{u"意向客户"_s, u"高意向"_s}));

    Select(u"客户管理/客户状态/意向客户/高意向"_s);
    EXPECT_EQ(Placeholder(), customers);
    EXPECT_EQ(customers->LastEntry().values, (QStringList{u"高意向"_s, u"高意向"_s}));

    Select(u"客户管理/客户状态"_s);
    EXPECT_EQ(Placeholder(), customers);
    EXPECT_TRUE(customers->LastEntry().values.isEmpty());

    Select(u"客户管理/公共客户池"_s);
    EXPECT_EQ(Placeholder(), customers);
    EXPECT_EQ(customers->LastEntry().call, u"ShowPublicPool"_s);

    struct Case
    {
        QString path;
        QString viewClass;
        QString call;
        int filter;
        QStringList values;
    };
    const Case cases[] = {
        {u"财务管理/收入/货款"_s, u"CYingShouRecord"_s, u"LoadRecords"_s, 0, {u"货款"_s, u"货款"_s}},
        {u"财务管理/支出/办公费"_s, u"CYingShouRecord"_s, u"LoadRecords"_s, 1, {u"办公费"_s, u"办公费"_s}},
        {u"财务管理/收支流水"_s, u"CYingShouRecord"_s, u"LoadRecords"_s, -1, {}},
        {u"财务管理/预收预付/预收款/定金"_s,
         u"CPreShouFuAddView"_s,
         u"LoadRecords"_s,
         0,
         {u"定金"_s, u"定金"_s}},
        {u"财务管理/预收预付/预付款"_s, u"CPreShouFuAddView"_s, u"LoadRecords"_s, 1, {}},
        {u"文档管理/合同文档"_s, u"CFileManageView"_s, u"LoadFiles"_s, -1, {}},
    };
    for (const Case& c : cases) {
        Select(c.path);
        EXPECT_EQ(WorkingClass(), c.viewClass) << c.path.toStdString();
        ASSERT_TRUE(Placeholder());
        EXPECT_EQ(Placeholder()->LastEntry().call, c.call) << c.path.toStdString();
        EXPECT_EQ(Placeholder()->LastEntry().filter, c.filter) << c.path.toStdString();
        EXPECT_EQ(Placeholder()->LastEntry().values, c.values) << c.path.toStdString();
    }
    EXPECT_EQ(Placeholder()->LastEntry().dbname, u"filetype"_s);
    EXPECT_EQ(Placeholder()->LastEntry().value, u"合同文档"_s);
}

// Selects every item of the tree in turn; each must leave a visible working view.
void ClickThrough(CMainFrame* frame, CGuideView* guide, const MessageLog& messages)
{
    frame->show();
    const std::vector<QTreeWidgetItem*> items = guide->CollectItems();
    ASSERT_GT(items.size(), 80u);
    int switched = 0;
    for (QTreeWidgetItem* item : items) {
        QWidget* before = frame->WorkingView();
        guide->navTree->setCurrentItem(item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->WorkingView()) << item->text(0).toStdString();
        EXPECT_TRUE(frame->WorkingView()->isVisible());
        if (frame->WorkingView() != before)
            ++switched;
        EXPECT_FALSE(ViewClassOf(frame->WorkingView()).isEmpty()) << item->text(0).toStdString();
    }
    EXPECT_GT(switched, 40);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
}

TEST_F(NavigationTest, ClickingThroughEveryItemOpensItsViewOrLeavesThePane)
{
    MakeFrame();
    ClickThrough(frame.get(), guide, messages);
    // The frame's navigation commands find their items.
    EXPECT_TRUE(frame->SelectNavigationItem(u"成交记录"_s));
    EXPECT_EQ(WorkingClass(), u"CTransactionView"_s);
    EXPECT_FALSE(frame->SelectNavigationItem(u"不存在"_s));
}

TEST_F(NavigationTest, ClickingThroughTheTreeOfANewDatabase)
{
    ASSERT_TRUE(g_localDb.ExecSql(u"delete from treeparametes"_s));
    ASSERT_EQ(SeedConfigTables(), 1);
    MakeFrame();
    EXPECT_TRUE(Item(u"办公管理/审核管理/我审核的/已完成"_s));
    ClickThrough(frame.get(), guide, messages);
}

// The tree used with the mouse as drawn on a 1280x800 screen: opening a branch by its arrow opens
// no view, and the first click after it opens the clicked item. The tree makes its first item
// current when it gets the focus with none, which is not a choice of the user's.
TEST_F(NavigationTest, AClickOpensTheClickedItemAndExpandingABranchOpensNothing)
{
    MakeFrame();
    const QPointer<QWidget> start = frame->WorkingView();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTreeWidget* tree = guide->navTree;
    const QRect viewport = tree->viewport()->rect();
    // The point of an item of the tree as drawn: its row (or the arrow left of it) in the viewport.
    const auto rowOf = [&](const QString& path) {
        QTreeWidgetItem* item = Item(path);
        const QRect row = item ? tree->visualItemRect(item) : QRect();
        EXPECT_TRUE(viewport.contains(row)) << path.toStdString();
        return row;
    };
    const auto click = [&](const QPoint& at) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        Flush();
        QCoreApplication::processEvents();
    };
    // The tree has the focus as the window is shown; in use it gets it with the first click.
    ASSERT_EQ(QApplication::focusWidget(), tree);
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    for (const QString& branch : {u"客户跟进管理"_s, u"销售管理"_s}) {
        const QRect row = rowOf(branch);
        click({row.left() - tree->indentation() / 2, row.center().y()});
        EXPECT_TRUE(Item(branch)->isExpanded()) << branch.toStdString();
        EXPECT_EQ(frame->WorkingView(), start.data())
            << branch.toStdString() << " opened " << WorkingClass().toStdString();
    }
    const struct
    {
        QString path;
        QString viewClass;
    } clicks[] = {
        {u"客户跟进管理/客户联系记录"_s, u"CCustomerRecordView"_s},
        {u"客户管理"_s, u"CCustomerView"_s},
        {u"销售管理/成交记录"_s, u"CTransactionView"_s},
    };
    for (const auto& c : clicks) {
        click(rowOf(c.path).center());
        EXPECT_EQ(WorkingClass(), c.viewClass) << c.path.toStdString();
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{Item(c.path)}) << c.path.toStdString();
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
}

} // namespace
