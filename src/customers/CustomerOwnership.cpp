/*
 * Decides whether a member may take over more customers, and writes the change of owner. The
 * constructor turns the owner into a right and reads that right's limits once. Allows then counts
 * afresh for a single customer, while AllowedCount reads each limited type's count once and works
 * out in memory how far a batch gets. The other functions word the refusal and the share list,
 * store owner and day in one transaction, and load the member names.
 */
#include "customers/CustomerOwnership.h"

#include "customers/CustomerListTexts.h"
#include "data/CurrentUser.h"
#include "platform/Dialogs.h"

#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"

#include <QHash>

#include <algorithm>

CProtectionLimit::CProtectionLimit(const QString& owner) : m_owner(owner)
{
    // An empty owner skips the lookup and gets -1, the right that stands for no limit, so no rules
    // are loaded for it.
    const int right = owner.isEmpty() ? -1 : GetMemberRightByName(owner);
    m_unlimited = right == -1;
    if (!m_unlimited)
        m_rules = LoadProtectCustomerNum(right);
}

CProtectionLimit::~CProtectionLimit() = default;

const ProtectNumInfo* CProtectionLimit::RuleOf(const QString& customertype) const
{
    // The first match wins, so the order of m_rules matters. The pointer leads into m_rules and
    // lives no longer than this object.
    for (const ProtectNumInfo& rule : m_rules)
        if (rule.customertype.compare(customertype, Qt::CaseInsensitive) == 0)
            return &rule;
    return nullptr;
}

bool CProtectionLimit::Allows(const QString& customertype) const
{
    if (m_unlimited)
        return true;
    const ProtectDayInfo day = LoadProtectCustomerDay(customertype);
    // The buffer state is handed to the count only when the type has buffer days; otherwise an
    // empty text goes in.
    const int count = CountProtectedCustomers(customertype, day.protectselfadd, m_owner,
                                              day.buffertime > 0 ? day.bufferstatus : QString());
    const ProtectNumInfo* rule = RuleOf(customertype);
    // With protectnum 3, a count of 2 allows one more and a count of 3 refuses; a type without a
    // rule is allowed.
    return !rule || rule->protectnum <= 0 || count < rule->protectnum;
}

bool CProtectionLimit::MayRefuse() const
{
    return !m_unlimited && std::any_of(m_rules.begin(), m_rules.end(),
                                       [](const ProtectNumInfo& rule) { return rule.protectnum > 0; });
}

size_t CProtectionLimit::AllowedCount(const std::vector<CountedCustomer>& customers) const
{
    // Returns before a single count is queried when no rule carries a number.
    if (!MayRefuse())
        return customers.size();
    // Per type that a rule limits: the limit, what the count leaves out, and the count.
    struct Counting
    {
        int limit = 0;
        bool ownAddedLeftOut = false;
        QString stateLeftOut;
        int count = 0;
    };
    QHash<QString, Counting> counting;
    for (const CountedCustomer& c : customers) {
        const QString& type = c.customer.customertype;
        if (counting.contains(type))
            continue;
        const ProtectNumInfo* rule = RuleOf(type);
        if (!rule || rule->protectnum <= 0)
            continue;
        const ProtectDayInfo day = LoadProtectCustomerDay(type);
        Counting k;
        k.limit = rule->protectnum;
        k.ownAddedLeftOut = day.protectselfadd != 0;
        k.stateLeftOut = day.buffertime > 0 ? day.bufferstatus : QString();
        k.count = CountProtectedCustomers(type, day.protectselfadd, m_owner, k.stateLeftOut);
        counting.insert(type, k);
    }
    static const QString deal = QStringLiteral("成交客户");
    for (size_t i = 0; i < customers.size(); ++i) {
        const CountedCustomer& c = customers[i];
        const auto k = counting.find(c.customer.customertype);
        if (k == counting.end())
            continue;
        // With limit 5, count 3 and three newly counted customers, indexes 0 and 1 raise the count
        // to 5, and index 2 returns 2.
        if (k->count >= k->limit)
            return i;
        // Written to the member: the count of its stored type finds it from now on, unless it
        // found it before (it was his already) or leaves it out.
        const CustomerInfo& s = c.customer;
        if (!c.stored || s.seller == m_owner || s.customerstate == deal ||
            (!k->stateLeftOut.isEmpty() && s.customerstate == k->stateLeftOut) ||
            (k->ownAddedLeftOut && s.processor == m_owner))
            continue;
        ++k->count;
    }
    return customers.size();
}

QString ProtectionExceededText()
{
    return QStringLiteral("超过了保护数目");
}

QString BuildShareText(const QStringList& names)
{
    if (names.size() == 1)
        return names.first();
    QString text;
    for (const QString& name : names)
        text += name + QLatin1Char(';');
    return text;
}

bool WriteCustomerOwner(int customerid, const QString& owner, const QString& date)
{
    DbTransaction transaction;
    // Each update must change exactly one row, and Commit is reached only after both did.
    return transaction.ok() && UpdateCustomerColumn(QStringLiteral("seller"), owner, customerid) == 1 &&
           SetCustomerOwnTime(date, customerid) == 1 && transaction.Commit();
}

bool LoadChooserMembers(QStringList* members)
{
    if (!g_currentUser.loggedIn)
        return true;
    // Filled apart from the caller's list, which a failed query therefore leaves as it was.
    QStringList names;
    if (!LoadMemberNames(&names)) {
        ShowMessage(MembersQueryFailedText());
        return false;
    }
    *members = names;
    return true;
}
