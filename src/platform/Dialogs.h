#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QFileDialog;
class QMenu;
class QPoint;
class QWidget;

// Results of ShowMessage and ExecModal, with the numbers the original used.
enum DialogResult
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Buttons and icon of ShowMessage; a button set may be or-ed with one icon.
enum MessageFlags : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

// A message box with the program's caption (or `caption`); returns the button pressed.
int ShowMessage(const QString& text, unsigned flags = MB_OK, const QString& caption = {});

// Runs a dialog modally; IDOK when it was accepted, IDCANCEL when rejected, otherwise the code
// it ended with (done(IDYES) gives IDYES).
int ExecModal(QDialog* dialog);

// Runs a popup menu at `at` (global coordinates) until the user picks an item or dismisses it.
// Returns the item picked, whose triggered signal has then run, or null; a menu hook's answer that
// is disabled, hidden or a separator counts as null. Never call QMenu::exec directly.
QAction* ExecMenu(QMenu* menu, const QPoint& at);

// File and folder pickers; the empty text when the user cancelled.
// `filter` uses Qt's form: "Excel 工作簿 (*.xlsx *.xls)".
QString PickOpenFile(const QString& caption, const QString& filter = {}, const QString& dir = {});
// Several existing files; an empty list when the user cancelled. A pick hook answers with the
// paths joined by '\n'.
QStringList PickOpenFiles(const QString& caption, const QString& filter = {}, const QString& dir = {});
QString PickSaveFile(const QString& caption, const QString& filter = {}, const QString& suggested = {});
QString PickFolder(const QString& caption, const QString& dir = {});

// The program's caption of message boxes.
QString MessageCaption();
void SetMessageCaption(const QString& caption);

// Tests install hooks in place of the real windows. A null hook restores the real window.
using MessageHook = std::function<int(const QString& text, unsigned flags, const QString& caption)>;
using ModalHook = std::function<int(QDialog* dialog)>;
// Answers a popup menu: an item of the menu or of one of its submenus, or null for none.
using MenuHook = std::function<QAction*(QMenu* menu)>;
enum class PickKind
{
    OpenFile,
    SaveFile,
    Folder,
    OpenFiles
};
using PickHook = std::function<QString(PickKind kind, const QString& caption, const QString& filter)>;

// The standard file dialog a picker of the kind runs (not run yet). Qt's own dialog shows the
// sizes and dates of its detail view in the program's (Chinese) locale, not the desktop's.
std::unique_ptr<QFileDialog> NewFileDialog(PickKind kind, QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter);

void SetMessageHook(MessageHook hook);
void SetModalHook(ModalHook hook);
void SetMenuHook(MenuHook hook);
void SetPickHook(PickHook hook);
