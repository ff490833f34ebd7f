#pragma once

#include "data/StoredAmountSum.h"

#include <QString>

class ReportRecord;

// What every list of orders (the order list, the customer's order tab) shows alike.

// The delivery, payment and audit cells of an order row as links: plain once delivered
// ("已完成") or paid ("已收款"), red while not; the audit ("未提交审核") always red.
void MarkOrderStateLinks(ReportRecord* record);

// The totals of the orders shown: the sums of what their rows show, their totals and received
// amounts each the sum of the rows' cents, and what is outstanding the sum of what each order owes
// as its row shows it (TransactionLeftToReceive), so the line subtracts: two paid orders of
// 1220.245 and 10.125 show 1230.38 (1220.25 + 10.13) and owe 0.00.
struct OrderListTotals
{
    StoredAmountSum total;
    StoredAmountSum received;
    MoneySum outstanding;

    // An order's total and what it received as its row shows it (TransactionInfo::received).
    void Add(double doneprice, double shownReceived);
};

// The totals line: "总金额: %.2f, 已收金额: %.2f, 未收金额: %.2f".
QString OrderTotalsText(const OrderListTotals& totals);

// The export right of order lists; says "你没有权限导出成交客户数据到Excel" and returns false
// without it.
bool CheckOrderExportRight();
