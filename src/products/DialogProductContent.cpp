/*
 * Asks for the name of a catalogue folder and hands it back trimmed in m_folderName. The caller
 * sets m_folderName, m_tree and m_modifyMode before showing the dialog, because showEvent fills
 * the edit from them.
 */
#include "products/DialogProductContent.h"

#include "lists/BitmapTreeCtrl.h"
#include "platform/Dialogs.h"
#include "products/ProductTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogProductContent::CDialogProductContent(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建产品目录"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("产品目录名字："), this));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setMinimumWidth(200);
    row->addWidget(m_nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ProductText::Ok(), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(ProductText::Cancel(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogProductContent::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CDialogProductContent::OnCancel);
    layout->addWidget(buttons);
}

void CDialogProductContent::showEvent(QShowEvent* event)
{
    // Without a first-time flag this runs at each show, so the edit starts from the fields again.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogProductContent::OnInitDialog()
{
    m_nameEdit->setText(m_modifyMode == 1 ? m_folderName : QString());
}

void CDialogProductContent::OnOK()
{
    // The member is overwritten before the checks, so only after an accepted dialog does it hold a
    // usable name.
    m_folderName = m_nameEdit->text().trimmed();
    if (m_folderName.isEmpty()) {
        ShowMessage(QStringLiteral("请填写产品目录名字"));
        return;
    }
    // Without an owner's tree the duplicate test is skipped.
    if (m_tree && m_tree->FindItemByText(m_folderName, false)) {
        ShowMessage(QStringLiteral("该产品目录已经存在"));
        return;
    }
    accept();
}

void CDialogProductContent::OnCancel()
{
    // The Cancel button empties the name also when renaming, so a caller that still needs the old
    // name must keep its own copy.
    m_folderName.clear();
    reject();
}
