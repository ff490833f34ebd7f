/*
 * Builds the shared name dialog and leaves its behaviour to the derived class through two virtual
 * calls: showing it runs OnInitDialog, clicking 确定 runs OnOK. That click does not close the dialog
 * by itself, so OnOK has to accept it once the name passes.
 */
#include "common/NameEntryDialog.h"

#include "common/GbkLengthValidator.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TrimmedName(const QString& typed)
{
    // QString::trimmed removes every Unicode space, the ideographic space U+3000 included.
    return typed.trimmed();
}

CNameEntryDialog::CNameEntryDialog(const QString& title, const QString& label, int maxBytes, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    nameEdit = new QLineEdit(this);
    nameEdit->setMinimumWidth(200);
    // With 0 or less no validator is set and the length is unlimited.
    if (maxBytes > 0)
        nameEdit->setValidator(new CGbkLengthValidator(maxBytes, nameEdit));
    row->addWidget(nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

const QString& CNameEntryDialog::EmptyNameText()
{
    // Static because a reference to it is returned.
    static const QString text = QStringLiteral("名称不能为空");
    return text;
}

QString CNameEntryDialog::EnteredName() const
{
    return TrimmedName(nameEdit->text());
}

void CNameEntryDialog::showEvent(QShowEvent* event)
{
    // Called here since a constructor cannot reach a derived override; it runs again on every show
    // event.
    OnInitDialog();
    QDialog::showEvent(event);
}
