/*
 * Asks for the name of a plain unit and accepts it if it is neither blank nor already in the
 * owner's list. The caller sets m_unitName, m_ownerList and m_modifyMode before showing the dialog
 * and reads the trimmed name from m_unitName after it was accepted.
 */
#include "products/DialogProductUnitName.h"

#include "platform/Dialogs.h"
#include "products/ProductTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogProductUnitName::CDialogProductUnitName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品单位名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("单位名称："), this));
    m_nameEdit = new QLineEdit(this);
    row->addWidget(m_nameEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ProductText::Ok(), QDialogButtonBox::AcceptRole);
    buttons->addButton(ProductText::Cancel(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogProductUnitName::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogProductUnitName::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogProductUnitName::OnInitDialog()
{
    m_nameEdit->setText(m_unitName);
}

void CDialogProductUnitName::OnOK()
{
    // A refused name stays in the member too, so its value counts only after the dialog was
    // accepted.
    m_unitName = m_nameEdit->text().trimmed();
    if (m_unitName.isEmpty()) {
        ShowMessage(QStringLiteral("产品名称不能为空"));
        return;
    }
    // Without an owner's list the duplicate test is skipped.
    if (m_ownerList) {
        // When renaming, the list's current row is left out, so "KG" in that row may become "kg",
        // while a "kg" in another row still refuses it. Otherwise -1 matches no row and all of
        // them are compared.
        const int renaming = m_modifyMode == 1 ? m_ownerList->currentRow() : -1;
        for (int i = 0; i < m_ownerList->count(); ++i) {
            // the whole name counts: "个" is refused beside "个", not beside "个人"
            if (i != renaming && m_ownerList->item(i)->text().compare(m_unitName, Qt::CaseInsensitive) == 0) {
                ShowMessage(QStringLiteral("单位名称已经在列表中"));
                return;
            }
        }
    }
    accept();
}
