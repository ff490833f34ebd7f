#include "data/CustomerListHelpers.h"

#include "data/RowTables.h"
#include "data/Schema.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// A text column of the customer load. Most customer columns (type, state, source, owner,
// industry, area, the dates of a day's imports) hold few values over many rows: each value is
// decoded once and the rows that hold it share the one string. A column whose values keep
// differing (company, phone, e-mail) stops looking them up.
class CustomerLoadTextColumn
{
public:
    CustomerLoadTextColumn(int position, QString CustomerInfo::*member)
        : m_position(position), m_member(member)
    {
    }

    void Read(const CSqliteRowView& view, CustomerInfo* row)
    {
        QByteArrayView bytes;
        if (!view.Utf8(m_position, &bytes)) {
            row->*m_member = view.Text(m_position);
            return;
        }
        if (bytes.isEmpty())
            return; // a new row's texts are empty already
        if (!m_sharing) {
            row->*m_member = Decode(bytes);
            return;
        }
        ++m_seen;
        const auto it = m_values.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it != m_values.cend()) {
            ++m_shared;
            row->*m_member = *it;
            return;
        }
        QString text = Decode(bytes);
        if (m_values.size() < kKeptValues) {
            m_values.insert(bytes.toByteArray(), text);
        } else if (m_shared * 2 < m_seen) {
            // Mostly new values: sharing saves nothing here.
            m_sharing = false;
            m_values = {};
        }
        row->*m_member = std::move(text);
    }

private:
    static constexpr qsizetype kKeptValues = 4096;

    static QString Decode(QByteArrayView bytes)
    {
        QString text = QString::fromUtf8(bytes);
        // The decoder makes room for a character per byte; Chinese text needs a third of it.
        if (text.capacity() > text.size())
            text.squeeze();
        return text;
    }

    int m_position;
    QString CustomerInfo::*m_member;
    QHash<QByteArray, QString> m_values;
    qsizetype m_seen = 0;
    qsizetype m_shared = 0;
    bool m_sharing = true;
};

// Where the columns of CustomerInfo are in the statement's rows, found from its first row.
struct CustomerLoadColumns
{
    std::vector<std::pair<int, int CustomerInfo::*>> ints;
    std::vector<std::pair<int, double CustomerInfo::*>> numbers;
    std::vector<CustomerLoadTextColumn> texts;

    explicit CustomerLoadColumns(const CSqliteRowView& view)
    {
        QHash<QString, int> byName;
        for (int i = view.ColumnCount() - 1; i >= 0; --i)
            byName.insert(view.ColumnName(i), i); // the first of equal names wins
        const RowTable<CustomerInfo>& table = TableOf<CustomerInfo>();
        auto bind = [&](const char* column, const ColumnBinding<CustomerInfo>::Member& member) {
            const int position = byName.value(QLatin1String(column), -1);
            if (position < 0)
                return;
            std::visit(
                [&](auto p) {
                    using T = std::decay_t<decltype(std::declval<CustomerInfo>().*p)>;
                    if constexpr (std::is_same_v<T, int>)
                        ints.emplace_back(position, p);
                    else if constexpr (std::is_same_v<T, double>)
                        numbers.emplace_back(position, p);
                    else
                        texts.emplace_back(position, p);
                },
                member);
        };
        bind(table.Key().column, table.Key().member);
        for (const ColumnBinding<CustomerInfo>& c : table.Columns())
            if (c.use & ReadUse)
                bind(c.column, c.member);
    }

    void Read(const CSqliteRowView& view, CustomerInfo* row)
    {
        for (const auto& [position, member] : ints)
            row->*member = view.Int(position);
        for (const auto& [position, member] : numbers)
            row->*member = view.Float(position);
        for (CustomerLoadTextColumn& column : texts)
            column.Read(view, row);
    }
};

// A block of many rows is filled at once: on Linux it asks for large pages, which saves the
// system tens of thousands of page faults for a list of 100,000 customers.
void AdviseCustomerRowPages(void* data, size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace

bool LoadCustomersWhere(const SqlCondition& where, std::vector<CustomerInfo>* rows)
{
    QString from = QStringLiteral(" from customers");
    if (!where.isEmpty())
        from += QStringLiteral(" where ") + where.sql;
    // The rows are counted first, so that they are read straight into their places: a list of
    // 100,000 customers is never moved or kept with room to spare.
    int count = 0;
    if (!g_localDb.StepQuery(QStringLiteral("select count(*)") + from, where.params,
                             [&count](const CSqliteRowView& view) { count = view.Int(0); }))
        return false;
    std::vector<CustomerInfo> found;
    found.reserve(static_cast<size_t>(std::max(count, 0)));
    AdviseCustomerRowPages(found.data(), found.capacity() * sizeof(CustomerInfo));
    std::optional<CustomerLoadColumns> columns;
    if (!g_localDb.StepQuery(QStringLiteral("select *") + from, where.params,
                             [&](const CSqliteRowView& view) {
                                 if (!columns)
                                     columns.emplace(view);
                                 columns->Read(view, &found.emplace_back());
                             }))
        return false;
    *rows = std::move(found);
    return true;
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
