/*
 * Rows go into the tables through the insert helpers or plain SQL on the shared g_localDb, come
 * back through the loaders, and are compared field by field. Each test puts in what it expects to
 * read, so the checks on exact row counts rely on tables that start without matching rows. Where a
 * line hangs on a parent record, the parent is inserted first and its id taken from
 * GetLastInsertId before the next insert replaces it. Some checks pin what a loader leaves out,
 * since callers must not take an unread field for a stored zero.
 */
#include "data/Loaders.h"
#include "data/CustomerHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"
#include "support/Fixtures.h"

#include "QueryText.h"
#include "QuickDbTest.h"

#include <functional>

using LoadersTest = QuickDbTest;

// Nothing here inserts a row, so 4711 matches no record. LoadStorages takes no id and gives an
// empty list only while the storage table itself is empty.
TEST_F(LoadersTest, MissingIdsAndFailedQueriesGiveEmptyResults)
{
    // A record that is not found comes back as a default struct, so an id of 0 is how a caller
    // recognises it.
    const CustomerInfo customer = LoadCustomer(4711);
    EXPECT_EQ(customer.customerid, 0);
    EXPECT_TRUE(customer.companyname.isEmpty());
    EXPECT_EQ(customer.accbalance, 0.0);
    const TransactionInfo trade = LoadTransaction(4711);
    EXPECT_EQ(trade.transactionid, 0);
    EXPECT_TRUE(trade.sellno.isEmpty());

    // The loaders return vectors of different element types, so each call is wrapped to give just
    // its size. The name is printed on failure, as the count alone would not tell which loader
    // returned rows.
    const std::pair<const char*, std::function<size_t()>> lists[] = {
        {"transaction lines", [] { return LoadTransactionProducts(4711).size(); }},
        {"purchase lines", [] { return LoadPurchaseProducts(4711).size(); }},
        {"return lines", [] { return LoadReturnProducts(4711).size(); }},
        {"quotation lines", [] { return LoadDeclareProducts(4711).size(); }},
        {"delivery lines", [] { return LoadDeliveryProductsOfDelivery(4711).size(); }},
        {"transaction deliveries", [] { return LoadDeliveryProductsOfTransaction(4711).size(); }},
        {"delivered", [] { return LoadDeliveredProducts(4711).size(); }},
        {"stock lines", [] { return LoadInStorageLines(4711, 0).size(); }},
        {"contacts", [] { return LoadContactors(4711).size(); }},
        {"storages", [] { return LoadStorages().size(); }},
        {"checks", [] { return LoadProductChecks(4711).size(); }},
        {"right set", [] { return LoadRightSet(4711).size(); }},
        {"protection", [] { return LoadProtectCustomerNum(4711).size(); }},
        {"customer transactions", [] { return LoadTransactionsOfCustomer(4711).size(); }},
        {"title", [] { return LoadTransactionTitle(4711).size(); }},
        {"purchases", [] { return LoadPurchasesOfCustomer(4711).size(); }},
    };
    // This loop has to run before the tables are dropped. Afterwards an empty result could come
    // from the failed statement instead of the missing id.
    for (const auto& [name, count] : lists)
        EXPECT_EQ(count(), 0u) << name;

    // A statement the engine rejects gives the empty result too, without a message.
    g_localDb.ExecSql(QStringLiteral("drop table transactionlog"));
    g_localDb.ExecSql(QStringLiteral("drop table storage"));
    // The result is the same as for a missing id, so a caller cannot tell a failed query from an
    // absent record by the returned value.
    EXPECT_EQ(LoadTransaction(1).transactionid, 0);
    EXPECT_TRUE(LoadStorages().empty());
    EXPECT_TRUE(LoadTransactionTitle(1).empty());
}

// One field is taken from each family of numbered columns, with a value naming its number, so a
// column bound or read one place off shows up as a wrong text.
TEST_F(LoadersTest, CustomerReadAndWrittenBackKeepsEveryColumn)
{
    CustomerInfo c;
    c.contactor = QStringLiteral("张三");
    // The apostrophe would end an SQL literal if the value were pasted into the statement, and the
    // Chinese text would show an encoding mistake.
    c.companyname = QStringLiteral("O'Brien 贸易");
    c.recentcontent = QStringLiteral("上次电话沟通了报价");
    c.recentresult = QStringLiteral("等待回复");
    // Halves and quarters are exact in binary, so the amount can be compared with EXPECT_EQ after
    // the trip through the database, without a tolerance.
    c.accbalance = 1234.5;
    c.selfdef7 = QStringLiteral("s7");
    c.selfdefcombox5 = QStringLiteral("c5");
    c.selfdeftime3 = QStringLiteral("2026-01-02");
    ASSERT_EQ(InsertCustomer(c), 1);
    const int id = int(GetLastInsertId());

    // Not const, because this same struct is edited and written back below, the way an edit form
    // would use it.
    CustomerInfo loaded = LoadCustomer(id);
    EXPECT_EQ(loaded.customerid, id);
    EXPECT_EQ(loaded.companyname, c.companyname);
    EXPECT_EQ(loaded.recentcontent, c.recentcontent);
    EXPECT_EQ(loaded.recentresult, c.recentresult);
    EXPECT_EQ(loaded.accbalance, 1234.5);
    EXPECT_EQ(loaded.selfdef7, QStringLiteral("s7"));
    EXPECT_EQ(loaded.selfdefcombox5, QStringLiteral("c5"));
    EXPECT_EQ(loaded.selfdeftime3, QStringLiteral("2026-01-02"));

    // An edit of another field, written back, must not blank the latest contact.
    loaded.phone = QStringLiteral("0571-1234567");
    ASSERT_EQ(UpdateCustomer(loaded), 1);
    // The row is read with its own select and not with LoadCustomer, so a mistake in the loader
    // cannot hide one in UpdateCustomer. FirstRowText joins the named columns with '|'.
    EXPECT_EQ(FirstRowText(
                  QStringLiteral("select * from customers where customerid = ?"),
                  {QStringLiteral("phone"), QStringLiteral("recentcontent"), QStringLiteral("recentresult")},
                  {id}),
              QStringLiteral("0571-1234567|上次电话沟通了报价|等待回复"));
}

// The order is read back in three ways: whole by its id, as a title, and in its customer's list.
// Then one product line is tied to it through tradeid.
TEST_F(LoadersTest, TransactionAndItsLinesRoundTrip)
{
    TransactionInfo t;
    t.customerid = 7;
    t.compname = QStringLiteral("杭州示例");
    t.selltitle = QStringLiteral("饮水机销售");
    t.sellno = QStringLiteral("NO: 20260305-001");
    t.doneprice = 150.0;
    t.areadyrecvprice = 100.0;
    t.productnum = 2.0;
    t.isdelivery = 1;
    t.selfdef7 = QStringLiteral("x7");
    t.expectdeliverytime = QStringLiteral("2026-03-09");
    t.returnmonery = 12.5;
    ASSERT_EQ(InsertTransaction(t), 1);
    const int id = int(GetLastInsertId());
    const TransactionInfo loaded = LoadTransaction(id);
    EXPECT_EQ(loaded.transactionid, id);
    EXPECT_EQ(loaded.customerid, 7);
    EXPECT_EQ(loaded.sellno, t.sellno);
    EXPECT_EQ(loaded.doneprice, 150.0);
    EXPECT_EQ(loaded.areadyrecvprice, 100.0);
    EXPECT_EQ(loaded.productnum, 2.0);
    EXPECT_EQ(loaded.isdelivery, 1);
    EXPECT_EQ(loaded.selfdef7, QStringLiteral("x7"));
    EXPECT_EQ(loaded.expectdeliverytime, QStringLiteral("2026-03-09"));
    EXPECT_EQ(loaded.returnmonery, 12.5);

    const std::vector<TransactionBriefInfo> title = LoadTransactionTitle(id);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].selltitle, t.selltitle);
    EXPECT_EQ(title[0].sellno, t.sellno);
    EXPECT_TRUE(title[0].donetime.isEmpty());
    // The stored price is 150.0, so 0.0 shows that the title query does not read it.
    // LoadTransactionsOfCustomer fills the same struct with the price, as checked next.
    EXPECT_EQ(title[0].doneprice, 0.0);
    const std::vector<TransactionBriefInfo> briefs = LoadTransactionsOfCustomer(7);
    ASSERT_EQ(briefs.size(), 1u);
    EXPECT_EQ(briefs[0].doneprice, 150.0);
    EXPECT_EQ(briefs[0].isdelivery, 1);

    TransactionProductInfo line;
    line.tradeid = id;
    line.productname = QStringLiteral("产品1");
    line.num = 3.0;
    line.selfcost5 = 4.25;
    line.selfrecv0 = 1.5;
    line.selfdef11 = QStringLiteral("d11");
    // These copies differ from the order's own values on purpose: its title is 饮水机销售 and its
    // number ends in 001. A loader that took them from the order instead of the line would fail
    // here.
    line.selltitle = QStringLiteral("销售主题");
    line.sellno = QStringLiteral("NO: 1");
    line.compname = QStringLiteral("甲公司");
    line.contactor = QStringLiteral("李四");
    line.selltime = QStringLiteral("2026-03-05 10:00:00");
    ASSERT_EQ(InsertTransactionProduct(line), 1);
    const std::vector<TransactionProductInfo> lines = LoadTransactionProducts(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].productname, QStringLiteral("产品1"));
    EXPECT_EQ(lines[0].num, 3.0);
    EXPECT_EQ(lines[0].selfcost5, 4.25);
    EXPECT_EQ(lines[0].selfrecv0, 1.5);
    EXPECT_EQ(lines[0].selfdef11, QStringLiteral("d11"));
    // The line's copies of its order are read back, for the lists of lines (交易明细).
    EXPECT_EQ(lines[0].selltitle, QStringLiteral("销售主题"));
    EXPECT_EQ(lines[0].sellno, QStringLiteral("NO: 1"));
    EXPECT_EQ(lines[0].compname, QStringLiteral("甲公司"));
    EXPECT_EQ(lines[0].contactor, QStringLiteral("李四"));
    EXPECT_EQ(lines[0].selltime, QStringLiteral("2026-03-05 10:00:00"));
}

TEST_F(LoadersTest, ContactsDeliveriesAndStockLinesAreSelectedAsDesigned)
{
    for (const char* sql :
         {"insert into contactor (customerid, contactorname) values (0, 'orphan')",
          "insert into contactor (customerid, contactorname, isprimary) values (5, '李四', 1)"})
        ASSERT_GT(g_localDb.ExecSql(QString::fromUtf8(sql)), 0);
    // A contact with customerid 0 was just inserted, yet none is returned: 0 means no customer,
    // not a customer whose contacts can be listed.
    EXPECT_TRUE(LoadContactors(0).empty());
    const std::vector<ContactorInfo> contacts = LoadContactors(5);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].isprimary, 1);
    EXPECT_EQ(contacts[0].contactorname, QStringLiteral("李四"));

    DeliveryProductInfo sent;
    sent.tradeid = 9;
    sent.deliveryid = 3;
    sent.deliverytime = QStringLiteral("2026-03-05");
    sent.productname = QStringLiteral("已发");
    // Copying keeps tradeid 9 on both lines, so only the delivery id, the time and the name tell
    // them apart.
    DeliveryProductInfo pending = sent;
    pending.deliverytime.clear();
    pending.deliveryid = 4;
    pending.productname = QStringLiteral("待发");
    ASSERT_EQ(InsertDeliveryProduct(sent), 1);
    ASSERT_EQ(InsertDeliveryProduct(pending), 1);
    EXPECT_EQ(LoadDeliveryProductsOfTransaction(9).size(), 2u);
    // A line counts as delivered once its deliverytime is filled. Of the two lines of trade 9 only
    // the one dated 2026-03-05 is returned, while LoadDeliveryProductsOfTransaction gives both.
    const std::vector<DeliveryProductInfo> delivered = LoadDeliveredProducts(9);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].productname, QStringLiteral("已发"));
    ASSERT_EQ(LoadDeliveryProductsOfDelivery(4).size(), 1u);

    // num is the line's quantity in its bill's direction: innum for kind 0, outnum for 1.
    const struct
    {
        int type;
        double innum;
        double outnum;
        // Kind 7 is neither direction, so its num stays 0.0 although outnum is 2.0.
        double num;
    } kinds[] = {{0, 5.0, 0.0, 5.0}, {1, 0.0, 3.0, 3.0}, {7, 0.0, 2.0, 0.0}};
    for (const auto& k : kinds) {
        InStorageInfo s;
        s.instoragebillid = 1;
        s.type = k.type;
        s.innum = k.innum;
        s.outnum = k.outnum;
        s.unitpercent = 12.0;
        s.inproductselfdef11 = QStringLiteral("2026-12-31");
        ASSERT_EQ(InsertInStorage(s), 1);
        // The rows of all rounds share bill 1 and pile up, so by the last round the bill has three
        // lines. Getting one each time shows that the loader filters by type as well as by bill.
        const std::vector<InStorageInfo> lines = LoadInStorageLines(1, k.type);
        ASSERT_EQ(lines.size(), 1u) << k.type;
        EXPECT_EQ(lines[0].num, k.num) << k.type;
        EXPECT_EQ(lines[0].unitpercent, 12.0);
        EXPECT_EQ(lines[0].inproductselfdef11, QStringLiteral("2026-12-31"));
    }
}

TEST_F(LoadersTest, PurchasesAndSettingsRows)
{
    PurchaseInfo p;
    p.customerid = 3;
    p.purchasetilte = QStringLiteral("采购钢材");
    p.purchaseno = QStringLiteral("CG: 20260305-001");
    p.purchaseacc = 99.0;
    ASSERT_EQ(InsertPurchase(p), 1);
    const std::vector<PurchaseInfo> purchases = LoadPurchasesOfCustomer(3);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].purchasetilte, p.purchasetilte);
    EXPECT_EQ(purchases[0].purchaseno, p.purchaseno);
    EXPECT_EQ(purchases[0].purchaseacc, 0.0); // only id, title and number are read

    PurchaseProductInfo line;
    // Only reads have happened since InsertPurchase, so the last id is still the purchase's. Taken
    // after InsertPurchaseProduct it would be the line's own.
    line.purchaseid = int(GetLastInsertId());
    line.productname = QStringLiteral("钢材");
    line.uninnum = 4.0;
    line.selfdef9 = QStringLiteral("2026-06-01");
    ASSERT_EQ(InsertPurchaseProduct(line), 1);
    const std::vector<PurchaseProductInfo> lines = LoadPurchaseProducts(line.purchaseid);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].uninnum, 4.0);
    EXPECT_EQ(lines[0].selfdef9, QStringLiteral("2026-06-01"));

    ASSERT_GT(g_localDb.ExecSql(
                  QStringLiteral("insert into rightset (rightid, righttype, rightvalue) values (2, 5, 37)")),
              0);
    const std::vector<RightSetInfo> sets = LoadRightSet(2);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].righttype, 5);
    EXPECT_EQ(sets[0].rightvalue, 37);
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral(
                  "insert into storage (storagename, canprocpersion) values ('一号库', 'a;b;')")),
              0);
    const std::vector<StorageNameInfo> storages = LoadStorages();
    ASSERT_EQ(storages.size(), 1u);
    // The list of names comes back as stored, closing semicolon included; splitting it is left to
    // the caller.
    EXPECT_EQ(storages[0].canprocpersion, QStringLiteral("a;b;"));
}

// The protection limit as the customer assignment applies it: the limit rows of the member's
// right, and the count of his customers that count towards it.
TEST_F(LoadersTest, ProtectionLimitCountsOnlyProtectedCustomers)
{
    ASSERT_GT(g_localDb.ExecSql(
                  QStringLiteral("insert into members (account, name, memberright) values ('m', '王五', 5)")),
              0);
    // Both rights limit the same customer type, with 3 and 1. Reading the row of right 6 for this
    // member would give the wrong limit, and the size check below would catch rows of both.
    ASSERT_GT(
        g_localDb.ExecSql(QStringLiteral("insert into protectcustomernum (rightid, protectnum, customertype) "
                                         "values (5, 3, 'VIP客户'), (6, 1, 'VIP客户')")),
        0);
    // The customers carry the type in small letters while the limit rows have capitals, so both
    // the count and the limit lookup must work across that difference.
    for (const char* state : {"潜在客户", "意向客户", "成交客户", "潜在客户"}) {
        ASSERT_GT(
            g_localDb.ExecSql(QStringLiteral("insert into customers (customertype, customerstate, seller) "
                                             "values ('vip客户', ?, '王五')"),
                              {QString::fromUtf8(state)}),
            0);
    }
    auto limitReached = [](const QString& member, const QString& type) {
        const int right = GetMemberRightByName(member);
        for (const ProtectNumInfo& limit : LoadProtectCustomerNum(right)) {
            // The first row for the type decides and later ones are not looked at. A protectnum
            // below 1 means no limit, so it gives false before any customer is counted.
            if (limit.customertype.compare(type, Qt::CaseInsensitive) == 0)
                return limit.protectnum >= 1 &&
                       CountProtectedCustomers(type, 0, member, QString()) >= limit.protectnum;
        }
        // A type without a row for this right is not limited.
        return false;
    };
    const std::vector<ProtectNumInfo> limits = LoadProtectCustomerNum(5);
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].protectnum, 3);
    EXPECT_EQ(limits[0].customertype, QStringLiteral("VIP客户"));
    // Three customers count (the deal customer does not), so the limit of 3 is reached.
    EXPECT_EQ(CountProtectedCustomers(QStringLiteral("vip客户"), 0, QStringLiteral("王五"), QString()), 3);
    EXPECT_TRUE(limitReached(QStringLiteral("王五"), QStringLiteral("vip客户")));
    // One more customer becomes a deal, which leaves the two in state 潜在客户 to count: 2 >= 3 is
    // false, so the member may take another.
    g_localDb.ExecSql(
        QStringLiteral("update customers set customerstate = '成交客户' where customerstate = '意向客户'"));
    EXPECT_FALSE(limitReached(QStringLiteral("王五"), QStringLiteral("vip客户")));
}
