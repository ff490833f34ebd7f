// Text files read as a sheet by the workbook import.

#include "platform/TextCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTestSupport.h"

#include <QTemporaryDir>

namespace {

QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// A sheet name such as "客户" leaves the separator to be found from the header line, while "|" or
// ",;.?" is used as given. Empty cells at the end of a row are dropped and so are blank lines at
// the end of the file, but a blank line between rows stays as an empty row.
TEST(TextSheetTest, ReadsSeparatedCells)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* separator; // or the sheet name the catalogue imports pass
        // In the case of mixed line ends, "a,b,,\r\r\nc\rd" splits at the lone \r, then at \r\n,
        // which leaves an empty second row, then at the next \r: four rows in all, the last being
        // "d,,e".
        std::vector<QStringList> rows;
    } cases[] = {
        {"quoted cells with doubled quotes, separators and line breaks",
         "客户名称,电话,备注\n\"北京\"\"星河\"\"\",\"010,1234\",\"第一行\n第二行\"\n上海,,\n",
         "客户",
         {{S("客户名称"), S("电话"), S("备注")},
          {S("北京\"星河\""), S("010,1234"), S("第一行\n第二行")},
          {S("上海")}}},
        {"a byte order mark and tabs, which win over commas in the header",
         "\xEF\xBB\xBF名称\t备注,说明\r\n甲\t1,2\r\n",
         "产品目录",
         {{S("名称"), S("备注,说明")}, {S("甲"), S("1,2")}}},
        {"GBK",
         ToGbk(S("客户名称,电话\r\n北京星河,010\r\n")),
         "客户",
         {{S("客户名称"), S("电话")}, {S("北京星河"), S("010")}}},
        {"semicolons",
         "名称;单价\n笔记本;4999\n",
         "产品目录",
         {{S("名称"), S("单价")}, {S("笔记本"), S("4999")}}},
        {"a separator the caller chose", "a|b,c\n\"x|y\"|z\n", "|", {{S("a"), S("b,c")}, {S("x|y"), S("z")}}},
        {"the workbook separator of several characters",
         "\"甲\",;.?\"乙\"\na,;.?b,c\n",
         ",;.?",
         {{S("甲"), S("乙")}, {S("a"), S("b,c")}}},
        {"one column", "名称\n甲\n\n乙", "客户", {{S("名称")}, {S("甲")}, {}, {S("乙")}}},
        {"line ends of every kind; trailing empty cells and lines",
         "a,b,,\r\r\nc\rd,,e\n\n\n",
         "客户",
         {{S("a"), S("b")}, {}, {S("c")}, {S("d"), QString(), S("e")}}},
        {"quotes inside a cell, and text after a quoted part",
         "5\"寸,\"ab\"c,\"\"\n",
         "客户",
         {{S("5\"寸"), S("abc")}}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteBytes(dir.filePath(QStringLiteral("导入.csv")), c.bytes);
        EXPECT_TRUE(SameRows(Read(path, S(c.separator)), c.rows));
    }
}

// An open quote counts as damage to what is otherwise a text sheet; zero bytes, or no bytes at
// all, mean that the file is not taken for a sheet in the first place.
TEST(TextSheetTest, RefusesWhatIsNoText)
{
    const struct
    {
        const char* what;
        // The length is given where the bytes hold a zero, since a QByteArray made from a plain
        // literal would stop there: 6 bytes of UTF-8 for 名称 and 3 control bytes make 9.
        QByteArray bytes;
        WorkbookError expected;
    } cases[] = {
        {"a quote that is not closed", "名称,备注\n甲,\"没有结束\n", WorkbookError::Damaged},
        {"zero bytes", QByteArray("名称\0\1\2", 9), WorkbookError::NotWorkbook},
        {"an empty file", QByteArray(), WorkbookError::NotWorkbook},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteBytes(dir.filePath(QStringLiteral("导入.txt")), c.bytes);
        EXPECT_TRUE(Read(path, QStringLiteral("客户"), c.expected).empty());
    }
    // A text file has no sheets to list.
    WorkbookError error = WorkbookError::None;
    EXPECT_TRUE(ReadWorkbookSheetNames(WriteBytes(dir.filePath(QStringLiteral("a.csv")), "名称\n"), &error)
                    .isEmpty());
    EXPECT_EQ(error, WorkbookError::NotWorkbook);
}
