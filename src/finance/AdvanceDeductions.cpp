#include "finance/AdvanceDeductions.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "finance/BankAccountStore.h"

#include <cmath>
#include <map>

namespace {

// A sum in cents as the query rounded it.
Money Cents(const CSqliteRowView& row, int column)
{
    return Money::FromCents(static_cast<qint64>(std::llround(row.Float(column))));
}

} // namespace

bool ComputeAdvanceDeductions(std::vector<PrePayShouInfo>& advances)
{
    if (advances.empty())
        return true;
    std::vector<int> ids;
    for (const PrePayShouInfo& a : advances)
        ids.push_back(a.prepayshouid);
    return ComputeAdvanceDeductions(advances, IdInCondition(QStringLiteral("prepayshouid"), ids));
}

bool ComputeAdvanceDeductions(std::vector<PrePayShouInfo>& advances, const SqlCondition& which)
{
    if (advances.empty())
        return true;
    const QString chosen = QStringLiteral(" in (select prepayshouid from prepayshou where ") +
                           (which.isEmpty() ? QStringLiteral("1 = 1") : which.sql) + QStringLiteral(")");

    // Both sums are stepped as the engine groups them, keeping no result.
    std::map<int, Money> drawn;
    if (!g_localDb.StepQuery(
            QStringLiteral("select prepayrecordid as id, round(sum(decpremoney) * 100) as drawn "
                           "from yingshourecord where prepayrecordid != 0 and prepayrecordid") +
                chosen + QStringLiteral(" group by prepayrecordid"),
            which.params, [&drawn](const CSqliteRowView& row) { drawn[row.Int(0)] = Cents(row, 1); }))
        return false;

    std::map<int, std::pair<Money, Money>> direct;
    if (!g_localDb.StepQuery(
            QStringLiteral("select customerid as id, round(sum(preshoumoney) * 100) as shou, "
                           "round(sum(prepaymoney) * 100) as pay from prepayshou "
                           "where yewutype = 3 and customerid != 0 and customerid") +
                chosen + QStringLiteral(" group by customerid"),
            which.params, [&direct](const CSqliteRowView& row) {
                direct[row.Int(0)] = {Cents(row, 1), Cents(row, 2)};
            }))
        return false;

    for (PrePayShouInfo& a : advances) {
        const bool received = a.inouttype == 0;
        const Money amount = Money::FromDouble(received ? a.preshoumoney : a.prepaymoney);
        Money deductions;
        if (const auto d = direct.find(a.prepayshouid); d != direct.end())
            deductions = received ? d->second.first : d->second.second;
        Money deducted = -deductions;
        if (const auto r = drawn.find(a.prepayshouid); r != drawn.end())
            deducted += r->second;
        a.deductedmoney = deducted.ToDouble();
        a.deductiblemoney = (amount - deducted).ToDouble();
    }
    return true;
}
