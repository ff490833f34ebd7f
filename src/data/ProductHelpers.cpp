/*
 * Reads and writes the product catalogue in the local database: products, step prices, units and
 * their groups, folders, and one product's stock, purchase and supply rows. Queries pair ?
 * placeholders with a parameter list in the same order and return rows by value, with a failed
 * query told apart from an empty result through ok. The database functions share g_localDb, whose
 * current result and last insert id are state, so rows are copied out and ids fetched before
 * another statement runs. Writes that need several statements are held together by a
 * DbTransaction. Merging columns and building flags work in memory only.
 */
#include "data/ProductHelpers.h"

#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/RowIo.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "data/SqlWrite.h"

#include <QStringList>

#include <variant>

namespace {

using P = ProductInfo;

// The fields the chooser searches, with the column each condition names.
const char* const kSearchFields[] = {"productname",  "productno", "specs",     "producttype", "unit",
                                     "declareprice", "isused",    "selfdef0",  "selfdef1",    "selfdef2",
                                     "selfdef3",     "selfdef4",  "selfdef5",  "selfdef6",    "selfdef7",
                                     "selfdef8",     "selfdef9",  "selfdef10", "selfdef11"};

// A reader for Load: the row through its column table.
template <class Row> void ReadRowInto(Row& row)
{
    ReadRow(&row);
}

// Runs the query and copies each row into a Row through read, which takes its values from the
// current row of g_localDb. The reader must not run a query of its own there, since the loop still
// steps through this result. No rows and a failed query both give an empty vector; only *ok
// separates them.
template <class Row, class Reader>
std::vector<Row> Load(const QString& sql, const QVariantList& params, bool* ok, Reader read)
{
    std::vector<Row> rows;
    const bool ran = g_localDb.ExecQuery(sql, params);
    if (ok)
        *ok = ran;
    if (!ran || g_localDb.GetRowCount() == 0)
        return rows;
    while (!g_localDb.IsEof()) {
        Row row;
        read(row);
        rows.push_back(std::move(row));
        g_localDb.NextRow();
    }
    return rows;
}

// Runs a write and tells a failed statement from one that changed no row.
bool Exec(const QString& sql, const QVariantList& params)
{
    // ExecDml reports failure by throwing, and its row count is dropped here, so a delete that
    // matches nothing still gives true. Only CSqliteException is turned into false; another
    // exception passes through to the caller.
    try {
        g_localDb.Connection().ExecDml(sql, params);
        return true;
    } catch (const CSqliteException&) {
        return false;
    }
}

} // namespace

void ReadProductRow(ProductInfo* info)
{
    if (info)
        ReadRow(info);
}

std::vector<ProductInfo> QueryProducts(const SqlCondition& condition, bool* ok)
{
    // Stepped straight into row structures, their repeated texts shared: a catalogue of many
    // thousand products lists quickly.
    std::vector<ProductInfo> products;
    const bool ran = LoadTableRows(condition, &products);
    if (ok)
        *ok = ran;
    return products;
}

std::vector<ProductInfo> LoadFolderProducts(int productcontent, bool* ok)
{
    return QueryProducts({QStringLiteral("productcontent = ?"), {productcontent}}, ok);
}

// Gives back the row count, not the new id as InsertStepPrice and InsertProductUnit do.
int InsertProduct(const ProductInfo& info)
{
    return InsertRowReturningCount(info);
}

int UpdateProduct(const ProductInfo& info)
{
    return UpdateRow(info);
}

// Removes the step prices and the product as one unit: true only when both statements ran and the
// commit succeeded. A product without step prices, or an id that no longer exists, is still a
// success, because Exec does not look at the number of rows.
bool DeleteProductWithPrices(int productid)
{
    DbTransaction transaction;
    if (!Exec(QStringLiteral("delete from stepprice where productid = ?"), {productid}) ||
        !Exec(QStringLiteral("delete from product where productid = ?"), {productid}))
        return false;
    return transaction.Commit();
}

int SetProductPicture(int productid, const QString& fileName)
{
    return g_localDb.ExecSql(QStringLiteral("update product set productpic = ? where productid = ?"),
                             {fileName, productid});
}

// Builds a "contains" condition: field "specs" with text " ab " binds "%ab%" to the column's like.
// The column name goes into the SQL as text, so it comes only from kSearchFields by way of
// TableColumnName, while the typed text stays a bound parameter. Blank text, an unlisted field and
// a field without a column all give the empty condition.
SqlCondition BuildProductSearchCondition(const QString& field, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const char* f : kSearchFields) {
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) != 0)
            continue;
        const QString column = TableColumnName(QStringLiteral("product"), QLatin1String(f));
        if (column.isEmpty())
            return {};
        return {QString(column + QStringLiteral(" like ?")),
                {QString(QLatin1Char('%') + trimmed + QLatin1Char('%'))}};
    }
    return {};
}

std::vector<StepPriceInfo> LoadStepPrices(int productid, bool* ok)
{
    return Load<StepPriceInfo>(QStringLiteral("select * from stepprice where productid = ?"), {productid}, ok,
                               ReadRowInto<StepPriceInfo>);
}

// Returns the new row's id, or 0 when nothing was inserted. The id is fetched straight after the
// insert, because a later insert on the same connection would replace it.
qint64 InsertStepPrice(const StepPriceInfo& info)
{
    if (InsertRowReturningCount(info) <= 0)
        return 0;
    return GetLastInsertId();
}

int UpdateStepPrice(const StepPriceInfo& before, const StepPriceInfo& after)
{
    return UpdateChangedColumns(before, after);
}

bool DeleteStepPrice(int steppriceid)
{
    return g_localDb.Execute(QStringLiteral("delete from stepprice where steppriceid = ?"), {steppriceid});
}

// Group id 0 marks a unit that belongs to no group. The extra test makes a call with 0 return no
// rows instead of all the single units, which LoadSingleUnits lists.
std::vector<ProductUnitInfo> LoadGroupUnits(int groupnameid, bool* ok)
{
    return Load<ProductUnitInfo>(
        QStringLiteral("select * from productunit where groupnameid != 0 and groupnameid = ?"), {groupnameid},
        ok, ReadRowInto<ProductUnitInfo>);
}

std::vector<ProductUnitInfo> LoadSingleUnits(bool* ok)
{
    return Load<ProductUnitInfo>(QStringLiteral("select * from productunit where groupnameid = 0"), {}, ok,
                                 ReadRowInto<ProductUnitInfo>);
}

qint64 InsertProductUnit(const ProductUnitInfo& info)
{
    if (InsertRowReturningCount(info) <= 0)
        return 0;
    return GetLastInsertId();
}

int UpdateProductUnit(const ProductUnitInfo& info)
{
    return UpdateRow(info);
}

bool DeleteProductUnit(int productunitid)
{
    return g_localDb.Execute(QStringLiteral("delete from productunit where productunitid = ?"),
                             {productunitid});
}

// Stores the units as one group, creating the group when groupId is 0, and does it all or not at
// all. A null or empty list is refused before the database is touched. A unit left out of the list
// is not detached from the group here.
bool SaveUnitGroup(int groupId, std::vector<ProductUnitInfo>* units, int* savedGroupId)
{
    if (!units || units->empty())
        return false;
    // The work is done on a copy, so the caller's list keeps its old ids and group numbers when a
    // statement or the commit fails.
    std::vector<ProductUnitInfo> saved = *units;
    DbTransaction transaction;
    // A new group takes its name from the first unit, so the order of the list matters here. An
    // existing group keeps the name it has.
    if (groupId == 0) {
        if (g_localDb.ExecSql(QStringLiteral("insert into unitgroup (unitgroupname) values(?)"),
                              {saved.front().unit}) <= 0)
            return false;
        groupId = static_cast<int>(GetLastInsertId());
    }
    for (ProductUnitInfo& u : saved) {
        u.groupnameid = groupId;
        if (u.productunitid != 0) {
            // Only what the group stores: its id and the base-unit tick. A unit's name and ratio
            // were stored by its own change and stay as stored, whatever the dialog read before.
            // A unit deleted meanwhile changes no row; that is no failure of the group, while a
            // statement that fails is.
            if (!g_localDb.Execute(QStringLiteral("update productunit set groupnameid = ?, isbaseunit = ? "
                                                  "where productunitid = ?"),
                                   {u.groupnameid, u.isbaseunit, u.productunitid}))
                return false;
            // The copy may hold an older name or ratio than the table, so the row handed back to
            // the caller is taken from StoredRowOf.
            u = StoredRowOf(u);
            continue;
        }
        // The group number is already set on u, so the new row is a member of the group from its
        // insert on.
        const qint64 id = InsertProductUnit(u);
        if (id == 0)
            return false;
        u.productunitid = static_cast<int>(id);
    }
    // The caller's list and *savedGroupId change only after the commit, so they never show ids
    // that were not kept.
    if (!transaction.Commit())
        return false;
    *units = std::move(saved);
    if (savedGroupId)
        *savedGroupId = groupId;
    return true;
}

std::vector<ProductContentInfo> LoadProductContents(bool* ok)
{
    return Load<ProductContentInfo>(QStringLiteral("select * from ProductContent"), {}, ok,
                                    ReadRowInto<ProductContentInfo>);
}

qint64 InsertProductContent(const ProductContentInfo& info)
{
    if (InsertRowReturningCount(info) <= 0)
        return 0;
    return GetLastInsertId();
}

int UpdateProductContent(const ProductContentInfo& info)
{
    return UpdateRow(info);
}

// Deletes the folder row alone; this statement leaves products whose productcontent holds the id
// as they are. FolderHoldsProducts tells beforehand whether there are such products.
bool DeleteProductContent(int productcontentid)
{
    return g_localDb.Execute(QStringLiteral("delete from ProductContent where productcontentid = ?"),
                             {productcontentid});
}

// A query that fails answers true, so a folder whose contents could not be read counts as filled,
// not as empty. One row is enough to decide, hence the limit.
bool FolderHoldsProducts(int productcontentid)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select productid from product where productcontent = ? limit 1"),
                             {productcontentid}))
        return true;
    return g_localDb.GetRowCount() > 0;
}

// Puts stored settings in place of the built-in columns of the same name, ignoring case, and keeps
// the built-in order and count. A stored row that matches no built-in column is dropped.
std::vector<ColumnFieldInfo> MergeProductColumns(std::vector<ColumnFieldInfo> builtIn,
                                                 const std::vector<ColumnFieldInfo>& stored)
{
    std::vector<bool> replaced(builtIn.size(), false);
    for (const ColumnFieldInfo& row : stored) {
        for (size_t i = 0; i < builtIn.size(); ++i) {
            // Each built-in entry is replaced at most once: with two stored rows named "specs" and
            // one built-in "specs", the first stored row wins and the second finds no place.
            if (!replaced[i] && builtIn[i].dbname.compare(row.dbname, Qt::CaseInsensitive) == 0) {
                builtIn[i] = row;
                replaced[i] = true;
                break;
            }
        }
    }
    return builtIn;
}

ProductColumnFlags BuildProductColumnFlags(const std::vector<ColumnFieldInfo>& columns)
{
    ProductColumnFlags flags;
    const std::pair<const char*, int ProductColumnFlags::*> names[] = {
        {"productname", &ProductColumnFlags::productname},
        {"productno", &ProductColumnFlags::productno},
        {"specs", &ProductColumnFlags::specs},
        {"producttype", &ProductColumnFlags::producttype},
        {"selfdef0", &ProductColumnFlags::selfdef0},
        {"selfdef1", &ProductColumnFlags::selfdef1},
        {"selfdef2", &ProductColumnFlags::selfdef2},
        {"selfdef3", &ProductColumnFlags::selfdef3},
        {"selfdef4", &ProductColumnFlags::selfdef4},
        {"selfdef5", &ProductColumnFlags::selfdef5},
        {"selfdef6", &ProductColumnFlags::selfdef6},
        {"selfdef7", &ProductColumnFlags::selfdef7},
        {"selfdef8", &ProductColumnFlags::selfdef8},
        {"selfdef9", &ProductColumnFlags::selfdef9},
        {"selfdef10", &ProductColumnFlags::selfdef10},
        {"selfdef11", &ProductColumnFlags::selfdef11},
    };
    // The first column with a matching name decides, and any nonzero instoragefill becomes 1. A
    // name missing from columns leaves its flag at the default of ProductColumnFlags.
    for (const auto& [name, flag] : names) {
        for (const ColumnFieldInfo& c : columns) {
            if (c.dbname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                flags.*flag = c.instoragefill != 0 ? 1 : 0;
                break;
            }
        }
    }
    return flags;
}

// Lists the product's rows with isproc = 1 within the period, from one storage or, when storage is
// blank, from all of them.
std::vector<InStorageInfo> LoadProductMovements(int productid, const QString& from, const QString& to,
                                                const QString& storage, bool* ok)
{
    const SqlCondition period = DayRangeCondition(QStringLiteral("intime"), from, to);
    // The brackets keep the period one term, so an "or" inside it could not loosen the product and
    // isproc tests.
    QString sql = QStringLiteral("select * from instorage where productid = ? and isproc = 1 and (") +
                  period.sql + QLatin1Char(')');
    // Values are appended in the order their ? marks appear in the SQL: product, period, then
    // storage.
    QVariantList params{productid};
    params += period.params;
    const QString filter = storage.trimmed();
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" and storagename = ?");
        params << filter;
    }
    return Load<InStorageInfo>(sql, params, ok, ReadInStorageRow);
}

std::vector<PurchaseProductInfo> LoadProductPurchaseLines(int productid, const QString& from,
                                                          const QString& to, const SqlCondition& visible,
                                                          bool* ok)
{
    // Joining whole conditions keeps each one's SQL and parameters together, so no placeholder
    // order is kept by hand as in LoadProductMovements.
    const SqlCondition where = SqlCondition{QStringLiteral("productid = ?"), {productid}} &&
                               DayRangeCondition(QStringLiteral("purchasetime"), from, to) && visible;
    return Load<PurchaseProductInfo>(QStringLiteral("select * from purchaseproduct where ") + where.sql,
                                     where.params, ok, ReadPurchaseProductRow);
}

std::vector<SupplyProductInfo> LoadProductSupplies(int productid, const SqlCondition& visible, bool* ok)
{
    QString sql = QStringLiteral("select * from supplyproduct where productid = ?");
    QVariantList params{productid};
    // The visible condition is written for the columns of suppliertable, so it is applied inside a
    // subselect that picks the allowed suppliers. When it is empty the subselect is left out and
    // supplies from every supplier are listed.
    if (!visible.isEmpty()) {
        sql += QStringLiteral(" and supplyerid in (select suppliertabletid from suppliertable where ") +
               visible.sql + QLatin1Char(')');
        params += visible.params;
    }
    return Load<SupplyProductInfo>(sql, params, ok, ReadSupplyProductRow);
}

void ReadSupplyProductRow(SupplyProductInfo& row)
{
    ReadRow(&row);
}
