// The customer list's records read their cells from the loaded rows: a load must not change
// what the list shows before the list is filled again, and the load must read every text as
// stored, in big lists too.
#include "CustomerListFixture.h"

#include "customers/CustomerExcel.h"
#include "data/CustomerListHelpers.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "platform/report/ReportRecords.h"

namespace {

using CustomerListRowsTest = CustomerListTest;

TEST_F(CustomerListRowsTest, ALoadLeavesTheListAsFilledUntilTheNextFill)
{
    const int a = AddCustomer({.company = u"A"_s, .seller = u"张三"_s});
    AddCustomer({.company = u"B"_s, .seller = u"李四"_s});
    OpenView();
    view->QueryCustomers();
    view->FillReport();
    ASSERT_EQ(Shown(), (QStringList{u"A"_s, u"B"_s}));
    // The user changed one row's owner by hand.
    auto* second = CCustomerList::CustomerRecord(view->Customers()->GetRecords()->GetAt(1));
    second->SetCustomerCellByColumn(1, u"王五"_s, u"seller"_s);

    ASSERT_EQ(g_localDb.ExecSql(u"update customers set companyname = 'A2' where customerid = ?"_s, {a}), 1);
    AddCustomer({.company = u"C"_s});
    ASSERT_TRUE(view->QueryCustomers());
    EXPECT_EQ(Loaded(), (QStringList{u"A2"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(Shown(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(CCustomerList::CheckedInfoOf(second).seller, u"王五"_s);
    QStringList captions;
    std::vector<QStringList> exported;
    CustomerExportRows(view->Customers()->ShownRecords(), view->Customers()->appliedColumns, &captions,
                       &exported);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0][captions.indexOf(u"单位名称"_s)], u"A"_s);

    view->FillReport();
    EXPECT_EQ(Shown(), (QStringList{u"A2"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(CCustomerList::CheckedInfoOf(view->Customers()->GetRecords()->GetAt(1)).seller, u"李四"_s);
}

TEST_F(CustomerListRowsTest, ABigLoadReadsEveryTextAsStored)
{
    // More distinct companies than the load shares, a few repeated types, five areas, seven
    // hundred addresses, numbers stored in a text column and empty texts.
    constexpr int kRows = 5000;
    {
        DbTransaction transaction;
        for (int i = 0; i < kRows; ++i) {
            const QVariant zip = i % 3 == 0 ? QVariant(100000 + i) : QVariant(u"邮编%1"_s.arg(i));
            const QString type = i % 7 == 0 ? QString(u""_s) : u"类型%1"_s.arg(i % 3);
            ASSERT_EQ(
                g_localDb.ExecSql(u"insert into customers (companyname, customertype, zip, seller, area, "
                                  u"address) values (?, ?, ?, ?, ?, ?)"_s,
                                  {u"公司%1"_s.arg(i), type, zip, u"张三"_s, u"区%1"_s.arg(i % 5),
                                   u"地址%1"_s.arg(i % 700)}),
                1);
        }
        ASSERT_TRUE(transaction.Commit());
    }
    std::vector<CustomerInfo> rows;
    ASSERT_TRUE(LoadCustomersWhere({}, &rows));
    ASSERT_EQ(rows.size(), size_t(kRows));
    for (int i = 0; i < kRows; ++i) {
        const CustomerInfo& c = rows[size_t(i)];
        ASSERT_EQ(c.companyname, u"公司%1"_s.arg(i)) << i;
        ASSERT_EQ(c.customertype, i % 7 == 0 ? QString() : u"类型%1"_s.arg(i % 3)) << i;
        ASSERT_EQ(c.zip, i % 3 == 0 ? QString::number(100000 + i) : u"邮编%1"_s.arg(i)) << i;
        ASSERT_EQ(c.seller, u"张三"_s) << i;
        ASSERT_EQ(c.area, u"区%1"_s.arg(i % 5)) << i;
        ASSERT_EQ(c.address, u"地址%1"_s.arg(i % 700)) << i;
        ASSERT_TRUE(c.phone.isEmpty()) << i;
        ASSERT_GT(c.customerid, 0) << i;
    }
    // A failed load leaves the rows alone.
    rows.resize(1);
    EXPECT_FALSE(LoadCustomersWhere({u"nosuchcolumn = 1"_s, {}}, &rows));
    EXPECT_EQ(rows.size(), 1u);
}

// A list reads the columns it shows; a command that takes the whole customer gets the columns
// it left out from the table, and an editor that writes the customer back loses none of them.
TEST_F(CustomerListRowsTest, ACustomerIsReadWholeForTheCommandThatWritesItBack)
{
    MessageLog log;
    const int a = AddCustomer({.company = u"A"_s, .seller = u"管理员"_s});
    ASSERT_EQ(g_localDb.ExecSql(
                  u"update customers set selfdef0 = '自定义', bank = '工行' where customerid = ?"_s, {a}),
              1);
    OpenView();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    CCustomerList* list = view->Customers();
    ASSERT_TRUE(list->loadedRows.LacksColumns()); // the spare columns are not shown
    ReportRecord* record = list->GetRecords()->GetAt(0);

    // Changed by another member after the load: a command reads the customer as stored now, the
    // shown column too.
    ASSERT_EQ(g_localDb.ExecSql(
                  u"update customers set selfdef0 = '新值', bank = '农行' where customerid = ?"_s, {a}),
              1);
    CustomerInfo info = list->InfoOf(record);
    EXPECT_EQ(info.bank, u"农行"_s);
    EXPECT_EQ(info.selfdef0, u"新值"_s);
    EXPECT_EQ(info.customerid, a);

    CustomerInfo edited;
    ModifyCustomerDialog().Install([&edited](QWidget*, CustomerInfo& c, const std::function<void()>&) {
        edited = c;
        c.phone = u"021-1234"_s;
        EXPECT_EQ(UpdateRow(c), 1);
        return true;
    });
    Select({u"A"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(edited.customerid, a);
    EXPECT_EQ(edited.selfdef0, u"新值"_s);
    EXPECT_EQ(Column(u"A"_s, u"selfdef0"_s), u"新值"_s);
    EXPECT_EQ(Column(u"A"_s, u"phone"_s), u"021-1234"_s);
    EXPECT_EQ(list->InfoOf(list->GetRecords()->GetAt(0)).phone, u"021-1234"_s);

    // Gone from the table since the load: the editor does not open on half a customer.
    ASSERT_EQ(g_localDb.ExecSql(u"delete from customers where customerid = ?"_s, {a}), 1);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    edited = CustomerInfo();
    OpenView();
    AddCustomer({.company = u"B"_s, .seller = u"管理员"_s});
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    ASSERT_EQ(g_localDb.ExecSql(u"delete from customers"_s), 1);
    Select({u"B"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(log.Last(), u"该客户已被删除"_s);
    EXPECT_EQ(edited.customerid, 0);
    EXPECT_TRUE(Shown().isEmpty());
    ModifyCustomerDialog().Install({});
}

// Rows that read some columns give the others from the table by key; rows set or added as
// structures keep every member; names that are no column of customers are left out.
TEST_F(CustomerListRowsTest, RowsOfSomeColumnsGiveTheRestFromTheTable)
{
    const int a = AddCustomer({.company = u"A"_s, .seller = u"张三"_s, .contactor = u"王经理"_s});
    const int b = AddCustomer({.company = u"B"_s, .seller = u"李四"_s});
    EngineRowList<CustomerInfo> rows;
    ASSERT_TRUE(LoadCustomerRowsWhere(
        {}, &rows, {u"CompanyName"_s, u"1 from customers; drop table customers; select 1"_s, u"nosuch"_s}));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows.LacksColumns());
    EXPECT_EQ(rows.Text(0, &CustomerInfo::companyname), u"A"_s);
    EXPECT_EQ(rows.Text(0, &CustomerInfo::contactor), u"王经理"_s);
    EXPECT_EQ(rows.At(1).seller, u"李四"_s);
    EXPECT_EQ(rows.At(1).customerid, b);
    CustomerInfo one;
    rows.ReadMember(0, &CustomerInfo::seller, &one);
    EXPECT_EQ(one.seller, u"张三"_s);

    CustomerInfo set = rows.At(0);
    set.contactor = u"只在行里"_s;
    rows.Set(0, set);
    CustomerInfo added;
    added.customerid = 99;
    added.companyname = u"C"_s;
    added.summary = u"新加的"_s;
    rows.push_back(added);
    EXPECT_EQ(rows.At(0).contactor, u"只在行里"_s);
    EXPECT_EQ(rows.At(0).customerid, a);
    EXPECT_EQ(rows.At(2).summary, u"新加的"_s);
    CustomerInfo whole;
    EXPECT_TRUE(rows.ReadWhole(2, &whole));
    rows.resize(2);
    rows.push_back(CustomerInfo());
    EXPECT_TRUE(rows.At(2).summary.isEmpty());

    // A row no longer in the table: the members read, and the others as constructed.
    ASSERT_EQ(g_localDb.ExecSql(u"delete from customers where customerid = ?"_s, {b}), 1);
    EXPECT_FALSE(rows.ReadWhole(1, &whole));
    EXPECT_EQ(whole.companyname, u"B"_s);
    EXPECT_TRUE(whole.seller.isEmpty());
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 1);
}

// Read whole a block of rows at a time: every row of a list longer than a block gets its own
// customer, and a customer gone from the table fails for its row alone.
TEST_F(CustomerListRowsTest, ManyRowsAreReadWholeEachAsItsOwnCustomer)
{
    constexpr int kRows = 700;
    std::vector<int> ids;
    {
        DbTransaction transaction;
        for (int i = 0; i < kRows; ++i)
            ids.push_back(AddCustomer({.company = u"公司%1"_s.arg(i), .contactor = u"联系人%1"_s.arg(i)}));
        ASSERT_TRUE(transaction.Commit());
    }
    EngineRowList<CustomerInfo> rows;
    ASSERT_TRUE(LoadCustomerRowsWhere({}, &rows, {u"companyname"_s}));
    ASSERT_EQ(rows.size(), size_t(kRows));
    ASSERT_EQ(g_localDb.ExecSql(u"delete from customers where customerid = ?"_s, {ids[300]}), 1);
    int failed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString company = rows.Text(i, &CustomerInfo::companyname);
        const bool gone = company == u"公司300"_s;
        CustomerInfo whole;
        ASSERT_EQ(rows.ReadWhole(i, &whole), !gone) << i;
        failed += gone ? 1 : 0;
        ASSERT_EQ(whole.companyname, company) << i;
        ASSERT_EQ(whole.contactor, gone ? QString() : u"联系人"_s + company.mid(2)) << i;
        ASSERT_EQ(rows.Text(i, &CustomerInfo::contactor), whole.contactor) << i;
    }
    EXPECT_EQ(failed, 1);
}

} // namespace
