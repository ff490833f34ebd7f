/*
 * Builds a dialog in two calls around the caller's own controls: the first returns the layout they
 * are added to, the second puts the button row below them.
 */
#include "common/FilterDialogFrame.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout* BeginFilterDialog(QDialog* dialog, QLabel** captionLabel)
{
    dialog->setWindowTitle(QStringLiteral("过滤窗口"));
    auto* layout = new QVBoxLayout(dialog);
    *captionLabel = new QLabel(dialog);
    layout->addWidget(*captionLabel);
    return layout;
}

void EndFilterDialog(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onOk)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Nothing here accepts the dialog: it stays open after this button unless onOk closes it.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}
