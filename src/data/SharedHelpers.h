#pragma once

#include "data/LocalDatabase.h"

#include <QString>

// The condition that restricts a list to the rows the current user (g_currentUser) may see.
// column names the table's owner column ("seller", "addpersion", "transactionlog.seller", ...);
// seeAll and seeDept are the user's rights of the module to see every member's rows and the
// rows of his department and its sub-departments.
//
// Empty for the administrator and for a user who may see all rows; otherwise a parenthesised
// condition with bound values: the user's own name, or under department scope the names of
// his visible members. It fails closed: a scope that yields no names gives the user's own
// rows, and a user without a name (or a column that is no plain column name) sees no row.
SqlCondition BuildVisibleRowsFilter(const QString& column, bool seeAll, bool seeDept);

// Whether the current user may see product cost prices and profits.
bool CanSeeCostPrice();

// Share lists. isshare of customers holds member names each followed by ';'; lookpersion of
// bankaccinfo holds them each enclosed in ';'. Both conditions match the whole name, ignoring
// case, with the name bound, so '%' and '_' in a name match nothing else.
SqlCondition BuildShareListCondition(const QString& column, const QString& name);
SqlCondition BuildEnclosedListCondition(const QString& column, const QString& name);

// Whether text is a plain or qualified column name ("seller", "customers.seller").
bool IsPlainColumnName(const QString& text);

// The column of the table whose name equals `column` ignoring case, as the table spells it;
// empty when the table has no such column (or the look-up fails). Column names that come from
// catalogues or settings pass through here before they are written into a statement.
QString TableColumnName(const QString& table, const QString& column);
