#pragma once

#include "data/CustomerRows.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// Owners, sharing and the public pool: the rules the customer list and the search dialog apply
// when customers change hands.

// A customer as the protection limit counts it: as stored when the command started, or as the
// list shows it when it is no longer in the table.
struct CountedCustomer
{
    bool stored = false; // false: not in the table
    CustomerInfo customer;
};

// How many customers of each type a member may still take. Made once per command for the
// member who gets the customers (the administrator and the public pool are never limited).
class CProtectionLimit
{
public:
    explicit CProtectionLimit(const QString& owner);
    ~CProtectionLimit();
    // Whether the member may take one more customer of the type: his counted customers of that
    // type (read now, so customers given to him earlier in the same command count) stay below
    // the first rule stored for his right and the type (0 is no limit).
    bool Allows(const QString& customertype) const;
    // Whether the limit can refuse any customer (a rule of the member's right with a number).
    bool MayRefuse() const;
    // How many of the customers, given to the member one after the other in this order, the
    // limit lets him take before it refuses one (all of them when it refuses none), as Allows
    // before each and a write of each would tell: each type's count is read once, before any
    // is written, and a customer written counts from then on when the count would find it.
    size_t AllowedCount(const std::vector<CountedCustomer>& customers) const;

private:
    // The first rule stored for the member's right and the type (ignoring case); null if none.
    const ProtectNumInfo* RuleOf(const QString& customertype) const;

    QString m_owner;
    bool m_unlimited = false;
    std::vector<ProtectNumInfo> m_rules;
};

// "超过了保护数目"
QString ProtectionExceededText();

// The share list for the chosen member names: one name alone, several each followed by ';',
// none (or the one empty name of "回收客户") the empty list.
QString BuildShareText(const QStringList& names);

// Gives the customer the owner (empty: the public pool) and the day it changed hands, both or
// neither. False when the database refused.
bool WriteCustomerOwner(int customerid, const QString& owner, const QString& date);

// The members the owner and share choosers offer; unchanged while no one is logged in. False,
// leaving them unchanged, after "查询数据库 members失败".
bool LoadChooserMembers(QStringList* members);
