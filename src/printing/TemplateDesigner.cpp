/*
 * Puts a canvas, an explorer pane and an inspector pane over one shared TemplateDocument and turns
 * numbered commands into edits of the report template. DoAction drops a command that
 * IsActionEnabled refuses and runs the others. Commands change the template through
 * TemplateDocument::Edit, giving a step name and a callback that gets the template, the selection
 * and the current band by reference and returns whether it changed anything. Selected controls are
 * named by band index and control index, so a command that adds, moves or removes items may also
 * have to reset the selection. Copied controls travel through the system clipboard in a private
 * format.
 */
#include "printing/TemplateDesigner.h"

#include "platform/Dialogs.h"
#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplateEditing.h"
#include "platform/reporting/TemplateFile.h"
#include "printing/DesignerTexts.h"
#include "printing/TemplateCanvas.h"
#include "printing/TemplateDialogs.h"
#include "printing/TemplateExplorer.h"
#include "printing/TemplateInspector.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMimeData>

namespace {

// Taken from the canvas so that the align, size and spacing commands use the canvas's own step.
// Paste shifts its controls by two of these steps.
constexpr double kGrid = TemplateCanvas::kGrid;

// The default branch serves grctStaticBox as well as unknown numbers, so a control type added
// without a case here would be placed as a static box.
TemplateControlKind KindOf(int type)
{
    switch (type) {
    case grctShapeBox:
        return TemplateControlKind::ShapeBox;
    case grctSystemVarBox:
        return TemplateControlKind::SystemVarBox;
    case grctFieldBox:
        return TemplateControlKind::FieldBox;
    case grctSummaryBox:
        return TemplateControlKind::SummaryBox;
    case grctRichTextBox:
        return TemplateControlKind::RichTextBox;
    case grctPictureBox:
        return TemplateControlKind::PictureBox;
    case grctMemoBox:
        return TemplateControlKind::MemoBox;
    case grctSubReport:
        return TemplateControlKind::SubReport;
    case grctLine:
        return TemplateControlKind::Line;
    case grctChart:
        return TemplateControlKind::Chart;
    default:
        return TemplateControlKind::StaticBox;
    }
}

// Checks only that the format is offered, not that its data can be read; Paste still parses the
// data and gives up if that fails. The clipboard may return no mime data, hence the null test.
bool ClipboardHasControls()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(CTemplateDesigner::ClipboardFormat());
}

} // namespace

CTemplateDesigner::CTemplateDesigner(QWidget* parent)
    : QMainWindow(parent), m_document(new TemplateDocument(this))
{
    // QMainWindow makes itself a top-level window by default; plain widget flags let it sit inside
    // its parent.
    setWindowFlags(Qt::Widget);
    // The three views get the same document pointer, made in the initializer list, so they work on
    // one template, one selection and one undo stack.
    canvas = new TemplateCanvas(m_document, this);
    setCentralWidget(canvas);
    explorer = new TemplateExplorer(m_document, this);
    inspector = new TemplateInspector(m_document, this);
    explorerDock = new QDockWidget(this);
    // QMainWindow's saveState and restoreState tell docks apart by object name, so the two names
    // have to differ and stay the same.
    explorerDock->setObjectName(QStringLiteral("explorer"));
    explorerDock->setWidget(explorer);
    inspectorDock = new QDockWidget(this);
    inspectorDock->setObjectName(QStringLiteral("inspector"));
    inspectorDock->setWidget(inspector);
    // The closable feature is left out, so the panes have no close button and are shown or hidden
    // through SetShowExplorer and SetShowInspector.
    for (QDockWidget* dock : {explorerDock, inspectorDock})
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Has to come before the resizeDocks calls, which work on docks that already have a place in
    // the window.
    SetWindowLayout(grdwlLayoutAtLeft);
    resizeDocks({explorerDock, inspectorDock}, {220, 300}, Qt::Vertical);
    // The panes are stacked in one column, so the explorer's width is the inspector's as well.
    resizeDocks({explorerDock}, {300}, Qt::Horizontal);
    SetAsNativeUI(true);
    // Requests from the explorer go the same way as menu commands and so open the same dialogs.
    connect(explorer, &TemplateExplorer::parametersRequested, this,
            [this] { DoAction(grdaReportParameterCollection); });
    connect(explorer, &TemplateExplorer::fieldsRequested, this,
            [this] { DoAction(grdaReportFieldCollection); });
}

// Copy, Paste and ClipboardHasControls have to agree on this name; controls put on the clipboard
// under another name are not seen by Paste.
QString CTemplateDesigner::ClipboardFormat()
{
    return QStringLiteral("application/x-pelto-template-controls");
}

const ReportTemplate& CTemplateDesigner::Template() const
{
    return m_document->Template();
}

void CTemplateDesigner::Reload(const ReportTemplate& report)
{
    m_document->Reset(report);
    // Scrolls to the top left corner. The scene rectangle is read after Reset, since it may change
    // with the template.
    canvas->centerOn(canvas->sceneRect().topLeft());
}

void CTemplateDesigner::Post()
{
    inspector->Post();
}

// Uses isHidden rather than isVisible, which would also be false while the designer itself is not
// on screen. SetWindowLayout relies on this, as the constructor calls it before anything is shown.
bool CTemplateDesigner::ShowExplorer() const
{
    return !explorerDock->isHidden();
}

void CTemplateDesigner::SetShowExplorer(bool show)
{
    explorerDock->setVisible(show);
}

bool CTemplateDesigner::ShowInspector() const
{
    return !inspectorDock->isHidden();
}

void CTemplateDesigner::SetShowInspector(bool show)
{
    inspectorDock->setVisible(show);
}

void CTemplateDesigner::SetWindowLayout(int layout)
{
    // Any number but grdwlLayoutAtRight counts as left: 2 gives right, while 1, 0 or 7 give left,
    // so m_layout holds one of the two known values.
    m_layout = layout == grdwlLayoutAtRight ? grdwlLayoutAtRight : grdwlLayoutAtLeft;
    const Qt::DockWidgetArea area =
        m_layout == grdwlLayoutAtRight ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    // Read before the docks are moved, so that the setVisible calls at the end restore the earlier
    // state whatever docking did to it.
    const bool explorerShown = ShowExplorer(), inspectorShown = ShowInspector();
    addDockWidget(area, explorerDock);
    addDockWidget(area, inspectorDock);
    // Puts the inspector below the explorer, in whichever area both were just added to.
    splitDockWidget(explorerDock, inspectorDock, Qt::Vertical);
    // Moving a pane does not change whether it is shown.
    explorerDock->setVisible(explorerShown);
    inspectorDock->setVisible(inspectorShown);
}

void CTemplateDesigner::SetAsFormUI(bool form)
{
    canvas->SetPageView(form);
}

bool CTemplateDesigner::AsFormUI() const
{
    return canvas->PageView();
}

// Passes the language on to the three views and retitles the docks. Undo step names are not
// affected, as they are written in Chinese throughout.
void CTemplateDesigner::SetAsNativeUI(bool native)
{
    m_native = native;
    canvas->SetNative(native);
    explorer->SetNative(native);
    inspector->SetNative(native);
    explorerDock->setWindowTitle(DesignerText(DesignerWord::ExplorerPane, native));
    inspectorDock->setWindowTitle(DesignerText(DesignerWord::InspectorPane, native));
}

void CTemplateDesigner::PrepareInsertControl(int type)
{
    // The control numbers run without gaps from grctStaticBox (1) to grctChart (11). A 0 or 12 is
    // ignored here instead of becoming KindOf's static box.
    if (type < grctStaticBox || type > grctChart)
        return;
    canvas->PrepareInsert(KindOf(type));
    // Moves the focus to the canvas so that the keys pressed next go there.
    canvas->setFocus();
}

// Decides from the selection, the current band, the undo stack and the clipboard whether DoAction
// runs a command. One selected control is enough to snap to the grid or change the order, but
// aligning or matching sizes relates controls to each other and needs two.
bool CTemplateDesigner::IsActionEnabled(int action) const
{
    const int selected = static_cast<int>(m_document->Selection().size());
    switch (action) {
    case grdaEditUndo:
        return m_document->UndoStack()->canUndo();
    case grdaEditRedo:
        return m_document->UndoStack()->canRedo();
    case grdaEditCut:
    case grdaEditCopy:
    case grdaAutoSizeControl:
    case grdaFormatAlignToGrid:
    case grdaFormatSizeToGrid:
    case grdaFormatOrderBringToFront:
    case grdaFormatOrderSendToBack:
        return selected >= 1;
    // Delete also works on a bare band, so a current band (index 0 or above) is enough without a
    // selected control.
    case grdaEditDelete:
        return selected >= 1 || m_document->CurrentBand() >= 0;
    case grdaEditPaste:
        return ClipboardHasControls();
    case grdaEditSelectAll:
        return !AllControls(Template()).empty();
    case grdaFormatAlignLeft:
    case grdaFormatAlignRight:
    case grdaFormatAlignCenter:
    case grdaFormatAlignTop:
    case grdaFormatAlignMiddle:
    case grdaFormatAlignBottom:
    case grdaFormatSizeSameWidth:
    case grdaFormatSizeSameHeight:
    case grdaFormatSizeSameBoth:
        return selected >= 2;
    case grdaFormatSpaceEquallyHorizontal:
    case grdaFormatSpaceEquallyVertical:
        // Equal spacing has its own minimum, separate from the one shared by the increase,
        // decrease and remove commands.
        return selected >= MinimumSpacingSelection(TemplateSpacing::Equal);
    case grdaFormatSpaceIncreaseHorizontal:
    case grdaFormatSpaceDecreaseHorizontal:
    case grdaFormatSpaceRemoveHorizontal:
    case grdaFormatSpaceIncreaseVertical:
    case grdaFormatSpaceDecreaseVertical:
    case grdaFormatSpaceRemoveVertical:
        return selected >= MinimumSpacingSelection(TemplateSpacing::Increase);
    // Dialog and insert commands need no selection. Unknown numbers also give true, but DoAction's
    // switch has no case for them and does nothing.
    default:
        return true;
    }
}

// The result is an index into the bands as they are now; adding or removing a band can make it
// stale.
int CTemplateDesigner::TargetBand() const
{
    const ReportTemplate& t = Template();
    if (m_document->CurrentBand() >= 0)
        return m_document->CurrentBand();
    // FindBand points into the bands vector, so subtracting the start of the vector gives the
    // index: the third band gives 2.
    if (const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail))
        return static_cast<int>(detail - t.bands.data());
    return t.bands.empty() ? -1 : 0;
}

// Offers the controls under the private format only, so other programs find no text to paste.
// DoAction, the caller, has already made sure that something is selected.
void CTemplateDesigner::Copy()
{
    auto* mime = new QMimeData;
    mime->setData(ClipboardFormat(),
                  SerializeTemplateControls(CopyControls(Template(), m_document->Selection())));
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void CTemplateDesigner::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    std::vector<TemplateControl> controls;
    // Missing, unreadable or empty data ends the paste before Edit is called, so the template
    // stays as it is.
    if (!mime || !ParseTemplateControls(mime->data(ClipboardFormat()), &controls) || controls.empty())
        return;
    const int band = TargetBand();
    m_document->Edit(QStringLiteral("粘贴"), [&](ReportTemplate& t, ControlRefs& selection, int&) {
        // A template without bands first gets a report header to hold the controls. It is made
        // inside the callback so that it belongs to the same edit as the paste.
        int target = band;
        if (target < 0)
            target = InsertBand(t, TemplateBandKind::ReportHeader);
        // PasteControls returns references to the new copies. They become the selection and then
        // tell FitBandsToControls which controls the bands have to hold.
        selection = PasteControls(t, target, controls, kGrid * 2);
        FitBandsToControls(t, selection);
        t.CollectNames();
        return true;
    });
}

// Deletes the selected controls or, with none selected, the current band. When there are both,
// only the controls go and the band stays current.
void CTemplateDesigner::Delete()
{
    const int band = m_document->CurrentBand();
    m_document->Edit(QStringLiteral("删除"), [&](ReportTemplate& t, ControlRefs& selection, int& current) {
        if (!selection.empty()) {
            // The references are used first and cleared afterwards, because they no longer name
            // the right controls once the deletion is done.
            const bool changed = DeleteControls(t, selection);
            selection.clear();
            current = band;
            return changed;
        }
        // The index of a deleted band would mean another band or none, so no band stays current.
        // DeleteBand gets the index saved before the edit.
        current = -1;
        return DeleteBand(t, band);
    });
}

void CTemplateDesigner::DoAction(int action)
{
    // Commands that the selection does not allow do nothing, as their menu items are not greyed.
    if (!IsActionEnabled(action))
        return;
    TemplateDocument* doc = m_document;
    // A format command on the selection, as one undo step.
    auto format = [doc](const QString& step, const std::function<bool(ReportTemplate&, ControlRefs&)>& op) {
        doc->Edit(step, [&](ReportTemplate& t, ControlRefs& selection, int&) { return op(t, selection); });
    };
    auto align = [&](TemplateAlign a) {
        format(QStringLiteral("对齐"),
               [a](ReportTemplate& t, ControlRefs& s) { return AlignControls(t, s, a); });
    };
    auto sameSize = [&](TemplateSameSize what) {
        format(QStringLiteral("使大小相同"),
               [what](ReportTemplate& t, ControlRefs& s) { return MakeSameSize(t, s, what); });
    };
    auto space = [&](Qt::Orientation o, TemplateSpacing how) {
        format(QStringLiteral("间距"),
               [o, how](ReportTemplate& t, ControlRefs& s) { return SpaceControls(t, s, o, how, kGrid); });
    };
    auto insertBand = [&](TemplateBandKind kind) {
        doc->Edit(QStringLiteral("插入") + BandKindText(kind, true),
                  [&](ReportTemplate& t, ControlRefs& s, int& band) {
                      // InsertBand gives an index, not whether it added something, so the band
                      // count decides what the edit reports: 3 before and 4 after is a change, 3
                      // and 3 is none.
                      const size_t before = t.bands.size();
                      band = InsertBand(t, kind);
                      s.clear();
                      return t.bands.size() != before;
                  });
    };

    switch (action) {
    case grdaEditUndo:
        doc->UndoStack()->undo();
        break;
    case grdaEditRedo:
        doc->UndoStack()->redo();
        break;
    case grdaEditCut:
        // Copying comes first, because the edit deletes the controls and clears the selection that
        // Copy reads.
        Copy();
        doc->Edit(QStringLiteral("剪切"), [](ReportTemplate& t, ControlRefs& s, int&) {
            const bool changed = DeleteControls(t, s);
            s.clear();
            return changed;
        });
        break;
    case grdaEditCopy:
        Copy();
        break;
    case grdaEditPaste:
        Paste();
        break;
    case grdaEditDelete:
        Delete();
        break;
    case grdaEditSelectAll:
        doc->SetSelection(AllControls(Template()));
        break;
    case grdaAutoSizeControl:
        // The fitting size depends on the text shown in the designer, so the canvas supplies that
        // text for each control asked about.
        format(QStringLiteral("自动调整大小"), [this](ReportTemplate& t, ControlRefs& s) {
            return AutoSizeControls(t, s, [this](const TemplateControl& c) { return canvas->DesignText(c); });
        });
        break;
    case grdaAutoGenColumn:
        // Generating columns can replace the controls that the selection points at, so it is
        // cleared first.
        format(QStringLiteral("根据字段生成列"), [](ReportTemplate& t, ControlRefs& s) {
            s.clear();
            return GenerateColumns(t);
        });
        break;
    case grdaAutoGenField: {
        // The list is empty when the record source is unset or not a known one; the user is then
        // told to choose one in the query dialog.
        const QStringList fields = TemplateRecordSourceFields(Template().recordSource);
        if (fields.isEmpty()) {
            ShowMessage(QStringLiteral("请先在“数据库查询”中选择明细数据来源"));
            break;
        }
        format(QStringLiteral("根据查询生成字段"), [&](ReportTemplate& t, ControlRefs&) {
            // The list is compared before and after, so the edit reports a change only if the
            // fields really differ.
            const QStringList before = t.fields;
            for (const QString& f : fields)
                t.AddField(f);
            return t.fields != before;
        });
        break;
    }
    case grdaReportPaperSetting:
        EditTemplatePage(doc, this);
        break;
    case grdaSetupDBQuery:
        EditTemplateQuery(doc, this);
        break;
    case grdaReportParameterCollection:
        EditTemplateParameters(doc, this);
        break;
    case grdaReportGroupCollection:
        EditTemplateGroups(doc, this);
        break;
    case grdaReportColumnCollection:
        EditTemplateColumns(doc, this);
        break;
    case grdaReportFieldCollection:
        EditTemplateFields(doc, this);
        break;
    case grdaReportColumnTitleLayout:
        EditTemplateColumnTitles(doc, this);
        break;
    case grdaInsertReportHeader:
        insertBand(TemplateBandKind::ReportHeader);
        break;
    case grdaInsertReportFooter:
        insertBand(TemplateBandKind::ReportFooter);
        break;
    case grdaInsertPageHeader:
        insertBand(TemplateBandKind::PageHeader);
        break;
    case grdaInsertPageFooter:
        insertBand(TemplateBandKind::PageFooter);
        break;
    case grdaInsertDetailGrid:
        doc->Edit(QStringLiteral("插入明细网格"), [](ReportTemplate& t, ControlRefs& s, int& band) {
            const bool changed = InsertDetailGrid(t);
            s.clear();
            // The pointer is taken after InsertDetailGrid, which may grow the bands vector and
            // move its elements.
            band = static_cast<int>(t.FindBand(TemplateBandKind::Detail) - t.bands.data());
            return changed;
        });
        break;
    case grdaInsertGroup:
        // A false result from Edit brings up the message that there is no field to group by.
        // Selection and current band are dropped because new bands can shift the indexes behind
        // them.
        if (!doc->Edit(QStringLiteral("插入分组"), [](ReportTemplate& t, ControlRefs& s, int& band) {
                s.clear();
                band = -1;
                return InsertGroup(t);
            }))
            ShowMessage(QStringLiteral("没有可以分组的字段，请先在字段集合中加入字段"));
        break;
    case grdaInsertColumn:
        doc->Edit(QStringLiteral("插入列"), [](ReportTemplate& t, ControlRefs& s, int&) {
            // Picks the first field that no column shows yet, ignoring case: with fields A, B and
            // C and a column on "a", it picks B.
            QStringList shown;
            for (const ColumnSpec& c : TemplateColumns(t))
                shown.append(c.field);
            QString field;
            for (const QString& f : t.fields) {
                if (!shown.contains(f, Qt::CaseInsensitive)) {
                    field = f;
                    break;
                }
            }
            QStringList titles;
            for (const ColumnSpec& c : TemplateColumns(t))
                titles.append(c.title);
            QString title = field;
            // Runs only when no field is left to name the column. With 列1 and 列3 taken it gives
            // 列2, and setting the title ends the loop.
            for (int n = 1; title.isEmpty(); ++n) {
                if (!titles.contains(QStringLiteral("列%1").arg(n)))
                    title = QStringLiteral("列%1").arg(n);
            }
            InsertColumn(t, title, field, 20.0);
            // The new column's cell is selected, ready for the inspector.
            const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail);
            // Counts on the new cell being the last control of the detail band: with four controls
            // there its index is 3.
            s = {{static_cast<int>(detail - t.bands.data()), static_cast<int>(detail->controls.size()) - 1}};
            return true;
        });
        break;
    case grdaInsertField:
        doc->Edit(QStringLiteral("插入字段"), [](ReportTemplate& t, ControlRefs&, int&) {
            InsertField(t, DesignerText(DesignerWord::Fields, true));
            return true;
        });
        break;
    case grdaInsertParameter:
        doc->Edit(QStringLiteral("插入参数"), [](ReportTemplate& t, ControlRefs&, int&) {
            InsertParameter(t, DesignerText(DesignerWord::Parameters, true));
            return true;
        });
        break;
    case grdaFormatAlignLeft:
        align(TemplateAlign::Left);
        break;
    case grdaFormatAlignRight:
        align(TemplateAlign::Right);
        break;
    case grdaFormatAlignCenter:
        align(TemplateAlign::Center);
        break;
    case grdaFormatAlignTop:
        align(TemplateAlign::Top);
        break;
    case grdaFormatAlignMiddle:
        align(TemplateAlign::Middle);
        break;
    case grdaFormatAlignBottom:
        align(TemplateAlign::Bottom);
        break;
    case grdaFormatAlignToGrid:
        format(QStringLiteral("对齐到栅格点"),
               [](ReportTemplate& t, ControlRefs& s) { return AlignControlsToGrid(t, s, kGrid); });
        break;
    case grdaFormatSizeSameWidth:
        sameSize(TemplateSameSize::Width);
        break;
    case grdaFormatSizeSameHeight:
        sameSize(TemplateSameSize::Height);
        break;
    case grdaFormatSizeSameBoth:
        sameSize(TemplateSameSize::Both);
        break;
    case grdaFormatSizeToGrid:
        format(QStringLiteral("按网格调整大小"),
               [](ReportTemplate& t, ControlRefs& s) { return SizeControlsToGrid(t, s, kGrid); });
        break;
    case grdaFormatSpaceEquallyHorizontal:
        space(Qt::Horizontal, TemplateSpacing::Equal);
        break;
    case grdaFormatSpaceIncreaseHorizontal:
        space(Qt::Horizontal, TemplateSpacing::Increase);
        break;
    case grdaFormatSpaceDecreaseHorizontal:
        space(Qt::Horizontal, TemplateSpacing::Decrease);
        break;
    case grdaFormatSpaceRemoveHorizontal:
        space(Qt::Horizontal, TemplateSpacing::Remove);
        break;
    case grdaFormatSpaceEquallyVertical:
        space(Qt::Vertical, TemplateSpacing::Equal);
        break;
    case grdaFormatSpaceIncreaseVertical:
        space(Qt::Vertical, TemplateSpacing::Increase);
        break;
    case grdaFormatSpaceDecreaseVertical:
        space(Qt::Vertical, TemplateSpacing::Decrease);
        break;
    case grdaFormatSpaceRemoveVertical:
        space(Qt::Vertical, TemplateSpacing::Remove);
        break;
    case grdaFormatOrderBringToFront:
        format(QStringLiteral("置于顶层"), [](ReportTemplate& t, ControlRefs& s) {
            // BringToFront returns the selection's new references but not whether anything moved,
            // so the template is compared with a copy taken before.
            const ReportTemplate before = t;
            s = BringToFront(t, s);
            return !(t == before);
        });
        break;
    case grdaFormatOrderSendToBack:
        format(QStringLiteral("置于底层"), [](ReportTemplate& t, ControlRefs& s) {
            const ReportTemplate before = t;
            s = SendToBack(t, s);
            return !(t == before);
        });
        break;
    default:
        break;
    }
}
