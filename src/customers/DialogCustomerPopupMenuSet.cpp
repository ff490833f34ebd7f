/*
 * Offers three radio buttons and keeps the picked one as an index in choice, which the caller sets
 * before the first show and reads after acceptance. Captions, buttons and choice share the same
 * order.
 */
#include "customers/DialogCustomerPopupMenuSet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogCustomerPopupMenuSet::CDialogCustomerPopupMenuSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("弹出菜单设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("双击时默认打开："), this));
    const char16_t* captions[] = {u"客户信息", u"查找客户", u"查看联系人"};
    for (int i = 0; i < 3; ++i) {
        choices[i] = new QRadioButton(QString::fromUtf16(captions[i]), this);
        // choice changes at the click, before 确定, so its value counts only when the dialog was
        // accepted.
        connect(choices[i], &QRadioButton::clicked, this, [this, i] { choice = i; });
        layout->addWidget(choices[i]);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogCustomerPopupMenuSet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogCustomerPopupMenuSet::showEvent(QShowEvent* event)
{
    // Runs once, so showing the dialog again keeps the current selection.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogCustomerPopupMenuSet::OnInitDialog()
{
    m_initialised = true;
    // choice is used as an array index; outside 0 to 2 no button is checked.
    if (choice >= 0 && choice < 3)
        choices[choice]->setChecked(true);
}

void CDialogCustomerPopupMenuSet::OnOK()
{
    // With no button checked, choice keeps its value.
    for (int i = 0; i < 3; ++i)
        if (choices[i]->isChecked())
            choice = i;
    accept();
}
