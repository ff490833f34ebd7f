/*
 * Exercises the contact persons tab of the customer editor and the dialog that edits one person.
 * Most tests store a customer, open the editor on it, act through the page and then compare three
 * places: the page's rows, the contactor table and the editor's own contact field. Changes made on
 * the tab reach the database at once, without waiting for the editor to be confirmed. Dialogs that
 * the page opens are answered by handlers queued beforehand, and messages are collected for
 * checking. Row indexes hold only until the list is sorted or changed, so persons are looked up by
 * name again before each use.
 */
#include "CustomerTestFixture.h"

#include "customers/DialogContactorInfo.h"
#include "customers/PageDialogContactor.h"
#include "data/Loaders.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class ContactorTest : public CustomerTest
{
protected:
    // The editor on a stored customer with the contact persons tab on display.
    CPageDialogContactor* OpenPage(CCustomerEdit& editor, const CustomerInfo& c)
    {
        // The flag, the record and the id must be in place before OnInitDialog, which sets the
        // editor up for a stored customer from them. The page is fetched after its tab is
        // selected, since CurrentPage depends on the tab on display.
        editor.modifyFlag = 1;
        editor.record = c;
        editor.customerId = c.customerid;
        editor.OnInitDialog();
        editor.OnSelChangeTab(0);
        // The cast gives null if another page is current, so callers check the pointer before
        // using it. The page belongs to the editor and must not be used after it.
        return qobject_cast<CPageDialogContactor*>(editor.CurrentPage());
    }
    // Searches the page's rows in their present order and returns the first match, or -1. The
    // index goes stale as soon as the rows are sorted, added or deleted.
    static int RowOf(CPageDialogContactor* page, const QString& name)
    {
        for (size_t i = 0; i < page->Rows().size(); ++i)
            if (page->Rows()[i].contactorname == name)
                return static_cast<int>(i);
        return -1;
    }
    // Writes straight to the table without going through a page, so persons can be added before an
    // editor is opened.
    static int AddPerson(int customerid, const QString& name)
    {
        ContactorInfo p;
        p.customerid = customerid;
        p.contactorname = name;
        EXPECT_EQ(InsertContactor(p), 1);
        // Read directly after the insert, because another insert would replace the last id.
        return static_cast<int>(GetLastInsertId());
    }
};

TEST_F(ContactorTest, EditorLimitsAndNameRules)
{
    // The limit counts bytes, not characters. This character takes two bytes in GBK, so 15 of them
    // fill the limit of 30 and 16 exceed it, though both texts are far shorter than 30 characters.
    const QString han15(15, QChar(0x4E2D)); // 30 GBK bytes
    const QString han16(16, QChar(0x4E2D)); // 32
    struct Case
    {
        const char* what;
        QString name;
        QString department;
        std::vector<ContactorInfo> existing;
        QString message; // empty: accepted
    };
    ContactorInfo zhang;
    zhang.contactorname = QStringLiteral("Zhang");
    const Case cases[] = {
        {"department of 32 bytes",
         QStringLiteral("李"),
         han16,
         {},
         QStringLiteral("Please enter no more than 30 characters.")},
        {"department of 30 bytes", QStringLiteral("李"), han15, {}, {}},
        {"spaces only", QStringLiteral("   "), {}, {}, QStringLiteral("联系人姓名不能为空")},
        {"a listed name, other case",
         QStringLiteral(" zhang "),
         {},
         {zhang},
         QStringLiteral("该联系人姓名已经存在")},
        {"a new name", QStringLiteral("Zhao"), {}, {zhang}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so that an accepted one ends with an empty last message instead
        // of that of the case before.
        MessageLog messages;
        CDialogContactorInfo dialog;
        // The names already taken are handed in by the caller. The dialog compares without regard
        // to case or outer spaces, so " zhang " collides with "Zhang".
        dialog.existing = c.existing;
        dialog.OnInitDialog();
        dialog.nameEdit->setText(c.name);
        dialog.departmentEdit->setText(c.department);
        dialog.OnOK();
        EXPECT_EQ(messages.Last(), c.message);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message.isEmpty());
        if (c.message.isEmpty()) {
            // The name is stored without its outer spaces. Sex and birthday were not touched, so
            // their defaults apply: 男, and an empty text for a birthday that is not known.
            EXPECT_EQ(dialog.contactor.contactorname, c.name.trimmed());
            EXPECT_EQ(dialog.contactor.sex, QStringLiteral("男"));
            EXPECT_EQ(dialog.contactor.birthday, QString());
        }
    }
}

TEST_F(ContactorTest, BirthdayIsStoredOnlyWhenKnown)
{
    CDialogContactorInfo dialog;
    // With the flag set, OnInitDialog fills the controls from contactor, so the person must be
    // assigned before it runs.
    dialog.editingFlag = 1;
    dialog.contactor.contactorname = QStringLiteral("李");
    dialog.contactor.birthday = QStringLiteral("1990-07-08");
    dialog.contactor.sex = QStringLiteral("女");
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.birthdayKnown->isChecked());
    EXPECT_FALSE(dialog.birthdayPicker->isHidden());
    EXPECT_EQ(dialog.sexCombo->currentText(), QStringLiteral("女"));
    dialog.birthdayPicker->setDate(QDate(1991, 1, 2));
    dialog.OnOK();
    EXPECT_EQ(dialog.contactor.birthday, QStringLiteral("1991-01-02"));

    CDialogContactorInfo unknown;
    unknown.editingFlag = 1;
    unknown.contactor.contactorname = QStringLiteral("王");
    // A text that is no date opens the dialog as unknown, with the picker hidden.
    unknown.contactor.birthday = QStringLiteral("不详");
    unknown.OnInitDialog();
    EXPECT_TRUE(unknown.birthdayUnknown->isChecked());
    EXPECT_TRUE(unknown.birthdayPicker->isHidden());
    // Switching to known and back must leave nothing behind: neither the picker's date nor the old
    // text may be stored, just an empty birthday.
    unknown.OnBirthdayKnown();
    unknown.OnBirthdayUnknown();
    unknown.OnOK();
    EXPECT_EQ(unknown.contactor.birthday, QString());
}

TEST_F(ContactorTest, SetPrimaryRewritesTheRowsAndTheEditorsContactName)
{
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("张三"));
    const int other = AddPerson(c.customerid, QStringLiteral("乙"));
    // A second customer with a primary person of its own, to show that the change stays within one
    // customer.
    const CustomerInfo d =
        StoreCustomer(QStringLiteral("丁公司"), QStringLiteral("丁"), QStringLiteral("张三"));
    MessageLog messages;
    CCustomerEdit editor;
    CPageDialogContactor* page = OpenPage(editor, c);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Rows().size(), 2u);

    // With nothing selected the command must answer with a message and leave the rows alone.
    page->contactList->clearSelection();
    page->OnSetPrimary();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择需要指定的项"));

    page->contactList->SelectOnly(RowOf(page, QStringLiteral("乙")));
    page->OnSetPrimary();
    // Exactly one primary person may remain, so the former one has to lose the mark in the same
    // command that gives it to 乙.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) as n from contactor where customerid = ? and isprimary = 1"),
              {c.customerid}),
        1);
    EXPECT_EQ(Count(QStringLiteral("select isprimary as n from contactor where contactorid = ?"), {other}),
              1);
    // An update that cleared the mark without limiting itself to the customer would turn this 1
    // into 0.
    EXPECT_EQ(
        Count(QStringLiteral("select isprimary as n from contactor where customerid = ?"), {d.customerid}),
        1);
    EXPECT_EQ(Text(editor, kContactorId), QStringLiteral("乙"));
    // Column 0 holds the name and column 1 the primary mark. Checking each row proves that the old
    // primary's text was refreshed too, not just the selected one's.
    for (int r = 0; r < page->contactList->GetItemCount(); ++r)
        EXPECT_EQ(page->contactList->GetItemText(r, 1),
                  page->contactList->GetItemText(r, 0) == QStringLiteral("乙") ? QStringLiteral("是")
                                                                               : QStringLiteral("否"));
    // A write that fails changes no row and is told once it is undone.
    page->contactList->SelectOnly(RowOf(page, QStringLiteral("甲")));
    // Handing the mark back to 甲 needs updates of contactor, which are made to fail here. The
    // table must stay as it was, so 乙 is still the primary person when the editor is confirmed
    // below.
    CheckRefusedWrites({{"set primary", QStringLiteral("before update on contactor"),
                         [page] { page->OnSetPrimary(); }, QStringLiteral("设置主联系人失败")}},
                       {"contactor"}, messages);
    // Confirmed, the customer takes the name; the primary row already has it.
    editor.OnOK();
    // Confirming yields one customer record carrying the new name, and both persons are still
    // there.
    ASSERT_EQ(editor.results.size(), 1u);
    EXPECT_EQ(editor.results[0].contactor, QStringLiteral("乙"));
    EXPECT_EQ(editor.Contactors().size(), 2u);
}

TEST_F(ContactorTest, AddModifyAndDeleteWriteAtOnce)
{
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("张三"));
    MessageLog messages;
    DialogScript script;
    CCustomerEdit editor;
    CPageDialogContactor* page = OpenPage(editor, c);
    ASSERT_NE(page, nullptr);

    // Queued before the command, because OnAddContactor opens the dialog and waits for its answer.
    script.Next<CDialogContactorInfo>([](CDialogContactorInfo* d) {
        EXPECT_EQ(d->existing.size(), 1u); // the listed names must not repeat
        d->nameEdit->setText(QStringLiteral("乙"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    page->OnAddContactor();
    ASSERT_EQ(LoadContactors(c.customerid).size(), 2u);
    const int added = RowOf(page, QStringLiteral("乙"));
    ASSERT_GE(added, 0);
    // The new row must carry its database id right away, since later changes and deletions find
    // the person by it.
    EXPECT_GT(page->Rows()[static_cast<size_t>(added)].contactorid, 0);

    // Double click on the primary person: its new name reaches the editor's field.
    script.Next<CDialogContactorInfo>([](CDialogContactorInfo* d) {
        // Two persons are listed by now, yet a modification receives no names to compare with,
        // unlike an addition.
        EXPECT_TRUE(d->existing.empty());
        d->nameEdit->setText(QStringLiteral("甲一"));
        d->OnOK();
        return IDOK;
    });
    // The command takes a row index, as a double click supplies it, so no selection is needed
    // first.
    page->OnModifyContactor(RowOf(page, QStringLiteral("甲")));
    EXPECT_EQ(Text(editor, kContactorId), QStringLiteral("甲一"));
    EXPECT_EQ(Count(QStringLiteral(
                  "select count(*) as n from contactor where contactorname = '甲一' and isprimary = 1")),
              1);

    // Sort by name (the rows change places), then delete the selected person by its id.
    page->contactList->horizontalHeader()->sectionClicked(0);
    // Looked up again because the sort moved the rows; the index in added may now point at the
    // other person. Deleting by position in the loaded order could remove the wrong one.
    page->contactList->SelectOnly(RowOf(page, QStringLiteral("乙")));
    page->OnDeleteContactor();
    std::vector<ContactorInfo> left = LoadContactors(c.customerid);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].contactorname, QStringLiteral("甲一"));
    // One person is left, and a customer must keep at least one, so this deletion is refused.
    page->contactList->SelectOnly(0);
    page->OnDeleteContactor();
    EXPECT_EQ(messages.Last(), QStringLiteral("至少需要保留一个联系人"));
    // Having no selection is reported with its own message, even though the rule about the last
    // person would apply as well.
    page->contactList->clearSelection();
    page->OnDeleteContactor();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择你需要删除的项"));
    // Counts the stored persons again to show that neither refusal deleted anything.
    EXPECT_EQ(LoadContactors(c.customerid).size(), 1u);
}

// A customer another member deleted while its editor is open takes no contact person: the tab
// says the add failed and nothing is stored under the missing customer.
TEST_F(ContactorTest, AddingAPersonToACustomerDeletedMeanwhileStoresNothing)
{
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("张三"));
    MessageLog messages;
    DialogScript script;
    CCustomerEdit editor;
    CPageDialogContactor* page = OpenPage(editor, c);
    ASSERT_NE(page, nullptr);
    // Deleted after the page was opened, so the tab still holds the id of a customer that no
    // longer exists.
    ASSERT_EQ(DeleteCustomer(c.customerid), 1);
    script.Next<CDialogContactorInfo>([](CDialogContactorInfo* d) {
        d->nameEdit->setText(QStringLiteral("乙"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    page->OnAddContactor();
    EXPECT_TRUE(script.Unhandled().isEmpty());
    EXPECT_EQ(messages.Last(), QStringLiteral("添加联系人失败"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from contactor where contactorname = '乙'")), 0);
    // The page must not list a person that was not stored, otherwise the tab and the table would
    // disagree.
    EXPECT_EQ(RowOf(page, QStringLiteral("乙")), -1);
}

// 修改 starts from the person as stored when the command starts: made the primary contact
// elsewhere after the tab was filled, the person stays the primary one when the tab changes a phone.
TEST_F(ContactorTest, ModifyKeepsWhatWasStoredAfterTheTabWasFilled)
{
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("甲"), QStringLiteral("张三"));
    const int other = AddPerson(c.customerid, QStringLiteral("乙"));
    DialogScript script;
    MessageLog messages;
    CCustomerEdit editor;
    CPageDialogContactor* page = OpenPage(editor, c);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Rows().size(), 2u);
    // Moves the mark in a single statement behind the page's back: the comparison gives 1 for 乙
    // and 0 for the customer's other person. The page's own row still says that 乙 is not primary.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update contactor set isprimary = (contactorid = ?) "
                                                 "where customerid = ?"),
                                  {other, c.customerid}));
    // Only the phone is changed, so whatever else is written comes from the person the dialog was
    // opened with.
    script.Next<CDialogContactorInfo>([](CDialogContactorInfo* d) {
        d->phoneEdit->setText(QStringLiteral("010-7"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    page->OnModifyContactor(RowOf(page, QStringLiteral("乙")));
    EXPECT_TRUE(script.Unhandled().isEmpty());
    EXPECT_TRUE(messages.Texts().isEmpty());
    // One row must have both the new phone and the mark. Saving from the page's stale row would
    // write isprimary back as 0 and make the count 0.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from contactor where contactorname = '乙' and "
                                   "phone = '010-7' and isprimary = 1")),
              1);
}

// The contact persons in the order the page lists them.
QStringList NamesOf(CPageDialogContactor* page)
{
    QStringList n;
    for (const ContactorInfo& p : page->Rows())
        n << p.contactorname;
    return n;
}

TEST_F(ContactorTest, HeaderClicksSortAndTheStateIsKept)
{
    // Bob comes first as the customer's primary person, then Carl and Ann, so the loaded order is
    // neither ascending nor descending by name.
    const CustomerInfo c =
        StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("Bob"), QStringLiteral("张三"));
    AddPerson(c.customerid, QStringLiteral("Carl"));
    AddPerson(c.customerid, QStringLiteral("Ann"));
    {
        CCustomerEdit editor;
        CPageDialogContactor* page = OpenPage(editor, c);
        ASSERT_NE(page, nullptr);
        const auto names = [page] { return NamesOf(page); };
        EXPECT_EQ(names(), (QStringList{"Bob", "Carl", "Ann"})); // loaded order
        page->Records().OnHeaderClick(0);                        // the sorted column: the flag turns
        EXPECT_EQ(names(), (QStringList{"Carl", "Bob", "Ann"}));
        // The second click on the same column turns the direction again, from descending to
        // ascending.
        page->Records().OnHeaderClick(0);
        EXPECT_EQ(names(), (QStringList{"Ann", "Bob", "Carl"}));
        page->Records().OnHeaderClick(1); // primary first, in either direction
        EXPECT_EQ(names().front(), QStringLiteral("Bob"));
        page->Records().OnHeaderClick(1);
        // Only the first place is checked: turning the direction may reorder the others but must
        // not move the primary person down.
        EXPECT_EQ(names().front(), QStringLiteral("Bob"));
    }
    // Read after the block has ended and the editor is gone, so the values come from the saved
    // state. The sorted column is 1, the last one clicked.
    const QString ini = ConfigPath(QStringLiteral("PageDialogContactor.ini"));
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnOrder"), QStringLiteral("colcount")), 15);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("ColumnOrder"), QStringLiteral("nSortedCol")), 1);
    // Birthdays as typed ("1980-9-5"), by day in both directions.
    for (const auto& [name, day] :
         {std::pair{"Bob", "1980-10-01"}, {"Carl", "1980-9-5"}, {"Ann", "1979-12-31 00:00:00"}})
        ASSERT_TRUE(
            g_localDb.Execute(QStringLiteral("update contactor set birthday = ? where contactorname = ?"),
                              {QString::fromLatin1(day), QString::fromLatin1(name)}));
    {
        CCustomerEdit editor;
        CPageDialogContactor* page = OpenPage(editor, c);
        ASSERT_NE(page, nullptr);
        const auto names = [page] { return NamesOf(page); };
        // Comparing the texts would put "1980-10-01" before "1980-9-5", because 1 sorts before 9.
        // By day, September 5 comes before October 1, so Carl precedes Bob. Ann's value also has a
        // time part, which must not disturb the order.
        const QStringList byDay{"Ann", "Carl", "Bob"};
        const QStringList latestFirst{"Bob", "Carl", "Ann"};
        page->Records().OnHeaderClick(3); // 生日
        const QStringList first = names();
        // The first click may sort either way, so both directions are accepted here; the second
        // click must then give exactly the opposite one.
        EXPECT_TRUE(first == byDay || first == latestFirst) << first.join(u' ').toStdString();
        page->Records().OnHeaderClick(3);
        EXPECT_EQ(names(), first == byDay ? latestFirst : byDay);
    }
}

TEST_F(ContactorTest, ExportNeedsTheRightAndRows)
{
    MessageLog messages;
    PickerStub picker;
    LogInAs(QStringLiteral("张三"), 3);
    // No customer is assigned, so the tab opens without persons and there is nothing to export.
    CCustomerEdit editor;
    editor.OnInitDialog();
    editor.OnSelChangeTab(0);
    auto* page = qobject_cast<CPageDialogContactor*>(editor.CurrentPage());
    ASSERT_NE(page, nullptr);
    // Both conditions fail here, the right and the rows. The message about the right shows that it
    // is checked first.
    page->OnExport();
    EXPECT_EQ(messages.Last(), QStringLiteral("你没有权限导出数据到Excel"));
    // Granted while the page is open: the right is looked up at each export, so the next call gets
    // past it and stops at the empty list.
    g_currentUser.rights.exportCustomers = 1;
    page->OnExport();
    EXPECT_EQ(messages.Last(), QStringLiteral("没有要导出的数据"));
}

} // namespace
