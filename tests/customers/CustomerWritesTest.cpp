// What the customer windows write: only what the user changed, all or nothing, and only with the
// right to.
#include "CustomerListFixture.h"
#include "CustomerTestFixture.h"

#include "customers/CustomerEditRules.h"
#include "customers/CustomerExcel.h"
#include "customers/CustomerSetView.h"
#include "customers/CustomerView.h"
#include "customers/DialogExportImportType.h"
#include "data/Loaders.h"
#include "lists/StripeListCtrl.h"
#include "platform/Workbook.h"

#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;

using CustomerWritesTest = CustomerTest;

// Two changes reach the row while the editor is open. Writing back the whole record would restore
// 潜在客户 and clear the share, so OK has to store the telephone alone.
TEST_F(CustomerWritesTest, EditorOkWritesOnlyWhatTheUserChanged)
{
    CustomerInfo c = StoreCustomer(u"甲公司"_s, u"王"_s, u"张三"_s);
    ASSERT_EQ(g_localDb.ExecSql(u"update customers set customerstate = '潜在客户' where customerid = ?"_s,
                                {c.customerid}),
              1);
    // Loaded again so that the editor starts from the state set just above and not from the record
    // as it was inserted.
    c = LoadCustomer(c.customerid);
    DialogScript script;
    script.Next<CCustomerEdit>([&c](CCustomerEdit* e) {
        // While the editor is open an order marks the deal and the owner shares the customer.
        EXPECT_EQ(
            g_localDb.ExecSql(
                u"update customers set customerstate = '成交客户', isshare = '李四;' where customerid = ?"_s,
                {c.customerid}),
            1);
        SetText(*e, kPhoneId, u"0571-1"_s);
        e->OnOK();
        return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(ModifyCustomerThroughEditor(nullptr, &c));
    const CustomerInfo stored = LoadCustomer(c.customerid);
    EXPECT_EQ(stored.phone, u"0571-1"_s);
    EXPECT_EQ(stored.customerstate, u"成交客户"_s);
    EXPECT_EQ(stored.isshare, u"李四;"_s);
    // The caller shows the row as it is stored now.
    EXPECT_EQ(c.customerstate, u"成交客户"_s);
    // The caller's record has to hold both the user's own change and the one made meanwhile.
    EXPECT_EQ(c.phone, u"0571-1"_s);
}

TEST_F(CustomerWritesTest, OnlyTheAdministratorChangesACustomerOfThePublicPool)
{
    struct Case
    {
        const char* what;
        QString seller;
        QString member;
        int rightId;
        int modifyOthers;
        QString refusal; // empty: the change is stored
    };
    // The right to modify others' customers covers a customer that has an owner, but not one
    // without. An owner of blanks counts as none. The administrator may change the pool even with
    // that right at 0.
    const Case cases[] = {
        {"his own customer", u"张三"_s, u"张三"_s, 2, 0, {}},
        {"another member's customer", u"王五"_s, u"张三"_s, 2, 0, u"你没有权限修改他人的客户数据"_s},
        {"another member's, with the right", u"王五"_s, u"张三"_s, 2, 1, {}},
        {"the public pool, with the right", QString(), u"张三"_s, 2, 1, u"只有管理员有权修改共享客户"_s},
        {"the public pool, blank owner", u"  "_s, u"张三"_s, 2, 1, u"只有管理员有权修改共享客户"_s},
        {"the public pool, the administrator", QString(), u"admin"_s, -1, 0, {}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The customer is stored as the administrator and the member logs in afterwards, so
        // storing it does not depend on the right being tested.
        LogInAs(u"admin"_s, -1);
        CustomerInfo c = StoreCustomer(u"公司%1"_s.arg(++n), u"联系人"_s, k.seller);
        LogInAs(k.member, k.rightId);
        // Set in every case, 0 included, because LogInAs does not touch it.
        g_currentUser.rights.modifyOthersCustomer = k.modifyOthers;
        EXPECT_EQ(MayModifyCustomer(k.seller), k.refusal.isEmpty());
        MessageLog messages;
        DialogScript script;
        const QString phone = u"110-%1"_s.arg(n); // the telephone is unique
        script.Next<CCustomerEdit>([&k, &phone](CCustomerEdit* e) {
            EXPECT_EQ(e->IsReadOnly(), !k.refusal.isEmpty());
            SetText(*e, kPhoneId, phone);
            // Called directly, so OnOK itself has to refuse and may not rely on the disabled
            // button.
            e->OnOK(); // what the greyed button would do
            return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(ModifyCustomerThroughEditor(nullptr, &c), k.refusal.isEmpty());
        // A refused change leaves the telephone empty, as StoreCustomer stored it.
        EXPECT_EQ(LoadCustomer(c.customerid).phone, k.refusal.isEmpty() ? phone : QString());
        EXPECT_EQ(messages.Texts(), k.refusal.isEmpty() ? QStringList() : QStringList{k.refusal});
    }
}

// Each write these windows make fails once (a trigger raises): the window says so and nothing
// is written.
TEST_F(CustomerWritesTest, AFailedWriteIsShownAndChangesNothing)
{
    FixedClock clock(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
    // The editor on the stored customer, with a new company and contact name.
    const auto editCustomer = [] {
        // Customer 1 is the one stored further down. These lambdas run inside CheckRefusedWrites,
        // after the rows have been set up.
        CustomerInfo c = LoadCustomer(1);
        CCustomerEdit editor;
        editor.modifyFlag = 1;
        editor.record = c;
        editor.customerId = c.customerid;
        editor.OnInitDialog();
        // Changing both names makes OK write to customers and to contactor, so the same lambda
        // serves the triggers on both tables.
        SetText(editor, kCompanyId, u"甲公司改"_s);
        SetText(editor, kContactorId, u"王经理"_s);
        editor.OnOK();
        EXPECT_NE(editor.result(), QDialog::Accepted); // it stays open with the input
        EXPECT_TRUE(editor.results.empty());
    };
    const auto importRow = [this] {
        const QString path = AppDir() + u"/customers.xlsx"_s;
        WorkbookError error = WorkbookError::None;
        ASSERT_TRUE(WriteXlsxSheet(path, u"客户"_s, {u"单位名称"_s, u"联系人姓名"_s},
                                   {{u"丙公司"_s, u"丙"_s}}, &error));
        CCustomerView view;
        ImportThroughView(view, 0, path);
    };
    const auto deleteRule = [](void (CCustomerSetView::*command)()) {
        // Returns a closure for the given command, so one body serves both rule lists. Both get a
        // selection, and the command uses its own.
        return [command] {
            CCustomerSetView view;
            view.dayList->SelectOnly(0);
            view.numList->SelectOnly(0);
            (view.*command)();
            // The rule stays listed.
            EXPECT_EQ(view.dayList->GetItemCount(), 1);
            EXPECT_EQ(view.numList->GetItemCount(), 1);
        };
    };
    // Each row names the case, the event at which the trigger raises, the action to run and the
    // message expected. In the import the customer goes in before its contact person, so the
    // failure has to undo that insert too.
    const std::vector<RefusedWrite> rows = {
        {"editor: the customer row", u"before update on customers"_s, editCustomer,
         u"更新客户到数据库中失败"_s},
        {"editor: the primary contact person's name", u"before update on contactor"_s, editCustomer,
         u"更新客户到数据库中失败"_s},
        {"import: the row's primary contact person", u"before insert on contactor"_s, importRow,
         u"插入客户到数据库中失败\nSQLITE_CONSTRAINT[19]: refused\n导入在第2行停止，已导入0行"_s},
        {"protection days: delete", u"before delete on protectcustomerday"_s,
         deleteRule(&CCustomerSetView::OnDeleteProtectDay), u"删除保护天数失败"_s},
        {"protection counts: delete", u"before delete on protectcustomernum"_s,
         deleteRule(&CCustomerSetView::OnDeleteProtectNum), u"删除保护数目失败"_s},
    };
    // These rows have to exist first: the before update and before delete triggers fire per row,
    // and with empty tables nothing would fail.
    StoreCustomer(u"甲公司"_s, u"王"_s, u"张三"_s);
    ASSERT_EQ(g_localDb.ExecSql(
                  u"insert into protectcustomerday (customertype, protectday) values ('VIP客户', 30)"_s),
              1);
    ASSERT_EQ(
        g_localDb.ExecSql(
            u"insert into protectcustomernum (rightid, protectnum, customertype) values (2, 4, 'VIP客户')"_s),
        1);
    MessageLog messages;
    CheckRefusedWrites(rows, {"customers", "contactor", "protectcustomerday", "protectcustomernum"},
                       messages);
}

} // namespace
