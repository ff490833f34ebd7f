/*
 * Works out how much of each advance is used up and how much is left. Two grouped queries fill
 * maps keyed by advance id, one with the amounts drawn by receipts and payments, one with the
 * direct deductions, and a last loop joins them to the given rows. Both queries finish before a
 * row is touched, which is what keeps the rows intact on failure.
 */
#include "finance/AdvanceDeductions.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/StoredAmountSum.h"
#include "finance/BankAccountStore.h"

#include <map>

namespace {

// A sum the query made with amountsumexact.
StoredAmountSum SumOf(const CSqliteRowView& row, int column)
{
    // A text that FromExactText cannot read counts as an empty sum and does not fail the query.
    const QByteArray text = row.Text(column).toLatin1();
    return StoredAmountSum::FromExactText(std::string_view(text.constData(), size_t(text.size())))
        .value_or(StoredAmountSum());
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
    // The condition is written in columns of prepayshou, so it goes into a subselect that also
    // works inside the query on yingshourecord. It occurs once in each query, which is why each
    // binds which.params once.
    const QString chosen = QStringLiteral(" in (select prepayshouid from prepayshou where ") +
                           (which.isEmpty() ? QStringLiteral("1 = 1") : which.sql) + QStringLiteral(")");

    // Both sums are stepped as the engine groups them, keeping no result.
    std::map<int, StoredAmountSum> drawn;
    if (!g_localDb.StepQuery(
            QStringLiteral("select prepayrecordid as id, amountsumexact(decpremoney) as drawn "
                           "from yingshourecord where prepayrecordid != 0 and prepayrecordid") +
                chosen + QStringLiteral(" group by prepayrecordid"),
            which.params, [&drawn](const CSqliteRowView& row) { drawn[row.Int(0)] = SumOf(row, 1); }))
        return false;

    // The first sum of a pair is the received column, the second the paid one; the advance's
    // inouttype picks between them below.
    std::map<int, std::pair<StoredAmountSum, StoredAmountSum>> direct;
    if (!g_localDb.StepQuery(QStringLiteral("select customerid as id, amountsumexact(preshoumoney) as shou, "
                                            "amountsumexact(prepaymoney) as pay from prepayshou "
                                            "where yewutype = 3 and customerid != 0 and customerid") +
                                 chosen + QStringLiteral(" group by customerid"),
                             which.params, [&direct](const CSqliteRowView& row) {
                                 direct[row.Int(0)] = {SumOf(row, 1), SumOf(row, 2)};
                             }))
        return false;

    for (PrePayShouInfo& a : advances) {
        const bool received = a.inouttype == 0;
        const Money amount = Money::FromDouble(received ? a.preshoumoney : a.prepaymoney);
        // What was deducted, directly (stored negative) and by receipts and payments, is one sum
        // of the cents the stored amounts show; what is left is the amount less it, as both are shown.
        StoredAmountSum deductions;
        if (const auto d = direct.find(a.prepayshouid); d != direct.end())
            deductions = received ? d->second.first : d->second.second;
        // Turning the sign makes both kinds add up: for an advance of 1000.00, a direct row of
        // -200.00 and 300.00 drawn give 500.00 deducted and 500.00 left. An id found in neither
        // map has 0 deducted.
        StoredAmountSum deducted = -deductions;
        if (const auto r = drawn.find(a.prepayshouid); r != drawn.end())
            deducted += r->second;
        a.deductedmoney = deducted.ToDouble();
        a.deductiblemoney = (MoneySum(amount) - deducted.Rounded()).ToDouble();
    }
    return true;
}
