#pragma once

#include "common/hooks/DialogHook.h"

#include <vector>

struct TransactionInfo;

// Dialogs served by the delivery module.

// The deliveries of one order (or its delivery plans when planMode), opened from the order list;
// the order comes back with its delivered state brought up to date.
DialogHook<void(TransactionInfo& order, bool planMode)>& OrderDeliveriesDialog();
// The delivered lines of one order ("发货明细").
DialogHook<void(const TransactionInfo& order)>& OrderDeliveryLinesDialog();

struct OutStorageBillInfo;
struct InStorageInfo;

// "未发货" of an out-storage bill booked for an order (the out-storage bill list): a new delivery
// of the bill's lines, prefilled with the bill's order and that order's customer, stored inside
// the editor's OK together with the order's delivered state and the bill's "已完成" (status 1),
// all or nothing. True when they were stored; false when it was cancelled.
DialogHook<bool(const OutStorageBillInfo& bill, const std::vector<InStorageInfo>& lines)>&
StockBillDeliveryDialog();
