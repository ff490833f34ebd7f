#pragma once

#include "data/StoredAmountSum.h"

#include <QString>

class ReportRecord;

// What every list of orders (the order list, the customer's order tab) shows alike.

// The delivery, payment and audit cells of an order row as links: plain once delivered
// ("已完成") or paid ("已收款"), red while not; the audit ("未提交审核") always red.
void MarkOrderStateLinks(ReportRecord* record);

// The totals line of the orders shown: the sums of the orders' stored amounts, each rounded once;
// the outstanding amount is the total less what was received, as the two are shown.
QString OrderTotalsText(const StoredAmountSum& total, const StoredAmountSum& received);

// The export right of order lists; says "你没有权限导出成交客户数据到Excel" and returns false
// without it.
bool CheckOrderExportRight();
