/*
 * Narrows members, customers and bank accounts to what the logged-in user may see, and holds some
 * stock and folder helpers. The lookups take name, rights and department from g_currentUser, where
 * a rightId of -1 lifts restrictions in the queries. Deleting stock lines reads them first, then
 * removes them and reverses their effect on the product totals in one DbTransaction, so a failure
 * midway keeps both as they were.
 */
#include "data/ScopedLookups.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/RowIo.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "data/StockHelpers.h"

#include <QDir>

using rowio::LoadRows;

// The widest right that applies wins: all members, then the department's, then the user alone. The
// first two replace *out while the last appends to it, so pass an empty vector.
void GetVisibleMembers(int viewAll, int viewDept, std::vector<DeptMemberInfo>* out)
{
    if (g_currentUser.rightId == -1 || viewAll != 0) {
        *out = g_currentUser.allMembers;
        return;
    }
    if (viewDept != 0 && g_currentUser.departmentId != 0) {
        *out = g_currentUser.visibleMembers;
        return;
    }
    DeptMemberInfo self;
    self.name = g_currentUser.name;
    self.memberid = g_currentUser.memberId;
    out->push_back(self);
}

// Works in two steps: the query fetches a rough set, and the loop then decides exactly. SQL only
// sees that a customer is shared with somebody; IsSharedWith checks whether that includes this
// user. The admin case widens only the query, so an admin also gets just the customers that are
// his own or shared with him.
std::vector<CustomerInfo> LoadCustomersOfSeller()
{
    const QString& me = g_currentUser.name;
    const bool admin = g_currentUser.rightId == -1;
    const QString sql =
        admin ? QStringLiteral("select * from customers")
              : QStringLiteral("select * from customers where seller = ? collate nocase or isshare != ''");
    const QVariantList params = admin ? QVariantList() : QVariantList{me};
    std::vector<CustomerInfo> all =
        LoadRows<CustomerInfo>(sql, params, [](CustomerInfo& row) { ReadCustomerRow(&row); });

    std::vector<CustomerInfo> mine;
    for (CustomerInfo& c : all) {
        if (c.seller.compare(me, Qt::CaseInsensitive) == 0 || IsSharedWith(c.isshare, me))
            mine.push_back(std::move(c));
    }
    return mine;
}

std::vector<BankAccInfo> LoadVisibleBankAccounts(bool* ok)
{
    // A condition that holds for each row, so an admin's query can use the same where clause
    // without a restriction.
    SqlCondition where{QStringLiteral("1 = 1"), {}};
    if (g_currentUser.rightId != -1) {
        // The name is bound and found as a whole entry (";name;"), ignoring case; a name holding
        // % or _ matches only itself.
        where = BuildEnclosedListCondition(QStringLiteral("lookpersion"), g_currentUser.name);
    }
    std::vector<BankAccInfo> rows;
    const bool read = QueryRowsWhere(where.sql, where.params, &rows);
    // Lets the caller tell an empty list after a failed read from one where no account is visible.
    if (ok)
        *ok = read;
    return rows;
}

namespace {
// A failed query also answers true. The caller then treats the unchanged stock as an error and
// gives up, rather than deleting a line whose stock was never corrected.
bool ProductExists(int productid)
{
    return !g_localDb.ExecQuery(QStringLiteral("select productid from product where productid = ?"),
                                {productid}) ||
           g_localDb.GetRowCount() > 0;
}
} // namespace

bool DeleteInStorageLines(int instoragebillid, int type)
{
    struct Line
    {
        int isproc = 0;
        double innum = 0.0;
        double outnum = 0.0;
        double unitpercent = 0.0;
        int productid = 0;
    };
    // The quantities are read before the delete, since afterwards nothing would tell how much
    // stock to reverse.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select instoragebillid, isproc, innum, outnum, unitpercent, productid "
                           "from instorage where instoragebillid = ? and type = ?"),
            {instoragebillid, type}))
        return false;
    std::vector<Line> lines;
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            lines.push_back({rowio::Int(QStringLiteral("isproc")), rowio::Float(QStringLiteral("innum")),
                             rowio::Float(QStringLiteral("outnum")),
                             rowio::Float(QStringLiteral("unitpercent")),
                             rowio::Int(QStringLiteral("productid"))});
            g_localDb.NextRow();
        }
    }
    if (lines.empty())
        return true;

    // The lines and their effect on the running stock totals go together or not at all.
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // Lines were just found, so deleting none of them counts as a failure.
    if (g_localDb.ExecSql(QStringLiteral("delete from instorage where instoragebillid = ? and type = ?"),
                          {instoragebillid, type}) <= 0)
        return false;
    if (IsStockInKind(type) && !DropStrayFillEntries(instoragebillid, type))
        return false;
    const bool outKind =
        type == StockOut || type == StockTransferOut || type == StockLendOut || type == StockOrderOut;
    for (const Line& line : lines) {
        if (line.isproc != 1 || (!IsStockInKind(type) && !outKind))
            continue; // never carried out, or no kind of movement: no stock to give back
        // Reverses the movement in base units: a line of 3 units with ratio 12 takes 36 off the
        // product's stock if it came in, and adds 36 back if it went out.
        const int changed = IsStockInKind(type)
                                ? DecreaseProductStock(line.productid, line.innum * line.unitpercent)
                                : IncreaseProductStock(line.productid, line.outnum * line.unitpercent);
        // No row changed is a failure only while the product still exists.
        if (changed <= 0 && ProductExists(line.productid))
            return false;
    }
    return transaction.Commit();
}

// Lists the storages, the one this product last left first, with the highest instorageid standing
// for the latest movement. "lastout is null" sorts as 0 before 1, so storages without such a
// movement come last, by storageid. If A has 40, B none and C 75, the order is C, A, B.
std::vector<QString> GetEmptyLineList(int productid)
{
    // Out-kinds of stock movement: 1 out, 3 transferred out, 5 lent, 7 order out.
    const QString sql =
        QStringLiteral("select s.storagename as storagename from storage s "
                       "left join (select storagename, max(instorageid) as lastout from instorage "
                       "where productid = ? and isproc = 1 and type in (1, 3, 5, 7) group by storagename) o "
                       "on o.storagename = s.storagename "
                       "order by o.lastout is null, o.lastout desc, s.storageid");
    std::vector<QString> names;
    for (const QString& name : LoadRows<QString>(
             sql, {productid}, [](QString& row) { row = rowio::Text(QStringLiteral("storagename")); })) {
        // Storages may share a name; keeping the first occurrence preserves the sorted order,
        // which a set would lose.
        if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// True means the folder was created by this call, missing parents included. An existing folder
// gives false just like a blank path or a failed creation, so false does not mean that the folder
// is absent.
bool CreateDirectoryPath(const QString& path)
{
    if (path.trimmed().isEmpty() || QDir(path).exists())
        return false;
    return QDir().mkpath(path);
}
