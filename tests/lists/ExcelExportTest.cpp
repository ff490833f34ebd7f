/*
 * Runs the export and import functions against real workbook files in the test's own directory.
 * PickerStub answers the file question with paths pushed beforehand and counts as cancelled when
 * none is waiting, while MessageLog gathers the messages the user would see. Exports are checked
 * by reading the workbook back, refusals by the message, the number of times a file was asked for
 * and the absence of a file. A pushed path stays waiting until a call really asks, so the order of
 * pushes and calls matters.
 */
#include "lists/ExcelExport.h"
#include "platform/Clock.h"
#include "platform/Workbook.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>

using ExcelExportTest = TempAppDirTest;

namespace {

std::vector<QStringList> ReadBack(const QString& path, const QString& sheet)
{
    // EXPECT is used here because ASSERT cannot stand in a function that returns a value. After a
    // failed read the rows may therefore be short, so callers assert the size before they index.
    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::None;
    EXPECT_TRUE(ReadWorkbookSheet(path, sheet, &rows, &error)) << int(error);
    return rows;
}

} // namespace

TEST_F(ExcelExportTest, ExportWritesTheChosenWorkbookAndSaysWhere)
{
    MessageLog messages;
    PickerStub picker;
    const QString path = AppDir() + QStringLiteral("/客户列表.xlsx");
    picker.Push(path);
    const QStringList captions = {QStringLiteral("客户名称"), QStringLiteral("电话")};
    // The second row has one cell under two captions. It must read back as that single cell, not
    // padded to the width of the captions.
    const std::vector<QStringList> rows = {{QStringLiteral("甲"), QStringLiteral("0101")},
                                           {QStringLiteral("乙")}};
    ASSERT_TRUE(ExportReportToExcel(captions, rows, QStringLiteral("客户")));
    EXPECT_EQ(picker.Captions(), QStringList{QStringLiteral("导出")});
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("导出文件保存于%1!").arg(path)});
    const std::vector<QStringList> back = ReadBack(path, QStringLiteral("客户"));
    // One caption row plus two data rows.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], captions);
    EXPECT_EQ(back[1], rows[0]);
    EXPECT_EQ(back[2], rows[1]);

    // A name without the workbook's extension gets it.
    picker.Push(AppDir() + QStringLiteral("/report"));
    ASSERT_TRUE(ExportReportToExcel(captions, rows, QStringLiteral("客户")));
    EXPECT_TRUE(QFile::exists(AppDir() + QStringLiteral("/report.xlsx")));
}

TEST_F(ExcelExportTest, NothingIsWrittenWithoutRowsOnCancelOrOverTheLimit)
{
    MessageLog messages;
    PickerStub picker;
    const QStringList captions = {QStringLiteral("名称")};
    EXPECT_FALSE(ExportReportToExcel(captions, {}, QStringLiteral("客户")));
    // With no rows the call ends before the file question, and without a message.
    EXPECT_TRUE(picker.Captions().isEmpty());
    EXPECT_TRUE(messages.Texts().isEmpty());

    EXPECT_FALSE(
        ExportReportToExcel(captions, {{QStringLiteral("甲")}}, QStringLiteral("客户"))); // cancelled
    EXPECT_EQ(picker.Captions().size(), 1);
    EXPECT_TRUE(messages.Texts().isEmpty());

    // The row limit is told before a file is chosen.
    picker.Push(AppDir() + QStringLiteral("/big.xlsx"));
    // The captions take a row of the sheet too, so kXlsxMaxRows data rows are one too many. The
    // rows are empty lists, which keeps this huge vector cheap.
    EXPECT_FALSE(ExportReportToExcel(captions, std::vector<QStringList>(size_t(kXlsxMaxRows)),
                                     QStringLiteral("客户")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("导出Excel失败,项数应小于1048576")});
    // Still the one question from the cancelled call above; the path for big.xlsx was never taken.
    EXPECT_EQ(picker.Captions().size(), 1);
    EXPECT_FALSE(QFile::exists(AppDir() + QStringLiteral("/big.xlsx")));
    // Hidden files are listed as well, so a temporary file left behind would fail the test too.
    EXPECT_EQ(QDir(AppDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ExcelExportTest, RowsMadeOneAtATimeAreCheckedBeforeAFileIsChosen)
{
    MessageLog messages;
    PickerStub picker;
    const QStringList captions = {QStringLiteral("名称"), QStringLiteral("备注")};
    std::vector<QStringList> rows(50, QStringList{QStringLiteral("甲"), QStringLiteral("乙")});
    // One character over the cell limit, placed in the middle of the rows so that a check of just
    // the first row would miss it.
    rows[30][1] = QString(kXlsxMaxCellChars + 1, QLatin1Char('x'));
    // The lambda holds rows by reference, so the second export sees the shortened cell without a
    // new callback.
    auto row = [&rows](size_t r) { return rows[r]; };
    // Pushed once for both exports: the first is refused before it asks, which leaves the path for
    // the second.
    picker.Push(AppDir() + QStringLiteral("/long.xlsx"));
    EXPECT_FALSE(ExportRowsToExcel(captions, rows.size(), row, QStringLiteral("客户")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("导出Excel失败,单元格内容应不超过32767个字符")});
    EXPECT_TRUE(picker.Captions().isEmpty());

    messages.Clear();
    rows[30][1] = QStringLiteral("丙");
    ASSERT_TRUE(ExportRowsToExcel(captions, rows.size(), row, QStringLiteral("客户")));
    const std::vector<QStringList> back =
        ReadBack(AppDir() + QStringLiteral("/long.xlsx"), QStringLiteral("客户"));
    ASSERT_EQ(back.size(), 51u);
    // Data row 30 is at index 31, after the captions.
    EXPECT_EQ(back[31], (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
}

TEST_F(ExcelExportTest, PlainListsExportTheirCaptionedColumns)
{
    MessageLog messages;
    PickerStub picker;
    QStandardItemModel list(3, 3);
    // Column 0 has no caption and must be left out. The sheet's first column is then model column
    // 1, so row 2 exports as "2-1", "2-2".
    list.setHorizontalHeaderLabels({QString(), QStringLiteral("名称"), QStringLiteral("金额")});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            list.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));

    const QString all = AppDir() + QStringLiteral("/all.xlsx");
    picker.Push(all);
    ASSERT_TRUE(ExportListToExcel(list, QStringLiteral("列表")));
    const std::vector<QStringList> back = ReadBack(all, QStringLiteral("列表"));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], (QStringList{QStringLiteral("名称"), QStringLiteral("金额")}));
    EXPECT_EQ(back[3], (QStringList{QStringLiteral("2-1"), QStringLiteral("2-2")}));

    const QString some = AppDir() + QStringLiteral("/some.xlsx");
    picker.Push(some);
    // Rows are written in the order given, not in list order, and row 7 is skipped since the list
    // has three. That leaves the captions, row 2 and row 0.
    ASSERT_TRUE(ExportSelectedToExcel(list, {2, 7, 0}, QStringLiteral("列表")));
    const std::vector<QStringList> selected = ReadBack(some, QStringLiteral("列表"));
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[1].first(), QStringLiteral("2-1"));
    EXPECT_EQ(selected[2].first(), QStringLiteral("0-1"));

    // Nothing selected: nothing to export, nothing asked.
    EXPECT_FALSE(ExportSelectedToExcel(list, {}, QStringLiteral("列表")));
    // Two questions from the two successful exports, none from the empty selection.
    EXPECT_EQ(picker.Captions().size(), 2);
}

TEST_F(ExcelExportTest, ImportReadsTheChosenWorkbookOrTellsWhy)
{
    MessageLog messages;
    PickerStub picker;
    // The counts start at -1, a value no import gives, so a cancelled import can be seen to leave
    // them alone.
    int rowCount = -1;
    short columnCount = -1;
    std::vector<QStringList> rows;

    EXPECT_FALSE(ImportSheetRows(QStringLiteral("客户"), rowCount, columnCount, rows)); // cancelled
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("文件名不能为空")});
    EXPECT_EQ(rowCount, -1);

    const QString path = AppDir() + QStringLiteral("/客户.xlsx");
    ASSERT_TRUE(WriteXlsxSheet(path, QStringLiteral("客户"),
                               {QStringLiteral("客户名称"), QStringLiteral("电话")},
                               {{QStringLiteral("甲"), QStringLiteral("1")}}, nullptr));
    messages.Clear();
    picker.Push(path);
    // The file exists but has no sheet of this name, so the message must name the sheet asked for.
    EXPECT_FALSE(ImportSheetRows(QStringLiteral("联系人"), rowCount, columnCount, rows));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Excel文件中没有名为“联系人”的工作表")});
    EXPECT_TRUE(rows.empty());

    messages.Clear();
    picker.Push(path);
    ASSERT_TRUE(ImportSheetRows(QStringLiteral("客户"), rowCount, columnCount, rows));
    EXPECT_TRUE(messages.Texts().isEmpty());
    // The count includes the caption row: one row of captions and one of data make 2, and the
    // first data row is rows[1].
    EXPECT_EQ(rowCount, 2);
    EXPECT_EQ(columnCount, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("甲"), QStringLiteral("1")}));
}
