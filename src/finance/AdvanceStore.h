#pragma once

#include "data/FinanceRows.h"
#include "data/Money.h"
#include "data/SqlCondition.h"

#include <vector>

// Advances received (预收, inouttype 0) and paid (预付, 1) and what uses them up: the receipts
// and payments that draw on them (yingshourecord.prepayrecordid, decpremoney) and the direct
// deductions (prepayshou rows with yewutype 3 whose customerid is the advance). Every value is
// bound; every write that depends on what is left of an advance checks it again, in cents,
// inside the write's transaction.

// What a direct deduction row says in its category.
QString DirectDeductionCategory(); // "直接抵扣预收预付"

// The amount of an advance: preshoumoney when received, prepaymoney when paid, else 0.
double AdvanceAmount(const PrePayShouInfo& advance);

// The row writes of prepayshou (the computed amounts are never stored). The rows changed.
int InsertPrePayShou(const PrePayShouInfo& row);
int UpdatePrePayShou(const PrePayShouInfo& row);
int DeletePrePayShou(int prepayshouid);

// The advances (never direct deductions) of a condition on prepayshou, in the database's order,
// each with what has been deducted from it and what is left, summed over the same condition.
// False when a query failed.
bool LoadAdvances(const SqlCondition& where, std::vector<PrePayShouInfo>* out);
// One stored advance with its figures; false when there is none (or a query failed).
bool LoadAdvance(int prepayshouid, PrePayShouInfo* out);

enum class AdvanceWrite
{
    Stored,
    HasDeductions, // something already drew on the advance: nothing was written
    Failed,        // nothing was written
};

// A new advance: inserted, with its id, nothing deducted and its whole amount left.
bool StoreNewAdvance(PrePayShouInfo& advance);
// A changed advance, refused when the stored advance has deductions now (whatever the list
// showed); its figures are then its amount and 0.
AdvanceWrite StoreChangedAdvance(PrePayShouInfo& advance);
// Deletes an advance, refused when it has deductions now.
AdvanceWrite DeleteAdvance(int prepayshouid);

enum class DeductionWrite
{
    Stored,
    BeyondLeft, // more than what is left of the advance now: nothing was written
    Failed,     // nothing was written
};

// A direct deduction of the advance (its amount 0 or negative in the advance's own amount
// column): stored with the advance's id, name and kind and yewutype 3. `left` is what was left of
// the advance before it.
DeductionWrite StoreDirectDeduction(const PrePayShouInfo& advance, PrePayShouInfo& deduction,
                                    Money* left = nullptr);
// A receipt or payment drawing its decpremoney from the advance: stored, with the paid state of
// the order or purchase it names, in one transaction.
DeductionWrite StoreAdvanceDrawing(const PrePayShouInfo& advance, YingShouRecordInfo& record,
                                   Money* left = nullptr);
