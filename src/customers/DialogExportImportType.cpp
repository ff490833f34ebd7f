/*
 * Asks which of two record kinds is meant and leaves the answer in kind; OnConfirm writes it, so a
 * cancel leaves it as it was.
 */
#include "customers/DialogExportImportType.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogExportImportType::CDialogExportImportType(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导入/导出类别"));
    auto* layout = new QVBoxLayout(this);
    customerRadio = new QRadioButton(QStringLiteral("客户信息"), this);
    contactRadio = new QRadioButton(QStringLiteral("联系人信息"), this);
    // The two radio buttons share a parent, so Qt keeps them exclusive. With this one preselected,
    // an immediate 确定 gives kind 0.
    customerRadio->setChecked(true);
    layout->addWidget(customerRadio);
    layout->addWidget(contactRadio);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogExportImportType::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(240, 120);
}

void CDialogExportImportType::OnConfirm()
{
    // Stored before accept(), so the caller can read it as soon as the dialog ends.
    kind = contactRadio->isChecked() ? 1 : 0;
    accept();
}
