/*
 * Edits a copy of one SMS recipient in a form. The constructor fills the fields from the copy and
 * OnOK writes them back into it once a mobile number is given, so the caller reads recipient after
 * an accepted dialog, while cancelling leaves it as it was passed in.
 */
#include "messaging/sms/DialogRecvMsgContactorInfo.h"

#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CDialogRecvMsgContactorInfo::CDialogRecvMsgContactorInfo(const SmsRecipientInfo& info, QWidget* parent)
    : QDialog(parent), recipient(info)
{
    setWindowTitle(QStringLiteral("收信人信息"));
    auto* form = new QFormLayout(this);
    auto edit = [&](const QString& label, const QString& value) {
        auto* e = new QLineEdit(value, this);
        e->setMinimumWidth(240);
        form->addRow(label, e);
        return e;
    };
    contactEdit = edit(QStringLiteral("联系人姓名："), recipient.contactName);
    companyEdit = edit(QStringLiteral("单位名称："), recipient.company);
    mobileEdit = edit(QStringLiteral("手机："), recipient.mobile);
    expressCompanyEdit = edit(QStringLiteral("物流公司："), recipient.expressCompany);
    expressNumberEdit = edit(QStringLiteral("物流单号："), recipient.expressNumber);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogRecvMsgContactorInfo::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDialogRecvMsgContactorInfo::OnOK()
{
    // The trimmed text is tested, so a number of blanks alone is refused as well; the dialog stays
    // open with its entries.
    if (mobileEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("手机号码不能为空"));
        return;
    }
    // The other fields come through from the copy: a recipient already sent to keeps that status
    // after an edit and does not become unsent again.
    recipient.contactName = contactEdit->text().trimmed();
    recipient.company = companyEdit->text().trimmed();
    recipient.mobile = mobileEdit->text().trimmed();
    recipient.expressCompany = expressCompanyEdit->text().trimmed();
    recipient.expressNumber = expressNumberEdit->text().trimmed();
    accept();
}
