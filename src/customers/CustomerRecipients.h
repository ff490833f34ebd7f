#pragma once

#include "common/hooks/MessagingDialogs.h"
#include "data/CustomerRows.h"

#include <vector>

// The recipients of mass SMS and mass e-mail made from chosen customers, in the customers'
// order: one SMS recipient per contact person (none for a customer without contact persons,
// every one kept also without a mobile number), one e-mail recipient per customer (its own
// address, also when empty).
std::vector<SmsRecipientInfo> BuildSmsRecipients(const std::vector<CustomerInfo>& customers);
std::vector<MailRecipientInfo> BuildMailRecipients(const std::vector<CustomerInfo>& customers);
