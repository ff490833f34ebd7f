#pragma once

#include "data/Rows.h"

#include <QString>

#include <vector>

// The current user's share of the data (members, customers and bank accounts he may see), the
// removal of a stock bill's lines, the storages returned goods can go back into, and folder
// creation.

// The members whose rows a list may show: every member for the administrator or with viewAll;
// the department's visible members with viewDept when the user has a department; otherwise one
// entry (name and id) for the user himself, appended to out.
void GetVisibleMembers(int viewAll, int viewDept, std::vector<DeptMemberInfo>* out);

// The customers the current user owns (seller) or that are shared with him (a name of isshare);
// names compare ignoring case. Database order.
std::vector<CustomerInfo> LoadCustomersOfSeller();

// The bank accounts the current user may see: all for the administrator, otherwise those whose
// lookpersion holds his name enclosed in ';'. The four balances stay 0. Database order; ok (when
// given) tells whether the query ran.
std::vector<BankAccInfo> LoadVisibleBankAccounts(bool* ok = nullptr);

// Removes every line of one stock bill (instoragebillid and type name the bill) and takes back
// the stock its processed lines moved: in-kinds lower and out-kinds raise the product's running
// total by the quantity times unitpercent. All in one transaction. False when the lines cannot
// be read or a statement fails (then nothing is changed); true also when there was no line.
bool DeleteInStorageLines(int instoragebillid, int type);

// The storages a returned line of the product can be put back into, best first: the storages
// the product was last sent out of (newest movement first), then every other storage in the
// storage list's order. Only existing storages; empty when there is none.
std::vector<QString> GetEmptyLineList(int productid);

// Creates the folder with every missing parent. True when this call created the folder; false
// when it existed already, the path is empty or it cannot be created.
bool CreateDirectoryPath(const QString& path);
