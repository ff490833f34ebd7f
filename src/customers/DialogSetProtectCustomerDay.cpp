/*
 * Edits one ProtectDayInfo through a modal form. The constructor only builds the widgets; filling
 * them waits for the first show, so that a caller can set rule and modify in between. OnConfirm
 * carries the fields back into rule and closes the dialog, while cancelling leaves rule as
 * OnInitDialog left it.
 */
#include "customers/DialogSetProtectCustomerDay.h"

#include "customers/CustomerListTexts.h"
#include "customers/DialogSetProtectCustoemrNum.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDialogSetProtectCustomerDay::CDialogSetProtectCustomerDay(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("保护时间设置"));
    auto* form = new QFormLayout(this);
    typeBox = new QComboBox(this);
    form->addRow(QStringLiteral("客户类别："), typeBox);
    auto withHint = [this](QLineEdit* edit, const QString& hint) {
        // The validator has no range, so it only limits typing to integer text. An emptied field
        // can still reach OnConfirm, which parses again.
        edit->setValidator(new QIntValidator(edit));
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(hint, this));
        return row;
    };
    dayEdit = new QLineEdit(QStringLiteral("0"), this);
    form->addRow(QStringLiteral("保护天数："), withHint(dayEdit, QStringLiteral("（0为不限制天数）")));
    expireBox = new QComboBox(this);
    form->addRow(QStringLiteral("到期后回收到："), expireBox);
    dealCheck = new QCheckBox(QStringLiteral("不回收成交客户"), this);
    form->addRow(dealCheck);
    selfAddCheck = new QCheckBox(QStringLiteral("不回收自己添加的客户"), this);
    form->addRow(selfAddCheck);
    bufferEdit = new QLineEdit(QStringLiteral("0"), this);
    form->addRow(QStringLiteral("缓冲时间："),
                 withHint(bufferEdit, QStringLiteral("（0为立即回收，\r\n不缓冲）")));
    stateBox = new QComboBox(this);
    form->addRow(QStringLiteral("缓冲期状态："), stateBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Connected to OnConfirm rather than to accept(), so that a failed check can keep the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, &CDialogSetProtectCustomerDay::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CDialogSetProtectCustomerDay::showEvent(QShowEvent* event)
{
    // Runs once per dialog object. A caller that has already called OnInitDialog keeps its filled
    // fields, and a second show does not overwrite the user's input.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogSetProtectCustomerDay::OnInitDialog()
{
    m_initialised = true;
    typeBox->clear();
    typeBox->addItems(CustomerCategoryValues(QStringLiteral("customertype")));
    stateBox->clear();
    stateBox->addItems(CustomerCategoryValues(QStringLiteral("customerstate")));
    expireBox->clear();
    expireBox->addItems({QStringLiteral("公共客户池"), QStringLiteral("管理员")});
    expireBox->setCurrentIndex(0);
    // With modify at 0, whatever the caller put into rule is dropped here, before the fields are
    // read from it.
    if (!modify) {
        // A new rule: both exemptions ticked, every number 0.
        rule = ProtectDayInfo();
    }
    dayEdit->setText(QString::number(rule.protectday));
    dealCheck->setChecked(rule.protectdowncustomer != 0);
    selfAddCheck->setChecked(rule.protectselfadd != 0);
    bufferEdit->setText(QString::number(rule.buffertime));
    // Needs the filled boxes from above. An expireto outside the two entries leaves the first one
    // selected.
    if (modify) {
        SelectOrKeepText(typeBox, rule.customertype);
        if (rule.expireto >= 0 && rule.expireto < expireBox->count())
            expireBox->setCurrentIndex(rule.expireto);
        SelectOrKeepText(stateBox, rule.bufferstatus);
    }
}

void CDialogSetProtectCustomerDay::OnConfirm()
{
    bool dayOk = false;
    bool bufferOk = false;
    const int days = dayEdit->text().trimmed().toInt(&dayOk);
    const int buffer = bufferEdit->text().trimmed().toInt(&bufferOk);
    // toInt fails on empty text and on numbers beyond int. If both fields fail, the day field gets
    // the focus.
    if (!dayOk || !bufferOk) {
        ShowMessage(IntegerRequiredText());
        (dayOk ? bufferEdit : dayEdit)->setFocus();
        return;
    }
    if (typeBox->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("客户类型不能为空"));
        return;
    }
    // Reached only after all checks, so a refused confirmation leaves rule unchanged. Any other
    // field of rule keeps its value.
    rule.protectdowncustomer = dealCheck->isChecked() ? 1 : 0;
    rule.protectday = days;
    rule.customertype = typeBox->currentText();
    rule.protectselfadd = selfAddCheck->isChecked() ? 1 : 0;
    rule.buffertime = buffer;
    rule.bufferstatus = stateBox->currentText();
    // currentIndex() is -1 when nothing is selected; that is stored as 0, the first entry.
    rule.expireto = std::max(expireBox->currentIndex(), 0);
    accept();
}
