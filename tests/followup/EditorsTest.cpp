/*
 * Drives the schedule editor and the contact record editor by direct calls: a test sets public
 * members, calls OnInitDialog to load the controls, changes some of them and calls OnConfirm. The
 * outcome is read from result() and from the struct the editor holds, and refusals are read from a
 * MessageLog. The mode flag, the date and the stored record have to be set before OnInitDialog,
 * because the controls are filled from them there. The contact record tests also need rows in
 * contactrecordcolumn, which their own fixture seeds.
 */
#include "FollowupFixture.h"

#include "common/hooks/CustomerDialogs.h"
#include "data/DefaultRows.h"
#include "followup/DialogContactRecord.h"
#include "followup/DialogMonthReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A schedule as it would come from the table, filled with values an editor could easily lose: a
// title and an executor that its combo boxes do not offer, a link in type and typeId, and a
// comment that already ends in 李四's signature. finishstatus keeps its default, so a test can see
// it change.
TimeScheduleInfo StoredFollowUp()
{
    TimeScheduleInfo s;
    s.timescheduleid = 9;
    s.customerid = 4;
    s.scheduletitle = u"客户回访"_s; // not in the title list
    s.asscustomer = u"单位: 甲"_s;
    s.scheduletime = u"2026-12-18 15:30:00"_s;
    s.content = u"回访"_s;
    s.contentresult = u"已联系"_s;
    s.comment = u"很好(李四: 2026-12-01 09:00:00)"_s;
    s.procpersion = u"赵六"_s; // no longer a member
    s.addpersion = u"李四"_s;
    s.type = 0;
    s.typeId = 31;
    return s;
}

} // namespace

TEST_F(FollowupTest, NewScheduleTakesTheDayTheUserAndTheFirstTitle)
{
    CDialogMonthReport editor;
    // The time of day counts as well as the day: 10:00 on 18 December must come out as "2026-12-18
    // 10:00:00".
    editor.date = QDateTime(QDate(2026, 12, 18), QTime(10, 0));
    editor.OnInitDialog();
    MessageLog messages;
    // Content of spaces counts as empty. The refusal leaves the dialog unaccepted, so the same
    // editor can be corrected and confirmed again below.
    editor.contentEdit->setPlainText(u"   "_s);
    editor.OnConfirm();
    EXPECT_EQ(messages.Last(), u"日程内容不能为空"_s);
    EXPECT_NE(editor.result(), QDialog::Accepted);

    // Surrounding spaces and line breaks are cut before storing, so "\n 演示新品 \n" becomes "演示新品".
    editor.contentEdit->setPlainText(u"\n 演示新品 \n"_s);
    editor.OnConfirm();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.schedule.scheduletime, u"2026-12-18 10:00:00"_s);
    EXPECT_EQ(editor.schedule.content, u"演示新品"_s);
    EXPECT_EQ(editor.schedule.procpersion, u"张三"_s);
    EXPECT_EQ(editor.schedule.addpersion, u"张三"_s);
    EXPECT_EQ(editor.schedule.scheduletitle, u"产品演示"_s);
    EXPECT_EQ(editor.schedule.finishstatus, 0);
    EXPECT_TRUE(editor.schedule.comment.isEmpty());
}

// Status is the one control changed here. Everything else must survive the trip from the struct
// into the controls and back, including the combo texts that are not in their lists and the ids
// that tie the row to its source and customer.
TEST_F(FollowupTest, ModifiedScheduleKeepsItsSourceAndUnlistedValues)
{
    CDialogMonthReport editor;
    editor.schedule = StoredFollowUp();
    editor.modifyFlag = 1;
    editor.OnInitDialog();
    EXPECT_EQ(editor.titleCombo->currentText(), u"客户回访"_s);
    EXPECT_EQ(editor.executorCombo->currentText(), u"赵六"_s);
    // Index 1 of the combo is stored as finishstatus 1, so the order of its entries is part of the
    // stored format.
    editor.statusCombo->setCurrentIndex(1);
    editor.OnConfirm();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    const TimeScheduleInfo& s = editor.schedule;
    EXPECT_EQ(s.timescheduleid, 9);
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.typeId, 31);
    EXPECT_EQ(s.customerid, 4);
    EXPECT_EQ(s.scheduletitle, u"客户回访"_s);
    EXPECT_EQ(s.procpersion, u"赵六"_s);
    EXPECT_EQ(s.addpersion, u"李四"_s);
    EXPECT_EQ(s.scheduletime, u"2026-12-18 15:30:00"_s);
    EXPECT_EQ(s.finishstatus, 1);
    EXPECT_EQ(s.contentresult, u"已联系"_s);
    EXPECT_EQ(s.comment, u"很好(李四: 2026-12-01 09:00:00)"_s); // unchanged comment keeps its suffix
}

// A changed comment gets the user and the current time appended, both fixed by the fixture: 需加快
// becomes "需加快(张三: 2026-12-16 10:00:00)". Clearing the box does not erase the comment; the old
// text returns with 李四's signature.
TEST_F(FollowupTest, ScheduleCommentIsSignedWhenChangedAndKeptWhenCleared)
{
    struct Case
    {
        const char16_t* typed;
        const char16_t* stored;
    };
    const Case cases[] = {
        {u"需加快", u"需加快(张三: 2026-12-16 10:00:00)"},
        {u"", u"很好(李四: 2026-12-01 09:00:00)"},
    };
    for (const Case& c : cases) {
        CDialogMonthReport editor;
        editor.schedule = StoredFollowUp();
        editor.schedule.procpersion = u"张三"_s;
        editor.modifyFlag = 1;
        editor.OnInitDialog();
        ASSERT_TRUE(editor.commentEdit->isEnabled()); // the administrator may comment
        editor.commentEdit->setPlainText(QString::fromUtf16(c.typed));
        editor.OnConfirm();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(editor.schedule.comment, QString::fromUtf16(c.stored));
    }
}

// The clerk 李四 has no right flags set and the executor is 赵六. Confirming still succeeds without a
// message; what the missing right takes away is the comment box.
TEST_F(FollowupTest, ScheduleOfAnotherExecutorIsChangedWithoutARight)
{
    LogInAsClerk(u"李四"_s);
    CDialogMonthReport editor;
    editor.schedule = StoredFollowUp();
    editor.modifyFlag = 1;
    editor.OnInitDialog();
    EXPECT_FALSE(editor.commentEdit->isEnabled());
    MessageLog messages;
    editor.OnConfirm();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

// The installed function takes the place of the customer dialog: it fills the struct and returns
// true for a choice made. The company name is only spaces, so it is left out of the text, and the
// phone " 010-1 " is shown trimmed. The id 12 must reach the schedule although the edit shows text
// alone.
TEST_F(FollowupTest, ScheduleCustomerComesFromTheChooser)
{
    ChooseCustomerDialog().Install([](CustomerInfo& c) {
        c.customerid = 12;
        c.companyname = u"  "_s;
        c.contactor = u"王经理"_s;
        c.phone = u" 010-1 "_s;
        return true;
    });
    CDialogMonthReport editor;
    editor.OnInitDialog();
    editor.OnChooseCustomer();
    EXPECT_EQ(editor.customerEdit->text(), u"联系人: 王经理 电话: 010-1"_s);
    editor.contentEdit->setPlainText(u"拜访"_s);
    editor.OnConfirm();
    EXPECT_EQ(editor.schedule.customerid, 12);
}

// Adds the column catalogue, from which the contact record editor takes its fields and their
// required and unique rules.
class ContactEditorTest : public FollowupTest
{
protected:
    void SetUp() override
    {
        // The base comes first because seeding needs the open database. A failed ASSERT in SetUp
        // makes gtest skip the test body, so no test runs on an empty catalogue.
        FollowupTest::SetUp();
        ASSERT_GT(SeedContactRecordColumns(), 0);
    }

    // Changes one catalogue row before an editor reads it. The assignments are pasted into the
    // statement as SQL, for example "isforce = 1", while the column name is bound. Expecting
    // exactly one changed row catches a misspelt name, which would otherwise change nothing
    // unnoticed.
    static void SetColumn(const char* dbname, const char* assignments)
    {
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("update contactrecordcolumn set ") +
                                        QLatin1String(assignments) +
                                        QStringLiteral(" where databasecolumnname = ?"),
                                    {QLatin1String(dbname)}),
                  1);
    }
};

TEST_F(ContactEditorTest, RequiredAndUniqueFieldsAreChecked)
{
    SetColumn("productname", "isforce = 1");
    SetColumn("contactcontent", "isuniq = 1");
    ContactRecordInfo stored;
    stored.contactcontent = u"报价单"_s;
    stored.member = u"张三"_s;
    // Written by plain SQL, past the editor, so that a row with this content already exists. Its
    // id is read straight afterwards, since the second block needs it to recognise the record as
    // itself.
    ASSERT_EQ(g_localDb.ExecSql(u"insert into contactrecord (contactcontent, member) values(?, ?)"_s,
                                {stored.contactcontent, stored.member}),
              1);
    stored.contactrecordid = static_cast<int>(GetLastInsertId());

    MessageLog messages;
    {
        CDialogContactRecord editor;
        editor.OnInitDialog();
        auto* product = qobject_cast<QLineEdit*>(editor.FieldInput(u"productname"_s));
        auto* content = qobject_cast<QPlainTextEdit*>(editor.FieldInput(u"contactcontent"_s));
        ASSERT_TRUE(product && content);
        product->setText(u"   "_s); // spaces are empty
        // The content is new here, so the missing product name is the one rule that can refuse.
        content->setPlainText(u"新内容"_s);
        editor.OnConfirm();
        EXPECT_EQ(messages.Last(), u"产品名称不能为空"_s);
        EXPECT_NE(editor.result(), QDialog::Accepted);

        product->setText(u"打印机"_s);
        // The value is trimmed before it is compared: " 报价单 " collides with the stored "报价单", and
        // the message quotes it without the spaces.
        content->setPlainText(u" 报价单 "_s);
        editor.OnConfirm();
        EXPECT_EQ(messages.Last(), u"联系内容：报价单，已经存在数据库中,\r\n为了防止重复添加请核查"_s);
        EXPECT_NE(editor.result(), QDialog::Accepted);

        content->setPlainText(u"新内容"_s);
        editor.OnConfirm();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(editor.record.productname, u"打印机"_s);
        EXPECT_EQ(editor.record.member, u"张三"_s);
    }
    {
        // The record itself does not count as a repeat of its own value.
        CDialogContactRecord editor;
        editor.modifyMode = 1;
        editor.record = stored;
        // productname is still a required field and the stored row has none. Without this value
        // the required check would refuse before the uniqueness rule could show anything.
        editor.record.productname = u"打印机"_s;
        editor.OnInitDialog();
        // The log still holds the refusals of the first block.
        messages.Clear();
        editor.OnConfirm();
        // The text after << is evaluated only when the check fails, so Last() is not asked of an
        // empty log.
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(editor.record.contactrecordid, stored.contactrecordid);
    }
}

// Confirms a stored record without touching a control. Values that no list offers and a value that
// has no control must come back as they were, so the editor has to write over the loaded record
// and not build a new one.
TEST_F(ContactEditorTest, StoredChoicesAndUnusedFieldsAreKept)
{
    // Two rows form the list of contact methods: a root with an empty parent and one choice, 电话,
    // below it. The stored 飞鸽传书 is therefore truly unlisted.
    ASSERT_EQ(g_localDb.ExecSql(
                  u"insert into treeparametes (parentname, name, dbname, treetype) values "
                  "('', '联系方式', 'contactmethod', 10), ('联系方式', '电话', 'contactmethod', 10)"_s),
              2);
    ContactRecordInfo stored;
    stored.contactrecordid = 5;
    stored.customerid = 2;
    stored.member = u"张三"_s;
    stored.contactmethod = u"飞鸽传书"_s; // no longer in the list
    stored.contactcontent = u"谈价"_s;
    stored.selfdeftext3 = u"不在表单上"_s; // field out of use
    stored.selfcomb1 = u"旧选项"_s;
    stored.contacttime = u"2026-12-10 09:00:00"_s;
    CDialogContactRecord editor;
    editor.modifyMode = 1;
    editor.record = stored;
    editor.OnInitDialog();
    editor.OnConfirm();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.record.contactmethod, u"飞鸽传书"_s);
    EXPECT_EQ(editor.record.selfdeftext3, u"不在表单上"_s);
    EXPECT_EQ(editor.record.selfcomb1, u"旧选项"_s);
    EXPECT_EQ(editor.record.contacttime, u"2026-12-10 09:00:00"_s);
    EXPECT_EQ(editor.record.customerid, 2);
}

TEST_F(ContactEditorTest, ReminderGivesTheNextContactDay)
{
    CDialogContactRecord editor;
    editor.OnInitDialog();
    qobject_cast<QPlainTextEdit*>(editor.FieldInput(u"contactcontent"_s))->setPlainText(u"电话"_s);
    qobject_cast<QCheckBox*>(editor.Control(CDialogContactRecord::IdRemind))->setChecked(true);
    qobject_cast<QDateEdit*>(editor.FieldInput(u"nextcontacttime"_s))->setDate(QDate(2026, 12, 23));
    editor.OnConfirm();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.record.remind, 1);
    EXPECT_EQ(editor.record.nextcontacttime, u"2026-12-23"_s);

    // The second editor differs in the box left unticked and no date set. A date edit holds some
    // date at any time, so the empty nextcontacttime shows that this date is not stored without
    // the reminder.
    CDialogContactRecord plain;
    plain.OnInitDialog();
    qobject_cast<QPlainTextEdit*>(plain.FieldInput(u"contactcontent"_s))->setPlainText(u"电话"_s);
    plain.OnConfirm();
    EXPECT_EQ(plain.record.remind, 0);
    EXPECT_TRUE(plain.record.nextcontacttime.isEmpty());
}

TEST_F(ContactEditorTest, ColumnSettingsStoreTheCatalogue)
{
    CDialogContactRecord editor;
    editor.OnInitDialog();
    // The edits are made in memory and reach the table with SaveFieldCatalogue. A column being
    // hidden gets its isshow stored but not its new caption, so productname stays 产品名称; a shown
    // column stores both caption and isforce.
    for (ContactRecordColumnInfo& c : editor.catalogue) {
        if (c.databasecolumnname == u"productname"_s) {
            c.isshow = 0;
            c.listctrlcolumnname = u"不会存"_s;
        } else if (c.databasecolumnname == u"contactresult"_s) {
            c.listctrlcolumnname = u"结果"_s;
            c.isforce = 1;
        }
    }
    ASSERT_TRUE(editor.SaveFieldCatalogue());
    EXPECT_EQ(Column(u"select * from contactrecordcolumn where databasecolumnname = 'productname'"_s,
                     u"listctrlcolumnname"_s),
              QStringList{u"产品名称"_s});
    EXPECT_EQ(Column(u"select * from contactrecordcolumn where databasecolumnname = 'contactresult'"_s,
                     u"listctrlcolumnname"_s),
              QStringList{u"结果"_s});
    // contactresult sorts before productname, so the first row answers for isforce and the second
    // for isshow.
    ASSERT_TRUE(
        g_localDb.ExecQuery(u"select isshow, isforce from contactrecordcolumn where databasecolumnname in "
                            "('productname', 'contactresult') order by databasecolumnname"_s));
    // Starting from -1 keeps a field that was not read apart from a stored 0 or 1.
    int shown = -1, forced = -1;
    g_localDb.GetIntField(u"isforce"_s, &forced);
    EXPECT_EQ(forced, 1); // contactresult
    g_localDb.NextRow();
    g_localDb.GetIntField(u"isshow"_s, &shown);
    EXPECT_EQ(shown, 0); // productname

    // Only the administrator changes the catalogue.
    LogInAsClerk(u"李四"_s);
    MessageLog messages;
    // The editor was opened while the administrator was logged in, yet the command refuses, so the
    // right is looked up when the command runs.
    editor.OnColumnSettings();
    EXPECT_EQ(messages.Last(), u"只有管理员admin才能添加自定义列"_s);
}
