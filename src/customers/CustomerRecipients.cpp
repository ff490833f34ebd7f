/*
 * Turns chosen customers into recipient lists: SMS recipients come from the contact persons
 * visited for them, mail recipients from the customer rows themselves.
 */
#include "customers/CustomerRecipients.h"

#include "data/CustomerListHelpers.h"

std::vector<SmsRecipientInfo> BuildSmsRecipients(const std::vector<CustomerInfo>& customers)
{
    std::vector<SmsRecipientInfo> recipients;
    // Company comes from the customer, name and number from the contact person; nothing is
    // filtered out here.
    ForEachContactorOf(customers, [&recipients](const CustomerInfo& customer, const ContactorInfo& contact) {
        SmsRecipientInfo r;
        r.mobile = contact.mobilephone;
        r.company = customer.companyname;
        r.contactName = contact.contactorname;
        recipients.push_back(r);
    });
    return recipients;
}

std::vector<MailRecipientInfo> BuildMailRecipients(const std::vector<CustomerInfo>& customers)
{
    std::vector<MailRecipientInfo> recipients;
    // Exact size, since the loop adds one entry per customer.
    recipients.reserve(customers.size());
    for (const CustomerInfo& customer : customers) {
        MailRecipientInfo r;
        r.contactName = customer.contactor;
        r.company = customer.companyname;
        r.address = customer.email;
        recipients.push_back(r);
    }
    return recipients;
}
