#include "customers/CustomerOwnership.h"

#include "customers/CustomerListTexts.h"
#include "data/CurrentUser.h"
#include "platform/Dialogs.h"

#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"

CProtectionLimit::CProtectionLimit(const QString& owner) : m_owner(owner)
{
    const int right = owner.isEmpty() ? -1 : GetMemberRightByName(owner);
    m_unlimited = right == -1;
    if (!m_unlimited)
        m_rules = LoadProtectCustomerNum(right);
}

CProtectionLimit::~CProtectionLimit() = default;

bool CProtectionLimit::Allows(const QString& customertype) const
{
    if (m_unlimited)
        return true;
    const ProtectDayInfo day = LoadProtectCustomerDay(customertype);
    const int count = CountProtectedCustomers(customertype, day.protectselfadd, m_owner,
                                              day.buffertime > 0 ? day.bufferstatus : QString());
    for (const ProtectNumInfo& rule : m_rules) {
        if (rule.customertype.compare(customertype, Qt::CaseInsensitive) == 0)
            return rule.protectnum <= 0 || count < rule.protectnum;
    }
    return true;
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
    return transaction.ok() && UpdateCustomerColumn(QStringLiteral("seller"), owner, customerid) == 1 &&
           SetCustomerOwnTime(date, customerid) == 1 && transaction.Commit();
}

bool LoadChooserMembers(QStringList* members)
{
    if (!g_currentUser.loggedIn)
        return true;
    QStringList names;
    if (!LoadMemberNames(&names)) {
        ShowMessage(MembersQueryFailedText());
        return false;
    }
    *members = names;
    return true;
}
