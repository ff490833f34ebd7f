#pragma once

#include "data/MemberStatRows.h"
#include "data/SqlCondition.h"
#include "data/TeamRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The seller value of a deal, customer or contact without salesperson, appraised as an entry of
// its own.
inline constexpr char16_t kNoSellerName[] = u"无销售人员";

// One member's appraisal over a period: the member's figures, every day of the period (zero
// days included, keyed "yyyy-MM-dd") and the deals counted, in the order they were read.
struct MemberAppraisal
{
    MemberStatInfo total;
    std::map<QString, MemberStatInfo> daily;
    std::vector<int> transactions;
};

// The members the current user may appraise (those whose deals he may see), in table order.
// False when the members could not be read (the caller shows "查询数据库 members失败").
bool LoadAppraisalMembers(std::vector<MemberInfo>& out);

// The figures of one seller name for the days from..to (both whole days included): deals by
// donetime, new customers by addtime, contacts by addtime. Only unpaid deals (ispaid 0) add to
// the unreceived amount, each what it owes as the order list shows it (TransactionLeftToReceive),
// on the member and on its day alike, so the days add up to the member.
// A from after to gives zeros and no days. A failed query leaves its figures at zero.
MemberAppraisal ComputeMemberAppraisal(const QString& name, const QDate& from, const QDate& to);

// The same for several seller names at once, one line per name in order: each table is read
// once for all of them. A name listed again gets the figures of its first entry.
std::vector<MemberAppraisal> ComputeMembersAppraisal(const QStringList& names, const QDate& from,
                                                     const QDate& to);
