/*
 * Drives the commands of the customer list view the way a user does and checks the outcome both in
 * the list and in the database. A test stores its customers, loads them through LoadAll, selects
 * rows by company name and runs a command. Dialogs, message boxes and menus are answered by
 * handlers and answers queued beforehand, so a script has to be in place before the command that
 * opens its dialog. The view belongs to the fixture: a test that resets it gets a new one from the
 * next LoadAll, and what carries over between the two is the layout file and the database.
 */
#include "CustomerListFixture.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "common/DialogListHeadSet.h"
#include "customers/CustomerExcel.h"
#include "customers/DialogCustomerPopupMenuSet.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "data/DefaultRows.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>

namespace {

// These numbers are the list's own column numbers: the header filter commands and the catalogue
// are addressed by them. They are not positions on screen, which can differ once columns are
// hidden or moved.
constexpr int kTypeColumn = 4;     // 客户类型
constexpr int kAddressColumn = 17; // 地址
constexpr int kFirstDateColumn = 40;

// Adds to the fixture a way to store customers with an address and a date, a load that can be
// repeated, and a comparison of names that ignores the row order.
class CustomerCommandsTest : public CustomerListTest
{
protected:
    // Stores the customer first and then fills address and selfdeftime0 with an update by id. The
    // day goes into the column that kFirstDateColumn filters; an empty QString gives a customer
    // without a date.
    int AddWithAddress(const QString& company, const QString& address, const QString& type,
                       const QString& day, const QString& seller = u"管理员"_s)
    {
        const int id = AddCustomer({.company = company, .seller = seller, .customertype = type});
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which Google Test
        // allows only in functions that return void.
        EXPECT_EQ(
            g_localDb.ExecSql(u"update customers set address = ?, selfdeftime0 = ? where customerid = ?"_s,
                              {address, day, id}),
            1);
        return id;
    }

    // Opens a view only if there is none, so a second call queries again in the same view, and
    // after view.reset() it builds a new one. The query has to come before FillReport, which puts
    // the queried rows into the list. A failed ASSERT here leaves this helper only; the calling
    // test runs on.
    void LoadAll()
    {
        if (!view)
            OpenView();
        ASSERT_TRUE(view->QueryCustomers());
        view->FillReport();
    }

    // Sorting a copy of the names keeps the expectations independent of the order in which the
    // list happens to show its rows.
    QStringList SortedShown() const
    {
        QStringList names = Shown();
        names.sort();
        return names;
    }
};

// Sets three kinds of header filter one after another, and they narrow the list together: the
// address text drops C, the type drops B, and the date drops D and E, which leaves A. The steps
// after that build on the filters still set, so their order matters.
TEST_F(CustomerCommandsTest, HeaderFiltersOfEveryKindCombineAndSurviveALoad)
{
    AddWithAddress(u"A"_s, u"上海浦东"_s, u"VIP"_s, u"2026-12-01"_s);
    AddWithAddress(u"B"_s, u"上海闵行"_s, u"普通"_s, u"2026-12-01"_s);
    AddWithAddress(u"C"_s, u"北京"_s, u"vip"_s, u"2026-12-01"_s);
    AddWithAddress(u"D"_s, u"上海松江"_s, u"vip"_s, u"2026-12-20"_s);
    AddWithAddress(u"E"_s, u"上海"_s, u"VIP"_s, QString()); // no date: outside any range
    LoadAll();
    DialogScript script;
    script.Next<CDialogFilterText>([](CDialogFilterText* d) {
        EXPECT_EQ(d->filterCaption, u"过滤 地址"_s);
        d->filterText = u"上海"_s;
        return IDOK;
    });
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kAddressColumn, CCustomerList::kFilterCommand));
    EXPECT_EQ(SortedShown(), (QStringList{u"A"_s, u"B"_s, u"D"_s, u"E"_s}));
    EXPECT_EQ(CountLine(), u"数目: 4, 查询条件:  地址包含上海"_s);

    // The ticked value is lower case, yet A and E are stored as VIP and D as vip, and all three
    // stay: the value filter ignores case.
    script.Next<CDialogFilterComb>([](CDialogFilterComb* d) {
        d->checkedValues = {u"vip"_s};
        return IDOK;
    });
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kTypeColumn, CCustomerList::kFilterCommand));
    EXPECT_EQ(SortedShown(), (QStringList{u"A"_s, u"D"_s, u"E"_s}));

    // The upper bound is inclusive: A lies exactly on the given day and stays, D is later and
    // goes, and E has no date and goes too.
    script.Next<CDialogFilterTime>([](CDialogFilterTime* d) {
        d->useBefore = 1;
        d->beforeText = u"2026-12-01"_s;
        return IDOK;
    });
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kFirstDateColumn, CCustomerList::kFilterCommand));
    EXPECT_EQ(SortedShown(), QStringList{u"A"_s});
    EXPECT_EQ(CountLine(), u"数目: 1, 查询条件:  地址包含上海 客户类型等于vip %1小于: 2026-12-01"_s.arg(
                               view->Customers()->catalogue[kFirstDateColumn].listctrlcolumnname));

    // Filtering a column again replaces its filter; a cancelled dialog changes nothing.
    script.Next<CDialogFilterText>([](CDialogFilterText* d) {
        d->filterText = u"北京"_s;
        return IDOK;
    });
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kAddressColumn, CCustomerList::kFilterCommand));
    EXPECT_EQ(SortedShown(), QStringList{u"C"_s});
    script.Next<CDialogFilterText>([](CDialogFilterText*) { return IDCANCEL; });
    EXPECT_FALSE(view->Customers()->RunHeaderFilterCommand(kAddressColumn, CCustomerList::kFilterCommand));
    EXPECT_EQ(SortedShown(), QStringList{u"C"_s});

    // A new load shows its rows through the filters still set, and the count line says which.
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kFirstDateColumn, CCustomerList::kNoFilterCommand));
    // F lies one day after the old date bound, so it can appear only because the date filter was
    // taken off just before. Its type and address pass the two filters that remain.
    AddWithAddress(u"F"_s, u"北京海淀"_s, u"VIP"_s, u"2026-12-02"_s);
    view->OnQuery();
    EXPECT_EQ(SortedShown(), (QStringList{u"C"_s, u"F"_s}));
    // The count line names the filters in the order they were set. The address filter was set
    // again after the type filter, so it now stands last, where it stood first before.
    EXPECT_EQ(CountLine(), u"数目: 2, 查询条件:  客户类型等于vip 地址包含北京"_s);

    // A value filter with nothing ticked empties the list.
    script.Next<CDialogFilterComb>([](CDialogFilterComb* d) {
        d->checkedValues = {};
        return IDOK;
    });
    // An empty set of ticked values is a filter that no row passes. It differs from having no
    // filter, which takes kNoFilterCommand, as the next steps show: with both filters removed all
    // six customers, A to F, are back.
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kTypeColumn, CCustomerList::kFilterCommand));
    EXPECT_TRUE(Shown().isEmpty());
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kTypeColumn, CCustomerList::kNoFilterCommand));
    ASSERT_TRUE(view->Customers()->RunHeaderFilterCommand(kAddressColumn, CCustomerList::kNoFilterCommand));
    EXPECT_EQ(Shown().size(), 6);
    EXPECT_EQ(CountLine(), u"数目: 6"_s);
}

// Runs a batch change through its popup command. The command number is kBatchCommandBase plus the
// id of the column's row in listctrlcolumns, and from that row come the caption in the prompt and
// the database column to write.
TEST_F(CustomerCommandsTest, BatchChangeWritesOnlyTheSelectedRows)
{
    ASSERT_EQ(
        g_localDb.ExecSql(u"insert into listctrlcolumns (isshow, listctrlcolumnname, databasecolumnname, "
                          u"columntype) values (1, '客户类型', 'customertype', 1)"_s),
        1);
    // Has to be read before the customers are added, since their inserts would replace the last
    // insert id.
    const int columnId = static_cast<int>(GetLastInsertId());
    for (const char16_t* company : {u"A", u"B", u"C"})
        AddCustomer(
            {.company = QString::fromUtf16(company), .seller = u"管理员"_s, .customertype = u"普通"_s});
    LoadAll();
    Select({u"A"_s, u"C"_s});
    DialogScript script;
    script.Next<CDialogModifyCustomerColumnContent>([](CDialogModifyCustomerColumnContent* d) {
        EXPECT_EQ(d->prompt, u"请为客户类型选择新的内容"_s);
        EXPECT_EQ(d->dbColumn, u"customertype"_s);
        d->chosenValue = u"VIP"_s;
        return IDOK;
    });
    view->RunPopupCommand(CCustomerView::kBatchCommandBase + columnId);
    EXPECT_EQ(Column(u"A"_s, u"customertype"_s), u"VIP"_s);
    EXPECT_EQ(Column(u"B"_s, u"customertype"_s), u"普通"_s);
    EXPECT_EQ(Column(u"C"_s, u"customertype"_s), u"VIP"_s);
    // The list keeps its own copy of the customers, so the loaded records are checked as well as
    // the table: they must carry the new type without another query.
    for (ReportRecord* r : view->Customers()->GetDisplayedRecords()) {
        const CustomerInfo c = view->Customers()->InfoOf(r);
        EXPECT_EQ(c.customertype, c.companyname == u"B"_s ? u"普通"_s : u"VIP"_s)
            << c.companyname.toStdString();
    }
}

// A member with the right to modify customers may still change only his own. The batch goes row by
// row and stops at the first customer of someone else; what it wrote before that is kept, so a
// refused batch can be partly done.
TEST_F(CustomerCommandsTest, BatchChangeStopsAtAnotherMembersCustomer)
{
    MessageLog log;
    LoginAs(u"张三"_s, 2);
    g_currentUser.rights.modifyCustomer = 1;
    g_currentUser.rights.viewAllCustomers = 1;
    for (const char16_t* company : {u"A", u"B", u"C"})
        AddCustomer({.company = QString::fromUtf16(company),
                     .seller = company == std::u16string_view(u"B") ? u"李四"_s : u"张三"_s,
                     .customertype = u"普通"_s});
    LoadAll();
    Select({u"A"_s, u"B"_s, u"C"_s});
    view->OnBatchModifyColumn(u"VIP"_s, u"customertype"_s);
    EXPECT_EQ(log.Last(), u"你没有权限修改他人的客户数据"_s);
    // Walked from the last selected row: C is written, B stops the walk, A stays.
    EXPECT_EQ(Column(u"C"_s, u"customertype"_s), u"VIP"_s);
    EXPECT_EQ(Column(u"B"_s, u"customertype"_s), u"普通"_s);
    EXPECT_EQ(Column(u"A"_s, u"customertype"_s), u"普通"_s);
}

// A value can be bound as a parameter, so quotes and semicolons in it are stored as plain text. A
// column name cannot be bound and becomes part of the statement, so it has to be checked against
// the known columns first.
TEST_F(CustomerCommandsTest, SingleColumnWritesTakeOnlyRealColumnsAndBindTheValue)
{
    const int id = AddCustomer({.company = u"A"_s});
    EXPECT_EQ(UpdateCustomerColumn(u"summary"_s, u"it's; drop table customers"_s, id), 1);
    EXPECT_EQ(Column(u"A"_s, u"summary"_s), u"it's; drop table customers"_s);
    // A refused name returns 0 rows written. The three cases are the key, which exists but may not
    // be rewritten, a text that would add a second assignment to the statement, and a column that
    // does not exist.
    for (const QString& refused : {u"customerid"_s, u"summary = 'x', seller"_s, u"nosuchcolumn"_s})
        EXPECT_EQ(UpdateCustomerColumn(refused, u"1"_s, id), 0) << refused.toStdString();
    EXPECT_EQ(Column(u"A"_s, u"companyname"_s), u"A"_s);
}

TEST_F(CustomerCommandsTest, DeleteRemovesCustomersWithTheirContactsByIdAndNeedsTheRight)
{
    MessageLog log;
    const int a = AddCustomer({.company = u"A"_s});
    const int b = AddCustomer({.company = u"B"_s});
    AddCustomer({.company = u"C"_s});
    AddContactor(a, u"甲"_s, {});
    AddContactor(b, u"乙"_s, {});
    LoadAll();
    Select({u"A"_s, u"B"_s});

    // The queued No is used up by the first question, and nothing is deleted. The second delete
    // has no answer queued and goes ahead.
    log.Answer(IDNO);
    view->OnDeleteCustomer();
    EXPECT_EQ(log.Last(), u"您确定要删除？"_s);
    EXPECT_EQ(Shown().size(), 3);

    view->OnDeleteCustomer();
    EXPECT_EQ(Shown(), QStringList{u"C"_s});
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 1);
    // C was given no contact person, so a count of 0 shows that those of both A and B went with
    // their customers.
    EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 0);
    EXPECT_EQ(CountLine(), u"数目: 1"_s);
    // A refill from the loaded rows (the columns set again) does not bring them back.
    view->ReloadColumns();
    EXPECT_EQ(Shown(), QStringList{u"C"_s});
    EXPECT_EQ(CountLine(), u"数目: 1"_s);

    LoginAs(u"张三"_s, 2);
    Select({u"C"_s});
    view->OnDeleteCustomer();
    EXPECT_EQ(log.Last(), u"你没有权限删除客户数据"_s);
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 1);
}

TEST_F(CustomerCommandsTest, AFailedDeleteIsReportedAndTheRowStays)
{
    MessageLog log;
    AddCustomer({.company = u"A"_s});
    AddCustomer({.company = u"B"_s});
    LoadAll();
    // RAISE(ABORT) undoes the statement that hit the trigger but keeps earlier ones of the same
    // transaction. Refusing B must therefore not bring A back: A leaves the list, while B stays in
    // both list and table and is named in the message. Creating a trigger changes no rows, hence
    // the check for 0 or more.
    ASSERT_GE(
        g_localDb.ExecSql(u"create trigger keep_b before delete on customers when old.companyname = 'B' "
                          u"begin select raise(abort, 'kept'); end"_s),
        0);
    Select({u"A"_s, u"B"_s});
    view->OnDeleteCustomer();
    EXPECT_EQ(Shown(), QStringList{u"B"_s});
    EXPECT_TRUE(log.Last().contains(u"B"_s)) << log.Last().toStdString();
    EXPECT_EQ(Count(u"select count(*) as n from customers where companyname = 'B'"_s), 1);
    EXPECT_EQ(CountLine(), u"数目: 1"_s);
}

// The editor is reached through its two hooks; the stubs store as the real editor does.
TEST_F(CustomerCommandsTest, AddAndModifyGoThroughTheCustomerEditor)
{
    MessageLog log;
    AddCustomer({.company = u"A"_s, .seller = u"管理员"_s});
    LoadAll();
    // The reference is how the editor hands the new customer back, its id included; the id has to
    // be read right after the insert. Returning true means stored, false means cancelled.
    AddCustomerDialog().Install([](QWidget*, CustomerInfo& stored, const std::function<void()>&) {
        stored.companyname = u"新客户"_s;
        stored.seller = u"管理员"_s;
        EXPECT_EQ(InsertCustomer(stored), 1);
        stored.customerid = static_cast<int>(GetLastInsertId());
        return true;
    });
    view->OnAddCustomer();
    EXPECT_EQ(SortedShown(), (QStringList{u"A"_s, u"新客户"_s}));
    EXPECT_EQ(CountLine(), u"数目: 2"_s);

    // Cancelled: nothing changes.
    AddCustomerDialog().Install([](QWidget*, CustomerInfo&, const std::function<void()>&) { return false; });
    view->OnAddCustomer();
    EXPECT_EQ(Shown().size(), 2);

    // Emptying the log makes sure that the message checked next comes from this command.
    log.Clear();
    view->Customers()->clearSelection();
    view->OnModifyCustomer();
    EXPECT_EQ(log.Last(), u"请选择"_s);

    int editedId = 0;
    // The lambda holds a reference to the local editedId, so it must not be called after this
    // test; installing an empty hook further down drops it.
    ModifyCustomerDialog().Install(
        [&editedId](QWidget*, CustomerInfo& c, const std::function<void()>& columns) {
            editedId = c.customerid;
            c.companyname = u"改名"_s;
            EXPECT_EQ(UpdateCustomerColumn(u"companyname"_s, c.companyname, c.customerid), 1);
            columns(); // the user changed the columns in the editor: the list reloads them
            return true;
        });
    Select({u"A"_s});
    view->OnModifyCustomer();
    EXPECT_GT(editedId, 0);
    // The columns were reloaded while the editor was still open, before it returned. The changed
    // customer must still end up as one row under its new name and not appear a second time.
    EXPECT_EQ(SortedShown(), (QStringList{u"改名"_s, u"新客户"_s}));
    EXPECT_EQ(Column(u"改名"_s, u"customerid"_s).toInt(), editedId);

    // Without an editor installed the user is told so.
    ModifyCustomerDialog().Install({});
    Select({u"改名"_s});
    view->OnModifyCustomer();
    EXPECT_TRUE(log.Last().contains(u"尚未完成"_s)) << log.Last().toStdString();
}

// A column the user shows through 设置 (a spare column the catalogue does not use) stays shown:
// in a view made again, with the layout file read again, and for the import, which takes the
// columns shown. Hidden again through 设置, it stays hidden.
TEST_F(CustomerCommandsTest, AColumnShownThroughTheSettingsStaysShown)
{
    ASSERT_EQ(SeedListCtrlColumns(), 1);
    const int a = AddCustomer({.company = u"A"_s, .seller = u"管理员"_s});
    ASSERT_EQ(g_localDb.ExecSql(u"update customers set selfdef0 = '甲' where customerid = ?"_s, {a}), 1);
    constexpr int kSpare = 26; // 自定义字符1, selfdef0
    // What the list draws in the spare column: nothing while it is hidden, else A's cell.
    auto drawn = [this]() -> QString {
        CCustomerList* list = view->Customers();
        for (int i = 0; i < list->GetColumns()->GetCount(); ++i) {
            ReportColumn* column = list->GetColumns()->GetAt(i);
            // GetItemIndex is the column's fixed number, while GetIndex is its place in the model
            // and header, so the column is found by the first and read by the second. A section of
            // zero width counts as hidden too.
            if (column->GetItemIndex() != kSpare || list->header()->isSectionHidden(column->GetIndex()) ||
                list->header()->sectionSize(column->GetIndex()) <= 0)
                continue;
            return list->GetModel()->index(0, column->GetIndex()).data().toString();
        }
        // A marker instead of an empty text, so that a hidden column cannot be mistaken for a
        // shown column with an empty cell.
        return u"(hidden)"_s;
    };
    auto settings = [this](Qt::CheckState state) {
        DialogScript script;
        script.Next<CDialogListHeadSet>([state](CDialogListHeadSet* d) {
            const QList<QListWidgetItem*> items = d->checkList->findItems(u"自定义字符1"_s, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1);
            if (!items.isEmpty())
                items.front()->setCheckState(state);
            // Runs the dialog's own OK handling, which takes over the ticks, and passes on its
            // result; returning IDOK alone would skip that.
            d->OnOK();
            return d->result();
        });
        view->Button(u"设置"_s)->click();
        // If the button opened no dialog, the checks inside the handler would never run, and this
        // count is what would show it.
        EXPECT_EQ(script.Count(), 1);
    };
    LoadAll();
    view->show();
    ASSERT_EQ(drawn(), u"(hidden)"_s);

    settings(Qt::Checked);
    EXPECT_EQ(drawn(), u"甲"_s);
    // The user leaves the page (the view goes) and comes back to a view made again.
    const QString layout = view->Customers()->iniPath;
    // The layout path was copied first because the list that holds it is destroyed with the view.
    view->close();
    view.reset();
    // The default of 0 means that a missing key fails the check as well.
    EXPECT_EQ(GetProfileInt(layout, u"ColumnShow"_s, u"colshow%1"_s.arg(kSpare), 0), 1);
    LoadAll();
    view->show();
    EXPECT_EQ(drawn(), u"甲"_s);
    // This view only read the setting. Closing it must leave the stored 1 as it is and not write
    // back a catalogue default.
    view.reset();
    EXPECT_EQ(GetProfileInt(layout, u"ColumnShow"_s, u"colshow%1"_s.arg(kSpare), 0), 1);

    // A sheet with that column is imported into it.
    LoadAll();
    // The first row of the sheet holds the headings, the second one customer. 自定义字符1 finds its way
    // into selfdef0 because the columns applied in the list, now with the spare one among them,
    // are passed to the import.
    std::vector<CustomerInfo> added;
    const ImportOutcome outcome = ImportCustomerSheet({{u"单位名称"_s, u"自定义字符1"_s}, {u"B"_s, u"乙"_s}},
                                                      view->Customers()->appliedColumns, &added);
    EXPECT_TRUE(outcome.started) << outcome.error.toStdString();
    EXPECT_EQ(Column(u"B"_s, u"selfdef0"_s), u"乙"_s);

    view->show();
    settings(Qt::Unchecked);
    EXPECT_EQ(drawn(), u"(hidden)"_s);
    view.reset();
    LoadAll();
    EXPECT_EQ(drawn(), u"(hidden)"_s);
}

// Goes from the right click through the menu entry 设置 to the dialog. Both the dialog handler and
// the menu pick are queued before the click, which runs the whole chain. No customers are loaded,
// so the menu has to work on an empty list.
TEST_F(CustomerCommandsTest, ADoubleClickSettingIsStoredInTheLayoutFile)
{
    OpenView();
    DialogScript script;
    script.Next<CDialogCustomerPopupMenuSet>([](CDialogCustomerPopupMenuSet* d) {
        EXPECT_EQ(d->choice, 0);
        d->choice = 1;
        return IDOK;
    });
    // through the list's right-click menu, as the user reaches it
    MenuScript menu;
    menu.Pick(u"设置"_s);
    view->OnReportRightClick(QPoint(10, 10));
    ASSERT_EQ(menu.Offered().size(), 1u);
    EXPECT_TRUE(menu.Offered()[0].contains(u"修改客户"_s));
    EXPECT_EQ(script.Count(), 1);
    // The dialog started at 0 and the default here is 0, so a 1 can only come from the choice
    // having been written to the file.
    EXPECT_EQ(GetProfileInt(view->Customers()->iniPath, u"PopupSet"_s, u"DefaultMenu"_s, 0), 1);
    EXPECT_TRUE(view->Customers()->iniPath.endsWith(u"/config/cusview.ini"_s));
}

} // namespace
