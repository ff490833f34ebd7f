/*
 * Gives order lists their shared status links, totals line and export check.
 */
#include "sales/OrderStateLinks.h"

#include "data/CurrentUser.h"
#include "data/SalesHelpers.h"
#include "lists/MessageRecordTransaction.h"
#include "platform/Dialogs.h"

void MarkOrderStateLinks(ReportRecord* record)
{
    // A null record or one of another type fails the cast and is left as it is.
    if (auto* row = dynamic_cast<CMessageRecordTransaction*>(record))
        row->ShowStateLinks();
}

void OrderListTotals::Add(double doneprice, double shownReceived)
{
    total += doneprice;
    received += shownReceived;
    outstanding += TransactionLeftToReceive(doneprice, shownReceived);
}

QString OrderTotalsText(const OrderListTotals& totals)
{
    return QStringLiteral("总金额: %1, 已收金额: %2, 未收金额: %3")
        .arg(totals.total.Text(), totals.received.Text(), totals.outstanding.Text());
}

bool CheckOrderExportRight()
{
    // The message appears only on refusal, so a caller has nothing to add on false.
    if (HasRight(&RightsInfo::exportTransactions))
        return true;
    ShowMessage(QStringLiteral("你没有权限导出成交客户数据到Excel"));
    return false;
}
