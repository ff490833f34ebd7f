#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
MessageHook g_messageHook;
ModalHook g_modalHook;
MenuHook g_menuHook;
PickHook g_pickHook;
QString g_caption = QStringLiteral("Pelto");

// While a modal window runs: when it ends, the window that had the keyboard before has it again
// (unless the user went to another), as a window manager gives it back; without one the keys
// would go nowhere and Esc would no longer close the window it was opened from.
class KeyboardReturn
{
public:
    KeyboardReturn() : m_window(QApplication::activeWindow()) {}
    ~KeyboardReturn()
    {
        const QWidget* now = QApplication::activeWindow(); // the window just hidden, or none
        if (m_window && m_window->isVisible() && (!now || !now->isVisible()))
            m_window->activateWindow();
    }
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

private:
    QPointer<QWidget> m_window;
};

int FromDialogCode(int code)
{
    if (code == QDialog::Accepted)
        return IDOK;
    if (code == QDialog::Rejected)
        return IDCANCEL;
    return code;
}

// The detail view of Qt's own file dialog: Qt writes the sizes and modification times of the files
// in the desktop's locale and the kind of a folder in words its Chinese texts lack ("Folder").
// Shown here in the program's locale and through Qt's Chinese word for a folder instead.
class FileDetailsInProgramLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // The columns of QFileSystemModel: name, size, kind, date modified.
        switch (index.column()) {
        case 1:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case 2:
            if (files->isDir(source) && !files->fileInfo(source).isRoot())
                return QFileDialog::tr("Folder");
            break;
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Runs a file dialog of the kind; its chosen paths, none when the user cancelled.
QStringList RunFileDialog(PickKind kind, const QString& caption, const QString& dir, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog =
        NewFileDialog(kind, QApplication::activeWindow(), caption, dir, filter);
    if (ExecModal(dialog.get()) != IDOK)
        return {};
    return dialog->selectedFiles();
}
} // namespace

std::unique_ptr<QFileDialog> NewFileDialog(PickKind kind, QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    switch (kind) {
    case PickKind::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case PickKind::OpenFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case PickKind::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case PickKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // A desktop's own dialog does not take it; Qt's own shows its details through it.
    dialog->setProxyModel(new FileDetailsInProgramLocale(dialog.get()));
    return dialog;
}

QString MessageCaption()
{
    return g_caption;
}

void SetMessageCaption(const QString& caption)
{
    g_caption = caption;
}

void SetMessageHook(MessageHook hook)
{
    g_messageHook = std::move(hook);
}

void SetModalHook(ModalHook hook)
{
    g_modalHook = std::move(hook);
}

void SetMenuHook(MenuHook hook)
{
    g_menuHook = std::move(hook);
}

void SetPickHook(PickHook hook)
{
    g_pickHook = std::move(hook);
}

int ShowMessage(const QString& text, unsigned flags, const QString& caption)
{
    const QString title = caption.isEmpty() ? g_caption : caption;
    if (g_messageHook)
        return g_messageHook(text, flags, title);

    const KeyboardReturn keyboard;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    // a message may quote what a user or a peer wrote: it is shown as written, never as markup
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct ButtonDef
    {
        QMessageBox::StandardButton button;
        int result;
        const char16_t* caption;
    };
    std::vector<ButtonDef> buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK, u"确定"}, {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES, u"是"},
                   {QMessageBox::No, IDNO, u"否"},
                   {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES, u"是"}, {QMessageBox::No, IDNO, u"否"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY, u"重试"}, {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK, u"确定"}};
        break;
    }
    for (const ButtonDef& b : buttons)
        box.addButton(b.button)->setText(QString::fromUtf16(b.caption));
    const int pressed = box.exec();
    for (const ButtonDef& b : buttons) {
        if (pressed == b.button)
            return b.result;
    }
    // Escape or the close button: the cancel-like answer of the set.
    return (flags & 0x0F) == MB_YESNO ? IDNO : ((flags & 0x0F) == MB_OK ? IDOK : IDCANCEL);
}

int ExecModal(QDialog* dialog)
{
    const KeyboardReturn keyboard;
    if (g_modalHook)
        return FromDialogCode(g_modalHook(dialog));
    return FromDialogCode(dialog->exec());
}

QAction* ExecMenu(QMenu* menu, const QPoint& at)
{
    if (!g_menuHook)
        return menu->exec(at);
    QAction* chosen = g_menuHook(menu);
    // what a user cannot click is not picked
    if (!chosen || !chosen->isEnabled() || !chosen->isVisible() || chosen->isSeparator() || chosen->menu())
        return nullptr;
    chosen->trigger();
    return chosen;
}

QString PickOpenFile(const QString& caption, const QString& filter, const QString& dir)
{
    if (g_pickHook)
        return g_pickHook(PickKind::OpenFile, caption, filter);
    return RunFileDialog(PickKind::OpenFile, caption, dir, filter).value(0);
}

QStringList PickOpenFiles(const QString& caption, const QString& filter, const QString& dir)
{
    if (g_pickHook)
        return g_pickHook(PickKind::OpenFiles, caption, filter).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return RunFileDialog(PickKind::OpenFiles, caption, dir, filter);
}

QString PickSaveFile(const QString& caption, const QString& filter, const QString& suggested)
{
    if (g_pickHook)
        return g_pickHook(PickKind::SaveFile, caption, filter);
    return RunFileDialog(PickKind::SaveFile, caption, suggested, filter).value(0);
}

QString PickFolder(const QString& caption, const QString& dir)
{
    if (g_pickHook)
        return g_pickHook(PickKind::Folder, caption, QString());
    return RunFileDialog(PickKind::Folder, caption, dir, {}).value(0);
}
