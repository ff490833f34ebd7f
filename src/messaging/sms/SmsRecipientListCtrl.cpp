#include "messaging/sms/SmsRecipientListCtrl.h"

CSmsRecipientListCtrl::CSmsRecipientListCtrl(QWidget* parent) : CStripeListCtrl(parent) {}

void CSmsRecipientListCtrl::SetUpColumns()
{
    const QString headings[] = {QStringLiteral("序号"), QStringLiteral("发送状态"),
                                QStringLiteral("手机号码"), QStringLiteral("联系人姓名"),
                                QStringLiteral("公司名称")};
    for (int i = 0; i < 5; ++i)
        InsertColumn(i, headings[i], Qt::AlignLeft, 100);
    SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
}

void CSmsRecipientListCtrl::ShowList(const std::vector<SmsRecipientInfo>& recipients)
{
    m_shown = recipients;
    DeleteAllItems();
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const SmsRecipientInfo& r = m_shown[i];
        const int row = InsertItem(int(i), QString::number(i + 1));
        SetItemText(row, 1, r.status);
        SetItemText(row, 2, r.mobile);
        SetItemText(row, 3, r.contactName);
        SetItemText(row, 4, r.company);
    }
}
