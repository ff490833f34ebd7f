/*
 * Exercises the local SQLite layer: opening and creating the schema, bound values, error
 * reporting, nested transactions, file locks and date conditions, and finally the raw wrapper
 * classes. The fixture cases share g_localDb, whose current result, last error and transaction
 * state carry over from one call to the next, so the order of statements matters. ExecQuery puts a
 * result in place and the field getters read its current row. CLocalDatabase answers failures with
 * a return value and LastError, while the CSqliteDatabase classes beneath throw. Where another
 * process is needed, a second raw connection to the same file plays it.
 */
#include "data/LocalDatabase.h"
#include "data/Schema.h"
#include "data/SharedHelpers.h"
#include "platform/Clock.h"
#include "support/Fixtures.h"

#include "QueryText.h"

#include <QFile>

using DatabaseOpenTest = TempAppDirTest;

namespace {
// SQLite creates sqlite_sequence by itself for autoincrement columns, so it is left out to keep
// the number comparable with the schema list. The query replaces the current result of g_localDb,
// and an earlier one can't be read after this call.
int CountTables()
{
    EXPECT_TRUE(g_localDb.ExecQuery(
        QStringLiteral("select name from sqlite_master where type='table' and name<>'sqlite_sequence'")));
    return g_localDb.GetRowCount();
}
} // namespace

TEST_F(DatabaseOpenTest, EmptyFolderCreatesEveryTableAndReadsAsNew)
{
    QString error;
    ASSERT_TRUE(g_localDb.Open(&error)) << error.toStdString();
    EXPECT_TRUE(g_localDb.TableCreated());
    EXPECT_EQ(CountTables(), 89);
    EXPECT_EQ(SchemaTables().size(), 89u);
    // Pinned because the steps below drop this table by name, relying on it being the last in the
    // list.
    EXPECT_EQ(QString::fromUtf16(SchemaTables().back().name), QStringLiteral("treeguidshow"));

    // Opening again without closing is allowed. All tables exist by now, so the flag must go back
    // to false instead of keeping the first answer.
    ASSERT_TRUE(g_localDb.Open(&error));
    EXPECT_FALSE(g_localDb.TableCreated());

    // A file missing only the last table reads as new; one missing another table does not.
    ASSERT_GT(
        g_localDb.ExecSql(QStringLiteral("insert into members(account) values(?)"), {QStringLiteral("a")}),
        0);
    g_localDb.ExecSql(QStringLiteral("drop table treeguidshow"));
    ASSERT_TRUE(g_localDb.Open(&error));
    EXPECT_TRUE(g_localDb.TableCreated());
    // This table is silently created again by the next Open, as the count of 89 shows, although
    // the file does not read as new.
    g_localDb.ExecSql(QStringLiteral("drop table msgmodel"));
    ASSERT_TRUE(g_localDb.Open(&error));
    EXPECT_FALSE(g_localDb.TableCreated());
    EXPECT_EQ(CountTables(), 89);
    // Existing rows survive reopening.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select account from members")));
    EXPECT_EQ(g_localDb.GetRowCount(), 1);
}

TEST_F(DatabaseOpenTest, EmptyPathAndFailedTableAreReported)
{
    QString error;
    // A path made only of blanks counts as empty.
    g_localDb.SetPath(QStringLiteral("  "));
    EXPECT_FALSE(g_localDb.Open(&error));
    EXPECT_EQ(error, QStringLiteral("数据库路径为空"));

    // A view squatting on a table's name makes that table fail; nothing of the attempt stays.
    g_localDb.SetPath(AppDir() + QStringLiteral("/data.db"));
    {
        // The inner block ends the raw object's life before g_localDb opens the same file. Tables
        // and views share one namespace in SQLite, so the view stands in the way of the customers
        // table.
        CSqliteDatabase raw;
        raw.Open(AppDir() + QStringLiteral("/data.db"));
        raw.ExecDml(QStringLiteral("create view customers as select 1 as x"));
    }
    EXPECT_FALSE(g_localDb.Open(&error));
    EXPECT_EQ(error, QStringLiteral("创建客户表失败"));
    {
        CSqliteDatabase raw;
        raw.Open(AppDir() + QStringLiteral("/data.db"));
        EXPECT_FALSE(raw.TableExists(QStringLiteral("members"))); // rolled back
        raw.ExecDml(QStringLiteral("drop view customers"));
    }
    // With the view gone the same object can simply try again. The file still reads as new,
    // because the failed attempt left no tables behind.
    EXPECT_TRUE(g_localDb.Open(&error)) << error.toStdString();
    EXPECT_TRUE(g_localDb.TableCreated());
}

// Each insert names a single column, so the values read back afterwards are those the schema
// itself fills in.
TEST_F(DatabaseOpenTest, DefaultsOfTheSchema)
{
    QString error;
    ASSERT_TRUE(g_localDb.Open(&error));
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into members(account) values('a')")), 0);
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into transactionlog(customerid) values(1)")), 0);
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into product(productname) values('p')")), 0);
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into memberreport(reporttype) values(1)")), 0);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select sex, memberid from members")));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    QString sex;
    g_localDb.GetStringField(QStringLiteral("sex"), &sex);
    EXPECT_EQ(sex, QStringLiteral("男"));
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select ispaid from transactionlog")));
    g_localDb.GetRowCount();
    int ispaid = 0;
    g_localDb.GetIntField(QStringLiteral("ispaid"), &ispaid);
    EXPECT_EQ(ispaid, 1);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select costprice from product")));
    g_localDb.GetRowCount();
    // The starting values differ from the expected ones, so the checks can pass only if the
    // getters really write to them.
    double cost = -1;
    QString costText = QStringLiteral("x");
    g_localDb.GetFloatField(QStringLiteral("costprice"), &cost);
    g_localDb.GetStringField(QStringLiteral("costprice"), &costText);
    EXPECT_EQ(cost, 0.0);
    // Zero as a number but empty as text means that the column holds null or an empty string; a
    // stored zero would read as a digit here.
    EXPECT_EQ(costText, QString());
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select nextplanbegtime from memberreport")));
    g_localDb.GetRowCount();
    QString next;
    g_localDb.GetStringField(QStringLiteral("nextplanbegtime"), &next);
    EXPECT_EQ(next, QStringLiteral("0"));
}

// Gives these cases a suite name of their own. They use g_localDb at once, relying on DbTest to
// have opened it with the full schema.
class LocalDatabaseTest : public DbTest
{
};

TEST_F(LocalDatabaseTest, BadInputRoundTripsUnchanged)
{
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("100%"),
        QStringLiteral("a_b"),
        QStringLiteral("back\\slash"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("'); drop table customers; --"),
        QString(QStringLiteral("中文客户")).repeated(2600), // about 10 KB of Chinese text
        QChar(0xFEFF) + QStringLiteral("报价.pdf"),         // a byte-order mark first: a character too
    };
    for (const QString& v : values) {
        ASSERT_EQ(g_localDb.ExecSql(
                      QStringLiteral("insert into customers(companyname, summary) values(?, ?)"), {v, v}),
                  1);
        // Has to be read before the next insert, which would replace it.
        const qint64 id = GetLastInsertId();
        ASSERT_TRUE(g_localDb.ExecQuery(
            QStringLiteral("select companyname, summary from customers where customerid=?"), {id}));
        ASSERT_EQ(g_localDb.GetRowCount(), 1);
        QString a, b;
        g_localDb.GetStringField(QStringLiteral("companyname"), &a);
        g_localDb.GetStringField(QStringLiteral("summary"), &b);
        EXPECT_EQ(a, v);
        EXPECT_EQ(b, v);
        // The value matches itself and nothing else when used in a condition.
        ASSERT_TRUE(
            g_localDb.ExecQuery(QStringLiteral("select customerid from customers where companyname=?"), {v}));
        EXPECT_EQ(g_localDb.GetRowCount(), 1);
    }
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select count(*) as n from customers")));
    int n = 0;
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    // One row per value, which also shows that the text containing "drop table" was stored as data
    // and not run.
    EXPECT_EQ(n, static_cast<int>(std::size(values)));
}

TEST_F(LocalDatabaseTest, MisuseIsReportedNotRaised)
{
    // Every entry of the database object answers misuse with an empty result and the designed
    // text in LastError(): nothing may raise into the event loop.
    CLocalDatabase fresh;
    // Reading without a result and running without a connection are told apart: the getters and
    // GetRowCount report this text, while ExecQuery reports that the database is not open.
    const QString noResult = QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_NO_THROW(EXPECT_TRUE(fresh.IsEof()));
    EXPECT_EQ(fresh.LastError(), noResult);
    // Non-empty starting values make it visible that a failed getter resets its output instead of
    // leaving it alone.
    int i = 7;
    double d = 7;
    QString s = QStringLiteral("x");
    EXPECT_NO_THROW(fresh.NextRow());
    EXPECT_NO_THROW(fresh.GetIntField(QStringLiteral("a"), &i));
    EXPECT_NO_THROW(fresh.GetFloatField(QStringLiteral("a"), &d));
    EXPECT_NO_THROW(fresh.GetStringField(QStringLiteral("a"), &s));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(fresh.GetRowCount(), 0);
    EXPECT_EQ(fresh.LastError(), noResult);
    EXPECT_FALSE(fresh.ExecQuery(QStringLiteral("select 1")));
    EXPECT_EQ(fresh.LastError(), QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Database not open"));
    EXPECT_EQ(fresh.ExecSql(QStringLiteral("select 1")), 0);
    EXPECT_EQ(fresh.BeginTransaction(), 0);
    EXPECT_EQ(fresh.CommitTransaction(), 0);
    EXPECT_EQ(fresh.RollbackTransaction(), 0);

    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('a'), ('b')")), 0);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select storageid, storagename from storage")));
    EXPECT_EQ(g_localDb.GetRowCount(), 2);
    EXPECT_EQ(g_localDb.GetRowCount(), 2); // asked again: the rows are still there
    // Result columns are matched by exact case, unlike names inside SQL. The failed read does not
    // move or drop the result, so the correctly spelled name still gets the first row.
    EXPECT_NO_THROW(g_localDb.GetStringField(QStringLiteral("StorageName"), &s));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(g_localDb.LastError(),
              QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Invalid field name requested"));
    g_localDb.GetStringField(QStringLiteral("storagename"), &s);
    EXPECT_EQ(s, QStringLiteral("a"));
    // A rejected statement returns false / 0 and leaves the current result in place.
    EXPECT_FALSE(g_localDb.ExecQuery(QStringLiteral("select nosuchcolumn from customers")));
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into nosuchtable values(1)")), 0);
    EXPECT_FALSE(g_localDb.IsEof());
    // The result has two rows: the first step reaches the second row, the next one passes the end,
    // and a further step at the end changes nothing.
    g_localDb.NextRow();
    g_localDb.NextRow();
    EXPECT_TRUE(g_localDb.IsEof());
    g_localDb.NextRow();
    EXPECT_TRUE(g_localDb.IsEof());
}

TEST_F(LocalDatabaseTest, EngineTextIsKeptWhenAStatementDoesNotCompile)
{
    EXPECT_FALSE(g_localDb.ExecQuery(QStringLiteral("selec nonsense")));
    // The code name and number are put in front, and SQLite's own message follows unchanged.
    EXPECT_EQ(g_localDb.LastError(), QStringLiteral("SQLITE_ERROR[1]: near \"selec\": syntax error"));
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into customers(nosuchcolumn) values(1)")), 0);
    EXPECT_EQ(g_localDb.LastError(),
              QStringLiteral("SQLITE_ERROR[1]: table customers has no column named nosuchcolumn"));
}

TEST_F(LocalDatabaseTest, WrongNumberOfValuesIsAFailureNamingTheStatement)
{
    // The error member holds only the part after the common prefix. It reads "values given for
    // placeholders found", followed by the statement concerned.
    struct Case
    {
        const char* sql;
        QVariantList params;
        const char* error;
    } cases[] = {
        {"insert into storage(storagename, canprocpersion) values(?, ?)",
         {QStringLiteral("a")},
         "1 for 2 placeholders in: insert into storage(storagename, canprocpersion) values(?, ?)"},
        {"insert into storage(storagename) values(?)",
         {QStringLiteral("a"), QStringLiteral("b")},
         "2 for 1 placeholders in: insert into storage(storagename) values(?)"},
        {"insert into storage(storagename) values('x')",
         {QStringLiteral("a")},
         "1 for 0 placeholders in: insert into storage(storagename) values('x')"},
        // Two statements: the values run out in the first, or one is left over after the second.
        {"insert into storage(storagename) values(?); insert into storage(storagename) values(?)",
         {},
         "0 for 1 placeholders in: insert into storage(storagename) values(?);"},
        {"insert into storage(storagename) values(?); insert into storage(storagename) values(?)",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         "3 for 2 placeholders in: insert into storage(storagename) values(?)"},
    };
    // Statements of one text run in turn, and the placeholder count adds up as they are reached.
    // With no values the first statement already fails, so it is reported as "0 for 1" with its
    // semicolon. With three values both statements can be served, and the one left over is noticed
    // only at the second, giving "3 for 2".
    for (const Case& c : cases) {
        EXPECT_EQ(g_localDb.ExecSql(QString::fromUtf8(c.sql), c.params), 0) << c.sql;
        EXPECT_EQ(g_localDb.LastError(),
                  QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Wrong number of bound values: ") +
                      QString::fromUtf8(c.error))
            << c.sql;
    }
    // Nothing ran but the first statement of the last text, before the count was known.
    EXPECT_EQ(FirstRowText(QStringLiteral("select group_concat(storagename) as v from storage"),
                           {QStringLiteral("v")}),
              QStringLiteral("a"));
    EXPECT_FALSE(g_localDb.ExecQuery(QStringLiteral("select * from storage where storagename = ?")));
    EXPECT_EQ(g_localDb.LastError(),
              QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Wrong number of bound values: 0 "
                             "for 1 placeholders in: select * from storage where "
                             "storagename = ?"));
    // A surplus value is refused for queries too, not just a missing one.
    EXPECT_FALSE(g_localDb.ExecQuery(QStringLiteral("select * from storage"), {1}));
    // The same check sits in the raw wrapper, where it throws instead of returning false.
    CSqliteDatabase raw;
    raw.Open(QStringLiteral(":memory:"));
    EXPECT_THROW(raw.ExecQuery(QStringLiteral("select ?")), CSqliteException);
    EXPECT_EQ(raw.ExecScalar(QStringLiteral("select ?"), {5}), 5);
}

TEST_F(LocalDatabaseTest, NullReadsAsZeroAndEmpty)
{
    // The table is empty, but aggregates without a group by always yield exactly one row, here
    // with null in every column. That is why one row is expected, and why the getters have nulls
    // to convert.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral(
        "select sum(accbalance) as total, max(companyname) as name, null as n from customers")));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    double total = -1;
    QString name = QStringLiteral("x");
    int n = -1;
    g_localDb.GetFloatField(QStringLiteral("total"), &total);
    g_localDb.GetStringField(QStringLiteral("name"), &name);
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    EXPECT_EQ(total, 0.0);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(n, 0);
    g_localDb.NextRow();
    EXPECT_TRUE(g_localDb.IsEof());
}

TEST_F(LocalDatabaseTest, TwoStatementsInOneExecSqlAndQueryRunsOnce)
{
    // Values are dealt out from left to right across the statements: one to each insert, and the
    // last two to the update.
    const int changed = g_localDb.ExecSql(
        QStringLiteral("insert into storage(storagename) values(?); insert into storage(storagename) "
                       "values(?); update storage set canprocpersion=? where storagename=?"),
        {QStringLiteral("一号库"), QStringLiteral("二号库"), QStringLiteral("备注"),
         QStringLiteral("二号库")});
    // Three rows are touched in all (two inserts, one update), but only the update's single row is
    // reported. A caller can't use this number to confirm the earlier statements.
    EXPECT_EQ(changed, 1) << g_localDb.LastError().toStdString(); // the change count of the last statement
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select storagename from storage order by storageid")));
    EXPECT_EQ(g_localDb.GetRowCount(), 2);

    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("insert into customers(accbalance) values(10)")), 0);
    // ExecQuery also accepts a statement that returns no rows. It must run exactly once: 10 + 5 =
    // 15, whereas a second run, for counting rows say, would give 20.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("update customers set accbalance = accbalance + 5")));
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select accbalance from customers")));
    g_localDb.GetRowCount();
    double balance = 0;
    g_localDb.GetFloatField(QStringLiteral("accbalance"), &balance);
    EXPECT_EQ(balance, 15.0);
}

TEST_F(LocalDatabaseTest, ColumnNamesFollowTheSchemaWhoeverChangesIt)
{
    // Look-ups are kept between calls: a column added or dropped since, by this connection or
    // another, must still be seen.
    const QString table = QStringLiteral("storage");
    // The look-up ignores case and returns the column in the spelling of the schema; an unknown
    // column gives an empty string.
    EXPECT_EQ(TableColumnName(table, QStringLiteral("StorageName")), QStringLiteral("storagename"));
    EXPECT_EQ(TableColumnName(table, QStringLiteral("Shelf")), QString());
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table storage add column shelf varchar(20)")));
    EXPECT_EQ(TableColumnName(table, QStringLiteral("Shelf")), QStringLiteral("shelf"));

    CSqliteDatabase other;
    other.Open(g_localDb.Path());
    // This change does not pass through g_localDb, so kept look-ups can't be refreshed just by
    // watching its own statements.
    other.ExecDml(QStringLiteral("alter table storage add column Bin varchar(20)"));
    EXPECT_EQ(TableColumnName(table, QStringLiteral("bin")), QStringLiteral("Bin"));
    other.ExecDml(QStringLiteral("alter table storage drop column shelf"));
    EXPECT_EQ(TableColumnName(table, QStringLiteral("Shelf")), QString());
}

TEST_F(LocalDatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        DbTransaction t;
        g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('a')"));
        {
            // Guards nest. Leaving this block without Commit undoes only the inner row 'b', and
            // the outer guard can still commit 'a'.
            DbTransaction inner;
            g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('b')"));
        } // inner rolled back
        ASSERT_TRUE(t.Commit());
    }
    {
        // Left without Commit, so the destructor rolls 'c' back and only 'a' remains.
        DbTransaction t;
        g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('c')"));
    }
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select storagename from storage")));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    QString name;
    g_localDb.GetStringField(QStringLiteral("storagename"), &name);
    EXPECT_EQ(name, QStringLiteral("a"));
}

TEST_F(LocalDatabaseTest, FailedCommitRollsBackAndLeavesTheConnectionUsable)
{
    // A deferred foreign key is checked only when the transaction commits.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral(
        "pragma foreign_keys = on; create table bill(id integer primary key); create table line(id integer "
        "primary key, billid int references bill(id) deferrable initially deferred)")));
    {
        DbTransaction t;
        ASSERT_TRUE(t.ok());
        // No bill 42 exists, yet the insert succeeds, since the deferred key is not checked before
        // the commit.
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into line(billid) values(?)"), {42}), 1);
        EXPECT_FALSE(t.Commit());
        EXPECT_FALSE(t.Commit()); // asked again: still the same answer
    }
    // Still the text of the failed commit: neither the second Commit nor the guard's own clean-up
    // has replaced it, so callers may read it after the guard is gone.
    EXPECT_EQ(g_localDb.LastError(), QStringLiteral("SQLITE_CONSTRAINT[19]: FOREIGN KEY constraint failed"));
    EXPECT_EQ(RowsIn(QStringLiteral("line")), 0);
    // The next transaction begins and commits as usual.
    {
        DbTransaction t;
        ASSERT_TRUE(t.ok()) << g_localDb.LastError().toStdString();
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into bill(id) values(?)"), {42}), 1);
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into line(billid) values(?)"), {42}), 1);
        EXPECT_TRUE(t.Commit());
    }
    EXPECT_EQ(RowsIn(QStringLiteral("line")), 1);

    // A failing commit of an inner level inside an outer one: only the outer commit checks, and
    // its failure takes the inner level's rows with it.
    {
        DbTransaction outer;
        ASSERT_TRUE(g_localDb.ExecSql(QStringLiteral("insert into bill(id) values(?)"), {7}));
        {
            DbTransaction inner;
            ASSERT_TRUE(inner.ok());
            ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into line(billid) values(?)"), {99}), 1);
            // An inner Commit returning true is therefore not final; only the result of the
            // outermost one tells whether the rows are stored.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_FALSE(outer.Commit());
    }
    // Only bill 42 and its line from the previous block remain. Bill 7 was valid in itself, but is
    // lost together with the line that referred to 99.
    EXPECT_EQ(RowsIn(QStringLiteral("bill")), 1);
    EXPECT_EQ(RowsIn(QStringLiteral("line")), 1);
    // Shows that the nesting depth is back to zero after the failure; a leftover level would spoil
    // this begin or commit.
    DbTransaction again;
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.Commit());
}

TEST_F(LocalDatabaseTest, AFailedBeginRefusesTheStatementsOfItsGuard)
{
    // Someone else's transaction is open: our begin fails, and nothing inside the guard may be
    // written outside a transaction of its own.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("begin")));
    {
        DbTransaction t;
        EXPECT_FALSE(t.ok());
        EXPECT_EQ(g_localDb.LastError(),
                  QStringLiteral("SQLITE_ERROR[1]: cannot start a transaction within a transaction"));
        // The connection itself would accept this insert as part of the foreign transaction. The
        // refusal comes from the failed guard and lasts as long as the guard lives.
        EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('a')")), 0);
        EXPECT_FALSE(g_localDb.ExecQuery(QStringLiteral("select * from storage")));
        {
            // A guard inside a failed one fails as well, so code that checks only its own guard
            // still notices.
            DbTransaction inner;
            EXPECT_FALSE(inner.ok());
            EXPECT_FALSE(inner.Commit());
        }
        // Tried again after the inner guard has ended, because its destructor must not lift the
        // refusal that belongs to the outer one.
        EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('b')")), 0);
        EXPECT_FALSE(t.Commit());
    }
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("rollback")));
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 0);
    // Once the foreign transaction and the failed guard are both gone, a new guard works without
    // reopening the database.
    DbTransaction t;
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('c')")), 1);
    EXPECT_TRUE(t.Commit());
}

TEST_F(LocalDatabaseTest, ATransactionTheEngineDroppedTakesTheRestOfItsStatementsWithIt)
{
    // raise(rollback) ends the whole transaction; what follows must not be stored on its own.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral(
        "create trigger drop_all before insert on storage when new.storagename = 'bad' begin select "
        "raise(rollback, 'refused'); end")));
    {
        // Inserting 'bad' fires the trigger, which also undoes 'a' and leaves SQLite outside any
        // transaction. Without the refusal, 'b' would then be stored at once by itself although
        // the guard's Commit fails.
        DbTransaction t;
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('a')")), 1);
        EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('bad')")), 0);
        EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('b')")), 0);
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 0);
    // The refusal ends with the guard, so this one starts afresh and 'c' becomes the only row.
    DbTransaction t;
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('c')")), 1);
    EXPECT_TRUE(t.Commit());
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 1);
}

TEST_F(LocalDatabaseTest, AFileLockedByAnotherProcessFailsSoonWithAPlainText)
{
    // In milliseconds. The blocked write below waits this long before it fails, so the case takes
    // seconds to run.
    EXPECT_EQ(g_localDb.Connection().BusyTimeout(), 2000);
    // A plain sentence for the user comes first, with the engine's code and message in brackets.
    const QString busy = QStringLiteral("数据库正忙，请稍后再试（SQLITE_BUSY[5]: database is locked）");
    CSqliteDatabase other;
    other.Open(g_localDb.Path());

    // Another connection writes: our write waits the busy timeout and fails; reading goes on.
    other.ExecDml(QStringLiteral("begin immediate; insert into storage(storagename) values('theirs')"));
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('ours')")), 0);
    EXPECT_EQ(g_localDb.LastError(), busy);
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 0);
    other.ExecDml(QStringLiteral("commit"));

    // Another connection reads inside its transaction: our commit cannot take the file, fails,
    // is rolled back, and the connection goes on.
    other.ExecDml(QStringLiteral("begin; select count(*) from storage"));
    {
        // The other connection's select keeps a read lock until its commit. That lets our insert
        // proceed, but not the commit, which needs the file for itself.
        DbTransaction t;
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('ours')")), 1);
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(g_localDb.LastError(), busy);
    other.ExecDml(QStringLiteral("commit"));
    DbTransaction t;
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage(storagename) values('later')")), 1);
    EXPECT_TRUE(t.Commit());
    // Neither attempt to store 'ours' left a row, while the insert made after the lock was gone
    // did.
    EXPECT_EQ(FirstRowText(QStringLiteral("select group_concat(storagename, ',') as v from storage"),
                           {QStringLiteral("v")}),
              QStringLiteral("theirs,later"));

    // At login: the file cannot even be read.
    other.ExecDml(QStringLiteral("begin exclusive"));
    // Opening a database that is already open reads the file again, so it meets the exclusive lock
    // too. The busy text then follows the prefix for a failed opening.
    QString error;
    EXPECT_FALSE(g_localDb.Open(&error));
    EXPECT_EQ(error, QStringLiteral("打开数据库失败: ") + busy);
    other.ExecDml(QStringLiteral("commit"));
    // The failed Open does no lasting harm: the same object opens once the lock is released.
    EXPECT_TRUE(g_localDb.Open(&error)) << error.toStdString();
}

TEST_F(LocalDatabaseTest, DateDiffCountsWholeDays)
{
    // The result is the second day minus the first, and the time of day is ignored. From 31
    // December 10:00 to 1 January 09:00 is less than 24 hours but counts as 1. An empty or
    // unreadable text gives null, written here as an invalid QVariant and read back as empty text.
    struct Case
    {
        const char* a;
        const char* b;
        QVariant expected;
    } cases[] = {
        {"2013-09-10", "2013-09-12 18:30:00", 2}, {"2013-09-12 23:59:59", "2013-09-10 00:00:01", -2},
        {"2012-02-28", "2012-03-01", 2},          {"2013-12-31 10:00:00", "2014-01-01 09:00:00", 1},
        {"", "2013-09-12", QVariant()},           {"bad", "2013-09-12", QVariant()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(g_localDb.ExecQuery(
            QStringLiteral("select datediff('day', ?, ?) as d, datediff('month', ?, ?) as m"),
            {QString::fromUtf8(c.a), QString::fromUtf8(c.b), QString::fromUtf8(c.a),
             QString::fromUtf8(c.b)}));
        g_localDb.GetRowCount();
        QString d, m;
        g_localDb.GetStringField(QStringLiteral("d"), &d);
        g_localDb.GetStringField(QStringLiteral("m"), &m);
        EXPECT_EQ(d, c.expected.isNull() ? QString() : c.expected.toString()) << c.a << " " << c.b;
        EXPECT_EQ(m, d); // the unit is ignored
    }
}

// datediff reads the calendar day a text starts with: the first ten characters of the stored
// form, or a day written without zero padding (as imported rows may hold it).
TEST_F(LocalDatabaseTest, DateDiffReadsTheDayATextStartsWith)
{
    const QDate to(2013, 4, 10);
    // If the first ten characters form a padded date, whatever follows is ignored, even another
    // digit. Otherwise an unpadded day is accepted, but its number must end there: "2013-4-1 9:30"
    // reads as 1 April, whereas "2013-4-123" has no day. A leading blank, a sign, full-width
    // digits, the year 0 and days missing from the calendar are refused.
    const struct
    {
        const char* text;
        QDate day; // invalid: no day
    } cases[] = {
        {"2013-04-01", {2013, 4, 1}},
        {"2013-04-01 08:00:00", {2013, 4, 1}},
        {"2013-04-01x", {2013, 4, 1}},
        {"2013-04-011", {2013, 4, 1}}, // the first ten characters
        {"2013-4-1", {2013, 4, 1}},
        {"2013-04-1", {2013, 4, 1}},
        {"2013-4-1 9:30", {2013, 4, 1}},
        {"2013/4/1", {2013, 4, 1}},
        {"0999-12-31", {999, 12, 31}},
        {"2012-02-29", {2012, 2, 29}},
        {"2013-4-123", {}},
        {"2013-4", {}},
        {"2013-04", {}},
        {" 2013-04-01", {}},
        {"0000-01-01", {}},
        {"2013-02-30", {}},
        {"2013-13-01", {}},
        {"2013-0-1", {}},
        {"２０１３-04-01", {}},
        {"+201-04-01", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.text);
        // The C++ function and the SQL function get the same text, so the two can't drift apart
        // unnoticed. For 1 April the distance to 10 April must be "9".
        EXPECT_EQ(StoredDayOf(a), c.day) << c.text;
        ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select datediff('day', ?, ?) as d"),
                                        {a, to.toString(Qt::ISODate)}));
        g_localDb.GetRowCount();
        QString d;
        g_localDb.GetStringField(QStringLiteral("d"), &d);
        EXPECT_EQ(d, c.day.isValid() ? QString::number(c.day.daysTo(to)) : QString()) << c.text;
    }
}

TEST_F(LocalDatabaseTest, BuildDateConditionKinds)
{
    // Turns the X of a condition into a placeholder and binds x ahead of the condition's own
    // values. This works only while X occurs once in the SQL and before the other placeholders.
    // The truth value comes back as the text "1" or "0".
    auto eval = [](const SqlCondition& c, const QString& x) {
        const QString sql = QStringLiteral("select ") +
                            QString(c.sql).replace(QStringLiteral("X"), QStringLiteral("?")) +
                            QStringLiteral(" as r");
        QVariantList params{x};
        params += c.params;
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params)) << sql.toStdString();
        g_localDb.GetRowCount();
        QString r;
        g_localDb.GetStringField(QStringLiteral("r"), &r);
        return r;
    };
    // Kind 0 takes two operands; here both are bound.
    SqlCondition days = BuildDateCondition(QStringLiteral("?"), QStringLiteral("?"), 0);
    // Kind 0 gives a number rather than a condition: the first operand's day minus the second's,
    // so 12 September against 10 September is 2 and the swapped pair is -2. Note that datediff
    // counts the other way round.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select ") + days.sql + QStringLiteral(" as r"),
                                    {QStringLiteral("2013-09-12 18:30:00"), QStringLiteral("2013-09-10")}));
    g_localDb.GetRowCount();
    double d = 0;
    g_localDb.GetFloatField(QStringLiteral("r"), &d);
    EXPECT_EQ(d, 2.0);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select ") + days.sql + QStringLiteral(" as r"),
                                    {QStringLiteral("2013-09-10"), QStringLiteral("2013-09-12 18:30:00")}));
    g_localDb.GetRowCount();
    g_localDb.GetFloatField(QStringLiteral("r"), &d);
    EXPECT_EQ(d, -2.0);

    // Kind 1 compares weeks starting on Monday, kind 2 months and kind 3 years. So 16 and 22
    // September 2013, a Monday and the Sunday after it, share a week.
    struct Case
    {
        int kind;
        const char* x;
        const char* y;
        const char* expected;
    } cases[] = {
        {2, "2013-09-30", "2013-09-01", "1"}, {2, "2013-09-30", "2013-10-01", "0"},
        {1, "2013-09-15", "2013-09-16", "0"}, // a Sunday and the following Monday
        {1, "2013-09-16", "2013-09-22", "1"}, {3, "2013-01-01", "2013-12-31", "1"},
        {3, "2013-01-01", "2014-01-01", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(BuildDateCondition(QStringLiteral("X"), QString::fromUtf8(c.y), c.kind),
                       QString::fromUtf8(c.x)),
                  QString::fromUtf8(c.expected))
            << c.kind << c.x << c.y;
    // An unknown kind gives an empty condition, not an error, so callers have to test for it.
    EXPECT_TRUE(BuildDateCondition(QStringLiteral("a"), QStringLiteral("b"), 5).isEmpty());
}

TEST_F(LocalDatabaseTest, EveningRecordsStayInTheirDayWeekMonthAndYear)
{
    // The stored times are local times: 20:00 and 23:59 on the last day of a month belong to
    // that month (read as UTC and moved to UTC+8 they fell into the next one).
    for (const char* time : {"2026-04-30 20:00:00", "2026-04-30 23:59:59", "2026-05-01 00:00:00"})
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into customers(addtime) values(?)"),
                                    {QString::fromUtf8(time)}),
                  1);
    // The column name becomes part of the SQL, while the day travels in the condition's
    // parameters; both must be passed on together.
    const auto count = [](int kind, const char* day) {
        const SqlCondition c = BuildDateCondition(QStringLiteral("addtime"), QString::fromUtf8(day), kind);
        return CountOf(QStringLiteral("select count(*) as n from customers where ") + c.sql, c.params);
    };
    // The rows hold two evenings of 30 April and one midnight of 1 May. They fall into two months
    // but a single week, which is why the week of 27 April counts all three.
    struct Case
    {
        int kind;
        const char* day;
        int expected;
    } cases[] = {
        {2, "2026-04-01", 2}, {2, "2026-05-15", 1}, // month
        {1, "2026-04-27", 3}, {1, "2026-04-26", 0}, // week: Monday 27 April to Sunday 3 May
        {3, "2026-01-01", 3}, {3, "2027-01-01", 0}, // year
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.kind, c.day), c.expected) << c.kind << " " << c.day;
    // The last evening of a year stays in it, and of a week too (Sunday 3 May 2026).
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into customers(addtime) values(?), (?)"),
                          {QStringLiteral("2026-12-31 23:59:00"), QStringLiteral("2026-05-03 21:30:00")}),
        2);
    // Shifted forward by eight hours, 23:59 on 31 December would land in 2027, and Sunday 21:30 in
    // the week of Monday 4 May. Zero in both checks shows that no shift takes place.
    EXPECT_EQ(count(3, "2027-06-01"), 0);
    EXPECT_EQ(count(1, "2026-05-04"), 0);
}

TEST(SqliteAccess, ClassesRaiseWithCodeNames)
{
    // Codes without an entry of their own get a general name, so the result can always be printed.
    // 1000 is the wrapper's own code for errors that do not come from SQLite.
    EXPECT_STREQ(GetSqliteCodeName(26), "UNKNOWN_ERROR");
    EXPECT_STREQ(GetSqliteCodeName(1000), "SQLITE_WRAPPER_ERROR");
    EXPECT_STREQ(GetSqliteCodeName(5), "SQLITE_BUSY");
    CSqliteDatabase db;
    try {
        db.ExecDml(QStringLiteral("select 1"));
        FAIL();
    } catch (const CSqliteException& e) {
        EXPECT_EQ(e.errorMessage(), QStringLiteral("SQLITE_WRAPPER_ERROR[1000]: Database not open"));
    }
    db.Open(QStringLiteral(":memory:"));
    db.ExecDml(QStringLiteral("create table t(id integer primary key, name text, v float)"));
    try {
        db.GetTable(QStringLiteral("selec nonsense"));
        FAIL();
    } catch (const CSqliteException& e) {
        EXPECT_EQ(e.errorMessage(), QStringLiteral("SQLITE_ERROR[1]: near \"selec\": syntax error"));
    }
    EXPECT_TRUE(db.TableExists(QStringLiteral("t")));
    // The name is compared by exact case here, although SQLite itself treats t and T as the same
    // table.
    EXPECT_FALSE(db.TableExists(QStringLiteral("T")));
    db.ExecDml(QStringLiteral("insert into t(name, v) values(?, ?)"), {QStringLiteral("a"), 2.5});
    CSqliteQuery q = db.ExecQuery(QStringLiteral("select name, v, null as n from t"));
    // A new query already stands on its first row; NextRow is needed only to go beyond it.
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.GetStringField(QStringLiteral("name")), QStringLiteral("a"));
    EXPECT_EQ(q.GetFloatField(QStringLiteral("v")), 2.5);
    // The default passed in replaces a null, so 7 comes back instead of 0.
    EXPECT_EQ(q.GetIntField(QStringLiteral("n"), 7), 7);
    // The query has three columns, so the valid indexes are 0 to 2.
    EXPECT_THROW(q.FieldDataType(3), CSqliteException);
    EXPECT_THROW(q.GetIntField(QStringLiteral("Name")), CSqliteException);
    q.NextRow();
    EXPECT_TRUE(q.Eof());
    // Past the last row a getter returns the default instead of throwing, whereas an unknown
    // column name does throw.
    EXPECT_EQ(q.GetStringField(QStringLiteral("name"), QStringLiteral("null")), QStringLiteral("null"));
    EXPECT_EQ(db.ExecScalar(QStringLiteral("select count(*) from t")), 1);
    // A scalar needs a row to read, and "where 0" yields none.
    EXPECT_THROW(db.ExecScalar(QStringLiteral("select name from t where 0")), CSqliteException);
    CSqliteTable table = db.GetTable(QStringLiteral("select * from t"));
    EXPECT_EQ(table.NumRows(), 1);
    table.Finalize();
    // Finalize gives up the table's data, and any later use is an error rather than an empty
    // table.
    EXPECT_THROW(table.NumRows(), CSqliteException);
}

TEST(SqliteAccess, EngineConversions)
{
    // The expected values follow SQLite's own conversions: fractions are cut, so 2.75 becomes 2;
    // text counts up to where its number ends, so "12abc" becomes 12; a whole float keeps its
    // decimal as text, "3.0"; null and empty text become zero. The text form also labels a failing
    // row.
    struct Case
    {
        QVariant v;
        int i;
        double f;
        const char* t;
    } cases[] = {
        {QVariant(), 0, 0.0, ""},
        {QVariant::fromValue<qlonglong>(42), 42, 42.0, "42"},
        {QVariant(3.0), 3, 3.0, "3.0"},
        {QVariant(2.75), 2, 2.75, "2.75"},
        {QVariant(QStringLiteral("12abc")), 12, 12.0, "12abc"},
        {QVariant(QStringLiteral("3.7")), 3, 3.7, "3.7"},
        {QVariant(QString()), 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqliteToInt(c.v), c.i) << c.t;
        EXPECT_DOUBLE_EQ(SqliteToFloat(c.v), c.f) << c.t;
        EXPECT_EQ(SqliteToText(c.v), QString::fromUtf8(c.t));
    }
}
