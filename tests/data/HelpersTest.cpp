/*
 * Checks the data helpers against a local database: values go in through a helper or through plain
 * SQL, and come back through a loader or a select. The tests share the global g_localDb, where a
 * query is run first and its fields are read from it afterwards, so another query must not come
 * between. New rows are found again by GetLastInsertId, which has to be called before the next
 * insert. Insert, update and delete helpers return the number of rows they touched, so 1 means
 * done and 0 means that nothing matched or the statement failed.
 */
#include "QuickDbTest.h"
#include "data/CustomerHelpers.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"

#include <functional>

namespace {

using HelpersTest = QuickDbTest;

// Texts that break statements built by pasting values.
QStringList NastyTexts()
{
    // Covers both kinds of quote, the LIKE wildcards, backslashes, a closing quote followed by a
    // second statement, and semicolons between names. The last text repeats 13 characters 400
    // times, 5200 in all, to catch a length limit on the way in or out.
    return {QStringLiteral("O'Neil's \"shop\""),
            QStringLiteral("100% off_50"),
            QStringLiteral("C:\\temp\\new\\table.txt"),
            QStringLiteral("'); drop table customers; --"),
            QStringLiteral("张三;李四;"),
            QStringLiteral("客户关系管理系统的长备注，").repeated(400)};
}

// The field is read only when the query gives exactly one row. No match and several matches both
// return the marker, so a test that expects an empty text cannot pass on a missing row.
QString Text(const QString& sql, const QVariantList& params, const char* column)
{
    QString v = QStringLiteral("<no row>");
    EXPECT_TRUE(g_localDb.ExecQuery(sql, params)) << g_localDb.LastError().toStdString();
    if (g_localDb.GetRowCount() == 1)
        g_localDb.GetStringField(QLatin1String(column), &v);
    return v;
}

// The table name is pasted into the statement because a bound parameter cannot stand for a table,
// so callers pass fixed names only. n starts at -1, which count(*) cannot give, so a read that
// leaves n alone is not mistaken for an empty table.
int Count(const QString& table)
{
    int n = -1;
    EXPECT_TRUE(g_localDb.ExecQuery(QStringLiteral("select count(*) as n from ") + table));
    g_localDb.GetRowCount();
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    return n;
}

} // namespace

TEST_F(HelpersTest, TextsRoundTripThroughEveryKindOfHelper)
{
    // Each case writes the text with a helper and reads back what was stored.
    struct Case
    {
        const char* what;
        // Returns the stored text for the final comparison. The checks inside are EXPECT and not
        // ASSERT because a fatal assertion needs a function that returns void.
        std::function<QString(const QString&)> roundTrip;
    };
    const std::vector<Case> cases = {
        {"customer insert and update",
         [](const QString& t) {
             CustomerInfo c;
             c.companyname = t;
             c.seller = t;
             EXPECT_EQ(InsertCustomer(c), 1);
             c.customerid = static_cast<int>(GetLastInsertId());
             // Set only after the insert, so the summary read back at the end can have come only
             // from the update.
             c.summary = t;
             EXPECT_EQ(UpdateCustomer(c), 1);
             const QString sql = QStringLiteral("select * from customers where customerid = ?");
             EXPECT_EQ(Text(sql, {c.customerid}, "companyname"), t);
             EXPECT_EQ(Text(sql, {c.customerid}, "seller"), t);
             return Text(sql, {c.customerid}, "summary");
         }},
        {"contact person",
         [](const QString& t) {
             ContactorInfo c;
             c.contactorname = t;
             EXPECT_EQ(InsertContactor(c), 1);
             return Text(QStringLiteral("select * from contactor where contactorid = ?"), {GetLastInsertId()},
                         "contactorname");
         }},
        {"contact record",
         [](const QString& t) {
             ContactRecordInfo r;
             r.contactcontent = t;
             EXPECT_EQ(InsertContactRecord(r), 1);
             r.contactrecordid = static_cast<int>(GetLastInsertId());
             // Left empty by the insert, so this text shows that the update stores it, while
             // contactcontent has to survive both statements.
             r.auditcontent = t;
             EXPECT_EQ(UpdateContactRecord(r), 1);
             const ContactRecordInfo got = LoadContactRecord(r.contactrecordid);
             EXPECT_EQ(got.contactcontent, t);
             return got.auditcontent;
         }},
        {"schedule",
         [](const QString& t) {
             TimeScheduleInfo s;
             s.content = t;
             EXPECT_EQ(InsertTimeSchedule(s), 1);
             return Text(QStringLiteral("select * from timeschedule where timescheduleid = ?"),
                         {GetLastInsertId()}, "content");
         }},
        {"transaction and line",
         [](const QString& t) {
             TransactionInfo tr;
             tr.summary = t;
             EXPECT_EQ(InsertTransaction(tr), 1);
             TransactionProductInfo p;
             // Must be read before the line is inserted, since that insert replaces the last id.
             // It links the line to its head row and is needed again for both selects.
             p.tradeid = static_cast<int>(GetLastInsertId());
             p.productname = t;
             EXPECT_EQ(InsertTransactionProduct(p), 1);
             EXPECT_EQ(Text(QStringLiteral("select * from transactionlog where transactionid = ?"),
                            {p.tradeid}, "summary"),
                       t);
             // Selecting by tradeid gives one row because each round trip makes a new transaction
             // with a single line. A second line would turn the result into the no-row marker.
             return Text(QStringLiteral("select * from transactionproduct where tradeid = ?"), {p.tradeid},
                         "productname");
         }},
        {"delivery",
         [](const QString& t) {
             DeliveryInfo d;
             d.recvaddr = t;
             EXPECT_EQ(InsertDelivery(d), 1);
             return LoadDelivery(static_cast<int>(GetLastInsertId())).recvaddr;
         }},
        {"in-storage bill",
         [](const QString& t) {
             InStorageBillInfo b;
             b.summary = t;
             EXPECT_EQ(InsertInStorageBill(b), 1);
             return LoadInStorageBill(static_cast<int>(GetLastInsertId())).summary;
         }},
        {"purchase",
         [](const QString& t) {
             PurchaseInfo p;
             p.supplier = t;
             EXPECT_EQ(InsertPurchase(p), 1);
             return LoadPurchase(static_cast<int>(GetLastInsertId())).supplier;
         }},
        {"receivable plan update",
         [](const QString& t) {
             YingShouPlanInfo y;
             // The plan is inserted with its default values, so the text in compname can come only
             // from the update.
             EXPECT_EQ(InsertYingShou(y), 1);
             y.yingshouid = static_cast<int>(GetLastInsertId());
             y.compname = t;
             EXPECT_EQ(UpdateYingShou(y), 1);
             return Text(QStringLiteral("select * from yingshou where yingshouid = ?"), {y.yingshouid},
                         "compname");
         }},
    };
    // Nine helpers times six texts make 54 round trips in one database. Rows pile up from one text
    // to the next, which is why each case looks up its own id. The failure message cuts the text
    // to 40 characters to keep the long one readable.
    for (const Case& c : cases)
        for (const QString& t : NastyTexts())
            EXPECT_EQ(c.roundTrip(t), t) << c.what << ": " << t.left(40).toStdString();
    EXPECT_GT(Count(QStringLiteral("customers")), 0); // the table survived
}

TEST_F(HelpersTest, FailedInsertLeavesNoRowsAndNoLines)
{
    // The trigger lets the head row in and refuses each line. In SQLite, raise(abort) undoes only
    // the failing statement and keeps the transaction open, so the head row is still pending after
    // the failure and goes away only with the transaction.
    g_localDb.Connection().ExecDml(QStringLiteral("create trigger noline before insert on transactionproduct "
                                                  "begin select raise(abort, 'refused'); end"));
    {
        // The inner block ends the life of this object before the counts below are taken. Leaving
        // it without a commit is what rolls the head row back.
        DbTransaction transaction;
        TransactionInfo t;
        t.selltitle = QStringLiteral("订单");
        ASSERT_EQ(InsertTransaction(t), 1);
        TransactionProductInfo line;
        line.tradeid = static_cast<int>(GetLastInsertId());
        EXPECT_EQ(InsertTransactionProduct(line), 0);
        // The caller stops without committing: the head row goes too.
    }
    EXPECT_EQ(Count(QStringLiteral("transactionlog")), 0);
    EXPECT_EQ(Count(QStringLiteral("transactionproduct")), 0);

    // A second kind of failure: with the table gone the statement cannot even be prepared, and the
    // helper still reports 0 rows.
    g_localDb.Connection().ExecDml(QStringLiteral("drop table contactor"));
    ContactorInfo c;
    c.contactorname = QStringLiteral("李四");
    EXPECT_EQ(InsertContactor(c), 0);
}

TEST_F(HelpersTest, AmountsAreStoredWithTwoDecimals)
{
    CustomerInfo c;
    c.accbalance = 1234.5;
    ASSERT_EQ(InsertCustomer(c), 1);
    // printf turns the stored number into fixed text, so 1234.5 has to read 1234.50 and the check
    // does not depend on how a double is converted on the way back.
    EXPECT_EQ(
        Text(QStringLiteral("select printf('%.2f', accbalance) as v, companyname from customers"), {}, "v"),
        QStringLiteral("1234.50"));
    // An amount was the only value set, so the name reads as an empty text. The no-row marker
    // would show here if the row were missing.
    EXPECT_EQ(Text(QStringLiteral("select companyname from customers"), {}, "companyname"), QString());

    DeclarePriceInfo d;
    d.customerid = 12;
    // Has a third decimal to force rounding: 99.999 becomes 100.00, which SQLite prints as 100.0
    // when it joins a real number to a text. Cutting off the digit would give 99.99, and storing
    // it unrounded 99.999.
    d.declaretotalprice = 99.999;
    ASSERT_EQ(InsertDeclarePrice(d), 1);
    // typeof shows that the id was stored as an integer and not as its digits in a text, which the
    // joined value alone would not reveal.
    EXPECT_EQ(
        Text(QStringLiteral("select typeof(customerid) || ' ' || customerid || ' ' || declaretotalprice as v "
                            "from declareprice"),
             {}, "v"),
        QStringLiteral("integer 12 100.0"));
}

TEST_F(HelpersTest, UpdatesKeepWhatTheyAreMeantToKeep)
{
    // A customer read into a fresh record and written back stores empty recent texts.
    CustomerInfo c;
    c.recentcontent = QStringLiteral("最近联系");
    ASSERT_EQ(InsertCustomer(c), 1);
    // Carries nothing but the id. The update writes the whole record, including fields the caller
    // never filled in, so a caller who wants to keep the recent text has to load it first.
    CustomerInfo fresh;
    fresh.customerid = static_cast<int>(GetLastInsertId());
    ASSERT_EQ(UpdateCustomer(fresh), 1);
    EXPECT_EQ(Text(QStringLiteral("select recentcontent from customers"), {}, "recentcontent"), QString());
    // A default record has an id that no row has, so the update touches nothing and returns 0.
    EXPECT_EQ(UpdateCustomer(CustomerInfo()), 0);
    EXPECT_EQ(DeleteCustomer(fresh.customerid), 1);
    // The second delete finds the row already gone and returns 0, which is not the same as a
    // failed first delete.
    EXPECT_EQ(DeleteCustomer(fresh.customerid), 0);

    // A contact record keeps its customer, add time and member.
    ContactRecordInfo r;
    r.customerid = 3;
    r.member = QStringLiteral("张三");
    r.addtime = QStringLiteral("2026-12-01");
    r.auditpersion = QStringLiteral("王五");
    r.selfdeftext0 = QStringLiteral("自定义");
    ASSERT_EQ(InsertContactRecord(r), 1);
    r.contactrecordid = static_cast<int>(GetLastInsertId());
    // The same record is changed in four fields and written back. The update reports 1 row, yet
    // only contactcontent may differ afterwards; the new customer, member and add time must be
    // ignored.
    r.customerid = 4;
    r.member = QStringLiteral("李四");
    r.addtime = QStringLiteral("2026-12-13");
    r.contactcontent = QStringLiteral("新内容");
    ASSERT_EQ(UpdateContactRecord(r), 1);
    const ContactRecordInfo got = LoadContactRecord(r.contactrecordid);
    EXPECT_EQ(got.customerid, 3);
    EXPECT_EQ(got.member, QStringLiteral("张三"));
    EXPECT_EQ(got.addtime, QStringLiteral("2026-12-01"));
    EXPECT_EQ(got.contactcontent, QStringLiteral("新内容"));
    EXPECT_EQ(got.auditpersion, r.auditpersion);
    EXPECT_EQ(got.selfdeftext0, r.selfdeftext0);
    // The loader reports a missing row by returning a record whose own id is 0.
    EXPECT_EQ(LoadContactRecord(r.contactrecordid + 1).contactrecordid, 0);

    // A receivable plan's update writes its expected date too.
    YingShouPlanInfo y;
    y.expectrecvtime = QStringLiteral("2026-12-20");
    ASSERT_EQ(InsertYingShou(y), 1);
    y.yingshouid = static_cast<int>(GetLastInsertId());
    y.expectrecvtime = QStringLiteral("2027-01-05");
    ASSERT_EQ(UpdateYingShou(y), 1);
    EXPECT_EQ(Text(QStringLiteral("select expectrecvtime from yingshou"), {}, "expectrecvtime"),
              QStringLiteral("2027-01-05"));
}

TEST_F(HelpersTest, LinkedSchedulesMoveAndReopen)
{
    // Rows differ only in type, linked id and finish status. They share one start date, so a
    // changed date below marks the row that was moved.
    const auto add = [](int type, int typeId, int finishstatus) {
        TimeScheduleInfo s;
        s.type = type;
        s.typeId = typeId;
        s.finishstatus = finishstatus;
        s.scheduletime = QStringLiteral("2026-12-01");
        EXPECT_EQ(InsertTimeSchedule(s), 1);
    };
    add(0, 0, 1); // made by hand
    add(0, 7, 1); // the return visit of contact record 7, done
    add(1, 7, 1); // linked to another kind of record
    // The handmade row does have type 0 and linked id 0, so a plain comparison would find it. Id 0
    // means not linked, and the call has to leave that row alone.
    EXPECT_EQ(RescheduleLinkedSchedule(QStringLiteral("2026-12-24"), 0, 0), 0);
    // Both values must match: the third row also has linked id 7 but type 1, so one row is
    // changed.
    EXPECT_EQ(RescheduleLinkedSchedule(QStringLiteral("2026-12-24"), 0, 7), 1);
    // Folds the table into one text, in insertion order, so that untouched rows are checked along
    // with the moved one. Only the middle row changes: its date becomes 2026-12-24 and its finish
    // status goes from 1 back to 0, which opens it again.
    EXPECT_EQ(Text(QStringLiteral(
                       "select group_concat(type || ':' || typeid || ':' || finishstatus || ':' || "
                       "scheduletime, ' ') as v from (select * from timeschedule order by timescheduleid)"),
                   {}, "v"),
              QStringLiteral("0:0:1:2026-12-01 0:7:0:2026-12-24 1:7:1:2026-12-01"));
}

TEST_F(HelpersTest, ProtectionLookups)
{
    const auto member = [](const QString& name, int right) {
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into members (name, memberright) values (?, ?)"),
                                    {name, right}),
                  1);
    };
    member(QStringLiteral("张三"), 4);
    member(QStringLiteral("重名"), 4);
    member(QStringLiteral("重名"), 5);
    EXPECT_EQ(GetMemberRightByName(QStringLiteral("张三")), 4);
    // Two members share this name with rights 4 and 5. The lookup picks neither and returns 0, the
    // same answer as for an unknown name.
    EXPECT_EQ(GetMemberRightByName(QStringLiteral("重名")), 0);
    EXPECT_EQ(GetMemberRightByName(QStringLiteral("无此人")), 0);
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into MemberRights (rightname) values (?)"),
                                {QStringLiteral("销售")}),
              1);
    EXPECT_EQ(GetRightName(static_cast<int>(GetLastInsertId())), QStringLiteral("销售"));
    EXPECT_EQ(GetRightName(99), QString());

    const auto customer = [](const QString& state, const QString& processor, const QString& seller) {
        CustomerInfo c;
        c.customertype = QStringLiteral("A类");
        c.customerstate = state;
        c.processor = processor;
        c.seller = seller;
        ASSERT_EQ(InsertCustomer(c), 1);
    };
    const QString me = QStringLiteral("张三");
    // Of these five customers the first is left out of every count by its state and the last by
    // its seller. Rows two to four remain, which gives the 3 of the first case.
    customer(QStringLiteral("成交客户"), QString(), me);
    customer(QStringLiteral("意向客户"), QString(), me);
    customer(QStringLiteral("缓冲"), QString(), me);
    customer(QStringLiteral("意向客户"), me, me);
    customer(QStringLiteral("意向客户"), QString(), QStringLiteral("李四"));
    struct Case
    {
        int excludeOwnAdded;
        QString excludedState;
        int expected;
    };
    // Excluding the buffer state drops the third row (3 to 2). Setting excludeOwnAdded drops the
    // fourth, whose processor is the member himself (3 to 2). Both together leave only the second
    // row. Naming the state of the first row changes nothing, because that row is not counted
    // anyway.
    const Case cases[] = {{0, QString(), 3},
                          {0, QStringLiteral("缓冲"), 2},
                          {1, QString(), 2},
                          {1, QStringLiteral("缓冲"), 1},
                          {0, QStringLiteral("成交客户"), 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CountProtectedCustomers(QStringLiteral("A类"), c.excludeOwnAdded, me, c.excludedState),
                  c.expected)
            << c.excludeOwnAdded << c.excludedState.toStdString();

    // No rule is stored for this type yet, so the loader returns its defaults, with both flags on.
    const ProtectDayInfo none = LoadProtectCustomerDay(QStringLiteral("A类"));
    EXPECT_EQ(none.protectdowncustomer, 1);
    EXPECT_EQ(none.protectselfadd, 1);
    // Stores protectselfadd as 0, the opposite of the default, so the check below can tell a value
    // read from the row from one left at its default.
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into protectcustomerday (customertype, protectday, "
                                         "protectselfadd, buffertime, bufferstatus) values (?, 30, 0, 5, ?)"),
                          {QStringLiteral("A类"), QStringLiteral("缓冲")}),
        1);
    const ProtectDayInfo rule = LoadProtectCustomerDay(QStringLiteral("A类"));
    EXPECT_EQ(rule.protectday, 30);
    EXPECT_EQ(rule.protectselfadd, 0);
    EXPECT_EQ(rule.buffertime, 5);
    EXPECT_EQ(rule.bufferstatus, QStringLiteral("缓冲"));
}

TEST_F(HelpersTest, EntriesLoadedForTheAuditDialog)
{
    // Written with plain SQL, so the loader is tested without relying on an insert helper.
    ASSERT_EQ(g_localDb.ExecSql(
                  QStringLiteral("insert into filemanage (customerid, filename, fileright, uppersion) "
                                 "values (?, ?, ?, ?)"),
                  {3, QStringLiteral("合同.doc"), 2, QStringLiteral("张三")}),
              1);
    const FileInfo f = LoadFileManageEntry(static_cast<int>(GetLastInsertId()));
    EXPECT_EQ(f.customerid, 3);
    EXPECT_EQ(f.filename, QStringLiteral("合同.doc"));
    EXPECT_EQ(f.fileright, 2);
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into fees (customerid, fee, feetype) values (?, ?, ?)"),
                          {5, 88.5, QStringLiteral("差旅费")}),
        1);
    const FeeInfo fee = LoadFee(static_cast<int>(GetLastInsertId()));
    EXPECT_EQ(fee.customerid, 5);
    EXPECT_DOUBLE_EQ(fee.fee, 88.5);
    EXPECT_EQ(fee.feetype, QStringLiteral("差旅费"));
    EXPECT_EQ(LoadFee(fee.feeid + 1).feeid, 0);

    AuditInfo a;
    a.type = 3;
    // Holds the id of the fee, which is how the audit entry points at the record it is about and
    // how it is found again below.
    a.typedbid = fee.feeid;
    a.submitpersion = QStringLiteral("张三");
    EXPECT_EQ(InsertAudit(a), 1);
    EXPECT_EQ(Text(QStringLiteral("select * from audit where typedbid = ?"), {fee.feeid}, "submitpersion"),
              QStringLiteral("张三"));
}

TEST_F(HelpersTest, CustomerOfAnOrder)
{
    CustomerInfo c;
    c.companyname = QStringLiteral("杭州示例科技有限公司");
    c.contactor = QStringLiteral("张三");
    c.address = QStringLiteral("杭州市西湖区");
    c.recentcontent = QStringLiteral("上次电话沟通了报价");
    ASSERT_EQ(InsertCustomer(c), 1);
    const int customerid = static_cast<int>(GetLastInsertId());
    TransactionInfo order;
    order.customerid = customerid;
    ASSERT_EQ(InsertTransaction(order), 1);
    const int orderid = static_cast<int>(GetLastInsertId());
    // No customer has this id, since the one above is the newest row. The order itself exists, so
    // the lookup fails at its second step.
    order.customerid = customerid + 1; // a customer that was deleted
    ASSERT_EQ(InsertTransaction(order), 1);
    const int orphan = static_cast<int>(GetLastInsertId());
    // Id 0 stands for "no order" and never finds a customer, even on a row that has it.
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into transactionlog (transactionid, customerid) "
                                               "values (0, ?)"),
                                {customerid}),
              1);

    const CustomerInfo got = LoadCustomerOfTransaction(orderid);
    EXPECT_EQ(got.customerid, customerid);
    EXPECT_EQ(got.companyname, c.companyname);
    EXPECT_EQ(got.contactor, c.contactor);
    EXPECT_EQ(got.address, c.address);
    EXPECT_EQ(got.recentcontent, c.recentcontent);
    // Three ways to find nothing: an order whose customer is gone, an id without an order, and id
    // 0. Each returns a record with customer id 0.
    for (const int id : {orphan, orphan + 1, 0})
        EXPECT_EQ(LoadCustomerOfTransaction(id).customerid, 0) << id;
}
