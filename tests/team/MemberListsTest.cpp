/*
 * Checks which members and departments a login makes visible, and how the member chooser and the
 * member view present them. LogInAs fills the lists in g_currentUser from the database, so the
 * tests change departments and members first and log in afterwards. In the fixture 一组 lies below
 * 销售部 and 一组甲班 below 一组, while 财务部 stands apart. The chooser's rows follow the order of
 * g_currentUser.allMembers, which lets a row number serve as an index into that list.
 */
#include "TeamFixture.h"

#include "common/hooks/TeamDialogs.h"
#include "lists/ListViewCtrl.h"
#include "lists/StripeListCtrl.h"
#include "team/DialogChoosers.h"
#include "team/MemberView.h"
#include "team/TeamModule.h"

namespace {

class MemberListsTest : public TeamTest
{
protected:
    // Joins name and department as "name@department", so one comparison covers members, their
    // departments and their order. A member without a department ends in a bare "@".
    static QStringList Names(const std::vector<DeptMemberInfo>& members)
    {
        QStringList out;
        for (const DeptMemberInfo& m : members)
            out << m.name + QLatin1Char('@') + m.departmentname;
        return out;
    }
    static QStringList Names(const std::vector<DepartmentInfo>& departments)
    {
        QStringList out;
        for (const DepartmentInfo& d : departments)
            out << d.departmentname;
        return out;
    }
};

TEST_F(MemberListsTest, EachSeesHisDepartmentAndItsSubtreeDepthFirst)
{
    AddMember(QStringLiteral("squad"), QStringLiteral("甲班戊"), squad, plainRight);
    // A second branch below 销售部, added after the squad: depth first puts 一组甲班 before it.
    const int group2 = AddDepartment(QStringLiteral("二组"), QStringLiteral("销售部"));
    AddMember(QStringLiteral("second"), QStringLiteral("二组己"), group2, plainRight);
    // "head" starts at 销售部 and goes down through 一组 to 一组甲班 before 二组 follows. "lower" starts at
    // 一组 and sees neither the department above nor the sibling 二组.
    const struct
    {
        const char* who;
        QStringList visible;
        QStringList departments;
    } cases[] = {
        {"head",
         {"主管甲@销售部", "业务乙@销售部", "组员丙@一组", "甲班戊@一组甲班", "二组己@二组"},
         {"销售部", "一组", "一组甲班", "二组"}},
        {"lower", {"组员丙@一组", "甲班戊@一组甲班"}, {"一组", "一组甲班"}},
        {"other", {"财务丁@财务部"}, {"财务部"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        LogInAs(QString::fromLatin1(c.who));
        EXPECT_EQ(Names(g_currentUser.visibleMembers), c.visible);
        EXPECT_EQ(Names(g_currentUser.visibleDepartments), c.departments);
        // allMembers is not narrowed by the login: the five members "head" can see, 财务丁 and the
        // administrator make seven.
        EXPECT_EQ(g_currentUser.allMembers.size(), 7u);
    }
    LogInAs(QStringLiteral("admin"));
    EXPECT_EQ(g_currentUser.visibleMembers.size(), 7u);
}

TEST_F(MemberListsTest, ACycleOfParentNamesEnds)
{
    // Closes a ring: 销售部 leads to 一组, that to 一组甲班, and that back to 销售部. The walk has to stop at
    // a department it has already visited, or it would not end or would list 主管甲 again. 一组甲班 has
    // no members here, so three names remain.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update Department set parentname = '一组甲班' where departmentname = '销售部'")));
    LogInAs(QStringLiteral("head"));
    EXPECT_EQ(Names(g_currentUser.visibleMembers),
              (QStringList{"主管甲@销售部", "业务乙@销售部", "组员丙@一组"}));
}

TEST_F(MemberListsTest, WithoutADepartmentAMemberSeesOnlyHimself)
{
    // Both 0 and -1 have to be taken as "no department". Neither may match other members, so the
    // list shrinks to the member himself and the department list is empty.
    for (int department : {0, -1}) {
        ASSERT_TRUE(g_localDb.Execute(
            QStringLiteral("update members set department = ? where account = 'head'"), {department}));
        LogInAs(QStringLiteral("head"));
        EXPECT_EQ(Names(g_currentUser.visibleMembers), QStringList{QStringLiteral("主管甲@")}) << department;
        EXPECT_TRUE(g_currentUser.visibleDepartments.empty());
    }
}

TEST_F(MemberListsTest, ChooserReturnsSelectedRowsInRowOrder)
{
    // Four members share one name, so the rows chosen from them can be told apart by memberid
    // alone.
    for (int i = 0; i < 4; ++i)
        AddMember(QStringLiteral("extra%1").arg(i), QStringLiteral("同名"), group, plainRight);
    LogInAs(QStringLiteral("admin"));
    RegisterTeamModule();
    ASSERT_GE(g_currentUser.allMembers.size(), 8u);
    DialogScript dialogs;
    dialogs.Next<CDialogMemberSelect>([](CDialogMemberSelect* d) {
        EXPECT_EQ(d->memberList->GetItemText(3, 0), QStringLiteral("一组"));
        EXPECT_EQ(d->memberList->GetItemText(0, 0), QString()); // the administrator has no department
        // Selected in the order 5, 2, 7 but expected back as 2, 5, 7: the result follows the rows,
        // not the order of selection.
        for (int row : {5, 2, 7})
            d->memberList->SelectRow(row, true);
        d->OnOK();
        return Confirmed(d);
    });
    std::vector<DeptMemberInfo> chosen;
    ASSERT_TRUE(ChooseMembersDialog().Open(chosen));
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].memberid, g_currentUser.allMembers[2].memberid);
    EXPECT_EQ(chosen[1].memberid, g_currentUser.allMembers[5].memberid);
    EXPECT_EQ(chosen[2].memberid, g_currentUser.allMembers[7].memberid);
    EXPECT_EQ(chosen[1].name, QStringLiteral("同名"));
    EXPECT_NE(chosen[1].memberid, chosen[2].memberid);

    // Nothing selected: the chooser stays open; cancel returns nothing.
    MessageLog log;
    // Confirming without a selection has to give the message and leave the dialog unaccepted; the
    // script then cancels, so Open returns false and the vector stays empty.
    dialogs.Next<CDialogMemberSelect>([](CDialogMemberSelect* d) {
        d->OnOK();
        EXPECT_NE(d->result(), QDialog::Accepted);
        return IDCANCEL;
    });
    std::vector<DeptMemberInfo> none;
    EXPECT_FALSE(ChooseMembersDialog().Open(none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("请选择成员")});
}

TEST_F(MemberListsTest, MemberViewListsTheDepartmentsMembersWithTheirRight)
{
    LogInAs(QStringLiteral("admin"));
    // 999 is meant to match no right. The member must still be listed, with an empty right column,
    // so his row reads "业务乙:销售部:".
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update members set memberright = 999 where account = 'plain'")));
    CMemberView view;
    EXPECT_TRUE(view.Members().empty());
    view.ShowDepartment(sales);
    // Two members and not three: 组员丙 belongs to 一组 below this department, and the view does not
    // include the subtree.
    ASSERT_EQ(view.Members().size(), 2u);
    const CStripeListCtrl* list = view.PlainList();
    QStringList rights;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rights << list->GetItemText(r, 1) + QLatin1Char(':') + list->GetItemText(r, 2) + QLatin1Char(':') +
                      list->GetItemText(r, 4);
    EXPECT_EQ(rights, (QStringList{"主管甲:销售部:主管", "业务乙:销售部:"}));
    // A second call replaces the rows of the first, so one member is expected here and not three.
    view.ShowDepartment(finance);
    ASSERT_EQ(view.Members().size(), 1u);
    EXPECT_EQ(view.Members()[0].name, QStringLiteral("财务丁"));
}

} // namespace
