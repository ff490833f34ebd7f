// The designer's editing operations on the template model, and the document's undo stack.
#include "platform/reporting/TemplateEditing.h"
#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplateFile.h"

#include <gtest/gtest.h>

namespace {

// The values go into the control as given and are not normalized, so a negative width survives;
// the line test needs that for a line drawn to the left. Fields not set here keep the defaults of
// TemplateControl.
TemplateControl Box(double x, double y, double w, double h, const QString& name = {})
{
    TemplateControl c;
    c.name = name;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    return c;
}

// A report header holding three boxes of different sizes, and an empty detail band.
ReportTemplate ThreeBoxes()
{
    // The boxes overlap in neither direction alike: from left to right they run 甲, 乙, 丙, but from
    // the top 丙, 甲, 乙, so a test can tell sorting by position from the order in the list.
    ReportTemplate t;
    TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
    header.height = 40;
    // The controls are filled in before the detail band is added, because adding a band can move
    // the bands in memory and leave the header reference dangling.
    header.controls = {Box(10, 5, 20, 6, QStringLiteral("甲")), Box(40, 12, 30, 8, QStringLiteral("乙")),
                       Box(90, 2, 10, 4, QStringLiteral("丙"))};
    // The header is band 0 and this one band 1; the tests below rely on these numbers in their
    // references.
    t.EnsureBand(TemplateBandKind::Detail);
    return t;
}

// Each pair is band, then index in that band. 甲 comes first, which makes it the control the others
// are aligned to.
const ControlRefs kAll = {{0, 0}, {0, 1}, {0, 2}};

// The reference must name an existing control, since the result of FindControl is dereferenced
// without a check. For a line drawn to the left, the box starts at its left end, not at its x.
QRectF BoxOf(const ReportTemplate& t, int band, int index)
{
    return ControlBox(*FindControl(t, {band, index}));
}

// 甲 spans 10 to 30 across and 5 to 11 down, so its centre is at 20 and 8. Center puts 乙, 30 wide,
// at 20 - 15 = 5, Right puts it at 30 - 30 = 0, and Bottom puts it, 8 high, at 11 - 8 = 3. Sizes
// never change.
TEST(TemplateEditingTest, AlignsToTheFirstSelectedControl)
{
    struct Case
    {
        TemplateAlign align;
        QRectF second; // the box of 乙 afterwards
        QRectF third;  // and of 丙
    };
    const Case cases[] = {
        {TemplateAlign::Left, {10, 12, 30, 8}, {10, 2, 10, 4}},
        {TemplateAlign::Center, {5, 12, 30, 8}, {15, 2, 10, 4}},
        {TemplateAlign::Right, {0, 12, 30, 8}, {20, 2, 10, 4}},
        {TemplateAlign::Top, {40, 5, 30, 8}, {90, 5, 10, 4}},
        {TemplateAlign::Middle, {40, 4, 30, 8}, {90, 6, 10, 4}},
        {TemplateAlign::Bottom, {40, 3, 30, 8}, {90, 7, 10, 4}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh template, as the expected boxes assume the original
        // places.
        ReportTemplate t = ThreeBoxes();
        EXPECT_TRUE(AlignControls(t, kAll, c.align));
        EXPECT_EQ(BoxOf(t, 0, 0), QRectF(10, 5, 20, 6)) << int(c.align);
        EXPECT_EQ(BoxOf(t, 0, 1), c.second) << int(c.align);
        EXPECT_EQ(BoxOf(t, 0, 2), c.third) << int(c.align);
        // Aligned already: nothing changes, so no undo step is recorded.
        EXPECT_FALSE(AlignControls(t, kAll, c.align));
    }
    ReportTemplate t = ThreeBoxes();
    EXPECT_FALSE(AlignControls(t, {{0, 1}}, TemplateAlign::Left)); // one control: nothing to align to
}

TEST(TemplateEditingTest, SameSizeAndGridCommands)
{
    ReportTemplate t = ThreeBoxes();
    // The first reference gives the size: 乙 is listed first, so 甲 takes its width of 30 but keeps
    // its own height and place.
    ASSERT_TRUE(MakeSameSize(t, {{0, 1}, {0, 0}}, TemplateSameSize::Width));
    EXPECT_EQ(BoxOf(t, 0, 0), QRectF(10, 5, 30, 6));
    // Now 丙 leads, and both others become 10 by 4. The template carries over from the step above.
    ASSERT_TRUE(MakeSameSize(t, {{0, 2}, {0, 0}, {0, 1}}, TemplateSameSize::Both));
    EXPECT_EQ(BoxOf(t, 0, 0), QRectF(10, 5, 10, 4));
    EXPECT_EQ(BoxOf(t, 0, 1), QRectF(40, 12, 10, 4));

    // Place and size are both put off the 1 mm grid, to show that the two commands are separate:
    // the first turns 90.4 into 90 and leaves the width of 10.3 alone, the second turns 10.3 into
    // 10.
    FindControl(t, {0, 2})->x = 90.4;
    FindControl(t, {0, 2})->width = 10.3;
    ASSERT_TRUE(AlignControlsToGrid(t, {{0, 2}}, 1.0));
    EXPECT_EQ(BoxOf(t, 0, 2), QRectF(90, 2, 10.3, 4));
    ASSERT_TRUE(SizeControlsToGrid(t, {{0, 2}}, 1.0));
    EXPECT_EQ(BoxOf(t, 0, 2), QRectF(90, 2, 10, 4));
}

TEST(TemplateEditingTest, SpacingKeepsTheFirstControlAndChangesTheGaps)
{
    // Horizontal gaps of 乙 after 甲 and 丙 after 乙 are 10 and 20 mm.
    struct Case
    {
        TemplateSpacing spacing;
        double second;
        double third;
    };
    // The gaps of 10 and 20 average 15, so Equal puts 乙 at 30 + 15 = 45 and leaves 丙 at 75 + 15 =
    // 90. With a step of 2, Increase makes them 12 and 22: 乙 at 42, ending at 72, and 丙 at 94. A
    // moved control pushes on those after it.
    const Case cases[] = {
        {TemplateSpacing::Equal, 45, 90},
        {TemplateSpacing::Increase, 42, 94},
        {TemplateSpacing::Decrease, 38, 86},
        {TemplateSpacing::Remove, 30, 60},
    };
    for (const Case& c : cases) {
        ReportTemplate t = ThreeBoxes();
        // The references are out of order on purpose: neighbours are found by position, so 甲, the
        // leftmost, stays put although 丙 is listed first.
        EXPECT_TRUE(SpaceControls(t, {{0, 2}, {0, 0}, {0, 1}}, Qt::Horizontal, c.spacing, 2.0))
            << int(c.spacing);
        EXPECT_EQ(BoxOf(t, 0, 0).left(), 10);
        EXPECT_EQ(BoxOf(t, 0, 1).left(), c.second) << int(c.spacing);
        EXPECT_EQ(BoxOf(t, 0, 2).left(), c.third) << int(c.spacing);
    }
    // Vertically by top: 丙 (2..6), 甲 (5..11), 乙 (12..20).
    ReportTemplate t = ThreeBoxes();
    // 丙 ends at 6 and 甲 starts at 5, a gap of -1, so removing the gap moves 甲 down to 6. It then
    // ends at 12, where 乙 already begins.
    ASSERT_TRUE(SpaceControls(t, kAll, Qt::Vertical, TemplateSpacing::Remove, 1.0));
    EXPECT_EQ(BoxOf(t, 0, 2).top(), 2);
    EXPECT_EQ(BoxOf(t, 0, 0).top(), 6);
    EXPECT_EQ(BoxOf(t, 0, 1).top(), 12);
    EXPECT_FALSE(
        SpaceControls(t, {{0, 0}, {0, 1}}, Qt::Vertical, TemplateSpacing::Equal, 1.0)); // needs three
}

TEST(TemplateEditingTest, ZOrderKeepsTheOrderAmongTheMovedControls)
{
    ReportTemplate t = ThreeBoxes();
    // The front is the end of the band's control list. 甲 and 乙 move there in the order they had in
    // the list, not the order in which they were passed.
    ControlRefs refs = BringToFront(t, {{0, 1}, {0, 0}});
    auto names = [&] {
        QStringList out;
        for (const TemplateControl& c : t.bands[0].controls)
            out.append(c.name);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(), QStringLiteral("丙,甲,乙"));
    EXPECT_EQ(refs, (ControlRefs{{0, 2}, {0, 1}})); // still 乙 and 甲, in the order given
    refs = SendToBack(t, {{0, 2}});
    EXPECT_EQ(names(), QStringLiteral("乙,丙,甲"));
    EXPECT_EQ(refs, (ControlRefs{{0, 0}}));
}

TEST(TemplateEditingTest, PlacingMovesControlsIntoAnotherBandAndKeepsTheReferencesRight)
{
    ReportTemplate t = ThreeBoxes();
    // 甲 goes to the detail band, 丙 stays and moves: its index drops past 甲.
    const ControlRefs refs =
        PlaceControls(t, {{0, 0}, {0, 2}}, {{1, QRectF(3, 1, 20, 6)}, {0, QRectF(95, 3, 10, 4)}});
    // The references come back in the order passed in, so each still belongs to the same control.
    // With 甲 gone, 乙 is at index 0 and 丙 at 1.
    EXPECT_EQ(refs, (ControlRefs{{1, 0}, {0, 1}}));
    EXPECT_EQ(FindControl(t, refs[0])->name, QStringLiteral("甲"));
    EXPECT_EQ(BoxOf(t, 1, 0), QRectF(3, 1, 20, 6));
    EXPECT_EQ(FindControl(t, refs[1])->name, QStringLiteral("丙"));
    EXPECT_EQ(BoxOf(t, 0, 1), QRectF(95, 3, 10, 4));
    EXPECT_EQ(t.bands[0].controls.size(), 2u);
}

TEST(TemplateEditingTest, LinesKeepTheirDirection)
{
    // The line starts at x 50 and runs 30 to the left, so its box covers 20 to 50.
    TemplateControl line = Box(50, 10, -30, 5);
    line.kind = TemplateControlKind::Line;
    EXPECT_EQ(ControlBox(line), QRectF(20, 10, 30, 5));
    // The new box covers 0 to 40. As the line still runs leftwards, it starts at the right edge: x
    // becomes 40 and the width -40.
    SetControlBox(line, QRectF(0, 0, 40, 0));
    EXPECT_EQ(line.x, 40);
    EXPECT_EQ(line.width, -40);
    EXPECT_EQ(line.height, 0);
    ReportTemplate t;
    t.EnsureBand(TemplateBandKind::ReportHeader).controls = {line};
    EXPECT_TRUE(ResizeControls(t, {{0, 0}}, 2, -3, 1.0));
    EXPECT_EQ(FindControl(t, {0, 0})->height, 0); // a line may stay flat
}

TEST(TemplateEditingTest, PastingStepsOffControlsItWouldCoverAndRenamesDuplicates)
{
    ReportTemplate t = ThreeBoxes();
    const std::vector<TemplateControl> copied = CopyControls(t, {{0, 0}, {0, 1}});
    const QByteArray clipboard = SerializeTemplateControls(copied);
    std::vector<TemplateControl> pasted;
    ASSERT_TRUE(ParseTemplateControls(clipboard, &pasted));
    EXPECT_EQ(pasted, copied);
    // A refused text must also leave the earlier controls in the list, because the steps below
    // paste from it.
    EXPECT_FALSE(ParseTemplateControls(QByteArrayLiteral("{\"type\":\"other\"}"), &pasted));

    // The originals still occupy the same places in this band, so the copies shift by 2 both ways,
    // 甲 from (10, 5) to (12, 7). They are appended after the three existing controls, and the
    // taken name gets a number.
    ControlRefs refs = PasteControls(t, 0, pasted, 2.0);
    ASSERT_EQ(refs, (ControlRefs{{0, 3}, {0, 4}}));
    EXPECT_EQ(BoxOf(t, 0, 3), QRectF(12, 7, 20, 6));
    EXPECT_EQ(FindControl(t, refs[0])->name, QStringLiteral("甲1"));
    // Into an empty band: the same places.
    refs = PasteControls(t, 1, pasted, 2.0);
    EXPECT_EQ(BoxOf(t, 1, 0), QRectF(10, 5, 20, 6));
    // All references count from the state before the call, whatever their order: indexes 4 and 0
    // of band 0 leave three of five controls, beginning with 乙. Removing index 0 first would shift
    // the one meant by 4.
    EXPECT_TRUE(DeleteControls(t, {{0, 4}, {0, 0}, {1, 1}}));
    EXPECT_EQ(t.bands[0].controls.size(), 3u);
    EXPECT_EQ(t.bands[0].controls[0].name, QStringLiteral("乙"));
    EXPECT_EQ(t.bands[1].controls.size(), 1u);
}

TEST(TemplateEditingTest, AutoSizeFitsTheText)
{
    ReportTemplate t;
    TemplateControl c = Box(0, 0, 5, 3);
    c.text = QStringLiteral("一段比较长的文字");
    TemplateControl wrapped = Box(0, 10, 20, 3);
    wrapped.wordWrap = true;
    // These 24 characters need about 84 mm, more than four times the width of 20, so the text must
    // wrap onto several lines.
    wrapped.text = c.text + c.text + c.text;
    t.EnsureBand(TemplateBandKind::ReportHeader).controls = {c, wrapped};
    auto text = [](const TemplateControl& control) { return control.text; };
    ASSERT_TRUE(AutoSizeControls(t, {{0, 0}, {0, 1}}, text));
    const QRectF one = BoxOf(t, 0, 0);
    // Eight characters of 10 pt (about 3.5 mm each) on one line, with the padding.
    EXPECT_GT(one.width(), 8 * 3.0);
    EXPECT_LT(one.width(), 8 * 4.5);
    EXPECT_GT(one.height(), 4.0);
    EXPECT_LT(one.height(), 8.0);
    const QRectF wrap = BoxOf(t, 0, 1);
    EXPECT_EQ(wrap.width(), 20); // wraps within its width and grows down
    EXPECT_GT(wrap.height(), 2 * one.height());
    // The sizes already fit, so a second run reports no change.
    EXPECT_FALSE(AutoSizeControls(t, {{0, 0}, {0, 1}}, text));
}

TEST(TemplateEditingTest, ColumnsPairTitlesWithCellsAndAreRearranged)
{
    ReportTemplate t;
    InsertColumn(t, QStringLiteral("名称"), QStringLiteral("产品名称"), 50);
    InsertColumn(t, QStringLiteral("数量"), QStringLiteral("数目"), 20);
    ASSERT_NE(t.FindBand(TemplateBandKind::ColumnTitles), nullptr);
    EXPECT_EQ(t.fields, QStringList({QStringLiteral("产品名称"), QStringLiteral("数目")}));
    std::vector<ColumnSpec> columns = TemplateColumns(t);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].title, QStringLiteral("数量"));
    EXPECT_EQ(columns[1].width, 20);

    // A line under the titles belongs to no column and stays.
    TemplateControl line = Box(0, 8, 70, 0);
    line.kind = TemplateControlKind::Line;
    line.y = 7.9;
    t.FindBand(TemplateBandKind::ColumnTitles)->controls.push_back(line);
    // FindControl wants the band's index, which is worked out from its address within the bands.
    // Control 0 there is the cell of 产品名称; the red colour lets the test recognize it after the
    // rearrangement.
    FindControl(t, {static_cast<int>(t.FindBand(TemplateBandKind::Detail) - t.bands.data()), 0})->textColor =
        Qt::red;

    // Swap them, widen the name, drop nothing, add a third.
    std::swap(columns[0], columns[1]);
    // After the swap, index 1 is the name column.
    columns[1].width = 60;
    ColumnSpec price;
    price.title = QStringLiteral("单价");
    price.field = QStringLiteral("单价");
    price.width = 25;
    price.align = TemplateHAlign::Right;
    columns.push_back(price);
    SetColumns(t, columns);
    const std::vector<ColumnSpec> after = TemplateColumns(t);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].title, QStringLiteral("数量"));
    EXPECT_EQ(after[1].field, QStringLiteral("产品名称"));
    EXPECT_EQ(after[1].width, 60);
    EXPECT_EQ(after[2].align, TemplateHAlign::Right);
    const TemplateBand& detail = *t.FindBand(TemplateBandKind::Detail);
    const auto& name =
        *std::find_if(detail.controls.begin(), detail.controls.end(),
                      [](const TemplateControl& c) { return c.field == QStringLiteral("产品名称"); });
    // The quantity column, 20 wide, now stands in front of it.
    EXPECT_EQ(name.x, 20);
    EXPECT_EQ(name.textColor, QColor(Qt::red)); // its other properties stay
    EXPECT_EQ(t.FindBand(TemplateBandKind::ColumnTitles)->controls.front().kind, TemplateControlKind::Line);
    EXPECT_TRUE(t.HasField(QStringLiteral("单价")));

    t.AddField(QStringLiteral("总价"));
    // Only fields without a column get one: 总价 is new, while 单价 got its column from SetColumns.
    // The second call finds none left and returns false.
    EXPECT_TRUE(GenerateColumns(t));
    EXPECT_EQ(TemplateColumns(t).back().field, QStringLiteral("总价"));
    EXPECT_FALSE(GenerateColumns(t));
}

TEST(TemplateEditingTest, RenamingParametersAndFieldsKeepsTheControlsThatShowThem)
{
    ReportTemplate t;
    TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
    TemplateControl number = Box(0, 0, 30, 6);
    number.parameter = QStringLiteral("单号");
    TemplateControl memo = Box(0, 7, 60, 6);
    memo.kind = TemplateControlKind::MemoBox;
    memo.text = QStringLiteral("单号：[#单号#] 数量：[#数目#]");
    header.controls = {number, memo};
    TemplateControl cell = Box(0, 0, 20, 6);
    cell.kind = TemplateControlKind::FieldBox;
    cell.field = QStringLiteral("数目");
    t.EnsureBand(TemplateBandKind::Detail).controls = {cell};
    t.EnsureBand(TemplateBandKind::GroupHeader, QStringLiteral("数目"));
    t.CollectNames();

    // Each entry holds the old name, the new name and the value. An empty old name adds a
    // parameter instead of renaming one.
    SetParameters(t, {{QStringLiteral("单号"), QStringLiteral("订单号"), QStringLiteral("无")},
                      {{}, QStringLiteral("日期"), {}}});
    EXPECT_EQ(t.parameters.size(), 2u);
    EXPECT_EQ(t.FindParameter(QStringLiteral("订单号"))->value, QStringLiteral("无"));
    EXPECT_EQ(t.bands[0].controls[0].parameter, QStringLiteral("订单号"));
    SetFields(t, {{QStringLiteral("数目"), QStringLiteral("数量")}});
    EXPECT_EQ(t.fields, QStringList{QStringLiteral("数量")});
    // Only names inside the [# #] marks are replaced; the label 单号 in front, though the same word,
    // stays.
    EXPECT_EQ(t.bands[0].controls[1].text, QStringLiteral("单号：[#订单号#] 数量：[#数量#]"));
    EXPECT_EQ(t.FindBand(TemplateBandKind::Detail)->controls[0].field, QStringLiteral("数量"));
    EXPECT_NE(t.FindBand(TemplateBandKind::GroupHeader, QStringLiteral("数量")), nullptr);

    // The number is added even when the plain name is free, and counts up past names in use.
    EXPECT_EQ(InsertParameter(t, QStringLiteral("参数")), QStringLiteral("参数1"));
    EXPECT_EQ(InsertParameter(t, QStringLiteral("参数")), QStringLiteral("参数2"));
}

TEST(TemplateEditingTest, GroupsKeepTheirBandsWhenRenamedAndReordered)
{
    ReportTemplate t;
    t.fields = {QStringLiteral("类别"), QStringLiteral("仓库"), QStringLiteral("产品名称")};
    t.EnsureBand(TemplateBandKind::Detail);
    ASSERT_TRUE(InsertGroup(t));
    ASSERT_TRUE(InsertGroup(t));
    EXPECT_EQ(t.GroupFields(), QStringList({QStringLiteral("类别"), QStringLiteral("仓库")}));
    // This box marks the header band, so that the test can tell a renamed band from a newly
    // created one.
    t.FindBand(TemplateBandKind::GroupHeader, QStringLiteral("类别"))->controls = {
        Box(0, 0, 10, 5, QStringLiteral("头"))};

    // 仓库 becomes the outer group, 类别 is renamed 大类 and loses its footer.
    SetGroups(t, {{QStringLiteral("仓库"), QStringLiteral("仓库"), true, true},
                  {QStringLiteral("类别"), QStringLiteral("大类"), true, false}});
    EXPECT_EQ(t.GroupFields(), QStringList({QStringLiteral("仓库"), QStringLiteral("大类")}));
    ASSERT_NE(t.FindBand(TemplateBandKind::GroupHeader, QStringLiteral("大类")), nullptr);
    EXPECT_EQ(t.FindBand(TemplateBandKind::GroupHeader, QStringLiteral("大类"))->controls.size(), 1u);
    EXPECT_EQ(t.FindBand(TemplateBandKind::GroupFooter, QStringLiteral("大类")), nullptr);
    EXPECT_TRUE(t.HasField(QStringLiteral("大类")));
    // Band order: outer header, inner header, detail, outer footer.
    std::vector<TemplateBandKind> kinds;
    for (const TemplateBand& b : t.bands)
        kinds.push_back(b.kind);
    EXPECT_EQ(kinds,
              (std::vector<TemplateBandKind>{TemplateBandKind::GroupHeader, TemplateBandKind::GroupHeader,
                                             TemplateBandKind::Detail, TemplateBandKind::GroupFooter}));
    EXPECT_EQ(t.bands[0].groupField, QStringLiteral("仓库"));
    // Renaming the group pointed it at another field and left 类别 in the field list, so two fields
    // are ungrouped here and the third call finds none.
    ASSERT_TRUE(InsertGroup(t));  // 类别 is free again
    EXPECT_TRUE(InsertGroup(t));  // 产品名称
    EXPECT_FALSE(InsertGroup(t)); // every field is grouped
}

TEST(TemplateDocumentTest, UndoAndRedoGiveBackEachStateAndNudgesMerge)
{
    TemplateDocument doc;
    const ReportTemplate original = ThreeBoxes();
    doc.Reset(original);
    EXPECT_FALSE(doc.IsModified());
    // 乙 is selected first, so the alignment below goes by its top of 12.
    doc.SetSelection({{0, 1}, {0, 0}});

    // Both calls pass the same last argument, 1, which lets consecutive edits merge into one undo
    // step. The alignment passes none and stays a step of its own.
    auto nudge = [&](double dx) {
        return doc.Edit(
            QStringLiteral("移动"),
            [&](ReportTemplate& t, ControlRefs& s, int&) { return MoveControls(t, s, dx, 0); }, 1);
    };
    EXPECT_TRUE(nudge(1));
    EXPECT_TRUE(nudge(1));
    EXPECT_EQ(doc.UndoStack()->count(), 1); // the two nudges are one step
    EXPECT_TRUE(doc.Edit(QStringLiteral("对齐"), [](ReportTemplate& t, ControlRefs& s, int&) {
        return AlignControls(t, s, TemplateAlign::Top);
    }));
    // A step that changes nothing is not recorded.
    EXPECT_FALSE(doc.Edit(QStringLiteral("对齐"), [](ReportTemplate& t, ControlRefs& s, int&) {
        return AlignControls(t, s, TemplateAlign::Top);
    }));
    EXPECT_EQ(doc.UndoStack()->count(), 2);
    // A copy, so later undo and redo steps cannot alter what they are compared with.
    const ReportTemplate edited = doc.Template();
    // 甲 moved from x 10 by 1 twice, and from y 5 to 12 by the alignment.
    EXPECT_EQ(BoxOf(edited, 0, 0), QRectF(12, 12, 20, 6));
    EXPECT_TRUE(doc.IsModified());

    doc.UndoStack()->undo();
    doc.UndoStack()->undo();
    EXPECT_EQ(SerializeReportTemplate(doc.Template()), SerializeReportTemplate(original));
    EXPECT_EQ(doc.Selection(), (ControlRefs{{0, 1}, {0, 0}}));
    EXPECT_FALSE(doc.IsModified());
    doc.UndoStack()->redo();
    doc.UndoStack()->redo();
    EXPECT_EQ(doc.Template(), edited);

    // Deleting the selection leaves it empty; undo brings the controls and the selection back.
    doc.Edit(QStringLiteral("删除"), [](ReportTemplate& t, ControlRefs& s, int&) {
        // The deletion comes first because it reads the selection. That must then be cleared: {0,
        // 0} would now mean 丙, and {0, 1} nothing. The returned flag decides whether a step is
        // recorded.
        const bool changed = DeleteControls(t, s);
        s.clear();
        return changed;
    });
    EXPECT_TRUE(doc.Selection().empty());
    EXPECT_EQ(doc.Template().bands[0].controls.size(), 1u);
    doc.UndoStack()->undo();
    EXPECT_EQ(doc.Selection().size(), 2u);
    EXPECT_EQ(doc.Template(), edited);
}

} // namespace
