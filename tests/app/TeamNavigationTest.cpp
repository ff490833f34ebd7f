// The team's items: the member, right and department views open from their items, and each
// department the user may see has an item below "部门管理" that lists its members, whatever its
// name.
#include "NavigationFixture.h"

#include "team/AppraisalView.h"
#include "team/AuditView.h"
#include "team/MemberView.h"
#include "team/TeamRecords.h"

namespace {

// Selects items of the navigation tree by path and checks which view class the working pane then
// holds and which rows it lists. Departments and members are written to g_localDb first, and
// RefreshCurrentUserLists is called before an item for them is selected. MakeFrame and
// RegisterAllModules come before the first Select, and the pane is read only after Flush.
class TeamNavigationTest : public NavigationTest
{
protected:
    // The member row is linked by the departmentid that InsertDepartment fills in. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value, so a failed insert still
    // returns.
    static int AddDepartmentWithMember(const QString& department, const QString& member)
    {
        DepartmentInfo d;
        d.departmentname = department;
        EXPECT_TRUE(InsertDepartment(d));
        EXPECT_TRUE(g_localDb.Execute(
            u"insert into members (account, name, nickname, department, memberright) values (?, ?, ?, ?, 0)"_s,
            {QString(member + u"_acc"_s), member, member, d.departmentid}));
        return d.departmentid;
    }
};

TEST_F(TeamNavigationTest, TeamViewsOpenFromTheirItems)
{
    MakeFrame();
    RegisterAllModules();
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"团队管理", u"CTeamManageView"},
        {u"团队管理/成员管理/所有成员", u"CTeamManageView"},
        {u"团队管理/成员管理/成员权限设置", u"CMemberRightView"},
        {u"团队管理/部门管理", u"CDepartmentView"},
        {u"团队管理/部门管理/新建部门", u"CDepartmentView"},
        {u"团队管理/成员管理/考核管理", u"CAppraisalView"},
        {u"办公管理/审核管理/我审核的/未完成", u"CAuditView"},
        {u"办公管理/我的公告", u"CAnnouncementView"},
    };
    for (const auto& [path, view] : cases) {
        Select(QString::fromUtf16(path));
        Flush();
        EXPECT_EQ(WorkingClass(), QString::fromUtf16(view)) << QString::fromUtf16(path).toStdString();
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

TEST_F(TeamNavigationTest, ADepartmentItemListsItsMembersEvenWhenNamedLikeAnotherItem)
{
    AddDepartmentWithMember(u"财务管理"_s, u"会计甲"_s);
    RefreshCurrentUserLists();
    MakeFrame();
    RegisterAllModules();
    // 财务管理 is also a group at the root of the tree, so only the whole path tells the two items
    // apart.
    Select(u"团队管理/部门管理/财务管理"_s);
    Flush();
    ASSERT_EQ(WorkingClass(), u"CMemberView"_s);
    auto* view = qobject_cast<CMemberView*>(frame->WorkingView());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Members().size(), 1u);
    EXPECT_EQ(view->Members()[0].name, u"会计甲"_s);

    // A department added later gets its item; the kept view shows it.
    AddDepartmentWithMember(u"市场部"_s, u"市场乙"_s);
    RefreshCurrentUserLists();
    Select(u"团队管理/部门管理/市场部"_s);
    Flush();
    // The same object has to reload its rows: one member, 市场乙, shows that 会计甲 is gone from it.
    EXPECT_EQ(frame->WorkingView(), view);
    ASSERT_EQ(view->Members().size(), 1u);
    EXPECT_EQ(view->Members()[0].name, u"市场乙"_s);
}

TEST_F(TeamNavigationTest, AppraisalItemsAppraiseADepartmentOrOneMember)
{
    AddDepartmentWithMember(u"销售部"_s, u"业务甲"_s);
    AddDepartmentWithMember(u"财务部"_s, u"会计乙"_s);
    RefreshCurrentUserLists();
    MakeFrame();
    RegisterAllModules();
    Select(u"团队管理/成员管理/考核管理"_s);
    Flush();
    auto* view = qobject_cast<CAppraisalView*>(frame->WorkingView());
    ASSERT_TRUE(view);
    // No department is chosen yet; only the last row is looked at.
    EXPECT_EQ(view->MemberStats().back().name, u"无销售人员"_s);
    Select(u"团队管理/成员管理/考核管理/销售部"_s);
    Flush();
    EXPECT_EQ(frame->WorkingView(), view);
    ASSERT_EQ(view->MemberStats().size(), 1u);
    EXPECT_EQ(view->MemberStats()[0].name, u"业务甲"_s);
    // One level deeper than a department: the single row left is the member named last in the
    // path.
    Select(u"团队管理/成员管理/考核管理/财务部/会计乙"_s);
    Flush();
    ASSERT_EQ(view->MemberStats().size(), 1u);
    EXPECT_EQ(view->MemberStats()[0].name, u"会计乙"_s);
}

} // namespace
