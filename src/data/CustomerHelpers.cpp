/*
 * Stores and looks up single customers and contact persons, and reads the rights and protection
 * rules around them. Writes go through the row templates or a bound statement and report a row
 * count. Several look-ups run a query on the shared g_localDb and then read its current result, so
 * the field must be fetched before another query runs.
 */
#include "data/CustomerHelpers.h"

#include "data/LocalDatabase.h"
#include "data/RowTables.h"

namespace {

// Deal customers never count towards a protection limit.
const QString& DealState()
{
    static const QString s = QStringLiteral("成交客户");
    return s;
}

} // namespace

int InsertCustomer(const CustomerInfo& c)
{
    return InsertRowReturningCount(c);
}

int UpdateCustomer(const CustomerInfo& c)
{
    return UpdateRow(c);
}

int DeleteCustomer(int customerid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from customers where customerid = ?"), {customerid});
}

CustomerInfo LoadCustomerOfTransaction(int transactionid)
{
    // The test for a non-zero transactionid makes an id of 0 find nothing, even if such a row is
    // stored.
    const std::vector<CustomerInfo> rows = LoadRowsWhere<CustomerInfo>(
        QStringLiteral("customerid in (select customerid from transactionlog where transactionid != 0 and "
                       "transactionid = ?)"),
        {transactionid});
    return rows.empty() ? CustomerInfo() : rows.back();
}

int InsertContactor(const ContactorInfo& c)
{
    return InsertRowReturningCount(c);
}

bool IsCustomerStored(int customerid)
{
    return g_localDb.ExecQuery(QStringLiteral("select customerid from customers where customerid = ?"),
                               {customerid}) &&
           g_localDb.GetRowCount() == 1;
}

// The check and the insert share one transaction, and the || chain fixes their order: nothing is
// inserted unless the customer was found, and 1 is returned only after Commit succeeded.
int InsertContactorOfStoredCustomer(const ContactorInfo& c)
{
    DbTransaction transaction;
    if (!transaction.ok() || !IsCustomerStored(c.customerid) || InsertContactor(c) != 1 ||
        !transaction.Commit())
        return 0;
    return 1;
}

// A failed query gives 0 too, so the caller cannot tell it from an unknown or ambiguous name.
int GetMemberRightByName(const QString& name)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select memberright from members where name = ?"), {name}))
        return 0;
    if (g_localDb.GetRowCount() != 1)
        return 0;
    int right = 0;
    g_localDb.GetIntField(QStringLiteral("memberright"), &right);
    return right;
}

QString GetRightName(int rightid)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select rightname from MemberRights where rightid = ?"),
                             {rightid}))
        return {};
    if (g_localDb.GetRowCount() != 1)
        return {};
    QString name;
    g_localDb.GetStringField(QStringLiteral("rightname"), &name);
    return name;
}

// The statement and params grow together, and values must be added in the order of their
// placeholders. With both options on they are: deal state, excludedState, customertype, seller,
// seller.
int CountProtectedCustomers(const QString& customertype, int excludeOwnAdded, const QString& seller,
                            const QString& excludedState)
{
    // In SQL a comparison with NULL is not true, so a customer whose customerstate is NULL is not
    // counted.
    QString sql =
        QStringLiteral("select count(*) as customernumcont from customers where customerstate != ?");
    QVariantList params{DealState()};
    if (!excludedState.isEmpty()) {
        sql += QStringLiteral(" and customerstate != ?");
        params << excludedState;
    }
    sql += QStringLiteral(" and customertype = ? and seller = ?");
    params << customertype << seller;
    if (excludeOwnAdded) {
        sql += QStringLiteral(" and processor != ?");
        params << seller;
    }
    if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() < 1)
        return 0;
    int count = 0;
    g_localDb.GetIntField(QStringLiteral("customernumcont"), &count);
    return count;
}

ProtectDayInfo LoadProtectCustomerDay(const QString& customertype)
{
    // The first rule of the type; the default rule when there is none.
    const std::vector<ProtectDayInfo> rules =
        LoadRowsWhere<ProtectDayInfo>(QStringLiteral("customertype = ?"), {customertype});
    return rules.empty() ? ProtectDayInfo() : rules.front();
}
