/*
 * Reads, changes and deletes customers in bulk, together with their contact persons, and offers
 * small look-ups by name. Column names cannot be bound as parameters, so they are checked against
 * the customers schema before they enter a statement, while values are bound. Bulk writes use
 * "returning customerid" to learn which rows were really touched. Results are mostly gathered in a
 * local container and moved to the caller on success.
 */
#include "data/CustomerListHelpers.h"

#include "data/RowTables.h"
#include "data/Schema.h"

#include <QHash>

bool LoadCustomerRowsWhere(const SqlCondition& where, EngineRowList<CustomerInfo>* rows,
                           const QStringList& columns)
{
    // Stepping a column costs the engine about as much as keeping its value: a list of 100,000
    // customers reads what it shows, not all fifty columns.
    QString sql = QStringLiteral("select *");
    if (!columns.isEmpty()) {
        // The names are written into the statement: only the table's own columns, spelt as
        // the table spells them (the rows find their members by name).
        static const QStringList known = SchemaColumns(QStringLiteral("customers"));
        // The id is read whether asked for or not. Names the table does not have are passed over
        // without an error, and repeats are dropped: for Phone, phone and an unknown name the list
        // becomes customerid, phone, if the schema spells it so.
        QStringList read{QStringLiteral("customerid")};
        for (const QString& column : columns) {
            for (const QString& name : known)
                if (name.compare(column, Qt::CaseInsensitive) == 0 && !read.contains(name))
                    read << name;
        }
        sql = QStringLiteral("select ") + read.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" from customers");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.sql;
    // One pass: the rows grow in blocks that never move, so they need not be counted first.
    EngineRowList<CustomerInfo> found;
    // Rows collect in found first, so a failed query leaves the caller's list as it was.
    if (!g_localDb.StepQuery(sql, where.params, [&found](const CSqliteRowView& view) { found.Append(view); }))
        return false;
    *rows = std::move(found);
    return true;
}

// Same query, but copied out into plain structs; the caller's vector is replaced only on success.
bool LoadCustomersWhere(const SqlCondition& where, std::vector<CustomerInfo>* rows)
{
    EngineRowList<CustomerInfo> found;
    if (!LoadCustomerRowsWhere(where, &found))
        return false;
    *rows = found.ToVector();
    return true;
}

namespace {

// Whether a command may write the column: names are written into the statement, so only the
// table's own columns, and never the id.
bool IsWritableCustomerColumn(const QString& column)
{
    // The id is compared ignoring case because SQLite treats column names that way; CustomerID
    // would otherwise pass.
    return IsSchemaColumn(QStringLiteral("customers"), column) &&
           column.compare(QStringLiteral("customerid"), Qt::CaseInsensitive) != 0;
}

// Runs a write that returns the ids it wrote ("... returning customerid").
bool WriteReturningIds(const QString& sql, const QVariantList& params, std::vector<int>* written)
{
    // Reads the first returned column, so the statement must return customerid first.
    std::vector<int> ids;
    if (!g_localDb.StepQuery(sql, params, [&ids](const CSqliteRowView& row) { ids.push_back(row.Int(0)); }))
        return false;
    *written = std::move(ids);
    return true;
}

} // namespace

// A refused column gives 0, the same as a customer that does not exist.
int UpdateCustomerColumn(const QString& column, const QString& value, int customerid)
{
    if (!IsWritableCustomerColumn(column))
        return 0;
    return g_localDb.ExecSql(QStringLiteral("update customers set %1 = ? where customerid = ?").arg(column),
                             {value, customerid});
}

// Sets the same values in all the given customers with one statement. written is emptied first, so
// after a failure it holds no ids from an earlier call; after success it holds the customers that
// existed, which may be fewer than ids.
bool UpdateCustomersColumns(const QStringList& columns, const QStringList& values,
                            const std::vector<int>& ids, std::vector<int>* written)
{
    written->clear();
    if (columns.isEmpty() || columns.size() != values.size())
        return false;
    QStringList assignments;
    QVariantList params;
    // One refused column rejects the whole call before anything is written.
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (!IsWritableCustomerColumn(columns[c]))
            return false;
        assignments << columns[c] + QStringLiteral(" = ?");
        params << values[c];
    }
    // Stands after the column checks, so a bad column is reported even when there is nothing to
    // update.
    if (ids.empty())
        return true;
    const SqlCondition keyed = KeyListCondition(QStringLiteral("customerid"), ids);
    // The set placeholders precede those of the where clause, hence params before keyed.params.
    return WriteReturningIds(QStringLiteral("update customers set %1 where %2 returning customerid")
                                 .arg(assignments.join(QStringLiteral(", ")), keyed.sql),
                             params + keyed.params, written);
}

// Customers and their contact persons go in one transaction, and deleted is filled only after
// Commit, so it does not name customers whose removal was undone.
bool DeleteCustomersWithContactors(const std::vector<int>& ids, std::vector<int>* deleted)
{
    deleted->clear();
    if (ids.empty())
        return true;
    DbTransaction transaction;
    const SqlCondition keyed = KeyListCondition(QStringLiteral("customerid"), ids);
    std::vector<int> gone;
    if (!transaction.ok() ||
        !WriteReturningIds(
            QStringLiteral("delete from customers where %1 returning customerid").arg(keyed.sql),
            keyed.params, &gone))
        return false;
    // Built from the ids really deleted, not from those asked for, so contact rows of an id that
    // matched no customer stay.
    const SqlCondition contacts = KeyListCondition(QStringLiteral("customerid"), gone);
    if (!g_localDb.Execute(QStringLiteral("delete from contactor where ") + contacts.sql, contacts.params) ||
        !transaction.Commit())
        return false;
    *deleted = std::move(gone);
    return true;
}

// Fetches the contact persons of all customers with one query instead of one per customer, then
// calls back in the order of customers. A customer without contact persons gets no call.
bool ForEachContactorOf(const std::vector<CustomerInfo>& customers,
                        const std::function<void(const CustomerInfo&, const ContactorInfo&)>& each)
{
    std::vector<int> ids;
    ids.reserve(customers.size());
    for (const CustomerInfo& customer : customers)
        ids.push_back(customer.customerid);
    const SqlCondition keyed = KeyListCondition(QStringLiteral("customerid"), ids);
    std::vector<ContactorInfo> contacts;
    // Contact rows with customerid 0 are left out, so a customer record that has no id yet does
    // not collect them.
    if (!QueryRowsWhere(keyed.sql + QStringLiteral(" and customerid != 0"), keyed.params, &contacts))
        return false;
    // Maps a customer id to positions in contacts, which keeps each customer's persons in query
    // order without copying the records.
    QHash<int, std::vector<size_t>> ofCustomer;
    for (size_t c = 0; c < contacts.size(); ++c)
        ofCustomer[contacts[c].customerid].push_back(c);
    for (const CustomerInfo& customer : customers)
        for (const size_t c : ofCustomer.value(customer.customerid))
            each(customer, contacts[c]);
    return true;
}

int SetCustomerOwnTime(const QString& date, int customerid)
{
    return UpdateCustomerColumn(QStringLiteral("begowntime"), date, customerid);
}

bool DeleteCustomerContactors(int customerid)
{
    return g_localDb.Execute(QStringLiteral("delete from contactor where customerid = ?"), {customerid});
}

// True means the query ran, not that a customer was found: without a match both outputs keep their
// old values, so the caller must preset them. With several matches the last row wins. seller may
// be null, customerid may not.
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

// Appends to names without clearing it; no contact persons is a success.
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

// ok separates a failed query from a name that is not there, as both return false.
bool MemberNameExists(const QString& name, bool* ok)
{
    *ok = g_localDb.ExecQuery(QStringLiteral("select memberid from members where name = ? limit 1"), {name});
    return *ok && g_localDb.GetRowCount() > 0;
}

// Appends as LoadContactorNames does, so a list used twice keeps its earlier names.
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
