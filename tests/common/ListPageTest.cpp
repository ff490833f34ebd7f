// The list page kit: what the filter strip's declarations select, and a page that lays itself
// out without overlaps, refuses the commands its row guards and deletes row by row.
#include "common/listpage/ListPage.h"
#include "common/CustomerTabPages.h"
#include "common/listpage/CustomerTabPage.h"
#include "common/listpage/FilterStrip.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"
#include "support/common/TextRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts with the same five customers and a logged-in user; tests that need another user
// change g_currentUser themselves.
class ListPageTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the rows are inserted after its set-up
        // and the user is cleared before its tear-down.
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        // -1 is the administrator, whom no right holds back; tests of refusals set 3 instead.
        g_currentUser.rightId = -1;
        g_currentUser.name = u"张三"_s;
        // The names hold the characters that LIKE or an SQL literal treats specially. The times
        // lie on both sides of the period's ends: one second before it, its first and last second,
        // the first second after it, and one date without a time of day.
        struct Row
        {
            const char16_t* company;
            const char16_t* seller;
            const char16_t* addtime;
            const char16_t* type;
        };
        // The period below is 2026-12-01 to 2026-12-10.
        const Row rows[] = {
            {u"百分之百%公司", u"张三", u"2026-11-30 23:59:59", u"代理商"},
            {u"下划线_公司", u"李四", u"2026-12-01 00:00:00", u"代理商"},
            {u"反斜杠\\公司", u"张三", u"2026-12-10 23:59:59", u"终端"},
            {u"单引号'公司", u"李四", u"2026-12-11 00:00:00", u"终端"},
            {u"普通公司", u"张三", u"2026-12-05", u"终端"},
        };
        // The values are bound, so the quote, the backslash and the wildcards are stored as they
        // stand.
        for (const Row& r : rows)
            ASSERT_EQ(g_localDb.ExecSql(u"insert into customers (companyname, seller, addtime, customertype) "
                                        u"values (?, ?, ?, ?)"_s,
                                        {QString::fromUtf16(r.company), QString::fromUtf16(r.seller),
                                         QString::fromUtf16(r.addtime), QString::fromUtf16(r.type)}),
                      1);
    }
    void TearDown() override
    {
        // The user is a global; without this the next test would begin with this one's name and
        // rights.
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // The companies the strip's condition selects, sorted.
    static QStringList Selected(const CFilterStrip& strip)
    {
        // The condition is run against real rows rather than compared as text, so a test stays
        // valid when the SQL is worded differently but selects the same. An empty condition means
        // no where clause at all.
        const SqlCondition c = strip.Condition();
        QString sql = u"select companyname from customers"_s;
        if (!c.isEmpty())
            sql += u" where "_s + c.sql;
        // A fatal ASSERT needs a function that returns void, so a failed query is recorded here
        // and the function goes on.
        EXPECT_TRUE(g_localDb.ExecQuery(sql, c.params)) << sql.toStdString();
        QStringList names;
        for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
            QString name;
            g_localDb.GetStringField(u"companyname"_s, &name);
            names << name;
        }
        // The query has no order by, so the names are sorted here; the expected lists must be
        // written in the same QString order.
        names.sort();
        return names;
    }
};

// The numbers are the test's own: a filter is declared with one and found again by it through
// strip.Filter.
enum FilterId
{
    kPeriod = 1,
    kSeller = 2,
    kText = 3,
    kType = 4,
};

TEST_F(ListPageTest, EachDeclaredFilterSelectsByBoundValues)
{
    CFilterStrip strip;
    // MonthStart depends on the day the test runs, so the period case sets both dates itself
    // before it selects.
    strip.AddFilter(PeriodFilter(kPeriod, u"添加时间"_s, u"addtime"_s, PeriodFrom::MonthStart, false));
    strip.AddFilter(MembersFilter(kSeller, u"领用人"_s, u"seller"_s));
    // The order of the fields gives their index: 0 searches the company name, 1 the seller.
    strip.AddFilter(TextFilter(kText, u"其他条件"_s, u"条件"_s,
                               {{u"单位名称"_s, u"companyname"_s}, {u"领用人"_s, u"seller"_s}}));
    // Each choice brings its own SQL with the value bound beside it; index 1 is the second type,
    // which three of the five customers have.
    strip.AddFilter(ChoiceFilter(kType, u"客户类型"_s,
                                 {{u"代理商"_s, {u"customertype = ?"_s, {u"代理商"_s}}},
                                  {u"终端"_s, {u"customertype = ?"_s, {u"终端"_s}}}}));
    DeptMemberInfo zhang, li;
    zhang.name = u"张三"_s;
    li.name = u"李四"_s;
    strip.Refill({zhang, li});
    // This fixes the meaning of the indexes used below: 0 is the user, 1 the other member.
    ASSERT_EQ(strip.Filter(kSeller)->CurrentText(), u"张三"_s); // the user's own name first

    // In the order QString sorts by, the code units of the first characters: U+4E0B, U+5355,
    // U+53CD, U+666E, U+767E.
    const QStringList all = {u"下划线_公司"_s, u"单引号'公司"_s, u"反斜杠\\公司"_s, u"普通公司"_s,
                             u"百分之百%公司"_s};
    struct Case
    {
        const char* what;
        // A function rather than plain data, since a case may tick several filters and set
        // different things on each.
        std::function<void(CFilterStrip&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing ticked", [](CFilterStrip&) {}, all},
        {"both period ends included, times of day ignored",
         [](CFilterStrip& s) {
             // Keeps 12-01 00:00:00, 12-05 and 12-10 23:59:59, and drops 11-30 23:59:59 and 12-11
             // 00:00:00. An end compared as the bare date 12-10 would lose the row from that
             // evening.
             s.Filter(kPeriod)->SetOn(true);
             s.Filter(kPeriod)->SetPeriod(QDate(2026, 12, 1), QDate(2026, 12, 10));
         },
         {u"下划线_公司"_s, u"反斜杠\\公司"_s, u"普通公司"_s}},
        {"one member",
         [](CFilterStrip& s) { s.Filter(kSeller)->SetOn(true); },
         {u"反斜杠\\公司"_s, u"普通公司"_s, u"百分之百%公司"_s}},
        {"'%' matches itself",
         [](CFilterStrip& s) { s.Filter(kText)->SetOn(true), s.Filter(kText)->SetText(u"%"_s); },
         {u"百分之百%公司"_s}},
        {"'_' matches itself",
         [](CFilterStrip& s) { s.Filter(kText)->SetOn(true), s.Filter(kText)->SetText(u"_"_s); },
         {u"下划线_公司"_s}},
        {"'\\' matches itself",
         [](CFilterStrip& s) { s.Filter(kText)->SetOn(true), s.Filter(kText)->SetText(u"\\"_s); },
         {u"反斜杠\\公司"_s}},
        {"a quote is a character",
         [](CFilterStrip& s) { s.Filter(kText)->SetOn(true), s.Filter(kText)->SetText(u"'"_s); },
         {u"单引号'公司"_s}},
        {"a blank text adds nothing",
         [](CFilterStrip& s) { s.Filter(kText)->SetOn(true), s.Filter(kText)->SetText(u"  "_s); }, all},
        {"the chosen field",
         [](CFilterStrip& s) {
             // Field 1 is the seller, and one character of the name is enough: the text matches as
             // a part, which finds the other member's two customers.
             s.Filter(kText)->SetOn(true);
             s.Filter(kText)->SetFieldIndex(1);
             s.Filter(kText)->SetText(u"李"_s);
         },
         {u"下划线_公司"_s, u"单引号'公司"_s}},
        {"a choice",
         [](CFilterStrip& s) { s.Filter(kType)->SetOn(true), s.Filter(kType)->SetCurrentIndex(1); },
         {u"单引号'公司"_s, u"反斜杠\\公司"_s, u"普通公司"_s}},
        {"ticked filters join with and",
         [](CFilterStrip& s) {
             // The type alone leaves three customers and the second member alone leaves two; a
             // single customer is in both sets. Joined with or, the result would be four.
             s.Filter(kType)->SetOn(true);
             s.Filter(kType)->SetCurrentIndex(1);
             s.Filter(kSeller)->SetOn(true);
             s.Filter(kSeller)->SetCurrentIndex(1);
         },
         {u"单引号'公司"_s}},
    };
    for (const Case& c : cases) {
        // One strip serves all the cases, so what the last case ticked, typed or chose is undone
        // first. Index 0 puts the member filter back on the user, which the case "one member"
        // relies on.
        for (CStripFilter* f : strip.Filters()) {
            f->SetOn(false);
            f->SetText(QString());
            f->SetFieldIndex(0);
            f->SetCurrentIndex(0);
        }
        c.set(strip);
        EXPECT_EQ(Selected(strip), c.expected) << c.what;
        // Every value travels bound: the statement never holds what was typed or chosen.
        const SqlCondition condition = strip.Condition();
        // The list covers a typed text, a member, a type and a date; each may stand in
        // condition.params but not in condition.sql.
        for (const QString& typed : {u"李"_s, u"张三"_s, u"终端"_s, u"2026-12-01"_s})
            EXPECT_FALSE(condition.sql.contains(typed)) << c.what;
    }
}

TEST_F(ListPageTest, FiltersWithoutACheckBoxAlwaysApplyAndAllRestrictsNothing)
{
    CFilterStrip strip;
    // The empty caption is what leaves the check box out; the filter then counts as on from the
    // start, as the checks below expect.
    FilterDecl period = PeriodFilter(kPeriod, {}, u"addtime"_s, PeriodFrom::Today);
    period.label = u"时间："_s;
    FilterDecl seller = MembersFilter(kSeller, {}, u"seller"_s);
    seller.label = u"撰写人"_s;
    // The caption becomes the first entry, before the members: index 0 restricts nothing and index
    // 1 is the one member.
    seller.allCaption = u"全部"_s;
    seller.memberStart = MemberStart::First;
    strip.AddFilter(period);
    strip.AddFilter(seller);
    // The user is not among the members here, so the start entry cannot come from his own name.
    DeptMemberInfo li;
    li.name = u"李四"_s;
    strip.Refill({li});
    EXPECT_FALSE(strip.Filter(kPeriod)->HasCheckBox());
    EXPECT_TRUE(strip.Filter(kPeriod)->IsOn());
    EXPECT_EQ(strip.Filter(kSeller)->CurrentText(), u"全部"_s);
    // These two days hold the rows of 11-30 23:59:59 and 12-01 00:00:00, which belong to different
    // sellers, so choosing a member next must leave one of them.
    strip.Filter(kPeriod)->SetPeriod(QDate(2026, 11, 30), QDate(2026, 12, 1));
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(Selected(strip), (QStringList{u"下划线_公司"_s, u"百分之百%公司"_s}));
    strip.Filter(kSeller)->SetCurrentIndex(1);
    EXPECT_EQ(Selected(strip), QStringList{u"下划线_公司"_s});
}

// A page of plain records over a vector, with a delete that fails for one row.
class CTestPage final : public CListPage
{
public:
    // The key picks the row of rights that the page's commands are checked against; the refusal
    // texts expected below are those of the key the tests pass.
    explicit CTestPage(const QString& rightsKey)
    {
        ListPageDecl decl;
        decl.rightsKey = rightsKey;
        // Filters with and without a text box, buttons, a status line and a check box give the
        // narrow page test items of different widths to wrap.
        decl.strip = {
            FilterItem(PeriodFilter(1, u"添加时间"_s, u"addtime"_s, PeriodFrom::MonthStart)),
            FilterItem(MembersFilter(2, u"领用人"_s, u"seller"_s)),
            FilterItem(TextFilter(3, u"其他条件"_s, u"条件"_s, {{u"单位名称"_s, u"companyname"_s}})),
            QueryButton(),
            StatusLine(),
            WordWrapBox(),
            ColumnSettingsButton()};
        // Delete has no handler and so takes the kit's path through decl.remove. Modify and Export
        // count their calls, so a refused command shows as an unchanged counter and no workbook is
        // written.
        decl.buttons = {{u"添加"_s, ListCommand::Add, [] {}},
                        {u"修改"_s, ListCommand::Modify, [this] { ++modified; }},
                        {u"删除"_s, ListCommand::Delete},
                        {u"导出到Excel"_s, ListCommand::Export, [this] { ++exported; }}};
        decl.defineColumns = [] {
            ReportColumnInfo c;
            c.caption = u"名称"_s;
            c.itemIndex = 0;
            return std::vector<ReportColumnInfo>{c};
        };
        // The cast relies on the list holding message records, as FillList puts there. One name
        // fails and is not noted, while the others are noted in the order the kit asks for them.
        decl.remove.deleteOne = [this](ReportRecord* record) {
            const QString name = static_cast<CMessageRecord*>(record)->CellText(0);
            if (name == u"坏"_s)
                return false;
            deleted << name;
            return true;
        };
        decl.remove.failedText = u"删除失败"_s;
        decl.remove.noSelectionText = u"请选择要删除的列"_s;
        Build(std::move(decl));
    }

    // Gives the status line a text of any length without a load.
    void ShowStatus(const QString& text) { SetStatusText(text); }

    QStringList rows;
    QStringList deleted;
    int modified = 0;
    int exported = 0;

protected:
    bool LoadRows() final override { return true; }
    void FillList() final override
    {
        FillTextRecords(List(), rows);
        SetStatusText(u"数目: %1"_s.arg(rows.size()));
    }
};

TEST_F(ListPageTest, ThePageRefusesByItsRowAndDeletesRowByRow)
{
    g_currentUser.rightId = 3; // a member with no rights
    CTestPage page(u"CCustomerView"_s);
    page.rows = {u"甲"_s, u"坏"_s, u"乙"_s};
    page.OnInitialUpdate();
    MessageLog log;
    // A refusal shows in two ways: RunCommand returns false, and the log holds the text for that
    // right.
    EXPECT_FALSE(page.RunCommand(ListCommand::Delete));
    EXPECT_FALSE(page.RunCommand(ListCommand::Export));
    EXPECT_EQ(log.Texts(), (QStringList{u"你没有权限删除客户数据"_s, u"你没有权限导出客户数据到Excel"_s}));
    EXPECT_TRUE(page.RunCommand(ListCommand::Modify)); // the row guards no modify
    // The refusal came before the handler, not after it.
    EXPECT_EQ(page.exported, 0);
    EXPECT_EQ(page.modified, 1);

    // The same page is used on: the rights are read when a command runs, so the change of user
    // counts without building the page again.
    g_currentUser.rightId = -1;
    log.Clear();
    page.RunCommand(ListCommand::Delete);
    EXPECT_EQ(log.Texts(), QStringList{u"请选择要删除的列"_s}); // nothing selected: nothing asked
    page.List()->SelectAllRows();
    log.Clear();
    // Answers No to one question; the next delete gets the log's usual Yes.
    log.Answer(IDNO);
    page.RunCommand(ListCommand::Delete);
    EXPECT_EQ(log.Texts(), QStringList{u"您确定要删除？"_s});
    EXPECT_TRUE(page.deleted.isEmpty());
    log.Clear();
    page.RunCommand(ListCommand::Delete);
    // One question, one failure for the row that failed; the others leave the list.
    EXPECT_EQ(log.Texts(), (QStringList{u"您确定要删除？"_s, u"删除失败"_s}));
    // From the bottom up, so that removing a row leaves the rows still to come where they were.
    // The middle one fails and stays, and the first is still tried after it.
    EXPECT_EQ(page.deleted, (QStringList{u"乙"_s, u"甲"_s})); // the last selected first
    // Fatal, because the next line reads record 0.
    ASSERT_EQ(page.List()->GetRecords()->GetCount(), 1);
    EXPECT_EQ(static_cast<CMessageRecord*>(page.List()->GetRecords()->GetAt(0))->CellText(0), u"坏"_s);
}

TEST_F(ListPageTest, ANarrowPageWrapsItsStripAndStatusWithoutOverlaps)
{
    CTestPage page(u"CCustomerView"_s);
    page.OnInitialUpdate();
    // Far longer than the strip is wide, so the status line needs several lines at the narrow
    // widths.
    page.ShowStatus(u"数目: 12345, 查询条件: 单位名称包含某某某某某某某某某某某某 客户类型等于代理商 "
                    u"添加时间大于: 2026-12-01 00:00:00"_s);
    // The page must be shown: isVisible is false for the children of a hidden window, and the
    // check would then have no boxes to compare.
    page.show();
    for (int width : {1200, 700, 420}) {
        page.resize(width, 500);
        // resize alone leaves the layouts to a later event. Both are activated, the page's before
        // the strip's because the strip's width comes from it, and then what they posted is
        // processed.
        page.layout()->activate();
        page.Strip()->layout()->activate();
        QCoreApplication::processEvents();
        std::vector<QRect> boxes;
        for (QWidget* w : page.Strip()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A hidden widget keeps an old geometry that could seem to overlap a shown one.
            if (w->isVisible())
                boxes.push_back(w->geometry());
        }
        // j starts after i, so each pair is compared once and no box with itself. Boxes that
        // merely touch do not intersect.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_LE(boxes[i].right(), page.Strip()->width()) << width;
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << width;
        }
        // The status line wraps: it is as high as its text needs at its width.
        const QLabel* status = page.StatusLabel();
        // heightForWidth gives the height the wrapped text needs at the label's present width;
        // less would cut lines off.
        EXPECT_GE(status->height(), status->heightForWidth(status->width())) << width;
        // The list starts below the strip.
        EXPECT_GE(page.List()->mapTo(&page, QPoint(0, 0)).y(), page.Strip()->geometry().bottom()) << width;
    }
}

} // namespace

namespace {

// An editor of one stored customer, read-only or not.
class TabEditor final : public ICustomerEditorContext
{
public:
    int CustomerId() const final override { return id; }
    CustomerInfo CurrentCustomer() final override { return LoadCustomer(id); }
    // Succeeds when a test has set stored to an id above 0 and takes that id as its own; with
    // stored left at 0 the save fails and the customer stays without an id.
    bool SaveCustomer() final override
    {
        ++saves;
        id = stored;
        return stored > 0;
    }
    bool IsReadOnly() const final override { return readOnly; }
    bool MayAddRecords() const final override { return mayAdd; }

    // 0 stands for a customer not stored yet.
    int id = 0;
    // The id the next save hands out.
    int stored = 0;
    int saves = 0;
    bool readOnly = false;
    bool mayAdd = true;
};

// A tab of the customer's contact records, as a module would declare one.
class CTestTab final : public CCustomerTabPage
{
public:
    explicit CTestTab(ICustomerEditorContext& editor) : CCustomerTabPage(editor, nullptr)
    {
        ListPageDecl decl;
        decl.rightsKey = u"联系记录"_s;
        decl.strip = {QueryButton(), StatusLine()};
        // Counts an add only when the customer has an id by then, either from before or from the
        // save that EnsureCustomerStored offers; a No counts nothing.
        decl.buttons = {{u"添加"_s, ListCommand::Add, [this] { added += EnsureCustomerStored() ? 1 : 0; }},
                        {u"修改"_s, ListCommand::Modify, [this] { ++modified; }},
                        {u"删除"_s, ListCommand::Delete}};
        decl.remove.deleteOne = [](ReportRecord*) { return true; };
        BuildTab(std::move(decl));
    }

    QStringList rows;
    int added = 0;
    int modified = 0;

protected:
    bool LoadRows() final override
    {
        // The loop below appends, so without this a second load would double the rows.
        rows.clear();
        // This && joins two SqlConditions, texts and bound values together, and is not a test of
        // truth: a row must belong to the customer and be one the user may see.
        const SqlCondition where = CustomerCondition() && OwnRowsCondition(Customer(), u"member"_s);
        EXPECT_TRUE(g_localDb.ExecQuery(u"select contactcontent from contactrecord where "_s + where.sql +
                                            u" order by contacttime"_s,
                                        where.params));
        for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
            QString content;
            g_localDb.GetStringField(u"contactcontent"_s, &content);
            rows << content;
        }
        return true;
    }
    // The cases read rows as the query gave them, so the list itself is left unfilled.
    void FillList() final override {}
};

TEST_F(ListPageTest, ATabShowsASharedMemberHisOwnRowsAndFollowsTheEditorsState)
{
    // The share list names two members, each ended by a semicolon. The seller is not in it: he
    // sees the customer as its owner.
    ASSERT_EQ(
        g_localDb.ExecSql(
            u"insert into customers (companyname, seller, isshare) values ('甲', '王五', '赵六;李四;')"_s),
        1);
    // Taken at once, since the inserts that follow change the last insert id.
    const int customer = static_cast<int>(GetLastInsertId());
    // One record for each of the three members, so the contents that come back tell whose rows
    // were let through.
    for (const auto& [member, content] :
         {std::pair{u"王五"_s, u"王五的"_s}, {u"李四"_s, u"李四的"_s}, {u"赵六"_s, u"赵六的"_s}})
        ASSERT_EQ(
            g_localDb.ExecSql(u"insert into contactrecord (customerid, member, contactcontent, contacttime) "
                              u"values (?, ?, ?, '2026-12-01')"_s,
                              {customer, member, content}),
            1);
    TabEditor editor;
    editor.id = customer;
    struct Case
    {
        const char* who;
        QString name;
        int rightId;
        int othersInfo; // viewSharedCustomerOthersInfo
        QStringList rows;
    };
    // With right id 3 the owner sees all three rows, while a member it is shared with sees his own
    // unless viewSharedCustomerOthersInfo is 1. The administrator sees all three although the flag
    // is 0.
    const Case cases[] = {
        {"the owner", u"王五"_s, 3, 0, {u"王五的"_s, u"李四的"_s, u"赵六的"_s}},
        {"a member it is shared with", u"李四"_s, 3, 0, {u"李四的"_s}},
        {"the same name in other letters", u"李四"_s.toUpper(), 3, 0, {u"李四的"_s}},
        {"a shared member who may see the others'", u"李四"_s, 3, 1, {u"王五的"_s, u"李四的"_s, u"赵六的"_s}},
        {"the administrator", u"李四"_s, -1, 0, {u"王五的"_s, u"李四的"_s, u"赵六的"_s}},
    };
    for (const Case& c : cases) {
        g_currentUser.name = c.name;
        g_currentUser.rightId = c.rightId;
        // Cleared before the flag is set, so no right is carried over from the case before.
        g_currentUser.rights = RightsInfo{};
        g_currentUser.rights.viewSharedCustomerOthersInfo = c.othersInfo;
        // A new tab after the user was changed, so its first load already runs with this case's
        // name and rights.
        CTestTab tab(editor);
        tab.OnInitialUpdate();
        EXPECT_EQ(tab.rows, c.rows) << c.who;
    }

    // A read-only editor refuses modify and delete; add follows the editor.
    g_currentUser.name = u"李四"_s;
    // The administrator again, so that what is refused below is refused by the read-only editor
    // and not by a missing right.
    g_currentUser.rightId = -1;
    editor.readOnly = true;
    CTestTab shown(editor);
    shown.OnInitialUpdate();
    // Add does not go by IsReadOnly but by MayAddRecords, which is still true here.
    EXPECT_TRUE(shown.Button(u"添加"_s)->isEnabled());
    EXPECT_FALSE(shown.Button(u"修改"_s)->isEnabled());
    EXPECT_FALSE(shown.Button(u"删除"_s)->isEnabled());
    MessageLog log;
    EXPECT_FALSE(shown.RunCommand(ListCommand::Modify));
    EXPECT_FALSE(shown.RunCommand(ListCommand::Delete));
    // The customer has an id, so the add goes through without the question about saving.
    EXPECT_TRUE(shown.RunCommand(ListCommand::Add));
    EXPECT_EQ(shown.modified, 0);
    EXPECT_EQ(shown.added, 1);
    EXPECT_TRUE(log.Texts().isEmpty()); // nothing asked, nothing refused aloud
    editor.mayAdd = false;
    // Built after mayAdd was cleared. Its buttons are right without OnInitialUpdate: their state
    // is set while the tab is built.
    CTestTab closed(editor);
    EXPECT_FALSE(closed.Button(u"添加"_s)->isEnabled());
    EXPECT_FALSE(closed.RunCommand(ListCommand::Add));

    // A new customer is stored before a record is added under it, when the user says so.
    TabEditor fresh;
    // fresh has id 0 until its save gives it this id, so the tab starts under a customer that is
    // not stored.
    fresh.stored = customer;
    CTestTab adding(fresh);
    // The first add is answered No, which must neither save nor add; the second gets the log's
    // Yes.
    log.Answer(IDNO);
    adding.RunCommand(ListCommand::Add);
    EXPECT_EQ(adding.added, 0);
    EXPECT_EQ(fresh.saves, 0);
    adding.RunCommand(ListCommand::Add); // yes
    EXPECT_EQ(log.Texts(),
              (QStringList{u"客户信息没有保存请保存后再添加"_s, u"客户信息没有保存请保存后再添加"_s}));
    // One save for two questions: the No did not reach SaveCustomer.
    EXPECT_EQ(fresh.saves, 1);
    EXPECT_EQ(adding.added, 1);
    // The tab asks the editor for the id, so it follows the save without being told.
    EXPECT_EQ(adding.CustomerId(), customer);
}

} // namespace
