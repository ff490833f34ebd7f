/*
 * Exports filled report lists to workbooks in the test's own directory, then checks what landed
 * there. Each test queues a target path on the picker stub before calling an export, since the
 * export takes its file name from there, and reads the result back by sheet name. Cell texts are
 * compared through the workbook reader; where the kind of a cell matters, the raw sheet XML is
 * searched, because a number and a text can read back alike.
 */
#include "ListFixtures.h"
#include "lists/ExcelExport.h"
#include "platform/Workbook.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"
#include "support/ZipEntries.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>

#include <functional>

using ReportExportTest = TempAppDirTest;

namespace {

// A failed read is recorded with its error code but does not end the test, and whatever rows were
// read are still returned. Callers therefore assert the row count before they index into the
// result.
std::vector<QStringList> ReadExported(const QString& path, const QString& sheet)
{
    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::None;
    EXPECT_TRUE(ReadWorkbookSheet(path, sheet, &rows, &error)) << int(error);
    return rows;
}

// Three sample rows in a list captioned 名称, 日期, 金额, 选择 (blank), 状态, 编号.
std::unique_ptr<CMyReport> FilledReport()
{
    // The columns come from the record's own cell count, so column i shows cell i. There must be
    // at least six of them, or the caption loop would run past the last column.
    auto report = MakeReport(CSampleRecord::CellCount());
    const QStringList captions = {QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("金额"),
                                  QStringLiteral(" "),    QStringLiteral("状态"), QStringLiteral("编号")};
    for (int i = 0; i < captions.size(); ++i)
        report->GetColumns()->GetAt(i)->SetCaption(captions[i]);
    // The values are chosen to trip an export: a leading apostrophe, a line break, a closing
    // quote, a date that does not parse, an empty date, an amount with three decimals and a name
    // with leading zeros. The ids 7, 12 and 3 differ, so a row can be recognised by its id alone.
    const std::vector<SampleInfo> infos = {
        {QStringLiteral("甲公司"), QStringLiteral("2026-03-05 08:09:10"), 12.5, 1, 1, 7},
        {QStringLiteral("'乙\n公司\""), QStringLiteral("不是日期"), 1234567.891, 0, 0, 12},
        {QStringLiteral("007"), QString(), 0, 0, 2, 3},
    };
    for (const SampleInfo& info : infos)
        report->AddRecord(new CSampleRecord(info));
    report->Populate();
    return report;
}

// Takes a position among the displayed rows, not a record index. Select without Clear adds to the
// selection, so two calls leave two rows selected, and the Rows flag widens the single index in
// column 0 to the whole row.
void SelectDisplayedRow(CMyReport& report, int row)
{
    report.selectionModel()->select(report.GetModel()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

TEST_F(ReportExportTest, AllRowsGiveShownCaptionsAndExportTexts)
{
    // Both stubs are in place before the export runs, because it reports its result as a message
    // and asks for a path.
    MessageLog messages;
    PickerStub picker;
    auto report = FilledReport();
    const QString path = AppDir() + QStringLiteral("/list.xlsx");
    picker.Push(path);
    ASSERT_TRUE(ExportListToExcel(*report, QStringLiteral("客户")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("导出文件保存于%1!").arg(path)});
    const std::vector<QStringList> back = ReadExported(path, QStringLiteral("客户"));
    // One caption row and three records. This is an assertion because the checks below index
    // back[0] to back[3].
    ASSERT_EQ(back.size(), 4u);
    // The blank-captioned check column is left out; amounts are numbers (read back without a
    // needless fraction), other numbers texts with two decimals, dates to the second, labels
    // and texts as they stand (quotes and line breaks kept).
    EXPECT_EQ(back[0], (QStringList{QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("金额"),
                                    QStringLiteral("状态"), QStringLiteral("编号")}));
    // The fifth sample value picks the label in 状态: 0 gives 处理中, 1 gives 完成, 2 gives 终止. The id 7
    // comes back as 7.00, since it was written as text with its decimals, while the amount 12.5
    // keeps its plain form.
    EXPECT_EQ(back[1], (QStringList{QStringLiteral("甲公司"), QStringLiteral("2026-03-05 08:09:10"),
                                    QStringLiteral("12.5"), QStringLiteral("完成"), QStringLiteral("7.00")}));
    EXPECT_EQ(back[2],
              (QStringList{QStringLiteral("'乙\n公司\""), QStringLiteral("不是日期"),
                           QStringLiteral("1234567.89"), QStringLiteral("处理中"), QStringLiteral("12.00")}));
    EXPECT_EQ(back[3], (QStringList{QStringLiteral("007"), QString(), QStringLiteral("0"),
                                    QStringLiteral("终止"), QStringLiteral("3.00")}));
    // The amount is a number cell shown with two decimals, so the workbook sums it; the texts
    // (the leading zeros of "007" too) stay texts.
    const QString sheet = QString::fromUtf8(ReadZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Sheet row 1 holds the captions, so the first record is row 2. With the blank-captioned
    // column gone the letters are A 名称, B 日期, C 金额, D 状态 and E 编号.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C2\"[^>]*><v>12.5</v>"))))
        << sheet.toStdString();
    // In the sheet XML a cell without a t attribute is a number, so its absence here is what
    // proves the amount was not written as text.
    EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C2\"[^>]*t="))));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A4\"[^>]*t=\"[a-zA-Z]+\""))));
    // The id looks like a number but is expected as a text cell, unlike the amount in C2.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"E2\"[^>]*t=\"[a-zA-Z]+\""))));
    // Number formats are kept in the styles part, not in the sheet. This shows that the
    // two-decimal format exists in the workbook, not which cells use it.
    const QString styles = QString::fromUtf8(ReadZipEntry(path, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.00\""))) << styles.toStdString();
}

TEST_F(ReportExportTest, HiddenColumnsAreLeftOutAndMovedColumnsFollowTheScreen)
{
    MessageLog messages;
    PickerStub picker;
    auto report = FilledReport();
    ReportColumns* columns = report->GetColumns();
    columns->GetAt(1)->SetVisible(false); // 日期
    // The user drags 编号 to the front and 状态 before 名称.
    report->header()->moveSection(report->header()->visualIndex(5), 0);
    // moveSection takes visual positions, so the logical index is translated again after the first
    // move has shifted the others. The logical order goes from 0 1 2 3 4 5 to 5 0 1 2 3 4 and then
    // to 5 4 0 1 2 3; without the hidden 1 and the blank 3 that leaves 编号, 状态, 名称, 金额.
    report->header()->moveSection(report->header()->visualIndex(4), 1);
    // Sorted by amount, largest first: the sheet follows the list's current order.
    report->SetSortColumn(columns->GetAt(2), false);
    report->Populate();

    const QString path = AppDir() + QStringLiteral("/moved.xlsx");
    picker.Push(path);
    ASSERT_TRUE(ExportListToExcel(*report, QStringLiteral("客户")));
    const std::vector<QStringList> back = ReadExported(path, QStringLiteral("客户"));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], (QStringList{QStringLiteral("编号"), QStringLiteral("状态"), QStringLiteral("名称"),
                                    QStringLiteral("金额")}));
    EXPECT_EQ(back[1], (QStringList{QStringLiteral("12.00"), QStringLiteral("处理中"),
                                    QStringLiteral("'乙\n公司\""), QStringLiteral("1234567.89")}));
    // 编号 is now the first column and identifies the record: amounts 1234567.891, 12.5 and 0 in
    // descending order give the ids 12, 7 and 3.
    EXPECT_EQ(back[2].first(), QStringLiteral("7.00"));
    EXPECT_EQ(back[3].first(), QStringLiteral("3.00"));
}

TEST_F(ReportExportTest, SelectedRowsOnlyAndAMessageWithoutSelection)
{
    MessageLog messages;
    PickerStub picker;
    auto report = FilledReport();

    // Nothing selected: told, no file chosen, nothing written.
    EXPECT_FALSE(ExportSelectedToExcel(*report, QStringLiteral("客户")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("请选择要导出的项目")});
    // The third argument replaces the default wording of the message.
    EXPECT_FALSE(
        ExportSelectedToExcel(*report, QStringLiteral("售后"), QStringLiteral("请选择要导出的售后")));
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择要导出的售后"));
    // No caption recorded means that the picker was never opened, so the refusal comes before the
    // question for a file.
    EXPECT_TRUE(picker.Captions().isEmpty());
    // Cleared so that the later comparison sees just the message of the successful export.
    messages.Clear();

    // Rows picked last-first come out in list order.
    SelectDisplayedRow(*report, 2);
    SelectDisplayedRow(*report, 0);
    const QString path = AppDir() + QStringLiteral("/selected.xlsx");
    picker.Push(path);
    ASSERT_TRUE(ExportSelectedToExcel(*report, QStringLiteral("客户")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("导出文件保存于%1!").arg(path)});
    const std::vector<QStringList> back = ReadExported(path, QStringLiteral("客户"));
    ASSERT_EQ(back.size(), 3u);
    // Six columns less the one with the blank caption.
    EXPECT_EQ(back[0].size(), 5);
    EXPECT_EQ(back[1].first(), QStringLiteral("甲公司"));
    EXPECT_EQ(back[2].first(), QStringLiteral("007"));
}

// A column is numbers or texts from top to bottom, whatever its first row holds: a first row
// without an amount (a shorter record) leaves the amounts below it numbers, and one text among
// the amounts makes the whole column texts. Through both exports of report lists.
TEST_F(ReportExportTest, AColumnIsNumbersOrTextsFromTopToBottom)
{
    MessageLog messages;
    PickerStub picker;
    const std::vector<SampleInfo> samples = {{QStringLiteral("甲"), {}, 12.5, 0, 0, 1},
                                             {QStringLiteral("乙"), {}, 3, 0, 0, 2}};
    // The amount column C: numbers, or texts.
    auto amountsAre = [](const QString& path, const char* kind, std::initializer_list<int> rows) {
        const QString sheet =
            QString::fromUtf8(ReadZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        for (const int row : rows) {
            // [^>]* keeps the match inside one opening tag, so a t attribute of a later cell
            // cannot count for this one. The quote after the row number keeps C3 from matching
            // C30.
            const QRegularExpression text(QStringLiteral("<c r=\"C%1\"[^>]*t=\"[a-zA-Z]+\"").arg(row));
            const QRegularExpression cell(QStringLiteral("<c r=\"C%1\"").arg(row));
            // Checked first because a missing cell has no t attribute either and would otherwise
            // pass as a number.
            EXPECT_TRUE(sheet.contains(cell)) << kind << row;
            EXPECT_EQ(sheet.contains(text), QLatin1String(kind) == QLatin1String("texts")) << kind << row;
        }
    };
    // One way to fill the list, with the kind expected for the sheet rows named. Those rows count
    // from 1 and include the caption row. Copying an initializer_list does not copy its elements,
    // so the cases are read by reference in place.
    struct Case
    {
        const char* name;
        std::function<void(CMyReport&)> fill;
        const char* kind;
        std::initializer_list<int> rows;
    } cases[] = {
        {"a first row without an amount",
         [&](CMyReport& list) {
             // This record has a single cell, so sheet row 2 has no amount to judge the column by.
             // The samples follow in rows 3 and 4, which are the ones checked.
             auto* first = list.AddRecord(new CMessageRecord);
             first->AddText(QStringLiteral("合计行"));
             for (const SampleInfo& s : samples)
                 list.AddRecord(new CSampleRecord(s));
         },
         "numbers",
         {3, 4}},
        {"a text below the amounts",
         [&](CMyReport& list) {
             for (const SampleInfo& s : samples)
                 list.AddRecord(new CSampleRecord(s));
             auto* last = list.AddRecord(new CMessageRecord);
             last->AddText(QStringLiteral("丙"));
             // An empty text fills the date cell so that the next one lands in the amount column,
             // sheet row 4. The amounts 12.5 and 3 in rows 2 and 3 must then turn into texts as
             // well.
             last->AddText({});
             last->AddText(QStringLiteral("待定"));
         },
         "texts",
         {2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto report = MakeReport(CSampleRecord::CellCount());
        const QStringList captions = {QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("金额")};
        for (int i = 0; i < captions.size(); ++i)
            report->GetColumns()->GetAt(i)->SetCaption(captions[i]);
        c.fill(*report);
        report->Populate();
        // The number of checked rows, 2 or 3, keeps the file names of the cases apart. A further
        // case with the same number of rows would write to the same path.
        const QString shown = AppDir() + QStringLiteral("/shown-%1.xlsx").arg(c.rows.size());
        picker.Push(shown);
        ASSERT_TRUE(ExportListToExcel(*report, QStringLiteral("客户"))) << c.name;
        amountsAre(shown, c.kind, c.rows);

        // The second export is handed its columns instead of taking them from the list's header.
        // The same three captions in the same order keep the amount in column C, so one check
        // serves both files.
        std::vector<ReportColumnInfo> columns = MakeColumnInfos(3);
        for (int i = 0; i < 3; ++i)
            columns[size_t(i)].caption = captions[i];
        const QString records = AppDir() + QStringLiteral("/records-%1.xlsx").arg(c.rows.size());
        picker.Push(records);
        ASSERT_TRUE(ExportListRecords(*report, columns, QStringLiteral("客户"))) << c.name;
        amountsAre(records, c.kind, c.rows);
    }
}
