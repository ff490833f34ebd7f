#include "common/DialogTreeName.h"

#include "common/GbkLengthValidator.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogTreeName::CDialogTreeName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    nameEdit = new QLineEdit(this);
    nameEdit->setValidator(new CGbkLengthValidator(maxBytes, nameEdit));
    row->addWidget(nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogTreeName::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogTreeName::OnInitDialog()
{
    nameEdit->setText(entryName);
}

void CDialogTreeName::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogTreeName::OnOK()
{
    entryName = nameEdit->text();
    if (entryName.isEmpty()) {
        ShowMessage(QStringLiteral("名称不能为空"));
        return;
    }
    accept();
}
