#include "finance/AdvanceDeductions.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "finance/BankAccountStore.h"

#include <cmath>
#include <map>

namespace {

Money CentsField(const QString& column)
{
    double cents = 0.0;
    g_localDb.GetFloatField(column, &cents);
    return Money::FromCents(static_cast<qint64>(std::llround(cents)));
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

    if (!g_localDb.ExecQuery(
            QStringLiteral("select prepayrecordid as id, round(sum(decpremoney) * 100) as drawn "
                           "from yingshourecord where prepayrecordid != 0 and prepayrecordid") +
                chosen + QStringLiteral(" group by prepayrecordid"),
            which.params))
        return false;
    std::map<int, Money> drawn;
    for (int i = 0; i < g_localDb.GetRowCount(); ++i, g_localDb.NextRow()) {
        int id = 0;
        g_localDb.GetIntField(QStringLiteral("id"), &id);
        drawn[id] = CentsField(QStringLiteral("drawn"));
    }

    if (!g_localDb.ExecQuery(
            QStringLiteral("select customerid as id, round(sum(preshoumoney) * 100) as shou, "
                           "round(sum(prepaymoney) * 100) as pay from prepayshou "
                           "where yewutype = 3 and customerid != 0 and customerid") +
                chosen + QStringLiteral(" group by customerid"),
            which.params))
        return false;
    std::map<int, std::pair<Money, Money>> direct;
    for (int i = 0; i < g_localDb.GetRowCount(); ++i, g_localDb.NextRow()) {
        int id = 0;
        g_localDb.GetIntField(QStringLiteral("id"), &id);
        direct[id] = {CentsField(QStringLiteral("shou")), CentsField(QStringLiteral("pay"))};
    }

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
