/*
 * Reads, searches and writes suppliers in the local database, and decides who may change one. A
 * load runs one select, or two when visibility is restricted, and passes the rows through a shared
 * set of seen ids, so overlapping results give each supplier once. The purchased total comes from
 * SQL, while the owed total is filled in afterwards from a pass over the purchases. The text
 * search works in memory on rows already loaded. A new supplier is stored before its products,
 * because they need its id.
 */
#include "purchase/SupplierStore.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "platform/Dialogs.h"

#include <QSet>

#include <unordered_map>

namespace {

// The supplier's columns and the sum of its purchases' amounts; a supplier without purchases has
// 0. The sum is exact (amountsum: a sum of 64-bit cents would stop the query when it wraps), of
// the cents each purchase shows, and read as the nearest double. What it owes is added after
// (AddOwedTotals).
QString SupplierSelect(bool withTotals)
{
    // Without totals neither computed column is in the result, so the two total fields are not
    // filled from the query.
    if (!withTotals)
        return QStringLiteral("select * from suppliertable");
    // Purchases are grouped before the join, so a supplier with purchases of 100.00 and 50.00
    // comes back as one row with 150.00, not as two rows. The 0.0 only holds the place of
    // totalneedpay until AddOwedTotals overwrites it.
    return QStringLiteral(
        "select suppliertable.*, coalesce(cast(sums.acc as real), 0) as totalacc, "
        "0.0 as totalneedpay from suppliertable left outer join "
        "(select customerid, amountsum(purchaseacc) as acc from purchase group by customerid) sums "
        "on sums.customerid = suppliertable.suppliertabletid");
}

// What each supplier owes, the sum of what each of its purchases owes as its row in 采购单 shows
// it: computed from the purchase's amount and its payments (PurchaseOwed), never read from the
// needpay an earlier build stored.
bool AddOwedTotals(std::vector<SupplierInfo>* suppliers)
{
    // With no suppliers there is nothing to total, so both purchase queries are skipped.
    if (suppliers->empty())
        return true;
    bool ok = false;
    const std::unordered_map<int, MoneySum> paid = PurchasePaidTotals(&ok);
    if (!ok)
        return false;
    // Seeding the map with the loaded ids does two jobs: purchases of other suppliers are skipped
    // below, and a supplier without purchases ends with 0.
    std::unordered_map<int, MoneySum> owed;
    for (const SupplierInfo& s : *suppliers)
        owed[s.suppliertabletid] = MoneySum();
    const bool ran = g_localDb.StepQuery(
        QStringLiteral("select purchaseid, customerid, purchaseacc, haspaid from purchase"), {},
        [&](const CSqliteRowView& row) {
            const auto supplier = owed.find(row.Int(1));
            if (supplier == owed.end())
                return;
            PurchaseInfo p;
            p.purchaseid = row.Int(0);
            p.customerid = row.Int(1);
            p.purchaseacc = row.Float(2);
            p.haspaid = row.Int(3);
            // A purchase that is missing from the paid totals goes to PurchaseOwed with a zero
            // sum.
            const auto found = paid.find(p.purchaseid);
            supplier->second += PurchaseOwed(p, found != paid.end() ? found->second : MoneySum());
        });
    if (!ran)
        return false;
    // Amounts become doubles only here, once per supplier, after the adding is done.
    for (SupplierInfo& s : *suppliers)
        s.totalneedpay = owed[s.suppliertabletid].ToDouble();
    return true;
}

// Appends rows in query order and drops ids already in seen. The caller keeps one set across
// several calls, so a supplier returned by two queries stays at its first place.
bool StepSuppliers(const QString& sql, const QVariantList& params, QSet<int>* seen,
                   std::vector<SupplierInfo>* out)
{
    return StepRows<SupplierInfo>(sql, params, [seen, out](SupplierInfo&& s) {
        if (!seen->contains(s.suppliertabletid)) {
            seen->insert(s.suppliertabletid);
            out->push_back(std::move(s));
        }
    });
}

} // namespace

// The table is built on the first call and shared from then on. The two totals are bound for
// reading only, which lets the same binding serve both selects and keeps them out of inserts and
// updates.
template <> const RowTable<SupplierInfo>& TableOf<SupplierInfo>()
{
    using Row = SupplierInfo;
    static const RowTable<Row> table(
        "suppliertable", BIND_COLUMN(suppliertabletid),
        {BIND_COLUMN(suppliercomp), BIND_COLUMN(contactorname), BIND_COLUMN(contactorphone),
         BIND_COLUMN(supplyproduct), BIND_COLUMN(legagent), BIND_COLUMN(legagentphone),
         BIND_COLUMN(establishtime), BIND_COLUMN(taxno), BIND_COLUMN(regno), BIND_COLUMN(bankacc),
         BIND_COLUMN(bankname), BIND_COLUMN(ownpersion), BIND_COLUMN(addpersion), BIND_COLUMN(summary),
         BIND_COLUMN(addr), BIND_COLUMN(fax), BIND_COLUMN_USE(totalacc, ReadUse),
         BIND_COLUMN_USE(totalneedpay, ReadUse)});
    return table;
}

// The order is tied to the array in SupplierSearchText: position 3, 地址, must be addr there. Change
// both lists together.
QStringList SupplierSearchFields()
{
    return {QStringLiteral("供应商名称"), QStringLiteral("联系人"),       QStringLiteral("联系电话"),
            QStringLiteral("地址"),       QStringLiteral("供应产品信息"), QStringLiteral("法定代表"),
            QStringLiteral("电话"),       QStringLiteral("成立时间"),     QStringLiteral("纳税登记编号"),
            QStringLiteral("工商注册号"), QStringLiteral("银行账户"),     QStringLiteral("开户行"),
            QStringLiteral("领用人"),     QStringLiteral("添加人"),       QStringLiteral("备注")};
}

QString SupplierSearchText(const SupplierInfo& s, int index)
{
    const QString* fields[] = {&s.suppliercomp,  &s.contactorname, &s.contactorphone, &s.addr,
                               &s.supplyproduct, &s.legagent,      &s.legagentphone,  &s.establishtime,
                               &s.taxno,         &s.regno,         &s.bankacc,        &s.bankname,
                               &s.ownpersion,    &s.addpersion,    &s.summary};
    // There are 15 fields, so 0 to 14 are valid; -1 and 15 give an empty text.
    if (index < 0 || index >= static_cast<int>(std::size(fields)))
        return {};
    return *fields[index];
}

// With a non-blank text and an index out of range, the compared text is empty and contains
// nothing, so all rows are removed.
void FilterSuppliers(std::vector<SupplierInfo>* rows, int fieldIndex, const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return;
    std::erase_if(*rows, [&](const SupplierInfo& s) {
        return !SupplierSearchText(s, fieldIndex).contains(wanted, Qt::CaseSensitive);
    });
}

bool LoadSuppliers(const SqlCondition& visible, bool withTotals, std::vector<SupplierInfo>* out)
{
    out->clear();
    // One set serves both queries below, since a supplier without owner may also satisfy the
    // visibility condition.
    QSet<int> seen;
    const QString select = SupplierSelect(withTotals);
    if (visible.sql.isEmpty()) {
        if (!StepSuppliers(select, {}, &seen, out))
            return false;
    } else {
        if (!StepSuppliers(select + QStringLiteral(" where (") + visible.sql + QStringLiteral(")"),
                           visible.params, &seen, out))
            return false;
        if (!StepSuppliers(select + QStringLiteral(" where suppliertable.ownpersion = ''"), {}, &seen, out))
            return false;
    }
    // The owed totals need the complete list, so they come last. If they fail the list is emptied,
    // so that no supplier is shown with a placeholder 0 as its debt.
    if (withTotals && !AddOwedTotals(out)) {
        out->clear();
        return false;
    }
    return true;
}

SupplierInfo LoadSupplier(int suppliertabletid)
{
    std::vector<SupplierInfo> rows;
    QSet<int> seen;
    StepSuppliers(SupplierSelect(true) + QStringLiteral(" where suppliertable.suppliertabletid = ?"),
                  {suppliertabletid}, &seen, &rows);
    // The purchases are all stepped through, but only those of this one supplier are added up.
    AddOwedTotals(&rows);
    return rows.empty() ? SupplierInfo() : rows.front();
}

int InsertSupplier(const SupplierInfo& supplier)
{
    if (InsertRowReturningCount(supplier) != 1)
        return 0;
    // The id must be read before another insert runs, otherwise it would be that row's id.
    return static_cast<int>(GetLastInsertId());
}

bool InsertSupplierWithProducts(SupplierInfo& supplier, const std::vector<SupplyProductInfo>& products)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    const int id = InsertSupplier(supplier);
    if (id == 0)
        return false;
    // Each product is copied before it gets the supplier's id, so the caller's list keeps its
    // values.
    for (SupplyProductInfo p : products) {
        p.supplyerid = id;
        if (InsertSupplyProduct(p) != 1)
            return false;
    }
    if (!transaction.Commit())
        return false;
    // The id is handed over only after the commit, so a failed call leaves the caller's supplier
    // unchanged.
    supplier.suppliertabletid = id;
    return true;
}

// Exactly one row must be changed; a supplier deleted in the meantime gives false.
bool UpdateSupplier(const SupplierInfo& supplier)
{
    return UpdateRow(supplier) == 1;
}

bool DeleteSupplier(int suppliertabletid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from suppliertable where suppliertabletid = ?"),
                             {suppliertabletid}) == 1;
}

// The administrator, rightId -1, passes before any right is read. The editing right is tested
// next, so a user lacking both rights sees only the refused text. Names are compared without case:
// "Li" may change what "li" added.
bool MayChangeSupplier(const SupplierInfo& supplier, const QString& refused)
{
    if (g_currentUser.rightId == -1)
        return true;
    if (!g_currentUser.rights.editSuppliers) {
        ShowMessage(refused);
        return false;
    }
    if (g_currentUser.name.compare(supplier.addpersion, Qt::CaseInsensitive) != 0 &&
        !g_currentUser.rights.modifyOthersSupplier) {
        ShowMessage(QStringLiteral("您没有权限修改他人的权限"));
        return false;
    }
    return true;
}
