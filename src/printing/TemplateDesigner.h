#pragma once

#include "platform/reporting/ReportTemplate.h"

#include <QMainWindow>

class QDockWidget;
class TemplateCanvas;
class TemplateDocument;
class TemplateExplorer;
class TemplateInspector;

// The designer's commands, with the numbers the window's menu passes.
enum GRDesignerAction
{
    grdaEditUndo = 0,
    grdaEditRedo = 1,
    grdaEditCut = 2,
    grdaEditPaste = 3,
    grdaEditCopy = 4,
    grdaEditDelete = 5,
    grdaEditSelectAll = 6,
    grdaAutoSizeControl = 7,
    grdaAutoGenColumn = 8,
    grdaAutoGenField = 9,
    grdaReportPaperSetting = 12,
    grdaSetupDBQuery = 13,
    grdaReportParameterCollection = 14,
    grdaReportGroupCollection = 15,
    grdaReportColumnCollection = 16,
    grdaReportFieldCollection = 17,
    grdaReportColumnTitleLayout = 18,
    grdaInsertReportHeader = 21,
    grdaInsertReportFooter = 22,
    grdaInsertPageHeader = 23,
    grdaInsertPageFooter = 24,
    grdaInsertDetailGrid = 25,
    grdaInsertGroup = 26,
    grdaInsertField = 27,
    grdaInsertColumn = 28,
    grdaInsertParameter = 29,
    grdaFormatAlignLeft = 30,
    grdaFormatAlignRight = 31,
    grdaFormatAlignCenter = 32,
    grdaFormatAlignTop = 33,
    grdaFormatAlignMiddle = 34,
    grdaFormatAlignBottom = 35,
    grdaFormatAlignToGrid = 36,
    grdaFormatSizeSameWidth = 37,
    grdaFormatSizeSameHeight = 38,
    grdaFormatSizeSameBoth = 39,
    grdaFormatSizeToGrid = 40,
    grdaFormatSpaceEquallyVertical = 41,
    grdaFormatSpaceIncreaseVertical = 42,
    grdaFormatSpaceDecreaseVertical = 43,
    grdaFormatSpaceEquallyHorizontal = 44,
    grdaFormatSpaceIncreaseHorizontal = 45,
    grdaFormatSpaceDecreaseHorizontal = 46,
    grdaFormatSpaceRemoveHorizontal = 47,
    grdaFormatSpaceRemoveVertical = 48,
    grdaFormatOrderBringToFront = 49,
    grdaFormatOrderSendToBack = 50,
};

// The control kinds that PrepareInsertControl takes.
enum GRControlType
{
    grctStaticBox = 1,
    grctShapeBox = 2,
    grctSystemVarBox = 3,
    grctFieldBox = 4,
    grctSummaryBox = 5,
    grctRichTextBox = 6,
    grctPictureBox = 7,
    grctMemoBox = 8,
    grctSubReport = 9,
    grctLine = 10,
    grctChart = 11,
};

enum GRDesignerWindowLayout
{
    grdwlLayoutAtLeft = 1,
    grdwlLayoutAtRight = 2,
};

// The template designer: the canvas with the object explorer and the property inspector beside
// it, over one document with its undo stack. The window around it (CDialogPrintTemplate) loads and
// saves the template and passes its menu's commands on.
class CTemplateDesigner : public QMainWindow
{
    Q_OBJECT

public:
    explicit CTemplateDesigner(QWidget* parent = nullptr);

    TemplateDocument* Document() const { return m_document; }
    const ReportTemplate& Template() const;
    // A template to edit (loaded or new): no selection, no undo history, unmodified.
    void Reload(const ReportTemplate& report);
    // Takes an edit still being typed in the inspector into the template.
    void Post();

    void DoAction(int action);
    // The next click in a band places a control of the type.
    void PrepareInsertControl(int type);
    bool IsActionEnabled(int action) const;

    bool ShowExplorer() const;
    void SetShowExplorer(bool show);
    bool ShowInspector() const;
    void SetShowInspector(bool show);
    void SetWindowLayout(int layout);
    int WindowLayout() const { return m_layout; }
    void SetAsFormUI(bool form); // the page view
    bool AsFormUI() const;
    void SetAsNativeUI(bool native); // Chinese or English texts of the designer
    bool AsNativeUI() const { return m_native; }

    TemplateCanvas* canvas = nullptr;
    TemplateExplorer* explorer = nullptr;
    TemplateInspector* inspector = nullptr;
    QDockWidget* explorerDock = nullptr;
    QDockWidget* inspectorDock = nullptr;

    // The clipboard format of copied controls.
    static QString ClipboardFormat();

private:
    void Copy();
    void Paste();
    void Delete();
    // The band that pasted or inserted things go to: the current band, else the detail band,
    // else the first band; -1 when the template has none.
    int TargetBand() const;

    TemplateDocument* m_document;
    int m_layout = grdwlLayoutAtLeft;
    bool m_native = true;
};
