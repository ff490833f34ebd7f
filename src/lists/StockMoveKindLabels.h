#pragma once

#include <QStringList>

// The labels of the stock movement kinds, by kind (StockMoveKind): "入库", "出库", "调入", "调出",
// "借入", "借出", "采购入库", "订单出库", "盘盈", "盘亏".
const QStringList& StockMoveKindLabels();
