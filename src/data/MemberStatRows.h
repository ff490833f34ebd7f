#pragma once

#include "data/Money.h"
#include "data/StoredAmountSum.h"

#include <QString>

// One member's appraisal figures, or one day's figures of one member.
struct MemberStatInfo
{
    int memberId = 0;                 // 0 for "无销售人员" and in the per-day entries
    QString name;                     // empty in the per-day entries
    int newCustomers = 0;             // 发展新客户数目
    int dealCount = 0;                // 成交客户数目
    StoredAmountSum dealAmount;       // 成交额: the deals' stored amounts as they show
    MoneySum receivedAmount;          // 已收账款: 成交额 less 未收账款, as both are shown
    StoredAmountSum unreceivedAmount; // 未收账款: what each unpaid deal owes, as its row shows it

    // The received amount of the figures as they are now.
    void UpdateReceived() { receivedAmount = dealAmount.Rounded() - unreceivedAmount.Rounded(); }
    int unsentContracts = 0; // 未发合同
    int spareCount = 0;      // never counted up
    int contactCount = 0;    // 联系客户次数
};
