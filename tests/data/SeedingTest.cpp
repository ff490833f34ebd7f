/*
 * Fills an empty database with the default settings rows and checks the outcome: how many rows
 * each table gets, what selected rows contain, and what happens on a repeated or failed run.
 * SeedConfigTables does the whole job and returns 1 for success and 0 for failure, not a number of
 * rows. It fills only tables that are empty, and keeps either all of its inserts or none. The
 * expected counts sit in kSeeded, which the per-table check and the grand total share, while
 * single rows are compared as text joined with bars.
 */
#include "data/Seeding.h"
#include "data/DefaultRows.h"
#include "support/Fixtures.h"

#include "QueryText.h"
#include "QuickDbTest.h"

using SeedingTest = QuickDbTest;

namespace {
// One count serves two checks, because ids must run from 1 without gaps: rows is both the number
// of rows and the highest id.
struct TableCount
{
    const char* table;
    const char* idColumn;
    int rows;
};

// Every settings table a first login fills, with its row count.
constexpr TableCount kSeeded[] = {
    {"listctrlcolumns", "listctrlcolumnsid", 44},
    {"tradecolumns", "listctrlcolumnsid", 29},
    {"ProductContent", "productcontentid", 1},
    {"productcolumn", "productcolumnid", 26},
    {"storage", "storageid", 1},
    {"treeparametes", "treeparametersid", 182},
    {"declarecontactcolumn", "listctrlcolumnsid", 8},
    {"contactrecordcolumn", "contactrecordcolumnid", 29},
    {"gloabset", "gloabsetid", 1},
    {"tradeproductcolumn", "tradeproductcolumnid", 12},
};

// Adds up the rows of all the tables in kSeeded, so a single number shows whether a run added or
// kept anything anywhere. All those tables must exist: a failed count fails the test and adds -1.
int TotalSeededRows()
{
    int total = 0;
    for (const TableCount& t : kSeeded)
        total += RowsIn(QLatin1String(t.table));
    return total;
}
} // namespace

TEST_F(SeedingTest, NewDatabaseGetsEveryDefaultWithIdsFromOne)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    for (const TableCount& t : kSeeded) {
        // Count, lowest and highest id together show that the ids are unbroken. For
        // listctrlcolumns the text must be "44|1|44"; a skipped id would raise the last number
        // above the first.
        const QString sql = QStringLiteral("select count(*) as n, min(%1) as lo, max(%1) as hi from %2")
                                .arg(QLatin1String(t.idColumn), QLatin1String(t.table));
        EXPECT_EQ(FirstRowText(sql, {QStringLiteral("n"), QStringLiteral("lo"), QStringLiteral("hi")}),
                  QStringLiteral("%1|1|%1").arg(t.rows))
            << t.table;
    }
    // The text ends with the bar because the default category has an empty parent name.
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from ProductContent"),
                           {QStringLiteral("contentname"), QStringLiteral("parentname")}),
              QStringLiteral("默认分类|"));
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from storage"), {QStringLiteral("storagename")}),
              QStringLiteral("默认仓库"));
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from gloabset"), {QStringLiteral("querycusttype")}),
              QStringLiteral("0"));
}

TEST_F(SeedingTest, CatalogueRowsAreStoredAsDesigned)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    // Columns are listed with spaces between them and expected holds their values in the same
    // order, joined with bars. An empty value still keeps its place, so two bars in a row or one
    // at the end are meaningful.
    struct Case
    {
        const char* table;
        const char* idColumn;
        int id;
        const char* columns;
        const char* expected;
    };
    const char* customerCols =
        "isshow listctrlcolumnname databasecolumnname columntype isuniq isforce isqueryshow listorigname";
    const char* contactCols =
        "isshow listctrlcolumnname databasecolumnname columntype isuniq isforce origname "
        "asscustomerdbname asscustomername";
    const char* productCols =
        "isshow columnname dbcolumnname columntype isuniq isforce instoragefill asscustomer origcolumnname";
    const char* tradeCols =
        "isshow listctrlcolumnname databasecolumnname columntype isuniq isforce instoragefill "
        "asscustomer origcolumnname assdbcustomer";
    const char* treeCols = "parentname name dbname treetype";
    // The ids chosen include the ends of tables and points where one sort of row gives way to
    // another, such as 26 and 27 in listctrlcolumns, so a row added, lost or moved before them
    // shows up. Custom choice boxes have columntype 1 and custom times 2. Labels count from 1
    // within their sort, but the selfdef numbers of productcolumn run on across sorts: 自定义选择框3 is
    // selfdef8 and 自定义时间2 is selfdef11.
    const Case cases[] = {
        {"listctrlcolumns", "listctrlcolumnsid", 1, customerCols,
         "1|联系人姓名|contactor|0|0|1|1|联系人姓名"},
        {"listctrlcolumns", "listctrlcolumnsid", 2, customerCols, "1|单位名称|companyname|0|1|0|1|单位名称"},
        {"listctrlcolumns", "listctrlcolumnsid", 26, customerCols, "1|备注|summary|0|0|0|1|备注"},
        {"listctrlcolumns", "listctrlcolumnsid", 27, customerCols,
         "0|自定义字符1|selfdef0|0|0|0|0|自定义字符1"},
        {"listctrlcolumns", "listctrlcolumnsid", 40, customerCols,
         "0|自定义选择框6|selfdefcombox5|1|0|0|0|自定义选择框6"},
        {"listctrlcolumns", "listctrlcolumnsid", 44, customerCols,
         "0|自定义时间4|selfdeftime3|2|0|0|0|自定义时间4"},
        {"declarecontactcolumn", "listctrlcolumnsid", 1, "isshow listctrlcolumnname databasecolumnname",
         "1|合同编号|contactno"},
        {"declarecontactcolumn", "listctrlcolumnsid", 8, "isshow listctrlcolumnname databasecolumnname",
         "0||selfdef6"},
        {"contactrecordcolumn", "contactrecordcolumnid", 1, contactCols,
         "1|联系时间|contacttime|2|0|0|联系时间||"},
        {"contactrecordcolumn", "contactrecordcolumnid", 3, contactCols,
         "1|联系人姓名|contactorname|1|0|0|联系人姓名|contactor|联系人姓名"},
        {"contactrecordcolumn", "contactrecordcolumnid", 4, contactCols,
         "1|单位名称|compname|0|0|0|单位名称|companyname|单位名称"},
        {"contactrecordcolumn", "contactrecordcolumnid", 21, contactCols,
         "0|自定义选择框4|selfcomb3|1|0|0|自定义选择框4||"},
        {"contactrecordcolumn", "contactrecordcolumnid", 26, contactCols, "0||contactrecordid|0|0|0|||"},
        {"contactrecordcolumn", "contactrecordcolumnid", 29, contactCols,
         "0|添加时间|addtime|0|0|0|添加时间||"},
        {"productcolumn", "productcolumnid", 1, productCols, "1|图片|productpic|0|0|0|0||图片"},
        {"productcolumn", "productcolumnid", 3, productCols, "1|产品名称|productname|0|0|1|0||产品名称"},
        {"productcolumn", "productcolumnid", 15, productCols, "0|序列号|selfdef0|0|0|0|1||序列号"},
        {"productcolumn", "productcolumnid", 23, productCols,
         "0|自定义选择框3|selfdef8|1|0|0|0||自定义选择框3"},
        {"productcolumn", "productcolumnid", 24, productCols, "0|到期时间|selfdef9|2|0|0|1||到期时间"},
        {"productcolumn", "productcolumnid", 26, productCols, "0|自定义时间2|selfdef11|2|0|0|0||自定义时间2"},
        {"tradecolumns", "listctrlcolumnsid", 4, tradeCols, "1|订单状态|tradestatus|0|0|0|0||订单状态|"},
        {"tradecolumns", "listctrlcolumnsid", 7, tradeCols,
         "1|联系电话|compphone|0|0|0|0|电话|联系电话|phone"},
        {"tradecolumns", "listctrlcolumnsid", 9, tradeCols, "1|地址|addr|0|0|0|0|地址|地址|address"},
        {"tradecolumns", "listctrlcolumnsid", 12, tradeCols,
         "1|已开票金额|checkedmoney|0|0|0|0||已开票金额|"},
        {"tradecolumns", "listctrlcolumnsid", 22, tradeCols, "1|登记人员|recorder|0|0|0|0||登记人员|"},
        {"tradecolumns", "listctrlcolumnsid", 29, tradeCols, "0|自定义时间2|selfdef5|2|0|0|0||自定义时间2|"},
        {"tradeproductcolumn", "tradeproductcolumnid", 1, "isshow dbname columnname origcolumnname",
         "0|selfcost0|税费|税费"},
        {"tradeproductcolumn", "tradeproductcolumnid", 12, "isshow dbname columnname origcolumnname",
         "0|selfrecv5|自定义收入6|自定义收入6"},
        {"treeparametes", "treeparametersid", 1, treeCols, "|客户状态|customerstate|0"},
        {"treeparametes", "treeparametersid", 2, treeCols, "客户状态|潜在客户|customerstate|0"},
        {"treeparametes", "treeparametersid", 89, treeCols, "服务类型|回款提醒|afterserver|13"},
        {"treeparametes", "treeparametersid", 90, treeCols, "|客户管理||14"},
        {"treeparametes", "treeparametersid", 100, treeCols, "|设置||14"},
        {"treeparametes", "treeparametersid", 101, treeCols, "客户管理|客户池||15"},
        {"treeparametes", "treeparametersid", 138, treeCols, "共享客户|共享给别人的客户||16"},
        {"treeparametes", "treeparametersid", 175, treeCols, "我提交的|已完成||17"},
        {"treeparametes", "treeparametersid", 177, treeCols, "我审核的|已完成||17"},
    };
    for (const Case& c : cases) {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // id is bound.
        const QString sql = QStringLiteral("select * from %1 where %2 = ?")
                                .arg(QLatin1String(c.table), QLatin1String(c.idColumn));
        EXPECT_EQ(FirstRowText(sql, QString::fromUtf8(c.columns).split(QLatin1Char(' ')), {c.id}),
                  QString::fromUtf8(c.expected))
            << c.table << " #" << c.id;
    }

    // Groups and levels of the category values and navigation items.
    const struct
    {
        // A complete condition, appended as it stands after "where".
        const char* where;
        int rows;
    } groups[] = {
        {"treetype = 14", 11},
        {"treetype = 15", 37},
        {"treetype = 16", 38},
        {"treetype = 17", 7},
        {"treetype < 14", 89},
        {"name = '差旅费'", 3},
        {"dbname = 'yingshoutype' and treetype = 4 and parentname = '支出'", 6},
        {"parentname in ('文档管理', '设置')", 0},
        {"parentname = '' and treetype < 14", 17},
    };
    // The first five conditions split the table without overlap: 11 + 37 + 38 + 7 + 89 = 182, the
    // full count. The rest look inside those parts. Of the 89 rows below type 14, for instance, 17
    // have no parent and head a group, which leaves 72 values under them. 文档管理 and 设置 must have no
    // entries beneath them.
    for (const auto& g : groups) {
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) as n from treeparametes where ") +
                          QString::fromUtf8(g.where)),
                  g.rows)
            << g.where;
    }
}

TEST_F(SeedingTest, SeedingTwiceAddsNothingAndOnlyEmptyTablesAreRefilled)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    const int total = TotalSeededRows();
    // Finding nothing to add is a success too, so the answer is 1 again.
    ASSERT_EQ(SeedConfigTables(), 1);
    EXPECT_EQ(TotalSeededRows(), total);

    // A user who removes every storage gets the default back; a table keeping one row is not
    // completed.
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("delete from storage")), 0);
    // Row 1 stays on purpose. A table is refilled only when it has no rows at all, so this one
    // must remain at 1 and not return to 182.
    ASSERT_GT(g_localDb.ExecSql(QStringLiteral("delete from treeparametes where treeparametersid > 1")), 0);
    ASSERT_EQ(SeedConfigTables(), 1);
    EXPECT_EQ(FirstRowText(QStringLiteral("select * from storage"), {QStringLiteral("storagename")}),
              QStringLiteral("默认仓库"));
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 1);
    EXPECT_EQ(RowsIn(QStringLiteral("treeparametes")), 1);
}

TEST_F(SeedingTest, FailedInsertOrCheckKeepsNothing)
{
    // The engine rejects one navigation item: no table keeps any row of this seeding.
    ASSERT_GE(
        g_localDb.ExecSql(QStringLiteral("create trigger refuse before insert on treeparametes "
                                         "when new.name = '设置' begin select raise(abort, 'refused'); end")),
        0);
    // 设置 is row 100 of treeparametes, so other rows have been accepted before the refusal. The
    // trigger's abort undoes only the statement that hit it; for the total to be 0, the seeding
    // itself has to roll back everything it inserted, in the other tables as well.
    EXPECT_EQ(SeedConfigTables(), 0);
    EXPECT_EQ(TotalSeededRows(), 0);

    // The trigger gone, the same database seeds completely.
    g_localDb.ExecSql(QStringLiteral("drop trigger refuse"));
    EXPECT_EQ(SeedConfigTables(), 1);
    EXPECT_EQ(RowsIn(QStringLiteral("treeparametes")), 182);

    // A check query the engine rejects ends the seeding with 0.
    g_localDb.ExecSql(QStringLiteral("delete from storage"));
    // Storage was emptied first so that this run would have something to refill. It must still be
    // empty afterwards, which shows that a failing check, like a failing insert, leaves no partial
    // result. Only storage is counted here, because TotalSeededRows would query the dropped table.
    g_localDb.ExecSql(QStringLiteral("drop table gloabset"));
    EXPECT_EQ(SeedConfigTables(), 0);
    EXPECT_EQ(RowsIn(QStringLiteral("storage")), 0);
}

TEST_F(SeedingTest, SingleSeedersFillOnlyTheirTable)
{
    // Each seeder can be called by itself and reports 1 on success. The empty treeparametes below
    // shows that neither of them starts the full seeding.
    EXPECT_EQ(SeedTradeProductColumns(), 1);
    EXPECT_EQ(SeedGloabset(), 1);
    EXPECT_EQ(RowsIn(QStringLiteral("tradeproductcolumn")), 12);
    EXPECT_EQ(RowsIn(QStringLiteral("gloabset")), 1);
    EXPECT_EQ(RowsIn(QStringLiteral("treeparametes")), 0);
    // The builders give the rows a seeder writes, ids 0.
    EXPECT_EQ(DefaultTreeParameters().size(), 182u);
    // The sizes repeat the counts in kSeeded, so a default row added or removed has to be changed
    // in both places, and also in the row and group checks when it shifts later ids.
    EXPECT_EQ(DefaultListCtrlColumns().size(), 44u);
    EXPECT_EQ(DefaultDeclareContactColumns().size(), 8u);
    EXPECT_EQ(DefaultContactRecordColumns().size(), 29u);
    EXPECT_EQ(DefaultProductColumns().size(), 26u);
    EXPECT_EQ(DefaultTradeColumns().size(), 29u);
    EXPECT_EQ(DefaultTradeProductColumns().size(), 12u);
    // Builders only make rows in memory. The ids from 1 upward appear once the rows are in the
    // database, so code that needs an id must read it from there.
    for (const CustomerColumnInfo& c : DefaultListCtrlColumns())
        EXPECT_EQ(c.itemIndex, 0);
}
