#include "data/CustomerListHelpers.h"

#include "data/RowTables.h"
#include "data/Schema.h"

#include <iterator>
#include <optional>

namespace {

// The customers of `from` without counting them first: a search's condition (a LIKE on a text)
// costs a scan of its own, and counting first would read the table twice. Counting the whole
// table is cheap, and no condition finds more: room for that many is made at once, so that the
// rows are read straight into their places. The room they leave is never touched, so it takes
// address space but no memory.
bool LoadCustomersGathered(const QString& from, const QVariantList& params, std::vector<CustomerInfo>* rows)
{
    int total = 0;
    if (!g_localDb.StepQuery(QStringLiteral("select count(*) from customers"), {},
                             [&total](const CSqliteRowView& view) { total = view.Int(0); }))
        return false;
    std::vector<CustomerInfo> found;
    found.reserve(static_cast<size_t>(std::max(total, 0)));
    AdviseLargePages(found.data(), found.capacity() * sizeof(CustomerInfo));
    if (!StepRowsInto(QStringLiteral("select *") + from, params, &found))
        return false;
    *rows = std::move(found);
    return true;
}

} // namespace

bool LoadCustomersWhere(const SqlCondition& where, std::vector<CustomerInfo>* rows)
{
    // Counting all customers is cheap; counting those a search finds would scan them twice.
    if (where.isEmpty())
        return LoadRowsCounted(QStringLiteral(" from customers"), {}, rows);
    return LoadCustomersGathered(QStringLiteral(" from customers where ") + where.sql, where.params, rows);
}

int UpdateCustomerColumn(const QString& column, const QString& value, int customerid)
{
    // The name is written into the statement: it must be one of the table's own columns.
    if (!IsSchemaColumn(QStringLiteral("customers"), column) ||
        column.compare(QStringLiteral("customerid"), Qt::CaseInsensitive) == 0)
        return 0;
    return g_localDb.ExecSql(QStringLiteral("update customers set %1 = ? where customerid = ?").arg(column),
                             {value, customerid});
}

int SetCustomerOwnTime(const QString& date, int customerid)
{
    return UpdateCustomerColumn(QStringLiteral("begowntime"), date, customerid);
}

bool DeleteCustomerContactors(int customerid)
{
    return g_localDb.Execute(QStringLiteral("delete from contactor where customerid = ?"), {customerid});
}

bool FindCustomerIdByCompany(const QString& companyname, int* customerid)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select customerid from customers where companyname = ?"),
                             {companyname}))
        return false;
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("customerid"), customerid);
        g_localDb.NextRow();
    }
    return true;
}

bool LoadContactorNames(int customerid, QStringList* names)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select contactorname from contactor where customerid = ?"),
                             {customerid}))
        return false;
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        QString name;
        g_localDb.GetStringField(QStringLiteral("contactorname"), &name);
        names->append(name);
        g_localDb.NextRow();
    }
    return true;
}

bool MemberNameExists(const QString& name, bool* ok)
{
    *ok = g_localDb.ExecQuery(QStringLiteral("select memberid from members where name = ? limit 1"), {name});
    return *ok && g_localDb.GetRowCount() > 0;
}

bool LoadMemberNames(QStringList* names)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select name from members")))
        return false;
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        QString name;
        g_localDb.GetStringField(QStringLiteral("name"), &name);
        names->append(name);
        g_localDb.NextRow();
    }
    return true;
}
