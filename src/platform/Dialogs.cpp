#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageHook g_messageHook;
ModalHook g_modalHook;
MenuHook g_menuHook;
PickHook g_pickHook;
QString g_caption = QStringLiteral("Pelto");

int FromDialogCode(int code)
{
    if (code == QDialog::Accepted)
        return IDOK;
    if (code == QDialog::Rejected)
        return IDCANCEL;
    return code;
}
} // namespace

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
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QStringList PickOpenFiles(const QString& caption, const QString& filter, const QString& dir)
{
    if (g_pickHook)
        return g_pickHook(PickKind::OpenFiles, caption, filter).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, dir, filter);
}

QString PickSaveFile(const QString& caption, const QString& filter, const QString& suggested)
{
    if (g_pickHook)
        return g_pickHook(PickKind::SaveFile, caption, filter);
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

QString PickFolder(const QString& caption, const QString& dir)
{
    if (g_pickHook)
        return g_pickHook(PickKind::Folder, caption, QString());
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}
