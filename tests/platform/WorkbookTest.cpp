/*
 * Tests the writing of .xlsx sheets and the reading of .xlsx and .xls workbooks through temporary
 * files. Exports are read back by openpyxl and by the program's own reader; input comes from
 * openpyxl, from packages put together in Python or with PutZipEntry, and from fixture files in
 * the source tree. Broken input has to end in a stated WorkbookError with no rows. Tests that need
 * Python skip themselves when openpyxl is missing. Each test has its own temporary folder, so none
 * depends on the files of another.
 */
#include "platform/Workbook.h"
#include "platform/WorkbookTestSupport.h"
#include "support/Fixtures.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Debian's python3 with openpyxl: a workbook reader and writer we did not write.
QString FindOpenpyxlPython()
{
    // The system's interpreter is tried first, because the python3 that PATH finds may be another
    // one without the Debian package. An interpreter that does not start, takes over 30 s or fails
    // the import is passed over, and an empty result means none will do.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

QString OpenpyxlPython()
{
    // The probe starts an interpreter, so its answer is kept for the whole run, an empty one
    // included.
    static const QString python = FindOpenpyxlPython();
    return python;
}

// Arguments after -c and the script reach it as sys.argv[1] and on. Failures are reported with
// EXPECT because ASSERT cannot be used in a function that returns a value; the caller then goes on
// with whatever output there was.
QByteArray RunPython(const QString& python, const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Declares the variable in the scope of the test, so it has to stand as a statement of its own in
// the test body: as the branch of an if without braces it would fall apart. GTEST_SKIP returns
// from the function it is in, and the semicolon after the macro ends its last statement.
#define REQUIRE_OPENPYXL(python)                                                                             \
    const QString python = OpenpyxlPython();                                                                 \
    if (python.isEmpty())                                                                                    \
    GTEST_SKIP() << "python3 with openpyxl is not installed"

// Prints every cell of every sheet as [row, column, value, data type].
const char* const kDumpScript = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {}
for ws in book.worksheets:
    out[ws.title] = [[c.row, c.column, c.value, c.data_type] for row in ws.iter_rows() for c in row if c.value is not None]
print(json.dumps(out, ensure_ascii=False))
)";

} // namespace

class WorkbookTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A workbook of our own writer with sheet "客户" of one cell and shared strings "甲", "乙",
    // whose parts the tests then change.
    QString Package(const QString& name)
    {
        const QString path = Path(name);
        EXPECT_TRUE(WriteXlsxSheet(path, QStringLiteral("客户"), {QStringLiteral("名称")}, {}, nullptr));
        // kSheetNamespace with "worksheet" replaced becomes the opening sst tag in the same
        // namespace. String 0, 甲, is a plain text and string 1, 乙, a rich-text run, so cells that
        // point at them cover both forms.
        EXPECT_TRUE(PutZipEntry(path, QStringLiteral("xl/sharedStrings.xml"),
                                QByteArray(kSheetNamespace).replace("worksheet", "sst") +
                                    "<si><t>甲</t></si><si><r><t>乙</t></r></si></sst>"));
        return path;
    }
    // The package with its sheet part made of `rows` (the <row> elements).
    QString WithSheet(const QString& name, const QByteArray& rows)
    {
        const QString path = Package(name);
        // Replaces the sheet the writer made but keeps the package's other parts, so the sheet
        // name 客户 still leads to it and t="s" cells index the two strings set in Package.
        EXPECT_TRUE(
            PutZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"),
                        kSheetNamespace + QByteArray("<sheetData>") + rows + "</sheetData></worksheet>"));
        return path;
    }
    static constexpr const char* kSheetNamespace =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QTemporaryDir m_dir;
};

TEST_F(WorkbookTest, ExportIsReadByAnIndependentReaderAsTextCells)
{
    REQUIRE_OPENPYXL(python);
    const QStringList header = {QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("金额"),
                                QStringLiteral("备注")};
    // These are texts that a spreadsheet could turn into something else: 007 and 12.50 would lose
    // zeros as numbers, 1e5 would become 100000 and =1+1 a formula. They have to stay texts to the
    // letter.
    const std::vector<QStringList> rows = {
        {QStringLiteral("北京星河"), QStringLiteral("007"), QStringLiteral("12.50"), QStringLiteral("=1+1")},
        {QStringLiteral("上海"), QString(), QStringLiteral("1e5")}, // shorter row: the rest stays empty
        {QStringLiteral("a'b\"c<d>&"), QStringLiteral("第一行\n第二行"), QStringLiteral("-3"),
         QString(5000, QChar(0x4E2D))},
    };
    const QString path = Path(QStringLiteral("导出.xlsx"));
    WriteBytes(path, "an older file that the export replaces");
    // Starts at a value that is not None, so the check after the write shows that success sets it.
    WorkbookError error = WorkbookError::Damaged;
    // A colon is not allowed in an Excel sheet name; the writer puts an underscore in its place,
    // and the reader is later asked for 客户_列表.
    ASSERT_TRUE(WriteXlsxSheet(path, QStringLiteral("客户:列表"), header, rows, &error));
    EXPECT_EQ(error, WorkbookError::None);

    const QJsonObject dump =
        QJsonDocument::fromJson(RunPython(python, QString::fromUtf8(kDumpScript), {path})).object();
    ASSERT_EQ(dump.keys(), QStringList{QStringLiteral("客户_列表")});
    // Keyed by openpyxl's row and column, both counted from 1. The header is row 1, so rows[r] is
    // found at row r + 2.
    std::map<std::pair<int, int>, QString> cells;
    for (const QJsonValue& v : dump.value(QStringLiteral("客户_列表")).toArray()) {
        const QJsonArray c = v.toArray();
        EXPECT_EQ(c[3].toString(), QStringLiteral("s")) << "every cell is a text";
        cells[{c[0].toInt(), c[1].toInt()}] = c[2].toString();
    }
    size_t expectedCells = 0;
    for (int col = 0; col < header.size(); ++col, ++expectedCells)
        EXPECT_EQ(cells[std::make_pair(1, col + 1)], header[col]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col)
            if (!rows[r][col].isEmpty()) {
                ++expectedCells;
                EXPECT_EQ(cells[std::make_pair(int(r) + 2, col + 1)], rows[r][col]);
            }
    // The dump leaves out empty cells, so the map holds 14: 4 of the header and 4 + 2 + 4 of the
    // rows. The comparisons above would not notice a surplus cell; the count does.
    EXPECT_EQ(cells.size(), expectedCells);

    // Our own reader gives the same texts back.
    const std::vector<QStringList> back = Read(path, QStringLiteral("客户_列表"));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], header);
    EXPECT_EQ(back[1], rows[0]);
    EXPECT_EQ(back[2], (QStringList{QStringLiteral("上海"), QString(), QStringLiteral("1e5")}));
    EXPECT_EQ(back[3], rows[2]);
}

TEST_F(WorkbookTest, LimitsAreCheckedBeforeAnythingIsWritten)
{
    const QString path = Path(QStringLiteral("limit.xlsx"));
    WriteBytes(path, "kept");
    const QStringList header = {QStringLiteral("名称")};
    // The header takes one row, so kXlsxMaxRows data rows are one too many and kXlsxMaxRows - 1
    // are the most accepted. The check alone and the write have to agree on the error.
    const struct
    {
        QStringList header;
        std::vector<QStringList> rows;
        WorkbookError expected;
    } cases[] = {
        {header, std::vector<QStringList>(size_t(kXlsxMaxRows)), WorkbookError::TooManyRows},
        {QStringList(kXlsxMaxColumns + 1, QStringLiteral("x")), {}, WorkbookError::TooManyColumns},
        {header, {{QString(kXlsxMaxCellChars + 1, QLatin1Char('x'))}}, WorkbookError::CellTooLong},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckXlsxSheetLimits(c.header, c.rows), c.expected);
        WorkbookError error = WorkbookError::None;
        EXPECT_FALSE(WriteXlsxSheet(path, QStringLiteral("表"), c.header, c.rows, &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(ReadBytes(path), QByteArray("kept"));
    }
    // The last row an .xlsx sheet holds, and a cell of the longest text, are accepted.
    EXPECT_EQ(CheckXlsxSheetLimits(header, std::vector<QStringList>(size_t(kXlsxMaxRows - 1))),
              WorkbookError::None);
    EXPECT_EQ(CheckXlsxSheetLimits(header, {{QString(kXlsxMaxCellChars, QLatin1Char('x'))}}),
              WorkbookError::None);
    EXPECT_EQ(m_dir.path(), QDir(m_dir.path()).absolutePath());
    // Hidden files are listed too, so a temporary file left behind by a refused write would show.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("limit.xlsx")});
}

TEST_F(WorkbookTest, RowsMadeOneAtATimeAreWrittenInOrderOrNotAtAll)
{
    const QStringList header = {QStringLiteral("客户名称"), QStringLiteral("备注")};
    std::vector<QStringList> rows;
    // Two rows of three end in an empty cell, which the reader drops; the spaces around the remark
    // of the others have to survive.
    for (int r = 0; r < 3000; ++r)
        rows.push_back({QStringLiteral("公司%1").arg(r), r % 3 ? QString() : QStringLiteral(" 前后空格 ")});
    // XML parsers turn a bare carriage return into a line feed, and XML 1.0 has no way to hold
    // U+0001 at all, so these texts come back whole when the writer escapes such characters and
    // the reader undoes it.
    rows[7] = {QStringLiteral("回车\r换行\t制表"), QStringLiteral("a'b\"c<d>&\x01")};
    const QString path = Path(QStringLiteral("rows.xlsx"));
    std::vector<size_t> asked;
    // Holds rows by reference, so the change made to row 1500 further down reaches the second
    // write through the same source.
    auto source = [&](size_t r) {
        asked.push_back(r);
        return rows[r];
    };
    WorkbookError error = WorkbookError::Damaged;
    ASSERT_TRUE(WriteXlsxSheetRows(path, QStringLiteral("客户"), header, rows.size(), source, &error));
    EXPECT_EQ(error, WorkbookError::None);
    ASSERT_EQ(asked.size(), rows.size());
    // The count and the ascending order alone would let one row be asked for twice and another be
    // missed; that would show in the comparison with the sheet read back.
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    std::vector<QStringList> expected = rows;
    for (QStringList& row : expected)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    expected.insert(expected.begin(), header);
    EXPECT_EQ(Read(path, QStringLiteral("客户")), expected);

    // A text too long for a cell stops the write; the file there stays as it was.
    WriteBytes(path, "kept");
    // Rows are produced on demand, so the long cell is met after 1500 good rows. The error then
    // has to undo a write under way: old file untouched, no temporary file left, not even a hidden
    // one.
    rows[1500][1] = QString(kXlsxMaxCellChars + 1, QLatin1Char('x'));
    EXPECT_FALSE(WriteXlsxSheetRows(path, QStringLiteral("客户"), header, rows.size(), source, &error));
    EXPECT_EQ(error, WorkbookError::CellTooLong);
    EXPECT_EQ(ReadBytes(path), QByteArray("kept"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("rows.xlsx")});
}

// An export is the user's own file: a new one gets the mode his file-creation mask gives, one it
// replaces keeps the mode it had.
TEST_F(WorkbookTest, ExportsKeepTheUsersFilePermissions)
{
    const QStringList header = {QStringLiteral("客户名称")};
    const std::vector<QStringList> rows = {{QStringLiteral("甲")}};
    auto mode = [](const QString& path) {
        struct stat st;
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    // The mask belongs to the whole process and has to be put back for later tests. Checks in
    // between have to be EXPECT, since an ASSERT would return with the mask still changed.
    const mode_t saved = ::umask(0077);
    WorkbookError error = WorkbookError::None;
    const QString own = Path(QStringLiteral("own.xlsx"));
    EXPECT_TRUE(WriteXlsxSheet(own, QStringLiteral("客户"), header, rows, &error));
    // A new file gets 0666 less the mask: 0666 & ~0077 is 0600, and with 0027 below it is 0640.
    EXPECT_EQ(mode(own), 0600u);
    ::umask(0027);
    const QString shared = Path(QStringLiteral("group.xlsx"));
    EXPECT_TRUE(WriteXlsxSheet(shared, QStringLiteral("客户"), header, rows, &error));
    EXPECT_EQ(mode(shared), 0640u);
    // Replaced under another mask, each keeps its own.
    ::umask(0022);
    EXPECT_TRUE(WriteXlsxSheet(own, QStringLiteral("客户"), header, rows, &error));
    // Under 0022 a new file would be 0644, so 0600 shows that the mode was taken over from the
    // replaced file. The 0664 set below has a group write bit that this mask would take away.
    EXPECT_EQ(mode(own), 0600u);
    ::chmod(QFile::encodeName(shared).constData(), 0664);
    EXPECT_TRUE(WriteXlsxSheet(shared, QStringLiteral("客户"), header, rows, &error));
    EXPECT_EQ(mode(shared), 0664u);
    ::umask(saved);
}

TEST_F(WorkbookTest, ReadsWorkbooksOfAnIndependentWriter)
{
    REQUIRE_OPENPYXL(python);
    // append([]) leaves row 3 blank, and AA5 is the one cell of row 5, in the 27th column.
    // openpyxl stores a formula without a result, as it does not calculate.
    const char* const script = R"(
import datetime, sys, openpyxl
book = openpyxl.Workbook()
ws = book.active
ws.title = "客户"
ws.append(["客户名称", "电话", "金额", "数量", "生日", "回访时间", "时刻", "公式", "是否", "备注"])
ws.append(["北京星河", 13800138000, 12.5, 3, datetime.date(1980, 2, 29), datetime.datetime(2024, 5, 6, 14, 30),
           datetime.time(8, 15, 30), "=B2*2", True, "x" * 5000])
ws.append([])
ws.append(["上海", "010-1234", -0.25, 0, None, None, None, None, False, "回车\r换行"])
ws["AA5"] = "远处"
book.create_sheet("空表")
other = book.create_sheet("无标题")
other["A3"] = "数据"
book.save(sys.argv[1])
)";
    const QString path = Path(QStringLiteral("openpyxl.xlsx"));
    RunPython(python, QString::fromUtf8(script), {path});
    const QByteArray before = ReadBytes(path);

    const std::vector<QStringList> rows = Read(path, QStringLiteral("客户"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].size(), 10);
    // A long number comes back in full digits, dates and times in ISO form, and the formula as an
    // empty cell because no result is stored with it.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("北京星河"), QStringLiteral("13800138000"),
                                    QStringLiteral("12.5"), QStringLiteral("3"), QStringLiteral("1980-02-29"),
                                    QStringLiteral("2024-05-06 14:30:00"), QStringLiteral("08:15:30"),
                                    QString(), QStringLiteral("TRUE"), QString(5000, QLatin1Char('x'))}));
    EXPECT_TRUE(rows[2].isEmpty());
    EXPECT_EQ(rows[3],
              (QStringList{QStringLiteral("上海"), QStringLiteral("010-1234"), QStringLiteral("-0.25"),
                           QStringLiteral("0"), QString(), QString(), QString(), QString(),
                           QStringLiteral("FALSE"), QStringLiteral("回车\r换行")}));
    ASSERT_EQ(rows[4].size(), 27);
    EXPECT_EQ(rows[4][26], QStringLiteral("远处"));

    EXPECT_TRUE(Read(path, QStringLiteral("空表")).empty());
    const std::vector<QStringList> headless = Read(path, QStringLiteral("无标题"));
    // A3 is the sheet's first cell, so two empty rows stand before it and keep its place.
    ASSERT_EQ(headless.size(), 3u);
    EXPECT_TRUE(headless[0].isEmpty());
    EXPECT_EQ(headless[2], QStringList{QStringLiteral("数据")});
    Read(path, QStringLiteral("产品"), WorkbookError::NoSuchSheet);
    EXPECT_EQ(ReadWorkbookSheetNames(path, nullptr),
              (QStringList{QStringLiteral("客户"), QStringLiteral("空表"), QStringLiteral("无标题")}));
    EXPECT_EQ(ReadBytes(path), before) << "the input workbook is never changed";
}

TEST_F(WorkbookTest, ReadsInlineStringsStoredResultsAndThe1904Calendar)
{
    REQUIRE_OPENPYXL(python); // the zip package is made by python's zipfile
    // The package departs from the usual layout: the main part is book/main.xml, found through the
    // relationships, whose targets are absolute (/book/s/one.xml) and relative (strings.xml).
    // Cells in the first two rows carry no references and are placed by their order; row 4 names
    // B4 before A4 and has no C4.
    const char* const script = R"(
import sys, zipfile
parts = {
 "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
 "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>',
 "book/main.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets><sheet name="产品目录" sheetId="1" r:id="rId7"/></sheets></workbook>',
 "book/_rels/main.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/s/one.xml"/><Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
 "book/strings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t>东</t></r><r><rPr><b/></rPr><t xml:space="preserve">京 </t></r><rPh sb="0" eb="1"><t>トウ</t></rPh></si><si><t>a_x000D_b</t></si></sst>',
 "book/styles.xml": '<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/><numFmt numFmtId="165" formatCode="[Red]0.00&quot;d&quot;"/></numFmts><cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>',
 "book/s/one.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
   '<row><c t="inlineStr"><is><t>名称</t></is></c><c t="inlineStr"><is><t>日期</t></is></c><c t="inlineStr"><is><t>价格</t></is></c><c t="inlineStr"><is><t>合计</t></is></c></row>'
   '<row><c t="s"><v>0</v></c><c s="1"><v>0</v></c><c s="2"><v>7.5</v></c><c t="str"><f>A2&amp;"店"</f><v>东京 店</v></c></row>'
   '<row r="4"><c r="B4" s="1"><v>43831.5</v></c><c r="A4" t="s"><v>1</v></c><c r="D4"><f>1/0</f><v>#DIV/0!</v></c></row>'
   '</sheetData></worksheet>',
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)";
    const QString path = Path(QStringLiteral("inline.xlsx"));
    RunPython(python, QString::fromUtf8(script), {path});
    const std::vector<QStringList> rows = Read(path, QStringLiteral("产品目录"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("价格"),
                                    QStringLiteral("合计")}));
    // The rich-text runs of string 0 are joined without the phonetic text トウ, and the space at the
    // end stays. Serial 0 is 1904-01-01 in the 1904 calendar. In the price format the d is quoted,
    // so 7.5 is no date. The formula gives its stored result.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("东京 "), QStringLiteral("1904-01-01"),
                                    QStringLiteral("7.5"), QStringLiteral("东京 店")}));
    EXPECT_TRUE(rows[2].isEmpty());
    // Day 43830 of the 1904 calendar is 2024-01-01, so 43831.5 is noon of the day after. _x000D_
    // is the file format's escape for a carriage return, C4 is filled in as empty, and an error
    // value is read as its text.
    EXPECT_EQ(rows[3], (QStringList{QStringLiteral("a\rb"), QStringLiteral("2024-01-02 12:00:00"), QString(),
                                    QStringLiteral("#DIV/0!")}));
}

TEST_F(WorkbookTest, ReadsAnExcel97Workbook)
{
    const QString path = SourceDir() + QStringLiteral("/tests/data/fixtures/workbook.xls");
    const std::vector<QStringList> rows = Read(path, QStringLiteral("客户"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("客户名称"), QStringLiteral("电话"),
                                    QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("生日"),
                                    QStringLiteral("回访时间"), QStringLiteral("备注")}));
    EXPECT_EQ(rows[1],
              (QStringList{QStringLiteral("北京星河贸易有限公司"), QStringLiteral("010-12345678"),
                           QStringLiteral("12.5"), QStringLiteral("3"), QStringLiteral("1980-02-29"),
                           QStringLiteral("2024-05-06 14:30:00"), QStringLiteral("老客户,;.?\"引号\"")}));
    EXPECT_EQ(rows[2],
              (QStringList{QStringLiteral("上海"), QStringLiteral("13800138000"), QStringLiteral("-0.25"),
                           QStringLiteral("0"), QString(), QString(), QString(5000, QLatin1Char('x'))}));
    EXPECT_TRUE(rows[3].isEmpty());
    // The fourth row is blank and the fifth has a text in its seventh column alone, so six empty
    // cells come first.
    EXPECT_EQ(rows[4], (QStringList{QString(), QString(), QString(), QString(), QString(), QString(),
                                    QStringLiteral("末行")}));
    EXPECT_EQ(ReadWorkbookSheetNames(path, nullptr),
              (QStringList{QStringLiteral("客户"), QStringLiteral("产品目录"), QStringLiteral("空表"),
                           QStringLiteral("无标题")}));
    EXPECT_TRUE(Read(path, QStringLiteral("空表")).empty());
    Read(path, QStringLiteral("联系人"), WorkbookError::NoSuchSheet);
}

TEST_F(WorkbookTest, DamagedAndForeignFilesAreRefused)
{
    const QByteArray xls = ReadBytes(SourceDir() + QStringLiteral("/tests/data/fixtures/workbook.xls"));
    ASSERT_FALSE(xls.isEmpty());
    ASSERT_TRUE(WriteXlsxSheet(Path(QStringLiteral("good.xlsx")), QStringLiteral("客户"),
                               {QStringLiteral("名称")}, {{QStringLiteral("甲")}}, nullptr));
    const QByteArray xlsx = ReadBytes(Path(QStringLiteral("good.xlsx")));
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(42);
    for (char& c : noise)
        c = char(generator.bounded(256));
    QByteArray xlsxWithNoise = xlsx;
    // Changes every seventh byte of the middle third; XOR with a value other than zero is sure to
    // alter each. The start stays whole, so the file is still taken for a zip package.
    for (qsizetype i = xlsx.size() / 3; i < xlsx.size() * 2 / 3; i += 7)
        xlsxWithNoise[i] = char(xlsxWithNoise[i] ^ 0x5A);

    // The first bytes decide between the two errors, not the file name: what starts like a zip
    // package or an OLE file but cannot be read is Damaged, while noise without such a start and
    // an empty file are NotWorkbook.
    const struct
    {
        const char* name;
        QByteArray bytes;
        WorkbookError expected;
    } cases[] = {
        {"half.xlsx", xlsx.left(xlsx.size() / 2), WorkbookError::Damaged},
        {"noise-inside.xlsx", xlsxWithNoise, WorkbookError::Damaged},
        {"half.xls", xls.left(xls.size() / 2), WorkbookError::Damaged},
        {"head.xls", xls.left(512), WorkbookError::Damaged},
        {"random.xlsx", noise, WorkbookError::NotWorkbook},
        {"zip-head.xlsx", QByteArray("PK\x03\x04", 4) + noise, WorkbookError::Damaged},
        {"ole-head.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + noise, WorkbookError::Damaged},
        {"empty.xlsx", QByteArray(), WorkbookError::NotWorkbook},
    };
    for (const auto& c : cases) {
        const QString path = WriteBytes(Path(QString::fromUtf8(c.name)), c.bytes);
        const std::vector<QStringList> rows = Read(path, QStringLiteral("客户"), c.expected);
        EXPECT_TRUE(rows.empty()) << c.name;
    }
    Read(Path(QStringLiteral("missing.xlsx")), QStringLiteral("客户"), WorkbookError::CannotOpen);
    Read(m_dir.path(), QStringLiteral("客户"), WorkbookError::CannotOpen);
}

TEST_F(WorkbookTest, RandomDamageNeverCrashes)
{
    // damaged.xls: workbook.xls with bytes changed at random, a file that crashes the .xls library.
    Read(SourceDir() + QStringLiteral("/tests/data/fixtures/damaged.xls"), QStringLiteral("客户"),
         WorkbookError::Damaged);

    ASSERT_TRUE(WriteXlsxSheet(
        Path(QStringLiteral("good.xlsx")), QStringLiteral("客户"),
        {QStringLiteral("名称"), QStringLiteral("电话")},
        {{QStringLiteral("甲"), QStringLiteral("1")}, {QStringLiteral("乙"), QString(300, QChar(0x4E2D))}},
        nullptr));
    // Each .xls read runs in a child process, so fewer .xls cases keep the test quick.
    const std::pair<QString, quint32> sources[] = {
        {SourceDir() + QStringLiteral("/tests/data/fixtures/workbook.xls"), 4},
        {Path(QStringLiteral("good.xlsx")), 40},
    };
    for (const auto& [source, cases] : sources) {
        const QByteArray good = ReadBytes(source);
        ASSERT_FALSE(good.isEmpty());
        // Even seeds cut the file short, to anything from nothing to one byte less; odd seeds
        // overwrite 1 to 20 bytes. The seed alone sets the damage, so a failing case can be
        // repeated.
        for (quint32 seed = 0; seed < cases; ++seed) {
            QRandomGenerator generator(seed);
            QByteArray bytes = good;
            if (seed % 2 == 0) {
                bytes.truncate(generator.bounded(bytes.size()));
            } else {
                for (int flips = 1 + generator.bounded(20); flips > 0; --flips)
                    bytes[generator.bounded(bytes.size())] = char(generator.bounded(256));
            }
            const QString path = WriteBytes(Path(QStringLiteral("damaged.bin")), bytes);
            std::vector<QStringList> rows;
            WorkbookError error = WorkbookError::None;
            // Damage can hit bytes that do not matter or put back the value that was there, so a
            // successful read is accepted. A failed one has to name an error and leave no rows.
            if (!ReadWorkbookSheet(path, QStringLiteral("客户"), &rows, &error)) {
                EXPECT_NE(error, WorkbookError::None);
                EXPECT_TRUE(rows.empty());
            }
        }
    }
}

TEST_F(WorkbookTest, MalformedPackagesAreRefusedAndDeclaredEncodingsRead)
{
    REQUIRE_OPENPYXL(python); // the packages are made by python's zipfile
    // These packages have no _rels/.rels and no content types, yet utf16.xlsx has to be read, so
    // the reader must find xl/workbook.xml without them. XFE is column 16385, one past the last,
    // XFD. bad-string.xlsx points at shared string 3 where there are no shared strings.
    const char* const script = R"(
import sys, zipfile
book = '<workbook xmlns:r="r"><sheets><sheet name="客户" r:id="rId1"/></sheets></workbook>'
rels = '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>'
def sheet(cells):
    return '<worksheet><sheetData><row r="1">' + cells + '</row></sheetData></worksheet>'
cases = {
  "no-workbook.xlsx": {"hello.txt": "hi"},
  "bad-xml.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels, "xl/worksheets/sheet1.xml": sheet('<c r="A1"><v>1</v></c')},
  "bad-string.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels, "xl/worksheets/sheet1.xml": sheet('<c r="A1" t="s"><v>3</v></c>')},
  "bad-ref.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels, "xl/worksheets/sheet1.xml": sheet('<c r="XFE1"><v>1</v></c>')},
  "no-sheet-part.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels},
  "bad-utf8.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels,
                    "xl/worksheets/sheet1.xml": sheet('<c r="A1" t="inlineStr"><is><t>').encode() + b"\xff\xfe\xb0" + '</t></is></c>'.encode()},
  "utf16.xlsx": {"xl/workbook.xml": book, "xl/_rels/workbook.xml.rels": rels,
                 "xl/worksheets/sheet1.xml": ('<?xml version="1.0" encoding="UTF-16"?>' + sheet('<c r="A1" t="inlineStr"><is><t>名称</t></is></c>')).encode("utf-16")},
}
for name, parts in cases.items():
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w") as z:
        for part, text in parts.items():
            z.writestr(part, text)
)";
    RunPython(python, QString::fromUtf8(script), {m_dir.path()});
    // A sound zip package without a workbook part is a foreign file; once xl/workbook.xml is
    // there, faults in what it leads to count as damage.
    Read(Path(QStringLiteral("no-workbook.xlsx")), QStringLiteral("客户"), WorkbookError::NotWorkbook);
    for (const char* name :
         {"bad-xml.xlsx", "bad-string.xlsx", "bad-ref.xlsx", "no-sheet-part.xlsx", "bad-utf8.xlsx"})
        Read(Path(QString::fromLatin1(name)), QStringLiteral("客户"), WorkbookError::Damaged);
    std::vector<QStringList> rows;
    EXPECT_FALSE(
        ReadWorkbookSheet(Path(QStringLiteral("bad-ref.xlsx")), QStringLiteral("客户"), &rows, nullptr));
    EXPECT_EQ(Read(Path(QStringLiteral("utf16.xlsx")), QStringLiteral("客户")),
              std::vector<QStringList>{QStringList{QStringLiteral("名称")}});
}

// A workbook's XML parts have no document type declaration: one in any part the reader reads is
// refused, before an entity it declares can be expanded.
TEST_F(WorkbookTest, APartWithADocumentTypeIsRefused)
{
    const QString good = Package(QStringLiteral("good.xlsx"));
    ASSERT_EQ(Read(good, QStringLiteral("客户")), std::vector<QStringList>{{QStringLiteral("名称")}});
    const struct
    {
        const char* part;
        // In UTF-16 or UTF-32 the declaration is not found by a plain search of the raw bytes for
        // its ASCII form, so these cases need a reader that minds the encoding.
        QStringConverter::Encoding encoding = QStringConverter::Utf8;
    } cases[] = {
        {"_rels/.rels"},
        {"xl/_rels/workbook.xml.rels"},
        {"xl/workbook.xml"},
        {"xl/worksheets/sheet1.xml"},
        {"xl/worksheets/sheet1.xml", QStringConverter::Utf16LE},
        {"xl/worksheets/sheet1.xml", QStringConverter::Utf16BE},
        {"xl/styles.xml"},
        {"xl/sharedStrings.xml"},
        {"xl/sharedStrings.xml", QStringConverter::Utf32LE},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part + std::string(" ") + QStringConverter::nameForEncoding(c.encoding));
        const QString path = Path(QStringLiteral("dtd%1.xlsx").arg(++n));
        ASSERT_TRUE(QFile::copy(good, path));
        QString xml = QString::fromUtf8(ReadZipEntry(path, QString::fromLatin1(c.part)));
        ASSERT_FALSE(xml.isEmpty());
        // An XML declaration has to stay first in the part, so the text goes in right behind its
        // ?>, or at the very start where there is none.
        const qsizetype prolog =
            xml.startsWith(QLatin1String("<?xml")) ? xml.indexOf(QLatin1String("?>")) + 2 : 0;
        // The comment in front means the document type is not the first thing after the XML
        // declaration. The entity is empty and unused, so it is the declaration itself that is
        // refused.
        xml.insert(prolog, QLatin1String("<!-- a comment --><!DOCTYPE x [<!ENTITY e \"\">]>"));
        // The declared encoding has to match the bytes written below, or the part could be refused
        // for that instead.
        xml.replace(QLatin1String("UTF-8"),
                    QString::fromLatin1(QStringConverter::nameForEncoding(c.encoding)));
        QStringEncoder encoder(c.encoding, QStringConverter::Flag::WriteBom);
        ASSERT_TRUE(PutZipEntry(path, QString::fromLatin1(c.part), encoder.encode(xml)));
        EXPECT_TRUE(Read(path, QStringLiteral("客户"), WorkbookError::Damaged).empty());
    }
}

// Cells that other readers read and that once refused the whole workbook or lost their text.
TEST_F(WorkbookTest, ReadsCellShapesOfOtherWriters)
{
    // The shared strings are 甲 at 0 and 乙 at 1. An empty value must not be taken for index 0: the
    // first cell is then an empty text, not 甲. It is kept in the row because a cell with text
    // follows.
    const struct
    {
        const char* what;
        QByteArray rows;
        QStringList cells;
    } cases[] = {
        {"an empty shared-string cell",
         R"(<row r="1"><c r="A1" t="s"><v/></c><c r="B1" t="s"><v>1</v></c></row>)",
         {QString(), QStringLiteral("乙")}},
        {"a shared-string cell without a value",
         R"(<row r="1"><c r="A1" t="s"/><c r="B1" t="s"><v>0</v></c></row>)",
         {QString(), QStringLiteral("甲")}},
        {"an inline string kept in its value",
         R"(<row r="1"><c r="A1" t="inlineStr"><v>丙</v></c></row>)",
         {QStringLiteral("丙")}},
        {"booleans written as words",
         R"(<row r="1"><c r="A1" t="b"><v>true</v></c><c r="B1" t="b"><v>false</v></c></row>)",
         {QStringLiteral("TRUE"), QStringLiteral("FALSE")}},
        {"a boolean cell without a value",
         R"(<row r="1"><c r="A1" t="b"><v/></c><c r="B1"><v>1</v></c></row>)",
         {QString(), QStringLiteral("1")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WithSheet(QStringLiteral("cells%1.xlsx").arg(++n), c.rows);
        EXPECT_TRUE(SameRows(Read(path, QStringLiteral("客户")), {c.cells}));
    }
}
