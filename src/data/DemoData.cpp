/*
 * Fills an empty database with a small, connected set of sample business records: customers,
 * products, two orders, stock movements, a delivery, a receipt, suppliers and a second member. One
 * function decides whether the database may take the data, and the other repeats that check, opens
 * a transaction and writes the rows through a writer that remembers the first failure. Rows refer
 * to each other by the ids returned from earlier inserts, so parents come before children. The
 * same amounts are written out in several tables, so a change to one figure has to be carried
 * through the order, stock, delivery and receipt rows. Nothing is committed unless every insert
 * succeeded.
 */
#include "data/Seeding.h"

#include "data/Md5.h"
#include "data/RowIo.h"
#include "data/Settings.h"
#include "platform/Clock.h"

using rowio::HasRows;
using rowio::InsertRowReturningId;

namespace {
// The tables the demonstration data writes, apart from members (which holds the administrator).
constexpr const char16_t* kDemoTables[] = {
    u"customers",   u"contactor",       u"contactrecord",  u"timeschedule",
    u"productunit", u"product",         u"transactionlog", u"transactionproduct",
    u"bankaccinfo", u"instoragebill",   u"instorage",      u"outstoragebill",
    u"delivery",    u"deliveryproduct", u"yingshourecord", u"suppliertable",
};

// Used both by the check in CanInsertDemoData and by the insert into members, so the two have to
// stay the same text for a second run to be refused because of this account.
const QString kDemoAccount = QStringLiteral("test123");
// Written to the member's name and nickname and also into the lookpersion lists of the bank
// accounts, which refer to the member by this text and not by an id.
const QString kDemoMemberName = QStringLiteral("测试人员1");
// The administrator's member name, which owns every demonstration row.
const QString kAdmin = QStringLiteral("admin");

// Filled by position with a braced list, so the order of the fields matters: they are nearly all
// QString, and a field added in the middle would shift the texts after it without a compile error.
struct DemoCustomer
{
    // Stays 0 until addCustomer stores the id of the inserted row; rows that refer to the customer
    // have to be written after that.
    qint64 id = 0;
    QString contactor;
    QString company;
    QString phone;
    QString address;
    QString email;
    QString area;
    QString state;
    QString time; // addtime and begowntime
};

// Holds the values that order, stock and delivery lines copy from a product, so that the copies
// agree with the product row. It is filled by position, like DemoCustomer.
struct DemoProduct
{
    // Set by the loop that inserts the products. Order lines point at the structure and read the
    // id later, so they see the value stored there.
    qint64 id = 0;
    QString name;
    QString unit;
    QString no;
    QString specs;
    QString type;
    // Cost and price give the profit of an order line: product 1 costs 10 and sells at 60, which
    // makes 50 for each unit sold.
    double cost = 0.0;
    double price = 0.0;
};

// Collects the inserts; after the first failure the rest are skipped.
class DemoWriter
{
public:
    // Returns the new row's id, or 0 when this insert or an earlier one failed. Callers may pass a
    // returned 0 on as a parent id without checking it, because once an insert has failed no later
    // row reaches the database.
    qint64 Add(const QString& table, rowio::Values values)
    {
        if (m_failed)
            return 0;
        const qint64 id = InsertRowReturningId(table, values);
        // An id of 0 is the only sign of failure here, so the writer suits only tables whose
        // inserted rows get a nonzero id.
        if (id == 0)
            m_failed = true;
        return id;
    }
    bool Failed() const { return m_failed; }

private:
    // Never reset, so one writer stands for one attempt at the whole set.
    bool m_failed = false;
};
} // namespace

// True only when each table of kDemoTables is empty and no member has the demonstration account. A
// query that fails counts as a no, so an unreadable database is never taken for an empty one.
bool CanInsertDemoData()
{
    for (const char16_t* table : kDemoTables) {
        bool ok = false;
        // HasRows has to be called before ok is looked at, and the left-to-right order of ||
        // ensures that. Starting ok as false for each table keeps a result from the previous table
        // from being carried over.
        if (HasRows(QString::fromUtf16(table), &ok) || !ok)
            return false;
    }
    // The members table cannot be required to be empty, since it holds the administrator, so only
    // the demonstration account is looked for. If the other tables have been emptied but this
    // member remains, the answer is still no.
    if (!g_localDb.ExecQuery(QStringLiteral("select memberid from members where account = ?"),
                             {kDemoAccount}))
        return false;
    return g_localDb.GetRowCount() == 0;
}

// Returns 1 when the whole set was committed. It returns 0 when the data may not be inserted, the
// transaction did not start, an insert failed or the commit failed; the caller cannot tell these
// cases apart.
int InsertDemoData()
{
    if (!CanInsertDemoData())
        return 0;
    // The default product category, when the seeding has made it.
    qint64 category = 0;
    // The lowest id wins if several categories share the name. A failed query or a missing
    // category is not an error: category stays 0 and the products are written with that value.
    if (g_localDb.ExecQuery(QStringLiteral("select productcontentid from ProductContent where "
                                           "contentname = ? order by productcontentid"),
                            {DefaultCategoryName()}) &&
        g_localDb.GetRowCount() > 0)
        category = rowio::Int(QStringLiteral("productcontentid"));

    // Read once, so that the rows share one day even if midnight passes during the inserts.
    const QString today = TodayText();
    // Puts a clock time after today's date text, so at("10:57:41") ends in " 10:57:41". The
    // spelled-out return type gives callers a finished QString, even in a build where Qt's string
    // builder makes + return an expression that still refers to its operands.
    auto at = [&today](const char* time) -> QString {
        return today + QLatin1Char(' ') + QLatin1String(time);
    };
    // These numbers are fixed texts, unlike the times, which follow the current day. Related rows
    // repeat them beside the ids: tradeNo1 appears in the order, its lines, the out-storage bill,
    // the delivery and the receipt, so the constant should be used wherever the number is needed.
    const QString tradeNo1 = QStringLiteral("NO: 20130411-006");
    const QString tradeNo2 = QStringLiteral("NO: 20130411-007");
    const QString inBillNo = QStringLiteral("RK: 20130411-005");
    const QString outBillNo = QStringLiteral("CK: 20130411-020");
    const QString sendNo = QStringLiteral("FH: 20130411-003");

    // Opened after the checks and the category lookup, so that it covers the inserts alone. Every
    // row below depends on the Commit at the end.
    DbTransaction transaction;
    if (!transaction.ok())
        return 0;
    DemoWriter w;

    // Customers 1 and 2 hold the demonstration orders, so they are deal customers, as storing an
    // order makes them. Their region is the tree's "未知", so their sample texts name no city;
    // customer 3 is in 北京.
    DemoCustomer c1{0,
                    QStringLiteral("张三"),
                    QStringLiteral("华信示例科技有限公司"),
                    QStringLiteral("400-888-6666"),
                    QStringLiteral("科技园路88号示例大厦8层"),
                    QString(),
                    QStringLiteral("未知"),
                    QStringLiteral("成交客户"),
                    at("10:57:41")};
    DemoCustomer c2{0,
                    QStringLiteral("李四"),
                    QStringLiteral("恒达样板贸易有限公司"),
                    QStringLiteral("400-666-8888"),
                    QString(),
                    QStringLiteral("lisi@example.com"),
                    QStringLiteral("未知"),
                    QStringLiteral("成交客户"),
                    at("10:59:11")};
    DemoCustomer c3{0,
                    QStringLiteral("王五"),
                    QStringLiteral("北京演示机械有限公司"),
                    QStringLiteral("010-62228888"),
                    QString(),
                    QString(),
                    QStringLiteral("北京"),
                    QStringLiteral("潜在客户"),
                    at("11:00:06")};
    // Takes the customer by reference because it stores the new id in it. One phone text serves as
    // phone and fax, and one time as both addtime and begowntime.
    auto addCustomer = [&w](DemoCustomer& c) {
        c.id = w.Add(QStringLiteral("customers"), {{u"contactor", c.contactor},
                                                   {u"companyname", c.company},
                                                   {u"seller", kAdmin},
                                                   {u"processor", kAdmin},
                                                   {u"customertype", QStringLiteral("普通客户")},
                                                   {u"customerstate", c.state},
                                                   {u"totalinteg", QStringLiteral("0")},
                                                   {u"valueeval", QStringLiteral("未知")},
                                                   {u"area", c.area},
                                                   {u"fromwhere", QStringLiteral("陌生开发")},
                                                   {u"hotcustomer", QStringLiteral("是")},
                                                   {u"phone", c.phone},
                                                   {u"fax", c.phone},
                                                   {u"email", c.email},
                                                   {u"address", c.address},
                                                   {u"addtime", c.time},
                                                   {u"begowntime", c.time}});
    };
    // Needs the id that addCustomer stored, so for each customer it has to be called second;
    // before that the contact would be written with customer id 0.
    auto addPrimaryContact = [&w](const DemoCustomer& c) {
        w.Add(QStringLiteral("contactor"),
              {{u"customerid", c.id}, {u"isprimary", 1}, {u"contactorname", c.contactor}});
    };
    addCustomer(c1);
    addCustomer(c2);
    addPrimaryContact(c2);
    addCustomer(c3);
    addPrimaryContact(c3);

    // Writes a contact with customer 1. The time of the contact and the time it was recorded are
    // separate: the first took place at 11:02:44 and was added at 11:03:40. The four selftime
    // columns repeat the contact time.
    auto addContact = [&](const QString& content, const QString& result, const QString& time,
                          const QString& added) {
        w.Add(QStringLiteral("contactrecord"), {{u"customerid", c1.id},
                                                {u"contactorname", c1.contactor},
                                                {u"compname", c1.company},
                                                {u"contactmethod", QStringLiteral("电话联系")},
                                                {u"contactcontent", content},
                                                {u"contactresult", result},
                                                {u"contacttime", time},
                                                {u"addtime", added},
                                                {u"member", kAdmin},
                                                {u"remind", 0},
                                                {u"selftime0", time},
                                                {u"selftime1", time},
                                                {u"selftime2", time},
                                                {u"selftime3", time}});
    };
    addContact(QStringLiteral("给他初步介绍了一下产品信息"), QStringLiteral("有点意向，需要进一步沟通"),
               at("11:02:44"), at("11:03:40"));
    addContact(QStringLiteral("电话沟通，确定了面谈时间，现场演示产品"), QStringLiteral("比较满意"),
               at("11:03:42"), at("11:04:12"));

    // The customer is given twice, as an id and as a readable summary. An entry that concerns no
    // customer passes 0 and an empty text, as the first call does.
    auto addSchedule = [&](const QString& time, const QString& content, qint64 customer,
                           const QString& summary) {
        w.Add(QStringLiteral("timeschedule"), {{u"scheduletime", time},
                                               {u"procpersion", kAdmin},
                                               {u"addpersion", kAdmin},
                                               {u"content", content},
                                               {u"finishstatus", 0},
                                               {u"customerid", customer},
                                               {u"asscustomer", summary},
                                               {u"scheduletitle", QStringLiteral("产品演示")},
                                               {u"type", 0},
                                               {u"typeid", 0}});
    };
    addSchedule(at("11:05:15"), QStringLiteral("客户定期回访，挖掘新的需求"), 0, QString());
    // The three-argument form of arg fills all the markers in one pass, so a percent sign and
    // digit inside a company name would not be taken for a marker. The summary is a copy and does
    // not follow later changes to the customer.
    addSchedule(at("11:05:49"), QStringLiteral("确定合同落实情况。尽快签订合同"), c3.id,
                QStringLiteral("单位: %1 联系人: %2 电话: %3").arg(c3.company, c3.contactor, c3.phone));

    // The narrow literals are decoded as UTF-8, so the source has to be compiled with UTF-8 as the
    // execution character set. Products name their unit by text, so 套 and 个 have to be spelled
    // here as they are in the products below.
    for (const char* unit : {"台", "个", "套"}) {
        w.Add(QStringLiteral("productunit"), {{u"unit", QString::fromUtf8(unit)},
                                              {u"groupnameid", 0},
                                              {u"unitpercent", 0.0},
                                              {u"isbaseunit", 0}});
    }

    DemoProduct p1{0,
                   QStringLiteral("产品1"),
                   QStringLiteral("套"),
                   QStringLiteral("BH001"),
                   QStringLiteral("10*30"),
                   QStringLiteral("型号ABVD"),
                   10.0,
                   60.0};
    DemoProduct p2{0,
                   QStringLiteral("产品2"),
                   QStringLiteral("个"),
                   QStringLiteral("BH002"),
                   QStringLiteral("GGDAD45615"),
                   QStringLiteral("1252DDGF"),
                   50.0,
                   100.0};
    DemoProduct p3{0,
                   QStringLiteral("演示产品3"),
                   QStringLiteral("个"),
                   QStringLiteral("bh562312"),
                   QStringLiteral("bh5d25ds"),
                   QStringLiteral("ddsdff"),
                   20.0,
                   90.0};
    // Opening stock per product, and what transaction 1 takes out of it: the running stock
    // total of each product starts in step with its processed movements.
    const double opening[3] = {6000.0, 7000.0, 6500.0};
    // In the order of the products array, and equal to the quantities in lines1: one of product 1,
    // none of product 2, one of product 3. The stored stock becomes 5999, 7000 and 6499.
    // Transaction 2 is not counted, because no out-storage rows are written for it.
    const double sold[3] = {1.0, 0.0, 1.0};
    // Pointers rather than copies, so that the loop stores each id in p1, p2 and p3 themselves,
    // where the order lines find it. The position also picks the matching entry of opening, here
    // and in the in-storage loop.
    DemoProduct* products[3] = {&p1, &p2, &p3};
    for (int i = 0; i < 3; ++i) {
        DemoProduct& p = *products[i];
        p.id = w.Add(QStringLiteral("product"), {{u"productname", p.name},
                                                 {u"unit", p.unit},
                                                 {u"productno", p.no},
                                                 {u"specs", p.specs},
                                                 {u"producttype", p.type},
                                                 {u"costprice", p.cost},
                                                 {u"declareprice", p.price},
                                                 {u"productcontent", category},
                                                 {u"isused", 1},
                                                 {u"curstoragenum", opening[i] - sold[i]}});
    }

    // One order line. total and profits are given, not calculated, and have to follow from the
    // rest: total is perprice times num, and profits is perprice less the product's cost, times
    // num. Twenty of product 1 give 60 * 20 = 1200 and (60 - 10) * 20 = 1000.
    struct Line
    {
        const DemoProduct* product;
        double perprice;
        double num;
        double total;
        double profits;
    };
    // Writes the order's head row and returns its id for the lines. finished sets the delivery,
    // paid and trade status together and decides where the price goes: with 1, a price of 150 is
    // written to areadyrecvprice and 0 to yingshouprice; with 0, the two are swapped. num, done
    // and profits have to be the sums over the lines.
    auto addTrade = [&](const DemoCustomer& c, const QString& time, const QString& title, const QString& no,
                        double num, double done, int finished, double profits) {
        return w.Add(QStringLiteral("transactionlog"), {{u"customerid", c.id},
                                                        {u"contactorname", c.contactor},
                                                        {u"compname", c.company},
                                                        {u"compphone", c.phone},
                                                        {u"fax", c.phone},
                                                        {u"addr", c.address},
                                                        {u"productnum", num},
                                                        {u"doneprice", done},
                                                        {u"isdelivery", finished},
                                                        {u"ispaid", finished},
                                                        {u"yingshouprice", finished ? 0.0 : done},
                                                        {u"areadyrecvprice", finished ? done : 0.0},
                                                        {u"totalprofits", profits},
                                                        {u"donetime", time},
                                                        {u"recordtime", time},
                                                        {u"seller", kAdmin},
                                                        {u"processor", kAdmin},
                                                        {u"selfdef4", today},
                                                        {u"selfdef5", today},
                                                        {u"selltitle", title},
                                                        {u"sellno", no},
                                                        {u"tradestatus", finished}});
    };
    // An order line carries its product's cost as the editor starts it: its profit is made of it,
    // and an edit of the line reckons the profit from it again.
    auto addTradeLine = [&](qint64 trade, const DemoCustomer& c, const QString& time, const QString& title,
                            const QString& no, const Line& l) {
        // The product's texts are copied into the line next to its id, so the line reads correctly
        // without looking up the product.
        const DemoProduct& p = *l.product;
        w.Add(QStringLiteral("transactionproduct"),
              {{u"tradeid", trade},      {u"customerid", c.id},       {u"productid", p.id},
               {u"productno", p.no},     {u"productname", p.name},    {u"specs", p.specs},
               {u"producttype", p.type}, {u"unit", p.unit},           {u"perprice", l.perprice},
               {u"num", l.num},          {u"discount", 100.0},        {u"totalprice", l.total},
               {u"profits", l.profits},  {u"selltitle", title},       {u"sellno", no},
               {u"compname", c.company}, {u"contactor", c.contactor}, {u"sellor", kAdmin},
               {u"selltime", time},      {u"unitpercent", 1.0},       {u"basecost0", p.cost}});
    };

    const QString title1 = QStringLiteral("饮水机销售");
    const QString time1 = at("11:09:57");
    // The sums of lines1: 1 + 1 = 2 units, 90 + 60 = 150 in price and 70 + 50 = 120 in profit. The
    // head row goes first because each line stores t1.
    const qint64 t1 = addTrade(c1, time1, title1, tradeNo1, 2.0, 150.0, 1, 120.0);
    // Used three times: for the order lines, the out-storage lines and the delivery lines. A
    // changed quantity also has to be changed in sold, and a changed total in the 150.0 amounts of
    // the delivery and the receipt.
    const Line lines1[] = {{&p3, 90.0, 1.0, 90.0, 70.0}, {&p1, 60.0, 1.0, 60.0, 50.0}};
    for (const Line& l : lines1)
        addTradeLine(t1, c1, time1, title1, tradeNo1, l);

    // The password column receives the hex digest of DemoMemberPassword(), not the text itself.
    // The name has to match the one in lookers below.
    w.Add(QStringLiteral("members"), {{u"account", kDemoAccount},
                                      {u"name", kDemoMemberName},
                                      {u"nickname", kDemoMemberName},
                                      {u"password", CMd5::HexDigestOf(DemoMemberPassword())},
                                      {u"department", 0},
                                      {u"memberright", 0},
                                      {u"sex", QStringLiteral("男")},
                                      {u"intime", today},
                                      {u"expiretime", today}});

    // Gives ";admin;;测试人员1;". Each name has a semicolon of its own on both sides, so a search for
    // ";admin;" finds the whole name and not part of a longer one.
    const QString lookers =
        QLatin1Char(';') + kAdmin + QStringLiteral(";;") + kDemoMemberName + QLatin1Char(';');
    const QString bankName1 = QStringLiteral("公司个人账号");
    const QString rmb = QStringLiteral("人民币");
    // The id is kept because the receipt below names this account by id as well as by bankName1.
    // The second account is not referred to again, so its id is dropped.
    const qint64 bank1 =
        w.Add(QStringLiteral("bankaccinfo"), {{u"accname", bankName1},
                                              {u"bankpersion", QStringLiteral("张经理")},
                                              {u"bankname", QStringLiteral("中国工商银行杭州分行")},
                                              {u"bankacc", QStringLiteral("6222021202000000001")},
                                              {u"childdepartment", QStringLiteral("公司")},
                                              {u"moneytype", rmb},
                                              {u"lookpersion", lookers}});
    w.Add(QStringLiteral("bankaccinfo"), {{u"accname", QStringLiteral("公司对公账号")},
                                          {u"bankpersion", QStringLiteral("王会计")},
                                          {u"bankname", QStringLiteral("中国建设银行杭州分行")},
                                          {u"bankacc", QStringLiteral("33001616161600000002")},
                                          {u"childdepartment", QStringLiteral("公司总部")},
                                          {u"moneytype", rmb},
                                          {u"lookpersion", lookers}});

    // Head of the bill that brings in the opening stock. It comes before its lines, which store
    // its id, and its intype of 0 matches their type.
    const qint64 inBill =
        w.Add(QStringLiteral("instoragebill"), {{u"instoragestatus", 1},
                                                {u"asspurchaseid", 0},
                                                {u"assreturngoodsid", 0},
                                                {u"instoragetitle", QStringLiteral("期初入库")},
                                                {u"instorageno", inBillNo},
                                                {u"storagename", DefaultStorageName()},
                                                {u"addpersion", kAdmin},
                                                {u"inpersion", kAdmin},
                                                {u"intime", today},
                                                {u"addtime", at("11:44:35")},
                                                {u"intype", 0},
                                                {u"supplyerid", 0}});
    // One processed line per product with the full opening quantity. Together with the out-storage
    // lines these explain curstoragenum: for product 1, 6000 in and 1 out leave 5999.
    for (int i = 0; i < 3; ++i) {
        const DemoProduct& p = *products[i];
        w.Add(QStringLiteral("instorage"), {{u"productid", p.id},
                                            {u"productno", p.no},
                                            {u"productname", p.name},
                                            {u"specs", p.specs},
                                            {u"producttype", p.type},
                                            {u"productunit", p.unit},
                                            {u"storagename", DefaultStorageName()},
                                            {u"innum", opening[i]},
                                            {u"outnum", 0.0},
                                            {u"intime", today},
                                            {u"procpersion", kAdmin},
                                            {u"addpersion", kAdmin},
                                            {u"instoragebillid", inBill},
                                            {u"type", 0},
                                            {u"isproc", 1},
                                            {u"billname", inBillNo},
                                            {u"unitpercent", 1.0},
                                            {u"puchaseid", 0},
                                            {u"customersupplyerid", 0}});
    }

    // The bill for the goods of transaction 1, tied to it by t1 and by the text of tradeNo1. Its
    // outtype of 7 is repeated as the type of its lines.
    const qint64 outBill =
        w.Add(QStringLiteral("outstoragebill"), {{u"outstoragestatus", 1},
                                                 {u"asstradeid", t1},
                                                 {u"outstoragetitle", QStringLiteral("销售出库")},
                                                 {u"outstorageno", outBillNo},
                                                 {u"storagename", DefaultStorageName()},
                                                 {u"addpersion", kAdmin},
                                                 {u"outpersion", kAdmin},
                                                 {u"asstradetitle", tradeNo1},
                                                 {u"outtime", today},
                                                 {u"addtime", at("11:45:50")},
                                                 {u"outtype", 7},
                                                 {u"customerid", c1.id},
                                                 {u"customername", c1.company}});
    // Outgoing lines go into the same instorage table as incoming ones, with the quantity in
    // outnum and 0 in innum. instoragebillid here holds an id from outstoragebill, and ids of the
    // two bill tables can coincide, so the type (0 above, 7 here) is needed to tell which bill a
    // line belongs to.
    for (const Line& l : lines1) {
        const DemoProduct& p = *l.product;
        // A sales out-storage line names its transaction (puchaseid) and customer.
        w.Add(QStringLiteral("instorage"), {{u"productid", p.id},
                                            {u"productno", p.no},
                                            {u"productname", p.name},
                                            {u"specs", p.specs},
                                            {u"producttype", p.type},
                                            {u"productunit", p.unit},
                                            {u"storagename", DefaultStorageName()},
                                            {u"innum", 0.0},
                                            {u"outnum", l.num},
                                            {u"instoragebillid", outBill},
                                            {u"type", 7},
                                            {u"supplierorcustomer", c1.company},
                                            {u"isproc", 1},
                                            {u"billname", outBillNo},
                                            {u"unitpercent", 1.0},
                                            {u"puchaseid", t1},
                                            {u"tradepurchaseno", tradeNo1},
                                            {u"customersupplyerid", c1.id},
                                            {u"discount", 100.0},
                                            {u"perprice", l.perprice},
                                            {u"totalprice", l.total},
                                            {u"intime", today},
                                            {u"procpersion", kAdmin},
                                            {u"addpersion", kAdmin}});
    }

    // The value of 150.0 and the number 2.0 are the sums over lines1, written out by hand. The id
    // is needed by the delivery lines that follow.
    const qint64 delivery = w.Add(QStringLiteral("delivery"), {{u"customerid", c1.id},
                                                               {u"tradeid", t1},
                                                               {u"recvname", c1.company},
                                                               {u"recvaddr", c1.address},
                                                               {u"fax", c1.phone},
                                                               {u"contactorphone", c1.phone},
                                                               {u"contactorname", c1.contactor},
                                                               {u"deliverytime", today},
                                                               {u"expectdeliverytime", today},
                                                               {u"sendno", sendNo},
                                                               {u"deliveryproductvalue", 150.0},
                                                               {u"deliveryproductnum", 2.0},
                                                               {u"fees", 0.0},
                                                               {u"addpersion", kAdmin},
                                                               {u"asstradetitle", tradeNo1}});
    // Each line carries the order, the customer and the delivery by id, and repeats sendNo from
    // the head row as its expressno.
    for (const Line& l : lines1) {
        const DemoProduct& p = *l.product;
        w.Add(QStringLiteral("deliveryproduct"), {{u"tradeid", t1},          {u"customerid", c1.id},
                                                  {u"deliveryid", delivery}, {u"productid", p.id},
                                                  {u"productno", p.no},      {u"productname", p.name},
                                                  {u"specs", p.specs},       {u"producttype", p.type},
                                                  {u"unit", p.unit},         {u"perprice", l.perprice},
                                                  {u"totalprice", l.total},  {u"num", l.num},
                                                  {u"discount", 0.0},        {u"includetax", 0},
                                                  {u"compname", c1.company}, {u"contactorname", c1.contactor},
                                                  {u"deliverytime", today},  {u"expectdeliverytime", today},
                                                  {u"asstrade", tradeNo1},   {u"deliverypersion", kAdmin},
                                                  {u"isarrived", 0},         {u"expressno", sendNo},
                                                  {u"comphone", c1.phone},   {u"unitpercent", 1.0}});
    }

    const QString received = at("11:46:13");
    // The receipt that settles transaction 1 in full: 150 here equals the areadyrecvprice that
    // addTrade wrote for it. The same amount goes into inmoneyrecord and inbankmoney, and the
    // account is given by both id and name.
    w.Add(QStringLiteral("yingshourecord"), {{u"yingshouinfoid", 0},
                                             {u"customerid", c1.id},
                                             {u"tradeid", t1},
                                             {u"sellno", tradeNo1},
                                             {u"paymethod", QStringLiteral("银行转账")},
                                             {u"checkstatus", QStringLiteral("无需发票")},
                                             {u"checkhead", c1.company},
                                             {u"compname", c1.company},
                                             {u"inmoneyrecord", 150.0},
                                             {u"outmoneyrecord", 0.0},
                                             {u"owetime", received},
                                             {u"addtime", received},
                                             {u"responspersion", kAdmin},
                                             {u"addpersion", kAdmin},
                                             {u"prepayrecordid", 0},
                                             {u"yingshoutype", QStringLiteral("销售收入")},
                                             {u"recvno", QStringLiteral("SK: 20130411-009")},
                                             {u"recvbankacc", bankName1},
                                             {u"recvbankid", bank1},
                                             {u"type", 0},
                                             {u"decpremoney", 0.0},
                                             {u"yewutype", 0},
                                             {u"inbankmoney", 150.0},
                                             {u"outbankmoney", 0.0}});

    const QString title2 = QStringLiteral("机械设备销售");
    const QString time2 = at("11:46:51");
    // The open order: finished is 0, so the full 1390 stays in yingshouprice, and no stock,
    // delivery or receipt rows are written for it. The sums over lines2 are 20 + 1 + 1 = 22 units,
    // 1200 + 100 + 90 = 1390 in price and 1000 + 50 + 70 = 1120 in profit.
    const qint64 t2 = addTrade(c2, time2, title2, tradeNo2, 22.0, 1390.0, 0, 1120.0);
    const Line lines2[] = {
        {&p1, 60.0, 20.0, 1200.0, 1000.0}, {&p2, 100.0, 1.0, 100.0, 50.0}, {&p3, 90.0, 1.0, 90.0, 70.0}};
    for (const Line& l : lines2)
        addTradeLine(t2, c2, time2, title2, tradeNo2, l);

    // Plain pointers to UTF-16 literals, which let the table below be constexpr; the loop turns
    // them into QString when the rows are written.
    struct Supplier
    {
        const char16_t* company;
        const char16_t* contactor;
        const char16_t* phone;
        const char16_t* legal;
        const char16_t* address;
    };
    static constexpr Supplier kSuppliers[] = {
        {u"杭州示范电器有限公司", u"赵六", u"0571-86660001", u"赵一鸣", u"杭州市滨江区江南大道1号"},
        {u"上海样例机电有限公司", u"钱七", u"021-58880002", u"钱二林", u"上海市浦东新区张江路2号"},
    };
    for (const Supplier& s : kSuppliers) {
        // Converted once because the same text fills both contactorphone and fax.
        const QString phone = QString::fromUtf16(s.phone);
        w.Add(QStringLiteral("suppliertable"), {{u"suppliercomp", QString::fromUtf16(s.company)},
                                                {u"contactorname", QString::fromUtf16(s.contactor)},
                                                {u"contactorphone", phone},
                                                {u"legagent", QString::fromUtf16(s.legal)},
                                                {u"addr", QString::fromUtf16(s.address)},
                                                {u"fax", phone},
                                                {u"ownpersion", kAdmin},
                                                {u"addpersion", kAdmin}});
    }

    // The one place where failed inserts are noticed, so any new insert has to go through w and
    // stand above this line. Returning here leaves the transaction uncommitted.
    if (w.Failed())
        return 0;
    // A failed commit is reported as 0, like any other failure, so 1 means that the whole set was
    // stored.
    return transaction.Commit() ? 1 : 0;
}
