/*
 * Offers the values of one category tree and hands the confirmed one back in chosenValue. The
 * first showEvent runs OnInitDialog, which reads prompt, dbColumn and treeType, so the caller sets
 * them before showing; later shows keep the list as it is. OnConfirm asks once more before it
 * accepts, and changing any customer is left to the caller.
 */
#include "customers/DialogModifyCustomerColumnContent.h"
#include "lists/ListTexts.h"

#include "customers/CustomerListTexts.h"
#include "data/Catalogues.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDialogModifyCustomerColumnContent::CDialogModifyCustomerColumnContent(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改客户列内容"));
    auto* layout = new QVBoxLayout(this);
    promptLabel = new QLabel(QStringLiteral("客户列内容"), this);
    layout->addWidget(promptLabel);
    valueBox = new QComboBox(this);
    layout->addWidget(valueBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogModifyCustomerColumnContent::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(300, 120);
}

void CDialogModifyCustomerColumnContent::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogModifyCustomerColumnContent::OnInitDialog()
{
    m_initialised = true;
    promptLabel->setText(prompt);
    valueBox->clear();
    // The category roots are not values.
    for (const TreeParamInfo& row : LoadTreeParameters(treeType, dbColumn))
        if (!row.parentname.trimmed().isEmpty())
            valueBox->addItem(row.name);
    // A tree without values gives -1, which OnConfirm answers with a message while the dialog
    // stays open.
    valueBox->setCurrentIndex(valueBox->count() > 0 ? 0 : -1);
}

void CDialogModifyCustomerColumnContent::OnConfirm()
{
    if (valueBox->currentIndex() < 0) {
        ShowMessage(QStringLiteral("请问选择"));
        return;
    }
    const QString value = valueBox->currentText();
    // The two-argument arg() fills both places in one pass, so a "%1" inside the caption or value
    // is not replaced in turn.
    if (ShowMessage(QStringLiteral("请问是否需要将: %1, 替换为: %2").arg(columnCaption, value), MB_YESNO,
                    PromptCaption()) != IDYES) {
        // A no ends the whole dialog as a cancel, with chosenValue untouched, instead of returning
        // to the choice.
        reject();
        return;
    }
    chosenValue = value;
    accept();
}
