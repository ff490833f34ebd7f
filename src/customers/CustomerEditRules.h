#pragma once

#include "data/CustomerRows.h"

#include <QString>
#include <QStringList>

#include <vector>

// The rules of the customer editor that need no window: the checks of the column catalogue, the
// right to change another member's customer, the primary contact person's name, storing a
// confirmed customer and writing the catalogue. The editor (CCustomerEdit) and the customer list
// call them; each returns what failed, so the caller shows the message.

// The value of a customers column in the record (by the column's name, ignoring case), amounts
// as "%.2f"; empty for a name the record has no field of.
QString CustomerFieldText(const CustomerInfo& customer, const QString& column);
// Sets the text field of that column; false when the record has no text field of that name.
bool SetCustomerFieldText(CustomerInfo* customer, const QString& column, const QString& text);

// The customer catalogue rows (listctrlcolumns) as fields of the placed form, and a field back
// as a row: id, shown flag, built-in and own caption, column, type, the required and unique
// flags and what the form keeps in memory (item index, control ids and rectangles). The query
// flag is the lists', not the form's: a row made from a field has it 0 (the form never writes it).
std::vector<ColumnFieldInfo> CustomerColumnFields(const std::vector<CustomerColumnInfo>& rows);
CustomerColumnInfo CustomerColumnRow(const ColumnFieldInfo& field);

// The checks of the catalogue, in the catalogue's order, stopping at the first refusal. Only
// shown fields that sit on the form (contentId != 0) are checked; their value is the record's,
// trimmed. Required: "%s不能为空". Unique (non-empty values only, the customer ownId excluded
// when it is above 0): "查询数据库 customers失败" when the look-up fails,
// "%s：%s，已经存在数据库中,\r\n为了防止重复添加请核查" when another customer holds it.
// Returns the message, empty when every rule passes.
QString CheckCustomerFields(const std::vector<ColumnFieldInfo>& fields, const CustomerInfo& customer,
                            int ownId);
// The same over the catalogue rows as stored.
QString CheckCustomerFields(const std::vector<CustomerColumnInfo>& fields, const CustomerInfo& customer,
                            int ownId);

// Whether the logged-in member may change a customer of that owner: his own (the names equal
// ignoring case), or with the right to change other members' customers, or as administrator. A
// customer of the public pool (no owner) only the administrator changes.
bool MayModifyCustomer(const QString& seller);
// The refusal when MayModifyCustomer says no: "只有管理员有权修改共享客户" for a customer of
// the public pool, else "你没有权限修改他人的客户数据".
QString ModifyCustomerRefusedText(const QString& seller);
QString NoRightToModifyOthersText();       // "你没有权限修改他人的客户数据"
QString PublicCustomerModifyRefusedText(); // "只有管理员有权修改共享客户"

// The primary contact person of the customer takes the name. False when the statement fails (a
// customer without a primary contact person is no failure).
bool UpdatePrimaryContactorName(const QString& name, int customerId);

// Stores what an editor changed of a stored customer (after.customerid), all or nothing: only
// the columns whose values differ from `before` (the customer as the editor showed it), so a
// state, owner or field written meanwhile by someone else (an order marking the deal) stays;
// and, when the contact name changed (exact comparison), the primary contact person's name.
// False when a statement fails or the customer is gone; nothing is then written.
bool StoreCustomerChanges(const CustomerInfo& before, const CustomerInfo& after);

// Inserts a new customer and, in the same transaction, its primary contact person (isprimary 1,
// named after the customer's contactor). On success customer->customerid is the new id and,
// when primary is given, it holds the inserted contact person with its id. False when either
// insert fails; nothing is then written.
bool InsertCustomerWithPrimaryContactor(CustomerInfo* customer, ContactorInfo* primary = nullptr);
QString InsertCustomerFailedText(); // "插入客户到数据库中失败"
QString UpdateCustomerFailedText(); // "更新客户到数据库中失败"

// Writes the catalogue rows of the form's fields (fields with id 0 are skipped) and deletes the
// category values (tree type 0) of the choice columns in clearedChoices, all in one
// transaction. False when any statement fails; nothing is then written.
bool SaveCustomerColumnCatalogue(const std::vector<ColumnFieldInfo>& fields,
                                 const QStringList& clearedChoices);
