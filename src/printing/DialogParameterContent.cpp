#include "printing/DialogParameterContent.h"

#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogParameterContent::CDialogParameterContent(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("参数内容"));
    promptLabel = new QLabel(this);
    promptLabel->setWordWrap(true);
    contentList = new QListWidget(this);
    contentList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CDialogParameterContent::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(contentList);
    layout->addLayout(buttons);
    resize(300, 380);
}

void CDialogParameterContent::showEvent(QShowEvent* event)
{
    if (!initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogParameterContent::OnInitDialog()
{
    initialised = true;
    promptLabel->setText(prompt);
    catalog = GetPrintParameterCatalog(kind);
    contentList->clear();
    contentList->addItem(QStringLiteral("不关联任何参数"));
    for (const PrintParameterInfo& entry : catalog)
        contentList->addItem(entry.caption);
    return true;
}

void CDialogParameterContent::OnOK()
{
    const int row = contentList->currentItem() && contentList->currentItem()->isSelected()
                        ? contentList->currentRow()
                        : -1;
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择所要关联的内容"));
        return;
    }
    chosen = row == 0 ? PrintParameterInfo() : catalog[static_cast<size_t>(row - 1)];
    accept();
}
