/*
 * Checks that renaming a member carries through the tables that refer to members by name, since a
 * record left with the old name would lose its owner. The tests store records, log in, rename
 * through CTeamManageView and compare the columns afterwards. MemberNameColumns lists the columns
 * concerned, and one test holds that list against the schema. A rename is all or nothing: a taken
 * name or a failed write must leave both the member and his records as they were.
 */
#include "TeamFixture.h"

#include "data/SharedHelpers.h"
#include "team/DialogMember.h"
#include "team/MemberRename.h"
#include "team/TeamManageView.h"

#include <QLineEdit>

namespace {

class MemberRenameTest : public TeamTest
{
protected:
    // A void function, as ASSERT_TRUE requires. A failure ends this helper but not the calling
    // test, so the statement is printed to show which insert it was.
    static void Insert(const QString& sql, const QVariantList& values)
    {
        ASSERT_TRUE(g_localDb.Execute(sql, values)) << sql.toStdString();
    }
};

TEST_F(MemberRenameTest, EveryNameColumnIsAColumnOfTheSchema)
{
    int count = 0;
    const MemberNameColumn* columns = MemberNameColumns(&count);
    // Without this check an empty list would skip the loop and the test would pass without
    // comparing anything.
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const QString table = QString::fromLatin1(columns[i].table);
        const QString column = QString::fromLatin1(columns[i].column);
        // The list names tables and columns as plain strings, which the compiler cannot check. A
        // misspelt or dropped column would otherwise show up only when a rename runs.
        EXPECT_EQ(TableColumnName(table, column), column) << columns[i].table << "." << columns[i].column;
    }
}

// 组员丙 owns records everywhere; 组员丙丙 is another member whose name begins with his.
TEST_F(MemberRenameTest, ARenamedMemberKeepsHisRecordsAndCannotBeDeletedWithThem)
{
    // The longer name contains the old one, so replacing plain substrings would turn 组员丙丙 into
    // 组员丁丙. Only whole entries between semicolons may change.
    const QString old = QStringLiteral("组员丙"), longer = QStringLiteral("组员丙丙");
    const QString shareLonger = QStringLiteral("业务乙;") + longer + QLatin1Char(';');
    const QString shareOld = QStringLiteral("业务乙;") + old + QStringLiteral(";财务丁;");
    // This list has a semicolon in front as well, unlike the share lists above. The rename has to
    // find a name in both forms, including the first entry of a share list.
    const QString lookers = QLatin1Char(';') + old + QLatin1Char(';') + longer + QLatin1Char(';');
    AddMember(QStringLiteral("longer"), longer, group, plainRight);
    // The two customers mirror each other: the first belongs to the renamed member and is shared
    // with the longer name, the second the other way round. Seller and share list are thus both
    // tested for a change and for staying untouched.
    Insert(QStringLiteral("insert into customers (companyname, seller, isshare) values (?, ?, ?), (?, ?, ?)"),
           {QStringLiteral("甲"), old, shareLonger, QStringLiteral("乙"), longer, shareOld});
    Insert(QStringLiteral("insert into contactrecord (member) values (?), (?)"), {old, longer});
    Insert(QStringLiteral("insert into audit (submitpersion, auditpersion) values (?, ?)"),
           {old, QStringLiteral("主管甲")});
    Insert(QStringLiteral("insert into auditsuggest (submitpersion, auditpersion) values (?, ?)"),
           {QStringLiteral("主管甲"), old});
    Insert(QStringLiteral("insert into targetinfo (procpersion, addpersion) values (?, ?)"),
           {old, QStringLiteral("admin")});
    Insert(QStringLiteral("insert into transactionlog (seller) values (?)"), {old});
    Insert(QStringLiteral("insert into bankaccinfo (lookpersion) values (?)"), {lookers});

    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    MessageLog log;
    const QString renamed = QStringLiteral("组员丁");
    Rename(view, QStringLiteral("lower"), renamed);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(
        Column(QStringLiteral("select name || '|' || nickname as v from members where account = 'lower'")),
        QStringList{renamed + QLatin1Char('|') + renamed});
    // The first share list stays "业务乙;组员丙丙;", while the second becomes "业务乙;组员丁;财务丁;" with its
    // other entries and their order kept.
    EXPECT_EQ(
        Column(QStringLiteral("select seller || '|' || isshare as v from customers order by customerid")),
        (QStringList{renamed + QStringLiteral("|业务乙;") + longer + QLatin1Char(';'),
                     longer + QStringLiteral("|业务乙;") + renamed + QStringLiteral(";财务丁;")}));
    EXPECT_EQ(Column(QStringLiteral("select member as v from contactrecord order by contactrecordid")),
              (QStringList{renamed, longer}));
    EXPECT_EQ(Column(QStringLiteral("select submitpersion as v from audit")), QStringList{renamed});
    EXPECT_EQ(Column(QStringLiteral("select auditpersion as v from auditsuggest")), QStringList{renamed});
    EXPECT_EQ(Column(QStringLiteral("select procpersion as v from targetinfo")), QStringList{renamed});
    EXPECT_EQ(Column(QStringLiteral("select seller as v from transactionlog")), QStringList{renamed});
    EXPECT_EQ(
        Column(QStringLiteral("select lookpersion as v from bankaccinfo")),
        QStringList{QStringLiteral(";") + renamed + QStringLiteral(";") + longer + QStringLiteral(";")});
    EXPECT_EQ(Column(QStringLiteral("select count(*) as v from customers where seller = ?"), {old}),
              QStringList{QStringLiteral("0")});

    // his customers still stop the delete
    view.SelectRows({RowOf(view, QStringLiteral("lower"))});
    // The answer has to be set before the command, which asks for confirmation while it runs.
    log.Answer(IDYES);
    view.OnDeleteMembers();
    // The message carries the new name, and the customers are still found under it. Had
    // customers.seller kept the old name, the member would seem to own nothing and could be
    // deleted.
    EXPECT_EQ(log.Last(), QStringLiteral("组员丁, 含有客户资源，如果要删除，请先将客户资源回收"));
    EXPECT_EQ(Column(QStringLiteral("select count(*) as v from members where account = 'lower'")),
              QStringList{QStringLiteral("1")});
}

// The user's own name and the member list are held in memory from the login, so writing the
// database is not enough: the rename has to refresh both without a new login.
TEST_F(MemberRenameTest, TheLoggedInMemberSeesHisNewNameAtOnce)
{
    LogInAs(QStringLiteral("head"));
    CTeamManageView view;
    MessageLog log;
    Rename(view, QStringLiteral("head"), QStringLiteral("主管乙"));
    EXPECT_EQ(g_currentUser.name, QStringLiteral("主管乙"));
    QStringList all;
    for (const DeptMemberInfo& m : g_currentUser.allMembers)
        all << m.name;
    // Looking for the new name and for the absence of the old one shows that the entry was
    // replaced and not added a second time.
    EXPECT_TRUE(all.contains(QStringLiteral("主管乙")));
    EXPECT_FALSE(all.contains(QStringLiteral("主管甲")));
}

TEST_F(MemberRenameTest, ANameThatIsAnothersOrAFailedWriteChangesNothing)
{
    // Gives the member to be renamed a customer, so that the rename also has to update customers
    // and the refused update at the end has a row to act on.
    Insert(QStringLiteral("insert into customers (companyname, seller) values ('甲', ?), ('乙', ?)"),
           {QStringLiteral("组员丙"), QStringLiteral("业务乙")});
    LogInAs(QStringLiteral("admin"));
    CTeamManageView view;
    MessageLog log;
    AddMember(QStringLiteral("second"), QStringLiteral("Zhang"), group, plainRight);
    // The snapshot is taken after 组员 "Zhang" is added, so any later difference comes from a
    // rename. "ZHANG" must be refused because of him, as names are compared without regard to
    // case.
    const QStringList before = TableDump({"members", "customers"});
    // another member's name, in another letter case too: his records would become the other's
    for (const QString& taken : {QStringLiteral("业务乙"), QStringLiteral("ZHANG")}) {
        Rename(view, QStringLiteral("lower"), taken);
        EXPECT_EQ(log.Last(), QStringLiteral("姓名已经存在"));
    }
    // Both tables are compared whole, which also catches a change to some other member or
    // customer. The refused write below names the same two tables: if the member were renamed
    // while his customers were not, they would be left under a name nobody has.
    EXPECT_EQ(TableDump({"members", "customers"}), before);
    EXPECT_EQ(Column(QStringLiteral("select name as v from members where account = 'lower'")),
              QStringList{QStringLiteral("组员丙")});

    // the rename of his customers fails: the member keeps his old name too
    CheckRefusedWrites({{"rename", QStringLiteral("before update on customers"),
                         [&] { Rename(view, QStringLiteral("lower"), QStringLiteral("组员丁")); },
                         QStringLiteral("修改失败")}},
                       {"members", "customers"}, log);
}

} // namespace
