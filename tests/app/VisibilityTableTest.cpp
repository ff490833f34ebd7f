// Every row of the visibility table, run for five members: the administrator, a department head,
// a member of the department below his, a member of another department and a member a customer
// is shared with. Each sees exactly the rows the rights allow and is refused the commands he
// lacks. The rows are seeded from the table's own description of the list (table, owner column,
// owner table), so a new module's row is covered without new code here.
#include "app/AppModules.h"
#include "app/LoginSession.h"
#include "common/CustomerTabPages.h"
#include "common/ProductTabPages.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "common/listpage/ListRights.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/Settings.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecord.h"
#include "support/Fixtures.h"
#include "team/Rights.h"

#include <QCoreApplication>

#include <map>
#include <memory>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The five members, in the order their rows are seeded.
enum Who
{
    Admin,
    Head,   // 销售部, with every department and command right
    Lower,  // 一组, below 销售部, with no rights
    Other,  // 财务部, with no rights
    Shared, // no department, no rights; 他部's customer is shared with him
};
constexpr int kMembers = 5;
const char16_t* const kAccounts[kMembers] = {u"admin", u"head", u"lower", u"other", u"shared"};
const char16_t* const kNames[kMembers] = {nullptr, u"主管甲", u"下级乙", u"他部丙", u"共享丁"};

// Columns a listed row needs beyond its owner (a work report others see once submitted, a
// stock movement that was carried out).
const std::map<QString, std::map<QString, QVariant>> kListedRow = {
    {u"memberreport"_s, {{u"reportstatus"_s, 1}}},
    {u"instorage"_s, {{u"isproc"_s, 1}}},
    {u"product"_s, {{u"remindmin"_s, 1}, {u"minnum"_s, 10}, {u"curstoragenum"_s, 0}}},
};

// Columns that take the same owner row as the link column (a transfer between two accounts of
// one member).
const std::map<QString, QStringList> kAlsoLinked = {
    {u"bankaccchange"_s, {u"outbankid"_s}},
};

struct Column
{
    QString name;
    QString type;
    bool key = false;
};

std::vector<Column> ColumnsOf(const QString& table)
{
    std::vector<Column> columns;
    EXPECT_TRUE(g_localDb.ExecQuery(u"select name, type, pk from pragma_table_info(?)"_s, {table}));
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        Column c;
        int pk = 0;
        g_localDb.GetStringField(u"name"_s, &c.name);
        g_localDb.GetStringField(u"type"_s, &c.type);
        g_localDb.GetIntField(u"pk"_s, &pk);
        c.key = pk != 0;
        columns.push_back(c);
    }
    return columns;
}

bool IsNumber(const Column& c)
{
    const QString t = c.type.toLower();
    return t.contains(u"int"_s) || t.contains(u"real"_s) || t.contains(u"float"_s) ||
           t.contains(u"double"_s) || t.contains(u"num"_s) || t.contains(u"dec"_s);
}

class VisibilityTableTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        MessageLog quiet;
        ASSERT_TRUE(EnsureAdministrator());
        ASSERT_TRUE(LoginMember(u"admin"_s, DefaultAdminPassword()));
        m_names[Admin] = g_currentUser.name;

        const int sales = Department(u"销售部"_s, {});
        const int group = Department(u"一组"_s, u"销售部"_s);
        const int finance = Department(u"财务部"_s, {});
        // The head's right: every department right and every command right a row names; never
        // a view-all right, nor seeing what others add to shared customers.
        RightsInfo head;
        for (const ListRightsRow& row : ListRightsTable())
            for (int RightsInfo::*flag : {row.viewDept, row.exportRight, row.modifyRight, row.deleteRight})
                if (flag)
                    head.*flag = 1;
        const int headRight = Right(u"主管"_s, head);
        const int plainRight = Right(u"业务员"_s, RightsInfo{});
        const int departments[kMembers] = {0, sales, group, finance, 0};
        for (int who = Head; who < kMembers; ++who) {
            m_names[who] = QString::fromUtf16(kNames[who]);
            ASSERT_EQ(g_localDb.ExecSql(
                          u"insert into members (account, password, name, nickname, department, "
                          u"memberright) values (?, ?, ?, ?, ?, ?)"_s,
                          {QString::fromUtf16(kAccounts[who]), CMd5::HexDigestOf(u"pw"_s), m_names[who],
                           m_names[who], departments[who], who == Head ? headRight : plainRight}),
                      1);
        }
        // The customer of the other department's member, shared with the sharing member.
        ASSERT_EQ(
            g_localDb.ExecSql(u"insert into customers (companyname, seller, isshare) values (?, ?, ?)"_s,
                              {u"共享的客户"_s, m_names[Other], QString(m_names[Shared] + u";"_s)}),
            1);
        m_sharedCustomer = static_cast<int>(GetLastInsertId());
        ASSERT_EQ(g_localDb.ExecSql(u"insert into product (productname) values ('冰箱')"_s), 1);
        m_product.productid = static_cast<int>(GetLastInsertId());
        m_product.productname = u"冰箱"_s;
        RegisterAllModules();
    }

    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        m_clock.reset();
        DbTest::TearDown();
    }

    static int Department(const QString& name, const QString& parent)
    {
        EXPECT_EQ(g_localDb.ExecSql(u"insert into Department (departmentname, parentname) values (?, ?)"_s,
                                    {name, parent}),
                  1);
        return static_cast<int>(GetLastInsertId());
    }

    static int Right(const QString& name, const RightsInfo& rights)
    {
        EXPECT_EQ(g_localDb.ExecSql(u"insert into MemberRights (rightname) values (?)"_s, {name}), 1);
        const int id = static_cast<int>(GetLastInsertId());
        for (const RightSetInfo& r : BuildRightSetRows(rights))
            g_localDb.ExecSql(u"insert into rightset (righttype, rightid, rightvalue) values (?, ?, ?)"_s,
                              {r.righttype, id, r.rightvalue});
        return id;
    }

    // The text every text column of a seeded row holds: a time the period filters take in
    // (today or yesterday), then whose row it is.
    QString Filler(int who, int day) const
    {
        return Now().addDays(-day).toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" 〔"_s + m_names[who] + u"〕"_s;
    }

    // Inserts one row into the table: the given values, the filler in every other text column,
    // the customer and product of the test in their columns, 0 in the other numbers.
    qint64 Insert(const QString& table, int who, int day, const std::map<QString, QVariant>& given) const
    {
        QStringList names, marks;
        QVariantList values;
        const auto listed = kListedRow.find(table);
        for (const Column& c : ColumnsOf(table)) {
            if (c.key && IsNumber(c))
                continue;
            QVariant v;
            if (given.contains(c.name))
                v = given.at(c.name);
            else if (listed != kListedRow.end() && listed->second.contains(c.name))
                v = listed->second.at(c.name);
            else if (c.name.compare(u"customerid"_s, Qt::CaseInsensitive) == 0)
                v = m_sharedCustomer;
            else if (c.name.compare(u"productid"_s, Qt::CaseInsensitive) == 0)
                v = m_product.productid;
            else if (c.name.compare(u"isshare"_s, Qt::CaseInsensitive) == 0)
                v = QString();
            else
                v = IsNumber(c) ? QVariant(0) : QVariant(Filler(who, day));
            names << c.name;
            marks << u"?"_s;
            values << v;
        }
        const QString sql =
            u"insert into %1 (%2) values (%3)"_s.arg(table, names.join(u", "_s), marks.join(u", "_s));
        EXPECT_EQ(g_localDb.ExecSql(sql, values), 1)
            << sql.toStdString() << g_localDb.LastError().toStdString();
        return GetLastInsertId();
    }

    // Member k owns 2^k rows of each of two days: the counts tell the owners apart.
    void Seed(const ListRightsRow& row)
    {
        const QString table = QLatin1String(row.table);
        const bool viaOwner = row.ownerTable && QLatin1String(row.ownerTable) != table;
        for (int who = 0; who < kMembers; ++who) {
            for (int n = 0; n < (1 << who); ++n) {
                for (int day : {0, 1}) {
                    std::map<QString, QVariant> given;
                    // A viewers list holds the owner enclosed in ';'.
                    const QString owns = row.viewersList ? u";"_s + m_names[who] + u";"_s : m_names[who];
                    if (row.ownerColumn && !viaOwner)
                        given[QLatin1String(row.ownerColumn)] = owns;
                    if (viaOwner) {
                        std::map<QString, QVariant> owner{{QLatin1String(row.ownerColumn), owns}};
                        if (row.shareColumn)
                            owner[QLatin1String(row.shareColumn)] =
                                who == Other ? QVariant(m_names[Shared] + u";"_s) : QVariant(QString());
                        const qint64 id = Insert(QLatin1String(row.ownerTable), who, day, owner);
                        QVariant key = id;
                        EXPECT_TRUE(g_localDb.ExecQuery(
                            u"select %1 as k from %2 where rowid = ?"_s.arg(QLatin1String(row.ownerKey),
                                                                            QLatin1String(row.ownerTable)),
                            {id}));
                        if (g_localDb.GetRowCount() > 0) {
                            int k = 0;
                            g_localDb.GetIntField(u"k"_s, &k);
                            key = k;
                        }
                        given[QLatin1String(row.linkColumn)] = key;
                        if (const auto also = kAlsoLinked.find(table); also != kAlsoLinked.end())
                            for (const QString& column : also->second)
                                given[column] = key;
                    }
                    Insert(table, who, day, given);
                }
            }
        }
    }

    void LogIn(int who)
    {
        MessageLog quiet;
        g_currentUser = CurrentUserInfo{};
        ASSERT_TRUE(
            LoginMember(QString::fromUtf16(kAccounts[who]), who == Admin ? DefaultAdminPassword() : u"pw"_s));
    }

    // The page of a row as its place makes it.
    QWidget* Open(const ListRightsRow& row, QWidget* parent)
    {
        const QString key = QString::fromUtf16(row.key);
        switch (row.place) {
        case ListPlace::View:
            return CreateViewByClass(key, u"列表"_s);
        case ListPlace::CustomerTab:
            return CreateCustomerTabPage(key, m_editor, parent);
        case ListPlace::ProductTab:
            return CreateProductTabPage(key, m_productHost, parent);
        }
        return nullptr;
    }

    // The members whose rows the page shows after its filters were opened wide (period filters
    // over every day, narrowing boxes unticked, widening ones ticked, each entry of a member
    // choice that has no box).
    std::set<int> ShownOwners(CListPage& page)
    {
        for (CStripFilter* f : page.Strip()->Filters()) {
            if (f->HasCheckBox())
                f->SetOn(f->Widens());
            if (f->Kind() == FilterKind::Period)
                f->SetPeriod(QDate(2000, 1, 1), QDate(2100, 12, 31));
        }
        CStripFilter* choice = nullptr;
        for (CStripFilter* f : page.Strip()->Filters())
            if (f->Kind() == FilterKind::Members && !f->HasCheckBox())
                choice = f;
        std::set<int> owners;
        const int entries = choice ? choice->EntryCount() : 1;
        for (int e = 0; e < entries; ++e) {
            if (choice)
                choice->SetCurrentIndex(e);
            page.OnQuery();
            QCoreApplication::processEvents();
            for (const QString& cells : RowTexts(page))
                for (int who = 0; who < kMembers; ++who)
                    if (cells.contains(u"〔"_s + m_names[who] + u"〕"_s))
                        owners.insert(who);
        }
        return owners;
    }

    static QStringList RowTexts(const CListPage& page)
    {
        QStringList rows;
        if (const CMyReport* list = page.List()) {
            for (ReportRecord* record : list->GetDisplayedRecords()) {
                QString cells;
                for (int i = 0; i < record->GetItemCount(); ++i)
                    cells += ReportControl::GetRecordItemText(record->GetItem(i)) + u"|"_s;
                rows << cells;
            }
        } else if (const CStripeListCtrl* plain = page.PlainList()) {
            for (int r = 0; r < plain->GetItemCount(); ++r) {
                QString cells;
                for (int c = 0; c < plain->GetColumnCount(); ++c)
                    cells += plain->GetItemText(r, c) + u"|"_s;
                rows << cells;
            }
        }
        return rows;
    }

    // Whose rows the member sees by the row of the table.
    std::set<int> Expected(const ListRightsRow& row, int who) const
    {
        // Stock: a keeper (the right to edit products and warehouses) sees every stock bill and
        // check; the stock alerts are for keepers only.
        const QString key = QString::fromUtf16(row.key);
        const bool keeper = g_currentUser.IsAdministrator() || HasRight(&RightsInfo::editProductsAndStorages);
        if (key == u"CStorageRemindView"_s)
            return keeper ? std::set<int>{Admin, Head, Lower, Other, Shared} : std::set<int>{};
        if (!row.ownerColumn)
            return {Admin, Head, Lower, Other, Shared};
        // Work reports: "全部" lists every member's submitted reports (the seeded ones all are),
        // whichever members the rights offer as reporter.
        if (QString::fromUtf16(row.key) == u"CReportView"_s)
            return {Admin, Head, Lower, Other, Shared};
        if (keeper &&
            (key == u"CInStorageBill"_s || key == u"COutStorageBillView"_s || key == u"CStorageCheckView"_s))
            return {Admin, Head, Lower, Other, Shared};
        if (row.place == ListPlace::CustomerTab) {
            // Every row of the customer; its sharing member sees only his own.
            if (who == Shared)
                return {Shared};
            return {Admin, Head, Lower, Other, Shared};
        }
        switch (who) {
        case Admin:
            return {Admin, Head, Lower, Other, Shared};
        case Head:
            return row.viewDept ? std::set<int>{Head, Lower} : std::set<int>{Head};
        case Shared:
            return row.shareColumn ? std::set<int>{Shared, Other} : std::set<int>{Shared};
        default:
            return {who};
        }
    }

    class Editor final : public ICustomerEditorContext
    {
    public:
        explicit Editor(const int& id) : m_id(id) {}
        int CustomerId() const final override { return m_id; }
        CustomerInfo CurrentCustomer() final override { return LoadCustomer(m_id); }
        bool SaveCustomer() final override { return false; }
        bool IsReadOnly() const final override { return false; }

    private:
        const int& m_id;
    };

    std::unique_ptr<FixedClock> m_clock;
    QString m_names[kMembers];
    int m_sharedCustomer = 0;
    ProductInfo m_product;
    Editor m_editor{m_sharedCustomer};
    CProductOnly m_productHost{ProductInfo{}};
};

bool IsAnalysisView(const ListRightsRow& row)
{
    const QString key = QString::fromUtf16(row.key);
    return row.place == ListPlace::View &&
           (key == u"CCustomerAnalysisNewView"_s || key == u"CProductAnlysisView"_s ||
            key == u"CTradeAnalysisView"_s);
}

const char* PlaceName(ListPlace place)
{
    switch (place) {
    case ListPlace::View:
        return "view";
    case ListPlace::CustomerTab:
        return "customer tab";
    case ListPlace::ProductTab:
        return "product tab";
    }
    return "";
}

TEST_F(VisibilityTableTest, EveryListShowsWhatTheRightsAllowAndRefusesWhatTheyDoNot)
{
    const char* names[kMembers] = {"administrator", "department head", "lower department", "other department",
                                   "shared with"};
    m_productHost = CProductOnly(m_product);
    for (const ListRightsRow& row : ListRightsTable()) {
        // The statistics views count and sum what the member sees instead of listing it; their
        // own tests check what they count.
        if (IsAnalysisView(row))
            continue;
        const std::string key = QString::fromUtf16(row.key).toStdString();
        SCOPED_TRACE(key + " (" + PlaceName(row.place) + ")");
        // The customer the tabs list stays.
        ASSERT_TRUE(g_localDb.Execute(
            u"delete from %1 where %2"_s.arg(QLatin1String(row.table),
                                             QLatin1String(row.table) == u"customers"_s ? u"customerid != ?"_s
                                                                                        : u"? > 0"_s),
            {m_sharedCustomer}));
        if (row.ownerTable && QLatin1String(row.ownerTable) != QLatin1String(row.table)) {
            ASSERT_TRUE(g_localDb.Execute(u"delete from %1 where %2 != ?"_s.arg(QLatin1String(row.ownerTable),
                                                                                QLatin1String(row.ownerKey)),
                                          {m_sharedCustomer}));
        }
        Seed(row);
        for (int who = 0; who < kMembers; ++who) {
            SCOPED_TRACE(names[who]);
            LogIn(who);
            QWidget parent;
            MessageLog log;
            DialogScript dialogs; // every dialog a command opens is cancelled
            PickerStub pickers;
            std::unique_ptr<QWidget> made(Open(row, &parent));
            auto* page = qobject_cast<CListPage*>(made.get());
            ASSERT_TRUE(page) << "the list is no list page";
            if (!page->IsOpened())
                page->OnInitialUpdate();
            EXPECT_EQ(ShownOwners(*page), Expected(row, who));
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u" / "_s).toStdString();

            // The guarded commands, on a selected row: refused with the row's text exactly when
            // the member lacks the right. The questions are answered No.
            const bool mayAll = who == Admin || who == Head;
            const std::pair<ListCommand, const char16_t*> commands[] = {
                {ListCommand::Export, row.exportRefused},
                {ListCommand::Modify, row.modifyRefused},
                {ListCommand::Delete, row.deleteRefused}};
            for (const auto& [command, refused] : commands) {
                if (!refused)
                    continue;
                if (page->List())
                    page->List()->SelectAllRows();
                log.Clear();
                for (int i = 0; i < 4; ++i)
                    log.Answer(IDNO);
                page->RunCommand(command);
                EXPECT_EQ(log.Texts().contains(QString::fromUtf16(refused)), !mayAll)
                    << static_cast<int>(command) << " " << log.Texts().join(u" / "_s).toStdString();
            }
            made.reset();
        }
    }
}

TEST_F(VisibilityTableTest, EveryRegisteredListOfAModuleHasItsRow)
{
    // The views of the modules built so far that are list pages, and every customer tab that is
    // one, read a row of the table.
    int rows = 0;
    for (const ListRightsRow& row : ListRightsTable()) {
        ++rows;
        if (row.place == ListPlace::View) {
            EXPECT_TRUE(IsViewClassRegistered(QString::fromUtf16(row.key)))
                << QString::fromUtf16(row.key).toStdString();
        }
        if (row.place == ListPlace::CustomerTab) {
            EXPECT_TRUE(IsCustomerTabPageRegistered(QString::fromUtf16(row.key)));
        }
        if (row.place == ListPlace::ProductTab) {
            EXPECT_TRUE(IsProductTabPageRegistered(QString::fromUtf16(row.key)));
        }
    }
    EXPECT_GT(rows, 0);
}

} // namespace
