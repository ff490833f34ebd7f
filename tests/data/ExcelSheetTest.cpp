#include "data/ExcelSheet.h"
#include "data/Md5.h"
#include "support/Fixtures.h"
#include "support/HeapCap.h"
#include "support/XlsBuilder.h"
#include "support/ZipEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace {

QString FixtureXls()
{
    return SourceDir() + QStringLiteral("/tests/data/fixtures/workbook.xls");
}

// A customer sheet whose rows `wideRows` (1-based data rows) hold a value in the sheet's last
// column XFD as well as in A; the other data rows are short.
QString WideXlsx(const QString& path, size_t rows, size_t wideRows)
{
    QStringList header(kXlsxMaxColumns);
    header[0] = QStringLiteral("单位名称");
    header[1] = QStringLiteral("电话");
    QStringList wide(kXlsxMaxColumns);
    wide.first() = QStringLiteral("甲");
    wide.last() = QStringLiteral("远");
    EXPECT_TRUE(WriteXlsxSheetRows(
        path, QStringLiteral("客户"), header, rows,
        [wideRows, wide](size_t r) {
            return r < wideRows ? wide : QStringList{QStringLiteral("乙"), QString::number(r)};
        },
        nullptr));
    return path;
}

// The same for an Excel 97-2003 sheet: its second row reaches the last column IV, and every row
// after it down to the sheet's last row 65536 holds a number in A.
QString WideXls(const QString& path)
{
    using namespace biff;
    QList<QByteArray> records = {
        Record(kLabel, Cell(0, 0).String(QStringLiteral("单位名称"))),
        Record(kLabel, Cell(0, 1).String(QStringLiteral("电话"))),
        Record(kLabel, Cell(1, 0).String(QStringLiteral("甲"))),
        Record(kLabel, Cell(1, 255).String(QStringLiteral("远"))),
    };
    for (int r = 2; r < 65536; ++r)
        records.append(Record(kRk, Cell(r, 0).U32(uint32_t(r) << 2 | 2u)));
    WriteCompoundFile(path, "Workbook", WorkbookStream({}, {{QStringLiteral("客户"), records}}));
    return path;
}

// What an import of the sheet gives: its size and the widths of its second and third rows.
QString ImportShape(const QString& path)
{
    int rowCount = 0;
    short columnCount = 0;
    std::vector<QStringList> rows;
    QString error;
    if (!ImportSheetFile(path, QStringLiteral("客户"), &rowCount, &columnCount, &rows, &error))
        return error;
    if (rows.size() < 3)
        return QStringLiteral("%1 rows").arg(rows.size());
    return QStringLiteral("%1 rows, %2 columns; row 2: %3 cells up to %4; row 3: %5 cells")
        .arg(rowCount)
        .arg(columnCount)
        .arg(rows[1].size())
        .arg(rows[1].last())
        .arg(rows[2].size());
}

} // namespace

using ExcelSheetTest = TempAppDirTest;

TEST_F(ExcelSheetTest, ReadsTheSheetAsSeparateCellsWithoutChangingTheWorkbook)
{
    const QString digest = GetFileMd5(FixtureXls());
    ASSERT_FALSE(digest.isEmpty());
    CExcelSheet sheet(FixtureXls(), QStringLiteral("客户"));
    ASSERT_TRUE(sheet.ReadSheet()) << sheet.ErrorText().toStdString();
    // The empty sheet row is left out; the widest row gives the column count.
    EXPECT_EQ(sheet.GetTotalRows(), 4);
    EXPECT_EQ(sheet.GetTotalColumns(), 7);
    EXPECT_EQ(sheet.GetColumnNames().first(), QStringLiteral("客户名称"));

    QStringList cells;
    ASSERT_TRUE(sheet.ReadRow(cells, 2));
    ASSERT_EQ(cells.size(), 7);
    // A cell holding the old separator with quotes around it stays one cell.
    EXPECT_EQ(cells[6], QStringLiteral("老客户,;.?\"引号\""));
    ASSERT_TRUE(sheet.ReadRow(cells)); // the next row
    EXPECT_EQ(cells[0], QStringLiteral("上海"));
    EXPECT_EQ(cells[6].size(), 5000);
    ASSERT_TRUE(sheet.ReadRow(cells));
    EXPECT_EQ(cells, (QStringList{QString(), QString(), QString(), QString(), QString(), QString(),
                                  QStringLiteral("末行")}));
    EXPECT_FALSE(sheet.ReadRow(cells)); // past the last row: cells unchanged
    EXPECT_EQ(cells.last(), QStringLiteral("末行"));
    EXPECT_FALSE(sheet.ReadRow(cells, 5));
    ASSERT_TRUE(sheet.ReadRow(cells, 1));
    EXPECT_EQ(cells, sheet.GetColumnNames());

    EXPECT_EQ(GetFileMd5(FixtureXls()), digest) << "no backup sheet is written into the user's workbook";
}

TEST_F(ExcelSheetTest, ImportGivesAllRowsOrAClearError)
{
    int rowCount = -1;
    short columnCount = -1;
    std::vector<QStringList> rows;
    QString error;
    ASSERT_TRUE(
        ImportSheetFile(FixtureXls(), QStringLiteral("产品目录"), &rowCount, &columnCount, &rows, &error));
    EXPECT_EQ(rowCount, 2);
    EXPECT_EQ(columnCount, 3);
    ASSERT_EQ(rows.size(), 2u);
    // A formula without a stored result reads as an empty cell: the row ends before it.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("笔记本"), QStringLiteral("4999")}));

    // A sheet with only its column names is one row: nothing to import for the callers.
    const QString headerOnly = AppDir() + QStringLiteral("/header.xlsx");
    ASSERT_TRUE(
        WriteXlsxSheet(headerOnly, QStringLiteral("产品目录"), {QStringLiteral("产品名称")}, {}, nullptr));
    ASSERT_TRUE(
        ImportSheetFile(headerOnly, QStringLiteral("产品目录"), &rowCount, &columnCount, &rows, &error));
    EXPECT_EQ(rowCount, 1);
    EXPECT_EQ(columnCount, 1);
    EXPECT_EQ(rows, std::vector<QStringList>{QStringList{QStringLiteral("产品名称")}});

    QFile::copy(FixtureXls(), AppDir() + QStringLiteral("/half.xls"));
    QFile half(AppDir() + QStringLiteral("/half.xls"));
    ASSERT_TRUE(half.open(QIODevice::ReadWrite));
    half.resize(half.size() / 2);
    half.close();
    QFile text(AppDir() + QStringLiteral("/客户.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("客户名称\t电话\r\n甲\t1\r\n");
    text.close();
    // A text file of tab-separated cells is imported too; a file of neither kind is refused.
    ASSERT_TRUE(
        ImportSheetFile(text.fileName(), QStringLiteral("客户"), &rowCount, &columnCount, &rows, &error));
    EXPECT_EQ(rowCount, 2);
    EXPECT_EQ(columnCount, 2);
    EXPECT_EQ(rows, (std::vector<QStringList>{{QStringLiteral("客户名称"), QStringLiteral("电话")},
                                              {QStringLiteral("甲"), QStringLiteral("1")}}));
    QFile binary(AppDir() + QStringLiteral("/客户.xls"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    binary.close();

    const struct
    {
        QString path;
        QString sheet;
        QString message;
    } cases[] = {
        {FixtureXls(), QStringLiteral("空表"), QStringLiteral("工作表“空表”的第一行没有列名,无法导入")},
        {FixtureXls(), QStringLiteral("无标题"), QStringLiteral("工作表“无标题”的第一行没有列名,无法导入")},
        {FixtureXls(), QStringLiteral("联系人"), QStringLiteral("Excel文件中没有名为“联系人”的工作表")},
        {AppDir() + QStringLiteral("/half.xls"), QStringLiteral("客户"),
         QStringLiteral("Excel文件%1/half.xls已损坏或格式不正确,无法导入").arg(AppDir())},
        {AppDir() + QStringLiteral("/客户.xls"), QStringLiteral("客户"),
         QStringLiteral("文件%1/客户.xls不是Excel工作簿(*.xlsx或*.xls),无法导入").arg(AppDir())},
        {AppDir() + QStringLiteral("/none.xlsx"), QStringLiteral("客户"),
         QStringLiteral("无法打开文件%1/none.xlsx").arg(AppDir())},
    };
    for (const auto& c : cases) {
        rowCount = 7;
        columnCount = 7;
        rows = {{QStringLiteral("before")}};
        EXPECT_FALSE(ImportSheetFile(c.path, c.sheet, &rowCount, &columnCount, &rows, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(rowCount, 7);
        EXPECT_EQ(columnCount, 7);
        EXPECT_EQ(rows, (std::vector<QStringList>{{QStringLiteral("before")}}));
    }
}

TEST_F(ExcelSheetTest, OneCellFarRightWidensOnlyItsOwnRow)
{
    // Padding every row to the widest one made these small files ask for gigabytes (5,000 rows
    // times 16,384 cells); the rows as read need a few megabytes.
    constexpr size_t kCap = size_t(128) << 20;
    const struct
    {
        QString path;
        QString shape;
    } cases[] = {
        {WideXlsx(AppDir() + QStringLiteral("/wide.xlsx"), 5000, 1),
         QStringLiteral("5001 rows, 16384 columns; row 2: 16384 cells up to 远; row 3: 2 cells")},
        {WideXls(AppDir() + QStringLiteral("/wide.xls")),
         QStringLiteral("65536 rows, 256 columns; row 2: 256 cells up to 远; row 3: 1 cells")},
        // Rows that would hold more cells than an import takes are refused before they are made.
        {WideXlsx(AppDir() + QStringLiteral("/wider.xlsx"), 700, 700),
         QStringLiteral("Excel文件%1/wider.xlsx太大,无法导入").arg(AppDir())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_LT(QFileInfo(c.path).size(), 2 << 20);
        QString shape;
        EXPECT_TRUE(RunUnderHeapCap(
            kCap, [&c] { return ImportShape(c.path); }, &shape));
        EXPECT_EQ(shape, c.shape);
    }
}

TEST_F(ExcelSheetTest, SharedStringsBeyondWhatAnImportHoldsAreRefusedBeforeTheyAreMade)
{
    // Ten million and one empty items unpack from a small file into 50 MB of XML; made into
    // strings they took several hundred megabytes. An import holds ten million cells, so no
    // sheet can use more strings than that.
    const QString path = AppDir() + QStringLiteral("/strings.xlsx");
    ASSERT_TRUE(WriteXlsxSheet(path, QStringLiteral("客户"), {QStringLiteral("单位名称")},
                               {{QStringLiteral("甲")}}, nullptr));
    constexpr int kItems = 10'000'001;
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    xml.reserve(xml.size() + 5 * kItems + 6);
    for (int i = 0; i < kItems; ++i)
        xml += "<si/>";
    xml += "</sst>";
    ASSERT_TRUE(PutZipEntry(path, QStringLiteral("xl/sharedStrings.xml"), xml));
    xml.clear();
    xml.squeeze();
    EXPECT_LT(QFileInfo(path).size(), 2 << 20);

    QString shape;
    EXPECT_TRUE(RunUnderHeapCap(
        size_t(128) << 20, [&path] { return ImportShape(path); }, &shape));
    EXPECT_EQ(shape, QStringLiteral("Excel文件%1太大,无法导入").arg(path));
}

TEST_F(ExcelSheetTest, EntityBombsAreRefusedAtOnceAsDamagedWorkbooks)
{
    // Entities nested ten to a level, each level ten times the work of the one below: a few
    // kilobytes that took seconds to minutes to expand into nothing, and then imported as a sheet
    // without data. General entities expand where the text uses them, parameter entities while
    // the declaration itself is read.
    auto nested = [](const char* kind, const char* reference, int depth) {
        QByteArray entities = "<!ENTITY " + QByteArray(kind) + "e0 \"\">";
        for (int i = 1; i <= depth; ++i)
            entities +=
                "<!ENTITY " + QByteArray(kind) + "e" + QByteArray::number(i) + " \"" +
                QByteArray(reference + QByteArray("e") + QByteArray::number(i - 1) + ";").repeated(10) +
                "\">";
        return entities;
    };
    const QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>";
    const QByteArray general = "<?xml version=\"1.0\"?><!DOCTYPE sst [" + nested("", "&", 5) + "]>" + sst +
                               QByteArray("&e5;").repeated(20000) + "</t></si></sst>";
    const QByteArray parameter = "<?xml version=\"1.0\"?><!DOCTYPE sst [" + nested("% ", "&#37;", 7) +
                                 QByteArray("%e7;").repeated(10) + "]>" + sst + "甲</t></si></sst>";
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray parameterUtf16 = toUtf16.encode(QString::fromUtf8(parameter).replace(
        QStringLiteral("version=\"1.0\""), QStringLiteral("version=\"1.0\" encoding=\"UTF-16\"")));

    int n = 0;
    for (const QByteArray& strings : {general, parameter, parameterUtf16}) {
        const QString path = AppDir() + QStringLiteral("/bomb%1.xlsx").arg(++n);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteXlsxSheet(path, QStringLiteral("客户"), {QStringLiteral("单位名称")},
                                   {{QStringLiteral("甲")}}, nullptr));
        ASSERT_TRUE(PutZipEntry(path, QStringLiteral("xl/sharedStrings.xml"), strings));
        EXPECT_LT(QFileInfo(path).size(), 16 << 10);
        QString shape;
        EXPECT_TRUE(RunWithinProcessorSeconds(
            5, [&path] { return ImportShape(path); }, &shape));
        EXPECT_EQ(shape, QStringLiteral("Excel文件%1已损坏或格式不正确,无法导入").arg(path));
    }
}
