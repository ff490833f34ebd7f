/*
 * Runs the lookups that depend on the signed-in user, the removal of stock lines, the choice of
 * storage for returned goods and the making of directories against a real test database. The user
 * lookups take no user argument: they read the global g_currentUser, so the fixture fills it
 * before each test and puts the old value back afterwards. Tests then change its name or rights
 * between calls and compare the names returned, joined in order. Rows are inserted with plain SQL,
 * so the outcome does not depend on the program's own insert code.
 */
#include "data/ScopedLookups.h"
#include "data/CurrentUser.h"
#include "data/Seeding.h"
#include "support/Fixtures.h"

#include "QueryText.h"
#include "QuickDbTest.h"

#include <QDir>

namespace {
// Everyone made here is in department 9, so an entry copied from the member lists can be told from
// one built from the user's name and id alone, which has department 0.
DeptMemberInfo Member(const char* name, int id)
{
    DeptMemberInfo m;
    m.departmentid = 9;
    m.name = QString::fromUtf8(name);
    m.memberid = id;
    return m;
}

class ScopedLookupsTest : public QuickDbTest
{
protected:
    void SetUp() override
    {
        QuickDbTest::SetUp();
        // The user is a global that outlives the fixture. Without this copy, the rights and name
        // set by one test would leak into the next.
        m_saved = g_currentUser;
        g_currentUser = CurrentUserInfo();
        g_currentUser.name = QStringLiteral("Bob");
        g_currentUser.memberId = 7;
        g_currentUser.allMembers = {Member("Ann", 1), Member("Bob", 7), Member("Cid", 8)};
        // Ann is missing here but present in allMembers, so a lookup that reads the wrong list
        // gives a different result.
        g_currentUser.visibleMembers = {Member("Bob", 7), Member("Cid", 8)};
    }
    void TearDown() override
    {
        g_currentUser = m_saved;
        QuickDbTest::TearDown();
    }

    static QStringList Names(const std::vector<DeptMemberInfo>& members)
    {
        QStringList names;
        for (const DeptMemberInfo& m : members)
            names << m.name;
        return names;
    }

    CurrentUserInfo m_saved;
};
} // namespace

TEST_F(ScopedLookupsTest, VisibleMembersFollowRightsAndDepartment)
{
    // Flags and department are tried together because the department flag alone is not enough.
    // With right 3, viewDept 1 and department 9 the visible list comes back, while the same flag
    // with department 0 falls back to Bob alone. viewAll needs no department.
    const struct
    {
        int rightId;
        int departmentId;
        int viewAll;
        int viewDept;
        const char* expected;
    } cases[] = {
        {-1, 0, 0, 0, "Ann Bob Cid"}, // the administrator sees everyone, whatever the flags
        {3, 0, 1, 0, "Ann Bob Cid"},  {3, 9, 0, 1, "Bob Cid"},
        {3, 0, 0, 1, "Bob"}, // the department right without a department: only himself
        {3, 9, 0, 0, "Bob"},
    };
    for (const auto& c : cases) {
        g_currentUser.rightId = c.rightId;
        g_currentUser.departmentId = c.departmentId;
        std::vector<DeptMemberInfo> out;
        GetVisibleMembers(c.viewAll, c.viewDept, &out);
        EXPECT_EQ(Names(out).join(QLatin1Char(' ')), QString::fromUtf8(c.expected))
            << c.rightId << c.viewAll << c.viewDept;
    }
    // The entry made for the user himself carries only his name and id.
    g_currentUser.rightId = 3;
    // The last case left departmentId at 9, and Bob's list entry has 9 as well. The 0 expected
    // below therefore shows that neither of them is copied into this entry.
    std::vector<DeptMemberInfo> self;
    GetVisibleMembers(0, 0, &self);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].memberid, 7);
    EXPECT_EQ(self[0].departmentid, 0);
}

TEST_F(ScopedLookupsTest, CustomersOfSellerIncludeSharedOnesIgnoringCase)
{
    // The last three rows must stay out: ";;" holds only separators, "Cid;" names somebody else,
    // and "Bobby;" merely begins with Bob, so a plain substring search would wrongly accept it.
    // "BOB" and "bob" must match in spite of their case.
    const struct
    {
        const char* company;
        const char* seller;
        const char* isshare;
    } rows[] = {
        {"own", "Bob", ""},          {"own upper", "BOB", ""}, {"shared", "Ann", "Cid;bob;"},
        {"separators", "Ann", ";;"}, {"other", "Ann", "Cid;"}, {"prefix", "Ann", "Bobby;"},
    };
    for (const auto& r : rows) {
        ASSERT_GT(
            g_localDb.ExecSql(
                QStringLiteral("insert into customers (companyname, seller, isshare, recentcontent) "
                               "values (?, ?, ?, 'kept')"),
                {QString::fromUtf8(r.company), QString::fromUtf8(r.seller), QString::fromUtf8(r.isshare)}),
            0);
    }
    auto companies = [] {
        QStringList names;
        for (const CustomerInfo& c : LoadCustomersOfSeller()) {
            // The lookup has to fill the whole customer, not just the columns it filters by.
            EXPECT_EQ(c.recentcontent, QStringLiteral("kept"));
            names << c.companyname;
        }
        return names.join(QLatin1Char(','));
    };
    g_currentUser.rightId = 3;
    EXPECT_EQ(companies(), QStringLiteral("own,own upper,shared"));
    // The administrator reads every customer but keeps only his own and those shared with him.
    g_currentUser.rightId = -1;
    EXPECT_EQ(companies(), QStringLiteral("own,own upper,shared"));
}

TEST_F(ScopedLookupsTest, BankAccountsNeedTheNameBetweenSeparators)
{
    // A name counts only with a semicolon on both sides, in any case: ";admin;;bob;" lets Bob in,
    // a bare "Bob" does not.
    const struct
    {
        const char* accname;
        const char* lookpersion;
    } rows[] = {{"enclosed", ";admin;;bob;"}, {"bare", "Bob"}, {"wildcard", ";B_b;"}, {"other", ";Ann;"}};
    for (const auto& r : rows) {
        ASSERT_GT(
            g_localDb.ExecSql(QStringLiteral("insert into bankaccinfo (accname, lookpersion) values (?, ?)"),
                              {QString::fromUtf8(r.accname), QString::fromUtf8(r.lookpersion)}),
            0);
    }
    auto accounts = [] {
        QStringList names;
        for (const BankAccInfo& b : LoadVisibleBankAccounts()) {
            EXPECT_EQ(b.lastmoney, 0.0);
            names << b.accname;
        }
        return names.join(QLatin1Char(','));
    };
    g_currentUser.rightId = 3;
    EXPECT_EQ(accounts(), QStringLiteral("enclosed"));
    // An underscore stands for any one character in an SQL LIKE pattern. Taken that way, the name
    // B_b would also match ";bob;" and bring back "enclosed", so it has to be compared literally.
    g_currentUser.name = QStringLiteral("B_b");
    EXPECT_EQ(accounts(), QStringLiteral("wildcard"));
    // Unlike the customer lookup, this one gives the administrator every account, even those that
    // do not name him.
    g_currentUser.rightId = -1;
    EXPECT_EQ(accounts(), QStringLiteral("enclosed,bare,wildcard,other"));
}

TEST_F(ScopedLookupsTest, DeletingStockLinesGivesTheirStockBack)
{
    ASSERT_GT(g_localDb.ExecSql(
                  QStringLiteral("insert into product (productname, curstoragenum) values ('箱装', 100)")),
              0);
    const int product = int(GetLastInsertId());
    auto stock = [product] {
        return FirstRowText(QStringLiteral("select curstoragenum from product where productid = ?"),
                            {QStringLiteral("curstoragenum")}, {product});
    };
    // The ratio is fixed at 12, so a processed line moves the stock by twelve times its quantity.
    // Adding a line by plain SQL leaves curstoragenum as it is; only the deletion under test
    // changes it.
    auto addLine = [product](int bill, int type, int isproc, double innum, double outnum) {
        ASSERT_GT(
            g_localDb.ExecSql(
                QStringLiteral("insert into instorage (productid, instoragebillid, type, isproc, innum, "
                               "outnum, unitpercent) values (?, ?, ?, ?, ?, ?, 12)"),
                {product, bill, type, isproc, innum, outnum}),
            0);
    };
    // An in-storage bill with one processed line of 2 boxes of 12 and one waiting line.
    addLine(1, 0, 1, 2.0, 0.0);
    addLine(1, 0, 0, 5.0, 0.0);
    // An out-storage bill numbered 1 too: the kind keeps the two apart.
    addLine(1, 1, 1, 0.0, 1.0);

    // Removing the processed incoming line takes 2 x 12 = 24 from 100, leaving 76. The waiting
    // line never reached the stock, so it goes without a correction; counting its 5 x 12 as well
    // would give 16. The one row left is the outgoing line.
    EXPECT_TRUE(DeleteInStorageLines(1, 0));
    EXPECT_EQ(stock(), QStringLiteral("76.0"));
    EXPECT_EQ(RowsIn(QStringLiteral("instorage")), 1);
    // An outgoing line works the other way round: 1 x 12 is added, 76 + 12 = 88.
    EXPECT_TRUE(DeleteInStorageLines(1, 1));
    EXPECT_EQ(stock(), QStringLiteral("88.0"));
    EXPECT_TRUE(DeleteInStorageLines(1, 1)); // nothing left to delete
    EXPECT_EQ(stock(), QStringLiteral("88.0"));

    // When giving the stock back fails, the lines stay.
    addLine(2, 0, 1, 1.0, 0.0);
    g_localDb.ExecSql(QStringLiteral(
        "create trigger refuse before update on product begin select raise(abort, 'no'); end"));
    // The trigger rejects the stock update, so the call must report failure and undo its work as a
    // whole. If the line went while the stock stayed at 88, nothing would be left from which to
    // correct it later.
    EXPECT_FALSE(DeleteInStorageLines(2, 0));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from instorage where instoragebillid = 2")), 1);
    EXPECT_EQ(stock(), QStringLiteral("88.0"));
    // A product deleted since does not block the removal of its lines.
    g_localDb.ExecSql(QStringLiteral("drop trigger refuse"));
    g_localDb.ExecSql(QStringLiteral("delete from product"));
    // The stock update now finds no product row to change, and that must not be taken for a
    // failure.
    EXPECT_TRUE(DeleteInStorageLines(2, 0));
    EXPECT_EQ(RowsIn(QStringLiteral("instorage")), 0);
}

TEST_F(ScopedLookupsTest, ReturnedGoodsGoBackWhereTheProductLeft)
{
    // No storage at all: the caller refuses the line.
    EXPECT_TRUE(GetEmptyLineList(1).empty());
    for (const char* name : {"默认仓库", "北库", "南库"})
        ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into storage (storagename) values (?)"),
                                    {QString::fromUtf8(name)}),
                  0);
    auto list = [](int product) {
        QStringList names;
        for (const QString& n : GetEmptyLineList(product))
            names << n;
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(list(1), QStringLiteral("默认仓库,北库,南库"));
    // Processed outgoing movements put their storages first, newest first; incoming ones, and
    // a storage since removed, do not count.
    const struct
    {
        // Read from the last move back, 旧库 is no longer a storage, 默认仓库 has only an unprocessed
        // outgoing move and an incoming one, and then come 南库 (kind 1) and 北库 (kind 7). That puts
        // 南库 first, 北库 second, and the remaining storage after them.
        const char* storage;
        int type;
        int isproc;
    } moves[] = {{"北库", 7, 1}, {"南库", 1, 1}, {"默认仓库", 0, 1}, {"默认仓库", 1, 0}, {"旧库", 1, 1}};
    for (const auto& m : moves) {
        ASSERT_GT(g_localDb.ExecSql(
                      QStringLiteral("insert into instorage (productid, storagename, type, isproc, outnum) "
                                     "values (1, ?, ?, ?, 1)"),
                      {QString::fromUtf8(m.storage), m.type, m.isproc}),
                  0);
    }
    EXPECT_EQ(list(1), QStringLiteral("南库,北库,默认仓库"));
    // Product 2 has no movements, so the storages keep their table order.
    EXPECT_EQ(list(2), QStringLiteral("默认仓库,北库,南库"));
}

TEST_F(ScopedLookupsTest, CreateDirectoryPathMakesMissingParents)
{
    const QString deep = AppDir() + QStringLiteral("/a/b/c");
    EXPECT_TRUE(CreateDirectoryPath(deep));
    EXPECT_TRUE(QDir(deep).exists());
    // The result tells whether the directory was created, not whether it exists, so a caller that
    // only needs it to be there must not treat false as an error.
    EXPECT_FALSE(CreateDirectoryPath(deep)); // existed already
    EXPECT_FALSE(CreateDirectoryPath(QString()));
}
