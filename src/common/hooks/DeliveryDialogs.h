#pragma once

#include "common/hooks/DialogHook.h"

struct TransactionInfo;

// Dialogs served by the delivery module.

// The deliveries of one order (or its delivery plans when planMode), opened from the order list;
// the order comes back with its delivered state brought up to date.
DialogHook<void(TransactionInfo& order, bool planMode)>& OrderDeliveriesDialog();
// The delivered lines of one order ("发货明细").
DialogHook<void(const TransactionInfo& order)>& OrderDeliveryLinesDialog();
