#pragma once

#include "data/CustomerRows.h"

#include <QString>

// Writes and look-ups of customers, contact persons and the protection rules. Writes return
// the rows changed (0 on failure); the new row's id is GetLastInsertId() right after an insert.
// Look-ups run their own query and so replace the current result of g_localDb.

int InsertCustomer(const CustomerInfo& info);
// Writes every column but the id, recentcontent and recentresult included.
int UpdateCustomer(const CustomerInfo& info);
int DeleteCustomer(int customerid);
// The customer of an order (transactionlog row); the empty record (customerid 0) when the order
// or its customer does not exist.
CustomerInfo LoadCustomerOfTransaction(int transactionid);

// True when the customer is stored now (another member may have deleted it since it was read).
bool IsCustomerStored(int customerid);
int InsertContactor(const ContactorInfo& info);
// Adds the person only while its customer is stored (another member may have deleted it since
// the editor opened): 1 when added, 0 when the customer is gone or the write failed.
int InsertContactorOfStoredCustomer(const ContactorInfo& info);

// The memberright of the one member of that name; 0 when there is none or several.
int GetMemberRightByName(const QString& name);
// The rightname of the one right with that id; empty when there is none or several.
QString GetRightName(int rightid);

// The customers of a type that a member owns (seller) and that count towards his protection
// limit: never those in state "成交客户", nor those in excludedState (when not empty), nor, with
// excludeOwnAdded, those he entered himself (processor). 0 when the query fails.
int CountProtectedCustomers(const QString& customertype, int excludeOwnAdded, const QString& seller,
                            const QString& excludedState);

// The protection rule of a customer type; the default rule when there is none.
ProtectDayInfo LoadProtectCustomerDay(const QString& customertype);
