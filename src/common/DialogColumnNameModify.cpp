#include "common/DialogColumnNameModify.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString CheckColumnCaption(const QString& caption, QListWidget* existing, const QString& emptyMessage)
{
    if (caption.isEmpty())
        return emptyMessage;
    if (GbkByteLength(caption) > CDialogColumnNameModify::maxBytes)
        return QStringLiteral("列名字长度不能超过20");
    // every entry is compared, not only the first that begins with the caption
    for (int i = 0; existing && i < existing->count(); ++i)
        if (existing->item(i)->text().compare(caption, Qt::CaseInsensitive) == 0)
            return QStringLiteral("列名字已经在列表中");
    return {};
}

CDialogColumnNameModify::CDialogColumnNameModify(QListWidget* existing, QWidget* parent)
    : QDialog(parent), existingList(existing)
{
    setWindowTitle(QStringLiteral("列名称修改"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("列名称："), this));
    nameEdit = new QLineEdit(this);
    row->addWidget(nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogColumnNameModify::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogColumnNameModify::OnInitDialog()
{
    nameEdit->setText(name);
}

void CDialogColumnNameModify::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogColumnNameModify::OnOK()
{
    name = nameEdit->text().trimmed();
    const QString refusal = CheckColumnCaption(name, existingList, QStringLiteral("列名不能为空"));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    accept();
}
