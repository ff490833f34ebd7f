// The rows of the customer list after a command wrote them: each is the row the next load makes,
// and the row of a customer another member deleted leaves the list.
#include "CustomerListFixture.h"

#include "customers/DialogSelectSeller.h"
#include "customers/DialogSelectSharePeople.h"
#include "data/CustomerListHelpers.h"
#include "lists/ExcelExport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"

#include <sqlite3.h>

#include <functional>

namespace {

class CustomerRowsAfterWritesTest : public CustomerListTest
{
protected:
    void SetUp() override
    {
        CustomerListTest::SetUp();
        AddMember(u"管理员"_s, -1);
        AddMember(u"张三"_s, -1);
    }

    // The texts of every shown column of the list's row of that company (none without one).
    static QStringList RowTexts(CCustomerList* list, const QString& company)
    {
        std::vector<int> items;
        for (int c = 0; c < list->GetColumns()->GetCount(); ++c)
            if (list->GetColumns()->GetAt(c)->IsVisible())
                items.push_back(list->GetColumns()->GetAt(c)->GetItemIndex());
        for (ReportRecord* record : list->GetDisplayedRecords())
            if (CCustomerList::CheckedInfoOf(record).companyname == company)
                return RecordExportTexts(record, items);
        return {};
    }

    // The row of that company as a list loaded now shows it.
    static QStringList LoadedRowTexts(CCustomerView* fresh, const QString& company)
    {
        EXPECT_TRUE(fresh->QueryCustomers());
        fresh->FillReport();
        return RowTexts(fresh->Customers(), company);
    }

    // Deletes the customer on a connection of its own, as another member's program does.
    static void DeleteElsewhere(int customerid)
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(g_localDb.Path().toUtf8().constData(), &other), SQLITE_OK);
        const QByteArray sql = u"delete from customers where customerid = %1"_s.arg(customerid).toUtf8();
        EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

    MessageLog messages;
    DialogScript script;
};

// Whatever command wrote the customer, its row shows what a load shows: "未被共享" for a customer
// nobody shares, the day it changed hands, an owner given up; and so does a refill.
TEST_F(CustomerRowsAfterWritesTest, ARowWrittenShowsWhatTheNextLoadShows)
{
    struct Case
    {
        const char* what;
        std::function<void(CCustomerView* page, DialogScript& dialogs)> write;
        QString column; // stored after the command
        QString value;
        QString sharedBefore = {}; // whom the customer is shared with before
    };
    const Case cases[] = {
        {"修改客户信息",
         [](CCustomerView* page, DialogScript& dialogs) {
             ModifyCustomerDialog().Install([](QWidget*, CustomerInfo& c, const std::function<void()>&) {
                 c.phone = u"021-1234"_s;
                 EXPECT_EQ(UpdateCustomerColumn(u"phone"_s, c.phone, c.customerid), 1);
                 return true;
             });
             page->OnModifyCustomer();
             ModifyCustomerDialog().Install({});
         },
         u"phone"_s, u"021-1234"_s},
        {"批量修改列",
         [](CCustomerView* page, DialogScript& dialogs) {
             page->OnBatchModifyColumn(u"VIP"_s, u"customertype"_s);
         },
         u"customertype"_s, u"VIP"_s},
        {"指派领用人",
         [](CCustomerView* page, DialogScript& dialogs) {
             dialogs.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
                 d->chosenOwner = u"张三"_s;
                 return int(IDOK);
             });
             page->OnAssignOwner();
         },
         u"seller"_s, u"张三"_s},
        {"回收共享",
         [](CCustomerView* page, DialogScript& dialogs) {
             dialogs.Next<CDialogSelectSharePeople>([](CDialogSelectSharePeople* d) {
                 d->chosen = {QString()};
                 return int(IDOK);
             });
             page->OnShareCustomers();
         },
         u"isshare"_s, QString(), u"张三;"_s},
        {"设为公共客户", [](CCustomerView* page, DialogScript& dialogs) { page->OnSetPublic(); }, u"seller"_s,
         QString()},
    };
    OpenView();
    CCustomerView fresh;
    fresh.resize(1200, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(g_localDb.ExecSql(u"delete from customers"_s), 0);
        const int a = AddCustomer({.company = u"甲公司"_s, .seller = u"管理员"_s, .isshare = c.sharedBefore});
        ASSERT_EQ(g_localDb.ExecSql(
                      u"update customers set begowntime = '2026-01-05 08:00:00' where customerid = ?"_s, {a}),
                  1);
        ASSERT_TRUE(view->QueryCustomers());
        view->FillReport();
        Select({u"甲公司"_s});
        c.write(view.get(), script);
        EXPECT_EQ(Column(u"甲公司"_s, c.column), c.value);
        const QStringList loaded = LoadedRowTexts(&fresh, u"甲公司"_s);
        ASSERT_FALSE(loaded.isEmpty());
        EXPECT_EQ(RowTexts(view->Customers(), u"甲公司"_s), loaded);
        EXPECT_EQ(loaded.value(9), u"未被共享"_s); // 共享给: nobody
        // A refill from the loaded rows (the columns set again) shows the same.
        view->ReloadColumns();
        EXPECT_EQ(RowTexts(view->Customers(), u"甲公司"_s), loaded);
    }
}

// A customer another member deleted after the list was filled: 修改 takes its row out and says so,
// as does a command that writes it; the other rows stay and the count line follows.
TEST_F(CustomerRowsAfterWritesTest, ACustomerDeletedElsewhereLeavesTheList)
{
    const int a = AddCustomer({.company = u"甲公司"_s, .seller = u"管理员"_s});
    const int b = AddCustomer({.company = u"乙公司"_s, .seller = u"管理员"_s});
    AddCustomer({.company = u"丙公司"_s, .seller = u"管理员"_s});
    OpenView();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    ASSERT_EQ(CountLine(), u"数目: 3"_s);

    int opened = 0;
    ModifyCustomerDialog().Install([&opened](QWidget*, CustomerInfo&, const std::function<void()>&) {
        ++opened;
        return true;
    });
    DeleteElsewhere(a);
    Select({u"甲公司"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.Last(), u"该客户已被删除"_s);
    EXPECT_EQ(Shown().size(), 2);
    EXPECT_FALSE(Shown().contains(u"甲公司"_s));
    EXPECT_EQ(CountLine(), u"数目: 2"_s);
    view->ReloadColumns(); // a refill from the loaded rows
    EXPECT_FALSE(Shown().contains(u"甲公司"_s));

    // Deleted while the editor was open: the row leaves once the editor is closed.
    ModifyCustomerDialog().Install([&opened, b](QWidget*, CustomerInfo&, const std::function<void()>&) {
        ++opened;
        DeleteElsewhere(b);
        return false;
    });
    Select({u"乙公司"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messages.Last(), u"该客户已被删除"_s);
    EXPECT_EQ(Shown(), QStringList{u"丙公司"_s});
    ModifyCustomerDialog().Install({});

    // A command over several customers writes those still stored; the gone ones leave.
    const int d = AddCustomer({.company = u"丁公司"_s, .seller = u"管理员"_s});
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    DeleteElsewhere(d);
    Select({u"丙公司"_s, u"丁公司"_s});
    messages.Clear();
    view->OnBatchModifyColumn(u"VIP"_s, u"customertype"_s);
    EXPECT_EQ(messages.Last(), u"该客户已被删除"_s);
    EXPECT_EQ(Column(u"丙公司"_s, u"customertype"_s), u"VIP"_s);
    EXPECT_EQ(Shown(), QStringList{u"丙公司"_s});
    EXPECT_EQ(CountLine(), u"数目: 1"_s);
}

} // namespace
