#include "data/CustomerListHelpers.h"

#include "data/RowTables.h"
#include "data/Schema.h"

#include <iterator>
#include <optional>

namespace {

// The customers of `from` without counting them first: a search's condition (a LIKE on a text)
// costs a scan of its own, and counting first would read the table twice. The rows are read
// into blocks as the engine steps them, then moved once into a list of exactly their number.
bool LoadCustomersGathered(const QString& from, const QVariantList& params, std::vector<CustomerInfo>* rows)
{
    constexpr size_t kBlock = 1024;
    std::vector<std::vector<CustomerInfo>> blocks;
    std::optional<SteppedRowReader<CustomerInfo>> reader;
    if (!g_localDb.StepQuery(QStringLiteral("select *") + from, params, [&](const CSqliteRowView& view) {
            if (!reader)
                reader.emplace(view);
            if (blocks.empty() || blocks.back().size() == kBlock) {
                blocks.emplace_back();
                blocks.back().reserve(kBlock);
            }
            reader->Read(view, &blocks.back().emplace_back());
        }))
        return false;
    size_t count = 0;
    for (const std::vector<CustomerInfo>& block : blocks)
        count += block.size();
    std::vector<CustomerInfo> found;
    found.reserve(count);
    AdviseLargePages(found.data(), found.capacity() * sizeof(CustomerInfo));
    for (std::vector<CustomerInfo>& block : blocks) {
        std::move(block.begin(), block.end(), std::back_inserter(found));
        std::vector<CustomerInfo>().swap(block); // each block freed as soon as it is moved
    }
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

bool FindCustomerIdByCompany(const QString& companyname, int* customerid, QString* seller)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select customerid, seller from customers where companyname = ?"),
                             {companyname}))
        return false;
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("customerid"), customerid);
        if (seller)
            g_localDb.GetStringField(QStringLiteral("seller"), seller);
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
