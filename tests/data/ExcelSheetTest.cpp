#include "data/ExcelSheet.h"
#include "data/Md5.h"
#include "support/Fixtures.h"

#include <QFile>

namespace {

QString FixtureXls()
{
    return SourceDir() + QStringLiteral("/tests/data/fixtures/workbook.xls");
}

} // namespace

using ExcelSheetTest = TempAppDirTest;

TEST_F(ExcelSheetTest, ReadsTheSheetAsSeparateCellsWithoutChangingTheWorkbook)
{
    const QString digest = GetFileMd5(FixtureXls());
    ASSERT_FALSE(digest.isEmpty());
    CExcelSheet sheet(FixtureXls(), QStringLiteral("客户"));
    ASSERT_TRUE(sheet.ReadSheet()) << sheet.ErrorText().toStdString();
    // The empty sheet row is left out; every row is as wide as the sheet.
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
    // A formula without a stored result reads as an empty cell.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("笔记本"), QStringLiteral("4999"), QString()}));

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
