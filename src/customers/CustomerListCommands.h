#pragma once

#include "data/CustomerRows.h"

#include <QString>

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
// or when the test refused one.
bool SelectedListCustomers(CCustomerList* list, std::vector<ReportRecord*>* records,
                           const std::function<bool(const CustomerInfo&)>& test = {});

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
