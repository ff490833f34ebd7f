#include "printing/DialogPrintTemplate.h"

#include "platform/Dialogs.h"
#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplateEditing.h"
#include "platform/reporting/TemplateFile.h"
#include "printing/DesignerTexts.h"
#include "printing/TemplateDesigner.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

enum class ItemKind
{
    File,   // value: 0 open, 1 save, 2 save as, 3 exit
    Action, // value: the designer action
    Insert, // value: the control type
    View,   // value: a ViewCommand
};

enum ViewCommand
{
    kToggleExplorer = 1,
    kToggleInspector,
    kLayoutLeft,
    kLayoutRight,
    kNormalView,
    kPageView,
    kNativeUI,
    kEnglishUI,
};

struct MenuItem
{
    int menu;                // index into kMenus
    const char16_t* submenu; // null: directly in the menu
    const char16_t* text;
    ItemKind kind;
    int value;
    bool separatorAfter;
};

constexpr const char16_t* kMenus[] = {u"文件(&F)", u"编辑(&E)", u"视图(&V)",
                                      u"报表(&R)", u"插入(&I)", u"格式(&F)"};
constexpr const char16_t* kAlign = u"对齐(&A)";
constexpr const char16_t* kSameSize = u"使大小相同(&S)";
constexpr const char16_t* kHorizontal = u"水平间距(&H)";
constexpr const char16_t* kVertical = u"垂直间距(&V)";

// The menus in their designed order. A separator also follows the submenus "使大小相同(&S)" and
// "垂直间距(&V)" (see BuildMenus).
constexpr MenuItem kItems[] = {
    {0, nullptr, u"打开...", ItemKind::File, 0, false},
    {0, nullptr, u"保存", ItemKind::File, 1, false},
    {0, nullptr, u"另存为...", ItemKind::File, 2, true},
    {0, nullptr, u"退出", ItemKind::File, 3, false},

    {1, nullptr, u"撤消(&U)\tCtrl+Z", ItemKind::Action, grdaEditUndo, false},
    {1, nullptr, u"重复(&R)\tCtrl+Y", ItemKind::Action, grdaEditRedo, true},
    {1, nullptr, u"剪切(&T)\tCtrl+X", ItemKind::Action, grdaEditCut, false},
    {1, nullptr, u"复制(&C)\tCtrl+C", ItemKind::Action, grdaEditCopy, false},
    {1, nullptr, u"粘贴(&P)\tCtrl+V", ItemKind::Action, grdaEditPaste, false},
    {1, nullptr, u"删除(&D)\tDel", ItemKind::Action, grdaEditDelete, false},
    {1, nullptr, u"全选(&A)\tCtrl+A", ItemKind::Action, grdaEditSelectAll, true},
    {1, nullptr, u"自动调整大小(&A)", ItemKind::Action, grdaAutoSizeControl, false},
    {1, nullptr, u"根据查询生成字段(&F)", ItemKind::Action, grdaAutoGenField, false},
    {1, nullptr, u"根据字段生成列(&G)", ItemKind::Action, grdaAutoGenColumn, false},

    {2, nullptr, u"对象浏览窗口(&E)", ItemKind::View, kToggleExplorer, false},
    {2, nullptr, u"属性编辑窗口(&P)", ItemKind::View, kToggleInspector, true},
    {2, nullptr, u"布局窗口位于左边(&L)", ItemKind::View, kLayoutLeft, false},
    {2, nullptr, u"布局窗口位于右边(&R)", ItemKind::View, kLayoutRight, true},
    {2, nullptr, u"普通视图(&N)\tF3", ItemKind::View, kNormalView, false},
    {2, nullptr, u"页面视图(&G)\tF4", ItemKind::View, kPageView, true},
    {2, nullptr, u"中文界面", ItemKind::View, kNativeUI, false},
    {2, nullptr, u"英文界面", ItemKind::View, kEnglishUI, false},

    {3, nullptr, u"页面设置(&P)...", ItemKind::Action, grdaReportPaperSetting, false},
    {3, nullptr, u"参数集合(&V)...", ItemKind::Action, grdaReportParameterCollection, true},
    {3, nullptr, u"数据库查询(&Q)...", ItemKind::Action, grdaSetupDBQuery, false},
    {3, nullptr, u"字段集合(&F)...", ItemKind::Action, grdaReportFieldCollection, false},
    {3, nullptr, u"分组集合(&G)...", ItemKind::Action, grdaReportGroupCollection, false},
    {3, nullptr, u"列集合(&C)...", ItemKind::Action, grdaReportColumnCollection, false},
    {3, nullptr, u"列标题布局(&T)...", ItemKind::Action, grdaReportColumnTitleLayout, false},

    {4, nullptr, u"静态框(&L)", ItemKind::Insert, grctStaticBox, false},
    {4, nullptr, u"综合文字框(&T)", ItemKind::Insert, grctMemoBox, false},
    {4, nullptr, u"字段框(&F)", ItemKind::Insert, grctFieldBox, false},
    {4, nullptr, u"统计框(&S)", ItemKind::Insert, grctSummaryBox, false},
    {4, nullptr, u"系统变量框(&V)", ItemKind::Insert, grctSystemVarBox, false},
    {4, nullptr, u"RTF文本框(&R)", ItemKind::Insert, grctRichTextBox, false},
    {4, nullptr, u"图形框(&G)", ItemKind::Insert, grctShapeBox, false},
    {4, nullptr, u"线段(&L)", ItemKind::Insert, grctLine, false},
    {4, nullptr, u"图像框(&P)", ItemKind::Insert, grctPictureBox, false},
    {4, nullptr, u"图表(&R)", ItemKind::Insert, grctChart, false},
    {4, nullptr, u"子报表(&U)", ItemKind::Insert, grctSubReport, true},
    {4, nullptr, u"页眉(&H)", ItemKind::Action, grdaInsertPageHeader, false},
    {4, nullptr, u"页脚(&F)", ItemKind::Action, grdaInsertPageFooter, false},
    {4, nullptr, u"报表头(&B)", ItemKind::Action, grdaInsertReportHeader, false},
    {4, nullptr, u"报表尾(&E)", ItemKind::Action, grdaInsertReportFooter, false},
    {4, nullptr, u"明细网格(&D)", ItemKind::Action, grdaInsertDetailGrid, true},
    {4, nullptr, u"分组(&G)", ItemKind::Action, grdaInsertGroup, false},
    {4, nullptr, u"列(&C)", ItemKind::Action, grdaInsertColumn, false},
    {4, nullptr, u"字段(&L)", ItemKind::Action, grdaInsertField, false},
    {4, nullptr, u"参数(&P)", ItemKind::Action, grdaInsertParameter, false},

    {5, kAlign, u"左对齐(&L)", ItemKind::Action, grdaFormatAlignLeft, false},
    {5, kAlign, u"居中对齐(&C)", ItemKind::Action, grdaFormatAlignCenter, false},
    {5, kAlign, u"右对齐(&R)", ItemKind::Action, grdaFormatAlignRight, true},
    {5, kAlign, u"顶端对齐(&T)", ItemKind::Action, grdaFormatAlignTop, false},
    {5, kAlign, u"中间对齐(&M)", ItemKind::Action, grdaFormatAlignMiddle, false},
    {5, kAlign, u"低部对齐(&B)", ItemKind::Action, grdaFormatAlignBottom, true},
    {5, kAlign, u"对齐到栅格点(&G)", ItemKind::Action, grdaFormatAlignToGrid, false},
    {5, kSameSize, u"宽度(&W)", ItemKind::Action, grdaFormatSizeSameWidth, false},
    {5, kSameSize, u"高度(&H)", ItemKind::Action, grdaFormatSizeSameHeight, false},
    {5, kSameSize, u"两者(&B)", ItemKind::Action, grdaFormatSizeSameBoth, false},
    {5, kSameSize, u"按网格调整大小(&D)", ItemKind::Action, grdaFormatSizeToGrid, false},
    {5, kHorizontal, u"相同间隔(&E)", ItemKind::Action, grdaFormatSpaceEquallyHorizontal, false},
    {5, kHorizontal, u"递增(&I)", ItemKind::Action, grdaFormatSpaceIncreaseHorizontal, false},
    {5, kHorizontal, u"递减(&D)", ItemKind::Action, grdaFormatSpaceDecreaseHorizontal, false},
    {5, kHorizontal, u"移除(&R)", ItemKind::Action, grdaFormatSpaceRemoveHorizontal, false},
    {5, kVertical, u"相同间隔(&E)", ItemKind::Action, grdaFormatSpaceEquallyVertical, false},
    {5, kVertical, u"递增(&I)", ItemKind::Action, grdaFormatSpaceIncreaseVertical, false},
    {5, kVertical, u"递减(&D)", ItemKind::Action, grdaFormatSpaceDecreaseVertical, false},
    {5, kVertical, u"移除(&R)", ItemKind::Action, grdaFormatSpaceRemoveVertical, false},
    {5, nullptr, u"置于顶层(&F)", ItemKind::Action, grdaFormatOrderBringToFront, false},
    {5, nullptr, u"置于底层(&B)", ItemKind::Action, grdaFormatOrderSendToBack, false},
};

// The text after the last "/" or "\" of a path.
QString FileTitle(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// A new template: A4 with the program's font, a report header to put the title in and a page
// footer for the page numbers.
ReportTemplate NewTemplate()
{
    ReportTemplate t;
    InsertBand(t, TemplateBandKind::ReportHeader);
    InsertBand(t, TemplateBandKind::PageFooter);
    return t;
}

} // namespace

CDialogPrintTemplate::CDialogPrintTemplate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("模板"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    designer = new CTemplateDesigner(this);
    menuBar = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(designer);
    BuildMenus();
    designer->Reload(NewTemplate());
    resize(1200, 800);
}

void CDialogPrintTemplate::BuildMenus()
{
    std::vector<QMenu*> menus;
    for (const char16_t* title : kMenus)
        menus.push_back(menuBar->addMenu(QString::fromUtf16(title)));
    QMenu* submenu = nullptr;
    const char16_t* submenuTitle = nullptr;
    for (const MenuItem& item : kItems) {
        QMenu* menu = menus[static_cast<size_t>(item.menu)];
        if (item.submenu != submenuTitle) {
            // The submenus that a separator follows.
            if (submenuTitle == kSameSize || submenuTitle == kVertical)
                menu->addSeparator();
            submenuTitle = item.submenu;
            submenu = item.submenu ? menu->addMenu(QString::fromUtf16(item.submenu)) : nullptr;
        }
        const QString text = QString::fromUtf16(item.text);
        QAction* action = (submenu ? submenu : menu)->addAction(text);
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            action->setShortcut(QKeySequence::fromString(text.mid(tab + 1)));
        const int value = item.value;
        switch (item.kind) {
        case ItemKind::File: {
            void (CDialogPrintTemplate::*slots[])() = {
                &CDialogPrintTemplate::OnOpen, &CDialogPrintTemplate::OnSave, &CDialogPrintTemplate::OnSaveAs,
                &CDialogPrintTemplate::OnExit};
            connect(action, &QAction::triggered, this, slots[value]);
            break;
        }
        case ItemKind::Action:
            connect(action, &QAction::triggered, this, [this, value] { OnDesignerAction(value); });
            break;
        case ItemKind::Insert:
            connect(action, &QAction::triggered, this, [this, value] { OnInsertControl(value); });
            break;
        case ItemKind::View:
            connect(action, &QAction::triggered, this, [this, value] { OnViewCommand(value); });
            break;
        }
        if (item.separatorAfter)
            (submenu ? submenu : menu)->addSeparator();
    }
}

QAction* CDialogPrintTemplate::MenuAction(const QString& text, const QString& menu) const
{
    for (const QMenu* m : menuBar->findChildren<QMenu*>()) {
        if (!menu.isEmpty() && m->title() != menu)
            continue;
        for (QAction* action : m->actions()) {
            if (action->text() == text && !action->menu())
                return action;
        }
    }
    return nullptr;
}

void CDialogPrintTemplate::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogPrintTemplate::OnInitDialog()
{
    m_initialised = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    LoadTemplate();
    return true;
}

void CDialogPrintTemplate::LoadTemplate()
{
    const QString path = inputPath.trimmed();
    if (path.isEmpty())
        return; // a new template
    ReportTemplate report;
    QString error;
    if (!LoadReportTemplate(path, &report, &error)) {
        // The window stays on a new template, so "保存" cannot overwrite the file that failed.
        ShowMessage(error);
        return;
    }
    templatePath = path;
    templateTitle = FileTitle(path);
    designer->Reload(report);
}

void CDialogPrintTemplate::OnOpen()
{
    const QString path = PickOpenFile(QStringLiteral("打开"), TemplateFileFilter());
    if (path.isEmpty())
        return;
    ReportTemplate report;
    QString error;
    if (!LoadReportTemplate(path, &report, &error)) {
        ShowMessage(error);
        return;
    }
    templatePath = path;
    templateTitle = FileTitle(path);
    designer->Reload(report);
}

bool CDialogPrintTemplate::SaveTo(const QString& path)
{
    designer->Post();
    QString error;
    if (!SaveReportTemplate(designer->Template(), path, &error)) {
        ShowMessage(error);
        return false;
    }
    designer->Document()->SetSaved();
    return true;
}

void CDialogPrintTemplate::OnSave()
{
    // A new template gets its file through "另存为...".
    if (templatePath.isEmpty())
        return;
    SaveTo(templatePath);
}

void CDialogPrintTemplate::OnSaveAs()
{
    const QString path = PickSaveFile(QStringLiteral("另存为"), TemplateFileFilter(),
                                      templatePath.isEmpty() ? templateTitle : templatePath);
    if (path.isEmpty() || !SaveTo(path))
        return;
    templatePath = path;
    templateTitle = FileTitle(path);
}

bool CDialogPrintTemplate::MayClose()
{
    designer->Post();
    if (!designer->Document()->IsModified())
        return true;
    switch (ShowMessage(QStringLiteral("模板已修改，是否保存？"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        if (templatePath.isEmpty())
            OnSaveAs();
        else
            SaveTo(templatePath);
        // Not saved (the picker cancelled or the file could not be written): stay.
        return !designer->Document()->IsModified();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CDialogPrintTemplate::OnExit()
{
    if (!MayClose())
        return;
    m_closing = true;
    done(0);
}

void CDialogPrintTemplate::reject()
{
    if (m_closing || MayClose()) {
        m_closing = true;
        QDialog::reject();
    }
}

void CDialogPrintTemplate::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !MayClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(event);
}

void CDialogPrintTemplate::OnDesignerAction(int action)
{
    // These three ask the designer first; the others are passed on as they are.
    if ((action == grdaFormatAlignBottom || action == grdaFormatOrderBringToFront ||
         action == grdaFormatOrderSendToBack) &&
        !designer->IsActionEnabled(action))
        return;
    designer->DoAction(action);
}

void CDialogPrintTemplate::OnInsertControl(int type)
{
    designer->PrepareInsertControl(type);
}

void CDialogPrintTemplate::OnViewCommand(int command)
{
    switch (command) {
    case kToggleExplorer:
        designer->SetShowExplorer(!designer->ShowExplorer());
        break;
    case kToggleInspector:
        designer->SetShowInspector(!designer->ShowInspector());
        break;
    case kLayoutLeft:
        designer->SetWindowLayout(grdwlLayoutAtLeft);
        break;
    case kLayoutRight:
        designer->SetWindowLayout(grdwlLayoutAtRight);
        break;
    case kNormalView:
        designer->SetAsFormUI(false);
        break;
    case kPageView:
        designer->SetAsFormUI(true);
        break;
    case kNativeUI:
        designer->SetAsNativeUI(true);
        break;
    case kEnglishUI:
        designer->SetAsNativeUI(false);
        break;
    default:
        break;
    }
}
