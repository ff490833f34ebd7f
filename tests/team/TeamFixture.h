/*
 * Sets up a small company in the test database and gives the tests helpers to log in as one of its
 * members and to read back what is stored. SetUp adds the departments, rights and members and
 * keeps the department and right ids in fields. LogInAs then fills g_currentUser from a member's
 * row, and a test calls it before creating a view, because the view loads its members for that
 * user. The helpers share g_localDb and its current result, so a row's fields are read before
 * another query is run.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "support/Fixtures.h"
#include "team/DialogMember.h"
#include "team/Rights.h"
#include "team/TeamManageView.h"
#include "team/TeamRecords.h"

#include <QDialog>
#include <QLineEdit>

// A team of departments and members:
//   销售部 (top) > 一组 > 一组甲班;  财务部 (top).
//   admin (the administrator), head (销售部, may keep his department's members),
//   plain (销售部, no right), lower (一组), other (财务部, may keep his department's members).
class TeamTest : public DbTest
{
protected:
    // The row of the member list that shows the account; -1 when none does.
    static int RowOf(const CTeamManageView& view, const QString& account)
    {
        // A row is an index into Members(), so it holds only until the view sorts or deletes. In
        // the order plain, other, lower, head, admin, the account lower is row 2.
        for (size_t i = 0; i < view.Members().size(); ++i)
            if (view.Members()[i].account == account)
                return static_cast<int>(i);
        return -1;
    }

    void SetUp() override
    {
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        sales = AddDepartment(QStringLiteral("销售部"), {});
        group = AddDepartment(QStringLiteral("一组"), QStringLiteral("销售部"));
        squad = AddDepartment(QStringLiteral("一组甲班"), QStringLiteral("一组"));
        finance = AddDepartment(QStringLiteral("财务部"), {});
        RightsInfo keeper;
        keeper.editDeptMembers = 1;
        keeperRight = AddRight(QStringLiteral("主管"), keeper);
        plainRight = AddRight(QStringLiteral("业务员"), RightsInfo{});
        // Department 0 is no department, and for the right -1 LogInAs loads no right set.
        AddMember(QStringLiteral("admin"), QStringLiteral("admin"), 0, -1);
        AddMember(QStringLiteral("head"), QStringLiteral("主管甲"), sales, keeperRight);
        AddMember(QStringLiteral("plain"), QStringLiteral("业务乙"), sales, plainRight);
        AddMember(QStringLiteral("lower"), QStringLiteral("组员丙"), group, plainRight);
        AddMember(QStringLiteral("other"), QStringLiteral("财务丁"), finance, keeperRight);
    }
    void TearDown() override
    {
        // g_currentUser is global and would otherwise carry this test's login into the next one.
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    static int AddDepartment(const QString& name, const QString& parent)
    {
        DepartmentInfo d;
        d.departmentname = name;
        d.parentname = parent;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns an int.
        EXPECT_TRUE(InsertDepartment(d));
        return d.departmentid;
    }
    static int AddRight(const QString& name, const RightsInfo& flags)
    {
        MemberRightWithSetInfo r;
        r.rightname = name;
        r.rightSets = BuildRightSetRows(flags);
        EXPECT_TRUE(CreateRight(r, {}));
        return r.rightid;
    }
    static int AddMember(const QString& account, const QString& name, int department, int right)
    {
        EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into members (account, password, name, nickname, "
                                                   "department, memberright) values (?, ?, ?, ?, ?, ?)"),
                                    {account, CMd5::HexDigestOf(QStringLiteral("secret1")), name,
                                     account == QStringLiteral("admin") ? account : name, department, right}),
                  1);
        // Read straight after the insert, since a later insert would replace the id.
        return static_cast<int>(GetLastInsertId());
    }

    // A customer of the seller, added at that time.
    static void AddCustomer(const QString& seller, const QString& added)
    {
        // The seller is a member's name, such as 组员丙, not his account. A failed ASSERT leaves only
        // this helper; the calling test runs on.
        ASSERT_EQ(g_localDb.ExecSql(
                      QStringLiteral("insert into customers (companyname, seller, addtime) values (?, ?, ?)"),
                      {QStringLiteral("客户"), seller, added}),
                  1);
    }

    // What the login fills for the member of that account.
    static void LogInAs(const QString& account)
    {
        EXPECT_TRUE(
            g_localDb.ExecQuery(QStringLiteral("select * from members where account = ?"), {account}));
        CurrentUserInfo& u = g_currentUser;
        u = CurrentUserInfo{};
        u.loggedIn = 1;
        u.account = account;
        int right = 0;
        g_localDb.GetIntField(QStringLiteral("memberid"), &u.memberId);
        g_localDb.GetStringField(QStringLiteral("name"), &u.name);
        g_localDb.GetIntField(QStringLiteral("department"), &u.departmentId);
        g_localDb.GetIntField(QStringLiteral("memberright"), &right);
        u.rightId = right;
        // Ids of 0 and below give no flags at all, so the administrator (-1) has none set and is
        // not recognised by his rights.
        u.rights = right > 0 ? DecodeRightSet(LoadRightSet(right)) : RightsInfo{};
        std::vector<DepartmentInfo> departments;
        LoadDepartments(departments);
        for (const DepartmentInfo& d : departments)
            if (d.departmentid == u.departmentId)
                u.departmentName = d.departmentname;
        // Comes last so that it runs with the id, rights and department of the new user in place.
        RefreshCurrentUserLists();
    }

    // The query has to name its result column v, as in "select name as v". No rows give an empty
    // list.
    static QStringList Column(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        while (!g_localDb.IsEof()) {
            QString v;
            g_localDb.GetStringField(QStringLiteral("v"), &v);
            out << v;
            g_localDb.NextRow();
        }
        return out;
    }

    // A dialog whose OnOK does not accept the input keeps a result other than Accepted and so
    // counts as cancelled.
    static int Confirmed(QDialog* dialog) { return dialog->result() == QDialog::Accepted ? IDOK : IDCANCEL; }

    // Modifies the member of that account in the view, typing the new name.
    static void Rename(CTeamManageView& view, const QString& account, const QString& name)
    {
        // The account has to be one the view shows, otherwise RowOf passes -1 on as the row.
        view.SelectRows({RowOf(view, account)});
        DialogScript dialogs;
        dialogs.Next<CDialogMember>([name](CDialogMember* d) {
            d->nameEdit->setText(name);
            d->OnOK();
            return Confirmed(d);
        });
        view.OnModifyMember();
    }

    int sales = 0;
    int group = 0;
    int squad = 0;
    int finance = 0;
    int keeperRight = 0;
    int plainRight = 0;
};
