#include "common/DialogComboxContentName.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogComboxContentName::CDialogComboxContentName(QListWidget* duplicates, QWidget* parent)
    : QDialog(parent), duplicateList(duplicates)
{
    setWindowTitle(QStringLiteral("名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    nameEdit = new QLineEdit(this);
    row->addWidget(nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogComboxContentName::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogComboxContentName::OnInitDialog()
{
    nameEdit->setText(entryName);
}

void CDialogComboxContentName::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogComboxContentName::OnOK()
{
    entryName = nameEdit->text().trimmed();
    if (entryName.isEmpty()) {
        ShowMessage(QStringLiteral("名称不能为空"));
        return;
    }
    if (!duplicateList) {
        ShowMessage(QStringLiteral("查询重复名称失败"));
        return;
    }
    if (maxBytes > 0 && GbkByteLength(entryName) > maxBytes) {
        ShowMessage(QStringLiteral("名称长度不能超过%1个字节").arg(maxBytes));
        return;
    }
    // every entry is compared, not only the first one that begins with the name
    for (int i = 0; i < duplicateList->count(); ++i) {
        if (duplicateList->item(i)->text() == entryName) {
            ShowMessage(QStringLiteral("该名称已经存在"));
            return;
        }
    }
    accept();
}
