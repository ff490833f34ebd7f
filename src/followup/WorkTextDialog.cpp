/*
 * Shows one multi-line text with confirm and cancel buttons, filling the edit from BoundText() on
 * first show, writing it back in TakeText, and closing as accepted through Finish.
 */
#include "followup/WorkTextDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWorkTextDialog::CWorkTextDialog(const QString& caption, const QString& label, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    textEdit = new QPlainTextEdit(this);
    // Tab moves on to the buttons instead of entering a tab character.
    textEdit->setTabChangesFocus(true);
    layout->addWidget(textEdit, 1);
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    // The buttons call our handlers; the box's own accept would close without the checks.
    connect(okButton, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 280);
}

void CWorkTextDialog::OnInitDialog()
{
    m_initialised = true;
    textEdit->setPlainText(BoundText());
    TextShown();
}

void CWorkTextDialog::TakeText()
{
    BoundText() = textEdit->toPlainText();
}

void CWorkTextDialog::Finish(const QString& text)
{
    // Without a store callback the dialog accepts at once; when store returns false it stays open
    // with the typed text.
    if (store && !store(text))
        return;
    accept();
}

void CWorkTextDialog::showEvent(QShowEvent* event)
{
    // Filling happens once, so showing the dialog again keeps what was typed.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    textEdit->setFocus();
}
