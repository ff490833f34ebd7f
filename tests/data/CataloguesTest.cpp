/*
 * Checks the column catalogues at three stages: the lists built into the program, the rows seeded
 * into the database and read back by the loaders, and the settings saved over those rows. The
 * built-in lists are tested without the database fixture; the other tests call SeedConfigTables
 * first, because the loaders find nothing before it. Many expectations go by fixed position, so
 * adding, removing or moving a catalogue entry shifts the counts, indexes and ids expected here.
 */
#include "data/Catalogues.h"
#include "data/DefaultRows.h"
#include "data/Schema.h"
#include "data/Seeding.h"
#include "support/Fixtures.h"

#include "QueryText.h"
#include "QuickDbTest.h"

#include <functional>

using CataloguesTest = QuickDbTest;

// The sizes are asserted, not merely expected, because the checks after them index into the
// vectors and would read past the end of a shorter list.
TEST(BuiltInColumns, ListsHoldEveryColumnWithItsDefaults)
{
    const std::vector<CustomerColumnInfo> customers = BuildCustomerColumns();
    ASSERT_EQ(customers.size(), 44u);
    for (size_t i = 0; i < customers.size(); ++i) {
        const CustomerColumnInfo& c = customers[i];
        EXPECT_EQ(c.itemIndex, int(i));
        // Only the first customer column is mandatory by default.
        EXPECT_EQ(c.isforce, i == 0 ? 1 : 0);
        // Positions 0 to 25 are shown and carry a caption; the remaining 18, up to position 43,
        // are hidden and have an empty caption. A new visible column therefore belongs before
        // position 26, and the boundary moves with it.
        EXPECT_EQ(c.isshow, i < 26 ? 1 : 0);
        EXPECT_EQ(c.isqueryshow, c.isshow);
        EXPECT_EQ(c.listctrlcolumnname.isEmpty(), i >= 26) << i;
        // These entries were never read from a table, so they have no row id; the loaded ones are
        // numbered from 1.
        EXPECT_EQ(c.listctrlcolumnsid, 0);
        EXPECT_TRUE(c.listorigname.isEmpty());
    }
    EXPECT_EQ(customers[12].databasecolumnname, QStringLiteral("phone"));
    EXPECT_EQ(customers[12].isuniq, 1);
    EXPECT_EQ(customers[34].databasecolumnname, QStringLiteral("selfdefcombox0"));
    EXPECT_EQ(customers[34].columntype, 1);
    EXPECT_EQ(customers[43].databasecolumnname, QStringLiteral("selfdeftime3"));
    EXPECT_EQ(customers[43].columntype, 2);

    const std::vector<ContractColumnInfo> contract = BuildContractColumns();
    ASSERT_EQ(contract.size(), 1u);
    EXPECT_EQ(contract[0].listctrlcolumnname, QStringLiteral("合同编号"));
    EXPECT_EQ(contract[0].databasecolumnname, QStringLiteral("contactno"));
    EXPECT_EQ(contract[0].isshow, 1);

    const std::vector<ContactRecordColumnInfo> records = BuildContactRecordColumns();
    ASSERT_EQ(records.size(), 29u);
    EXPECT_EQ(records[2].asscustomerdbname, QStringLiteral("contactor"));
    EXPECT_EQ(records[3].asscustomerdbname, QStringLiteral("companyname"));
    // The built-in list links this column to companyname but leaves the customer caption empty,
    // whereas the seeded row read in the loader test has it filled in.
    EXPECT_TRUE(records[3].asscustomername.isEmpty());
    EXPECT_EQ(records[12].listctrlcolumnname, QStringLiteral("自定义字符1"));
    EXPECT_EQ(records[12].origname, records[12].listctrlcolumnname);
    EXPECT_EQ(records[28].databasecolumnname, QStringLiteral("addtime"));

    const std::vector<ColumnFieldInfo> products = BuildProductColumns();
    ASSERT_EQ(products.size(), 26u);
    // Sums the flags to count the columns that have instoragefill set, whichever they are; the
    // loader test pins one of them at position 14.
    int filled = 0;
    for (const ColumnFieldInfo& f : products) {
        EXPECT_EQ(f.origcolumnname, f.caption);
        EXPECT_EQ(f.isforce, f.dbname == QLatin1String("productname") ? 1 : 0);
        filled += f.instoragefill;
    }
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(products[23].caption, QStringLiteral("到期时间"));
    EXPECT_EQ(products[23].columntype, 2);

    const std::vector<ColumnFieldInfo> trades = BuildTransactionColumns();
    ASSERT_EQ(trades.size(), 30u);
    EXPECT_EQ(trades[5].caption, QStringLiteral("审核状态"));
    // The caption and the column name do not correspond here, so code must find this field by its
    // dbname and not infer one from the other.
    EXPECT_EQ(trades[5].dbname, QStringLiteral("aftersellday"));
    EXPECT_EQ(trades[17].isshow, 0); // checkedmoney
    EXPECT_EQ(trades[28].dbname, QStringLiteral("selfdef4"));
    EXPECT_EQ(trades[28].columntype, 2);

    const std::vector<ColumnFieldInfo> costs = BuildOtherCostColumns();
    ASSERT_EQ(costs.size(), 12u);
    EXPECT_EQ(costs[3].caption, QStringLiteral("提成"));
    EXPECT_EQ(costs[3].dbname, QStringLiteral("selfcost3"));
    EXPECT_EQ(costs[11].caption, QStringLiteral("自定义收入6"));
    EXPECT_EQ(costs[11].isshow, 1);
}

TEST_F(CataloguesTest, LoadersGiveTheSeededRows)
{
    // Shows that the rows checked below come from the seeding and were not already in the
    // fixture's database.
    EXPECT_TRUE(LoadListCtrlColumns().empty());
    EXPECT_TRUE(LoadAllTreeParameters().empty());
    ASSERT_EQ(SeedConfigTables(), 1);

    const std::vector<CustomerColumnInfo> customers = LoadListCtrlColumns();
    // The seeded rows are compared with the Default list, entry by entry, so a change to a default
    // needs no edit in this loop.
    const std::vector<CustomerColumnInfo> defaults = DefaultListCtrlColumns();
    ASSERT_EQ(customers.size(), defaults.size());
    for (size_t i = 0; i < customers.size(); ++i) {
        // Seeding inserts in list order into an empty table, so entry 0 gets id 1, and a loaded
        // row's position is its id less one.
        EXPECT_EQ(customers[i].listctrlcolumnsid, int(i) + 1);
        EXPECT_EQ(customers[i].itemIndex, 0); // only the built-in list carries cell positions
        EXPECT_EQ(customers[i].listctrlcolumnname, defaults[i].listctrlcolumnname);
        EXPECT_EQ(customers[i].databasecolumnname, defaults[i].databasecolumnname);
        EXPECT_EQ(customers[i].isqueryshow, defaults[i].isqueryshow);
    }
    EXPECT_EQ(LoadDeclareContactColumns().size(), 8u);
    const std::vector<ContactRecordColumnInfo> records = LoadContactRecordColumns();
    ASSERT_EQ(records.size(), 29u);
    EXPECT_EQ(records[3].asscustomername, QStringLiteral("单位名称"));

    const std::vector<ColumnFieldInfo> products = LoadProductColumns();
    ASSERT_EQ(products.size(), 26u);
    EXPECT_EQ(products[14].id, 15);
    EXPECT_EQ(products[14].instoragefill, 1);
    const std::vector<ColumnFieldInfo> trades = LoadTradeColumns();
    // One fewer than the 30 that BuildTransactionColumns gives: the seeded order catalogue and the
    // built-in list are separate lists, and an index into one need not fit the other.
    ASSERT_EQ(trades.size(), 29u);
    EXPECT_EQ(trades[6].asscustomer, QStringLiteral("电话"));
    EXPECT_EQ(trades[6].assdbcustomer, QStringLiteral("phone"));
    const std::vector<ColumnFieldInfo> costs = LoadTradeProductColumns();
    ASSERT_EQ(costs.size(), 12u);
    EXPECT_EQ(costs[0].dbname, QStringLiteral("selfcost0"));
    EXPECT_EQ(costs[0].isshow, 0);

    // The product catalogue's asscustomer column comes back in assdbcustomer.
    g_localDb.ExecSql(
        QStringLiteral("update productcolumn set asscustomer = 'phone' where productcolumnid = 1"));
    // Loaded afresh after the update, so this reads the stored value. The order catalogue differs:
    // there asscustomer holds the caption and assdbcustomer the column.
    EXPECT_EQ(LoadProductColumns()[0].assdbcustomer, QStringLiteral("phone"));
    EXPECT_TRUE(LoadProductColumns()[0].asscustomer.isEmpty());

    EXPECT_EQ(LoadAllTreeParameters().size(), 182u);
    // These three loaders narrow the same parameters in different ways, by tree type, by roots of
    // a type, and by type together with column name, so a new seeded parameter can change more
    // than one of the counts.
    EXPECT_EQ(LoadTreeParametersByType(14).size(), 11u);
    EXPECT_EQ(LoadTreeRootParameters(0).size(), 6u);
    const std::vector<TreeParamInfo> states = LoadTreeParameters(0, QStringLiteral("customerstate"));
    ASSERT_EQ(states.size(), 6u);
    EXPECT_EQ(states[1].name, QStringLiteral("潜在客户"));
    EXPECT_EQ(states[1].parentname, QStringLiteral("客户状态"));
    // Ids follow the seeding order across the whole table, so a parameter seeded ahead of the
    // customer states would shift this one.
    EXPECT_EQ(states[1].treeparametersid, 2);
    // Income and expense kinds share a column and differ by tree type.
    EXPECT_EQ(LoadTreeParameters(3, QStringLiteral("yingshoutype")).size(), 5u);
    EXPECT_EQ(LoadTreeParameters(4, QStringLiteral("yingshoutype")).size(), 7u);
    // The name has to be matched as plain text, which no row has. Pasted between quotes into the
    // statement, it would turn the condition into one that is true for every row.
    EXPECT_TRUE(LoadTreeParameters(0, QStringLiteral("x' or '1'='1")).empty());
}

// Every catalogue row names a real column of its data table, apart from the two keys that
// stand for computed values (the product's stock and the transaction's recorder).
TEST(BuiltInColumns, EveryColumnExistsInItsTable)
{
    // The two computed keys are skipped whatever the table, so a catalogue entry with either name
    // is not checked anywhere.
    auto check = [](const char* table, const QString& column) {
        if (column == QLatin1String("curstorage") || column == QLatin1String("recorder"))
            return;
        EXPECT_TRUE(IsSchemaColumn(QLatin1String(table), column)) << table << "." << column.toStdString();
    };
    for (const CustomerColumnInfo& c : DefaultListCtrlColumns())
        check("customers", c.databasecolumnname);
    for (const ContractColumnInfo& c : DefaultDeclareContactColumns())
        check("declarecontact", c.databasecolumnname);
    // A contact record column can also name a customer column it is linked to. Both names are
    // checked, each against its own table; an empty link means there is none.
    for (const ContactRecordColumnInfo& c : DefaultContactRecordColumns()) {
        check("contactrecord", c.databasecolumnname);
        if (!c.asscustomerdbname.isEmpty())
            check("customers", c.asscustomerdbname);
    }
    for (const ColumnFieldInfo& f : DefaultProductColumns())
        check("product", f.dbname);
    for (const ColumnFieldInfo& f : DefaultTradeColumns()) {
        check("transactionlog", f.dbname);
        if (!f.assdbcustomer.isEmpty())
            check("customers", f.assdbcustomer);
    }
    // Checked in addition to the seeded order columns above, because the built-in list is a
    // separate one with an entry more.
    for (const ColumnFieldInfo& f : BuildTransactionColumns())
        check("transactionlog", f.dbname);
    for (const ColumnFieldInfo& f : DefaultTradeProductColumns())
        check("transactionproduct", f.dbname);
}

// The column settings of the product, order and contact-record catalogues are written by one
// function: a shown row takes its caption, a hidden one keeps its stored caption and its value list
// loses its values; the other categories' values stay.
TEST_F(CataloguesTest, CatalogueSettingsAreWrittenByTable)
{
    ASSERT_EQ(SeedConfigTables(), 1);
    // Contact record columns load as their own type, so they are copied field by field into
    // ColumnFieldInfo, the type SaveFieldCatalogue takes. The id must be carried over with the
    // rest, as it is what ties an entry to its row.
    const auto contactRows = [] {
        std::vector<ColumnFieldInfo> rows;
        for (const ContactRecordColumnInfo& c : LoadContactRecordColumns()) {
            ColumnFieldInfo f;
            f.id = c.contactrecordcolumnid;
            f.isshow = c.isshow;
            f.caption = c.listctrlcolumnname;
            f.dbname = c.databasecolumnname;
            f.columntype = c.columntype;
            f.isuniq = c.isuniq;
            f.isforce = c.isforce;
            f.asscustomer = c.asscustomername;
            f.assdbcustomer = c.asscustomerdbname;
            rows.push_back(f);
        }
        return rows;
    };
    const struct
    {
        const FieldCatalogueTable& table;
        // A common signature lets the same steps run for all three catalogues, and it is called
        // again after the save to read the stored state.
        std::function<std::vector<ColumnFieldInfo>()> load;
    } cases[] = {{ProductCatalogueTable(), LoadProductColumns},
                 {TradeCatalogueTable(), LoadTradeColumns},
                 {ContactRecordCatalogueTable(), contactRows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.table);
        std::vector<ColumnFieldInfo> rows = c.load();
        ASSERT_GE(rows.size(), 2u);
        // Both pointers refer into rows, so the vector must not grow or be reassigned before the
        // save.
        ColumnFieldInfo* list = &rows[0];
        ColumnFieldInfo* text = &rows[1];
        // The types are set here, not taken from the catalogue, so the first row acts as a value
        // list and the second as plain text in each of the three tables.
        list->columntype = 1; // a value list
        text->columntype = 0;
        const QString listCaption = list->caption;
        // The same value goes in twice under one column name, once with the catalogue's own tree
        // type and once with a type 20 higher. Only the first may vanish, which shows that the
        // deletion goes by tree type as well as by column name.
        for (int treetype : {c.table.treetype, c.table.treetype + 20})
            ASSERT_EQ(
                g_localDb.ExecSql(
                    QStringLiteral(
                        "insert into treeparametes (parentname, name, dbname, treetype) values(?, ?, ?, ?)"),
                    {QStringLiteral("根"), QStringLiteral("值"), list->dbname, treetype}),
                1);
        list->isshow = 0;
        // A caption that must not reach the table: the row is hidden, so the reload has to give
        // listCaption again.
        list->caption = QStringLiteral("不存");
        text->isshow = 1;
        text->isforce = 1;
        text->caption = QStringLiteral("新标题");
        const QString listDb = list->dbname, textDb = text->dbname;
        ASSERT_TRUE(SaveFieldCatalogue(c.table, rows));

        // Rows are found by column name, so the check does not depend on the order in which they
        // load.
        for (const ColumnFieldInfo& r : c.load()) {
            if (r.dbname == listDb) {
                EXPECT_EQ(r.isshow, 0);
                EXPECT_EQ(r.caption, listCaption);
            } else if (r.dbname == textDb) {
                EXPECT_EQ(r.isshow, 1);
                EXPECT_EQ(r.isforce, 1);
                EXPECT_EQ(r.caption, QStringLiteral("新标题"));
            }
        }
        EXPECT_TRUE(LoadTreeParameters(c.table.treetype, listDb).empty());
        // Exactly the one value inserted above is left under the other tree type.
        EXPECT_EQ(LoadTreeParameters(c.table.treetype + 20, listDb).size(), 1u);
    }
}
