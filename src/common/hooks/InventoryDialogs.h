#pragma once

#include "common/hooks/DialogHook.h"
#include "data/InventoryRows.h"

#include <QString>

#include <vector>

// Dialogs served by the inventory module.

// What the in-storage bill editor ("入库单") is given and gives back.
struct InStorageBillEdit
{
    InStorageBillInfo bill;           // in and out
    std::vector<InStorageInfo> lines; // in and out
    QString addPerson;                // "填单人"
    QString linkedPurchase;           // "关联采购"
    bool storedBill = false;          // a bill already stored (only then may it be changed)
    bool viewOnly = false;            // hides "直接入库", "修改" and "提交库管入库"
    bool fixedLines = false;          // the goods of another bill: products and quantities as given
    bool stockedIn = false;           // out: ended with "直接入库" (else "提交库管入库")
};

// What the out-storage bill editor ("出库单") is given and gives back.
struct OutStorageBillEdit
{
    OutStorageBillInfo bill;          // in and out (the status it chose)
    std::vector<InStorageInfo> lines; // in and out (quantities in outnum)
    bool storedBill = false;
    bool viewOnly = false;   // hides "直接出库", "修改" and "提交库管出库"
    bool stockedOut = false; // out: ended with "直接出库" (else "提交库管出库")
};

// The stock bill editors, opened by products, sales and purchase features. True on OK; the
// caller stores what comes back.
DialogHook<bool(InStorageBillEdit& edit)>& InStorageBillDialog();
DialogHook<bool(OutStorageBillEdit& edit)>& OutStorageBillDialog();
