// The Excel 97-2003 reader: workbooks LibreOffice wrote, and record streams made here to reach
// what LibreOffice does not write (continuations that switch between 8- and 16-bit characters,
// phonetic data, damaged lengths).

#include "platform/TextCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTestSupport.h"
#include "support/Fixtures.h"
#include "support/XlsBuilder.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

using namespace biff;

namespace {

// Path of a workbook checked in beside the tests. It is built from the source directory, so the
// tests find it whatever directory they are run from.
QString Fixture(const char* name)
{
    return SourceDir() + QStringLiteral("/tests/platform/fixtures/") + QString::fromUtf8(name);
}

// The long text of the LibreOffice workbook, made as make_xls_fixtures.py makes it.
QString LongChinese(int n)
{
    QString text;
    // The step of 7 keeps neighbouring characters different, so a character lost or doubled at a
    // record boundary shifts the rest and shows. Offsets stay below 20902, which keeps each
    // character a single 16-bit unit: i = 0 gives U+4E00, i = 2985 gives U+9F9F, and i = 2986
    // starts again at U+4E00. The expected text holds only while this formula and the script's
    // agree.
    for (int i = 0; i < n; ++i)
        text.append(QChar(char16_t(0x4E00 + (i * 7) % 20902)));
    return text;
}

// A cell XF with the given number format.
QByteArray Xf(int format)
{
    // The body is the 20 bytes of a BIFF8 XF, and only the second field, the number format's
    // index, differs from zero. Cells name an XF by its position among the XF records of the
    // stream, so the order in which a test lists them is part of the test.
    return Record(kXf, Bytes().U16(0).U16(format).U16(0).U16(0).U16(0).U32(0).U32(0).U16(0));
}

// A formula cell as a file stores it: the cell header, eight bytes of result, then flags, a
// reserved field and a formula length of 0. With no formula there to calculate, a value can only
// come from the stored result. `value` must be exactly eight bytes, either one F64 or what
// Special() gives. `type` lets the same body go out under the record numbers of older versions.
QByteArray FormulaResult(int row, int column, const Bytes& value, int xf = 0, int type = kFormula)
{
    return Record(type, Cell(row, column, xf).Raw(value.Data()).U16(0).U32(0).U16(0));
}

// A formula's special result: 0 text (in the next STRING record), 1 boolean, 2 error, 3 empty text.
Bytes Special(int kind, int value = 0)
{
    // Eight bytes in the place of a double. The 0xFFFF at the end is what marks them as special,
    // since as the top of a double it would be a NaN and no ordinary number. Special(2, 0x2A)
    // gives 02 00 2A 00 00 00 FF FF, which the tests expect to read as #N/A. The value is in byte
    // 2, not byte 1.
    return Bytes().U8(kind).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF);
}

} // namespace

// Puts record streams made in memory on disk, because the reader is given a path. GoogleTest makes
// a new object for each test, so each has its own directory and starts counting its files at 1
// again.
class XlsReaderTest : public ::testing::Test
{
protected:
    // Wraps the stream in a compound file and returns its path. The stream's name matters as much
    // as its bytes: the tests below store the same bytes under other names and expect other
    // outcomes.
    QString Write(const QByteArray& stream, const char* streamName = "Workbook")
    {
        // Counting up before use gives book1.xls, book2.xls and so on, so a test that writes many
        // workbooks never overwrites one, and the path that Read() prints on a failure belongs to
        // a single case.
        const QString path = m_dir.filePath(QStringLiteral("book%1.xls").arg(++m_files));
        WriteCompoundFile(path, streamName, stream);
        return path;
    }
    // Removes the written workbooks when the test's object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_F(XlsReaderTest, ReadsWhatLibreOfficeWrote)
{
    const QString path = Fixture("libreoffice.xls");
    // Names come in the workbook's order, and the sheet without cells is listed like the others.
    // No error is asked for here, hence the null pointer.
    EXPECT_EQ(ReadWorkbookSheetNames(path, nullptr),
              (QStringList{QStringLiteral("客户"), QStringLiteral("长文本"), QStringLiteral("产品目录"),
                           QStringLiteral("空表")}));

    // Texts, numbers stored as RK, MULRK and NUMBER, dates, formulas with their stored results.
    // LibreOffice stores a boolean constant as the number 1 or 0, and reads it back so; a
    // formula's boolean result is a boolean.
    auto words = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
    // Rows are as long as their last filled cell, so lengths differ within a sheet. A blank row
    // between filled ones stays as an empty list, which keeps the row positions, and blank cells
    // before a filled one are empty strings: the row with twelve of them has its text in the 13th
    // column. Dates without a time of day, dates with one and bare times each have their own form.
    EXPECT_TRUE(
        SameRows(Read(path, QStringLiteral("客户")),
                 {words("客户名称 电话 金额 数量 生日 回访时间 时刻 合计 店名 大额 比率 老客户 备注"),
                  {QStringLiteral("北京星河贸易有限公司"), QStringLiteral("010-12345678"),
                   QStringLiteral("12.5"), QStringLiteral("3"), QStringLiteral("1980-02-29"),
                   QStringLiteral("2024-05-06 14:30:00"), QStringLiteral("08:15:30"), QStringLiteral("37.5"),
                   QStringLiteral("北京星河贸易有限公司店"), QStringLiteral("TRUE"),
                   QStringLiteral("#DIV/0!"), QStringLiteral("1"), QStringLiteral("普通加粗文字")},
                  {QStringLiteral("上海"), QStringLiteral("13800138000"), QStringLiteral("-0.25"),
                   QStringLiteral("0"), QString(), QString(), QString(), QStringLiteral("0"),
                   QStringLiteral("上海店"), QStringLiteral("FALSE"), QStringLiteral("#N/A"),
                   QStringLiteral("0"), QStringLiteral("老客户,;.?\"引号\"")},
                  {},
                  QStringList(12, QString()) << QStringLiteral("末行"),
                  words("1 2.5 -7 123456789 1e+20 0.1 3.14159265358979 1234567.89 -1e-05 536870912")}));

    // Texts continued over several records, a formula's long text result among them.
    EXPECT_TRUE(SameRows(Read(path, QStringLiteral("长文本")), {{QStringLiteral("长文本")},
                                                                {LongChinese(30000)},
                                                                {QString(10000, QLatin1Char('x'))},
                                                                {QStringLiteral("中文").repeated(2500)},
                                                                {QStringLiteral("30000")}}));

    // A date in a format of the workbook's own, a number in a coloured one.
    EXPECT_TRUE(SameRows(Read(path, QStringLiteral("产品目录")),
                         (std::vector<QStringList>{{QStringLiteral("产品名称"), QStringLiteral("单价"),
                                                    QStringLiteral("上市日期"), QStringLiteral("折扣")},
                                                   {QStringLiteral("笔记本"), QStringLiteral("4999"),
                                                    QStringLiteral("2024-01-02"), QStringLiteral("7.5")}})));
    // An empty sheet is a successful read without rows, as Read() expects no error by default.
    // That sets it apart from the sheet name below, which the workbook does not have.
    EXPECT_TRUE(Read(path, QStringLiteral("空表")).empty());
    // The result is not used, because Read() itself checks both the return value and the error.
    Read(path, QStringLiteral("联系人"), WorkbookError::NoSuchSheet);
}

TEST_F(XlsReaderTest, ReadsTheDatesOfA1904Workbook)
{
    // Day 0 of this date system is 1904-01-01, so a zero in a date cell is a real date here. The
    // 43831 in the last column is the serial number that 2024-01-02 has in this system, yet it
    // stays a number: the cell's format makes a date, not the size of the value.
    EXPECT_TRUE(SameRows(
        Read(Fixture("libreoffice-1904.xls"), QStringLiteral("日期")),
        (std::vector<QStringList>{
            {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("数量")},
            {QStringLiteral("2024-01-02"), QStringLiteral("2024-01-02 12:00:00"), QStringLiteral("42")},
            {QStringLiteral("1904-01-01"), QStringLiteral("2024-01-03"), QStringLiteral("43831")}})));
}

// Where characters continue, the new record opens with a fresh flag byte giving their width; where
// formatting runs or phonetic data continue, there is no such byte. For "富士" the flags 0x0D mean
// 16-bit characters, phonetic data and runs. Its 2 runs take 8 bytes, 4 before the boundary and 4
// after, followed by the 10 phonetic bytes. Skipping one byte too many or too few there would put
// the start of "end" in the wrong place.
TEST_F(XlsReaderTest, ReadsStringsContinuedInFollowingRecords)
{
    // Shared strings: "abc中文" switches from 8- to 16-bit characters where it continues, "東京x"
    // back; "富士" carries formatting runs and phonetic data that run over into the next record; "end" has
    // its characters in the next record.
    const QByteArray sst =
        Record(kSst, Bytes().U32(4).U32(4).U16(5).U8(0).Latin1("abc")) +
        Record(kContinue,
               Bytes().U8(1).Utf16(QStringLiteral("中文")).U16(3).U8(1).Utf16(QStringLiteral("東京"))) +
        Record(
            kContinue,
            Bytes().U8(0).Latin1("x").U16(2).U8(0x0D).U16(2).U32(10).Utf16(QStringLiteral("富士")).U32(0)) +
        Record(kContinue, Bytes().U32(0x00010001).U16(1).U16(2).U16(3).U16(4).U16(5).U16(3).U8(0)) +
        Record(kContinue, Bytes().U8(0).Latin1("end"));
    // A formula's text result in a STRING record whose characters continue, switching to 16 bits.
    const QList<QByteArray> cells = {
        Record(kLabelSst, Cell(0, 0).U32(0)),
        Record(kLabelSst, Cell(0, 1).U32(1)),
        Record(kLabelSst, Cell(0, 2).U32(2)),
        Record(kLabelSst, Cell(0, 3).U32(3)),
        FormulaResult(1, 0, Special(0)),
        Record(kString, Bytes().U16(6).U8(0).Latin1("abcd")),
        Record(kContinue, Bytes().U8(1).Utf16(QStringLiteral("中文"))),
        Record(kLabel, Cell(1, 1).String(QStringLiteral("标签"))),
        Record(kLabel, Cell(1, 2).String(QStringLiteral("label"))),
    };
    // Row 0 shows that each shared string starts where the one before it really ended. In row 1
    // the text result counts 6 characters, 4 in the STRING record and 2 in its continuation, and
    // the labels after it show that the reader is back in step with the records.
    EXPECT_TRUE(
        SameRows(Read(Write(WorkbookStream({sst}, {{QStringLiteral("表"), cells}})), QStringLiteral("表")),
                 (std::vector<QStringList>{
                     {QStringLiteral("abc中文"), QStringLiteral("東京x"), QStringLiteral("富士"),
                      QStringLiteral("end")},
                     {QStringLiteral("abcd中文"), QStringLiteral("标签"), QStringLiteral("label")}})));
}

TEST_F(XlsReaderTest, ReadsNumbersResultsAndDatesOfEveryRecordKind)
{
    // An RK integer has its value in the upper 30 bits; bit 1 marks an integer and bit 0 a
    // division by 100. So rk(1250, true) is 1250 * 4 + 3 = 5003 and reads as 12.5. The conversion
    // to unsigned comes before the shift, so that -7 keeps its two's complement bits.
    auto rk = [](int v, bool hundredths) { return uint32_t(v) << 2 | 2u | (hundredths ? 1u : 0u); };
    // The other RK form keeps the upper half of a double, with its lowest two bits given up to the
    // flags. It is exact only for values whose remaining bits are zero, such as 0.25 (0x3FD00000).
    // 0.5 with the hundredths flag becomes 0x3FE00001 and reads as 0.005. Bit 1 must stay clear,
    // or the value would be taken for an integer.
    auto rkFloat = [](double v, bool hundredths) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        return uint32_t(bits >> 32) | (hundredths ? 1u : 0u);
    };
    // XF 0 plain, 1 a built-in date format, 2 a time format of the workbook's own, 3 a percentage.
    const QList<QByteArray> globals = {
        Record(kFormat, Bytes().U16(164).String(QStringLiteral("hh:mm"))),
        Record(kFormat, Bytes().U16(165).String(QStringLiteral("0.00%"))),
        Xf(0),
        Xf(14),
        Xf(164),
        Xf(165),
    };
    // A MULRK body is the row, the first column, a pair of XF and RK for each cell, and the last
    // column. The first one therefore fills columns 1 to 4 of row 0 beside the single RK in column
    // 0. Further down, the chart's EOF must not end the sheet: the label after it still has to be
    // read, while the one inside the chart must not appear.
    const QList<QByteArray> cells = {
        Record(kRk, Cell(0, 0).U32(rk(-7, false))),
        Record(kMulRk, Bytes()
                           .U16(0)
                           .U16(1)
                           .U16(0)
                           .U32(rk(3, false))
                           .U16(0)
                           .U32(rk(1250, true))
                           .U16(0)
                           .U32(rkFloat(0.25, false))
                           .U16(0)
                           .U32(rkFloat(0.5, true))
                           .U16(4)),
        Record(kNumber, Cell(1, 0).F64(13800138000.0)),
        Record(kNumber, Cell(1, 1, 1).F64(45293.0)),
        Record(kNumber, Cell(1, 2, 2).F64(0.5)),
        Record(kRk, Cell(1, 3, 3).U32(rkFloat(0.25, false))),
        Record(kMulRk,
               Bytes().U16(1).U16(4).U16(1).U32(rk(45293, false)).U16(1).U32(rk(4529350, true)).U16(5)),
        Record(kBoolErr, Cell(2, 0).U8(1).U8(0)),
        Record(kBoolErr, Cell(2, 1).U8(0x07).U8(1)),
        FormulaResult(2, 2, Special(1, 0)),
        FormulaResult(2, 3, Special(2, 0x2A)),
        FormulaResult(2, 4, Special(3)),
        FormulaResult(2, 5, Bytes().F64(37.5)),
        FormulaResult(2, 6, Bytes().F64(45293.75), 1),
        // A text result may follow after a shared formula's record.
        FormulaResult(2, 7, Special(0)),
        Record(0x04BC, Bytes().U16(2).U16(2).U8(7).U8(7).U16(0).U16(0)),
        Record(kString, Bytes().String(QStringLiteral("合计"))),
        // A chart embedded in the sheet has records of its own, which are no cells of the sheet.
        Bof(0x0020),
        Record(kLabel, Cell(3, 1).String(QStringLiteral("图表"))),
        Record(kEof, Bytes()),
        Record(kLabel, Cell(3, 0).String(QStringLiteral("之后"))),
    };
    const QString path = Write(WorkbookStream(globals, {{QStringLiteral("数"), cells}}));
    // Formats decide whether a number is a date or time, not how it is written out: "hh:mm" still
    // gives seconds, and the percentage stays 0.25. In serial numbers the fraction is the time of
    // day, so 45293.75 is 18:00 on 2024-01-02, and 4529350 stored as hundredths is 45293.5, noon
    // of that day.
    EXPECT_EQ(
        Read(path, QStringLiteral("数")),
        (std::vector<QStringList>{QStringLiteral("-7 3 12.5 0.25 0.005").split(QLatin1Char(' ')),
                                  {QStringLiteral("13800138000"), QStringLiteral("2024-01-02"),
                                   QStringLiteral("12:00:00"), QStringLiteral("0.25"),
                                   QStringLiteral("2024-01-02"), QStringLiteral("2024-01-02 12:00:00")},
                                  {QStringLiteral("TRUE"), QStringLiteral("#DIV/0!"), QStringLiteral("FALSE"),
                                   QStringLiteral("#N/A"), QString(), QStringLiteral("37.5"),
                                   QStringLiteral("2024-01-02 18:00:00"), QStringLiteral("合计")},
                                  {QStringLiteral("之后")}}));

    // The same serial number in a workbook that counts its dates from 1904.
    const QString path1904 =
        Write(WorkbookStream({Record(kDateMode, Bytes().U16(1)), Xf(0), Xf(14)},
                             {{QStringLiteral("数"), {Record(kNumber, Cell(0, 0, 1).F64(43831.0))}}}));
    // Ignoring the date mode would give 2020-01-01, since the two systems lie 1462 days apart:
    // 43831 here is the same day as 45293 in the workbook above.
    EXPECT_TRUE(SameRows(Read(path1904, QStringLiteral("数")),
                         std::vector<QStringList>{{QStringLiteral("2024-01-02")}}));
}

TEST_F(XlsReaderTest, DamagedLengthsAndForeignFilesAreRefused)
{
    const QByteArray oneString = Record(kSst, Bytes().U32(1).U32(1).String(QStringLiteral("甲")));
    // The loop below asks for the sheet by this name, so a case must fail for its damage and not
    // for a missing sheet.
    auto sheet = [](const QList<QByteArray>& cells) { return QList<Sheet>{{QStringLiteral("表"), cells}}; };
    const QByteArray good = WorkbookStream({oneString}, sheet({Record(kLabelSst, Cell(0, 0).U32(0))}));
    // Finds the BOUNDSHEET record by its type, 0x0085 in little-endian order, and steps over type
    // and length, 4 bytes, to the sheet's position in the stream. The search needs the explicit
    // length of 2, because the pattern ends in a zero byte.
    QByteArray farSheet = good;
    farSheet.replace(farSheet.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, Bytes().U32(0x7FFFFFF0).Data());
    // One number per row is a small file, but with the blanks before it each row is 256 cells
    // wide: 65536 * 256 = 16777216 cells. The limit has to count the width of the rows, not just
    // the cells stored.
    QList<QByteArray> lastColumns; // every row up to its 256th column
    for (int row = 0; row < 65536; ++row)
        lastColumns.append(Record(kNumber, Cell(row, 255).F64(1)));
    // Changes the first record's type and leaves its length, so the records after it stay where
    // they were and the missing BOF is the only thing wrong.
    QByteArray notBof = good;
    notBof.replace(0, 2, Bytes().U16(kLabel).Data());

    // Several cases have a sheet without cells, so damage among the shared strings is refused even
    // when no cell uses them. The phonetic length 0xFFFFFFF0 would be -16 as a signed number and
    // must not move the reader backwards. Cutting 4 bytes off the good stream takes away its last
    // EOF, which is a header without a body. The last two cases hold the good bytes, so there the
    // stream's name alone decides the error.
    const struct
    {
        const char* what;
        QByteArray stream;
        WorkbookError expected;
        // Cases that leave this out are stored under the usual BIFF8 name.
        const char* streamName = "Workbook";
    } cases[] = {
        {"a good stream", good, WorkbookError::None},
        {"a shared string longer than its records",
         WorkbookStream({Record(kSst, Bytes().U32(1).U32(1).U16(100).U8(0).Latin1("abc"))}, sheet({})),
         WorkbookError::Damaged},
        {"a cell past the shared strings written, fewer than counted",
         WorkbookStream({Record(kSst, Bytes().U32(9).U32(9).String(QStringLiteral("甲")))},
                        sheet({Record(kLabelSst, Cell(0, 0).U32(1))})),
         WorkbookError::Damaged},
        {"phonetic data beyond the record",
         WorkbookStream({Record(kSst, Bytes().U32(1).U32(1).U16(1).U8(4).U32(0x7FFFFFFF).Latin1("a"))},
                        sheet({})),
         WorkbookError::Damaged},
        {"a negative phonetic length",
         WorkbookStream({Record(kSst, Bytes().U32(1).U32(1).U16(1).U8(4).U32(0xFFFFFFF0).Latin1("a"))},
                        sheet({})),
         WorkbookError::Damaged},
        {"16-bit characters cut in half by a continuation",
         WorkbookStream({Record(kSst, Bytes().U32(1).U32(1).U16(2).U8(1).U16(0x4E2D).U8(0x4E)),
                         Record(kContinue, Bytes().U8(1).U16(0x4E2D))},
                        sheet({})),
         WorkbookError::Damaged},
        {"a shared string that does not exist",
         WorkbookStream({oneString}, sheet({Record(kLabelSst, Cell(0, 0).U32(1))})), WorkbookError::Damaged},
        {"a label longer than its record",
         WorkbookStream({}, sheet({Record(kLabel, Cell(0, 0).U16(50).U8(0).Latin1("abc"))})),
         WorkbookError::Damaged},
        {"a record longer than the stream",
         WorkbookStream({oneString}, sheet({Bytes().U16(kLabelSst).U16(1000).U32(0).Data()})),
         WorkbookError::Damaged},
        {"a sheet beyond the stream", farSheet, WorkbookError::Damaged},
        {"a sheet without its end", good.left(good.size() - 4), WorkbookError::Damaged},
        {"no BOF first", notBof, WorkbookError::Damaged},
        {"a column beyond the sheet", WorkbookStream({}, sheet({Record(kNumber, Cell(0, 256).F64(1))})),
         WorkbookError::Damaged},
        {"MULRK cut short", WorkbookStream({}, sheet({Record(kMulRk, Bytes().U16(0).U16(0).U16(0).U32(2))})),
         WorkbookError::Damaged},
        {"a number cut short", WorkbookStream({}, sheet({Record(kNumber, Cell(0, 0).U32(0))})),
         WorkbookError::Damaged},
        {"more cells than an import holds", WorkbookStream({}, sheet(lastColumns)), WorkbookError::TooLarge},
        {"a password", WorkbookStream({Record(kFilePass, Bytes().U16(1).U16(1).U16(1))}, sheet({})),
         WorkbookError::Protected},
        {"an Excel 95 workbook", Bof(0x0005, 0x0500) + Record(kEof, Bytes()), WorkbookError::Damaged, "Book"},
        {"a compound file that holds no workbook", good, WorkbookError::NotWorkbook, "WordDocument"},
        {"an .xlsx with a password", good, WorkbookError::Protected, "EncryptedPackage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QStringList> rows =
            Read(Write(c.stream, c.streamName), QStringLiteral("表"), c.expected);
        // Rows read before the damage must not be handed out. The sheet without its end, for one,
        // has a whole cell before the point where it breaks off, and still gives nothing.
        if (c.expected == WorkbookError::None)
            EXPECT_EQ(rows, std::vector<QStringList>{{QStringLiteral("甲")}});
        else
            EXPECT_TRUE(rows.empty());
    }
}

// Shapes that other readers read and that once refused the whole workbook or lost cells.
TEST_F(XlsReaderTest, ReadsWhatOtherReadersReadOfOddWriters)
{
    const std::vector<QStringList> one = {{QStringLiteral("甲")}};
    const QByteArray plain = WorkbookStream(
        {}, {{QStringLiteral("表"), {Record(kLabel, Cell(0, 0).String(QStringLiteral("甲")))}}});
    // Formula results in the formula record of older versions, each kind as the current record
    // gives it.
    const QList<QByteArray> olderFormulas = {
        FormulaResult(0, 0, Bytes().F64(37.5), 0, kFormula3),
        FormulaResult(0, 1, Special(0), 0, kFormula3),
        Record(kString, Bytes().String(QStringLiteral("合计"))),
        FormulaResult(0, 2, Special(1, 1), 0, kFormula3),
        FormulaResult(0, 3, Special(2, 0x07), 0, kFormula3),
        FormulaResult(0, 4, Special(3), 0, kFormula3),
        FormulaResult(0, 5, Bytes().F64(45293.0), 1, kFormula4),
    };
    // A format whose count promises one character more than it holds, still a date format.
    const QByteArray shortFormat = Record(kFormat, Bytes().U16(164).U16(11).U8(0).Latin1("yyyy-mm-dd"));
    // Two characters but four bytes in GBK. The label below counts bytes, so its length is taken
    // from here and not from the text.
    const QByteArray gbk = ToGbk(QStringLiteral("北京"));
    // A MULRK record in row 0 of the numbers from 1 that holds `held` cells from column 0 and gives
    // `last` as its last column.
    auto mulRk = [](int held, int last) {
        // Row 0 and first column 0, then for each cell XF 0 and the number as an RK integer, so 3
        // is stored as 3 * 4 + 2 = 14.
        Bytes body = Bytes().U16(0).U16(0);
        for (int i = 1; i <= held; ++i)
            body.U16(0).U32(uint32_t(i) << 2 | 2u);
        // The last column is written as given, whatever the record holds, so the two can disagree.
        // The smaller count wins either way: mulRk(3, 1) holds three cells but names columns 0 to
        // 1, and mulRk(2, 5) names six columns but holds two cells. Both read as 1 and 2.
        return Record(kMulRk, body.U16(last));
    };
    // Uses the first two shared strings. The case below counts nine and writes these two, which is
    // accepted; a cell that points past the strings written is still damage, as the test above
    // expects.
    const QList<QByteArray> shared = {Record(kLabelSst, Cell(0, 0).U32(0)),
                                      Record(kLabelSst, Cell(0, 1).U32(1))};

    // Many of the cases put a sound cell after the odd one, which shows that the odd record
    // neither stops the read nor moves its neighbours. A label without option flags can be told by
    // its size: after a count of 3 there are just 3 bytes, with none left for the flags. In the
    // labels with runs and phonetic data, the sizes of both come before the characters and the
    // data after them, so neither may end up in the text.
    const struct
    {
        const char* what;
        QByteArray stream;
        std::vector<QStringList> rows;
        const char* streamName = "Workbook";
    } cases[] = {
        {"a BIFF8 stream named Book", plain, one, "Book"},
        {"a BIFF8 stream named BOOK", plain, one, "BOOK"},
        {"older formula records",
         WorkbookStream({Xf(0), Xf(14)}, {{QStringLiteral("表"), olderFormulas}}),
         {{QStringLiteral("37.5"), QStringLiteral("合计"), QStringLiteral("TRUE"), QStringLiteral("#DIV/0!"),
           QString(), QStringLiteral("2024-01-02")}}},
        {"a format that holds one character less than its count",
         WorkbookStream({shortFormat, Xf(0), Xf(164)},
                        {{QStringLiteral("表"), {Record(kNumber, Cell(0, 0, 1).F64(45293.0))}}}),
         {{QStringLiteral("2024-01-02")}}},
        {"labels of older versions: 8-bit characters without option flags",
         WorkbookStream({}, {{QStringLiteral("表"),
                              {Record(kLabel, Cell(0, 0).U16(3).Latin1("abc")),
                               Record(kLabel, Cell(0, 1).U16(5).Latin1("caf\xe9s"))}}}),
         {{QStringLiteral("abc"), QStringLiteral("caf\u00e9s")}}},
        {"an older label in the workbook's GBK code page",
         WorkbookStream({Record(kCodePage, Bytes().U16(936))},
                        {{QStringLiteral("表"), {Record(kLabel, Cell(0, 0).U16(int(gbk.size())).Raw(gbk))}}}),
         {{QStringLiteral("北京")}}},
        {"an empty label without option flags",
         WorkbookStream({}, {{QStringLiteral("表"),
                              {Record(kLabel, Cell(0, 0).U16(0)),
                               Record(kLabel, Cell(0, 1).String(QStringLiteral("乙")))}}}),
         {{QString(), QStringLiteral("乙")}}},
        {"MULRK whose last column counts fewer cells than it holds",
         WorkbookStream({}, {{QStringLiteral("表"), {mulRk(3, 1)}}}),
         {{QStringLiteral("1"), QStringLiteral("2")}}},
        {"MULRK whose last column counts more cells than it holds",
         WorkbookStream({}, {{QStringLiteral("表"), {mulRk(2, 5)}}}),
         {{QStringLiteral("1"), QStringLiteral("2")}}},
        {"shared strings counted more than written",
         WorkbookStream(
             {Record(kSst, Bytes().U32(9).U32(9).String(QStringLiteral("甲")).String(QStringLiteral("乙")))},
             {{QStringLiteral("表"), shared}}),
         {{QStringLiteral("甲"), QStringLiteral("乙")}}},
        {"shared strings counted past 2^31",
         WorkbookStream({Record(kSst, Bytes().U32(1).U32(0xFFFFFFFF).String(QStringLiteral("甲")))},
                        {{QStringLiteral("表"), {Record(kLabel, Cell(0, 0).String(QStringLiteral("乙")))}}}),
         {{QStringLiteral("乙")}}},
        {"error codes Excel does not know, read as empty",
         WorkbookStream(
             {}, {{QStringLiteral("表"),
                   {Record(kBoolErr, Cell(0, 0).U8(0x05).U8(1)), FormulaResult(0, 1, Special(2, 0x05)),
                    FormulaResult(0, 2, Special(2, 0xFF)), Record(kBoolErr, Cell(0, 3).U8(0x17).U8(1))}}}),
         {{QString(), QString(), QString(), QStringLiteral("#REF!")}}},
        {"labels whose strings carry runs and phonetic data",
         WorkbookStream(
             {}, {{QStringLiteral("表"),
                   {Record(kLabel, Cell(0, 0).U16(3).U8(0x08).U16(1).Latin1("abc").U32(0)),
                    Record(kLabel, Cell(0, 1)
                                       .U16(2)
                                       .U8(0x0D)
                                       .U16(1)
                                       .U32(2)
                                       .Utf16(QStringLiteral("甲乙"))
                                       .U32(0)
                                       .U16(0x30A2)),
                    Record(kLabel, Cell(0, 2).String(QStringLiteral("丙")))}}}),
         {{QStringLiteral("abc"), QStringLiteral("甲乙"), QStringLiteral("丙")}}},
        {"rich labels whose strings carry runs and phonetic data",
         WorkbookStream({},
                        {{QStringLiteral("表"),
                          {Record(kRString, Cell(0, 0).U16(3).U8(0x08).U16(1).Latin1("abc").U32(0).U16(0)),
                           Record(kRString, Cell(0, 1)
                                                .U16(2)
                                                .U8(0x0D)
                                                .U16(1)
                                                .U32(2)
                                                .Utf16(QStringLiteral("甲乙"))
                                                .U32(0)
                                                .U16(0x30A2)
                                                .U16(0)),
                           Record(kRString, Cell(0, 2).String(QStringLiteral("丙")).U16(1).U32(0))}}}),
         {{QStringLiteral("abc"), QStringLiteral("甲乙"), QStringLiteral("丙")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read() also expects the read to succeed, so an oddity that turned into an error fails
        // here even if the rows happened to match.
        EXPECT_TRUE(SameRows(Read(Write(c.stream, c.streamName), QStringLiteral("表")), c.rows));
    }
}
