// The commands of the customer list over many selected customers: what they read and write, in
// how many statements, whatever the order of the selection; and how fresh the customer is that a
// command reads whole.
#include "CustomerListFixture.h"

#include "common/DialogListHeadSet.h"
#include "customers/DialogExportImportType.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "customers/DialogSelectSeller.h"
#include "customers/DialogSelectSharePeople.h"
#include "data/DefaultRows.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QListWidget>

#include <sqlite3.h>

namespace {

// Every statement the program's connection starts while this lives, as its text.
class StatementLog
{
public:
    StatementLog() { sqlite3_trace_v2(Handle(), SQLITE_TRACE_STMT, &Trace, this); }
    ~StatementLog() { sqlite3_trace_v2(Handle(), 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // The statements that begin so (ignoring case).
    int Count(const QString& start) const
    {
        return static_cast<int>(std::count_if(m_texts.begin(), m_texts.end(), [&start](const QString& t) {
            return t.startsWith(start, Qt::CaseInsensitive);
        }));
    }
    const QStringList& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    static sqlite3* Handle() { return g_localDb.Connection().Handle(); }
    static int Trace(unsigned, void* self, void*, void* sql)
    {
        static_cast<StatementLog*>(self)->m_texts
            << QString::fromUtf8(static_cast<const char*>(sql)).trimmed();
        return 0;
    }
    QStringList m_texts;
};

class CustomerCommandRowsTest : public CustomerListTest
{
protected:
    static constexpr int kCustomers = 3000;
    static constexpr int kMostReads = (kCustomers + 255) / 256;

    // Customers of three owners and two types, the company names in another order than the ids,
    // each with one contact person; the list loaded and sorted by 单位名称, every row selected.
    void LoadSortedAndSelectAll()
    {
        {
            DbTransaction transaction;
            for (int i = 0; i < kCustomers; ++i) {
                const int id =
                    AddCustomer({.company = u"公司%1"_s.arg((i * 7919) % kCustomers, 5, 10, QLatin1Char('0')),
                                 .seller = i % 3 == 0 ? u"管理员"_s : u"张三"_s,
                                 .customertype = i % 2 ? u"VIP"_s : u"普通"_s});
                AddContactor(id, u"联系人%1"_s.arg(i), u"1390000%1"_s.arg(i));
            }
            ASSERT_TRUE(transaction.Commit());
        }
        OpenView();
        ASSERT_TRUE(view->QueryCustomers());
        view->FillReport();
        CCustomerList* list = view->Customers();
        ASSERT_TRUE(list->loadedRows.LacksColumns());
        for (int i = 0; i < list->GetColumns()->GetCount(); ++i)
            if (list->GetColumns()->GetAt(i)->GetItemIndex() == 1)
                list->SetSortColumn(list->GetColumns()->GetAt(i), false);
        list->Populate();
        list->selectAll();
        ASSERT_EQ(list->GetSelectedRecords().size(), size_t(kCustomers));
    }

    // Statements that read customers whole (or one of them).
    static int WholeReads(const StatementLog& log) { return log.Count(u"select * from customers"_s); }
};

// Each command over a sorted selection of every customer reads what it lacks in at most one
// statement per 256 customers, writes in one transaction, and a check of the columns the list
// holds reads nothing.
TEST_F(CustomerCommandRowsTest, CommandsOverASortedSelectionReadAndWriteInSets)
{
    MessageLog messages;
    AddMember(u"张三"_s, 2);
    AddMember(u"李四"_s, 2);
    ASSERT_EQ(
        g_localDb.ExecSql(
            u"insert into protectcustomernum (rightid, protectnum, customertype) values (2, 100000, 'VIP')"_s),
        1);
    LoadSortedAndSelectAll();
    CCustomerList* list = view->Customers();
    DialogScript script;

    // 指定领用人 to the administrator's own name: no limit, nothing read.
    {
        StatementLog log;
        script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
            d->chosenOwner = u"管理员"_s;
            return IDOK;
        });
        view->OnAssignOwner();
        EXPECT_EQ(WholeReads(log), 0) << log.Texts().join(u'\n').toStdString();
        EXPECT_EQ(log.Count(u"begin"_s), 1);
        EXPECT_LE(log.Count(u"update customers"_s), kMostReads);
        EXPECT_EQ(Count(u"select count(*) as n from customers where seller = '管理员'"_s), kCustomers);
    }
    // 指定领用人 to a member his rule limits: the limit counts the customers as stored.
    {
        StatementLog log;
        script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
            d->chosenOwner = u"李四"_s;
            return IDOK;
        });
        view->OnAssignOwner();
        EXPECT_GE(WholeReads(log), 1);
        EXPECT_LE(WholeReads(log), kMostReads) << log.Texts().join(u'\n').toStdString();
        EXPECT_EQ(log.Count(u"begin"_s), 1);
        EXPECT_EQ(Count(u"select count(*) as n from customers where seller = '李四'"_s), kCustomers);
        EXPECT_EQ(Count(u"select count(*) as n from customers where begowntime = ''"_s), 0);
    }
    // 共享 (own customers only: the administrator takes them back first), 设为公共, 领用.
    {
        script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
            d->chosenOwner = u"管理员"_s;
            return IDOK;
        });
        view->OnAssignOwner();
        StatementLog log;
        script.Next<CDialogSelectSharePeople>([](CDialogSelectSharePeople* d) {
            d->chosen = {u"张三"_s, u"李四"_s};
            return IDOK;
        });
        view->OnShareCustomers();
        view->OnSetPublic();
        view->OnTakePublicCustomer();
        EXPECT_EQ(WholeReads(log), 0) << log.Texts().join(u'\n').toStdString();
        EXPECT_EQ(log.Count(u"begin"_s), 3);
        EXPECT_EQ(
            Count(
                u"select count(*) as n from customers where isshare = '张三;李四;' and seller = '管理员'"_s),
            kCustomers);
    }
    // 批量修改列.
    {
        StatementLog log;
        view->OnBatchModifyColumn(u"VIP"_s, u"customertype"_s);
        EXPECT_EQ(WholeReads(log), 0);
        EXPECT_EQ(log.Count(u"begin"_s), 1);
        EXPECT_EQ(Count(u"select count(*) as n from customers where customertype = 'VIP'"_s), kCustomers);
    }
    // 导出所选 of the contact persons: one read of them all.
    {
        StatementLog log;
        script.Next<CDialogExportImportType>([](CDialogExportImportType* d) {
            d->kind = 1;
            return IDOK;
        });
        PickerStub picker;
        picker.Push(AppDir() + u"/contacts.xlsx"_s);
        view->OnExportSelectedToExcel();
        EXPECT_EQ(WholeReads(log), 0);
        EXPECT_EQ(log.Count(u"select * from contactor"_s), 1) << log.Texts().join(u'\n').toStdString();
    }
    // 删除.
    {
        StatementLog log;
        view->OnDeleteCustomer();
        EXPECT_EQ(WholeReads(log), 0);
        EXPECT_EQ(log.Count(u"begin"_s), 1);
        EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 0);
        EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 0);
        EXPECT_EQ(list->GetRecords()->GetCount(), 0);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u' ').toStdString();
}

// After one customer was read whole, another member changes columns of a second customer of the
// same block (one the load left out, one it read and the user hid, one the list shows) and deletes
// a third: 修改 gives the second as stored now and refuses the third.
TEST_F(CustomerCommandRowsTest, ACustomerIsReadAsStoredWhenTheCommandStarts)
{
    MessageLog messages;
    const int a = AddCustomer({.company = u"A"_s, .seller = u"管理员"_s});
    const int b = AddCustomer({.company = u"B"_s, .seller = u"管理员"_s});
    const int c = AddCustomer({.company = u"C"_s, .seller = u"管理员"_s});
    for (const int id : {a, b, c})
        ASSERT_EQ(g_localDb.ExecSql(u"update customers set selfdef0 = '旧' where customerid = ?"_s, {id}), 1);
    OpenView();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    // 地址 is read by the load and then hidden: the list shows it no more.
    DialogScript script;
    script.Next<CDialogListHeadSet>([](CDialogListHeadSet* d) {
        for (QListWidgetItem* item : d->checkList->findItems(u"地址"_s, Qt::MatchExactly))
            item->setCheckState(Qt::Unchecked);
        d->OnOK();
        return d->result();
    });
    view->Button(u"设置"_s)->click();
    int opened = 0;
    CustomerInfo edited;
    ModifyCustomerDialog().Install([&](QWidget*, CustomerInfo& customer, const std::function<void()>&) {
        ++opened;
        edited = customer;
        return false; // cancelled
    });
    Select({u"A"_s});
    view->OnModifyCustomer();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(edited.selfdef0, u"旧"_s);

    // Another member, on a connection of his own.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(g_localDb.Path().toUtf8().constData(), &other), SQLITE_OK);
    const QByteArray change =
        u"update customers set selfdef0 = '新', address = '新址', companyname = 'B新' where customerid = %1; "
        u"delete from customers where customerid = %2;"_s.arg(b)
            .arg(c)
            .toUtf8();
    EXPECT_EQ(sqlite3_exec(other, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    Select({u"B"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(edited.companyname, u"B新"_s);
    EXPECT_EQ(edited.selfdef0, u"新"_s);
    EXPECT_EQ(edited.address, u"新址"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();

    Select({u"C"_s});
    view->OnModifyCustomer();
    EXPECT_EQ(opened, 2); // no editor on a customer that is gone, and no row of it
    EXPECT_EQ(messages.Last(), u"该客户已被删除"_s);
    EXPECT_FALSE(Shown().contains(u"C"_s));
    ModifyCustomerDialog().Install({});
}

// A column shown through 设置 after the load is read for every row in one statement: sorting,
// filtering and exporting it read nothing more.
TEST_F(CustomerCommandRowsTest, AColumnShownAfterTheLoadIsReadOnceForEveryRow)
{
    ASSERT_EQ(SeedListCtrlColumns(), 1);
    constexpr int kRows = 600;
    {
        DbTransaction transaction;
        for (int i = 0; i < kRows; ++i) {
            const int id = AddCustomer({.company = u"公司%1"_s.arg(i), .seller = u"管理员"_s});
            ASSERT_EQ(g_localDb.ExecSql(u"update customers set selfdef0 = ? where customerid = ?"_s,
                                        {u"值%1"_s.arg((i * 37) % kRows, 4, 10, QLatin1Char('0')), id}),
                      1);
        }
        ASSERT_TRUE(transaction.Commit());
    }
    OpenView();
    view->show();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    CCustomerList* list = view->Customers();
    StatementLog log;
    DialogScript script;
    script.Next<CDialogListHeadSet>([](CDialogListHeadSet* d) {
        const QList<QListWidgetItem*> items = d->checkList->findItems(u"自定义字符1"_s, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        if (!items.isEmpty())
            items.front()->setCheckState(Qt::Checked);
        d->OnOK();
        return d->result();
    });
    view->Button(u"设置"_s)->click();
    EXPECT_EQ(log.Count(u"select customerid, selfdef0 from customers"_s), 1)
        << log.Texts().join(u'\n').toStdString();
    log.Clear();

    ReportColumn* spare = nullptr;
    for (int i = 0; i < list->GetColumns()->GetCount(); ++i)
        if (list->GetColumns()->GetAt(i)->GetItemIndex() == 26)
            spare = list->GetColumns()->GetAt(i);
    ASSERT_NE(spare, nullptr);
    ASSERT_TRUE(spare->IsVisible());
    list->SetSortColumn(spare, true);
    list->Populate();
    const std::vector<ReportRecord*> shown = list->GetDisplayedRecords();
    ASSERT_EQ(shown.size(), size_t(kRows));
    QStringList sorted;
    for (int r = 0; r < kRows; ++r)
        sorted << list->GetModel()->index(r, spare->GetIndex()).data().toString();
    EXPECT_EQ(sorted.first(), u"值0000"_s);
    EXPECT_EQ(sorted.last(), u"值0599"_s);
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'\n').toStdString();
}

} // namespace
