#pragma once

#include "common/hooks/DialogHook.h"

#include <QString>

#include <functional>

class QWidget;
struct CustomerInfo;

// Dialogs served by the customers module.

// The customer chooser ("查找客户" in chooser mode): true with the picked customer.
DialogHook<bool(CustomerInfo& chosen)>& ChooseCustomerDialog();
// The customer editor ("客户信息"), opened by the customer list's add and modify commands.
// Add: the editor on a new customer, which is then stored with its primary contact person; true
// with the stored customer (its id set), false when cancelled or not stored (after the message).
// Modify: the editor on a stored customer, which is then updated (read-only for a member who may
// not change it); true with the customer as stored, false when cancelled or not written.
// columnsChanged runs when the user changed the customer columns inside the editor.
DialogHook<bool(QWidget* parent, CustomerInfo& stored, const std::function<void()>& columnsChanged)>&
AddCustomerDialog();
DialogHook<bool(QWidget* parent, CustomerInfo& customer, const std::function<void()>& columnsChanged)>&
ModifyCustomerDialog();
// The customer editor ("客户信息") on a stored customer, opened from a link of another module (a
// contact record's contact name, a schedule's customer, an uncontacted customer). On OK it stores
// the customer's own fields with the editor's usual checks and rights; its tab pages store their
// own records whatever the result. Returns the contact summary the contact-record tab left
// (ICustomerEditorContext::SetContactSummary): empty when no contact record was added.
DialogHook<QString(int customerid)>& CustomerEditorDialog();
