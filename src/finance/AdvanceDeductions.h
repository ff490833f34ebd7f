#pragma once

#include "data/FinanceRows.h"
#include "data/SqlCondition.h"

#include <vector>

// How much of each advance has been used and how much is left. An advance's amount is its
// preshoumoney (received, inouttype 0) or prepaymoney (paid, 1). It is used up by the receipts
// and payments that drew decpremoney from it (prepayrecordid) and by its direct deductions
// (prepayshou rows with yewutype 3 whose customerid is the advance; their amounts are 0 or
// negative). deductedmoney = drawn − deductions, deductiblemoney = amount − deductedmoney, in
// whole cents. Two grouped queries over the advances that `which` selects (a condition on
// prepayshou rows, every value bound: a list passes the condition it loaded its rows with, so no
// id list is built); each given advance takes the figures of its id. False when a query failed:
// then the advances keep what they held.
bool ComputeAdvanceDeductions(std::vector<PrePayShouInfo>& advances, const SqlCondition& which);
// The same for exactly the given advances (selected by their ids).
bool ComputeAdvanceDeductions(std::vector<PrePayShouInfo>& advances);
