/*
 * Edits one recipient record in a three-field form: each showing copies the record into the
 * fields, and only a confirmed entry that passes the address check is copied back, so a cancelled
 * dialog leaves the record as it was given.
 */
#include "messaging/mail/DialogRecvMailInfo.h"

#include "messaging/mail/MailTexts.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogRecvMailInfo::CDialogRecvMailInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("收件人信息"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nameEdit = new QLineEdit(this);
    companyEdit = new QLineEdit(this);
    addressEdit = new QLineEdit(this);
    nameEdit->setMinimumWidth(260);
    form->addRow(QStringLiteral("收件人："), nameEdit);
    form->addRow(QStringLiteral("单位名称："), companyEdit);
    form->addRow(QStringLiteral("电子邮件："), addressEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Wired to OnOK rather than to QDialog::accept, so a refused address can keep the window open.
    connect(ok, &QPushButton::clicked, this, &CDialogRecvMailInfo::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogRecvMailInfo::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogRecvMailInfo::OnInitDialog()
{
    nameEdit->setText(recipient.contactName);
    companyEdit->setText(recipient.company);
    addressEdit->setText(recipient.address);
}

void CDialogRecvMailInfo::OnOK()
{
    // Only the "@" is asked for here; CDialogSendMail applies its stricter test when the mail is
    // sent. Returning without accept() keeps the window and the typed text.
    if (!addressEdit->text().contains(QLatin1Char('@'))) {
        ShowMessage(MailAddressFormatText());
        return;
    }
    recipient.contactName = nameEdit->text();
    recipient.company = companyEdit->text();
    recipient.address = addressEdit->text();
    accept();
}
