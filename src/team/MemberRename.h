#pragma once

#include "data/TeamRows.h"

#include <QString>

// A member's name is his key in every business table (the seller of a customer, the member of
// a contact record, the submitter of an audit …), so renaming him renames him there too.

// One column that names a member by his name.
struct MemberNameColumn
{
    const char* table;
    const char* column;
};

// Every column that holds one member's name.
const MemberNameColumn* MemberNameColumns(int* count);

// Stores the edited member (every column but password, isonline, lastip and memberright) and,
// when his name differs from oldName, writes the new name wherever the old one names him: the
// columns above where they equal the old name, and his entry in the share lists
// (customers.isshare, bankaccinfo.lookpersion). One transaction: false and nothing stored when
// any statement fails.
bool UpdateMemberAndRename(const MemberInfo& member, const QString& oldName);
