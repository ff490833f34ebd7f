#include "data/RowTables.h"
#include "data/Sqlite.h"
#include "platform/AppPaths.h"

#include "QueryText.h"
#include "QuickDbTest.h"

#include <QSet>

#include <tuple>

namespace {

using RowTablesTest = QuickDbTest;

// A value per column that no other column of the row has: texts with a quote and Chinese,
// amounts with two decimals (they are stored rounded to two).
QVariant DistinctValue(const QVariant& kind, const char* column, int index, int round)
{
    const int n = round * 100 + index + 1;
    switch (kind.typeId()) {
    case QMetaType::Int:
        return n;
    case QMetaType::Double:
        return n + 0.25;
    default:
        return QStringLiteral("%1 值'%2").arg(QLatin1String(column)).arg(n);
    }
}

template <class Row> void Fill(Row* row, int round)
{
    const RowTable<Row>& t = TableOf<Row>();
    int i = 0;
    for (const ColumnBinding<Row>& c : t.Columns()) {
        const QVariant kind = RowTable<Row>::MemberValue(*row, c.member);
        RowTable<Row>::SetMember(row, c.member, DistinctValue(kind, c.column, i++, round));
    }
}

template <class Row> QVariant Member(const Row& row, const ColumnBinding<Row>& c)
{
    return RowTable<Row>::MemberValue(row, c.member);
}

// The stored text of one column of the row with the key.
template <class Row> QString Stored(const RowTable<Row>& t, const char* column, int id)
{
    return FirstRowText(
        QStringLiteral("select %1 from %2 where %3 = ?")
            .arg(QLatin1String(column), QLatin1String(t.Name()), QLatin1String(t.Key().column)),
        {QLatin1String(column)}, {id});
}

// Writes a row with distinct values through the table, reads it back, updates it with other
// values and reads it again; every column must come back as written, as its use says.
template <class Row> void RoundTrip()
{
    const RowTable<Row>& t = TableOf<Row>();
    SCOPED_TRACE(t.Name());

    // No member and no column is bound twice.
    QSet<QString> columns;
    for (size_t i = 0; i < t.Columns().size(); ++i) {
        EXPECT_FALSE(columns.contains(QLatin1String(t.Columns()[i].column))) << t.Columns()[i].column;
        columns.insert(QLatin1String(t.Columns()[i].column));
        for (size_t k = 0; k < i; ++k)
            EXPECT_FALSE(t.Columns()[i].member == t.Columns()[k].member)
                << t.Columns()[i].column << " and " << t.Columns()[k].column;
    }

    Row written;
    Fill(&written, 0);
    bool insertable = false;
    for (const ColumnBinding<Row>& c : t.Columns())
        insertable = insertable || (c.use & InsertUse);
    if (insertable) {
        ASSERT_EQ(InsertRowReturningCount(written), 1) << g_localDb.LastError().toStdString();
    } else {
        // A read-only table (a part of another row): written by hand, read through the table.
        QStringList names, marks;
        QVariantList values;
        for (const ColumnBinding<Row>& c : t.Columns()) {
            names << QLatin1String(c.column);
            marks << QStringLiteral("?");
            values << Member(written, c);
        }
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into %1 (%2) values(%3)")
                                        .arg(QLatin1String(t.Name()), names.join(u','), marks.join(u',')),
                                    values),
                  1);
    }
    const int id = static_cast<int>(GetLastInsertId());
    RowTable<Row>::SetMember(&written, t.Key().member, id);

    const auto check = [&](const Row& expected, const Row& read, unsigned writtenBy) {
        EXPECT_EQ(Member(read, t.Key()), id);
        for (const ColumnBinding<Row>& c : t.Columns()) {
            if (!(c.use & writtenBy) && writtenBy != 0)
                continue;
            if (c.use & ReadUse) {
                EXPECT_EQ(Member(read, c), Member(expected, c)) << c.column;
            } else { // written, never read: the stored value says it was written
                EXPECT_EQ(Stored(t, c.column, id), Member(expected, c).toString()) << c.column;
            }
        }
    };
    check(written, LoadRowById<Row>(id), insertable ? unsigned(InsertUse) : 0u);

    bool updatable = false;
    for (const ColumnBinding<Row>& c : t.Columns())
        updatable = updatable || (c.use & UpdateUse);
    if (!updatable)
        return;
    Row changed = written;
    Fill(&changed, 1);
    ASSERT_EQ(UpdateRow(changed), 1) << g_localDb.LastError().toStdString();
    const Row read = LoadRowById<Row>(id);
    check(changed, read, UpdateUse);
    // Columns an update does not write keep what the insert wrote.
    for (const ColumnBinding<Row>& c : t.Columns()) {
        if (!(c.use & UpdateUse) && (c.use & ReadUse)) {
            EXPECT_EQ(Member(read, c), Member(written, c)) << c.column;
        }
    }
}

// Every column of the database table is bound, but the few no member mirrors.
template <class Row> QStringList UnboundColumns()
{
    const RowTable<Row>& t = TableOf<Row>();
    QStringList bound{QLatin1String(t.Key().column)};
    for (const ColumnBinding<Row>& c : t.Columns())
        bound << QLatin1String(c.column);
    QStringList unbound;
    EXPECT_TRUE(g_localDb.ExecQuery(QStringLiteral("select name from pragma_table_info(?)"),
                                    {QLatin1String(t.Name())}));
    for (g_localDb.GetRowCount(); !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString name;
        g_localDb.GetStringField(QStringLiteral("name"), &name);
        if (!bound.removeOne(name))
            unbound << name;
    }
    EXPECT_TRUE(bound.isEmpty()) << t.Name() << ": no such column " << bound.join(u' ').toStdString();
    return unbound;
}

using EveryRowKind =
    std::tuple<CustomerInfo, ContactorInfo, ProtectDayInfo, ProtectNumInfo, ContactRecordInfo,
               TimeScheduleInfo, PlanAndSummaryInfo, ReplyReportInfo, MemberReportInfo, AuditInfo,
               RightSetInfo, FileInfo, DeclarePriceInfo, DeclareProductInfo, TransactionInfo,
               TransactionProductInfo, ReturnGoodsInfo, ReturnProductInfo, TransactionBriefInfo, DeliveryInfo,
               DeliveryProductInfo, AfterMarketInfo, AfterSellPlanInfo, AfterSellReturnInfo, ProductInfo,
               InStorageInfo, InStorageBillInfo, OutStorageBillInfo, StorageNameInfo, ProductCheckInfo,
               PurchaseInfo, PurchaseProductInfo, SupplyProductInfo, PayPlanInfo, YingShouPlanInfo,
               YingShouRecordInfo, FeeInfo, StorageCheckInfo>;

} // namespace

TEST_F(RowTablesTest, EveryRowKindComesBackAsWrittenThroughItsTable)
{
    std::apply([](auto... rows) { (RoundTrip<decltype(rows)>(), ...); }, EveryRowKind());
}

TEST_F(RowTablesTest, EveryColumnOfTheTablesIsBound)
{
    const QHash<QString, QString> expected = {
        {QStringLiteral("contactrecord"), QStringLiteral("selfdeftext5")},
        {QStringLiteral("transactionlog"), QStringLiteral("producttotalprice selfdef8")},
        {QStringLiteral("returnproduct"), QStringLiteral("picpath")},
        {QStringLiteral("purchase"), QStringLiteral("instoragenum")},
    };
    std::apply(
        [&expected](auto... rows) {
            const auto check = [&expected](auto row) {
                using Row = decltype(row);
                if constexpr (!std::is_same_v<Row, TransactionBriefInfo>) { // a part of transactionlog
                    const QString table = QLatin1String(TableOf<Row>().Name());
                    EXPECT_EQ(UnboundColumns<Row>().join(u' '), expected.value(table)) << table.toStdString();
                }
            };
            (check(rows), ...);
        },
        EveryRowKind());
}

TEST_F(RowTablesTest, StatementsNameEachColumnOnce)
{
    const RowTable<StorageNameInfo>& t = TableOf<StorageNameInfo>();
    EXPECT_EQ(t.InsertSql(),
              QStringLiteral("insert into storage (storagename, canprocpersion) values(?, ?)"));
    EXPECT_EQ(t.UpdateSql(),
              QStringLiteral("update storage set storagename = ?, canprocpersion = ? where storageid = ?"));
    // A partial select fills the columns it has and leaves the others.
    ASSERT_EQ(
        g_localDb.ExecSql(QStringLiteral("insert into storage (storagename, canprocpersion) values(?, ?)"),
                          {QStringLiteral("一号库"), QStringLiteral("张三;")}),
        1);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select storagename from storage")));
    StorageNameInfo s;
    s.canprocpersion = QStringLiteral("kept");
    ReadRow(&s);
    EXPECT_EQ(s.storagename, QStringLiteral("一号库"));
    EXPECT_EQ(s.canprocpersion, QStringLiteral("kept"));
    EXPECT_EQ(s.storageid, 0);
}

TEST_F(RowTablesTest, AmountsAreStoredToTheCentQuantitiesAndRatiosAsTheyAre)
{
    // A line of 2.125 boxes of a thousandth (0.001 base units) at 12.345 a piece, 95.5 % off.
    TransactionProductInfo line;
    line.num = 2.125;
    line.unitpercent = 0.001;
    line.discount = 95.5;
    line.perprice = 12.345;
    line.totalprice = 9.995;
    ASSERT_EQ(InsertRowReturningCount(line), 1);
    const TransactionProductInfo read =
        LoadRowById<TransactionProductInfo>(static_cast<int>(GetLastInsertId()));
    EXPECT_EQ(read.num, 2.125);
    EXPECT_EQ(read.unitpercent, 0.001);
    EXPECT_EQ(read.discount, 95.5);
    EXPECT_EQ(read.perprice, 12.35); // amounts: once, half away from zero, from the decimal value
    EXPECT_EQ(read.totalprice, 10.0);

    // A unit ratio of a unit group and an order's quantity keep theirs too.
    ProductUnitInfo unit;
    unit.unitpercent = 0.125;
    ASSERT_EQ(InsertRowReturningCount(unit), 1);
    EXPECT_EQ(LoadRowById<ProductUnitInfo>(static_cast<int>(GetLastInsertId())).unitpercent, 0.125);
    TransactionInfo order;
    order.productnum = 2.5;
    order.doneprice = 12.345;
    ASSERT_EQ(InsertRowReturningCount(order), 1);
    const TransactionInfo stored = LoadRowById<TransactionInfo>(static_cast<int>(GetLastInsertId()));
    EXPECT_EQ(stored.productnum, 2.5);
    EXPECT_EQ(stored.doneprice, 12.35);
}

TEST_F(RowTablesTest, AReturnedLineKeepsItsUnitAlsoInAnOlderFile)
{
    // A file made before returned lines kept their unit: the column is added when it is opened.
    const QString path = g_appDir + QStringLiteral("/data.db");
    g_localDb.Close();
    {
        CSqliteDatabase old;
        old.Open(path);
        old.ExecDml(QStringLiteral("drop table returnproduct"));
        old.ExecDml(QStringLiteral("create table returnproduct(returnproductid integer PRIMARY KEY "
                                   "autoincrement, returngoodid int not null default 0, num float not null "
                                   "default 0)"));
        old.ExecDml(QStringLiteral("insert into returnproduct (returngoodid, num) values (1, 2)"));
        old.Close();
    }
    QString error;
    ASSERT_TRUE(g_localDb.Open(&error)) << error.toStdString();
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select num, unitpercent from returnproduct")));
    double ratio = 0;
    g_localDb.GetFloatField(QStringLiteral("unitpercent"), &ratio);
    EXPECT_EQ(ratio, 1.0);
}
