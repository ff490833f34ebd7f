#pragma once

#include "data/CustomerRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CCustomerList;
class QMenu;
class QWidget;
class ReportRecord;

// The row commands of a customer list, shared by the customer view and the customer search
// window: each works on the list's selected rows and shows the list's designed messages; the
// owner refreshes its count line afterwards.

// The selected customers in ascending row order; false after "请选择" when nothing is selected,
// or when the test refused one (the test sees the customer as CCustomerList::CheckedInfoOf gives
// it: nothing more is read for it).
bool SelectedListCustomers(CCustomerList* list, std::vector<ReportRecord*>* records,
                           const std::function<bool(const CustomerInfo&)>& test = {});

// Writes of a command over many customers, in one transaction: `write` (one statement over a
// set of ids, giving the ids it wrote) over all of them at once; when the database refuses that
// (one customer's row refuses it), one customer at a time in the order given, so that the others
// are written, stopping at the first refused when `stopAtRefusal`. The ids written in *written
// (customers gone from the table are not); false when one was refused or nothing could be
// stored.
bool WriteCustomersInSets(const std::vector<int>& ids, bool stopAtRefusal,
                          const std::function<bool(const std::vector<int>&, std::vector<int>*)>& write,
                          std::vector<int>* written);

// Sets the columns (real columns of customers) to the values, one per column, for the customers
// of the records in row order (WriteCustomersInSets, stopping at a refused one); the records then
// show their customers as stored (CCustomerList::ShowStored: the rows of customers gone from the
// table leave the list, so the records must not be used after). False when a customer was not
// written: after "该客户已被删除" when every one not written is gone from the table, else after
// "修改客户数据失败".
bool WriteRecordsColumns(CCustomerList* list, const std::vector<ReportRecord*>& records,
                         const QStringList& columns, const QStringList& values);

// The rows of one customer show it as stored now (CCustomerList::ShowStored); false when they
// do not: after "该客户已被删除" when it is gone from the table (its rows left the list), or
// after the failed query.
bool ShowStoredCustomer(CCustomerList* list, int customerid);

// "删除客户": asks, then deletes each selected customer with its contact persons. True when the
// rows may have changed.
bool DeleteSelectedCustomers(CCustomerList* list);

// "批量修改列": adds one entry per choice column (listctrlcolumnsid + commandBase) of the entries.
void AddBatchColumnMenu(QMenu* menu, const std::vector<CustomerColumnInfo>& entries, int commandBase);
// Runs the batch command (the value chooser, then the change); false when it is none of the entries.
bool RunBatchColumnCommand(CCustomerList* list, const std::vector<CustomerColumnInfo>& entries, int command,
                           int commandBase, QWidget* parent);
// Writes the value into the column of every selected customer the user may change.
bool BatchModifyCustomerColumn(CCustomerList* list, const QString& value, const QString& column);

// "指派领用人": the owner chooser, then the new owner within his protection limit.
bool AssignCustomerOwner(CCustomerList* list, QWidget* parent);
// Writes the owner of the records in row order, within the protection limit of the owner when
// limited; false when the limit or the database stopped it.
bool WriteCustomerOwners(CCustomerList* list, const std::vector<ReportRecord*>& records, const QString& owner,
                         bool limited);

// Whether the user may export customers (else the refusal is shown).
bool MayExportCustomers();
// Exports the records as customers or as their contact persons, as the user chooses.
void ExportCustomerRecords(CCustomerList* list, const std::vector<ReportRecord*>& records, QWidget* parent);
