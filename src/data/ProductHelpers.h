#pragma once

#include "data/LocalDatabase.h"
#include "data/Rows.h"

#include <QString>

#include <vector>

// Reads and writes of the product tables: products, step prices, units and unit groups, the
// catalogue folders, the product column catalogue, and the product-side views of stock
// movements, purchase lines and supplied products. Every value is bound; a column name that
// comes from the catalogue is checked against the product table first. Writes return the rows
// changed (0 on failure) or the new row id (0 on failure); loaders give an empty vector when
// the query fails and say so through `ok`.

// ---- products
// Copies the current row of the last query on g_localDb (it must deliver every product column)
// into the record; `selected` is left alone.
void ReadProductRow(ProductInfo* info);
// "select * from product", with the condition when it is not empty, in the table's order.
std::vector<ProductInfo> QueryProducts(const SqlCondition& condition, bool* ok = nullptr);
// The products filed directly in one catalogue folder.
std::vector<ProductInfo> LoadFolderProducts(int productcontent, bool* ok = nullptr);
// Every column but productid and curstoragenum; amounts rounded to two decimals.
int InsertProduct(const ProductInfo& info);
int UpdateProduct(const ProductInfo& info);
// The product and its step prices, in one transaction. False when a statement failed (then
// nothing is deleted).
bool DeleteProductWithPrices(int productid);
int SetProductPicture(int productid, const QString& fileName);

// The search of the product chooser over one product field ("productname", "selfdef3", ...):
// the field contains the trimmed text (SQL like, wildcards of the text kept). Empty for a
// blank text and for a field the search does not offer.
SqlCondition BuildProductSearchCondition(const QString& field, const QString& text);

// ---- step prices
std::vector<StepPriceInfo> LoadStepPrices(int productid, bool* ok = nullptr);
qint64 InsertStepPrice(const StepPriceInfo& info);
// Writes the columns of `after` that differ from `before`, the step price as it was read: a changed
// price leaves the name and kind as they are stored now. 1 when written (or nothing differs).
int UpdateStepPrice(const StepPriceInfo& before, const StepPriceInfo& after);
// False when the statement fails; a row that is gone already is no failure.
bool DeleteStepPrice(int steppriceid);

// ---- units: plain units have groupnameid 0; a unit group is the rows of one groupnameid
std::vector<ProductUnitInfo> LoadGroupUnits(int groupnameid, bool* ok = nullptr);
std::vector<ProductUnitInfo> LoadSingleUnits(bool* ok = nullptr);
qint64 InsertProductUnit(const ProductUnitInfo& info);
int UpdateProductUnit(const ProductUnitInfo& info);
// False when the statement fails; a unit that is gone already is no failure.
bool DeleteProductUnit(int productunitid);
// Stores a unit group in one transaction: when groupId is 0 a unitgroup row named after the
// first unit is inserted first; every unit then takes the group's id: a stored one (it has an
// id) gets that and its base-unit tick and comes back as stored, a new one is inserted whole and
// takes its new id. False, with nothing written, when a statement fails.
bool SaveUnitGroup(int groupId, std::vector<ProductUnitInfo>* units, int* savedGroupId);

// ---- catalogue folders
std::vector<ProductContentInfo> LoadProductContents(bool* ok = nullptr);
qint64 InsertProductContent(const ProductContentInfo& info);
// Writes contentname and parentname of the folder with its id.
int UpdateProductContent(const ProductContentInfo& info);
// False when the statement fails; a folder that is gone already is no failure.
bool DeleteProductContent(int productcontentid);
// Whether a product is filed in the folder; true as well when the query fails, so a folder is
// never renamed or deleted on a guess.
bool FolderHoldsProducts(int productcontentid);

// ---- the product column catalogue
// The built-in catalogue with each stored row put in place of the first built-in entry of the
// same column (ignoring case); stored rows without such an entry are left out.
std::vector<ColumnFieldInfo> MergeProductColumns(std::vector<ColumnFieldInfo> builtIn,
                                                 const std::vector<ColumnFieldInfo>& stored);
// The instoragefill flags of the name columns and selfdef0 to selfdef11 (ignoring case).
ProductColumnFlags BuildProductColumnFlags(const std::vector<ColumnFieldInfo>& columns);

// ---- stock movements, purchases and suppliers of one product
// The processed movements of the product from the day `from` to the day `to` (both included,
// "yyyy-MM-dd"), in one storage unless storage is empty.
std::vector<InStorageInfo> LoadProductMovements(int productid, const QString& from, const QString& to,
                                                const QString& storage, bool* ok = nullptr);
// The purchase lines of the product bought from the day `from` to the day `to`, within the
// visible-rows condition on purchasepersion.
std::vector<PurchaseProductInfo> LoadProductPurchaseLines(int productid, const QString& from,
                                                          const QString& to, const SqlCondition& visible,
                                                          bool* ok = nullptr);
// The supplied-product rows of the product; with a visible-rows condition (on suppliertable's
// ownpersion) only those of suppliers it lets through.
std::vector<SupplyProductInfo> LoadProductSupplies(int productid, const SqlCondition& visible,
                                                   bool* ok = nullptr);
void ReadSupplyProductRow(SupplyProductInfo& row);
