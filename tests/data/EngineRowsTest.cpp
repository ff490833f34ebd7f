// The row reader gives each value with the type the engine stored, and rows kept as the engine
// gave them read back exactly so, however many and however long.
#include "data/EngineRowList.h"
#include "data/Sqlite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Qt::StringLiterals;

// The value of one expression, read from the stepped row by `read`.
template <class Read> void StepOne(CSqliteDatabase& db, const QString& expression, Read read)
{
    int rows = db.StepRows(u"select "_s + expression, {}, [&](const CSqliteRowView& row) { read(row); });
    ASSERT_EQ(rows, 1) << expression.toStdString();
}

struct ReaderCase
{
    const char* expression;
    SqliteType type;
    int asInt;
    double asFloat;
    QString asText;
    bool utf8; // Utf8 gives it (text and NULL)
};

const std::vector<ReaderCase>& ReaderCases()
{
    static const std::vector<ReaderCase> cases{
        {"'上海市有限公司'", SqliteType::Text, 0, 0.0, u"上海市有限公司"_s, true},
        {"'12abc'", SqliteType::Text, 12, 12.0, u"12abc"_s, true},
        {"''", SqliteType::Text, 0, 0.0, QString(), true},
        {"42", SqliteType::Integer, 42, 42.0, u"42"_s, false},
        {"-9007199254740993", SqliteType::Integer, static_cast<int>(-9007199254740993LL), -9007199254740993.0,
         u"-9007199254740993"_s, false},
        {"2.75", SqliteType::Float, 2, 2.75, u"2.75"_s, false},
        {"3.0", SqliteType::Float, 3, 3.0, u"3.0"_s, false},
        {"x'e4b88a41'", SqliteType::Blob, 0, 0.0, u"上A"_s, false},
        {"null", SqliteType::Null, 0, 0.0, QString(), true},
    };
    return cases;
}

TEST(SqliteRowReader, GivesEveryTypeAsStoredAndConvertsAsTheResultTableDoes)
{
    CSqliteDatabase db;
    db.Open(u":memory:"_s);
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.expression);
        StepOne(db, QString::fromUtf8(c.expression), [&](const CSqliteRowView& row) {
            const SqliteCell cell = row.Cell(0);
            EXPECT_EQ(cell.type, c.type);
            EXPECT_EQ(row.Int(0), c.asInt);
            EXPECT_DOUBLE_EQ(row.Float(0), c.asFloat);
            EXPECT_EQ(row.Text(0), c.asText);
            QByteArrayView bytes;
            EXPECT_EQ(row.Utf8(0, &bytes), c.utf8);
            if (c.utf8) {
                EXPECT_EQ(QString::fromUtf8(bytes), c.asText);
            }
        });
        // The in-memory result reads the same value alike.
        CSqliteTable table = db.GetTable(u"select "_s + QString::fromUtf8(c.expression));
        EXPECT_EQ(SqliteToText(table.Value(0, 0)), c.asText);
        EXPECT_EQ(SqliteToInt(table.Value(0, 0)), c.asInt);
    }
    // A blob keeps its bytes, zeros included.
    StepOne(db, u"x'00ff0041'"_s,
            [](const CSqliteRowView& row) { EXPECT_EQ(row.Cell(0).bytes, QByteArrayView("\0\xff\0A", 4)); });
}

TEST(EngineRows, RowsReadBackAsTheEngineGaveThem)
{
    CSqliteDatabase db;
    db.Open(u":memory:"_s);
    db.ExecDml(u"create table t(a, b, c, d, e)"_s);
    // Enough rows, and one text longer than a block, to fill several blocks and start rows at
    // their ends.
    const QString longText = QString(u"长"_s).repeated(1 << 20);
    for (int i = 0; i < 3000; ++i) {
        const QVariant text = i == 1500 ? longText : u"公司%1"_s.arg(i).repeated(i % 40 + 1);
        db.ExecDml(u"insert into t values(?, ?, ?, ?, ?)"_s,
                   {text, i, i + 0.5, QByteArray(i % 5, char(i)), QVariant()});
    }
    EngineRows rows;
    std::vector<std::vector<QString>> expected;
    db.StepRows(u"select * from t"_s, {}, [&](const CSqliteRowView& row) {
        if (rows.RowCount() == 0)
            rows.SetColumns({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s});
        rows.Append(row);
        std::vector<QString> texts;
        for (int c = 0; c < 5; ++c)
            texts.push_back(u"%1:%2"_s.arg(int(row.Cell(c).type)).arg(row.Text(c)));
        expected.push_back(texts);
    });
    ASSERT_EQ(rows.RowCount(), 3000);
    for (int r = 0; r < rows.RowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            ASSERT_EQ(u"%1:%2"_s.arg(int(rows.Cell(r, c).type)).arg(SqliteCellText(rows.Cell(r, c))),
                      expected[size_t(r)][size_t(c)])
                << r << " " << c;
    EXPECT_EQ(SqliteCellText(rows.Cell(1500, 0)), longText);
    EXPECT_EQ(rows.Cell(7, 1).integer, 7);
    EXPECT_EQ(rows.Cell(7, 2).real, 7.5);

    // Outside the rows and columns: NULL.
    EXPECT_EQ(rows.Cell(3000, 0).type, SqliteType::Null);
    EXPECT_EQ(rows.Cell(0, 5).type, SqliteType::Null);

    // A replaced row shows its new values in its place; the others stay.
    rows.Append(std::vector<SqliteCell>{{SqliteType::Text, 0, 0.0, QByteArrayView("新")}});
    rows.MoveLastTo(10);
    EXPECT_EQ(rows.RowCount(), 3000);
    EXPECT_EQ(SqliteCellText(rows.Cell(10, 0)), u"新"_s);
    EXPECT_EQ(rows.Cell(10, 1).type, SqliteType::Null);
    EXPECT_EQ(SqliteCellText(rows.Cell(11, 1)), u"11"_s);

    rows.Resize(2);
    rows.Resize(4);
    EXPECT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(SqliteCellText(rows.Cell(1, 1)), u"1"_s);
    EXPECT_EQ(rows.Cell(3, 1).type, SqliteType::Null);
}

TEST(EngineRows, RowListKeepsStructuresMadeOfTheirMembers)
{
    EngineRowList<ProtectDayInfo> rows;
    ProtectDayInfo day;
    day.protectcustomerdayid = 3;
    day.customertype = u"VIP客户"_s;
    day.protectdowncustomer = 0;
    rows.push_back(day);
    // A row added by growing is a row as constructed.
    rows.resize(2);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<ProtectDayInfo> all = rows;
    EXPECT_EQ(all[0].customertype, u"VIP客户"_s);
    EXPECT_EQ(all[0].protectcustomerdayid, 3);
    EXPECT_EQ(all[0].protectdowncustomer, 0);
    EXPECT_EQ(all[1].protectdowncustomer, 1);
    EXPECT_EQ(rows.Text(0, &ProtectDayInfo::customertype), u"VIP客户"_s);

    day.customertype = u"普通客户"_s;
    const quint64 changes = rows.Changes();
    rows.Set(1, day);
    EXPECT_NE(rows.Changes(), changes);
    QStringList types;
    for (const ProtectDayInfo& d : rows)
        types << d.customertype;
    EXPECT_EQ(types, (QStringList{u"VIP客户"_s, u"普通客户"_s}));

    // One member alone; outside the rows the member stays as it was.
    ProtectDayInfo one;
    rows.ReadMember(1, &ProtectDayInfo::protectdowncustomer, &one);
    EXPECT_EQ(one.protectdowncustomer, 0);
    one.protectdowncustomer = 7;
    rows.ReadMember(2, &ProtectDayInfo::protectdowncustomer, &one);
    EXPECT_EQ(one.protectdowncustomer, 7);
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

TEST(EngineRows, RowsInBlocksGivenBackByOtherRowsReadBackAsAppended)
{
    // Some 6 MB of rows each: past the small blocks, into the large ones kept for reuse.
    const QByteArray text(1000, 'x');
    auto fill = [&text](EngineRows* rows, char tag) {
        rows->SetColumns({u"a"_s, u"b"_s});
        for (int i = 0; i < 6000; ++i) {
            const QByteArray value = QByteArray(text + tag + QByteArray::number(i));
            rows->Append(std::vector<SqliteCell>{{SqliteType::Text, 0, 0.0, value},
                                                 {SqliteType::Integer, i, 0.0, {}}});
        }
    };
    auto check = [&text](const EngineRows& rows, char tag) {
        ASSERT_EQ(rows.RowCount(), 6000);
        for (int i = 0; i < 6000; ++i) {
            ASSERT_EQ(rows.Cell(i, 0).bytes, QByteArray(text + tag + QByteArray::number(i))) << i;
            ASSERT_EQ(rows.Cell(i, 1).integer, i) << i;
        }
    };
    {
        EngineRows first;
        fill(&first, 'a');
    }
    EngineRows second;
    EngineRows third;
    fill(&second, 'b');
    fill(&third, 'c');
    check(second, 'b');
    check(third, 'c');
    third.Clear();
    EngineRows fourth;
    fill(&fourth, 'd');
    check(second, 'b');
    check(fourth, 'd');
}

} // namespace
