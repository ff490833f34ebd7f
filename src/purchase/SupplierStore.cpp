#include "purchase/SupplierStore.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "platform/Dialogs.h"

#include <QSet>

namespace {

// The supplier's columns and its two totals; a supplier without purchases has totals of 0. The
// totals are summed exactly (amountsum: a sum of 64-bit cents would stop the query when it
// wraps) and read as the nearest double: the purchases' amounts as stored, rounded once, and what
// is owed as the sum of what each purchase owes as its row shows it (each needpay rounded alone,
// by amountsum over the one row).
QString SupplierSelect(bool withTotals)
{
    if (!withTotals)
        return QStringLiteral("select * from suppliertable");
    return QStringLiteral(
        "select suppliertable.*, coalesce(cast(sums.acc as real), 0) as totalacc, "
        "coalesce(cast(sums.needpay as real), 0) as totalneedpay from suppliertable left outer join "
        "(select customerid, amountsum(purchaseacc) as acc, amountsum(owed) as needpay from "
        "(select customerid, purchaseacc, amountsum(needpay) as owed from purchase group by purchaseid) "
        "group by customerid) sums "
        "on sums.customerid = suppliertable.suppliertabletid");
}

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
    if (index < 0 || index >= static_cast<int>(std::size(fields)))
        return {};
    return *fields[index];
}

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
    QSet<int> seen;
    const QString select = SupplierSelect(withTotals);
    if (visible.sql.isEmpty())
        return StepSuppliers(select, {}, &seen, out);
    if (!StepSuppliers(select + QStringLiteral(" where (") + visible.sql + QStringLiteral(")"),
                       visible.params, &seen, out))
        return false;
    return StepSuppliers(select + QStringLiteral(" where suppliertable.ownpersion = ''"), {}, &seen, out);
}

SupplierInfo LoadSupplier(int suppliertabletid)
{
    std::vector<SupplierInfo> rows;
    QSet<int> seen;
    StepSuppliers(SupplierSelect(true) + QStringLiteral(" where suppliertable.suppliertabletid = ?"),
                  {suppliertabletid}, &seen, &rows);
    return rows.empty() ? SupplierInfo() : rows.front();
}

int InsertSupplier(const SupplierInfo& supplier)
{
    if (InsertRowReturningCount(supplier) != 1)
        return 0;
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
    for (SupplyProductInfo p : products) {
        p.supplyerid = id;
        if (InsertSupplyProduct(p) != 1)
            return false;
    }
    if (!transaction.Commit())
        return false;
    supplier.suppliertabletid = id;
    return true;
}

bool UpdateSupplier(const SupplierInfo& supplier)
{
    return UpdateRow(supplier) == 1;
}

bool DeleteSupplier(int suppliertabletid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from suppliertable where suppliertabletid = ?"),
                             {suppliertabletid}) == 1;
}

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
