#pragma once

#include "data/DeliveryRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDate>
#include <QString>

#include <vector>

class ReportControl;
class ReportRecord;
class QWidget;

// What the lists of delivery bills share (the delivery list and the deliveries of one order).

// A list with link cells: markup on, the selected rows drawn as every list with links draws them.
void ShowLinkedRows(ReportControl* list);

// The 21 columns of a bill list, in definition order.
std::vector<ReportColumnInfo> DeliveryBillColumns();
// Adds the bill's row; a bill without delivery time shows the "确认发货" link in its time cell.
ReportRecord* AddDeliveryRecord(ReportControl* list, const DeliveryInfo& bill);
// Rewrites a row from the bill (the link again when it is pending).
void SetDeliveryRecord(ReportRecord* record, const DeliveryInfo& bill);
// The bill row the list has selected: the focused row when it is selected, else the first row
// selected; null when no bill row is selected (as after every refill).
ReportRecord* SelectedDeliveryRecord(const ReportControl* list);
// The bill a row shows (empty for another record).
DeliveryInfo DeliveryOfRecord(const ReportRecord* record);

// Opens the stored bill in the delivery editor (as a plan when it is pending) and stores what
// comes back; true with the stored bill when it was stored.
bool ModifyDeliveryBill(QWidget* parent, DeliveryInfo& bill);
// Opens a stored bill in the delivery editor to look at it; nothing is stored.
void ViewDeliveryBill(QWidget* parent, int deliveryid);

// "指派售后人员": the member chooser, then the customers of the rows to the chosen member (shared
// with their seller first when ticked). Refused without the right with "你没有权限指定领用人".
void AssignCustomersToAfterSalesPerson(QWidget* parent, const std::vector<int>& customerIds);

// The day text of a picker's date for the SQL (a stored day's first ten characters compare).
QString DeliveryListDay(const QDate& day);
