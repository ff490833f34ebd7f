/*
 * Drives a real list control through its public calls, signals and simulated input, then checks
 * the rows, texts, selection and pixels it shows. Almost every test builds its list through one
 * fixture, which adds four columns and numbers the rows with item data, so a row can still be
 * recognised after it has moved. Sorting, row moves, refills and open cell editors act on the same
 * row order, so several tests chain them and check after each step. The steps inside a test build
 * on one another and cannot be reordered freely. Tests that send keys show the list and give it
 * focus first.
 */
#include "lists/ListViewModel.h"
#include "lists/SheetColumnStyle.h"
#include "lists/SheetListCtrl.h"
#include "lists/SheetRowStyle.h"
#include "support/Fixtures.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

namespace {

// A list of products: 名称, 数量, 单位, 备注 with the rows given.
struct SheetFixture
{
    // The first text of each row creates the row and the others fill columns 1 onwards. A row may
    // be shorter than four cells, and its remaining cells are then never written; many tests pass
    // just one or two.
    explicit SheetFixture(const std::vector<QStringList>& rows)
    {
        list.resize(500, 300);
        list.InsertColumn(0, QStringLiteral("名称"), Qt::AlignLeft, 100);
        list.InsertColumn(1, QStringLiteral("数量"), Qt::AlignRight, 60);
        list.InsertColumn(2, QStringLiteral("单位"), Qt::AlignLeft, 60);
        list.InsertColumn(3, QStringLiteral("备注"), Qt::AlignLeft, 80);
        for (const QStringList& cells : rows) {
            const int row = list.InsertItem(list.GetItemCount(), cells.value(0));
            for (int c = 1; c < cells.size(); ++c)
                list.SetItemText(row, c, cells[c]);
            // Item data starts at 100 and not at 0, so it differs from the row index: the fourth
            // row gets 103, and still has it after a sort puts it first.
            list.SetItemData(row, row + 100);
        }
    }
    // Reads the cells from top to bottom as the rows stand now, so comparing the result with a
    // list of names checks the row order.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.append(list.GetItemText(row, column));
        return texts;
    }
    CSheetListCtrl list;
};

// The literals are read as UTF-8, which the Chinese names need.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromUtf8(n));
    return out;
}

} // namespace

TEST(SheetListTest, ModelPassesTheModelTester)
{
    SheetFixture f({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
    // The tester watches from here on, so the fixture's own filling is not covered. Fatal mode
    // aborts at the first inconsistent model signal. Being declared after the fixture, the tester
    // is destroyed before the list whose model it holds.
    QAbstractItemModelTester tester(f.list.ListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.list.InsertColumn(2, QStringLiteral("新列"));
    f.list.SelectRow(1, true);
    // Row 1 goes in front of row 0, which gives b, a. The steps after it remove one row singly and
    // leave one for DeleteAllItems, so both ways of removing have something to remove.
    f.list.MoveSelectedRowsTo(0);
    f.list.DeleteColumn(2);
    f.list.DeleteItem(0);
    f.list.DeleteAllItems();
    EXPECT_EQ(f.list.GetItemCount(), 0);
}

TEST(SheetListTest, CompareTextsTable)
{
    using O = SheetCellOrder;
    struct Case
    {
        O order;
        const char* a;
        const char* b;
        int sign; // of the ascending comparison
    };
    // Integer reads just the leading whole number, and a text without one counts as 0: "" ranks
    // above "-1", "abc" equals "0", and "12x" equals "12.9" because both give 12. Number differs
    // there: texts that are no number rank below every number and compare as text among
    // themselves. The pair ending in .07 and .06 needs an exact comparison, since a double cannot
    // tell them apart. In Text order 李四 precedes 张三 because li comes before zhang.
    const Case cases[] = {
        {O::Integer, "9", "10", -1},
        {O::Text, "9", "10", 1},
        {O::Integer, "  -3", "2", -1},
        {O::Integer, "+7件", "7", 0},
        {O::Integer, "abc", "0", 0},
        {O::Integer, "", "-1", 1},
        {O::Text, "李四", "张三", -1},
        {O::Text, "abc", "abc", 0},
        {O::Text, "Abc", "abc", -1},
        {O::Integer, "12x", "12.9", 0},
        // Numbers by their value, exactly, whatever their digits.
        {O::Number, "220.00", "1800.00", -1},
        {O::Number, "57.00", "283.05", -1},
        {O::Number, "9", "10", -1},
        {O::Number, "0.30", ".3", 0},
        {O::Number, "-0", "0.00", 0},
        {O::Number, "-5.5", "-5.25", -1},
        {O::Number, "-1", "0.5", -1},
        {O::Number, "92233720368547758.07", "92233720368547758.06", 1},
        {O::Number, "00012.50件", "12.5", 0},
        {O::Number, "1e3", "999.99", 1},
        {O::Number, "", "-100", -1}, // no number before every number
        {O::Number, "abc", "0", -1},
        {O::Number, "abc", "abd", -1},
        {O::Number, "inf", "1", -1},
        // Dates by the day, then the time.
        {O::Date, "2026-2-1", "2026-12-01", -1},
        {O::Date, "2026-12-01 09:00:00", "2026-12-01", 1},
        {O::Date, "2026-12-01 09:00:00", "2026-12-01 10:00:00", -1},
        {O::Date, " 2026-02-01", "2026-2-1", 0},
        {O::Date, "", "1999-01-01", -1}, // no date before every date
        {O::Date, "明天", "2026-01-01", -1},
        {O::Date, "后天", "明天", -1},
    };
    for (const Case& c : cases) {
        CSheetTextColumnStyle style;
        style.compareAs = c.order;
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        const int asc = style.CompareTexts(a, b, true);
        const int desc = style.CompareTexts(a, b, false);
        // The result is reduced to -1, 0 or 1, because the size of a comparison result carries no
        // meaning.
        EXPECT_EQ((asc > 0) - (asc < 0), c.sign) << c.a << " vs " << c.b;
        // Descending has to be the exact opposite, so texts without a number or date move from the
        // front to the end. Equal pairs stay 0 in both directions, which lets a sort keep their
        // order.
        EXPECT_EQ((desc > 0) - (desc < 0), -c.sign) << c.a << " vs " << c.b << " descending";
    }
    // A run of digits too long for 64 bits gives eighteen nines, which still fits a qint64,
    // instead of overflowing.
    EXPECT_EQ(LeadingInteger(QStringLiteral("99999999999999999999999")), Q_INT64_C(999999999999999999));
}

TEST(SheetListTest, HeaderClickSortsAscendingThenDescendingAndKeepsEqualRowsInOrder)
{
    SheetFixture f({{QStringLiteral("螺丝"), QStringLiteral("10")},
                    {QStringLiteral("垫片"), QStringLiteral("9")},
                    {QStringLiteral("螺母"), QStringLiteral("10")},
                    {QStringLiteral("扳手"), QStringLiteral("100")}});
    // Without this the amounts could compare as text, where "9" comes after "10" and "100".
    ASSERT_TRUE(f.list.SetColumnCompare(1, SheetCellOrder::Integer));
    f.list.OnColumnClick(1);
    // The amounts are now 9, 10, 10, 100. The two tens stay as they were inserted, 螺丝 before 螺母.
    EXPECT_EQ(f.Column(0), Names({"垫片", "螺丝", "螺母", "扳手"}));
    EXPECT_EQ(f.list.GetSortColumn(), 1);
    EXPECT_TRUE(f.list.IsSortAscending());
    EXPECT_EQ(f.list.horizontalHeader()->sortIndicatorSection(), 1);
    f.list.OnColumnClick(1);
    // Not the previous order turned round: that would put 螺母 before 螺丝. The tens keep their
    // relative order in this direction too.
    EXPECT_EQ(f.Column(0), Names({"扳手", "螺丝", "螺母", "垫片"}));
    EXPECT_FALSE(f.list.IsSortAscending());
    // Item data travels with its row.
    EXPECT_EQ(f.list.GetItemData(0), 103);

    // Another column starts ascending; text columns sort in pinyin order.
    f.list.OnColumnClick(0);
    // The readings are ban shou, dian pian, luo mu and luo si, so the last two are decided by mu
    // before si.
    EXPECT_EQ(f.Column(0), Names({"扳手", "垫片", "螺母", "螺丝"}));
    EXPECT_TRUE(f.list.IsSortAscending());

    // A column whose style is not sortable does not react.
    f.list.GetColumnStyle(1)->sortable = false;
    // The click must leave the sort column alone as well as the rows; otherwise the header would
    // mark a column the rows are not sorted by.
    f.list.OnColumnClick(1);
    EXPECT_EQ(f.list.GetSortColumn(), 0);
    EXPECT_EQ(f.Column(0), Names({"扳手", "垫片", "螺母", "螺丝"}));
}

TEST(SheetListTest, TypeAheadSearchTable)
{
    SheetFixture f({{QStringLiteral("1"), QStringLiteral("apple")},
                    {QStringLiteral("2"), QStringLiteral("banana")},
                    {QStringLiteral("3"), QStringLiteral("Avocado")},
                    {QStringLiteral("4"), QStringLiteral("apricot")},
                    {QStringLiteral("5"), QStringLiteral("aab")},
                    {QStringLiteral("6"), QStringLiteral("Berry")}});
    // The steps set the time through this clock instead of waiting, so the pauses between keys are
    // exact and the test stays fast.
    FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0)));
    QDateTime now(QDate(2026, 5, 1), QTime(9, 0, 0));
    f.list.show();
    f.list.setFocus();
    // The words are in column 1, so the focus column has to be 1 for the typed letters to match
    // them.
    f.list.SetFocusColumn(1, false);
    f.list.SetFocusedRow(0);
    struct Step
    {
        char key;
        int secondsLater;
        bool ctrl;
        int row; // the selected and focused row afterwards
    };
    // Each step starts from the row and the typed text the previous one left. A repeated letter is
    // not searched as "aa", or the second key would go straight to aab in row 4 instead of apricot
    // in row 3. A gap of one second still extends the text, so "b" then "e" becomes "be"; five
    // seconds start a new one.
    const Step steps[] = {
        {'a', 0, false, 2}, // one letter starts after the focused row: Avocado
        {'a', 1, false, 3}, // the same letter again moves on: apricot
        {'a', 1, false, 4}, // aab
        {'a', 1, false, 0}, // wraps round to apple
        {'b', 5, false, 1}, // after a pause a new search: banana
        {'e', 1, false, 5}, // "be": Berry
        {'x', 0, true, 5},  // Ctrl clears the search and moves nothing
        {'b', 0, false, 1}, // a fresh "b" after Berry wraps to banana
        {'a', 0, false, 1}, // "ba" stays on banana
        {'z', 0, false, 1}, // "baz" finds nothing: the selection stays
    };
    for (const Step& s : steps) {
        // The seconds add up from step to step, so each value is the gap since the previous key.
        now = now.addSecs(s.secondsLater);
        clock.Set(now);
        QTest::keyClick(&f.list, s.key, s.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(f.list.GetFocusedRow(), s.row) << "after " << s.key;
        EXPECT_EQ(f.list.GetSelectedRows(), std::vector<int>{s.row}) << "after " << s.key;
    }
    // Given row 3, the search still finds Avocado in row 2, so it wraps past the last row, and it
    // ignores case.
    EXPECT_EQ(f.list.FindRowByPrefix(1, 3, QStringLiteral("AV")), 2);
    // The cell must begin with the searched text, not the other way round: "apple" does not match
    // the longer "applesauce".
    EXPECT_EQ(f.list.FindRowByPrefix(1, 0, QStringLiteral("applesauce")), -1);
}

TEST(SheetListTest, SelectionTextSingleCellAndRows)
{
    SheetFixture f(
        {{QStringLiteral("螺丝"), QStringLiteral("10"), QStringLiteral("个"), QStringLiteral("")},
         {QStringLiteral("垫片"), QStringLiteral("9"), QStringLiteral("片"), QStringLiteral("红色")},
         {QStringLiteral("扳手"), QStringLiteral("1"), QStringLiteral("把"), QStringLiteral("大号")}});
    QString text;
    EXPECT_FALSE(f.list.GetSelectionText(text, true)); // nothing selected

    f.list.SelectOnly(1);
    f.list.SetFocusColumn(3, false);
    // One selected row with a focus column gives that cell alone. No heading is added, although
    // the same true asks for one in the later call.
    ASSERT_TRUE(f.list.GetSelectionText(text, true));
    EXPECT_EQ(text, QStringLiteral("红色"));

    // Without a focus cell the heading line comes first; hidden columns are left out and the
    // display order is kept; CR LF between lines, none after the last.
    f.list.SetFocusColumn(-1, false);
    f.list.ShowColumn(2, false);
    // Column 2 is hidden, so the order 2, 3, 0, 1 shows 备注, 名称, 数量, and each line of the text
    // follows that.
    f.list.SetColumnOrderArray({2, 3, 0, 1});
    // SelectRow adds to the selection, so rows 1 and 2 are now both selected.
    f.list.SelectRow(2, true);
    ASSERT_TRUE(f.list.GetSelectionText(text, true));
    EXPECT_EQ(text, QStringLiteral("备注\t名称\t数量\r\n红色\t垫片\t9\r\n大号\t扳手\t1"));
    // The drag text has the same row lines but no heading.
    ASSERT_TRUE(f.list.GetDragText(text));
    EXPECT_EQ(text, QStringLiteral("红色\t垫片\t9\r\n大号\t扳手\t1"));
}

TEST(SheetListTest, CtrlCCopiesAndAnEmptySelectionLeavesTheClipboard)
{
    SheetFixture f(
        {{QStringLiteral("螺丝"), QStringLiteral("10")}, {QStringLiteral("垫片"), QStringLiteral("9")}});
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text is put in first, so a copy that wrote an empty string would be noticed.
    clipboard->setText(QStringLiteral("原有内容"));
    f.list.show();
    f.list.setFocus();
    QTest::keyClick(&f.list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("原有内容"));
    f.list.SelectOnly(0);
    // With a focus column set, the copy takes that one cell and not the whole row.
    f.list.SetFocusColumn(1, false);
    QTest::keyClick(&f.list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("10"));
}

TEST(SheetListTest, MoveSelectedRowsTable)
{
    struct Case
    {
        std::vector<int> selected;
        int target;
        bool moved;
        const char* order;
    };
    // The rows come out together in their old order and go back beside the target. For {0, 4} and
    // target 2, B, C and D remain; A lies above the target, so A and E go behind C and give BCAED.
    // For {3, 4} and target 0 nothing selected lies above, so D and E go in front of A.
    const Case cases[] = {
        {{1}, 3, true, "ACDBE"},     // from above: behind the target
        {{3}, 1, true, "ADBCE"},     // from below: in front of it
        {{0, 4}, 2, true, "BCAED"},  // spanning the target: behind it, in their order
        {{3, 4}, 0, true, "DEABC"},  // both below: in front
        {{0, 1}, -1, true, "CDEAB"}, // no target: after the last row
        {{1, 3}, 3, true, "ACBDE"},  // the target itself selected: together in front of the rest
        {{2}, 2, false, "ABCDE"},    // one row dropped on itself
        {{}, 1, false, "ABCDE"},     // nothing selected
    };
    for (const Case& c : cases) {
        // Each case needs a new list, because a move changes the row order and the selection.
        SheetFixture f({{QStringLiteral("A")},
                        {QStringLiteral("B")},
                        {QStringLiteral("C")},
                        {QStringLiteral("D")},
                        {QStringLiteral("E")}});
        for (int row : c.selected)
            f.list.SelectRow(row, true);
        // The result tells whether a move took place, so a caller can skip its own reordering when
        // it is false.
        EXPECT_EQ(f.list.MoveSelectedRowsTo(c.target), c.moved) << c.order;
        EXPECT_EQ(f.Column(0).join(QString()), QString::fromLatin1(c.order));
        // The moved rows stay selected.
        if (c.moved) {
            EXPECT_EQ(int(f.list.GetSelectedRows().size()), int(c.selected.size())) << c.order;
        }
    }
}

TEST(SheetListTest, RowsCarryTheirLinesThroughSortsMovesAndRefills)
{
    // Lines 0 to 3 of an owner: names and amounts.
    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                               QStringLiteral("丁")};
    // As texts these are already in ascending order, so a sort that ignored the number comparison
    // would leave the rows unmoved and fail the check below.
    const QStringList amounts = {QStringLiteral("1800.00"), QStringLiteral("220.00"),
                                 QStringLiteral("283.05"), QStringLiteral("57.00")};
    SheetFixture f({});
    ASSERT_TRUE(f.list.SetColumnCompare(1, SheetCellOrder::Number));
    // The callback gets two indexes: the row addresses the list, the line addresses the owner's
    // data. They differ once rows have moved, so they must not be swapped.
    auto fill = [&](int count) {
        f.list.ShowLines(count, [&](int row, int line) {
            f.list.SetItemText(row, 0, names[line]);
            f.list.SetItemText(row, 1, amounts[line]);
        });
    };
    // Each row, in every order, answers the line whose cells it shows, and back.
    auto expectLinesFollowRows = [&] {
        for (int row = 0; row < f.list.GetItemCount(); ++row) {
            const int line = f.list.LineOfRow(row);
            // Guards the lookup in names against -1. A failed ASSERT returns from this lambda
            // only; the test itself goes on.
            ASSERT_GE(line, 0);
            EXPECT_EQ(f.list.GetItemText(row, 0), names[line]);
            EXPECT_EQ(f.list.RowOfLine(line), row);
        }
    };
    fill(4);
    expectLinesFollowRows();
    f.list.OnColumnClick(1);
    EXPECT_EQ(f.Column(1), (QStringList{"57.00", "220.00", "283.05", "1800.00"}));
    expectLinesFollowRows();
    f.list.OnColumnClick(1);
    EXPECT_EQ(f.Column(0), Names({"甲", "丙", "乙", "丁"}));
    expectLinesFollowRows();
    f.list.SelectOnly(3);
    ASSERT_TRUE(f.list.MoveSelectedRowsTo(0));
    EXPECT_EQ(f.Column(0), Names({"丁", "甲", "丙", "乙"}));
    expectLinesFollowRows();
    // The selected row is now row 0, but it still shows 丁, so the chosen line stays 3. An owner
    // should look up its data by line and not by row.
    EXPECT_EQ(f.list.GetChosenLine(), 3);
    f.list.SelectOnly(2);
    EXPECT_EQ(f.list.GetChosenLine(), 2);

    // Filled again (a line gone), the rows come in the order the header marks, none chosen.
    fill(3);
    // The sort by column 1, descending, is applied again to the three remaining lines. The earlier
    // move by hand is not kept.
    EXPECT_EQ(f.Column(0), Names({"甲", "丙", "乙"}));
    expectLinesFollowRows();
    EXPECT_EQ(f.list.GetChosenLine(), -1);
    EXPECT_EQ(f.list.RowOfLine(3), -1);
    EXPECT_EQ(f.list.LineOfRow(3), -1);
    EXPECT_EQ(f.list.LineOfRow(-1), -1);
}

TEST(SheetListTest, AnEditorCommitsToTheRowItWasOpenedOnWhereverItMoved)
{
    SheetFixture f({{QStringLiteral("甲"), QStringLiteral("3")},
                    {QStringLiteral("乙"), QStringLiteral("1")},
                    {QStringLiteral("丙"), QStringLiteral("2")}});
    auto owned = std::make_unique<CSheetLineEditColumnStyle>(SheetCellOrder::Number);
    // The list takes ownership of the style here, and owned is empty afterwards.
    f.list.InsertStyledColumn(4, QStringLiteral("价格"), Qt::AlignRight, 60, std::move(owned));
    std::vector<std::pair<int, QString>> ended;
    QObject::connect(&f.list, &CSheetListCtrl::endLabelEdit,
                     [&](int row, int, const QString& text) { ended.emplace_back(row, text); });
    // The cast gives null if the column's editor is not a line edit, which the next check catches
    // before the pointer is used.
    auto* editor = qobject_cast<QLineEdit*>(f.list.BeginCellEdit(0, 4));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(f.list.SetColumnCompare(1, SheetCellOrder::Number));
    // The amounts 3, 1, 2 become 1, 2, 3, so 甲 goes from row 0 to row 2 while its editor is open.
    f.list.SortByColumn(1, true); // 乙 丙 甲: the row of 甲 is now the last
    editor->setText(QStringLiteral("9.90"));
    // Emitting the signal directly commits the text without depending on keyboard focus.
    Q_EMIT editor->editingFinished();
    ASSERT_EQ(ended.size(), 1u);
    // The signal reports the row's present position, 2, and not the 0 it was opened with.
    EXPECT_EQ(ended.front().first, 2);
    EXPECT_EQ(f.Column(4), (QStringList{"", "", "9.90"}));

    // Rows filled again while it was open: the text goes nowhere.
    editor = qobject_cast<QLineEdit*>(f.list.BeginCellEdit(0, 4));
    ASSERT_NE(editor, nullptr);
    // The new list has a row 0 again, so an editor that remembered just its row index would write
    // into 丁. The pointer is used after this call, so the refill must not destroy the editor at
    // once.
    f.list.ShowLines(1, [&](int row, int) { f.list.SetItemText(row, 0, QStringLiteral("丁")); });
    editor->setText(QStringLiteral("1.00"));
    Q_EMIT editor->editingFinished();
    ASSERT_EQ(ended.size(), 2u);
    // The end of the edit is still announced, with row -1, so a handler must check the row before
    // using it.
    EXPECT_EQ(ended.back().first, -1);
    EXPECT_EQ(f.Column(4), (QStringList{""}));
}

TEST(SheetListTest, HidingAndShowingColumns)
{
    SheetFixture f({{QStringLiteral("螺丝"), QStringLiteral("10"), QStringLiteral("个")}});
    // An unusual width, so that getting 77 back after hiding and showing proves it was remembered.
    f.list.SetColumnWidth(2, 77);
    ASSERT_TRUE(f.list.ShowColumn(2, false));
    // Hiding a column moves it to the front of the display order, where its width is 0.
    // GetFirstShownColumn skips it and answers 0.
    EXPECT_EQ(f.list.GetColumnOrderArray(), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(f.list.GetColumnWidth(2), 0);
    EXPECT_FALSE(f.list.SetColumnWidth(2, 50));
    EXPECT_EQ(f.list.GetFirstShownColumn(), 0);

    ASSERT_TRUE(f.list.ShowColumn(0, false));
    // The column hidden last goes in front of those hidden before it.
    EXPECT_EQ(f.list.GetColumnOrderArray(), (std::vector<int>{0, 2, 1, 3}));
    ASSERT_TRUE(f.list.ShowColumn(2, true));
    // Shown again, column 2 returns to its place between 1 and 3 and not to the front, while the
    // hidden column 0 stays first.
    EXPECT_EQ(f.list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.list.GetColumnWidth(2), 77);
    ASSERT_TRUE(f.list.ShowColumn(0, true));
    EXPECT_EQ(f.list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.list.GetColumnWidth(0), 100);

    // Fixed columns refuse; a user drag in front of hidden columns lands behind them.
    f.list.GetColumnStyle(1)->fixedShown = true;
    EXPECT_FALSE(f.list.ShowColumn(1, false));
    // The new column takes index 0 and shifts the others up by one: from here 名称 is 1, 数量 is 2, 单位
    // is 3 and 备注 is 4.
    const int lead = f.list.AddHiddenLeadColumn();
    EXPECT_EQ(lead, 0);
    EXPECT_FALSE(f.list.IsColumnShown(0));
    EXPECT_EQ(f.list.GetColumnWidth(0), 0);
    EXPECT_FALSE(f.list.ShowColumn(0, true));
    EXPECT_EQ(f.list.GetColumnStyleCount(), 5);
    QHeaderView* header = f.list.horizontalHeader();
    // Does what a drag of 备注 to the far left would do. The lead column must stay first, so 备注 ends
    // up second.
    header->moveSection(header->visualIndex(4), 0);
    EXPECT_EQ(f.list.GetColumnOrderArray().front(), 0);
    EXPECT_EQ(f.list.GetColumnOrderArray()[1], 4);

    // A column that is not sizable keeps its width.
    f.list.GetColumnStyle(3)->sizable = false;
    EXPECT_FALSE(f.list.SetColumnWidth(3, 10));
}

TEST(SheetListTest, HeaderMenuShowsAndHidesColumns)
{
    SheetFixture f({{QStringLiteral("螺丝")}});
    f.list.AddHiddenLeadColumn();
    f.list.GetColumnStyle(1)->fixedShown = true;
    f.list.ShowColumn(3, false);
    // The caller owns the menu. It is built but not opened, so the test can read its entries
    // without an event loop.
    std::unique_ptr<QMenu> menu = f.list.CreateHeaderMenu(1);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts.append(QStringLiteral("%1%2%3").arg(a->text(),
                                                  a->isChecked() ? QStringLiteral("+") : QStringLiteral("-"),
                                                  a->isEnabled() ? QString() : QStringLiteral("x")));
    // There are five columns but four entries: the hidden lead column is left out. In each text +
    // means checked, - unchecked and x disabled, so the fixed column 名称 is listed but cannot be
    // switched off.
    EXPECT_EQ(texts, Names({"名称+x", "数量+", "单位-", "备注+"}));
    // The command comes from the action's data, because entry positions and column indexes differ:
    // entry 2 is 单位, which is column 3. The command toggles the column, here from hidden to shown.
    f.list.RunHeaderMenuCommand(menu->actions()[2]->data().toInt(), 1);
    EXPECT_TRUE(f.list.IsColumnShown(3));
    f.list.RunHeaderMenuCommand(menu->actions()[1]->data().toInt(), 1);
    EXPECT_FALSE(f.list.IsColumnShown(2));
}

TEST(SheetListTest, LeftAndRightMoveTheFocusCellInDisplayOrder)
{
    SheetFixture f({{QStringLiteral("螺丝")}, {QStringLiteral("垫片")}});
    f.list.show();
    f.list.setFocus();
    f.list.SetFocusedRow(0);
    f.list.ShowColumn(2, false);
    f.list.SetColumnOrderArray({2, 3, 0, 1});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&f.list, Qt::Key_Right);
        seen.push_back(f.list.GetFocusColumn());
    }
    // The shown columns are 3, 0, 1 from left to right. The fourth key finds nothing further right
    // and stays on 1.
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 1, 1}));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&f.list, Qt::Key_Left);
        seen.push_back(f.list.GetFocusColumn());
    }
    // The left end differs from the right: one more step from column 3 gives -1, which means no
    // focus cell.
    EXPECT_EQ(seen, (std::vector<int>{0, 3, -1}));
}

TEST(SheetListTest, EditNextRowOpensTheNextRowsEditor)
{
    // A style that edits its cells with a line edit, as a caller's subclass would.
    struct EditStyle : CSheetTextColumnStyle
    {
        // Records the call and returns a plain widget. Its parent is the viewport, so Qt deletes
        // it with the list at the latest.
        QWidget* CreateEditorWindow(CSheetListCtrl* list, int row, int column) override
        {
            ++made;
            lastRow = row;
            return new QWidget(list->viewport());
        }
        int made = 0;
        int lastRow = -1;
    };
    SheetFixture f({{QStringLiteral("螺丝")}, {QStringLiteral("垫片")}});
    auto owned = std::make_unique<EditStyle>();
    // The style is moved into the list on the next line, so this pointer is the test's way to its
    // counters. It is valid as long as the column exists.
    EditStyle* style = owned.get();
    f.list.InsertStyledColumn(4, QStringLiteral("价格"), Qt::AlignRight, 60, std::move(owned));
    f.list.SetFocusedRow(0);
    f.list.SetFocusColumn(4, false);
    int refused = 0;
    QObject::connect(&f.list, &CSheetListCtrl::beginLabelEdit,
                     [&](int, int, qint64 data, bool* refuse) { *refuse = data == 101 && refused++ == 0; });
    Q_EMIT f.list.sheetEditNextRow();
    // Lets queued work run before the result is checked.
    QApplication::processEvents();
    // The editor was created although the edit was then refused, so a style must not take a call
    // to CreateEditorWindow as an edit that goes ahead.
    EXPECT_EQ(style->made, 1);
    EXPECT_EQ(f.list.ActiveEditor(), nullptr); // the owner refused the first one
    Q_EMIT f.list.sheetEditNextRow();
    QApplication::processEvents();
    ASSERT_NE(f.list.ActiveEditor(), nullptr);
    // The second request reaches row 1 again, so the refused one did not use up that row.
    EXPECT_EQ(style->lastRow, 1);
    EXPECT_EQ(f.list.GetFocusedRow(), 1);
    // The text is handed over by the caller, so this works even though the editor here is a plain
    // widget without any text.
    EXPECT_TRUE(f.list.EndCellEdit(1, 4, QStringLiteral("3.50")));
    EXPECT_EQ(f.list.GetItemText(1, 4), QStringLiteral("3.50"));
    EXPECT_EQ(f.list.ActiveEditor(), nullptr);
}

TEST(SheetListTest, CellTipsShowTheCellTextCutTo79Characters)
{
    SheetFixture f({{QString(100, u'长')}, {QStringLiteral("短")}});
    f.list.show();
    auto tipAt = [&](int row) {
        const QPoint at = f.list.GetCellRect(row, 0).center();
        // A help event carries the position twice: in viewport coordinates, which pick the cell,
        // and in screen coordinates, which place the tip.
        QHelpEvent help(QEvent::ToolTip, at, f.list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.list.viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(0), QString(79, u'长'));
    EXPECT_EQ(tipAt(1), QStringLiteral("短"));
}

TEST(SheetListTest, EmptyListPaintsItsTextUntilRowsArrive)
{
    CSheetListCtrl list;
    list.resize(300, 200);
    list.InsertColumn(0, QStringLiteral("名称"), Qt::AlignLeft, 100);
    // A strip 20 pixels high across the middle of the viewport, where the empty text is drawn. A
    // single row at the top lies outside it.
    const QRect band(0, list.viewport()->height() / 2 - 10, list.viewport()->width(), 20);
    auto centre = [&] { return list.viewport()->grab().toImage().copy(band); };
    // No text has been set yet, so this picture holds the list's default one.
    const QImage withText = centre();
    list.SetEmptyText(QString());
    const QImage withoutText = centre();
    EXPECT_NE(withText, withoutText);
    // A text is set again before the row arrives; with an empty one the last comparison would pass
    // whether or not rows suppress it.
    list.SetEmptyText(QStringLiteral("请添加信息."));
    list.InsertItem(0, QStringLiteral("螺丝"));
    EXPECT_EQ(centre(), withoutText);
}

TEST(SheetListTest, RowColoursAlternateAndTheFocusCellShowsUnselected)
{
    SheetFixture f(
        {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}, {QStringLiteral("d")}});
    // The cast is unchecked, so it relies on the list starting out with a CSheetDefaultRowStyle.
    auto* rows = static_cast<CSheetDefaultRowStyle*>(f.list.GetRowStyle());
    rows->backgroundColor = QColor(0xEE, 0xEE, 0xFF);
    rows->alternateBackgroundColor = QColor(0xFF, 0xEE, 0xEE);
    auto pixel = [&](int row, int column) {
        const QRect cell = f.list.GetCellRect(row, column);
        // Samples four pixels in from the right edge at mid height. The columns tested have no
        // text, so the pixel shows the background alone.
        return f.list.viewport()->grab().toImage().pixelColor(cell.right() - 4, cell.center().y()).rgb();
    };
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(pixel(row, 2), row % 2 ? qRgb(0xFF, 0xEE, 0xEE) : qRgb(0xEE, 0xEE, 0xFF)) << row;

    f.list.SelectOnly(1);
    f.list.SetFocusedRow(1);
    // Row 1 is odd and has the alternate colour, so the focus cell must show that one and not the
    // colour of the even rows.
    f.list.SetFocusColumn(2, true);
    EXPECT_EQ(pixel(1, 2), qRgb(0xFF, 0xEE, 0xEE)); // the focus cell keeps its row colour
    EXPECT_NE(pixel(1, 3), qRgb(0xFF, 0xEE, 0xEE)); // the rest of the row is highlighted
}
