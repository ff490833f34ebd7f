/*
 * Holds the ten movement labels in one list built on the first call; the index is the kind's
 * number.
 */
#include "lists/StockMoveKindLabels.h"

const QStringList& StockMoveKindLabels()
{
    static const QStringList labels{
        QStringLiteral("入库"),     QStringLiteral("出库"),     QStringLiteral("调入"),
        QStringLiteral("调出"),     QStringLiteral("借入"),     QStringLiteral("借出"),
        QStringLiteral("采购入库"), QStringLiteral("订单出库"), QStringLiteral("盘盈"),
        QStringLiteral("盘亏"),
    };
    return labels;
}
