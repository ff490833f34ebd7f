#pragma once

#include <QString>

// First-run data of data.db.

// The product category and the storage every new database starts with.
QString DefaultCategoryName(); // "默认分类"
QString DefaultStorageName();  // "默认仓库"

// Gives every settings table that holds no row its default rows, in a fixed order: customer
// columns, transaction columns, the product category "默认分类", product columns, the storage
// "默认仓库", category values and navigation items, contract columns, contact-record columns,
// the global settings row and the other cost columns. A table with any row is left as it is.
// All of it runs in one transaction: 1 when every table was checked and seeded, 0 when a query
// or an insert failed, and then nothing of this call is kept.
int SeedConfigTables();

// True when the demonstration data may be added: none of the business tables it writes holds a
// row and its member account is free. False also when a check query fails.
bool CanInsertDemoData();

// Adds the demonstration data: three customers with contact persons and contact records, two
// schedules, three units and products, two transactions with their lines, opening stock, a
// sales out-storage, a delivery and a receipt, a test member, two bank accounts and two
// suppliers (38 rows). Rows refer to each other by the ids their inserts returned; dates are
// today's (bill numbers keep their sample date). All or nothing: 1 when the rows were added,
// 0 when CanInsertDemoData() is false or an insert failed, and then nothing is added.
int InsertDemoData();
