/*
 * Checks the designer in which a form's label and content controls are selected, dragged, aligned
 * and saved. The first tests work on the selection tracker with bare rectangles; the later ones
 * build a dialog from SampleFields, call OnInitDialog and then call its mouse, key and menu
 * handlers directly. The tracker's anchor is the rectangle that the align commands measure from.
 * OnDestroy is the step that saves the layout: to an ini file and, for the administrator, also to
 * windowspos rows. The DesignerTest fixture resets the shared current user around each test,
 * because that user's right decides where a layout is written.
 */
#include "common/DialogContactRecordPosSet.h"
#include "common/DialogCustomerMoreQueryPosSet.h"
#include "common/DialogCustomerPosSet.h"
#include "common/DialogProductPosSet.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QMenu>

namespace {

struct AlignCase
{
    int command;
    // Matched by index with kStart, so the anchor's own rectangle comes first and must come out
    // unchanged.
    std::vector<QRect> expected;
};

// anchor first, then two members
const std::vector<QRect> kStart = {QRect(10, 10, 50, 20), QRect(30, 40, 80, 30), QRect(5, 70, 20, 10)};

class AlignTable : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(AlignTable, EveryEntryFollowsTheAnchor)
{
    CMultiRectTracker t;
    // The ids from 100 up only tell the entries apart; the first one added becomes the anchor.
    for (size_t i = 0; i < kStart.size(); ++i)
        t.Add(kStart[i], 100 + static_cast<int>(i));
    CDialogMoveControl dlg({});
    // the command numbers of the menu map onto the modes
    dlg.tracker = t;
    dlg.OnAlignCommand(GetParam().command);
    // Stops the test on a size mismatch, since the loop below indexes the selection by the size of
    // kStart.
    ASSERT_EQ(dlg.tracker.Selection().size(), kStart.size());
    for (size_t i = 0; i < kStart.size(); ++i)
        EXPECT_EQ(dlg.tracker.Selection()[i].rect, GetParam().expected[i]) << "entry " << i;
}

// Edges are left plus width and top plus height. The anchor's right edge is 10 + 50 = 60, so the
// 80 wide member starts at 60 - 80 = -20 and the 20 wide one at 40; a negative position is not
// clamped. Its bottom edge is 30, which puts the 30 high member at 0 and the 10 high one at 20.
// The size commands keep each member's top left corner.
INSTANTIATE_TEST_SUITE_P(
    Modes, AlignTable,
    ::testing::Values(
        AlignCase{ID_ALIGN_LEFT, {QRect(10, 10, 50, 20), QRect(10, 40, 80, 30), QRect(10, 70, 20, 10)}},
        AlignCase{ID_ALIGN_RIGHT, {QRect(10, 10, 50, 20), QRect(-20, 40, 80, 30), QRect(40, 70, 20, 10)}},
        AlignCase{ID_ALIGN_TOP, {QRect(10, 10, 50, 20), QRect(30, 10, 80, 30), QRect(5, 10, 20, 10)}},
        AlignCase{ID_ALIGN_BOTTOM, {QRect(10, 10, 50, 20), QRect(30, 0, 80, 30), QRect(5, 20, 20, 10)}},
        AlignCase{ID_SAME_WIDTH, {QRect(10, 10, 50, 20), QRect(30, 40, 50, 30), QRect(5, 70, 50, 10)}},
        AlignCase{ID_SAME_HEIGHT, {QRect(10, 10, 50, 20), QRect(30, 40, 80, 20), QRect(5, 70, 20, 20)}},
        AlignCase{ID_SAME_SIZE, {QRect(10, 10, 50, 20), QRect(30, 40, 50, 20), QRect(5, 70, 50, 20)}}));

TEST(MultiRectTracker, AnchorIsFirstAfterClearAndAlignNeedsOne)
{
    CMultiRectTracker t;
    t.Add(QRect(0, 0, 10, 10), 1);
    t.Add(QRect(20, 20, 10, 10), 2);
    EXPECT_TRUE(t.Selection()[0].anchor);
    EXPECT_EQ(t.Selection()[0].style, 22);
    EXPECT_FALSE(t.Selection()[1].anchor);
    EXPECT_EQ(t.Selection()[1].style, 20);

    // a handle drag on the non-anchor keeps it alone, and it is still no anchor
    EXPECT_EQ(t.HitTest(QPoint(31, 31)), 2); // bottom-right handle of entry 2, outside the rect
    // Must follow the HitTest above: the entry under that point is the one expected to stay, while
    // the anchor is dropped from the selection.
    t.ReduceToCurrent();
    ASSERT_EQ(t.Selection().size(), 1u);
    EXPECT_EQ(t.Selection()[0].controlId, 2);
    // With no anchor in the selection there is nothing to align to, so the rectangle must not
    // move.
    t.Align(alignLeft);
    EXPECT_EQ(t.Selection()[0].rect, QRect(20, 20, 10, 10));

    // Clearing also makes the next Add the first one again, so entry 3 becomes an anchor where
    // entry 2 did not.
    t.ClearSelection();
    t.Add(QRect(5, 5, 1, 1), 3);
    EXPECT_TRUE(t.Selection()[0].anchor);
    EXPECT_EQ(t.HitTest(QPoint(100, 100)), -1);
}

// The point is the drag offset, not a position. Handle 2 moves the right and bottom edges (40 + 5,
// 20 + 6). Handle 7 moves the left edge alone: left goes from 10 to 6, width grows to 44 and the
// vertical 9 is ignored. Handle 4 does the same for the top edge and ignores the horizontal 3.
// Handle 8 shifts the whole rectangle and keeps its size.
TEST(MultiRectTracker, HandlesResizeFromTheirEdge)
{
    const QRect r(10, 10, 40, 20);
    EXPECT_EQ(CMultiRectTracker::ResizeByHandle(r, 2, QPoint(5, 6)), QRect(10, 10, 45, 26));
    EXPECT_EQ(CMultiRectTracker::ResizeByHandle(r, 7, QPoint(-4, 9)), QRect(6, 10, 44, 20));
    EXPECT_EQ(CMultiRectTracker::ResizeByHandle(r, 4, QPoint(3, -5)), QRect(10, 5, 40, 25));
    EXPECT_EQ(CMultiRectTracker::ResizeByHandle(r, 8, QPoint(3, -5)), QRect(13, 5, 40, 20));
}

// Three fields; the third is hidden, so its controls are never items.
std::vector<ColumnFieldInfo> SampleFields()
{
    // Rows are 40 pixels apart: field 1 has its label at (10, 50) and its content at (80, 50). The
    // points and expected rectangles in the tests below are worked out from these numbers, so a
    // change here shifts them too.
    std::vector<ColumnFieldInfo> v(3);
    const char* names[] = {"customername", "telephone", "fax"};
    for (int i = 0; i < 3; ++i) {
        ColumnFieldInfo& f = v[static_cast<size_t>(i)];
        f.isshow = i < 2 ? 1 : 0;
        f.caption = QStringLiteral("字段%1").arg(i);
        f.dbname = QString::fromLatin1(names[i]);
        f.labelId = 1000 + i;
        f.contentId = 2000 + i;
        f.labelRect = ToLayoutRect(QRect(10, 10 + 40 * i, 60, 20));
        f.contentRect = ToLayoutRect(QRect(80, 10 + 40 * i, 120, 20));
    }
    return v;
}

// Gives each test a database and an administrator as current user. g_currentUser is global, so it
// is reset on the way in and on the way out; otherwise the right set by one test would leak into
// the next.
class DesignerTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.rightId = -1; // the administrator
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }
    // Counts the saved rows of one window type. In the customer designer type 0 holds one row per
    // field and type 1 the single row of the window itself. The query runs on the shared
    // g_localDb, so read the fields of an earlier query before calling this.
    int RowCount(int type)
    {
        g_localDb.ExecQuery(QStringLiteral("select * from windowspos where windowtype = ?"), {type});
        return g_localDb.GetRowCount();
    }
};

// The band from (5, 5) to (205, 60) encloses the first row, which ends at x 200 and y 30. The
// second row spans y 50 to 70, so the band cuts it and it stays out. The content control becomes
// the anchor because it precedes its label in items, not because of where it lies.
TEST_F(DesignerTest, BandSelectsWhollyInsideControlsInItemOrder)
{
    CDialogCustomerPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.items.size(), 4u); // content before label, hidden field left out
    EXPECT_EQ(dlg.items[0]->ControlId(), 2000);
    EXPECT_EQ(dlg.items[1]->ControlId(), 1000);
    EXPECT_FALSE(dlg.Control(2000)->isEnabled());

    // band around the first field's label and content, cutting the second field
    dlg.OnLButtonDown(QPoint(5, 5), false);
    dlg.OnLButtonUp(QPoint(205, 60));
    ASSERT_EQ(dlg.tracker.Selection().size(), 2u);
    EXPECT_EQ(dlg.tracker.Selection()[0].controlId, 2000);
    EXPECT_TRUE(dlg.tracker.Selection()[0].anchor);

    // Ctrl-click adds the second label, not as anchor; right-align moves all to the anchor's right
    dlg.OnLButtonDown(QPoint(15, 55), true);
    dlg.OnLButtonUp(QPoint(15, 55));
    ASSERT_EQ(dlg.tracker.Selection().size(), 3u);
    EXPECT_FALSE(dlg.tracker.Selection()[2].anchor);
    // The anchor's right edge is 80 + 120 = 200, so both 60 wide labels move to x 140 and keep
    // their own y.
    dlg.OnAlignCommand(ID_ALIGN_RIGHT);
    EXPECT_EQ(dlg.Control(1001)->geometry(), QRect(140, 50, 60, 20));
    EXPECT_EQ(dlg.Control(1000)->geometry(), QRect(140, 10, 60, 20));

    // a plain click outside every control clears the selection
    dlg.OnLButtonDown(QPoint(300, 250), false);
    dlg.OnLButtonUp(QPoint(300, 250));
    EXPECT_TRUE(dlg.tracker.IsEmpty());
    // with nothing selected the align commands and arrow keys change nothing
    dlg.OnAlignCommand(ID_SAME_SIZE);
    // The key still counts as handled when there is nothing to move.
    EXPECT_TRUE(dlg.OnKeyDown(Qt::Key_Left));
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(80, 10, 120, 20));
}

TEST_F(DesignerTest, DragMovesTheSelectionAndEscapeCancels)
{
    CDialogCustomerPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    dlg.OnLButtonDown(QPoint(5, 5), false);
    // Reaches below the second row, which ends at y 70, so all four visible controls are selected.
    dlg.OnLButtonUp(QPoint(205, 100));
    ASSERT_EQ(dlg.tracker.Selection().size(), 4u);

    dlg.OnLButtonDown(QPoint(100, 20), false); // inside the first content control
    dlg.OnMouseMove(QPoint(110, 25));
    // Drops the drag but not the selection: the next press moves the same four controls without a
    // new band.
    dlg.CancelTracking();
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(80, 10, 120, 20));

    dlg.OnLButtonDown(QPoint(100, 20), false);
    dlg.OnMouseMove(QPoint(110, 25));
    // The release point counts, not the last mouse move: the offset is (113 - 100, 27 - 20) = (13,
    // 7). It applies to the whole selection, so the content goes from (80, 10) to (93, 17) and the
    // second label from (10, 50) to (23, 57).
    dlg.OnLButtonUp(QPoint(113, 27));
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(93, 17, 120, 20));
    EXPECT_EQ(dlg.Control(1001)->geometry(), QRect(23, 57, 60, 20));

    // arrow keys move by 5 pixels, across the dialog's edge too
    for (int i = 0; i < 3; ++i)
        dlg.OnKeyDown(Qt::Key_Up);
    // Three steps up from y 17 give 2; the fourth gives -3.
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(93, 2, 120, 20));
    dlg.OnKeyDown(Qt::Key_Up);
    EXPECT_EQ(dlg.Control(2000)->geometry().top(), -3);
}

// Pressing a handle reduces the selection of four to the control that owns it. The offset (10, 10)
// then turns 120 x 20 into 130 x 30.
TEST_F(DesignerTest, HandleDragResizesOnlyThatControl)
{
    CDialogCustomerPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    dlg.OnLButtonDown(QPoint(5, 5), false);
    dlg.OnLButtonUp(QPoint(205, 100));
    // bottom-right handle of the first content control lies just outside it
    dlg.OnLButtonDown(QPoint(202, 32), false);
    dlg.OnLButtonUp(QPoint(212, 42));
    ASSERT_EQ(dlg.tracker.Selection().size(), 1u);
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(80, 10, 130, 30));
    EXPECT_EQ(dlg.Control(1000)->geometry(), QRect(10, 10, 60, 20));
}

TEST_F(DesignerTest, ContextMenuHasTheDesignedCommands)
{
    CDialogCustomerPosSet dlg(SampleFields());
    // Built without a parent, so the unique_ptr is the menu's only owner.
    std::unique_ptr<QMenu> menu(dlg.BuildContextMenu(nullptr));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"左对齐", "右对齐", "上对齐", "下对齐", "大小一样", "宽度一样", "高度一样",
                                  "恢复默认", "与管理员一致"}));
    // The command travels in the action's data, so text and number must stay paired when the
    // entries are reordered.
    EXPECT_EQ(menu->actions()[4]->data().toInt(), ID_SAME_SIZE);
}

TEST_F(DesignerTest, CloseWritesIniAndAdministratorRowsThenUpdates)
{
    {
        CDialogCustomerPosSet dlg(SampleFields());
        dlg.OnInitDialog();
        // Set after OnInitDialog, which applies a saved window position and could replace this
        // one.
        dlg.setGeometry(QRect(100, 120, 500, 400));
        // hidden fields are written too, with an empty label text in the designer
        EXPECT_FALSE(dlg.Control(1002)->isVisibleTo(&dlg));
        EXPECT_EQ(qobject_cast<QLabel*>(dlg.Control(1002))->text(), QString());
        dlg.OnDestroy();
    }
    const QString ini = ConfigPath(QStringLiteral("customerposset.ini"));
    // Right and bottom are stored as left plus width and top plus height: 80 + 120 = 200 here, and
    // 120 + 400 = 520 for the window. The section name is the column name followed by Content or
    // Static.
    EXPECT_EQ(GetProfileInt(ini, "faxContent", "right", -1), 200);
    EXPECT_EQ(GetProfileInt(ini, "telephoneStatic", "top", -1), 50);
    EXPECT_EQ(GetProfileInt(ini, "windowpos", "left", -1), 100);
    EXPECT_EQ(GetProfileInt(ini, "windowpos", "bottom", -1), 520);
    EXPECT_EQ(RowCount(0), 3);
    EXPECT_EQ(RowCount(1), 1);

    // a later close moves a control and updates the rows in place
    {
        CDialogCustomerPosSet dlg(SampleFields());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.geometry(), QRect(100, 120, 500, 400));
        dlg.MoveControl(2001, QRect(90, 60, 100, 25));
        dlg.OnDestroy();
    }
    // Same counts as after the first close: the existing rows were updated, not inserted again.
    EXPECT_EQ(RowCount(0), 3);
    EXPECT_EQ(RowCount(1), 1);
    ASSERT_TRUE(g_localDb.ExecQuery(
        QStringLiteral("select * from windowspos where windowtype = 0 and columnname = 'telephone'")));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    int left = 0, bottom = 0;
    g_localDb.GetIntField("leftcontentpos", &left);
    g_localDb.GetIntField("bottomcontentpos", &bottom);
    EXPECT_EQ(left, 90);
    EXPECT_EQ(bottom, 85);
    EXPECT_EQ(GetProfileInt(ini, "telephoneContent", "right", -1), 190);

    // a field added later gets its own row on the next close
    auto more = SampleFields();
    ColumnFieldInfo extra;
    extra.isshow = 1;
    extra.dbname = QStringLiteral("email");
    extra.labelId = 1003;
    extra.contentId = 2003;
    extra.labelRect = ToLayoutRect(QRect(10, 130, 60, 20));
    extra.contentRect = ToLayoutRect(QRect(80, 130, 120, 20));
    more.push_back(extra);
    {
        // Three of the four fields already have rows, so this close adds exactly one.
        CDialogCustomerPosSet dlg(more);
        dlg.OnInitDialog();
        dlg.OnDestroy();
    }
    EXPECT_EQ(RowCount(0), 4);
}

// Without the administrator's right, closing leaves the table empty for both window types but
// still writes the positions to the ini file.
TEST_F(DesignerTest, OtherMembersWriteOnlyTheIniFile)
{
    g_currentUser.rightId = 3; // a member with a right of his own
    CDialogContactRecordPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    dlg.OnDestroy();
    EXPECT_EQ(RowCount(2), 0);
    EXPECT_EQ(RowCount(3), 0);
    EXPECT_EQ(GetProfileInt(ConfigPath("contactrecordposset.ini"), "customernameContent", "left", -1), 80);
}

TEST_F(DesignerTest, RestoreDefaultGivesTheTemplatePositionsBack)
{
    const QString ini = ConfigPath(QStringLiteral("productposset.ini"));
    // Written before OnInitDialog, which reads the file. Only left and right are given, so the
    // width is 350 - 300 = 50 while top and height stay as in the template.
    WriteProfileInt(ini, "customernameContent", "left", 300);
    WriteProfileInt(ini, "customernameContent", "right", 350);
    CDialogProductPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(300, 10, 50, 20));
    dlg.RunCommand(ID_RESTORE_DEFAULT);
    // The fallback text comes back, which shows that the key was removed rather than overwritten
    // with the default.
    EXPECT_EQ(GetProfileString(ini, "customernameContent", "left", "gone"), QString("gone"));
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(80, 10, 120, 20));
    dlg.OnDestroy();
    EXPECT_EQ(GetProfileInt(ini, "customernameContent", "left", -1), 80);
}

TEST_F(DesignerTest, SameAsAdministratorCopiesMatchingRowsOfItsOwnForm)
{
    CDialogCustomerMoreQueryPosSet none(SampleFields());
    none.OnInitDialog();
    MessageLog log;
    none.RunCommand(ID_SAME_AS_ADMIN); // no rows yet: nothing happens
    EXPECT_EQ(none.Control(2000)->geometry(), QRect(80, 10, 120, 20));
    EXPECT_TRUE(log.Texts().isEmpty());

    // the customer designer's rows share column names but not window types
    WindowPosInfo other;
    // A decoy: same column name, wrong window type. If the command ignored the type, the control
    // could end up at (1, 1, 1, 1).
    other.windowtype = 0;
    other.columnname = QStringLiteral("customername");
    other.SetContentRect(QRect(1, 1, 1, 1));
    InsertWindowPos(other);
    WindowPosInfo mine = other;
    mine.windowtype = 4;
    mine.columnname = QStringLiteral("CUSTOMERNAME"); // case does not matter
    mine.SetContentRect(QRect(150, 200, 90, 22));
    mine.SetStaticRect(QRect(100, 200, 40, 22));
    InsertWindowPos(mine);
    WindowPosInfo window;
    // The window's own position has a separate type and uses the content rectangle as its
    // geometry.
    window.windowtype = 5;
    window.columnname = QStringLiteral("morequerycustwindow");
    window.SetContentRect(QRect(40, 50, 600, 500));
    InsertWindowPos(window);

    CDialogCustomerMoreQueryPosSet dlg(SampleFields());
    dlg.OnInitDialog();
    dlg.RunCommand(ID_SAME_AS_ADMIN);
    EXPECT_EQ(dlg.Control(2000)->geometry(), QRect(150, 200, 90, 22));
    EXPECT_EQ(dlg.Control(1000)->geometry(), QRect(100, 200, 40, 22));
    EXPECT_EQ(dlg.Control(2001)->geometry(), QRect(80, 50, 120, 20)); // no row: stays
    EXPECT_EQ(dlg.geometry(), QRect(40, 50, 600, 500));
    // the command itself writes nothing
    EXPECT_EQ(GetProfileString(ConfigPath("customermorequery.ini"), "windowpos", "left", "none"),
              QString("none"));
}

TEST_F(DesignerTest, FormsReadTheLayoutFileOverTheirPositions)
{
    const QString ini = ConfigPath(QStringLiteral("customerposset.ini"));
    // One edge alone is stored. Edges without a key keep the field's own value, so the height
    // becomes 70 - 77 = -7 and is not corrected; the window has no keys and stays as passed in.
    WriteProfileInt(ini, "telephoneStatic", "top", 77);
    auto fields = SampleFields();
    QRect window(0, 0, 300, 200);
    ReadFormLayoutIni(ini, &fields, &window);
    EXPECT_EQ(ToQRect(fields[1].labelRect), QRect(10, 77, 60, -7)); // bottom kept at 70
    EXPECT_EQ(ToQRect(fields[0].contentRect), QRect(80, 10, 120, 20));
    EXPECT_EQ(window, QRect(0, 0, 300, 200));
}

} // namespace
