#pragma once

#include "data/CustomerRows.h"

#include <QString>

#include <vector>

// What the contact-person tab asks of the customer editor beyond a page's common needs
// (ICustomerEditorContext): the editor's own list of the customer's contact persons, which the
// tab replaces after each fill and an early save appends the new primary contact person to, and
// the contact-name field, which takes the name of a newly chosen primary contact person.
class ICustomerContactHost
{
public:
    virtual std::vector<ContactorInfo> Contactors() const = 0;
    virtual void SetContactors(const std::vector<ContactorInfo>& contactors) = 0;
    virtual void SetContactName(const QString& name) = 0;

protected:
    ~ICustomerContactHost() = default;
};
