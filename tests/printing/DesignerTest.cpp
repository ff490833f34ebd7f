// The template designer window, driven through its menus, the canvas and its panes as a user
// would: edits are undone back to the file's bytes, templates built in it print.
#include "PrintingFixture.h"

#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplateEditing.h"
#include "printing/DialogAssociateValueForPrintParametes.h"
#include "printing/DialogParameterContent.h"
#include "printing/DialogPrintTemplate.h"
#include "printing/DialogSetPrintTemplate.h"
#include "printing/TemplateCanvas.h"
#include "printing/TemplateDesigner.h"
#include "printing/TemplateDialogs.h"
#include "printing/TemplateExplorer.h"
#include "printing/TemplateInspector.h"
#include "support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Name and text are the same, so a test can recognise a control by name after its index has
// changed.
TemplateControl Box(double x, double y, double w, double h, const QString& text)
{
    TemplateControl c;
    c.name = text;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    return c;
}

} // namespace

class DesignerTest : public PrintingTest
{
protected:
    // A report header with 甲 (10,5 20x6), 乙 (40,12 30x8) and 丙 (70,2 10x4), and a detail band.
    QString SmallTemplate()
    {
        ReportTemplate t;
        t.title = QStringLiteral("小模板");
        // Bands sit in one contiguous array, so adding another may move them. The header is
        // therefore filled completely before the detail band is requested, and the reference is
        // not used after that.
        TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
        header.height = 30;
        header.controls = {Box(10, 5, 20, 6, QStringLiteral("甲")), Box(40, 12, 30, 8, QStringLiteral("乙")),
                           Box(70, 2, 10, 4, QStringLiteral("丙"))};
        t.EnsureBand(TemplateBandKind::Detail).height = 8;
        const QString path = Folder() + QStringLiteral("/小模板.grf");
        Save(t, path);
        return path;
    }

    // Does by hand what running the dialog modally would do, so the test keeps control. The path
    // must be set before OnInitDialog, which loads it, and the window is shown and its events
    // processed so that the canvas has its real geometry before mouse positions are worked out.
    std::unique_ptr<CDialogPrintTemplate> Open(const QString& path)
    {
        auto dialog = std::make_unique<CDialogPrintTemplate>();
        dialog->inputPath = path;
        dialog->OnInitDialog();
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    // The menu title narrows the search to one menu where a caption alone would not be enough.
    // ASSERT returns only from this helper: a missing item fails the test, but the test's next
    // statements still run.
    static void Trigger(CDialogPrintTemplate& d, const QString& text, const QString& menu = {})
    {
        QAction* action = d.MenuAction(text, menu);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }

    // Opened without text mode, so line endings are compared as they are on disk. A file that
    // cannot be opened reads as empty.
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    static TemplateCanvas* Canvas(CDialogPrintTemplate& d) { return d.designer->canvas; }
    static TemplateDocument* Doc(CDialogPrintTemplate& d) { return d.designer->Document(); }

    // The position is in millimetres from the top left corner of the given band; the canvas
    // converts it to pixels, so the tests do not depend on zoom or scrolling.
    static void Click(CDialogPrintTemplate& d, int band, QPointF mm, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(Canvas(d)->viewport(), Qt::LeftButton, mods, Canvas(d)->ViewportPoint(band, mm));
    }

    // Sends a move halfway and another at the end, as a real drag does, before the release. Both
    // points are converted before the press, so a layout change during the drag does not shift the
    // target. The end point is also measured from the starting band, even when it lies in another
    // one.
    static void Drag(CDialogPrintTemplate& d, int band, QPointF from, QPointF to)
    {
        QWidget* viewport = Canvas(d)->viewport();
        const QPoint a = Canvas(d)->ViewportPoint(band, from);
        const QPoint b = Canvas(d)->ViewportPoint(band, to);
        QTest::mousePress(viewport, Qt::LeftButton, {}, a);
        QTest::mouseMove(viewport, (a + b) / 2);
        QTest::mouseMove(viewport, b);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
    }

    // A reference to a control that is not there gives an empty rectangle, so a wrong index fails
    // the comparison instead of reading through a null pointer.
    static QRectF BoxOf(CDialogPrintTemplate& d, int band, int index)
    {
        const TemplateControl* c = FindControl(d.designer->Template(), {band, index});
        return c ? ControlBox(*c) : QRectF();
    }
};

TEST_F(DesignerTest, MenuCommandsEditTheTemplateAndUndoGivesBackTheFileBytes)
{
    const QString path = SmallTemplate();
    const QByteArray original = Bytes(path);
    auto d = Open(path);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("模板"));
    EXPECT_EQ(d->templatePath, path);
    EXPECT_EQ(d->templateTitle, QStringLiteral("小模板.grf"));

    // Insert: the menu item, then a click in the report header places a static box there.
    Trigger(*d, QStringLiteral("静态框(&L)"));
    Click(*d, 0, {90, 20});
    ASSERT_EQ(d->designer->Template().bands[0].controls.size(), 4u);
    // The click gives the top left corner, and 30 x 7 is the size a new static box gets without
    // dragging.
    EXPECT_EQ(BoxOf(*d, 0, 3), QRectF(90, 20, 30, 7));
    EXPECT_EQ(FindControl(d->designer->Template(), {0, 3})->text, QStringLiteral("静态框1"));
    EXPECT_EQ(Doc(*d)->Selection(), (ControlRefs{{0, 3}}));

    // Move: drag 甲 by 5 and 3 mm; it lands on the grid.
    Drag(*d, 0, {12, 7}, {17, 10});
    // The press at (12,7) lies inside 甲, so the drag picks it up without a click first. The shift
    // of (5,3) is added to its corner (10,5), not to the pointer's position.
    EXPECT_EQ(BoxOf(*d, 0, 0), QRectF(15, 8, 20, 6));

    // 甲 first, then 乙 and 丙 with Ctrl: 甲 is the reference.
    Click(*d, 0, {20, 10});
    Click(*d, 0, {50, 15}, Qt::ControlModifier);
    Click(*d, 0, {75, 4}, Qt::ControlModifier);
    // The selection keeps the order of the clicks. That matters below, because aligning and sizing
    // take their measure from the first entry.
    ASSERT_EQ(Doc(*d)->Selection(), (ControlRefs{{0, 0}, {0, 1}, {0, 2}}));
    Trigger(*d, QStringLiteral("左对齐(&L)"));
    EXPECT_EQ(BoxOf(*d, 0, 1).left(), 15);
    EXPECT_EQ(BoxOf(*d, 0, 2).left(), 15);
    Trigger(*d, QStringLiteral("两者(&B)"));
    // Only the size is taken over from 甲; the tops 12 and 2 remain, which the spacing step then
    // starts from.
    EXPECT_EQ(BoxOf(*d, 0, 1), QRectF(15, 12, 20, 6));
    EXPECT_EQ(BoxOf(*d, 0, 2), QRectF(15, 2, 20, 6));
    // Vertical gaps one grid step wider: 丙 stays at 2, 甲 follows at 9, 乙 at 14.
    Trigger(*d, QStringLiteral("递增(&I)"), QStringLiteral("垂直间距(&V)"));
    // The controls are taken from top to bottom, not in selection order. With height 6 and tops 2,
    // 8 and 12 the gaps are 0 and -2; one step more makes them 1 and -1, so the tops become 2, 2 +
    // 6 + 1 = 9 and 9 + 6 - 1 = 14.
    EXPECT_EQ(BoxOf(*d, 0, 2).top(), 2);
    EXPECT_EQ(BoxOf(*d, 0, 0).top(), 9);
    EXPECT_EQ(BoxOf(*d, 0, 1).top(), 14);
    Trigger(*d, QStringLiteral("删除(&D)\tDel"));
    // The three selected controls go in one command, and the static box inserted at the start
    // remains.
    ASSERT_EQ(d->designer->Template().bands[0].controls.size(), 1u);
    const QByteArray edited = SerializeReportTemplate(d->designer->Template());

    const int steps = Doc(*d)->UndoStack()->count();
    // Insert, move, align, size, space and delete make one step each. The clicks that only change
    // the selection make none.
    EXPECT_EQ(steps, 6);
    for (int i = 0; i < steps; ++i)
        Trigger(*d, QStringLiteral("撤消(&U)\tCtrl+Z"));
    Trigger(*d, QStringLiteral("保存"));
    // Holds only if undo restores every value exactly and writing the same template twice gives
    // the same bytes.
    EXPECT_EQ(Bytes(path), original);
    // Redo still works after the save in between, so saving must not clear the undo stack.
    for (int i = 0; i < steps; ++i)
        Trigger(*d, QStringLiteral("重复(&R)\tCtrl+Y"));
    Trigger(*d, QStringLiteral("保存"));
    EXPECT_EQ(Bytes(path), edited);
    d->OnExit(); // saved: no question
}

// Walks the commands through selections of 0, 1 and 2 controls, then looks at two special cases
// and at what a command does when it is not allowed.
TEST_F(DesignerTest, CommandsAreEnabledAsTheSelectionAllows)
{
    auto d = Open(SmallTemplate());
    struct Case
    {
        int action;
        bool enabled[3]; // with 0, 1 and 2 selected controls
    };
    // Commands that measure against a reference control need two. Those that work on each control
    // alone, such as snapping to the grid or changing the order, are content with one.
    const Case cases[] = {
        {grdaEditCut, {false, true, true}},
        {grdaEditCopy, {false, true, true}},
        {grdaEditDelete, {false, true, true}},
        {grdaEditSelectAll, {true, true, true}},
        {grdaAutoSizeControl, {false, true, true}},
        {grdaFormatAlignLeft, {false, false, true}},
        {grdaFormatAlignBottom, {false, false, true}},
        {grdaFormatAlignToGrid, {false, true, true}},
        {grdaFormatSizeSameWidth, {false, false, true}},
        {grdaFormatSizeSameBoth, {false, false, true}},
        {grdaFormatSizeToGrid, {false, true, true}},
        {grdaFormatSpaceEquallyHorizontal, {false, false, false}},
        {grdaFormatSpaceIncreaseVertical, {false, false, true}},
        {grdaFormatSpaceRemoveHorizontal, {false, false, true}},
        {grdaFormatOrderBringToFront, {false, true, true}},
        {grdaFormatOrderSendToBack, {false, true, true}},
    };
    // The index in this array equals the number of selected controls and so picks the matching
    // entry of enabled.
    const ControlRefs selections[] = {{}, {{0, 0}}, {{0, 0}, {0, 1}}};
    for (int n = 0; n < 3; ++n) {
        Doc(*d)->SetSelection(selections[n]);
        for (const Case& c : cases)
            EXPECT_EQ(d->designer->IsActionEnabled(c.action), c.enabled[n]) << c.action << " with " << n;
    }
    // Three are needed to space equally; a band of its own can be deleted.
    Doc(*d)->SetSelection({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_TRUE(d->designer->IsActionEnabled(grdaFormatSpaceEquallyHorizontal));
    // An empty selection with a band number makes that band current, and delete then applies to
    // the band.
    Doc(*d)->SetSelection({}, 1);
    EXPECT_TRUE(d->designer->IsActionEnabled(grdaEditDelete));

    // A command the selection does not allow does nothing (its item is not greyed).
    Doc(*d)->SetSelection({{0, 1}});
    // A full copy, so the comparison after the two commands covers the whole template and not just
    // the selected control.
    const ReportTemplate before = d->designer->Template();
    Trigger(*d, QStringLiteral("低部对齐(&B)"));
    Trigger(*d, QStringLiteral("左对齐(&L)"));
    EXPECT_TRUE(d->designer->Template() == before);
    EXPECT_EQ(Doc(*d)->UndoStack()->count(), 0);
    // The check sits in the command itself, so the menu item stays clickable and the click has no
    // effect.
    EXPECT_TRUE(d->MenuAction(QStringLiteral("低部对齐(&B)"))->isEnabled());
    Trigger(*d, QStringLiteral("置于底层(&B)"));
    // Order on the page is the order in the array: sending 乙 to the back moves it to index 0. Any
    // reference held by index then points to another control.
    EXPECT_EQ(d->designer->Template().bands[0].controls[0].name, QStringLiteral("乙"));
}

TEST_F(DesignerTest, EveryMenuItemIsThereInItsPlace)
{
    // An empty path opens a new template, which is enough here because the menus do not depend on
    // the content.
    auto d = Open(QString());
    QStringList titles;
    for (QAction* a : d->menuBar->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                                   QStringLiteral("视图(&V)"), QStringLiteral("报表(&R)"),
                                   QStringLiteral("插入(&I)"), QStringLiteral("格式(&F)")}));
    // The file menu and the format menu with its separators and submenus, as designed.
    auto entries = [](const QMenu* menu) {
        // Turns separators into "-", so one list comparison checks captions, order and grouping
        // together.
        QStringList out;
        for (QAction* a : menu->actions())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(entries(d->menuBar->actions()[0]->menu()),
              QStringList({QStringLiteral("打开..."), QStringLiteral("保存"), QStringLiteral("另存为..."),
                           QStringLiteral("-"), QStringLiteral("退出")}));
    EXPECT_EQ(
        entries(d->menuBar->actions()[5]->menu()),
        QStringList({QStringLiteral("对齐(&A)"), QStringLiteral("使大小相同(&S)"), QStringLiteral("-"),
                     QStringLiteral("水平间距(&H)"), QStringLiteral("垂直间距(&V)"), QStringLiteral("-"),
                     QStringLiteral("置于顶层(&F)"), QStringLiteral("置于底层(&B)")}));
    EXPECT_EQ(entries(d->menuBar->actions()[5]->menu()->actions()[0]->menu()),
              QStringList({QStringLiteral("左对齐(&L)"), QStringLiteral("居中对齐(&C)"),
                           QStringLiteral("右对齐(&R)"), QStringLiteral("-"), QStringLiteral("顶端对齐(&T)"),
                           QStringLiteral("中间对齐(&M)"), QStringLiteral("低部对齐(&B)"),
                           QStringLiteral("-"), QStringLiteral("对齐到栅格点(&G)")}));
    // The caption repeats the shortcut after a tab, but that is only text; the action's own
    // shortcut is checked here.
    EXPECT_EQ(d->MenuAction(QStringLiteral("撤消(&U)\tCtrl+Z"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(d->MenuAction(QStringLiteral("页面视图(&G)\tF4"))->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(entries(d->menuBar->actions()[2]->menu()),
              QStringList({QStringLiteral("对象浏览窗口(&E)"), QStringLiteral("属性编辑窗口(&P)"),
                           QStringLiteral("-"), QStringLiteral("布局窗口位于左边(&L)"),
                           QStringLiteral("布局窗口位于右边(&R)"), QStringLiteral("-"),
                           QStringLiteral("普通视图(&N)\tF3"), QStringLiteral("页面视图(&G)\tF4"),
                           QStringLiteral("-"), QStringLiteral("中文界面"), QStringLiteral("英文界面")}));
    // Every item of every menu shows its whole caption (no bracket left open) and is found by it
    // in its menu.
    for (QAction* top : d->menuBar->actions()) {
        // findChildren goes down through all levels but leaves out the menu it is called on, hence
        // the prepend.
        QList<QMenu*> menus = top->menu()->findChildren<QMenu*>();
        menus.prepend(top->menu());
        for (const QMenu* menu : menus) {
            for (QAction* a : menu->actions()) {
                // Separators have no caption to look up, and an entry that opens a submenu is
                // covered when that submenu's turn comes.
                if (a->isSeparator() || a->menu())
                    continue;
                // Drops the shortcut text after the tab, leaving the caption whose brackets are
                // counted.
                const QString caption = a->text().section(QLatin1Char('\t'), 0, 0);
                EXPECT_EQ(caption.count(QLatin1Char('(')), caption.count(QLatin1Char(')')))
                    << caption.toStdString();
                // Getting the same action back shows that the caption is unique within its menu; a
                // duplicate would return the first one.
                EXPECT_EQ(d->MenuAction(a->text(), menu->title()), a) << caption.toStdString();
            }
        }
    }
}

TEST_F(DesignerTest, NewTemplatesAreSavedThroughSaveAsAndReadBackTheSame)
{
    // Stands in for the file dialog: each pushed path answers one later request, so a path has to
    // be pushed before the command that asks for it.
    PickerStub picker;
    MessageLog messages;
    auto d = Open(QStringLiteral("   ")); // blanks: a new template
    EXPECT_TRUE(d->templatePath.isEmpty());
    Trigger(*d, QStringLiteral("图表(&R)"));
    // The chart's top is at 2 and its height is 50, which gives the band height of 52 expected
    // below.
    Click(*d, 0, {5, 2});
    // The report header grows to hold the chart (80 x 50 mm).
    EXPECT_EQ(d->designer->Template().bands[0].height, 52);
    Trigger(*d, QStringLiteral("保存")); // no file yet: nothing happens
    const QString folder = Folder();
    // Nothing may have been written, since without a path there is no target and the plain save
    // does not ask for one.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // Saved under a name without ".grf": kept as typed.
    const QString bare = folder + QStringLiteral("/无扩展名");
    picker.Push(bare);
    Trigger(*d, QStringLiteral("另存为..."));
    EXPECT_EQ(d->templatePath, bare);
    EXPECT_EQ(d->templateTitle, QStringLiteral("无扩展名"));
    ReportTemplate loaded;
    QString error;
    ASSERT_TRUE(LoadReportTemplate(bare, &loaded, &error)) << error.toStdString();
    // Compares the template read back with the one in memory, so a property that is not written or
    // not read shows up here.
    EXPECT_TRUE(loaded == d->designer->Template());
    EXPECT_EQ(loaded.bands[0].controls.at(0).kind, TemplateControlKind::Chart);

    // Later "保存" writes there.
    Trigger(*d, QStringLiteral("页眉(&H)"));
    Trigger(*d, QStringLiteral("保存"));
    ASSERT_TRUE(LoadReportTemplate(bare, &loaded, &error));
    EXPECT_NE(loaded.FindBand(TemplateBandKind::PageHeader), nullptr);
    // Covers the whole test: neither the save without a path nor the successful saves show a
    // message.
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(DesignerTest, FailedOpenAndSaveAreReportedWithThePath)
{
    // Has to exist before the window is opened, as the first message already comes while the
    // template is loading.
    MessageLog messages;
    PickerStub picker;
    const QString damaged = Folder() + QStringLiteral("/坏.grf");
    WriteFile(damaged, "{ not a template");
    auto d = Open(damaged);
    // Exactly one message for the failed load; an assertion, because Last() is read next.
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("打印模板已损坏：") + damaged))
        << messages.Last().toStdString();
    // The window is on a new template: "保存" cannot overwrite the damaged file.
    EXPECT_TRUE(d->templatePath.isEmpty());
    Trigger(*d, QStringLiteral("保存"));
    // The damaged file is still there byte for byte, so its owner can try to rescue it.
    EXPECT_EQ(Bytes(damaged), QByteArray("{ not a template"));

    // Opening another damaged file keeps what is being edited.
    const QString good = SmallTemplate();
    picker.Push(good);
    Trigger(*d, QStringLiteral("打开..."));
    EXPECT_EQ(d->templatePath, good);
    // Unlike the failed load at the start, a failed open in a running window must leave both the
    // path and the template alone.
    picker.Push(damaged);
    Trigger(*d, QStringLiteral("打开..."));
    EXPECT_EQ(d->templatePath, good);
    EXPECT_EQ(d->designer->Template().title, QStringLiteral("小模板"));

    // The folder does not exist, which makes the write fail without depending on file permissions.
    const QString missing = AppDir() + QStringLiteral("/没有的文件夹/新.grf");
    picker.Push(missing);
    Trigger(*d, QStringLiteral("另存为..."));
    EXPECT_EQ(messages.Last(), QStringLiteral("打印模板无法保存：") + missing);
    // The path changes only after a successful write. Otherwise the next plain save would go to a
    // file that was never created.
    EXPECT_EQ(d->templatePath, good);
}

TEST_F(DesignerTest, ClosingWithChangesAsksWhetherToSave)
{
    const QString path = SmallTemplate();
    const QByteArray original = Bytes(path);
    MessageLog messages;
    auto d = Open(path);
    // Adding a band is an edit, so the window now counts as changed.
    Trigger(*d, QStringLiteral("报表尾(&E)"));

    // The answer has to be set before closing, because the question is asked and answered inside
    // that call.
    messages.Answer(IDCANCEL);
    d->close();
    // Cancel keeps the window open with the edit still unsaved, which is why leaving through the
    // menu next asks the same question again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(messages.Last(), QStringLiteral("模板已修改，是否保存？"));
    messages.Answer(IDNO);
    Trigger(*d, QStringLiteral("退出"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    // Answering no leaves the file as it was, although the window had a changed template.
    EXPECT_EQ(Bytes(path), original);

    auto again = Open(path);
    Trigger(*again, QStringLiteral("报表尾(&E)"));
    messages.Answer(IDYES);
    again->close();
    EXPECT_FALSE(again->isVisible());
    ReportTemplate saved;
    QString error;
    ASSERT_TRUE(LoadReportTemplate(path, &saved, &error));
    EXPECT_NE(saved.FindBand(TemplateBandKind::ReportFooter), nullptr);
    // One question each for cancel, no and yes; loading and saving added no messages of their own.
    EXPECT_EQ(messages.Texts().size(), 3);
}

TEST_F(DesignerTest, ViewMenuTogglesPanesLayoutViewAndLanguage)
{
    auto d = Open(SmallTemplate());
    CTemplateDesigner* designer = d->designer;
    // The explorer's starting state is read, not assumed, so the two toggles are checked against
    // it. The inspector is expected to be visible at first, as one toggle must hide it.
    const bool shown = designer->ShowExplorer();
    Trigger(*d, QStringLiteral("对象浏览窗口(&E)"));
    EXPECT_NE(designer->ShowExplorer(), shown);
    Trigger(*d, QStringLiteral("对象浏览窗口(&E)"));
    EXPECT_EQ(designer->ShowExplorer(), shown);
    Trigger(*d, QStringLiteral("属性编辑窗口(&P)"));
    EXPECT_FALSE(designer->ShowInspector());

    Trigger(*d, QStringLiteral("布局窗口位于右边(&R)"));
    // Both panes move together; the explorer is checked on the right, the inspector on the left,
    // where it goes even while hidden.
    EXPECT_EQ(designer->dockWidgetArea(designer->explorerDock), Qt::RightDockWidgetArea);
    EXPECT_FALSE(designer->ShowInspector()); // moving the panes does not show a hidden one
    Trigger(*d, QStringLiteral("布局窗口位于左边(&L)"));
    EXPECT_EQ(designer->dockWidgetArea(designer->inspectorDock), Qt::LeftDockWidgetArea);

    // Remembered before switching, so the return to the normal view can be compared with the exact
    // starting position.
    const double normalTop = Canvas(*d)->BandArea(0).top();
    Trigger(*d, QStringLiteral("页面视图(&G)\tF4"));
    EXPECT_TRUE(designer->AsFormUI());
    // On the paper the report header starts at the top margin (12 mm).
    EXPECT_NEAR(Canvas(*d)->BandArea(0).top(), 12 * Canvas(*d)->Scale(), 0.01);
    Trigger(*d, QStringLiteral("普通视图(&N)\tF3"));
    EXPECT_EQ(Canvas(*d)->BandArea(0).top(), normalTop);

    Trigger(*d, QStringLiteral("英文界面"));
    // The language changes in the open window. Only the label is translated; the template's own
    // title stays.
    EXPECT_EQ(designer->explorer->topLevelItem(0)->text(0), QStringLiteral("Report - 小模板"));
    EXPECT_EQ(designer->explorerDock->windowTitle(), QStringLiteral("Object explorer"));
    Trigger(*d, QStringLiteral("中文界面"));
    EXPECT_EQ(designer->explorer->topLevelItem(0)->text(0), QStringLiteral("报表 - 小模板"));
}

TEST_F(DesignerTest, CanvasHandlesRubberBandKeysAndBandEdges)
{
    auto d = Open(SmallTemplate());
    TemplateCanvas* canvas = Canvas(*d);

    // A rubber band over 甲 and 乙 (丙 lies above it).
    Drag(*d, 0, {5, 7}, {75, 22});
    // The frame covers y from 7 to 22. 甲 spans 5 to 11 and is selected though its top sticks out,
    // so touching is enough; 丙 ends at 6 and stays out.
    EXPECT_EQ(Doc(*d)->Selection(), (ControlRefs{{0, 0}, {0, 1}}));

    // Arrow keys nudge by a grid step (Ctrl: 0.1 mm); nudges in a row are one undo step.
    Click(*d, 0, {75, 4});
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    // Two steps of 1 mm take 70 to 72, and the fine step takes 2 to 2.1.
    EXPECT_EQ(BoxOf(*d, 0, 2), QRectF(72, 2.1, 10, 4));
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier); // Shift resizes
    // With Shift the left key moves the right edge, so the width falls from 10 to 9 and the
    // position is kept.
    EXPECT_EQ(BoxOf(*d, 0, 2), QRectF(72, 2.1, 9, 4));
    // The three nudges share one step, although one was fine and vertical; the resize starts a
    // second one.
    EXPECT_EQ(Doc(*d)->UndoStack()->count(), 2);

    // The bottom-right handle of 乙 (40,12 30x8) dragged by 5 and 2 mm.
    Click(*d, 0, {50, 15});
    // The corner is at 40 + 30 = 70 and 12 + 8 = 20. The click before it is needed, because the
    // handle belongs to a selected control; without it the drag would not resize.
    Drag(*d, 0, {70, 20}, {75, 22});
    EXPECT_EQ(BoxOf(*d, 0, 1), QRectF(40, 12, 35, 10));

    // The report header's lower edge dragged down 10 mm.
    const QPointF edge(100, 30);
    // The edge is at y = 30, the header's height, and x = 100 is clear of every control, so the
    // press takes the band and not a box.
    Drag(*d, 0, edge, edge + QPointF(0, 10));
    EXPECT_EQ(d->designer->Template().bands[0].height, 40);

    // 乙 dragged down into the detail band (which starts below the report header's 40 mm).
    Click(*d, 0, {50, 15});
    // The drag target is measured from the header band, so the distance between the two bands is
    // converted from canvas units to millimetres. It is taken from the real layout, which may put
    // more than the header's 40 mm between them.
    const QPointF detailTop =
        (canvas->BandArea(1).topLeft() - canvas->BandArea(0).topLeft()) / canvas->Scale();
    Drag(*d, 0, {50, 15}, QPointF(50, detailTop.y() + 4));
    ASSERT_EQ(d->designer->Template().bands[1].controls.size(), 1u);
    EXPECT_EQ(d->designer->Template().bands[1].controls[0].name, QStringLiteral("乙"));
    // The control has moved to another band's array, so its old reference is no longer valid and
    // the selection must follow it to band 1, index 0.
    EXPECT_EQ(Doc(*d)->Selection(), (ControlRefs{{1, 0}}));

    // Escape ends an insert before it is placed, then drops the selection; with neither it
    // closes the window as its close box does.
    Trigger(*d, QStringLiteral("线段(&L)"));
    QTest::keyClick(canvas, Qt::Key_Escape);
    // The first Escape ends only the insert; the selection is still there for the second.
    EXPECT_FALSE(canvas->PendingInsert().has_value());
    EXPECT_FALSE(Doc(*d)->Selection().empty());
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(Doc(*d)->Selection().empty());
    EXPECT_TRUE(d->isVisible());
    // Created just before the third Escape, which is the one that closes the window and so asks
    // about the changes.
    MessageLog messages;
    messages.Answer(IDNO);
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("模板已修改，是否保存？")});
}

TEST_F(DesignerTest, CopyPasteInspectorAndExplorer)
{
    auto d = Open(SmallTemplate());
    TemplateInspector* inspector = d->designer->inspector;
    Click(*d, 0, {20, 8});
    Trigger(*d, QStringLiteral("复制(&C)\tCtrl+C"));
    Trigger(*d, QStringLiteral("粘贴(&P)\tCtrl+V"));
    ASSERT_EQ(d->designer->Template().bands[0].controls.size(), 4u);
    // A pasted control is placed 2 mm right of and below its source, so (10,5) becomes (12,7) and
    // the copy does not hide the original.
    EXPECT_EQ(BoxOf(*d, 0, 3), QRectF(12, 7, 20, 6));
    // The copy gets a number after its name, which keeps names distinct.
    EXPECT_EQ(FindControl(d->designer->Template(), {0, 3})->name, QStringLiteral("甲1"));
    Trigger(*d, QStringLiteral("剪切(&T)\tCtrl+X"));
    // Cut removes the pasted copy because pasting leaves it selected.
    EXPECT_EQ(d->designer->Template().bands[0].controls.size(), 3u);

    // The inspector edits the selection: text, font size and the border, each one undo step.
    Click(*d, 0, {20, 8});
    // Setting the text by program does not move the focus, so nothing is applied until Post is
    // called. Without that call the text would still be pending when the font is changed.
    inspector->textEdit->setPlainText(QStringLiteral("新文字"));
    d->designer->Post(); // what leaving the text box does
    inspector->fontSizeSpin->setValue(14);
    // Index 3 is the bottom edge, as the check on the border below shows.
    inspector->borderChecks[3]->click();
    d->designer->Post();
    // Refers into the document's template, so it is fetched after the edits and read before the
    // next one, which may replace what it refers to.
    const TemplateControl& c = *FindControl(d->designer->Template(), {0, 0});
    EXPECT_EQ(c.text, QStringLiteral("新文字"));
    EXPECT_EQ(c.font.size, 14);
    EXPECT_TRUE(c.border.bottom);
    // A parameter typed for a static box joins the parameter collection.
    inspector->parameterCombo->setEditText(QStringLiteral("单号"));
    // QLineEdit clears its modified flag when text is set by program. Setting it by hand makes the
    // text look typed, so that Post treats it as an edit.
    inspector->parameterCombo->lineEdit()->setModified(true);
    d->designer->Post();
    EXPECT_TRUE(d->designer->Template().HasParameter(QStringLiteral("单号")));

    // The explorer selects what the canvas selected, and the other way round.
    TemplateExplorer* explorer = d->designer->explorer;
    ASSERT_NE(explorer->ItemOf(0, 0), nullptr);
    EXPECT_TRUE(explorer->ItemOf(0, 0)->isSelected());
    // setSelected adds to what is selected, so the first item is released before the other is
    // chosen; otherwise both would be in the selection.
    explorer->ItemOf(0, 0)->setSelected(false);
    explorer->ItemOf(0, 2)->setSelected(true);
    EXPECT_EQ(Doc(*d)->Selection(), (ControlRefs{{0, 2}}));
    explorer->clearSelection();
    // Without a control index, ItemOf gives the row of the band itself, and selecting it makes the
    // band current.
    explorer->ItemOf(1)->setSelected(true);
    EXPECT_EQ(Doc(*d)->CurrentBand(), 1);
    // A new spin box value reaches the template at once, with no Post in between, unlike the text
    // above.
    inspector->bandHeightSpin->setValue(12);
    EXPECT_EQ(d->designer->Template().bands[1].height, 12);
    Trigger(*d, QStringLiteral("删除(&D)\tDel")); // a band on its own is deleted
    EXPECT_EQ(d->designer->Template().FindBand(TemplateBandKind::Detail), nullptr);
}

TEST_F(DesignerTest, CollectionsGroupsAndColumnsThroughTheirDialogs)
{
    auto d = Open(SmallTemplate());
    MessageLog messages;
    // Supplies the handling for dialogs that a command opens. Each handler is registered before
    // the command is triggered, because the command does not return until its dialog is finished.
    DialogScript script;

    // 分组(&G) needs a field first.
    Trigger(*d, QStringLiteral("分组(&G)"));
    EXPECT_EQ(messages.Last(), QStringLiteral("没有可以分组的字段，请先在字段集合中加入字段"));

    // Fields from the record source: the priced bill lines.
    script.Next<CDialogTemplateQuery>([](CDialogTemplateQuery* q) {
        // Chosen by the stored key and not by position or caption, so the test holds if the list
        // is reordered or translated.
        q->sourceCombo->setCurrentIndex(q->sourceCombo->findData(QStringLiteral("priced")));
        q->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("数据库查询(&Q)..."));
    EXPECT_EQ(d->designer->Template().recordSource, QStringLiteral("priced"));
    Trigger(*d, QStringLiteral("根据查询生成字段(&F)"));
    EXPECT_EQ(d->designer->Template().fields, BillLineFieldNames(BillLineLayout::Priced));

    // The field collection: rename 数目 to 数量, drop everything after 单价.
    script.Next<CDialogTemplateCollection>([](CDialogTemplateCollection* c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("字段集合"));
        // Rows are removed from the end, which leaves the indexes of the others alone; row 6 is
        // still 数目 afterwards.
        while (c->RowCount() > 9)
            c->table->removeRow(c->RowCount() - 1);
        c->SetValue(6, 0, QStringLiteral("数量"));
        c->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("字段集合(&F)..."));
    ASSERT_EQ(d->designer->Template().fields.size(), 9);
    EXPECT_EQ(d->designer->Template().fields[6], QStringLiteral("数量"));

    // Two columns, then the column collection swaps them and the title layout renames one.
    Trigger(*d, QStringLiteral("列(&C)"));
    // Each new column takes the next field, so the two show 序号 and 产品名称.
    Trigger(*d, QStringLiteral("列(&C)"));
    script.Next<CDialogTemplateCollection>([](CDialogTemplateCollection* c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("列集合"));
        EXPECT_EQ(c->RowCount(), 2);
        // OnUp works on the current row. Row 1 moves to the top, so the width set in row 0
        // afterwards goes to 产品名称 and not to 序号.
        c->table->setCurrentCell(1, 0);
        c->OnUp();
        c->SetValue(0, 2, 60.0);
        c->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("列集合(&C)..."));
    std::vector<ColumnSpec> columns = TemplateColumns(d->designer->Template());
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].field, QStringLiteral("产品名称"));
    EXPECT_EQ(columns[0].width, 60);
    script.Next<CDialogTemplateCollection>([](CDialogTemplateCollection* c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("列标题布局"));
        c->SetValue(1, 0, QStringLiteral("No."));
        // In this dialog the extra box holds the height of the title band, as the check on
        // ColumnTitles below shows.
        c->extraSpin->setValue(10);
        c->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("列标题布局(&T)..."));
    columns = TemplateColumns(d->designer->Template());
    EXPECT_EQ(columns[1].title, QStringLiteral("No."));
    EXPECT_EQ(d->designer->Template().FindBand(TemplateBandKind::ColumnTitles)->height, 10);

    // A duplicate name is refused with a message, and the dialog stays open.
    script.Next<CDialogTemplateCollection>([&](CDialogTemplateCollection* c) {
        c->OnAdd();
        c->OnAdd();
        // New entries are numbered as they are added, so the second is 参数2 before it is renamed to
        // clash with the first.
        EXPECT_EQ(c->Value(1, 0).toString(), QStringLiteral("参数2"));
        c->SetValue(1, 0, QStringLiteral("参数1"));
        c->OnOK();
        EXPECT_EQ(messages.Last(), QStringLiteral("名称“参数1”重复"));
        c->SetValue(1, 0, QStringLiteral("日期"));
        c->OnOK();
        // Passes on whether the second OnOK was accepted. If it were refused too, the command
        // would see a cancelled dialog and the size check below would fail.
        return c->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    Trigger(*d, QStringLiteral("参数集合(&V)..."));
    EXPECT_EQ(d->designer->Template().parameters.size(), 2u);

    Trigger(*d, QStringLiteral("分组(&G)"));
    // A new group starts on the first field of the collection.
    EXPECT_EQ(d->designer->Template().GroupFields(), QStringList{QStringLiteral("序号")});
    script.Next<CDialogTemplateCollection>([](CDialogTemplateCollection* c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("分组集合"));
        c->SetValue(0, 0, QStringLiteral("规格"));
        // The third value says whether the group has a footer; switching it off removes that band
        // while the header stays, now under the new field.
        c->SetValue(0, 2, false);
        c->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("分组集合(&G)..."));
    EXPECT_NE(d->designer->Template().FindBand(TemplateBandKind::GroupHeader, QStringLiteral("规格")),
              nullptr);
    EXPECT_EQ(d->designer->Template().FindBand(TemplateBandKind::GroupFooter, QStringLiteral("规格")),
              nullptr);

    script.Next<CDialogTemplatePageSetup>([](CDialogTemplatePageSetup* p) {
        p->orientationCombo->setCurrentIndex(1);
        // Changing the index by program does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is sent by hand.
        Q_EMIT p->orientationCombo->activated(1);
        p->marginSpins[0]->setValue(20);
        p->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("页面设置(&P)..."));
    // Turning the page swaps 210 x 297 to 297 x 210, and the first margin box is the left margin.
    EXPECT_EQ(d->designer->Template().page.width, 297);
    EXPECT_EQ(d->designer->Template().page.height, 210);
    EXPECT_EQ(d->designer->Template().page.leftMargin, 20);
    // No dialog came up without a handler waiting for it.
    EXPECT_TRUE(script.Unhandled().isEmpty());
}

// Runs the whole path a user takes: build a template with the designer's commands, save it, bind
// its parameter to a bill field, then print a quotation with it. Each stage uses only what the one
// before it stored on disk.
TEST_F(DesignerTest, ABillTemplateBuiltInTheDesignerIsBoundAndPrinted)
{
    MessageLog messages;
    DialogScript script;
    PickerStub picker;
    auto d = Open(QString());
    TemplateInspector* inspector = d->designer->inspector;

    // The title: a static box in the report header, its text typed in the inspector.
    Trigger(*d, QStringLiteral("静态框(&L)"));
    Click(*d, 0, {60, 2});
    // Goes to the box just placed, since an insert leaves the new control selected and the
    // inspector edits the selection.
    inspector->textEdit->setPlainText(QStringLiteral("设计器报价单"));
    d->designer->Post();
    // A parameter, renamed in its collection, shown by a second static box.
    Trigger(*d, QStringLiteral("参数(&P)"));
    script.Next<CDialogTemplateCollection>([](CDialogTemplateCollection* c) {
        c->SetValue(0, 0, QStringLiteral("客户"));
        c->OnOK();
        return IDOK;
    });
    Trigger(*d, QStringLiteral("参数集合(&V)..."));
    Trigger(*d, QStringLiteral("静态框(&L)"));
    Click(*d, 0, {0, 10});
    inspector->parameterCombo->setCurrentIndex(inspector->parameterCombo->findText(QStringLiteral("客户")));
    // Setting the index alone does not emit activated, so the signal is sent by hand to apply the
    // choice to the box.
    Q_EMIT inspector->parameterCombo->activated(inspector->parameterCombo->currentIndex());
    // The line table from the record source, two columns, and the page number in the footer.
    script.Next<CDialogTemplateQuery>([](CDialogTemplateQuery* q) {
        q->sourceCombo->setCurrentIndex(1);
        return IDOK;
    });
    Trigger(*d, QStringLiteral("数据库查询(&Q)..."));
    Trigger(*d, QStringLiteral("根据查询生成字段(&F)"));
    Trigger(*d, QStringLiteral("明细网格(&D)"));
    Trigger(*d, QStringLiteral("列(&C)"));
    Trigger(*d, QStringLiteral("列(&C)"));
    // Click needs the band's number, and FindBand gives a pointer. Bands lie in one array, so the
    // difference to its start is the index; it must be worked out after the last command that adds
    // a band.
    const int footer = static_cast<int>(d->designer->Template().FindBand(TemplateBandKind::PageFooter) -
                                        d->designer->Template().bands.data());
    Trigger(*d, QStringLiteral("系统变量框(&V)"));
    Click(*d, footer, {5, 1});
    // A printf-style format without decimals, so page number 1 prints as 第1页.
    inspector->formatCombo->setEditText(QStringLiteral("第%.0f页"));
    // No Post follows, so the save has to pick up the pending edit by itself; 第1页 in the printed
    // text shows that it did.
    inspector->formatCombo->lineEdit()->setModified(true);

    const QString folder = Folder();
    picker.Push(folder + QStringLiteral("/设计.grf"));
    Trigger(*d, QStringLiteral("另存为..."));
    ASSERT_EQ(d->templatePath, folder + QStringLiteral("/设计.grf"));
    Trigger(*d, QStringLiteral("退出"));
    // Leaving right after the save raises no question, so the save has also marked the template as
    // unchanged.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();

    // Bind 客户 to the quotation's customer name, as the settings dialog does.
    script.Next<CDialogParameterContent>([](CDialogParameterContent* content) {
        // The list shows captions, not field names: 客户名称 stands for compname, which the request
        // fills below.
        const auto found = content->contentList->findItems(QStringLiteral("客户名称"), Qt::MatchExactly);
        content->contentList->setCurrentItem(found.value(0));
        content->OnOK();
        return IDOK;
    });
    CDialogAssociateValueForPrintParametes bind;
    bind.templatePath = d->templatePath;
    // Has to be the path that printing derives from the template, 设计.ini beside 设计.grf, or the
    // binding would not be found.
    bind.iniPath = CompanionIniPath(d->templatePath);
    bind.kind = kPrintDeclare;
    bind.OnInitDialog();
    // One row per parameter of the template, and 客户 is the only one.
    ASSERT_EQ(bind.rows.size(), 1u);
    bind.paramList->setCurrentCell(0, 0);
    // Opens the content dialog for the current row, so both the row and the handler above have to
    // be set first. OnOK then stores the binding.
    bind.OnAssociate();
    bind.OnOK();

    BillPrintRequest request;
    request.kind = kPrintDeclare;
    request.folder = folder;
    request.output = BillOutput::Pdf;
    request.pdfPath = AppDir() + QStringLiteral("/bill.pdf");
    request.fields.Set(QStringLiteral("compname"), QStringLiteral("华联商贸"));
    // The lines carry only product names. The 2 expected before 转椅 is thus counted by the printing
    // and does not come from the request.
    BillPrintLine desk;
    desk.productName = QStringLiteral("办公桌");
    BillPrintLine chair;
    chair.productName = QStringLiteral("转椅");
    request.lines = {desk, chair};
    // The template is named here because no default was stored for this folder.
    ASSERT_TRUE(PrintBillFromTemplate(request, QStringLiteral("设计.grf")));
    const QString text = PdfText(request.pdfPath);
    for (const char16_t* expected :
         {u"设计器报价单", u"华联商贸", u"序号", u"产品名称", u"办公桌", u"转椅", u"第1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(expected))) << text.toStdString();
    // 序号 numbers the lines.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\s+转椅")))) << text.toStdString();
}

TEST_F(DesignerTest, SettingsDialogOpensTheDesignerOnTheChosenTemplate)
{
    const QString path = SmallTemplate();
    DialogScript script;
    MessageLog messages;
    CDialogSetPrintTemplate settings;
    settings.templateFolder = QFileInfo(path).path();
    settings.OnInitDialog();
    QStringList seen;
    // The window opens twice, for a new template and for an existing one, so the handler has to
    // stay in place after its first use.
    script.Always<CDialogPrintTemplate>([&](CDialogPrintTemplate* d) {
        seen.append(d->templatePath + QLatin1Char('|') + d->designer->Template().title);
        return IDCANCEL;
    });
    settings.OnCreateTemplate();
    // Editing works on the selected row, and the folder holds a single template.
    settings.templateList->setCurrentRow(0);
    settings.OnEditTemplate();
    // The new template has neither path nor title, which leaves the bare separator; the second
    // entry shows that the chosen file was really loaded.
    EXPECT_EQ(seen, QStringList({QStringLiteral("|"), path + QStringLiteral("|小模板")}));
    EXPECT_TRUE(messages.Texts().isEmpty());
}
