/*
 * Loads and writes advances and records what uses them up. LoadAdvances reads the rows and has
 * their figures computed; LoadAdvance narrows it to one id, and the checks Untouched and Covers
 * build on that. A write that depends on those figures opens a transaction, reads the advance
 * afresh, writes, and commits last, so an early return leaves nothing committed. The caller's row
 * is updated only after the write has succeeded.
 */
#include "finance/AdvanceStore.h"

#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "finance/AdvanceDeductions.h"
#include "finance/ReceiptStore.h"

QString DirectDeductionCategory()
{
    return QStringLiteral("直接抵扣预收预付");
}

double AdvanceAmount(const PrePayShouInfo& advance)
{
    if (advance.inouttype == 0)
        return advance.preshoumoney;
    if (advance.inouttype == 1)
        return advance.prepaymoney;
    return 0.0;
}

int InsertPrePayShou(const PrePayShouInfo& row)
{
    return InsertRowReturningCount(row);
}

int UpdatePrePayShou(const PrePayShouInfo& row)
{
    return UpdateRow(row);
}

int DeletePrePayShou(int prepayshouid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from prepayshou where prepayshouid = ?"), {prepayshouid});
}

bool LoadAdvances(const SqlCondition& where, std::vector<PrePayShouInfo>* out)
{
    // Direct deductions share the table with the advances and would otherwise be listed as such.
    // The combined condition is used again for the sums, so they cover the same ids as the rows.
    const SqlCondition advances = SqlCondition{QStringLiteral("yewutype != 3"), {}} && where;
    // Stepped straight into the rows: a list of every advance is read without a result copy.
    std::vector<PrePayShouInfo> rows;
    if (!StepRowsInto(TableOf<PrePayShouInfo>().SelectSql() + advances.sql, advances.params, &rows))
        return false;
    for (PrePayShouInfo& a : rows) {
        a.deductedmoney = 0.0;
        a.deductiblemoney = AdvanceAmount(a);
    }
    // The caller's list is replaced only after this step, so a failed load leaves it as it was.
    if (!ComputeAdvanceDeductions(rows, advances))
        return false;
    *out = std::move(rows);
    return true;
}

bool LoadAdvance(int prepayshouid, PrePayShouInfo* out)
{
    std::vector<PrePayShouInfo> rows;
    if (!LoadAdvances({QStringLiteral("prepayshouid = ?"), {prepayshouid}}, &rows) || rows.empty())
        return false;
    *out = rows.front();
    return true;
}

bool StoreNewAdvance(PrePayShouInfo& advance)
{
    PrePayShouInfo row = advance;
    if (InsertPrePayShou(row) != 1)
        return false;
    // The id is read straight after the insert, before another insert can replace it.
    row.prepayshouid = static_cast<int>(GetLastInsertId());
    if (row.prepayshouid < 1)
        return false;
    row.deductedmoney = 0.0;
    row.deductiblemoney = AdvanceAmount(row);
    advance = row;
    return true;
}

namespace {

// The stored advance has nothing deducted (checked inside the caller's transaction).
AdvanceWrite Untouched(int prepayshouid)
{
    PrePayShouInfo stored;
    if (!LoadAdvance(prepayshouid, &stored))
        return AdvanceWrite::Failed;
    // Comparing whole cents keeps a tiny rounding remainder in the double from counting as a
    // deduction. Stored means here only that the write may go ahead; nothing has been written yet.
    return Money::FromDouble(stored.deductedmoney).Cents() != 0 ? AdvanceWrite::HasDeductions
                                                                : AdvanceWrite::Stored;
}

} // namespace

AdvanceWrite StoreChangedAdvance(PrePayShouInfo& advance)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return AdvanceWrite::Failed;
    if (const AdvanceWrite state = Untouched(advance.prepayshouid); state != AdvanceWrite::Stored)
        return state;
    // Commit runs only when exactly one row was changed; any other count returns with the
    // transaction uncommitted.
    if (UpdatePrePayShou(advance) != 1 || !transaction.Commit())
        return AdvanceWrite::Failed;
    advance.deductedmoney = 0.0;
    advance.deductiblemoney = AdvanceAmount(advance);
    return AdvanceWrite::Stored;
}

AdvanceWrite DeleteAdvance(int prepayshouid)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return AdvanceWrite::Failed;
    if (const AdvanceWrite state = Untouched(prepayshouid); state != AdvanceWrite::Stored)
        return state;
    if (DeletePrePayShou(prepayshouid) != 1 || !transaction.Commit())
        return AdvanceWrite::Failed;
    return AdvanceWrite::Stored;
}

namespace {

// What is left of the stored advance now covers `need`; `left` gets what is left.
DeductionWrite Covers(int prepayshouid, Money need, Money* left)
{
    PrePayShouInfo stored;
    if (!LoadAdvance(prepayshouid, &stored))
        return DeductionWrite::Failed;
    const Money remaining = Money::FromDouble(stored.deductiblemoney);
    if (left)
        *left = remaining;
    // Taking exactly what is left is allowed: with 500.00 left, a need of 500.00 passes and 500.01
    // gives BeyondLeft. By then `left` is already set, so the caller can name the remaining amount
    // when it is refused.
    return need <= remaining ? DeductionWrite::Stored : DeductionWrite::BeyondLeft;
}

} // namespace

DeductionWrite StoreDirectDeduction(const PrePayShouInfo& advance, PrePayShouInfo& deduction, Money* left)
{
    PrePayShouInfo row = deduction;
    // The customerid column holds the advance's id in a deduction row, and
    // ComputeAdvanceDeductions groups by it. Together with yewutype 3 it is what makes the row
    // count against this advance.
    row.customerid = advance.prepayshouid;
    row.compname = advance.compname;
    row.inouttype = advance.inouttype;
    row.yewutype = 3;
    row.prepayshoutype = DirectDeductionCategory();
    row.tradeid = 0;
    row.sellno.clear();
    row.prepayshouno.clear();
    // AdvanceAmount picks the column by inouttype, so the advance's kind must be copied in before
    // this. The opposite column is then zeroed, and the row carries an amount on one side only.
    const double amount = AdvanceAmount(row);
    (row.inouttype == 0 ? row.prepaymoney : row.preshoumoney) = 0.0;
    DbTransaction transaction;
    if (!transaction.ok())
        return DeductionWrite::Failed;
    // The amount is 0 or negative, so its negation is what must be covered: a row of -200.00 needs
    // 200.00 left.
    if (const DeductionWrite state = Covers(advance.prepayshouid, -Money::FromDouble(amount), left);
        state != DeductionWrite::Stored)
        return state;
    if (InsertPrePayShou(row) != 1)
        return DeductionWrite::Failed;
    row.prepayshouid = static_cast<int>(GetLastInsertId());
    if (row.prepayshouid < 1 || !transaction.Commit())
        return DeductionWrite::Failed;
    deduction = row;
    return DeductionWrite::Stored;
}

DeductionWrite StoreAdvanceDrawing(const PrePayShouInfo& advance, YingShouRecordInfo& record, Money* left)
{
    YingShouRecordInfo row = record;
    // The given advance replaces whatever advance the record named, so the one checked below is
    // also the one the stored record draws on.
    row.prepayrecordid = advance.prepayshouid;
    DbTransaction transaction;
    if (!transaction.ok())
        return DeductionWrite::Failed;
    if (const DeductionWrite state = Covers(advance.prepayshouid, Money::FromDouble(row.decpremoney), left);
        state != DeductionWrite::Stored)
        return state;
    if (!StoreYingShouRecord(row) || !transaction.Commit())
        return DeductionWrite::Failed;
    record = row;
    return DeductionWrite::Stored;
}
