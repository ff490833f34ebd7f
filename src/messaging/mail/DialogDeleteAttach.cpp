/*
 * Lets the user take entries off a list of attachments. The vector `attachments` is what counts
 * and the list mirrors it row for row: the caller fills it before the first show, and each removal
 * changes it and refills the list. A removal is not undone by "取消", so the caller takes the vector
 * back only when the dialog was accepted.
 */
#include "messaging/mail/DialogDeleteAttach.h"

#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

CDialogDeleteAttach::CDialogDeleteAttach(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("附件"));
    auto* layout = new QVBoxLayout(this);
    attachList = new CStripeListCtrl(this);
    attachList->SetSingleSelection(true);
    attachList->setMinimumSize(420, 200);
    layout->addWidget(attachList);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("删除附件"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, &CDialogDeleteAttach::OnDeleteAttachment);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogDeleteAttach::showEvent(QShowEvent* event)
{
    // Set up once, before the window appears; a second show neither adds the column again nor
    // refills the list.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogDeleteAttach::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // the full paths are long: the column takes the list's width
    attachList->InsertColumn(0, QStringLiteral("附件名称"), Qt::AlignLeft, 250);
    attachList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    attachList->horizontalHeader()->setStretchLastSection(true);
    RefreshList();
}

void CDialogDeleteAttach::RefreshList()
{
    attachList->DeleteAllItems();
    for (size_t i = 0; i < attachments.size(); ++i)
        attachList->InsertItem(int(i), attachments[i]);
}

void CDialogDeleteAttach::OnDeleteAttachment()
{
    const std::vector<int> rows = attachList->GetSelectedRows();
    // The rows are never sorted here, so the selected row is the index into `attachments`.
    if (rows.empty() || rows.front() >= int(attachments.size())) {
        ShowMessage(QStringLiteral("请选择要移除的文件"));
        return;
    }
    // Only the entry goes; the file on disk stays.
    attachments.erase(attachments.begin() + rows.front());
    RefreshList();
}
