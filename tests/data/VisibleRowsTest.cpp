/*
 * Checks the SQL conditions that decide which rows the current user may see, and the right to see
 * cost prices. Most tests run the built condition against real rows and compare what comes back,
 * so that quoting, wildcards and operator order are tested as the database applies them. The user
 * is the global g_currentUser, which tests fill in before building a filter and TearDown resets.
 * The last two tests cover name lists stored in one text column, in two different layouts.
 */
#include "QuickDbTest.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"

#include <QStringList>

namespace {

class VisibleRowsTest : public QuickDbTest
{
protected:
    // The user is global, so without this reset the rights of one test would carry over into the
    // next.
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo();
        QuickDbTest::TearDown();
    }

    // The values of column col of every row of table that pass the condition, sorted.
    static QStringList Passing(const QString& table, const QString& col, const SqlCondition& c)
    {
        // Table and column names cannot be bound as parameters and are put into the text, while
        // the condition's values stay bound. An empty condition adds no "where" and so lets every
        // row through.
        QString sql = QStringLiteral("select %1 as v from %2").arg(col, table);
        if (!c.isEmpty())
            sql += QStringLiteral(" where ") + c.sql;
        EXPECT_TRUE(g_localDb.ExecQuery(sql, c.params)) << g_localDb.LastError().toStdString();
        QStringList values;
        if (g_localDb.GetRowCount() > 0) {
            while (!g_localDb.IsEof()) {
                QString v;
                g_localDb.GetStringField(QStringLiteral("v"), &v);
                values << v;
                g_localDb.NextRow();
            }
        }
        // The query has no "order by", so the values are sorted here and expected lists have to be
        // sorted the same way.
        values.sort();
        return values;
    }

    static void AddCustomer(const QString& seller, const QString& isshare = {})
    {
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into customers (seller, isshare) values (?, ?)"),
                                    {seller, isshare}),
                  1);
    }
};

DeptMemberInfo Member(const QString& name)
{
    DeptMemberInfo m;
    m.name = name;
    return m;
}

} // namespace

TEST_F(VisibleRowsTest, ScopesSelectTheRowsOfTheirMembers)
{
    const QString zhang = QStringLiteral("张三");
    const QString li = QStringLiteral("李四");
    const QString wang = QStringLiteral("王五");
    const QString quoted = QStringLiteral("O'Neil_%");
    for (const QString& s : {zhang, li, wang, quoted, QString()})
        AddCustomer(s);
    AddCustomer(QStringLiteral("O'NeilX%")); // '_' of a name must not act as a wildcard

    struct Case
    {
        const char* what;
        // -1 is the administrator, who sees everything even with both flags off.
        int rightId;
        QString name;
        int departmentId;
        std::vector<DeptMemberInfo> visible;
        bool seeAll;
        bool seeDept;
        QStringList expected;
    };
    const QStringList all = [&] {
        QStringList l{zhang, li, wang, quoted, QString(), QStringLiteral("O'NeilX%")};
        l.sort();
        return l;
    }();
    // Without the department flag, or with department 0, the member list is ignored and the user's
    // own name decides. An empty member list, or one with just an empty name, also falls back to
    // the own rows and never widens to all. The name O'Neil_% has to find its own row but not
    // O'NeilX%, which it would match as a LIKE pattern.
    const std::vector<Case> cases = {
        {"administrator sees every row whatever the flags", -1, zhang, 3, {}, false, false, all},
        {"see-all right", 5, zhang, 3, {}, true, false, all},
        {"member without department right", 5, zhang, 3, {Member(li)}, false, false, {zhang}},
        {"department right without a department", 5, li, 0, {Member(zhang)}, false, true, {li}},
        {"department scope", 5, zhang, 3, {Member(zhang), Member(li)}, false, true, QStringList{li, zhang}},
        {"empty scope fails closed to the own rows", 5, wang, 3, {}, false, true, {wang}},
        {"scope of empty names fails closed", 5, wang, 3, {Member(QString())}, false, true, {wang}},
        {"quotes and wildcards in a name are plain text", 5, quoted, 0, {}, false, false, {quoted}},
        {"a user without a name sees nothing", 5, QString(), 0, {}, false, false, {}},
    };
    for (const Case& c : cases) {
        // Starts each case from a default user, so no field is left over from the case before.
        g_currentUser = CurrentUserInfo();
        g_currentUser.rightId = c.rightId;
        g_currentUser.name = c.name;
        g_currentUser.departmentId = c.departmentId;
        g_currentUser.visibleMembers = c.visible;
        const SqlCondition cond =
            BuildVisibleRowsFilter(QStringLiteral("customers.seller"), c.seeAll, c.seeDept);
        if (!cond.isEmpty()) {
            // The outer brackets let a caller join the filter to other conditions with "and".
            EXPECT_TRUE(cond.sql.startsWith(QLatin1Char('(')) && cond.sql.endsWith(QLatin1Char(')')))
                << c.what;
            // The name must be bound as a parameter and not appear in the SQL text. Every string
            // contains the empty string, so a user without a name needs another text to search
            // for.
            EXPECT_FALSE(cond.sql.contains(c.name.isEmpty() ? QStringLiteral("@@") : c.name)) << c.what;
        }
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(
            Passing(QStringLiteral("customers"), QStringLiteral("seller"), cond).join(u'|').toStdString(),
            expected.join(u'|').toStdString())
            << c.what;
    }
}

TEST_F(VisibleRowsTest, JoinsSafelyWithOtherConditions)
{
    AddCustomer(QStringLiteral("A"));
    AddCustomer(QStringLiteral("B"));
    AddCustomer(QStringLiteral("C"));
    g_currentUser.rightId = 2;
    g_currentUser.name = QStringLiteral("A");
    g_currentUser.departmentId = 1;
    g_currentUser.visibleMembers = {Member(QStringLiteral("A")), Member(QStringLiteral("B"))};
    // "x and <filter>" must not leak C through an unparenthesised "or".
    const SqlCondition c = SqlCondition{QStringLiteral("seller != ?"), {QStringLiteral("B")}} &&
                           BuildVisibleRowsFilter(QStringLiteral("seller"), false, true);
    // The filter admits A and B, and the first condition then removes B. In "x and a or b" without
    // brackets the "and" binds first, and B would come back through the "or".
    EXPECT_EQ(Passing(QStringLiteral("customers"), QStringLiteral("seller"), c),
              QStringList{QStringLiteral("A")});
}

TEST_F(VisibleRowsTest, ColumnThatIsNoPlainNameMatchesNothing)
{
    AddCustomer(QStringLiteral("A"));
    g_currentUser.rightId = 2;
    g_currentUser.name = QStringLiteral("A");
    // The column becomes part of the SQL text, so anything but a plain name, with or without its
    // table, must yield a condition that no row meets. Pasted in as it stands, "or 1=1" would
    // select the row of A.
    const SqlCondition c = BuildVisibleRowsFilter(QStringLiteral("seller or 1=1"), false, false);
    EXPECT_TRUE(Passing(QStringLiteral("customers"), QStringLiteral("seller"), c).isEmpty());
}

TEST_F(VisibleRowsTest, CostPriceForAdministratorOrFlag)
{
    // The default user is neither administrator nor holder of the right. The two are then tried
    // one at a time, as either is enough.
    EXPECT_FALSE(CanSeeCostPrice());
    g_currentUser.rightId = -1;
    EXPECT_TRUE(CanSeeCostPrice());
    g_currentUser.rightId = 4;
    g_currentUser.rights.viewCostPrice = 1;
    EXPECT_TRUE(CanSeeCostPrice());
}

TEST_F(VisibleRowsTest, ShareListsMatchWholeNamesOnly)
{
    // In this layout a semicolon follows each name and nothing precedes the first one, so a name
    // may begin at the start of the text or after another's semicolon.
    AddCustomer(QStringLiteral("s1"), QStringLiteral("张三;李四;"));
    AddCustomer(QStringLiteral("s2"), QStringLiteral("a%b;"));
    AddCustomer(QStringLiteral("s3"), QStringLiteral("axxb;"));
    AddCustomer(QStringLiteral("s4"), QStringLiteral("A_C;"));
    AddCustomer(QStringLiteral("s5"), QStringLiteral("ABC;张三丰;"));
    AddCustomer(QStringLiteral("s6"), QString());

    struct Case
    {
        QString name;
        QStringList sellers;
    };
    // 张三 must not find 张三丰 in s5, and 三 must not find the end of 张三 in s1, so both ends of a name
    // have to be checked. "a%b" finds s2 but not axxb, and "A_C" finds s4 but not ABC, because
    // wildcards count as plain characters. An empty name matches no list.
    const std::vector<Case> cases = {
        {QStringLiteral("张三"), {QStringLiteral("s1")}},
        {QStringLiteral("李四"), {QStringLiteral("s1")}},
        {QStringLiteral("a%b"), {QStringLiteral("s2")}},
        {QStringLiteral("A_C"), {QStringLiteral("s4")}},
        {QStringLiteral("abc"), {QStringLiteral("s5")}}, // names compare ignoring case
        {QStringLiteral("%"), {}},
        {QStringLiteral("三"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passing(QStringLiteral("customers"), QStringLiteral("seller"),
                          BuildShareListCondition(QStringLiteral("isshare"), c.name)),
                  c.sellers)
            << c.name.toStdString();
}

TEST_F(VisibleRowsTest, EnclosedListsMatchWholeNamesOnly)
{
    const auto add = [](const QString& acc, const QString& look) {
        ASSERT_EQ(
            g_localDb.ExecSql(QStringLiteral("insert into bankaccinfo (accname, lookpersion) values (?, ?)"),
                              {acc, look}),
            1);
    };
    // Here each name has a semicolon on both sides, so two stand between neighbours and a search
    // for ";name;" fits the first name as well as the last.
    add(QStringLiteral("k1"), QStringLiteral(";张三;;李四;"));
    add(QStringLiteral("k2"), QStringLiteral(";a_b;"));
    add(QStringLiteral("k3"), QStringLiteral(";axb;"));
    const auto match = [&](const QString& name) {
        return Passing(QStringLiteral("bankaccinfo"), QStringLiteral("accname"),
                       BuildEnclosedListCondition(QStringLiteral("lookpersion"), name));
    };
    EXPECT_EQ(match(QStringLiteral("李四")), QStringList{QStringLiteral("k1")});
    // The underscore is matched literally, so k3 with axb stays out; upper and lower case make no
    // difference, as the next check shows.
    EXPECT_EQ(match(QStringLiteral("a_b")), QStringList{QStringLiteral("k2")});
    EXPECT_EQ(match(QStringLiteral("A_B")), QStringList{QStringLiteral("k2")});
    // A part of a name is no match, and a lone % must not act as "anything".
    EXPECT_TRUE(match(QStringLiteral("张")).isEmpty());
    EXPECT_TRUE(match(QStringLiteral("%")).isEmpty());
}
