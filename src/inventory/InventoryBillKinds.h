#pragma once

#include "data/InventoryRows.h"

#include <QString>

#include <vector>

// The bill kinds of the inventory module as the forms and the settings file number them.
constexpr int kPrintOutStorage = 4;
constexpr int kPrintInStorage = 8;

// The bill field of the printed quantity total ("数目合计").
inline const QString kQuantityTotalField = QStringLiteral("quantitytotal");
// The printed quantity total of stock lines (innum, or outnum when `outgoing`): their sum when
// they are all in one unit; empty when the units differ, as boxes and pieces add up to nothing.
QString StockQuantityTotalText(const std::vector<InStorageInfo>& lines, bool outgoing);

// Registers the two kinds with the print kit (common/BillKinds.h); RegisterInventoryModule calls it.
void RegisterInventoryBillKinds();
