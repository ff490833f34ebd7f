#pragma once

#include "common/hooks/DialogHook.h"

#include <vector>

struct ColumnFieldInfo;
struct TransactionInfo;

// Dialogs served by the finance module.

// The receipts of one order ("收款列表"), opened from the order list; the order comes back with
// its received amounts and paid state brought up to date.
DialogHook<void(TransactionInfo& order)>& OrderReceiptsDialog();
// The receivable plans of one order ("收款计划").
DialogHook<void(const TransactionInfo& order)>& OrderReceivablePlansDialog();
// "额外成本与收入": the other costs and incomes of order lines (each entry's caption, shown flag
// and its category "成本" or "收入"), opened by the order editor. True on OK with the entries as
// edited; the caller stores them.
DialogHook<bool(std::vector<ColumnFieldInfo>& columns)>& OtherCostColumnsDialog();
