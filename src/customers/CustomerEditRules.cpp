/*
 * Reads and writes customer fields by column name, checks a filled-in customer, decides who may
 * change one, and stores customers and the column catalogue. The by-name access goes through the
 * column bindings of the customer table, so the checks can run from catalogue entries alone. The
 * three storing functions share one pattern: open a transaction, return false at the first step
 * that fails, and commit last. The two that store customers announce the record only after the
 * commit.
 */
#include "customers/CustomerEditRules.h"

#include "common/RecordEvents.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/FieldChecks.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"

#include <variant>

namespace {

// Compares without regard to case, so "Seller" and "seller" find the same binding. The result
// points into the table's own column list and is null for an unknown name, which both callers test
// before using it.
const ColumnBinding<CustomerInfo>* FindCustomerColumn(const QString& column)
{
    for (const ColumnBinding<CustomerInfo>& c : TableOf<CustomerInfo>().Columns())
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// An unknown column gives an empty text, which a caller cannot tell from a field that is empty.
QString CustomerFieldText(const CustomerInfo& customer, const QString& column)
{
    const ColumnBinding<CustomerInfo>* c = FindCustomerColumn(column);
    if (!c)
        return {};
    // The binding holds a pointer to a member of one of several types, and the branch is picked at
    // compile time for each. Text is returned as it is, a double goes through Money, and other
    // types become plain digits, so an integer 3 reads "3".
    return std::visit(
        [&customer](auto p) -> QString {
            using T = std::decay_t<decltype(customer.*p)>;
            if constexpr (std::is_same_v<T, QString>)
                return customer.*p;
            else if constexpr (std::is_same_v<T, double>)
                return Money::FromDouble(customer.*p).Text(); // the balance, an amount
            else
                return QString::number(customer.*p);
        },
        c->member);
}

// Writes text members only. For an unknown column or a numeric one it returns false and leaves the
// customer untouched, so a number is never parsed from text here.
bool SetCustomerFieldText(CustomerInfo* customer, const QString& column, const QString& text)
{
    const ColumnBinding<CustomerInfo>* c = FindCustomerColumn(column);
    if (!c || !std::holds_alternative<QString CustomerInfo::*>(c->member))
        return false;
    customer->*std::get<QString CustomerInfo::*>(c->member) = text;
    return true;
}

namespace {

ColumnFieldInfo CustomerColumnField(const CustomerColumnInfo& row)
{
    ColumnFieldInfo f;
    f.id = row.listctrlcolumnsid;
    f.isshow = row.isshow;
    f.origcolumnname = row.listorigname;
    f.caption = row.listctrlcolumnname;
    f.dbname = row.databasecolumnname;
    f.columntype = row.columntype;
    f.isuniq = row.isuniq;
    f.isforce = row.isforce;
    f.itemIndex = row.itemIndex;
    f.labelId = row.labelId;
    f.contentId = row.contentId;
    f.thirdId = row.thirdId;
    f.labelRect = row.labelRect;
    f.contentRect = row.contentRect;
    f.thirdRect = row.thirdRect;
    return f;
}

} // namespace

// The reverse of CustomerColumnField. A member added to the catalogue row has to be copied in
// both, or it is lost on the way to the form or back to the database.
CustomerColumnInfo CustomerColumnRow(const ColumnFieldInfo& field)
{
    CustomerColumnInfo row;
    row.listctrlcolumnsid = field.id;
    row.isshow = field.isshow;
    row.listorigname = field.origcolumnname;
    row.listctrlcolumnname = field.caption;
    row.databasecolumnname = field.dbname;
    row.columntype = field.columntype;
    row.isuniq = field.isuniq;
    row.isforce = field.isforce;
    row.itemIndex = field.itemIndex;
    row.labelId = field.labelId;
    row.contentId = field.contentId;
    row.thirdId = field.thirdId;
    row.labelRect = field.labelRect;
    row.contentRect = field.contentRect;
    row.thirdRect = field.thirdRect;
    return row;
}

std::vector<ColumnFieldInfo> CustomerColumnFields(const std::vector<CustomerColumnInfo>& rows)
{
    std::vector<ColumnFieldInfo> fields;
    fields.reserve(rows.size());
    for (const CustomerColumnInfo& row : rows)
        fields.push_back(CustomerColumnField(row));
    return fields;
}

QString CheckCustomerFields(const std::vector<ColumnFieldInfo>& fields, const CustomerInfo& customer,
                            int ownId)
{
    std::vector<FieldCheck> checks;
    // A hidden field, or one without a content control, is skipped even when it is marked required
    // or unique, since the user could not fill it in. Values are trimmed first, so a required
    // field holding only spaces counts as empty.
    for (const ColumnFieldInfo& f : fields)
        if (f.isshow == 1 && f.contentId != 0)
            checks.push_back({f.caption, f.dbname, CustomerFieldText(customer, f.dbname).trimmed(),
                              f.isforce == 1, f.isuniq == 1});
    return CheckRequiredAndUnique<CustomerInfo>(checks, ownId)
        .Message(QStringLiteral("查询数据库 customers失败"));
}

QString CheckCustomerFields(const std::vector<CustomerColumnInfo>& fields, const CustomerInfo& customer,
                            int ownId)
{
    return CheckCustomerFields(CustomerColumnFields(fields), customer, ownId);
}

bool MayModifyCustomer(const QString& seller)
{
    // A blank seller is decided first: the right to modify others' customers does not open such a
    // customer to anyone but an administrator.
    if (seller.trimmed().isEmpty())
        return g_currentUser.IsAdministrator();
    return g_currentUser.name.compare(seller, Qt::CaseInsensitive) == 0 ||
           HasRight(&RightsInfo::modifyOthersCustomer);
}

QString ModifyCustomerRefusedText(const QString& seller)
{
    // Uses the same blank test as MayModifyCustomer, so the text matches the rule that refused.
    return seller.trimmed().isEmpty() ? PublicCustomerModifyRefusedText() : NoRightToModifyOthersText();
}

QString NoRightToModifyOthersText()
{
    return QStringLiteral("你没有权限修改他人的客户数据");
}

QString PublicCustomerModifyRefusedText()
{
    return QStringLiteral("只有管理员有权修改共享客户");
}

bool StoreCustomerChanges(const CustomerInfo& before, const CustomerInfo& after)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The row must still be there, also when no column changed.
    if (!IsCustomerStored(after.customerid))
        return false;
    if (UpdateChangedColumns(before, after) != 1)
        return false;
    // The primary contact's name is kept both in the customer row and in the contactor table.
    // Changing it in the same transaction keeps the two equal.
    if (after.contactor != before.contactor && !UpdatePrimaryContactorName(after.contactor, after.customerid))
        return false;
    if (!transaction.Commit())
        return false;
    NotifyRecordSaved(SavedRecordKind::Customer);
    return true;
}

bool UpdatePrimaryContactorName(const QString& name, int customerId)
{
    return g_localDb.Execute(
        QStringLiteral("update contactor set contactorname = ? where isprimary = 1 and customerid = ?"),
        {name, customerId});
}

bool InsertCustomerWithPrimaryContactor(CustomerInfo* customer, ContactorInfo* primary)
{
    DbTransaction transaction;
    if (!transaction.ok() || InsertCustomer(*customer) != 1)
        return false;
    // Read before the contact person is inserted, because that insert replaces the last insert id.
    const int id = static_cast<int>(GetLastInsertId());
    ContactorInfo person;
    person.customerid = id;
    person.isprimary = 1;
    person.contactorname = customer->contactor;
    if (InsertContactor(person) != 1)
        return false;
    person.contactorid = static_cast<int>(GetLastInsertId());
    if (!transaction.Commit())
        return false;
    // The caller's objects are filled only after the commit, so after a failure customerid still
    // holds its old value. primary may be null.
    customer->customerid = id;
    if (primary)
        *primary = person;
    NotifyRecordSaved(SavedRecordKind::Customer);
    return true;
}

QString InsertCustomerFailedText()
{
    return QStringLiteral("插入客户到数据库中失败");
}

QString UpdateCustomerFailedText()
{
    return QStringLiteral("更新客户到数据库中失败");
}

bool SaveCustomerColumnCatalogue(const std::vector<ColumnFieldInfo>& fields,
                                 const QStringList& clearedChoices)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    for (const ColumnFieldInfo& f : fields) {
        // Entries with id 0 have no catalogue row to update, such as the form's layout entries.
        if (f.id == 0)
            continue;
        if (!g_localDb.Execute(TableOf<CustomerColumnInfo>().UpdateSql(),
                               TableOf<CustomerColumnInfo>().UpdateValues(CustomerColumnRow(f))))
            return false;
    }
    // The value lists of newly hidden choice fields go in the same transaction as the flags, so a
    // failure here does not commit the hiding without the deletion.
    for (const QString& dbname : clearedChoices) {
        if (!g_localDb.Execute(QStringLiteral("delete from treeparametes where treetype = 0 and dbname = ?"),
                               {dbname}))
            return false;
    }
    return transaction.Commit();
}
