#pragma once

#include "data/Rows.h"

#include <vector>

// Shared read operations: one record, or all lines of one bill, by id. Each runs its own query
// on g_localDb (replacing the current result) and copies the rows, by column name, into the
// table's row structure. A failed query or no matching row gives the empty result: an empty
// vector, or the default record whose id is 0. Rows come in the database's order.

// Copy the current row of the last query on g_localDb into the record (customers.* or
// transactionlog.*, alone or joined), through the row's column table; a column the query does
// not deliver leaves its field as it is.
void ReadCustomerRow(CustomerInfo* info);
void ReadTransactionRow(TransactionInfo* info);
// The same for purchaseproduct.* and instorage.* rows; an instorage row's num is its innum for
// kind 0 and its outnum for kind 1.
void ReadPurchaseProductRow(PurchaseProductInfo& row);
void ReadInStorageRow(InStorageInfo& row);

CustomerInfo LoadCustomer(int customerid);
TransactionInfo LoadTransaction(int transactionid);
ReturnGoodsInfo LoadReturnGoods(int returngoodsid);

std::vector<TransactionProductInfo> LoadTransactionProducts(int tradeid);
std::vector<PurchaseProductInfo> LoadPurchaseProducts(int purchaseid);
std::vector<ReturnProductInfo> LoadReturnProducts(int returngoodid);
std::vector<DeclareProductInfo> LoadDeclareProducts(int declarepriceid);
std::vector<DeliveryProductInfo> LoadDeliveryProductsOfDelivery(int deliveryid);
std::vector<DeliveryProductInfo> LoadDeliveryProductsOfTransaction(int tradeid);
// The lines of a transaction that have been sent (deliverytime not empty).
std::vector<DeliveryProductInfo> LoadDeliveredProducts(int tradeid);
// The lines of one stock bill of one movement kind; num (the quantity in the bill's direction) is innum for
// kind 0, outnum for kind 1, 0 for the other kinds.
std::vector<InStorageInfo> LoadInStorageLines(int instoragebillid, int type);
// The contact persons of a customer; none for customer id 0.
std::vector<ContactorInfo> LoadContactors(int customerid);
std::vector<StorageNameInfo> LoadStorages();
std::vector<ProductCheckInfo> LoadProductChecks(int checkstorageid);
std::vector<RightSetInfo> LoadRightSet(int rightid);
std::vector<ProtectNumInfo> LoadProtectCustomerNum(int rightid);
std::vector<TransactionBriefInfo> LoadTransactionsOfCustomer(int customerid);
// The id, title and number of one transaction (a vector: empty when it does not exist).
std::vector<TransactionBriefInfo> LoadTransactionTitle(int transactionid);
// The id, title and number of the purchases from one supplier.
std::vector<PurchaseInfo> LoadPurchasesOfCustomer(int customerid);
