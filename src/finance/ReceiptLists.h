#pragma once

#include "data/FinanceRows.h"
#include "data/Money.h"
#include "data/SqlCondition.h"
#include "data/StoredAmountSum.h"
#include "lists/ReportColumnInfo.h"
#include "lists/ShownRows.h"

#include <QString>
#include <QStringList>

#include <vector>

class CMyReport;
class ReportRecord;

// What the lists of receipts and payments share: the seventeen columns, the row's record read
// back, the totals.

// The columns of the receipt lists; the payments of a purchase name the handler "对应人员".
std::vector<ReportColumnInfo> ReceiptColumns(const QString& handlerCaption = QStringLiteral("经办人"));

// The receipt or payment of a list row; false for a row without one.
bool ReceiptOfRow(ReportRecord* record, YingShouRecordInfo* out);
// The first selected row's receipt or payment; false when none is selected.
bool SelectedReceipt(CMyReport* list, ReportRecord** record, YingShouRecordInfo* out);

struct ReceiptSums
{
    int count = 0;
    StoredAmountSum income;  // inmoneyrecord, as stored
    StoredAmountSum expense; // outmoneyrecord
};
ReceiptSums SumReceipts(const std::vector<YingShouRecordInfo>& rows);
// The rows the list shows now (their income and expense cells).
ReceiptSums SumShownReceipts(const CMyReport* list);
// The condition of a finance list's navigation: its kind column equal to `kind` (-1: any) and its
// category column one of `categories` (none: any), every value bound.
SqlCondition KindAndCategories(const QString& kindColumn, int kind, const QString& categoryColumn,
                               const QStringList& categories);

// "数目: %d, 总收入: %.2f, 总支出: %.2f, 盈亏: %.2f".
QString IncomeExpenseText(const ReceiptSums& sums);

// Lists the loaded receipts and payments anew; their status line.
QString FillReceiptList(CMyReport* list, ShownRows<YingShouRecordInfo>& records);
// Shows the list's rows after one was added, changed or removed; the status line of what it shows.
QString RefreshReceiptList(CMyReport* list);
