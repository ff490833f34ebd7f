#pragma once

#include "data/StoredAmountSum.h"

#include <QString>

class ReportRecord;

// What every list of orders (the order list, the customer's order tab) shows alike.

// The delivery, payment and audit cells of an order row as links: plain once delivered
// ("已完成") or paid ("已收款"), red while not; the audit ("未提交审核") always red.
void MarkOrderStateLinks(ReportRecord* record);

// The totals of the orders shown: their totals and received amounts each summed as stored and
// rounded once, and what is outstanding the sum of what each order owes as its row shows it
// (TransactionLeftToReceive). Two paid orders of 1220.245 and 10.125 owe 0.00, though their
// totals, 1230.37, and what was received, 1230.38, differ by a cent.
struct OrderListTotals
{
    StoredAmountSum total;
    StoredAmountSum received;
    MoneySum outstanding;

    void Add(double doneprice, double areadyrecvprice);
};

// The totals line: "总金额: %.2f, 已收金额: %.2f, 未收金额: %.2f".
QString OrderTotalsText(const OrderListTotals& totals);

// The export right of order lists; says "你没有权限导出成交客户数据到Excel" and returns false
// without it.
bool CheckOrderExportRight();
