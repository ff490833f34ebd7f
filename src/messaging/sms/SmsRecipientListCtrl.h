#pragma once

#include "common/hooks/MessagingDialogs.h"
#include "lists/StripeListCtrl.h"

#include <vector>

// The recipient list of the mass SMS: shows its own copy of a list, one row per recipient
// ("序号", "发送状态", "手机号码", "联系人姓名", "公司名称").
class CSmsRecipientListCtrl : public CStripeListCtrl
{
    Q_OBJECT

public:
    explicit CSmsRecipientListCtrl(QWidget* parent = nullptr);

    void SetUpColumns();
    // Copies the list and shows it.
    void ShowList(const std::vector<SmsRecipientInfo>& recipients);
    const std::vector<SmsRecipientInfo>& Shown() const { return m_shown; }

private:
    std::vector<SmsRecipientInfo> m_shown;
};
