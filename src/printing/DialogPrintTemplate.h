#pragma once

#include <QDialog>
#include <QString>

class CTemplateDesigner;
class QAction;
class QMenuBar;

// "模板": the template designer window. The caller sets the input path (empty for a new
// template) and runs it modally; the menus load and save the template and pass every other
// command to the designer. Closing with unsaved changes asks whether to save them.
class CDialogPrintTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPrintTemplate(QWidget* parent = nullptr);

    QString inputPath;     // set by the caller
    QString templatePath;  // the template being edited; empty until a new one is saved
    QString templateTitle; // its file name, proposed by "另存为..."

    CTemplateDesigner* designer = nullptr;
    QMenuBar* menuBar = nullptr;

    // Maximises the window and loads the input path; the first show calls it when the caller
    // did not.
    bool OnInitDialog();
    void LoadTemplate();

    // The menu item with the text (as designed, with its "&" and shortcut) in the menu or submenu
    // with the title (any when empty), for the tests.
    QAction* MenuAction(const QString& text, const QString& menu = {}) const;

public Q_SLOTS:
    void OnOpen();   // "打开..."
    void OnSave();   // "保存"
    void OnSaveAs(); // "另存为..."
    void OnExit();   // "退出"
    void OnDesignerAction(int action);
    void OnInsertControl(int type);
    void OnViewCommand(int command);
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    // Saves to the path; false (with the message shown) when that failed.
    bool SaveTo(const QString& path);
    // Closing: the edits are saved or dropped as the user says; false when he cancelled.
    bool MayClose();

    bool m_initialised = false;
    bool m_closing = false;
};
