#pragma once

#include "data/CustomerRows.h"
#include "data/EngineRowList.h"
#include "data/LocalDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Reads and single-column writes of the customer lists (the list view, the search dialog and
// their commands). Every value is bound; column names are checked against the customers table.

// The customers of the condition (all when empty), each row kept as the engine steps it: no
// in-memory result in between, and no text made before something reads it. With `columns`,
// only those columns of customers and the id are read (names that are no column of customers
// are left out; the rows read the rest of a customer when asked, see EngineRowList); without,
// every column. False when the query fails; `rows` is then left as it was. On success `rows`
// holds exactly the rows found, in database order.
bool LoadCustomerRowsWhere(const SqlCondition& where, EngineRowList<CustomerInfo>* rows,
                           const QStringList& columns = {});
// The same rows as row structures.
bool LoadCustomersWhere(const SqlCondition& where, std::vector<CustomerInfo>* rows);

// Writes one column of one customer. Only real columns of customers other than the id are
// written; any other name changes nothing. The rows changed (0 on failure or refusal).
int UpdateCustomerColumn(const QString& column, const QString& value, int customerid);
// Writes of many customers at once, each one statement however many the ids are, giving the
// ids of the customers written (those still in the table) in *written. False when the database
// refused the statement: nothing of it is written then.
// Sets the columns (real columns of customers other than the id; any other name refuses the
// write) to the values, one value per column.
bool UpdateCustomersColumns(const QStringList& columns, const QStringList& values,
                            const std::vector<int>& ids, std::vector<int>* written);
// Deletes the customers and their contact persons, both or neither.
bool DeleteCustomersWithContactors(const std::vector<int>& ids, std::vector<int>* deleted);
// The contact persons of each customer, read in one statement for all of them: `each` is given
// the customer and one of its contact persons, in the order of the customers and each customer's
// in database order. False when the query fails.
bool ForEachContactorOf(const std::vector<CustomerInfo>& customers,
                        const std::function<void(const CustomerInfo&, const ContactorInfo&)>& each);
// The day the customer last changed hands ("%Y-%m-%d").
int SetCustomerOwnTime(const QString& date, int customerid);
// Removes the contact persons of a customer; false when the statement failed (a customer
// without contact persons is no failure).
bool DeleteCustomerContactors(int customerid);

// The id of the customer with that company name: the last one found when several share it,
// with its owner in *seller when asked. False when the query fails; the outputs stay as they
// were when none is found.
bool FindCustomerIdByCompany(const QString& companyname, int* customerid, QString* seller = nullptr);
// The contact person names of a customer, appended in database order; false when the query
// fails.
bool LoadContactorNames(int customerid, QStringList* names);
// Whether a member of that name exists; false in *ok when the query fails.
bool MemberNameExists(const QString& name, bool* ok);
// The names of all members in database order (the owner and share choosers); false when the
// query fails.
bool LoadMemberNames(QStringList* names);
