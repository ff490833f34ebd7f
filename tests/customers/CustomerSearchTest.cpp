/*
 * Drives the customer search windows against the local test database and checks the rows, texts
 * and stored values that result. A typical test sets the current user, builds a dialog or view,
 * calls its handlers directly and reads back list rows, profile entries or table counts. Dialogs
 * that open inside a command are answered by a DialogScript, so the answer has to be queued before
 * the command runs. MessageLog collects the message texts in order. The current user, the database
 * and the dialog hooks are global, so what a test sets there has to be in place before the window
 * reads it.
 */
#include "CustomerSearchFixture.h"

#include "common/DialogCustomerMoreQueryPosSet.h"
#include "common/ViewRegistry.h"
#include "common/WindowPosInfo.h"
#include "customers/CompeteView.h"
#include "customers/CustomerBirthdayView.h"
#include "customers/CustomerSearchConditions.h"
#include "customers/CustomerSetView.h"
#include "customers/DialogCompete.h"
#include "customers/DialogCustomerMoreCondition.h"
#include "customers/DialogCustomerQuerySet.h"
#include "customers/DialogQueryCustomer.h"
#include "customers/DialogSetProtectCustomerDay.h"
#include "data/Catalogues.h"
#include "lists/DropTreeCombo.h"
#include "lists/StripeListCtrl.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The result is used as an index into fieldBox, so the box has to list its entries in the order of
// queryFields. An unknown column gives -1, which leaves the box without a choice.
int FieldIndex(CDialogQueryCustomer& d, const QString& column)
{
    for (size_t i = 0; i < d.queryFields.size(); ++i)
        if (d.queryFields[i].databasecolumnname == column)
            return static_cast<int>(i);
    return -1;
}

TEST_F(CustomerSearchTest, EveryOfferedFieldMatchesTypedTextLiterally)
{
    // Holds a quote, both LIKE wildcards and, after C++ unescaping, a single backslash: the
    // characters that need care in an SQL literal or a LIKE pattern.
    const QString stored = u"x'y%z_w\\v"_s;
    // Each searchable column holds the tricky text in one customer only.
    const int d = ids[u"D"_s];
    // Counts the columns really tried, so that a column list that shrinks or maps to nothing
    // cannot let the loop pass without testing.
    int checked = 0;
    for (const CustomerColumnInfo& c : BuildCustomerColumns()) {
        const QString column = CustomerSearchColumn(c.databasecolumnname);
        if (column.isEmpty() || column == u"accbalance"_s)
            continue;
        // A column name cannot be a bound parameter, so it is pasted into the statement, while the
        // text and the id are bound. Exactly one row has to change.
        ASSERT_EQ(
            g_localDb.ExecSql(u"update customers set %1 = ? where customerid = ?"_s.arg(column), {stored, d}),
            1);
        for (const QString& typed : {u"'y%z_"_s, u"_w\\v"_s, stored})
            EXPECT_EQ(FoundIds(CustomerFieldCondition(column, typed)), std::vector<int>{d})
                << column.toStdString();
        // '%' and '_' are no wildcards: "y_z" and "x%w" find nothing.
        EXPECT_TRUE(FoundIds(CustomerFieldCondition(column, u"y_z"_s)).empty()) << column.toStdString();
        // Read as patterns, y_z would match the stored y%z, and x%w would match the stretch from x
        // to w, so an unescaped condition would return customer D here.
        EXPECT_TRUE(FoundIds(CustomerFieldCondition(column, u"x%w"_s)).empty()) << column.toStdString();
        // Emptied again before the next column is tried. A condition built on the wrong column
        // then finds nothing instead of a leftover text in the same customer.
        ASSERT_EQ(g_localDb.ExecSql(u"update customers set %1 = '' where customerid = ?"_s.arg(column), {d}),
                  1);
        ++checked;
    }
    EXPECT_EQ(checked, 43); // the searchable columns of the list, accbalance (a number) aside
    // A column the search does not offer, or no text, gives no condition.
    EXPECT_TRUE(CustomerFieldCondition(u"customerid"_s, u"1"_s).isEmpty());
    // The column name has to match as a whole. A known name with SQL behind it gives no condition
    // rather than reaching the statement.
    EXPECT_TRUE(CustomerFieldCondition(u"companyname or 1=1"_s, u"A"_s).isEmpty());
    EXPECT_TRUE(CustomerFieldCondition(u"COMPANYNAME"_s, u"  "_s).isEmpty());
    // The typed text is trimmed before it is wrapped for a substring search, so " A " becomes %A%.
    // Trimming is also why the two blanks above count as no text.
    EXPECT_EQ(CustomerFieldCondition(u"COMPANYNAME"_s, u" A "_s).params, QVariantList{u"%A%"_s});
}

TEST_F(CustomerSearchTest, SearchShowsOnlyWhatTheUserMaySeeUnlessQueryAll)
{
    const QStringList all = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"H"_s};
    struct Case
    {
        int who;
        // Copied to queryCustType. With 1, members 1 and 2 see the same six companies as user 0.
        int queryAll;
        QStringList expected;
    };
    const Case cases[] = {
        {0, 0, all},
        {0, 1, all},
        // His department's sellers and what is shared with him ("张三X" is someone else).
        {1, 0, {u"A"_s, u"B"_s, u"C"_s, u"H"_s}},
        {1, 1, all},
        {2, 0, {u"A"_s, u"B"_s, u"C"_s}},
        {2, 1, all},
    };
    for (const Case& c : cases) {
        LogIn(c.who);
        g_currentUser.queryCustType = c.queryAll;
        CDialogQueryCustomer dialog;
        dialog.OnInitDialog();
        // A field is needed even to list everything. The condition text is still empty, so this
        // first query is limited by visibility alone.
        dialog.fieldBox->setCurrentIndex(FieldIndex(dialog, u"companyname"_s));
        dialog.OnQuery();
        EXPECT_EQ(Companies(dialog.list->loadedRows), c.expected) << c.who << " " << c.queryAll;
        EXPECT_EQ(dialog.countLabel->text(), u"数目: %1"_s.arg(c.expected.size()));
        // The condition narrows within the same rows.
        dialog.conditionEdit->setText(u"H"_s);
        dialog.OnQuery();
        // Member 2 without query-all may not see H, so typing its name finds nothing. In the other
        // five cases H is among the expected rows and comes back alone.
        EXPECT_EQ(Companies(dialog.list->loadedRows),
                  c.expected.contains(u"H"_s) ? QStringList{u"H"_s} : QStringList{});
    }
}

TEST_F(CustomerSearchTest, QueryWithoutFieldAsksForOne)
{
    MessageLog log;
    CDialogQueryCustomer dialog;
    dialog.OnInitDialog();
    // Index -1 clears the choice in a QComboBox. The query has to stop at the message, before it
    // loads any rows.
    dialog.fieldBox->setCurrentIndex(-1);
    dialog.OnQuery();
    EXPECT_EQ(log.Last(), u"请选择查询条件"_s);
    EXPECT_TRUE(dialog.list->loadedRows.empty());
}

// 修改 in the search: the row shows the customer as the search shows it ("未被共享" for a customer
// nobody shares); a customer deleted by another member leaves the rows.
TEST_F(CustomerSearchTest, AModifiedRowIsShownAsTheSearchShowsItAndAGoneOneLeaves)
{
    MessageLog log;
    LogIn(0);
    // Takes the editor's place. It writes the telephone to the database but leaves the passed
    // record as it was, so the new number can reach the row only if the search reads the customer
    // again.
    ModifyCustomerDialog().Install([](QWidget*, CustomerInfo& c, const std::function<void()>&) {
        EXPECT_EQ(UpdateCustomerColumn(u"phone"_s, u"021-1234"_s, c.customerid), 1);
        return true;
    });
    CDialogQueryCustomer dialog;
    dialog.OnInitDialog();
    dialog.fieldBox->setCurrentIndex(FieldIndex(dialog, u"companyname"_s));
    dialog.OnQuery();
    // Looks the row up afresh on each call, because a modify may replace or remove the record and
    // a kept pointer could then dangle. Null means that the company is not displayed.
    const auto rowOf = [&dialog](const QString& company) -> CMessageRecord* {
        for (ReportRecord* r : dialog.list->GetDisplayedRecords())
            if (CCustomerList::CheckedInfoOf(r).companyname == company)
                return static_cast<CMessageRecord*>(r);
        return nullptr;
    };
    constexpr int kShareCell = 9, kPhoneCell = 12;
    ASSERT_TRUE(rowOf(u"A"_s));
    EXPECT_EQ(rowOf(u"A"_s)->CellText(kShareCell), u"未被共享"_s);
    ASSERT_TRUE(dialog.list->SetFocusedRecord(rowOf(u"A"_s)));
    dialog.OnModifyCustomer();
    ASSERT_TRUE(rowOf(u"A"_s));
    EXPECT_EQ(rowOf(u"A"_s)->CellText(kPhoneCell), u"021-1234"_s);
    EXPECT_EQ(rowOf(u"A"_s)->CellText(kShareCell), u"未被共享"_s);

    // Deleted directly in the table, so the dialog still shows A and learns of the loss only when
    // the command runs.
    ASSERT_EQ(g_localDb.ExecSql(u"delete from customers where customerid = ?"_s, {ids[u"A"_s]}), 1);
    ASSERT_TRUE(dialog.list->SetFocusedRecord(rowOf(u"A"_s)));
    dialog.OnModifyCustomer();
    EXPECT_EQ(log.Last(), u"该客户已被删除"_s);
    EXPECT_FALSE(rowOf(u"A"_s));
    // User 0 starts with six customers, so losing A leaves five. The label has to follow the
    // removal without a new query.
    EXPECT_EQ(dialog.countLabel->text(), u"数目: 5"_s);
    // The hook outlives the test, so it is emptied here. Otherwise a later test that modifies a
    // customer would run the lambda above.
    ModifyCustomerDialog().Install({});
}

TEST_F(CustomerSearchTest, ChooserReturnsThePickedRow)
{
    MessageLog log;
    DialogScript script;
    // Queued for the next CDialogQueryCustomer that opens, which is the one started by Open below.
    // The returned value stands for the dialog's result and decides whether Open reports a choice.
    script.Next<CDialogQueryCustomer>([](CDialogQueryCustomer* d) {
        EXPECT_TRUE(d->confirmButton->isEnabled());
        d->fieldBox->setCurrentIndex(FieldIndex(*d, u"companyname"_s));
        d->conditionEdit->setText(u"B"_s);
        d->OnQuery();
        const std::vector<ReportRecord*> rows = d->list->GetDisplayedRecords();
        EXPECT_EQ(rows.size(), 1u);
        // The Rows flag widens the single index to the whole row, as a click in the list would.
        d->list->selectionModel()->select(d->list->GetModel()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d->OnConfirm();
        return d->result();
    });
    CustomerInfo chosen;
    ASSERT_TRUE(ChooseCustomerDialog().Open(chosen));
    EXPECT_EQ(chosen.customerid, ids[u"B"_s]);
    EXPECT_EQ(chosen.seller, u"李四"_s);
    EXPECT_EQ(chosen.isshare, u"张三"_s);

    // A double-click picks at once; 确定 without a row says so and stays open.
    script.Next<CDialogQueryCustomer>([](CDialogQueryCustomer* d) {
        // No field is picked here, yet the log later holds just the one text 请选择, so the dialog
        // opened with a field already chosen.
        d->OnQuery();
        d->OnConfirm();
        // Zero is the result of a dialog that has not been accepted, so the failed confirm must
        // leave it at that.
        EXPECT_EQ(d->result(), 0);
        d->list->selectionModel()->select(d->list->GetModel()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d->OnReportDblClick(d->list->GetDisplayedRecords().at(2), 0);
        return d->result();
    });
    // The record still holds B from the first choice, so finding C in it afterwards shows that a
    // new pick replaces the old content.
    ASSERT_TRUE(ChooseCustomerDialog().Open(chosen));
    EXPECT_EQ(log.Texts(), QStringList{u"请选择"_s});
    EXPECT_EQ(chosen.companyname, u"C"_s);

    // Cancelled: nothing picked.
    script.Next<CDialogQueryCustomer>([](CDialogQueryCustomer*) { return static_cast<int>(IDCANCEL); });
    CustomerInfo untouched;
    EXPECT_FALSE(ChooseCustomerDialog().Open(untouched));
    EXPECT_EQ(untouched.customerid, 0);
}

TEST_F(CustomerSearchTest, BrowseOnlyGreysConfirmAndClosingRemembersTheField)
{
    CDialogQueryCustomer dialog;
    // Set before OnInitDialog, which is where the confirm button gets its state.
    dialog.browseOnly = 1;
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.confirmButton->isEnabled());
    dialog.fieldBox->setCurrentIndex(3);
    dialog.close();
    EXPECT_EQ(GetProfileInt(dialog.list->iniPath, u"ColumnOrder"_s, u"selcondition"_s, -1), 3);
    // A second dialog has to start from the stored value. The position is what is saved, not the
    // column name, so the remembered field depends on the order of the entries in the box.
    CDialogQueryCustomer again;
    again.OnInitDialog();
    EXPECT_EQ(again.fieldBox->currentIndex(), 3);
}

// Needs neither database nor clock, since BirthdayInWindow is static and receives today's date as
// an argument.
TEST(CustomerBirthdayWindow, MonthAndDayWithinTheNextDays)
{
    struct Case
    {
        const char* birthday;
        QDate today;
        int days;
        QDate shown; // invalid: not listed
    };
    const QDate dec30(2026, 12, 30);
    // The window runs from today to today plus days, both ends included: 30 December plus 5
    // reaches 4 January, so 5 January is out. The birth year is ignored and the window may cross
    // into the next year. A birthday on 29 February moves to the 28th in 2027 and stays on the
    // 29th in the leap year 2028. A negative length or unreadable text lists nothing.
    const Case cases[] = {
        {"1980-12-30", dec30, 0, dec30},
        {"1980-12-31", dec30, 0, {}},
        {"1980-12-30", dec30, -1, {}},
        {"1980-12-31", dec30, 5, QDate(2026, 12, 31)},
        {"1980-01-02 00:00:00", dec30, 5, QDate(2027, 1, 2)},
        {"1980-01-04", dec30, 5, QDate(2027, 1, 4)},
        {"1980-01-05", dec30, 5, {}},
        {"1980-12-29", dec30, 5, {}},
        {"1984-02-29", QDate(2027, 2, 27), 2, QDate(2027, 2, 28)},
        {"1984-02-29", QDate(2028, 2, 28), 1, QDate(2028, 2, 29)},
        {"1984/3/1", QDate(2027, 2, 28), 1, QDate(2027, 3, 1)},
        {"not a date", dec30, 100, {}},
        {"", dec30, 100, {}},
    };
    for (const Case& c : cases) {
        QDate shown;
        const bool listed =
            CCustomerBirthdayView::BirthdayInWindow(QString::fromUtf8(c.birthday), c.today, c.days, &shown);
        EXPECT_EQ(listed, c.shown.isValid()) << c.birthday << " " << c.days;
        if (listed) {
            EXPECT_EQ(shown, c.shown) << c.birthday;
        }
    }
}

TEST_F(CustomerSearchTest, BirthdayViewListsVisibleContactsInTheWindow)
{
    FixedClock clock(QDateTime(QDate(2026, 12, 30), QTime(15, 0)));
    auto person = [this](const QString& company, const QString& name, const QString& birthday) {
        ASSERT_EQ(
            g_localDb.ExecSql(u"insert into contactor (customerid, contactorname, birthday, mobilephone) "
                              u"values (?, ?, ?, '139')"_s,
                              {ids[company], name, birthday}),
            1);
    };
    // Member 2 sees A, B and C. With today at 30 December and five days, 甲 falls on 2 January and
    // 乙 on 31 December, while 丁 in June is outside the window. That leaves two rows.
    person(u"A"_s, u"甲"_s, u"1980-01-02"_s);
    person(u"C"_s, u"乙"_s, u"1990-12-31"_s);
    person(u"E"_s, u"丙"_s, u"1990-12-31"_s); // not his customer
    person(u"A"_s, u"丁"_s, u"1990-06-01"_s);
    // Written before the view is built, because the constructor already reads the length and fills
    // the list.
    WriteProfileInt(ConfigPath(u"birthday.ini"_s), u"baseinfo"_s, u"day"_s, 5);
    LogIn(2);
    CCustomerBirthdayView birthdays;
    ASSERT_EQ(birthdays.PlainList()->GetItemCount(), 2);
    EXPECT_EQ(birthdays.PlainList()->GetItemText(0, 0), u"甲"_s);
    EXPECT_EQ(birthdays.PlainList()->GetItemText(0, 1), u"A"_s);
    // Shows the coming birthday, hence 2027 and not the birth year. This row stands before the one
    // for 31 December, so the list is not in order of the coming dates.
    EXPECT_EQ(birthdays.PlainList()->GetItemText(0, 2), u"2027-01-02 00:00:00"_s);
    EXPECT_EQ(birthdays.PlainList()->GetItemText(1, 0), u"乙"_s);
    // One day reaches 31 December, which keeps 乙 and drops 甲 on 2 January.
    birthdays.DaysEdit()->setValue(1);
    birthdays.OnConfirm();
    EXPECT_EQ(birthdays.PlainList()->GetItemCount(), 1);
    birthdays.close();
    EXPECT_EQ(GetProfileInt(ConfigPath(u"birthday.ini"_s), u"baseinfo"_s, u"day"_s, 0), 1);
}

TEST_F(CustomerSearchTest, ProtectionRulesShowDesignedTextsAndKeepToTheAdministrator)
{
    // The values are picked for their display texts: expireto 2 has no name and shows 未知, whereas
    // 1 shows 管理员 further down.
    ASSERT_EQ(g_localDb.ExecSql(u"insert into protectcustomerday (customertype, protectday, expireto, "
                                u"protectdowncustomer, protectselfadd, buffertime, bufferstatus) "
                                u"values ('VIP客户', 30, 2, 5, 0, 3, '潜在客户')"_s),
              1);
    ASSERT_EQ(
        g_localDb.ExecSql(
            u"insert into protectcustomernum (rightid, protectnum, customertype) values (999, 4, 'VIP客户')"_s),
        1);
    MessageLog log;
    DialogScript script;
    CCustomerSetView rules;
    ASSERT_EQ(rules.dayList->GetItemCount(), 1);
    const QStringList cells = {u"VIP客户"_s, u"30天"_s, u"未知"_s,    u"不回收"_s,
                               u"回收"_s,    u"3天"_s,  u"潜在客户"_s};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(rules.dayList->GetItemText(0, c), cells[c]);
    EXPECT_EQ(rules.numList->GetItemText(0, 0), QString()); // the right no longer exists
    EXPECT_EQ(rules.numList->GetItemText(0, 2), u"4个"_s);

    // Add, modify (selection stays), delete (selection goes).
    script.Always<CDialogSetProtectCustomerDay>([](CDialogSetProtectCustomerDay* d) {
        // The script calls OnInitDialog itself, before typing, so that the fields are set up first
        // and the typed values remain. The same answer serves both add and modify.
        d->OnInitDialog();
        d->dayEdit->setText(u"60"_s);
        d->bufferEdit->setText(u"0"_s);
        d->expireBox->setCurrentIndex(1);
        d->OnConfirm();
        return d->result();
    });
    rules.OnAddProtectDay();
    ASSERT_EQ(rules.dayRules.size(), 2u);
    EXPECT_EQ(rules.dayList->GetItemText(1, 2), u"管理员"_s);
    EXPECT_EQ(Count(u"select count(*) as n from protectcustomerday where protectday = 60 and expireto = 1"_s),
              1);
    // A double-click modifies the row, so the 30-day rule becomes a second one with 60 days. The
    // selection has to survive the reload, because the delete below relies on it.
    rules.OnDayDblClick(0);
    EXPECT_EQ(rules.SelectedDay(), 0);
    EXPECT_EQ(Count(u"select count(*) as n from protectcustomerday where protectday = 60"_s), 2);
    rules.OnDeleteProtectDay();
    EXPECT_EQ(Count(u"select count(*) as n from protectcustomerday"_s), 1);
    log.Clear();
    rules.OnDeleteProtectDay();
    // Row -1 is a double-click beside the rows and is answered like a modify without a selection.
    rules.OnDayDblClick(-1);
    EXPECT_EQ(log.Texts(), (QStringList{u"请选择需要删除的项"_s, u"请选择需要修改的项"_s}));

    // A member is refused first, with or without a selection.
    LogIn(2);
    log.Clear();
    rules.numList->SelectOnly(0);
    // The view was built for the administrator, so the right has to be checked when a command
    // runs. The day list has lost its selection with the deleted row and the count list has row 0
    // selected, which covers both situations.
    for (auto command : {&CCustomerSetView::OnAddProtectDay, &CCustomerSetView::OnModifyProtectDay,
                         &CCustomerSetView::OnDeleteProtectDay, &CCustomerSetView::OnAddProtectNum,
                         &CCustomerSetView::OnModifyProtectNum, &CCustomerSetView::OnDeleteProtectNum})
        (rules.*command)();
    EXPECT_EQ(log.Texts(), (QStringList{u"只有管理员才有权限添加"_s, u"只有管理员才有权限修改"_s,
                                        u"只有管理员才有权限删除"_s, u"只有管理员才有权限添加"_s,
                                        u"只有管理员才有权限修改"_s, u"只有管理员才有权限删除"_s}));
    EXPECT_EQ(Count(u"select count(*) as n from protectcustomernum"_s), 1);
}

TEST_F(CustomerSearchTest, CompetitorChangesFollowTheChosenRowAfterSortAndAdd)
{
    MessageLog log;
    DialogScript script;
    CCompeteView competitors;
    for (const QString& name : {u"乙公司"_s, u"甲公司"_s}) {
        // The name is captured by value, since the lambda runs later, when the add command opens
        // the dialog.
        script.Next<CDialogCompete>([name](CDialogCompete* d) {
            d->nameEdit->setText(name);
            d->OnConfirm();
            return d->result();
        });
        competitors.OnAddCompetitor();
    }
    ASSERT_EQ(competitors.PlainList()->GetItemCount(), 2);
    competitors.PlainList()->SelectOnly(0); // 乙公司
    competitors.PlainList()->setCurrentIndex(competitors.PlainList()->model()->index(0, 0));
    // Sorting twice by the same column reverses the order, so a row number kept from before the
    // clicks could now mean the other competitor.
    Q_EMIT competitors.PlainList()->columnClick(0);
    Q_EMIT competitors.PlainList()->columnClick(0); // the other way round
    script.Next<CDialogCompete>([](CDialogCompete* d) {
        EXPECT_EQ(d->nameEdit->text(), u"乙公司"_s);
        d->textEdits[4]->setPlainText(u"改过"_s);
        d->OnConfirm();
        return d->result();
    });
    competitors.OnModifyCompetitor();
    EXPECT_EQ(
        Count(u"select count(*) as n from competelist where compname = '乙公司' and summary = '改过'"_s), 1);

    // The editor's checks: an empty name, a name over 60 bytes (30 Chinese characters fit).
    CDialogCompete d;
    d.OnConfirm();
    // Thirty-one Chinese characters at two bytes make 62 and are refused, while thirty make
    // exactly 60 and pass. The limit is therefore counted in bytes of a two-byte encoding, not in
    // UTF-8, where each would take three.
    d.nameEdit->setText(QString(31, QChar(0x4E2D)));
    d.OnConfirm();
    EXPECT_EQ(log.Texts(), (QStringList{u"对手名称不能为空"_s, u"请输入不超过 60 个字符。"_s}));
    d.nameEdit->setText(QString(30, QChar(0x4E2D)));
    d.OnConfirm();
    EXPECT_EQ(d.result(), static_cast<int>(QDialog::Accepted));

    // Delete asks once and removes every selected row.
    competitors.PlainList()->SelectRow(0, true);
    competitors.PlainList()->SelectRow(1, true);
    competitors.OnDeleteCompetitor();
    EXPECT_EQ(Count(u"select count(*) as n from competelist"_s), 0);
    EXPECT_EQ(competitors.PlainList()->GetItemCount(), 0);
}

// 修改 acts on the selected competitor: a row that is only current (the focus left on it, the
// selection gone) is not chosen, and the command says so.
TEST_F(CustomerSearchTest, CompetitorModifyWithoutASelectionSaysSo)
{
    ASSERT_EQ(CCompeteView::InsertCompetitor(CompeteInfo{0, u"甲公司"_s}), 1);
    CCompeteView competitors;
    ASSERT_EQ(competitors.PlainList()->GetItemCount(), 1);
    competitors.PlainList()->SelectOnly(0);
    competitors.PlainList()->SetFocusedRow(0);
    // In Qt, clearing the selection leaves the current index alone. The assertion below confirms
    // that state, without which the test would prove nothing.
    competitors.PlainList()->clearSelection();
    ASSERT_EQ(competitors.PlainList()->GetFocusedRow(), 0);
    MessageLog log;
    DialogScript script;
    int opened = 0;
    // Would answer an unwanted editor with cancel and count it, so that a wrong opening shows up
    // as a number.
    script.Always<CDialogCompete>([&opened](CDialogCompete*) {
        ++opened;
        return int(IDCANCEL);
    });
    competitors.RunCommand(ListCommand::Modify);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(log.Texts(), QStringList{u"请选择需要修改的列"_s});
}

TEST_F(CustomerSearchTest, QueryAllSwitchIsWrittenAtOnceAndColumnFlagsOnConfirm)
{
    CDialogCustomerQuerySet d;
    // The dialog works on the catalogue it is handed, so this comes before OnInitDialog.
    d.catalogue = LoadListCtrlColumns();
    d.OnInitDialog();
    EXPECT_FALSE(d.queryAllCheck->isChecked());
    // A click toggles the box and emits clicked, as the user would; setChecked would not emit that
    // signal. Both the session value and the table have to change before any confirm.
    d.queryAllCheck->click();
    EXPECT_EQ(g_currentUser.queryCustType, 1);
    EXPECT_EQ(Count(u"select querycusttype as n from gloabset"_s), 1);
    // Cancelling does not take the switch back, because it was stored at the click.
    d.reject();
    EXPECT_EQ(Count(u"select querycusttype as n from gloabset"_s), 1);
    d.OnConfirm();
    EXPECT_EQ(d.result(), static_cast<int>(QDialog::Accepted));
}

} // namespace

namespace {

TEST_F(CustomerSearchTest, TreeItemsAndChooserHooksOpenTheseWindows)
{
    for (const char* viewClass : {"CCompeteView", "CCustomerBirthdayView", "CCustomerSetView"})
        EXPECT_TRUE(IsViewClassRegistered(QLatin1String(viewClass))) << viewClass;
    EXPECT_TRUE(ChooseCustomerDialog().IsInstalled());
    ASSERT_TRUE(FindCustomerDialog().IsInstalled());
    ASSERT_TRUE(CustomerMoreConditionDialog().IsInstalled());
    // The customer list's "更多..." reloads with the chosen conditions.
    DialogScript script;
    script.Next<CDialogCustomerMoreCondition>([](CDialogCustomerMoreCondition* d) {
        d->Tick(1289)->setChecked(true);
        d->Combo(1046)->setCurrentText(u"VIP客户"_s);
        d->OnConfirm();
        return d->result();
    });
    // Makes E the one customer of this type, so a list showing E alone proves that the condition
    // reached the query.
    g_localDb.ExecSql(u"update customers set customertype = 'VIP客户' where companyname = 'E'"_s);
    OpenView();
    view->OnMoreConditions();
    EXPECT_EQ(Shown(), QStringList{u"E"_s});
}

} // namespace

namespace {

TEST_F(CustomerSearchTest, MoreConditionsPlaceControlsFromTheLayoutFile)
{
    const QString ini = ConfigPath(u"customermorequery.ini"_s);
    // Built from two corners, both inclusive, so this is 150 wide and 24 high. The file has to
    // exist before OnInitDialog places the controls.
    WriteLayoutRect(ini, ContentSection(u"customertype"_s), QRect(QPoint(300, 200), QPoint(449, 223)));
    CDialogCustomerMoreCondition d;
    d.OnInitDialog();
    EXPECT_EQ(d.Combo(1046)->geometry(), QRect(QPoint(300, 200), QPoint(449, 223)));
    // The designer's file is read again when it closes, whatever its result.
    DialogScript script;
    script.Next<CDialogCustomerMoreQueryPosSet>([&ini](CDialogCustomerMoreQueryPosSet*) {
        // Plays the designer: it stores a new place for the tick box alone and then cancels. The
        // box has to move all the same, and the combo has to keep its earlier place.
        WriteLayoutRect(ini, StaticSection(u"customertype"_s), QRect(10, 300, 80, 20));
        return static_cast<int>(IDCANCEL);
    });
    d.OnLayoutDesigner();
    EXPECT_EQ(d.Tick(1289)->geometry(), QRect(10, 300, 80, 20));
    EXPECT_EQ(d.Combo(1046)->geometry(), QRect(QPoint(300, 200), QPoint(449, 223)));
}

} // namespace
