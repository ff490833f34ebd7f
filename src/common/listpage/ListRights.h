#pragma once

#include "data/SqlCondition.h"
#include "data/TeamRows.h"

#include <QString>

#include <span>
#include <vector>

// Which rows a member sees and which commands he may use, for every list of the system: one row
// per list view (by class name) and per customer-editor tab (by caption). Every list page and
// tab reads its row; a module that adds a list adds its row to the table in ListRights.cpp.
//
// Rows: a row belongs to the member its owner column names. The member sees his own rows; with
// the view-all right (or as the administrator) every row; with the department right and a
// department, the rows of the members of his department and of those below it. A list whose
// row has no owner column shows every row to everyone.
//
// Commands: export, modify and delete each test their right when the row names one; a member
// without it is told the row's refusal text and nothing happens. The administrator holds every
// right.

enum class ListPlace
{
    View,        // a view of the working pane, keyed by its class name
    CustomerTab, // a tab page of the customer editor, keyed by its caption
    ProductTab,  // a page of the product editor or its ledger, keyed by its class name
};

struct ListRightsRow
{
    const char16_t* key; // class name or tab caption
    ListPlace place;
    const char* table;       // the table whose rows the list shows
    const char* ownerColumn; // the column naming the row's member; null: no owner
    // The table of the owner column when it is not `table`: the row follows the owner of the
    // ownerTable row whose ownerKey equals the row's linkColumn (a contact person follows his
    // customer: contactor.customerid = customers.customerid). Null: `table` itself.
    const char* ownerTable = nullptr;
    // The customers' share column: rows of customers shared with the member are his too.
    const char* shareColumn = nullptr;
    int RightsInfo::*viewAll = nullptr;
    int RightsInfo::*viewDept = nullptr;
    int RightsInfo::*exportRight = nullptr;
    const char16_t* exportRefused = nullptr;
    int RightsInfo::*modifyRight = nullptr;
    const char16_t* modifyRefused = nullptr;
    int RightsInfo::*deleteRight = nullptr;
    const char16_t* deleteRefused = nullptr;
    // With an ownerTable: the row's column and the ownerTable's column that link them.
    const char* linkColumn = "customerid";
    const char* ownerKey = "customerid";
    // The owner column lists the members who see the row, each enclosed in ';' (a bank
    // account's viewers): a member sees the rows that name him there, the administrator all.
    bool viewersList = false;
};

// The whole table, in no particular order.
std::span<const ListRightsRow> ListRightsTable();
// The row of a view or tab; null when the table has none.
const ListRightsRow* FindListRights(const QString& key);

// The commands a row guards.
enum class ListCommand
{
    None,
    Add,
    Modify,
    Delete,
    Export,
    // Opens the selected row for viewing only: what a modify (a double click) does on a page
    // that may not change its rows (a read-only customer editor's tab). Guarded by no right.
    View,
};

// Whether the current user may run the command on that list (true when the row names no right
// for it); false after the row's refusal text was shown.
bool MayRunListCommand(const ListRightsRow& row, ListCommand command);
// The same, without telling the user.
bool HasListRight(const ListRightsRow& row, ListCommand command);

// The rows of the list the current user may see, as a condition on the owner column (and the
// share column), qualified with the owner table's name when the row names one. Empty for the
// administrator, with the view-all right, and for a list without owner.
SqlCondition VisibleRowsCondition(const ListRightsRow& row);
// The members whose rows the user may see, for the member choices of the list's filters.
std::vector<DeptMemberInfo> VisibleMembersOf(const ListRightsRow& row);
