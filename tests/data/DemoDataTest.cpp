/*
 * Checks the demonstration data written by InsertDemoData: row counts, values, links between
 * tables, refusal on a database already in use, and full undo on failure. Most tests follow one
 * path: SetUp adds the administrator, SeedConfigTables fills the configuration tables,
 * InsertDemoData adds the rows, and SQL or the loaders read them back. They all share g_localDb,
 * whose current result also serves as a cursor, so the order of queries matters. kDemoRows is the
 * common list of tables; the counting, refusal and rollback tests work from it. A fixed clock
 * makes the expected dates constant.
 */
#include "data/Loaders.h"
#include "data/Md5.h"
#include "data/Seeding.h"
#include "data/Settings.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include "QueryText.h"
#include "QuickDbTest.h"

namespace {
// One table and its share of the demonstration rows.
struct TableRows
{
    const char* table;
    // Rows the demonstration adds, not the table's total: members has 1 here but holds 2 rows in
    // the tests, since SetUp puts the administrator there first.
    int rows;
};

// The rows the demonstration data adds, table by table (38 in all).
constexpr TableRows kDemoRows[] = {
    {"customers", 3},      {"contactor", 2},   {"contactrecord", 2},   {"timeschedule", 2},
    {"productunit", 3},    {"product", 3},     {"transactionlog", 2},  {"transactionproduct", 5},
    {"members", 1},        {"bankaccinfo", 2}, {"instoragebill", 1},   {"instorage", 5},
    {"outstoragebill", 1}, {"delivery", 1},    {"deliveryproduct", 2}, {"yingshourecord", 1},
    {"suppliertable", 2},
};

// Sums the full row counts of the listed tables, whoever wrote the rows. Callers therefore compare
// two sums, before and after a step, instead of reading one as the number of demonstration rows.
int DemoTableRows()
{
    int total = 0;
    for (const TableRows& t : kDemoRows)
        total += RowsIn(QLatin1String(t.table));
    return total;
}

// Gives each test a database that already holds the administrator, and a fixed date. Seeding is
// left to the tests, because one of them must use up ids before it happens.
class DemoDataTest : public QuickDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the insert below already goes through g_localDb.
        QuickDbTest::SetUp();
        // The administrator the login inserts before anything else.
        ASSERT_GT(
            g_localDb.ExecSql(QStringLiteral("insert into members (account, name, password, memberright) "
                                             "values ('admin', 'admin', ?, -1)"),
                              {CMd5::HexDigestOf(DefaultAdminPassword())}),
            0);
    }

    // Supplies the day for every expected date. The expected times, such as 10:57:41, differ from
    // the 8:00 set here, so they come from the demonstration data and only the day comes from the
    // clock.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(8, 0))};
};
} // namespace

// Follows the data from the plain counts through both transactions to stock, member and schedule,
// comparing whole values so that any change to the demonstration rows shows up here.
TEST_F(DemoDataTest, FreshDatabaseGetsExactlyTheDesignedRows)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    ASSERT_TRUE(CanInsertDemoData());
    // Taken after seeding, so that rows already present, such as the administrator, cancel out in
    // the difference below.
    const int before = DemoTableRows();
    ASSERT_EQ(InsertDemoData(), 1);
    EXPECT_EQ(DemoTableRows() - before, 38);
    for (const TableRows& t : kDemoRows) {
        // The administrator from SetUp makes members 1 + 1 = 2. Every other table must hold just
        // its listed rows, so seeding may not leave any in them.
        const int expected = t.rows + (QLatin1String(t.table) == QLatin1String("members") ? 1 : 0);
        EXPECT_EQ(RowsIn(QLatin1String(t.table)), expected) << t.table;
    }

    // Customer 1 and its two contact records; dates are today's, bill numbers keep their date.
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from customers where contactor = '张三'"),
                           {QStringLiteral("customertype"), QStringLiteral("customerstate"),
                            QStringLiteral("seller"), QStringLiteral("addtime")}),
              QStringLiteral("普通客户|成交客户|admin|2026-03-05 10:57:41"));
    // Counting through the join means a contact record with a wrong customerid is missed and the
    // count falls below 2.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from contactrecord r join customers c on "
                                     "c.customerid = r.customerid where c.contactor = '张三'")),
              2);

    // Transaction 1: delivered and paid, two lines, one delivery, an out-storage and a receipt.
    ASSERT_TRUE(
        g_localDb.ExecQuery(QStringLiteral("select transactionid from transactionlog where sellno = ?"),
                            {QStringLiteral("NO: 20130411-006")}));
    // The id is read from this row next; without a row trade1 would stay 0 and the loaders would
    // be asked for the wrong transaction.
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    int trade1 = 0;
    g_localDb.GetIntField(QStringLiteral("transactionid"), &trade1);
    const TransactionInfo t1 = LoadTransaction(trade1);
    // The price is compared exactly, which is fine for 150.0 because a double holds it without
    // rounding. The receipt further down must show the same amount.
    EXPECT_EQ(t1.doneprice, 150.0);
    EXPECT_EQ(t1.isdelivery, 1);
    EXPECT_EQ(t1.ispaid, 1);
    EXPECT_EQ(t1.tradestatus, 1);
    EXPECT_EQ(t1.donetime, QStringLiteral("2026-03-05 11:09:57"));
    EXPECT_EQ(t1.selfdef4, QStringLiteral("2026-03-05"));
    EXPECT_EQ(LoadTransactionProducts(trade1).size(), 2u);
    EXPECT_EQ(LoadDeliveredProducts(trade1).size(), 2u);
    EXPECT_EQ(
        FirstRowText(QStringLiteral("select * from outstoragebill"),
                     {QStringLiteral("outstorageno"), QStringLiteral("outtype"), QStringLiteral("outtime")}),
        QStringLiteral("CK: 20130411-020|7|2026-03-05"));
    // The id comes from the row that the outstoragebill query above left current in g_localDb. It
    // must be read before anything else runs a query there.
    int outBill = 0;
    g_localDb.GetIntField(QStringLiteral("outstoragebillid"), &outBill);
    // Out-storage lines share the instorage table with the in-storage lines. A bill id alone could
    // match a bill of either kind, so type 7, the outtype checked above, selects the right ones.
    const std::vector<InStorageInfo> outLines = LoadInStorageLines(outBill, 7);
    ASSERT_EQ(outLines.size(), 2u);
    EXPECT_EQ(outLines[0].productname, QStringLiteral("演示产品3"));
    EXPECT_EQ(outLines[0].totalprice, 90.0);
    // Only the first field, the amount, is compared. The join still matters: if recvbankid matched
    // no bank account there would be no row and no 150.0. The account's name is compared in the
    // link test.
    EXPECT_EQ(FirstRowText(
                  QStringLiteral("select y.inmoneyrecord, b.accname, y.recvbankacc from yingshourecord y "
                                 "join bankaccinfo b on b.bankaccinfoid = y.recvbankid"),
                  {QStringLiteral("inmoneyrecord"), QStringLiteral("accname"), QStringLiteral("recvbankacc")})
                  .section(QLatin1Char('|'), 0, 0),
              QStringLiteral("150.0"));

    // Transaction 2 is open with three lines.
    EXPECT_EQ(
        FirstRowText(
            QStringLiteral("select t.doneprice, t.tradestatus, count(p.transactionproductid) as n "
                           "from transactionlog t join transactionproduct p on p.tradeid = t.transactionid "
                           "where t.sellno = 'NO: 20130411-007'"),
            {QStringLiteral("doneprice"), QStringLiteral("tradestatus"), QStringLiteral("n")}),
        QStringLiteral("1390.0|0|3"));

    // Stock movements and the running totals that follow them.
    const struct
    {
        const char* product;
        const char* movements; // in|out|running total
    } stock[] = {
        {"产品1", "6000.0|1.0|5999.0"}, {"产品2", "7000.0|0.0|7000.0"}, {"演示产品3", "6500.0|1.0|6499.0"}};
    // The running total kept on the product must equal what came in less what went out over the
    // processed lines: 6000 - 1 = 5999 for the first product, 6500 - 1 = 6499 for the third.
    for (const auto& s : stock) {
        EXPECT_EQ(
            FirstRowText(QStringLiteral("select sum(i.innum) as i, sum(i.outnum) as o, p.curstoragenum as c "
                                        "from instorage i join product p on p.productid = i.productid "
                                        "where p.productname = ? and i.isproc = 1"),
                         {QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("c")},
                         {QString::fromUtf8(s.product)}),
            QString::fromUtf8(s.movements))
            << s.product;
    }

    // The test member, its password a digest of the demonstration password setting.
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from members where account = 'test123'"),
                           {QStringLiteral("name"), QStringLiteral("password"), QStringLiteral("intime")}),
              QStringLiteral("测试人员1|f5a8dadd2939687c8cebc7c4f76b191f|2026-03-05"));
    // One of the two schedule rows may have customerid 0, belonging to no customer, so the filter
    // picks the one that carries the customer text.
    EXPECT_EQ(FirstRowText(QStringLiteral("select asscustomer from timeschedule where customerid != 0"),
                           {QStringLiteral("asscustomer")}),
              QStringLiteral("单位: 北京演示机械有限公司 联系人: 王五 电话: 010-62228888"));
}

// Tests the customer state in both directions, deal customer without an order and order without a
// deal customer, and then the area against the customer's own texts.
TEST_F(DemoDataTest, CustomersAgreeWithTheirOrdersAndTheRegionTree)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    ASSERT_EQ(InsertDemoData(), 1);
    // A customer with an order is a deal customer, as storing an order makes him; the others
    // keep their state.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from customers c where customerstate = '成交客户' "
                                     "and not exists (select 1 from transactionlog t where "
                                     "t.customerid = c.customerid)")),
              0);
    EXPECT_EQ(
        CountOf(QStringLiteral("select count(*) as n from customers c where customerstate != '成交客户' "
                               "and exists (select 1 from transactionlog t where "
                               "t.customerid = c.customerid)")),
        0);
    // Keeps the two zero counts above from passing on empty tables. With two transactions and two
    // deal customers, each has one order.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from customers where customerstate = '成交客户'")),
              2);

    // Every customer files under an item of the region tree, and one whose texts name a city of
    // the tree files under that city.
    const QStringList cities = {QStringLiteral("杭州"), QStringLiteral("成都"), QStringLiteral("北京"),
                                QStringLiteral("上海")};
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select * from customers")));
    int customers = 0;
    // The loop walks g_localDb's own result, so the body must not run another query there. The
    // counter moves with the row and proves at the end that all three customers were visited.
    for (; !g_localDb.IsEof(); g_localDb.NextRow(), ++customers) {
        QString area, company, address;
        g_localDb.GetStringField(QStringLiteral("area"), &area);
        g_localDb.GetStringField(QStringLiteral("companyname"), &company);
        g_localDb.GetStringField(QStringLiteral("address"), &address);
        // The unknown area is accepted here, but only for a customer whose texts name none of the
        // cities; the loop below rejects it otherwise.
        EXPECT_TRUE(area == QStringLiteral("未知") || cities.contains(area)) << area.toStdString();
        for (const QString& city : cities)
            if (company.contains(city) || address.contains(city)) {
                // Each city found demands an equal area, so a customer whose company and address
                // named two different cities of the list would fail.
                EXPECT_EQ(area, city) << company.toStdString();
            }
    }
    EXPECT_EQ(customers, 3);
}

// On a fresh database a link written as a fixed 1 or 2 could be right by chance. Here the ids are
// moved on first, so only links taken from the inserts' returned ids can match.
TEST_F(DemoDataTest, RowsAreLinkedByTheIdsTheirInsertsReturned)
{
    // Earlier rows, since removed, move every id sequence past 1.
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into ProductContent (contentname) values ('旧分类')")),
              0);
    g_localDb.ExecSql(QStringLiteral("delete from ProductContent"));
    ASSERT_EQ(SeedConfigTables(), 1);
    for (const char* table : {"customers", "product", "transactionlog", "bankaccinfo", "instoragebill",
                              "outstoragebill", "delivery"}) {
        const QString name = QLatin1String(table);
        // Three rows use up ids 1 to 3 of a sequence starting at 1, so a hard-coded small id then
        // points at no row.
        for (int i = 0; i < 3; ++i)
            ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into %1 default values").arg(name)), 0);
        // The tables must be empty again, because InsertDemoData refuses when business rows exist.
        ASSERT_GT(g_localDb.ExecSql(QStringLiteral("delete from %1").arg(name)), 0);
    }
    ASSERT_EQ(InsertDemoData(), 1);

    // Each query counts the rows whose link points anywhere but the row it was made for.
    const char* mismatches[] = {
        "select count(*) as n from contactor c left join customers u on u.customerid = c.customerid "
        "where u.contactor is null or u.contactor != c.contactorname",
        "select count(*) as n from contactrecord r left join customers u on u.customerid = r.customerid "
        "where u.companyname is null or u.companyname != r.compname",
        "select count(*) as n from timeschedule s left join customers u on u.customerid = s.customerid "
        "where s.customerid != 0 and (u.contactor is null or u.contactor != '王五')",
        "select count(*) as n from transactionlog t left join customers u on u.customerid = t.customerid "
        "where u.companyname is null or u.companyname != t.compname",
        "select count(*) as n from transactionproduct p left join transactionlog t on t.transactionid = "
        "p.tradeid "
        "where t.sellno is null or t.sellno != p.sellno or t.customerid != p.customerid",
        "select count(*) as n from transactionproduct l left join product p on p.productid = l.productid "
        "where p.productname is null or p.productname != l.productname",
        "select count(*) as n from product p left join ProductContent c on c.productcontentid = "
        "p.productcontent "
        "where c.contentname is null or c.contentname != '默认分类'",
        "select count(*) as n from instorage i left join instoragebill b on b.instoragebillid = "
        "i.instoragebillid "
        "where i.type = 0 and (b.instorageno is null or b.instorageno != i.billname)",
        "select count(*) as n from instorage i left join outstoragebill b on b.outstoragebillid = "
        "i.instoragebillid "
        "left join transactionlog t on t.transactionid = i.puchaseid "
        "left join customers u on u.customerid = i.customersupplyerid "
        "where i.type = 7 and (b.outstorageno is null or b.outstorageno != i.billname "
        "or t.sellno != i.tradepurchaseno or u.companyname != i.supplierorcustomer)",
        "select count(*) as n from outstoragebill b left join transactionlog t on t.transactionid = "
        "b.asstradeid "
        "where t.sellno is null or t.sellno != b.asstradetitle or t.customerid != b.customerid",
        "select count(*) as n from delivery d left join transactionlog t on t.transactionid = d.tradeid "
        "where t.sellno is null or t.sellno != d.asstradetitle or t.customerid != d.customerid",
        "select count(*) as n from deliveryproduct p left join delivery d on d.deliveryid = p.deliveryid "
        "where d.sendno is null or d.sendno != p.expressno or d.tradeid != p.tradeid",
        "select count(*) as n from yingshourecord y left join bankaccinfo b on b.bankaccinfoid = "
        "y.recvbankid "
        "left join transactionlog t on t.transactionid = y.tradeid "
        "where b.accname is null or b.accname != y.recvbankacc or t.sellno != y.sellno",
    };
    // Each query compares a text copied into the linking row with the original in the linked row.
    // The left joins keep rows whose link finds nothing; since comparing with null is never true
    // in SQL, the "is null" tests are what count those.
    for (const char* sql : mismatches)
        EXPECT_EQ(CountOf(QString::fromUtf8(sql)), 0) << sql;
    // Without any lines of type 7 the out-storage query above would count 0 and prove nothing.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from instorage where type = 7")), 2);
}

// Takes the filled database apart step by step, so that each refusal has a single remaining cause.
TEST_F(DemoDataTest, OfferedOnlyOnEmptyBusinessTablesAndNeverTwice)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    ASSERT_EQ(InsertDemoData(), 1);
    const int after = DemoTableRows();
    EXPECT_FALSE(CanInsertDemoData());
    // A refusal returns 0 where a successful run returns 1, and the unchanged sum below shows that
    // nothing was written.
    EXPECT_EQ(InsertDemoData(), 0);
    EXPECT_EQ(DemoTableRows(), after);

    // One supplier of the user's own, or the demonstration account taken, is enough to refuse.
    for (const char* sql : {"delete from suppliertable where suppliertabletid > 1",
                            "delete from members where account = 'test123'"})
        g_localDb.ExecSql(QString::fromUtf8(sql));
    for (const TableRows& t : kDemoRows) {
        // Members is skipped to keep the administrator, and suppliertable to keep the one supplier
        // that must cause the refusal.
        if (QLatin1String(t.table) != QLatin1String("members") &&
            QLatin1String(t.table) != QLatin1String("suppliertable"))
            g_localDb.ExecSql(QStringLiteral("delete from ") + QLatin1String(t.table));
    }
    EXPECT_FALSE(CanInsertDemoData());
    g_localDb.ExecSql(QStringLiteral("delete from suppliertable"));
    // The administrator is still in members, so that table need not be empty; only the
    // demonstration account counts there.
    EXPECT_TRUE(CanInsertDemoData());
    // The account name alone blocks the insert, even with every business table empty and a
    // different member name.
    g_localDb.ExecSql(QStringLiteral("insert into members (account, name) values ('test123', 'x')"));
    EXPECT_FALSE(CanInsertDemoData());
}

// Makes the supplier insert fail inside the engine and expects every row written before it to be
// gone too, so the demonstration data is stored whole or not at all.
TEST_F(DemoDataTest, FailedInsertKeepsNoDemonstrationRow)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    const int before = DemoTableRows();
    // Creating a trigger changes no rows, so 0 is accepted here where the inserts elsewhere must
    // report more than 0.
    ASSERT_GE(g_localDb.ExecSql(QStringLiteral("create trigger refuse before insert on suppliertable "
                                               "begin select raise(abort, 'refused'); end")),
              0);
    // Failure gives 0 just as a refusal does, so the return value does not tell the two apart.
    EXPECT_EQ(InsertDemoData(), 0);
    EXPECT_EQ(DemoTableRows(), before);
}

// Compares the texts stored in choice columns with the seeded entries of treeparametes, so
// renaming a seeded value without changing the demonstration data fails here.
TEST_F(DemoDataTest, ChoiceValuesAreSeededValues)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    ASSERT_EQ(InsertDemoData(), 1);
    const struct
    {
        const char* table;
        const char* column;
        // Together with dbname this selects one list of choices; the customer fields share
        // treetype 0 and differ only in dbname.
        int treetype;
        const char* dbname;
    } fields[] = {
        {"customers", "customertype", 0, "customertype"},
        {"customers", "customerstate", 0, "customerstate"},
        {"customers", "valueeval", 0, "valueeval"},
        {"customers", "area", 0, "area"},
        {"customers", "fromwhere", 0, "fromwhere"},
        {"customers", "hotcustomer", 0, "hotcustomer"},
        {"contactrecord", "contactmethod", 10, "contactmethod"},
        {"yingshourecord", "paymethod", 5, "paymethod"},
        {"yingshourecord", "checkstatus", 6, "checkstatus"},
        {"yingshourecord", "yingshoutype", 3, "yingshoutype"},
    };
    for (const auto& f : fields) {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while treetype and dbname are bound. Entries with an empty parentname are not accepted
        // as values, and a null in the column is not counted.
        const QString sql =
            QStringLiteral("select count(*) as n from %1 where %2 not in (select name from treeparametes "
                           "where treetype = ? and dbname = ? and parentname != '')")
                .arg(QLatin1String(f.table), QLatin1String(f.column));
        EXPECT_EQ(CountOf(sql, {f.treetype, QLatin1String(f.dbname)}), 0) << f.table << "." << f.column;
    }
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from instorage where storagename != '默认仓库'")),
              0);
}

// Checks the defaults first, then overrides both settings with different values, so that mixing
// them up would show in the stored digest.
TEST_F(DemoDataTest, PasswordsAreSettingsWithTheShippedDefaults)
{
    EXPECT_EQ(DefaultAdminPassword(), QStringLiteral("907381"));
    EXPECT_EQ(DemoMemberPassword(), QStringLiteral("907381"));
    EXPECT_EQ(CMd5::HexDigestOf(QStringLiteral("907381")),
              QStringLiteral("f5a8dadd2939687c8cebc7c4f76b191f"));

    const QString ini = ConfigPath(QStringLiteral("security.ini"));
    ASSERT_TRUE(WriteProfileString(ini, QStringLiteral("Passwords"), QStringLiteral("adminpassword"),
                                   QStringLiteral("s3cret")));
    ASSERT_TRUE(WriteProfileString(ini, QStringLiteral("Passwords"), QStringLiteral("demopassword"),
                                   QStringLiteral("abc")));
    // SetUp and the checks above already asked for this password, so getting the new value shows
    // that the setting is read again and not kept from the first call.
    EXPECT_EQ(DefaultAdminPassword(), QStringLiteral("s3cret"));
    ASSERT_EQ(SeedConfigTables(), 1);
    ASSERT_EQ(InsertDemoData(), 1);
    // The stored text is the MD5 digest of "abc", the demonstration setting, and not of the
    // administrator's value written beside it.
    EXPECT_EQ(FirstRowText(QStringLiteral("select password from members where account = 'test123'"),
                           {QStringLiteral("password")}),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    // An empty value would leave an open account: the default holds.
    ASSERT_TRUE(
        WriteProfileString(ini, QStringLiteral("Passwords"), QStringLiteral("adminpassword"), QString()));
    EXPECT_EQ(DefaultAdminPassword(), QStringLiteral("907381"));
}
