/*
 * Drives the customer editor as a user would: put controls into a state, call the handlers a
 * button or tab would call, and compare the messages, the accepted result and the tables.
 * OnInitDialog comes before any control is touched, and modifyFlag, record and customerId are
 * filled before it when an existing customer is edited. An accepted OnOK leaves the customer in
 * results; a brand-new customer is then stored by whoever opened the editor. Where production code
 * opens the dialog itself, a DialogScript handler queued beforehand plays the user and its return
 * value stands for the dialog's answer. The later tests cover column settings, choice lists and
 * layout, which the form takes from stored data, so that data is prepared before the editor is set
 * up.
 */
#include "CustomerTestFixture.h"

#include "common/CategoryNavigation.h"
#include "common/CommandRegistry.h"
#include "common/DialogColumn.h"
#include "common/DialogContentValue.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerEditRules.h"
#include "customers/CustomerFormFields.h"
#include "customers/CustomerLayoutDesigner.h"
#include "customers/PageDialogContactor.h"
#include "data/Catalogues.h"
#include "data/Loaders.h"
#include "data/SharedHelpers.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include "lists/DropTreeCombo.h"

#include <QLabel>

namespace {

using CustomerEditTest = CustomerTest;

// The column settings a user confirms: the fields hidden, and selfdef0 shown as the required
// "微信号".
std::function<int(CDialogColumn*)> HideFieldsAndShowWeChat(const QStringList& hidden)
{
    // The list is captured by value because the returned function runs later, when the temporary
    // list given by the caller is gone.
    return [hidden](CDialogColumn* d) {
        for (ColumnFieldInfo& f : d->fieldRecords) {
            if (hidden.contains(f.dbname))
                f.isshow = 0;
            // Tested apart from the hidden list, so a selfdef0 named there would still end up
            // shown and required.
            if (f.dbname == QLatin1String("selfdef0")) {
                f.isshow = 1;
                f.caption = QStringLiteral("微信号");
                f.isforce = 1;
            }
        }
        // accept() sets the dialog's own result, and IDOK is what the code that opened it
        // receives; both have to say yes.
        d->accept();
        return IDOK;
    };
}

// Each row of the table is one attempt to press OK, run in a fresh editor. The expected message
// decides the rest: an empty one means accepted with one result, any other means refused with
// none.
TEST_F(CustomerEditTest, ChecksRefuseWithTheDesignedMessages)
{
    // The login in the loop is 张三, so this customer belongs to somebody else and the next one is
    // his own. Their companies serve as the duplicates.
    const CustomerInfo other =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("李四"));
    const CustomerInfo mine =
        StoreCustomer(QStringLiteral("乙公司"), QStringLiteral("乙"), QStringLiteral("张三"));
    struct Case
    {
        const char* what;
        CustomerInfo edited; // customerid 0: a new customer
        QString contactor;
        QString company;
        QString phone;
        // With -1 and modifyOthers 0, 李四's customer is accepted in "own row excluded"; with 3 and
        // the same modifyOthers it is refused. The right is therefore decided by both values
        // together.
        int rightId;
        int modifyOthers;
        QString message; // empty: accepted
    };
    const QString duplicate = QStringLiteral("单位名称：甲公司，已经存在数据库中,\r\n为了防止重复添加请核查");
    const QString noRight = QStringLiteral("你没有权限修改他人的客户数据");
    // The duplicate message names the company without the blanks around it: " 甲公司 " is refused
    // with the same text as 甲公司, so the comparison is made on the trimmed value.
    const Case cases[] = {
        {"required",
         {},
         QString(),
         QStringLiteral("丙公司"),
         QString(),
         -1,
         0,
         QStringLiteral("联系人姓名不能为空")},
        {"spaces count as empty",
         {},
         QStringLiteral("   "),
         QStringLiteral("丙"),
         QString(),
         -1,
         0,
         QStringLiteral("联系人姓名不能为空")},
        {"unique, new customer",
         {},
         QStringLiteral("丙"),
         QStringLiteral("甲公司"),
         QString(),
         -1,
         0,
         duplicate},
        {"unique, trimmed value",
         {},
         QStringLiteral("丙"),
         QStringLiteral(" 甲公司 "),
         QString(),
         -1,
         0,
         duplicate},
        {"empty unique field passes",
         {},
         QStringLiteral("丙"),
         QStringLiteral("丙公司"),
         QString(),
         -1,
         0,
         {}},
        {"own row excluded", other, QStringLiteral("甲"), QStringLiteral("甲公司"), QString(), -1, 0, {}},
        {"another's company when editing", mine, QStringLiteral("乙"), QStringLiteral("甲公司"), QString(), 3,
         0, duplicate},
        {"own customer without the right",
         mine,
         QStringLiteral("乙"),
         QStringLiteral("乙公司"),
         QString(),
         3,
         0,
         {}},
        {"another's customer without the right", other, QStringLiteral("甲"), QStringLiteral("甲公司"),
         QString(), 3, 0, noRight},
        {"another's customer with the right",
         other,
         QStringLiteral("甲"),
         QStringLiteral("甲公司"),
         QString(),
         3,
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The login comes before the editor is made, so that whatever the editor reads from the
        // current user belongs to this case. The single right is set afterwards to override what
        // the login left there.
        LogInAs(QStringLiteral("张三"), c.rightId);
        g_currentUser.rights.modifyOthersCustomer = c.modifyOthers;
        // A new log for each case: for an accepted case Last() has to be empty, which a message
        // from the case before would spoil.
        MessageLog messages;
        CCustomerEdit editor;
        // A stored customer needs all three values: the flag for modifying, the record the form is
        // filled from, and the id by which its own row is left out of the duplicate check.
        if (c.edited.customerid > 0) {
            editor.modifyFlag = 1;
            editor.record = c.edited;
            editor.customerId = c.edited.customerid;
        }
        editor.OnInitDialog();
        SetText(editor, kContactorId, c.contactor);
        SetText(editor, kCompanyId, c.company);
        SetText(editor, kPhoneId, c.phone);
        editor.OnOK();
        EXPECT_EQ(messages.Last(), c.message);
        EXPECT_EQ(editor.result() == QDialog::Accepted, c.message.isEmpty());
        // A refusal must leave nothing behind for the caller to store, so the result list is
        // checked as well as the dialog's state.
        EXPECT_EQ(editor.results.size(), c.message.isEmpty() ? 1u : 0u);
    }
}

// Calls the check and the column lookup directly, without an editor, so the fields are prepared
// here by hand.
TEST_F(CustomerEditTest, HiddenFieldsAreNotCheckedAndUniqueColumnsMustExist)
{
    std::vector<CustomerColumnInfo> fields = LoadListCtrlColumns();
    // Connects each catalogue column with the input control the form has for it. Columns without a
    // control keep the contentId they were loaded with.
    for (CustomerColumnInfo& f : fields)
        if (const FormFieldDef* def = FindCustomerFieldControl(f.databasecolumnname))
            f.contentId = def->inputId;
    // This customer breaks two rules at once: its contactor is empty and its company is already
    // stored. The empty message below can only come from both fields being hidden.
    CustomerInfo c;
    c.companyname = QStringLiteral("甲公司");
    StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QString());
    for (CustomerColumnInfo& f : fields)
        if (f.databasecolumnname == QLatin1String("contactor") ||
            f.databasecolumnname == QLatin1String("companyname"))
            f.isshow = 0;
    EXPECT_EQ(CheckCustomerFields(fields, c, 0), QString());

    // Catalogue column names reach a statement only as the table spells them.
    EXPECT_EQ(TableColumnName(QStringLiteral("customers"), QStringLiteral("CompanyName")),
              QStringLiteral("companyname"));
    // Upper and lower case are ignored in the lookup, but the added semicolon makes this a
    // different name, and an unknown name gives an empty string instead of the input.
    EXPECT_EQ(TableColumnName(QStringLiteral("customers"), QStringLiteral("companyname;")), QString());
}

// A contact person needs a customer id, so adding one on the page stores the unfinished customer
// first. The test follows that early row until OK and shows that it is updated, not joined by a
// second one.
TEST_F(CustomerEditTest, EarlySaveThroughThePageThenOkGivesOneRowWithTheFinalForm)
{
    MessageLog messages; // answers Yes to "客户信息没有保存请保存后再添加"
    CCustomerEdit editor;
    editor.OnInitDialog();
    SetText(editor, kContactorId, QStringLiteral("李四"));
    SetText(editor, kCompanyId, QStringLiteral("乙公司"));
    // Selecting the tab is what provides the page that CurrentPage returns.
    editor.OnSelChangeTab(0);
    auto* page = qobject_cast<CPageDialogContactor*>(editor.CurrentPage());
    ASSERT_NE(page, nullptr);
    // The page asks, has the editor store the customer, and then lists the contact person who came
    // from the form's own contactor field.
    page->OnAddContactor();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("客户信息没有保存请保存后再添加")});
    // The id becomes positive through the early save. It is kept here to prove that OK works on
    // the same row.
    const int id = editor.CustomerId();
    ASSERT_GT(id, 0);
    ASSERT_EQ(page->Rows().size(), 1u);
    EXPECT_EQ(page->Rows()[0].contactorname, QStringLiteral("李四"));
    EXPECT_EQ(page->Rows()[0].customerid, id);
    // A second request does not store the customer again.
    EXPECT_TRUE(editor.SaveCustomer());

    // Both values change after the early save, so the stored row is out of date until OK writes
    // the final form.
    SetText(editor, kContactorId, QStringLiteral("李四四"));
    SetText(editor, kCompanyId, QStringLiteral("乙公司二"));
    editor.OnOK();
    ASSERT_EQ(editor.results.size(), 1u);
    EXPECT_EQ(editor.results[0].customerid, id);
    // Still one customer: OK has to recognise the id from the early save, otherwise it would
    // insert 乙公司二 beside 乙公司.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from customers")), 1);
    const CustomerInfo stored = LoadCustomer(id);
    EXPECT_EQ(stored.companyname, QStringLiteral("乙公司二"));
    EXPECT_EQ(stored.contactor, QStringLiteral("李四四"));
    const std::vector<ContactorInfo> persons = LoadContactors(id);
    // The contact person is renamed along with the form. Adding 李四四 as a new person would give two
    // rows here.
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].contactorname, QStringLiteral("李四四"));
    EXPECT_EQ(persons[0].isprimary, 1);
}

// Opening and accepting a customer must not alter values the form cannot show or does not offer.
// The changed values sit only in the record handed to the editor, so a kept value can only have
// come through that record.
TEST_F(CustomerEditTest, HiddenDateAndUnknownChoiceValuesAreKept)
{
    CustomerInfo c = StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("张三"));
    c.selfdeftime0 = QStringLiteral("2020-01-02");
    c.selfdeftime1 = QStringLiteral("2021-03-04");
    c.customertype = QStringLiteral("老客户"); // no longer a value
    // Choices have to be matched as whole strings. A suffix match would turn 高 into 很高, and a
    // prefix match would turn 朋友 into 朋友介绍.
    c.valueeval = QStringLiteral("高");   // "很高" is listed before and ends with it; "高" is listed too
    c.hotcustomer = QString();            // never chosen
    c.fromwhere = QStringLiteral("朋友"); // a prefix of "朋友介绍"
    // Done before OnInitDialog so the form comes up with this date shown, while selfdeftime0 stays
    // hidden for comparison.
    ShowField(QStringLiteral("selfdeftime1"), 1);
    CCustomerEdit editor;
    editor.modifyFlag = 1;
    editor.record = c;
    editor.customerId = c.customerid;
    editor.OnInitDialog();
    // A value missing from the list is still displayed; falling back to a listed type would
    // silently change the customer on OK.
    EXPECT_EQ(Combo(editor, kCustomerTypeId)->currentText(), QStringLiteral("老客户"));
    qobject_cast<QDateEdit*>(editor.Control(1384))->setDate(QDate(2022, 5, 6));
    editor.OnOK();
    ASSERT_EQ(editor.results.size(), 1u);
    const CustomerInfo& r = editor.results[0];
    EXPECT_EQ(r.selfdeftime0, QStringLiteral("2020-01-02")); // hidden: as stored
    EXPECT_EQ(r.selfdeftime1, QStringLiteral("2022-05-06")); // shown: the picker's date
    EXPECT_EQ(r.customertype, QStringLiteral("老客户"));
    EXPECT_EQ(r.valueeval, QStringLiteral("高"));
    // An existing customer without a choice stays without one. Only a new customer starts with the
    // first value of a list, as the next test shows for the type.
    EXPECT_EQ(r.hotcustomer, QString());
    EXPECT_EQ(r.fromwhere, QStringLiteral("朋友"));
}

TEST_F(CustomerEditTest, NewCustomerTakesTheFormAndTheCurrentMember)
{
    // The clock stays in place until OnOK, because addtime is compared to the second.
    FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
    CCustomerEdit editor;
    editor.OnInitDialog();
    EXPECT_EQ(Text(editor, 1197), QStringLiteral("0"));
    EXPECT_EQ(Combo(editor, kCustomerTypeId)->currentText(), QStringLiteral("普通客户")); // the first value
    // The region is a tree: its caption alone is stored, never its path.
    auto* area = qobject_cast<CDropTreeCombo*>(editor.Control(IDC_AREA));
    ASSERT_NE(area, nullptr);
    area->SelectPath(QStringLiteral("上海"));
    SetText(editor, kContactorId, QStringLiteral(" 王五 "));
    SetText(editor, kCompanyId, QStringLiteral("丁公司"));
    editor.OnOK();
    ASSERT_EQ(editor.results.size(), 1u);
    const CustomerInfo& r = editor.results[0];
    // The id is still 0 after OK: the editor hands a new customer over in results and leaves the
    // insert to its caller.
    EXPECT_EQ(r.customerid, 0);
    // Typed as " 王五 ", so the blanks around a name are dropped on the way from the control to the
    // result.
    EXPECT_EQ(r.contactor, QStringLiteral("王五"));
    EXPECT_EQ(r.seller, QStringLiteral("张三"));
    EXPECT_EQ(r.processor, QStringLiteral("张三"));
    EXPECT_EQ(r.addtime, QStringLiteral("2024-03-01 09:30:00"));
    EXPECT_EQ(r.area, QStringLiteral("上海"));
    EXPECT_EQ(r.selfdeftime0, QString()); // hidden date of a new customer: empty
}

// Two halves share one customer: its owner renames the contact person, then a member without the
// right tries to edit it. The inner block destroys the first editor before the login changes.
TEST_F(CustomerEditTest, ModifyRenamesThePrimaryContactAndReadOnlyWithoutTheRight)
{
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("Wang"), QStringLiteral("张三"));
    {
        CCustomerEdit editor;
        editor.modifyFlag = 1;
        editor.record = c;
        editor.customerId = c.customerid;
        editor.OnInitDialog();
        (void)editor.CurrentCustomer();                        // a page read the form before
        // Wang becomes wang. A comparison that ignores case would see no change and leave the old
        // spelling, and so would one that reused the form as it was read just before.
        SetText(editor, kContactorId, QStringLiteral("wang")); // only the case differs
        editor.OnOK();
        ASSERT_EQ(editor.results.size(), 1u);
    }
    const std::vector<ContactorInfo> persons = LoadContactors(c.customerid);
    // One person before and one after: the primary contact is renamed in place.
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].contactorname, QStringLiteral("wang"));

    // Another member's customer, no right: the editor opens read-only and changes nothing.
    LogInAs(QStringLiteral("李四"), 3);
    MessageLog messages;
    DialogScript script;
    // Queued before the editor is opened, since opening it runs the handler at once. OnOK is
    // called directly although the button is disabled, so the refusal inside OnOK is tested too.
    script.Next<CCustomerEdit>([](CCustomerEdit* e) {
        EXPECT_TRUE(e->IsReadOnly());
        EXPECT_FALSE(e->Control(IDC_CUSTOMER_OK)->isEnabled());
        e->OnOK();
        return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    CustomerInfo edited = LoadCustomer(c.customerid);
    EXPECT_FALSE(ModifyCustomerThroughEditor(nullptr, &edited));
    // The whole list is compared, so the refusal has to appear exactly once over opening, OnOK and
    // the return to the caller.
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("你没有权限修改他人的客户数据")});
}

// Goes through the routes the program uses to open the editor: adding by command, modifying by id,
// opening from another module, and the command that discards its result. The steps build on each
// other, and the first one supplies the customer for the rest.
TEST_F(CustomerEditTest, AddAndModifyThroughTheRealDialog)
{
    MessageLog messages;
    DialogScript script;
    script.Next<CCustomerEdit>([](CCustomerEdit* e) {
        SetText(*e, kContactorId, QStringLiteral("赵六"));
        SetText(*e, kCompanyId, QStringLiteral("戊公司"));
        Combo(*e, kCustomerTypeId)->setCurrentText(QStringLiteral("VIP客户"));
        e->OnOK();
        // The answer follows the dialog's state, so an OnOK that refuses turns into Cancel and
        // nothing is stored.
        return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    CustomerInfo stored;
    ASSERT_TRUE(RunRegisteredCommand(ID_ADD_CUSTOMER, nullptr)); // the toolbar's route
    ASSERT_EQ(Count(QStringLiteral("select count(*) as n from customers")), 1);
    // The command does not return the new id. The table holds exactly one customer, checked just
    // before, so any row found is the right one.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select customerid from customers")));
    g_localDb.GetIntField(QStringLiteral("customerid"), &stored.customerid);
    stored = LoadCustomer(stored.customerid);
    EXPECT_EQ(stored.customertype, QStringLiteral("VIP客户"));
    std::vector<ContactorInfo> persons = LoadContactors(stored.customerid);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].contactorname, QStringLiteral("赵六"));
    EXPECT_EQ(persons[0].isprimary, 1);

    // Re-opened by id: the form shows the stored values and the change is written.
    script.Next<CCustomerEdit>([](CCustomerEdit* e) {
        EXPECT_EQ(Text(*e, kCompanyId), QStringLiteral("戊公司"));
        EXPECT_EQ(Combo(*e, kCustomerTypeId)->currentText(), QStringLiteral("VIP客户"));
        SetText(*e, kPhoneId, QStringLiteral("0571-1234"));
        e->OnOK();
        return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    CustomerInfo saved;
    // The change is checked in two places: the stored row and the copy given back to the caller,
    // which must not lag behind it.
    ASSERT_TRUE(ModifyCustomerThroughEditor(nullptr, stored.customerid, &saved));
    EXPECT_EQ(LoadCustomer(stored.customerid).phone, QStringLiteral("0571-1234"));
    EXPECT_EQ(saved.phone, QStringLiteral("0571-1234"));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_TRUE(script.Unhandled().isEmpty());

    // Another module's link: the editor on the stored customer hands back what the contact-record
    // tab said, also when the user closes it with Cancel; no customer, no editor.
    script.Next<CCustomerEdit>([](CCustomerEdit* e) {
        EXPECT_EQ(Text(*e, kCompanyId), QStringLiteral("戊公司"));
        e->SetContactSummary(QStringLiteral("内容: 回访"));
        return IDCANCEL;
    });
    EXPECT_EQ(CustomerEditorDialog().Open(stored.customerid), QStringLiteral("内容: 回访"));
    // No handler is queued for this call, so an editor opened for the unknown id would have nobody
    // to answer it. The empty script check below relies on that.
    EXPECT_EQ(CustomerEditorDialog().Open(stored.customerid + 100), QString());
    EXPECT_TRUE(script.Unhandled().isEmpty());

    // The main frame's open-customer-editor command: the editor on a new customer, its result
    // unused, so nothing more is stored.
    bool opened = false;
    script.Next<CCustomerEdit>([&opened](CCustomerEdit* e) {
        // The flag proves that the handler ran. The unchanged customer count alone would also be
        // seen if the command had opened nothing.
        opened = true;
        EXPECT_EQ(e->modifyFlag, 0);
        EXPECT_EQ(Text(*e, kCompanyId), QString());
        SetText(*e, kContactorId, QStringLiteral("孙七"));
        e->OnOK();
        return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(RunRegisteredCommand(ID_OPEN_CUSTOMER_EDIT, nullptr));
    EXPECT_TRUE(opened);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from customers")), 1);
}

// Hiding a choice field deletes its values, but only on OK and only if the field was shown before.
// The test cancels first, confirms second, and finally tries as a member who may not change the
// columns.
TEST_F(CustomerEditTest, ColumnSettingsCancelChangesNothingAndOkClearsOnlyNewlyHiddenChoices)
{
    // A value of a choice field that is hidden already.
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into treeparametes (parentname, name, dbname, treetype) "
                                         "values('选择框', '甲', 'selfdefcombox0', 0)")),
        1);
    const QString countValues =
        QStringLiteral("select count(*) as n from treeparametes where treetype = 0 and dbname = ?");
    const int typeValues = Count(countValues, {QStringLiteral("customertype")});
    ASSERT_GT(typeValues, 0);

    MessageLog messages;
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    // The handler hides every field before it cancels, so any record that leaked out of a
    // cancelled dialog would show up in the checks below.
    script.Next<CDialogColumn>([](CDialogColumn* d) {
        for (ColumnFieldInfo& f : d->fieldRecords)
            f.isshow = 0;
        return IDCANCEL;
    });
    editor.OnColumnSettings();
    EXPECT_EQ(Count(countValues, {QStringLiteral("customertype")}), typeValues);
    // 26 columns are shown before the dialog opens; a write of the cancelled settings would bring
    // this down.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from listctrlcolumns where isshow = 1")), 26);
    EXPECT_EQ(editor.FieldEntry(QStringLiteral("customertype"))->isshow, 1);

    int changed = 0;
    QObject::connect(&editor, &CCustomerEdit::columnCatalogueChanged, [&changed] { ++changed; });
    // Both fields are named as hidden, yet they fare differently: customertype was shown until now
    // and loses its values, while selfdefcombox0 was hidden already and keeps the one inserted at
    // the start.
    script.Next<CDialogColumn>(
        HideFieldsAndShowWeChat({QStringLiteral("customertype"), QStringLiteral("selfdefcombox0")}));
    editor.OnColumnSettings();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Count(countValues, {QStringLiteral("customertype")}), 0);
    EXPECT_EQ(Count(countValues, {QStringLiteral("selfdefcombox0")}), 1);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) as n from listctrlcolumns where databasecolumnname = "
                             "'selfdef0' and isshow = 1 and isforce = 1 and listctrlcolumnname = '微信号'")),
        1);
    // The form follows: the type and its "..." go, the new field shows under its caption.
    EXPECT_TRUE(editor.Control(kCustomerTypeId)->isHidden());
    EXPECT_TRUE(editor.Control(1316)->isHidden());
    EXPECT_FALSE(editor.Control(1066)->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(editor.Control(1058))->text(), QStringLiteral("微信号"));
    // The contactor is filled so that its own required check passes and the first complaint is
    // about the new field.
    SetText(editor, kContactorId, QStringLiteral("甲"));
    editor.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("微信号不能为空"));

    // Only the administrator.
    LogInAs(QStringLiteral("张三"), 2);
    // No handler is queued: the refusal has to come before the settings dialog opens.
    editor.OnColumnSettings();
    EXPECT_EQ(messages.Last(), QStringLiteral("只有管理员admin才能添加自定义列"));
    EXPECT_TRUE(script.Unhandled().isEmpty());
}

// Column settings that cannot be stored change nothing: the form, its choice lists, the
// navigation tree and the calling lists keep the stored catalogue, and so does the editor, whose
// checks and next column settings start from what is stored.
TEST_F(CustomerEditTest, ColumnSettingsThatCannotBeStoredKeepTheStoredCatalogue)
{
    // Stands in for the navigation tree and counts only the notice that the customer columns
    // changed. The other notices are accepted and ignored.
    struct NavigationSpy : ICategoryNavigation
    {
        void CategoryValueAdded(int, const TreeParamInfo&) override {}
        void CategoryValueRenamed(int, const QString&) override {}
        void CategoryValueDeleted(int) override {}
        void CategoryOrderChanged() override {}
        void CustomerColumnsChanged() override { ++rebuilt; }
        int rebuilt = 0;
    } navigation;
    const QString countValues =
        QStringLiteral("select count(*) as n from treeparametes where treetype = 0 and dbname = ?");
    const int typeValues = Count(countValues, {QStringLiteral("customertype")});
    ASSERT_GT(typeValues, 0);

    // Registered after the ASSERT above, because a failed ASSERT leaves the test at once and would
    // leave a pointer to the local spy registered. For the same reason it is taken out again
    // before the checks begin.
    SetCategoryNavigation(&navigation);
    MessageLog messages;
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    // Remembered to show later that the list in the form was neither emptied nor refilled with
    // something else.
    const int typesListed = Combo(editor, kCustomerTypeId)->count();
    int changed = 0;
    QObject::connect(&editor, &CCustomerEdit::columnCatalogueChanged, [&changed] { ++changed; });
    script.Next<CDialogColumn>(HideFieldsAndShowWeChat({QStringLiteral("customertype")}));
    {
        // The trigger makes the catalogue update fail in the database. It lives only in this
        // block, so the steps that follow meet a working table.
        RefusingTrigger refuse(QStringLiteral("before update on listctrlcolumns"));
        editor.OnColumnSettings();
    }
    SetCategoryNavigation(nullptr);
    EXPECT_EQ(messages.Last(), QStringLiteral("保存客户列设置失败"));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(navigation.rebuilt, 0);
    // The values of customertype are still there: clearing them and storing the columns have to
    // succeed or fail together.
    EXPECT_EQ(Count(countValues, {QStringLiteral("customertype")}), typeValues);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from listctrlcolumns where isshow = 1")), 26);
    // The form as stored: the type with its "..." and its values, no 微信号.
    EXPECT_FALSE(editor.Control(kCustomerTypeId)->isHidden());
    EXPECT_FALSE(editor.Control(1316)->isHidden());
    EXPECT_EQ(Combo(editor, kCustomerTypeId)->count(), typesListed);
    EXPECT_TRUE(editor.Control(1066)->isHidden());
    EXPECT_EQ(editor.FieldEntry(QStringLiteral("customertype"))->isshow, 1);
    EXPECT_EQ(editor.FieldEntry(QStringLiteral("selfdef0"))->isshow, 0);
    SetText(editor, kContactorId, QStringLiteral("甲"));
    // Emptied so that the check after OnOK sees only what OnOK itself reports.
    messages.Clear();
    editor.OnOK();
    EXPECT_FALSE(messages.Contains(QStringLiteral("微信号不能为空")));
    // The second dialog must start from the stored catalogue: customertype shown with 1 and
    // selfdef0 hidden with 0, the reverse of what the failed attempt asked for.
    script.Next<CDialogColumn>([](CDialogColumn* d) {
        for (const ColumnFieldInfo& f : d->fieldRecords) {
            if (f.dbname == QLatin1String("customertype") || f.dbname == QLatin1String("selfdef0")) {
                EXPECT_EQ(f.isshow, f.dbname == QLatin1String("customertype") ? 1 : 0);
            }
        }
        return IDCANCEL;
    });
    editor.OnColumnSettings();
    EXPECT_TRUE(script.Unhandled().isEmpty());
}

// The "..." button opens the value dialog and then refills the list. The first pass leaves with
// Cancel, the second picks a value.
TEST_F(CustomerEditTest, ValueButtonsRefillTheListAndKeepTheShownValue)
{
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    Combo(editor, kCustomerTypeId)->setCurrentText(QStringLiteral("代理商"));
    script.Next<CDialogContentValue>([](CDialogContentValue* d) {
        EXPECT_EQ(d->dbname, QStringLiteral("customertype"));
        // Written while the dialog is open, as the dialog itself would do. The list has to be
        // refilled even after Cancel, because values may have been changed before it.
        g_localDb.ExecSql(QStringLiteral("insert into treeparametes (parentname, name, dbname, treetype) "
                                         "values('客户类型', '新类型', 'customertype', 0)"));
        return IDCANCEL;
    });
    editor.OnEditFieldValues(1316);
    EXPECT_EQ(Combo(editor, kCustomerTypeId)->currentText(), QStringLiteral("代理商"));
    EXPECT_GE(Combo(editor, kCustomerTypeId)->findText(QStringLiteral("新类型")), 0);
    script.Next<CDialogContentValue>([](CDialogContentValue* d) {
        // Only IDOK with a chosen value replaces what the field shows; after Cancel the earlier
        // selection stayed.
        d->chosenValue = QStringLiteral("新类型");
        return IDOK;
    });
    editor.OnEditFieldValues(1316);
    EXPECT_EQ(Combo(editor, kCustomerTypeId)->currentText(), QStringLiteral("新类型"));
}

TEST_F(CustomerEditTest, DefaultLayoutShowsEveryCaptionWithoutOverlaps)
{
    // One text, one choice and one date field are shown in addition to the default ones, so the
    // layout is tested with more fields than it normally has to place.
    for (const char* field : {"selfdef0", "selfdefcombox0", "selfdeftime0"})
        ShowField(QLatin1String(field), 1);
    CCustomerEdit editor;
    editor.OnInitDialog();
    std::vector<QWidget*> shown;
    for (const CustomerColumnInfo& f : editor.fields) {
        for (int id : {f.labelId, f.contentId}) {
            // An id of 0 means the field has no such control, so it is not looked up.
            QWidget* w = id ? editor.Control(id) : nullptr;
            if (w && !w->isHidden())
                shown.push_back(w);
        }
        if (auto* label = qobject_cast<QLabel*>(f.labelId ? editor.Control(f.labelId) : nullptr);
            label && f.isshow) {
            // sizeHint is the width the caption needs in the current font; a label narrower than
            // that would cut it off.
            EXPECT_LE(label->sizeHint().width(), label->width()) << f.listctrlcolumnname.toStdString();
        }
    }
    // Guards the loops below, which would pass without checking anything if no control had been
    // collected.
    ASSERT_GT(shown.size(), 40u);
    // Each pair is compared once. Neighbours may touch: a QRect at x 0 with width 10 covers 0 to
    // 9, so one starting at 10 does not intersect it.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
    for (QWidget* w : shown)
        EXPECT_TRUE(editor.rect().contains(w->geometry())) << w->objectName().toStdString();
}

// The layout file is read when the form is set up and written by the designer. The first block
// checks reading alone, the rest the round trip through the designer.
TEST_F(CustomerEditTest, StoredLayoutIsAppliedAndTheDesignerWritesIt)
{
    const QString ini = ConfigPath(QStringLiteral("customerposset.ini"));
    // The key is the column name followed by Content for the input or Static for its label, so the
    // two can be placed apart from each other.
    WriteLayoutRect(ini, QStringLiteral("companynameContent"), QRect(400, 300, 150, 24));
    WriteLayoutRect(ini, QStringLiteral("companynameStatic"), QRect(300, 300, 90, 24));
    {
        CCustomerEdit editor;
        editor.OnInitDialog();
        EXPECT_EQ(editor.Control(kCompanyId)->geometry(), QRect(400, 300, 150, 24));
        EXPECT_EQ(editor.Control(1072)->geometry(), QRect(300, 300, 90, 24));
    }

    // The designer moves the form's own controls; the form takes the new place afterwards.
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    script.Next<CCustomerLayoutDesigner>([](CCustomerLayoutDesigner* d) {
        // The casts show that the designer works with controls of the same kinds as the form, not
        // with plain placeholders.
        EXPECT_NE(qobject_cast<QLineEdit*>(d->Control(kCompanyId)), nullptr);
        EXPECT_NE(qobject_cast<QComboBox*>(d->Control(kCustomerTypeId)), nullptr);
        EXPECT_EQ(d->Control(kCompanyId)->geometry(), QRect(400, 300, 150, 24));
        d->MoveControl(kCompanyId, QRect(20, 40, 200, 24));
        d->done(QDialog::Accepted);
        return IDOK;
    });
    editor.OnLayoutDesign();
    // The same open editor takes the new place, without being set up again.
    EXPECT_EQ(editor.Control(kCompanyId)->geometry(), QRect(20, 40, 200, 24));
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("companynameContent"), QStringLiteral("left")), 20);
}

} // namespace

namespace {

// The same three values go into two lists in the order 中, 安, 白. The type offers them as stored;
// the list of control 1029 sorts them by pinyin: an, bai, zhong.
TEST_F(CustomerEditTest, ChoiceListsOfferTheirValuesInStoredOrPinyinOrder)
{
    for (const char* column : {"customertype", "customerstate"})
        for (const char16_t* value : {u"中", u"安", u"白"})
            ASSERT_TRUE(g_localDb.Execute(
                QStringLiteral(
                    "insert into treeparametes (parentname, name, dbname, treetype) values(?, ?, ?, 0)"),
                {QStringLiteral("分类"), QString::fromUtf16(value), QLatin1String(column)}));
    // Made after the inserts, since the lists are filled during OnInitDialog.
    CCustomerEdit editor;
    editor.OnInitDialog();
    struct Case
    {
        int id;
        const char16_t* order; // the three values as the list offers them
    };
    const Case cases[] = {{kCustomerTypeId, u"中安白"}, {1029, u"安白中"}};
    for (const Case& c : cases) {
        QString offered;
        const QComboBox* combo = Combo(editor, c.id);
        // Values that were there before are skipped. The length test is needed as well, because
        // contains() is also true for an empty text and for 中安 as a whole.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).size() == 1 && QStringLiteral("中安白").contains(combo->itemText(i)))
                offered += combo->itemText(i);
        EXPECT_EQ(offered, QString::fromUtf16(c.order)) << c.id;
    }
}

} // namespace
