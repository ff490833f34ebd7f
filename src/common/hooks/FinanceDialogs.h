#pragma once

#include "common/hooks/DialogHook.h"

#include <vector>

struct ColumnFieldInfo;
struct PayPlanInfo;
struct PurchaseInfo;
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
// The payments of one purchase, opened from the purchase list; the purchase comes back with its
// paid amounts and paid state brought up to date.
DialogHook<void(PurchaseInfo& purchase)>& PurchasePaymentsDialog();
// One payable plan ("付款计划"): a new plan (modify false; the caller fills in what it knows) or a
// change of a stored one. True on OK with the plan as edited and stored.
DialogHook<bool(PayPlanInfo& plan, bool modify)>& PayPlanDialog();
