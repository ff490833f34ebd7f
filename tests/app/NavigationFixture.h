/*
 * Sets up the ground for tests of the navigation tree: rows in treeparametes, an administrator in
 * g_currentUser and, once MakeFrame is called, a main frame with its tree. SetUp creates no
 * window, so a test can still change rows, ini keys or the user before the tree is built. After
 * that a caption path is resolved to an item, the item is made current, and the frame's working
 * view shows what the selection opened. Item, Select and Children read guide and so need MakeFrame
 * first, while IdOf asks the database and works before it.
 */
#pragma once

#include "app/AppModules.h"
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "common/ModulePlaceholder.h"
#include "common/ViewRegistry.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <memory>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The item of a navigation tree at the captions from the root down (a caption may hold a '/');
// null when the tree has none.
inline QTreeWidgetItem* NavigationItem(const QTreeWidget* tree, const QStringList& path)
{
    // A null item stands for the level above the top-level items. For 客户管理, 客户池 the first round
    // searches the top level and the second the children of 客户管理. An empty path gives null.
    QTreeWidgetItem* item = nullptr;
    for (const QString& caption : path) {
        QTreeWidgetItem* next = nullptr;
        const int n = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
            if (c->text(0) == caption)
                next = c;
        }
        // Going on with a null item would search the top level again, so a wrong first caption
        // followed by 客户管理 would still find an item.
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

// The navigation items as a new database holds them, and a few category values of each kind.
inline void SeedNavigationRows()
{
    // Rows that share a treetype and a parent. Types 14 to 17 are the four levels from the top
    // down, and the parent is named by caption, not by id: 未完成 of type 17 exists under both 我提交的
    // and 我审核的.
    struct Level
    {
        int type;
        const char16_t* parent;
        QStringList items;
    };
    const Level levels[] = {
        {14, u"",
         QStringList{u"客户管理"_s, u"客户跟进管理"_s, u"销售管理"_s, u"售后管理"_s, u"办公管理"_s,
                     u"财务管理"_s, u"文档管理"_s, u"团队管理"_s, u"产品/仓库管理"_s, u"统计分析"_s,
                     u"设置"_s}},
        {15,
         u"客户管理",
         {u"客户池"_s, u"公共客户池"_s, u"共享客户"_s, u"客户报备保护设置"_s, u"客户生日提醒"_s}},
        {15, u"客户跟进管理", {u"客户联系记录"_s, u"最近未联系客户"_s, u"日程/回访安排"_s, u"工作报告"_s}},
        {15,
         u"销售管理",
         {u"成交记录"_s, u"交易明细"_s, u"发货管理"_s, u"竞争对手管理"_s, u"快递管理"_s, u"报价管理"_s}},
        {15,
         u"售后管理",
         {u"售后服务"_s, u"售后服务预约/提醒"_s, u"售后回访提醒"_s, u"客户投诉"_s, u"退货管理"_s,
          u"退货明细"_s}},
        {15, u"办公管理", {u"待办记事"_s, u"我的公告"_s, u"审核管理"_s}},
        {15, u"财务管理", {u"收支流水"_s, u"应收账款"_s, u"应付账款"_s, u"预收预付"_s, u"资金账户"_s}},
        {15, u"团队管理", {u"成员管理"_s, u"部门管理"_s}},
        {15, u"产品/仓库管理", {u"仓库管理"_s, u"采购管理"_s}},
        {15, u"统计分析", {u"综合分析"_s, u"销售分析"_s, u"产品统计"_s, u"客户分析"_s}},
        {16, u"共享客户", {u"共享给别人的客户"_s, u"别人共享给自己的客户"_s}},
        {16,
         u"日程/回访安排",
         {u"逾期未完成日程/回访"_s, u"本日日程/回访"_s, u"本周日程/回访"_s, u"本月日程/回访"_s}},
        {16, u"工作报告", {u"日报"_s, u"周报"_s, u"月报"_s, u"提交状态"_s}},
        {16, u"发货管理", {u"已发货物"_s, u"已发明细"_s, u"待发货物"_s, u"待发明细"_s}},
        {16, u"审核管理", {u"我提交的"_s, u"我审核的"_s, u"审核设置"_s}},
        {16, u"资金账户", {u"账户明细"_s, u"账户流水"_s, u"账间转账"_s}},
        {16, u"成员管理", {u"所有成员"_s, u"成员权限设置"_s, u"考核管理"_s}},
        {16, u"部门管理", {u"新建部门"_s}},
        {16,
         u"仓库管理",
         {u"入库单"_s, u"出库单"_s, u"库存流水"_s, u"库存台账"_s, u"库存盘点"_s, u"库存提醒"_s, u"仓库设置"_s,
          u"产品组装"_s, u"组装出入库"_s}},
        {16, u"采购管理", {u"采购单"_s, u"采购明细"_s, u"供应商管理"_s}},
        {17, u"我提交的", {u"未完成"_s, u"已完成"_s}},
        {17, u"我审核的", {u"未完成"_s, u"已完成"_s}},
    };
    // The insertion order matters, as the tests expect the siblings in this order. A failed insert
    // ends this function but not the SetUp that called it.
    for (const Level& level : levels) {
        for (const QString& item : level.items)
            ASSERT_TRUE(g_localDb.ExecSql(
                QStringLiteral(
                    "insert into treeparametes (parentname, name, dbname, treetype) values(?, ?, '', ?)"),
                {QString::fromUtf16(level.parent), item, level.type}));
    }
}

// Inserts one category value and returns its id.
inline int AddCategory(int type, const QString& parent, const QString& name, const QString& dbname)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(g_localDb.ExecSql(
        QStringLiteral("insert into treeparametes (parentname, name, dbname, treetype) values(?, ?, ?, ?)"),
        {parent, name, dbname, type}));
    // Has to follow the insert directly, since another insert in between would change the id.
    return static_cast<int>(GetLastInsertId());
}

// Customer states with a child value, file types, receipt, payment and advance types.
inline void SeedCategoryRows()
{
    // 客户状态 goes in before 客户类型, yet the tree shows it after: a later category root is placed in
    // front of an earlier one.
    AddCategory(0, {}, QStringLiteral("客户状态"), QStringLiteral("customerstate"));
    AddCategory(0, QStringLiteral("客户状态"), QStringLiteral("意向客户"), QStringLiteral("customerstate"));
    // A value below a value, so that selecting 意向客户 has to filter by 高意向 as well.
    AddCategory(0, QStringLiteral("意向客户"), QStringLiteral("高意向"), QStringLiteral("customerstate"));
    AddCategory(0, QStringLiteral("客户状态"), QStringLiteral("成交客户"), QStringLiteral("customerstate"));
    AddCategory(0, {}, QStringLiteral("客户类型"), QStringLiteral("customertype"));
    AddCategory(0, QStringLiteral("客户类型"), QStringLiteral("代理商"), QStringLiteral("customertype"));
    AddCategory(2, {}, QStringLiteral("合同文档"), QStringLiteral("filetype"));
    AddCategory(3, {}, QStringLiteral("收入"), QStringLiteral("yingshoutype"));
    AddCategory(3, QStringLiteral("收入"), QStringLiteral("货款"), QStringLiteral("yingshoutype"));
    // Shares its dbname with the receipts above, so the type tells them apart: 货款 (3) opens the
    // records with filter 0, 办公费 (4) with filter 1.
    AddCategory(4, {}, QStringLiteral("支出"), QStringLiteral("yingshoutype"));
    AddCategory(4, QStringLiteral("支出"), QStringLiteral("办公费"), QStringLiteral("yingshoutype"));
    AddCategory(7, {}, QStringLiteral("预收款"), QStringLiteral("prepayshoutype"));
    AddCategory(7, QStringLiteral("预收款"), QStringLiteral("定金"), QStringLiteral("prepayshoutype"));
    AddCategory(8, {}, QStringLiteral("预付款"), QStringLiteral("prepayshoutype"));
}

// A logged-in administrator, the seeded navigation and category rows, and a real main frame
// with the navigation view.
class NavigationTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Starts from an empty user so that no field set by an earlier test remains.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.account = u"admin"_s;
        g_currentUser.name = u"管理员"_s;
        SeedNavigationRows();
        SeedCategoryRows();
    }
    void TearDown() override
    {
        // The frame goes first, while the user and the database are still there, because
        // destroying the navigation view stores the tree's items in that account's ini file. A
        // test that made no frame passes through here with a null pointer.
        frame.reset();
        Flush();
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // Carries out pending deleteLater calls for all objects at once, which would otherwise wait
    // for an event loop.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void MakeFrame()
    {
        // The new frame is built before the assignment destroys an old one, so a test that wants a
        // second frame resets and flushes the first beforehand.
        frame = std::make_unique<CMainFrame>();
        RegisterShell();
        guide = new CGuideView(frame.get());
        frame->SetNavigationPane(guide);
        // The lambda reads guide when it is called, not when it is made.
        frame->SetNavigator([this](const QString& caption) { return guide->SelectItemByCaption(caption); });
    }

    // The item at a path of captions ("客户管理/客户池").
    QTreeWidgetItem* Item(const QString& path) const { return Item(path.split(u'/')); }
    // The item at a list of captions, for captions that hold a '/' ("产品/仓库管理").
    QTreeWidgetItem* Item(const QStringList& parts) const { return NavigationItem(guide->navTree, parts); }

    void Select(const QString& path) { Select(path.split(u'/')); }
    void Select(const QStringList& parts)
    {
        QTreeWidgetItem* item = Item(parts);
        ASSERT_TRUE(item) << parts.join(u'|').toStdString();
        guide->navTree->setCurrentItem(item);
        // A view that the selection replaced is gone before the test looks at the pane.
        Flush();
    }

    QStringList Children(const QString& path) const
    {
        QStringList texts;
        // An empty path means the top level. A path without an item gives an empty list, just as a
        // leaf does, and reports no failure.
        if (path.isEmpty()) {
            for (int i = 0; i < guide->navTree->topLevelItemCount(); ++i)
                texts << guide->navTree->topLevelItem(i)->text(0);
            return texts;
        }
        QTreeWidgetItem* item = Item(path);
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    static int IdOf(const QString& name, int type)
    {
        // Caption and type do not always name one row: 未完成 has two of type 17. Without a match the
        // result is 0.
        EXPECT_TRUE(g_localDb.ExecQuery(
            u"select treeparametersid from treeparametes where name = ? and treetype = ?"_s, {name, type}));
        int id = 0;
        if (g_localDb.GetRowCount() > 0)
            g_localDb.GetIntField(u"treeparametersid"_s, &id);
        return id;
    }

    CModulePlaceholder* Placeholder() const
    {
        return qobject_cast<CModulePlaceholder*>(frame->WorkingView());
    }
    QString WorkingClass() const { return ViewClassOf(frame->WorkingView()); }

    std::unique_ptr<CMainFrame> frame;
    // Owned by the frame as its Qt parent, so it dangles after frame.reset() until the next
    // MakeFrame.
    CGuideView* guide = nullptr;
    MessageLog messages;
};
