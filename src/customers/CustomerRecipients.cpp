#include "customers/CustomerRecipients.h"

#include "data/CustomerListHelpers.h"

std::vector<SmsRecipientInfo> BuildSmsRecipients(const std::vector<CustomerInfo>& customers)
{
    std::vector<SmsRecipientInfo> recipients;
    std::vector<int> ids;
    ids.reserve(customers.size());
    for (const CustomerInfo& customer : customers)
        ids.push_back(customer.customerid);
    ForEachContactorOf(ids, [&](size_t i, const ContactorInfo& contact) {
        SmsRecipientInfo r;
        r.mobile = contact.mobilephone;
        r.company = customers[i].companyname;
        r.contactName = contact.contactorname;
        recipients.push_back(r);
    });
    return recipients;
}

std::vector<MailRecipientInfo> BuildMailRecipients(const std::vector<CustomerInfo>& customers)
{
    std::vector<MailRecipientInfo> recipients;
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
