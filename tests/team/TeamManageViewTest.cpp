/*
 * Checks the commands of the team view against the database: who may run them, what they write,
 * what they refuse and how the list sorts. The usual path is to log in, create the view, select
 * rows, prepare the answers to dialogs and messages, run a command, and then compare the stored
 * rows and the logged texts. The login has to precede the view, and the answers have to be in
 * place before the command opens its dialogs. A parameterised test crosses four users with six
 * commands; the others cover the administrator's row, stale data, a delete that stops halfway,
 * refused writes and sorting.
 */
#include "TeamFixture.h"

#include "data/Md5.h"
#include "lists/StripeListCtrl.h"
#include "team/DialogChoosers.h"
#include "team/DialogMember.h"
#include "team/TeamManageView.h"

#include <QLineEdit>
#include <QListWidget>

#include <tuple>

namespace {

class TeamManageViewTest : public TeamTest
{
protected:
    // Sorted, so that a comparison tests which members are visible and not the order the view
    // shows them in.
    static QStringList Accounts(const CTeamManageView& view)
    {
        QStringList out;
        for (const MemberInfo& m : view.Members())
            out << m.account;
        out.sort();
        return out;
    }
    static QString Stored(const QString& column, const QString& account)
    {
        const QStringList v =
            Column(QStringLiteral("select %1 as v from members where account = ?").arg(column), {account});
        return v.isEmpty() ? QStringLiteral("<none>") : v.first();
    }
};

enum class Command
{
    Add,
    Modify,
    Delete,
    AssignRight,
    AssignDepartment,
    SetPassword,
};

// Who runs the command: the administrator, a head with the right to keep his department's
// members, a member without it, and a head of another department.
const char* const kWho[] = {"admin", "head", "plain", "other"};

// The int is an index into kWho and also into the arrays in the test body that hold one entry per
// user, so a new user needs an entry in each of them, in the same position.
class TeamRightsMatrix : public TeamManageViewTest,
                         public ::testing::WithParamInterface<std::tuple<int, Command>>
{
};

TEST_P(TeamRightsMatrix, RefusesOrWrites)
{
    const auto [whoIndex, command] = GetParam();
    const QString who = QString::fromLatin1(kWho[whoIndex]);
    LogInAs(who);
    CTeamManageView view;
    // Each sees whom he may keep: a head his department and those below it, anyone else himself.
    const QStringList visible[] = {
        {"admin", "head", "lower", "other", "plain"}, {"head", "lower", "plain"}, {"plain"}, {"other"}};
    EXPECT_EQ(Accounts(view), visible[whoIndex]);
    // The target: someone else he sees, else himself.
    const QString target =
        who == QStringLiteral("admin") || who == QStringLiteral("head") ? QStringLiteral("lower") : who;
    // Admin and head act on lower, whose 一组 lies below 销售部; plain and other see nobody but
    // themselves and so act on their own row.
    view.SelectRows({RowOf(view, target)});

    MessageLog log;
    DialogScript dialogs;
    // One script serves both Add and Modify: addMode tells which fields to type. A modify changes
    // just the phone, which the Modify case then looks for.
    dialogs.Always<CDialogMember>([](CDialogMember* d) {
        if (d->addMode) {
            d->accountEdit->setText(QStringLiteral("newbie"));
            d->passwordEdit->setText(QStringLiteral("secret9"));
            d->confirmEdit->setText(QStringLiteral("secret9"));
            d->nameEdit->setText(QStringLiteral("新人"));
        } else {
            d->phoneEdit->setText(QStringLiteral("555-0101"));
        }
        d->OnOK();
        return Confirmed(d);
    });
    dialogs.Always<CDialogSelectRight>([](CDialogSelectRight* d) {
        d->rightList->setCurrentRow(1); // 主管
        d->OnOK();
        return Confirmed(d);
    });
    dialogs.Always<CDialogSelectDepartment>([](CDialogSelectDepartment* d) {
        d->departmentList->setCurrentRow(4); // 财务部
        d->OnOK();
        return Confirmed(d);
    });
    dialogs.Always<CDialogResetPsw>([](CDialogResetPsw* d) {
        d->passwordEdit->setText(QStringLiteral("n3wpass"));
        d->confirmEdit->setText(QStringLiteral("n3wpass"));
        d->OnOK();
        return Confirmed(d);
    });
    // Answers the question that a delete asks; without a yes the Delete case could not show that
    // the row goes.
    log.Answer(IDYES);

    const bool admin = who == QStringLiteral("admin");
    // True for admin, head and other. These may add, modify and delete, while the three remaining
    // commands are open to admin alone.
    const bool keeper = admin || who != QStringLiteral("plain");
    QString refusal;
    switch (command) {
    case Command::Add:
        view.OnAddMember();
        if (keeper) {
            // A new member lands in the department of whoever adds him: 0 for admin, 销售部 for head,
            // 财务部 for other. The 0 in third place is a filler, as plain is refused and never gets
            // here.
            const int department[] = {0, sales, 0, finance};
            EXPECT_EQ(Stored(QStringLiteral("department"), QStringLiteral("newbie")),
                      QString::number(department[whoIndex]));
            EXPECT_EQ(Stored(QStringLiteral("password"), QStringLiteral("newbie")),
                      CMd5::HexDigestOf(QStringLiteral("secret9")));
            EXPECT_EQ(Stored(QStringLiteral("memberright"), QStringLiteral("newbie")), QStringLiteral("0"));
        }
        refusal = keeper ? QString() : QStringLiteral("你没有权限添加成员");
        break;
    case Command::Modify:
        view.OnModifyMember();
        if (keeper) {
            EXPECT_EQ(Stored(QStringLiteral("phone"), target), QStringLiteral("555-0101"));
        }
        refusal = keeper ? QString() : QStringLiteral("你没有权限修改成员");
        break;
    case Command::Delete:
        view.OnDeleteMembers();
        // nobody deletes the account he is logged in with
        EXPECT_EQ(Stored(QStringLiteral("account"), target),
                  keeper && target != who ? QStringLiteral("<none>") : target);
        refusal = keeper ? QString() : QStringLiteral("你没有权限删除成员");
        break;
    case Command::AssignRight:
        view.OnAssignRight();
        // Only admin changes anything here: lower goes from plainRight to keeperRight. For the
        // rest the value from SetUp must remain, which is keeperRight for other and plainRight for
        // lower and plain.
        EXPECT_EQ(Stored(QStringLiteral("memberright"), target),
                  QString::number(admin ? keeperRight
                                        : (target == QStringLiteral("other") ? keeperRight : plainRight)));
        refusal = admin ? QString() : QStringLiteral("只有管理员admin才能给成员指定权限");
        break;
    case Command::AssignDepartment:
        view.OnAssignDepartment();
        if (admin) {
            EXPECT_EQ(Stored(QStringLiteral("department"), target), QString::number(finance));
        }
        refusal = admin ? QString() : QStringLiteral("只有管理员admin才能给成员指定部门");
        break;
    case Command::SetPassword:
        view.OnSetPassword();
        // For anyone but admin the digest must still be that of "secret1", the password AddMember
        // gave.
        EXPECT_EQ(Stored(QStringLiteral("password"), target),
                  CMd5::HexDigestOf(admin ? QStringLiteral("n3wpass") : QStringLiteral("secret1")));
        refusal = admin ? QString() : QStringLiteral("只有管理员admin有权设置密码");
        break;
    }
    // The whole log is compared, so an unexpected message fails too. A permitted command is silent
    // except for Delete, which asks first. Only other, a keeper whose target is himself, then also
    // gets the text about the logged-in account.
    if (refusal.isEmpty()) {
        QStringList expected;
        if (command == Command::Delete)
            expected << QStringLiteral("您确定要删除？");
        if (command == Command::Delete && target == who)
            expected << QStringLiteral("%1, 是当前登录的账号，不能删除").arg(g_currentUser.name);
        EXPECT_EQ(log.Texts(), expected) << log.Texts().join(QStringLiteral(" / ")).toStdString();
    } else {
        // Exactly one text: the refusal comes before any question, so a delete without the right
        // never asks for confirmation.
        EXPECT_EQ(log.Texts(), QStringList{refusal});
    }
}

// Range leaves out its upper end, so the indexes are 0 to 3 and 4 users times 6 commands make 24
// tests. The 4 has to follow the length of kWho.
INSTANTIATE_TEST_SUITE_P(Team, TeamRightsMatrix,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Command::Add, Command::Modify, Command::Delete,
                                                              Command::AssignRight, Command::AssignDepartment,
                                                              Command::SetPassword)));

TEST_F(TeamManageViewTest, TheAdministratorRowIsNeverChangedButGetsAPassword)
{
    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    const std::pair<void (CTeamManageView::*)(), QString> commands[] = {
        {&CTeamManageView::OnModifyMember, "超级管理员Admin不能被修改"},
        {&CTeamManageView::OnDeleteMembers, "超级管理员Admin不能被删除"},
        {&CTeamManageView::OnAssignRight, "超级管理员Admin的权限不能更改"},
        {&CTeamManageView::OnAssignDepartment, "超级管理员Admin不能被指定部门"}};
    // Taken once before the loop, so each command is measured against the untouched table and not
    // against what the previous one left.
    const QStringList before = TableDump({"members"});
    for (const auto& [command, refusal] : commands) {
        // The administrator with another member: nothing of either changes (a delete goes in list
        // order and stops at him, so it is given him alone).
        if (command == &CTeamManageView::OnDeleteMembers)
            view.SelectRows({RowOf(view, QStringLiteral("admin"))});
        else
            view.SelectRows({RowOf(view, QStringLiteral("plain")), RowOf(view, QStringLiteral("admin"))});
        // A new log for each command, so that a refusal from an earlier turn cannot satisfy the
        // check below.
        MessageLog log;
        DialogScript dialogs;
        (view.*command)();
        EXPECT_TRUE(log.Contains(refusal)) << log.Texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(TableDump({"members"}), before);
    }
    // The password is the exception: selected alone, the administrator's row accepts it.
    view.SelectRows({RowOf(view, QStringLiteral("admin"))});
    MessageLog log;
    DialogScript dialogs;
    dialogs.Next<CDialogResetPsw>([](CDialogResetPsw* d) {
        d->passwordEdit->setText(QStringLiteral("Adm1nNew"));
        d->confirmEdit->setText(QStringLiteral("Adm1nNew"));
        d->OnOK();
        return Confirmed(d);
    });
    view.OnSetPassword();
    EXPECT_EQ(Stored(QStringLiteral("password"), QStringLiteral("admin")),
              CMd5::HexDigestOf(QStringLiteral("Adm1nNew")));
}

TEST_F(TeamManageViewTest, APasswordChangedMeanwhileSurvivesAModify)
{
    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    for (const MemberInfo& m : view.Members())
        EXPECT_TRUE(m.password.isEmpty()); // no list holds the digest
    // The member changes his password after the view loaded him.
    ASSERT_TRUE(
        SetMemberPassword(view.Members()[static_cast<size_t>(RowOf(view, QStringLiteral("plain")))].memberid,
                          CMd5::HexDigestOf(QStringLiteral("mine123"))));
    view.SelectRows({RowOf(view, QStringLiteral("plain"))});
    MessageLog log;
    DialogScript dialogs;
    dialogs.Next<CDialogMember>([](CDialogMember* d) {
        d->positionEdit->setText(QStringLiteral("经理"));
        d->OnOK();
        return Confirmed(d);
    });
    // Only the position was typed. If the modify also wrote the password from the loaded record,
    // the empty text there would replace the new digest.
    view.OnModifyMember();
    EXPECT_EQ(Stored(QStringLiteral("position"), QStringLiteral("plain")), QStringLiteral("经理"));
    EXPECT_EQ(Stored(QStringLiteral("password"), QStringLiteral("plain")),
              CMd5::HexDigestOf(QStringLiteral("mine123")));
}

TEST_F(TeamManageViewTest, DeleteStopsAtAMemberWhoOwnsCustomers)
{
    LogInAs(QStringLiteral("admin"));
    // The seller is the name of the account lower, which ties this customer to him.
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into customers (companyname, seller) values ('甲公司', ?)"),
                          {QStringLiteral("组员丙")}),
        1);
    CTeamManageView view; // sorted by account, the greater first: plain, other, lower, head, admin
    view.SelectRows({RowOf(view, QStringLiteral("plain")), RowOf(view, QStringLiteral("lower")),
                     RowOf(view, QStringLiteral("head"))});
    MessageLog log;
    log.Answer(IDYES);
    // Works down the list: plain is deleted, lower stops the run because of his customer, and
    // head, though selected, is not reached. What was deleted before the stop stays deleted.
    view.OnDeleteMembers();
    EXPECT_TRUE(log.Contains(QStringLiteral("组员丙, 含有客户资源，如果要删除，请先将客户资源回收")));
    EXPECT_EQ(Stored(QStringLiteral("account"), QStringLiteral("plain")), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(QStringLiteral("account"), QStringLiteral("lower")), QStringLiteral("lower"));
    EXPECT_EQ(Stored(QStringLiteral("account"), QStringLiteral("head")), QStringLiteral("head"));
    // The view has to drop the deleted row even though the command ended early.
    EXPECT_EQ(RowOf(view, QStringLiteral("plain")), -1);
}

TEST_F(TeamManageViewTest, RefusedWritesAddAndChangeNothing)
{
    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    MessageLog log;
    DialogScript dialogs;
    // In modify mode the dialog is confirmed as it opened, which is enough to make the view
    // attempt its update.
    dialogs.Always<CDialogMember>([](CDialogMember* d) {
        if (d->addMode) {
            d->accountEdit->setText(QStringLiteral("newbie"));
            d->passwordEdit->setText(QStringLiteral("secret9"));
            d->confirmEdit->setText(QStringLiteral("secret9"));
            d->nameEdit->setText(QStringLiteral("新人"));
        }
        d->OnOK();
        return Confirmed(d);
    });
    // Counted before the refused add, to show that the view does not keep a member the database
    // turned down.
    const size_t shown = view.Members().size();
    CheckRefusedWrites({{"add", QStringLiteral("before insert on members"), [&] { view.OnAddMember(); },
                         QStringLiteral("添加失败")},
                        {"modify", QStringLiteral("before update on members"),
                         [&] {
                             // Selected inside the action, so that the row is looked up when the
                             // modify runs and not before the add.
                             view.SelectRows({RowOf(view, QStringLiteral("plain"))});
                             view.OnModifyMember();
                         },
                         QStringLiteral("修改失败")}},
                       {"members"}, log);
    EXPECT_EQ(view.Members().size(), shown);
}

TEST_F(TeamManageViewTest, SortsTextsDatesAndIdsByTheirOwnOrder)
{
    // Everyone gets the same entry day first; then plain gets a text that is no date and lower an
    // earlier day, so these two have a fixed place at one end of the list.
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update members set intime = ?"), {QStringLiteral("2020-01-05")}));
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update members set intime = ? where account = 'plain'"),
                                  {QStringLiteral("不是日期")}));
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update members set intime = ? where account = 'lower'"),
                                  {QStringLiteral("2019-12-31")}));
    // "2020-2-5" is the telling value: compared as text it comes after "2020-10-01", because 2 is
    // greater than 1, but as a day February comes before October.
    for (const auto& [account, day] :
         {std::pair{"other", "2020-10-01"}, {"lower", "2020-2-5"}, {"head", "2019-12-31"}})
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update members set leavetime = ? where account = ?"),
                                      {QString::fromLatin1(day), QString::fromLatin1(account)}));
    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    // Keeps the order of the view, unlike Accounts, and reads it anew at each call.
    auto order = [&] {
        QStringList out;
        for (const MemberInfo& m : view.Members())
            out << m.account;
        return out;
    };
    // Before any click the accounts run from the greatest to the smallest.
    EXPECT_EQ(order(), (QStringList{"plain", "other", "lower", "head", "admin"}));
    auto* list = view.findChild<CStripeListCtrl*>();
    ASSERT_TRUE(list);
    // Emitting the signal takes the place of a click on the column header. The three members of
    // 2020-01-05 come first, then lower with 2019-12-31, then plain, whose text is no date.
    Q_EMIT list->columnClick(16); // 入职时间, in the direction last used: the latest first
    EXPECT_EQ(order().mid(3), (QStringList{"lower", "plain"}));
    // A second click on the same column reverses the order, which brings the text that is no date
    // to the top.
    Q_EMIT list->columnClick(16);
    EXPECT_EQ(order().mid(0, 2), (QStringList{"plain", "lower"}));
    Q_EMIT list->columnClick(3); // 部门 by its id, ascending: none (0) first, 财务部 (4) last
    EXPECT_EQ(order().first(), QStringLiteral("admin"));
    EXPECT_EQ(order().last(), QStringLiteral("other"));

    // 离职时间 as typed ("2020-2-5"), by day in both directions, the empty ones first or last.
    const QStringList byDay{"head", "lower", "other"};
    const QStringList latestFirst{"other", "lower", "head"};
    // Leaves out admin and plain, who have no leaving day, so that only the order of the three
    // dated members is compared.
    const auto left = [&] {
        QStringList out = order();
        out.removeIf([&](const QString& a) { return !byDay.contains(a); });
        return out;
    };
    Q_EMIT list->columnClick(18);
    const QStringList first = left();
    // Either direction is accepted for the first click; the second must then give the opposite
    // one.
    EXPECT_TRUE(first == byDay || first == latestFirst) << first.join(u' ').toStdString();
    Q_EMIT list->columnClick(18);
    EXPECT_EQ(left(), first == byDay ? latestFirst : byDay);
}

} // namespace
