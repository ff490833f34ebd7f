// The customer list's records read their cells from the loaded rows: a load must not change
// what the list shows before the list is filled again, and the load must read every text as
// stored, in big lists too.
#include "CustomerListFixture.h"

#include "customers/CustomerExcel.h"
#include "data/CustomerListHelpers.h"
#include "data/LocalDatabase.h"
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
    EXPECT_EQ(view->Customers()->InfoOf(second).seller, u"王五"_s);
    QStringList captions;
    std::vector<QStringList> exported;
    CustomerExportRows(view->Customers()->ShownRecords(), view->Customers()->appliedColumns, &captions,
                       &exported);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0][captions.indexOf(u"单位名称"_s)], u"A"_s);

    view->FillReport();
    EXPECT_EQ(Shown(), (QStringList{u"A2"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(view->Customers()->InfoOf(view->Customers()->GetRecords()->GetAt(1)).seller, u"李四"_s);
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

} // namespace
