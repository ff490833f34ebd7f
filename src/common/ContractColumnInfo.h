#pragma once

#include <QString>

#include <vector>

// One declarecontactcolumn row: a contract column of quotations. The built-in column holds the
// contract number (contactno); the seven spare ones (selfdef0 .. selfdef6) take names of the
// user's own.
struct ContractColumnInfo
{
    int listctrlcolumnsid = 0;
    int isshow = 1; // 1 in use, 0 spare
    QString listctrlcolumnname;
    QString databasecolumnname;
};

// The built-in contract columns, whose captions can neither change nor go: "合同编号".
std::vector<ContractColumnInfo> BuildContractColumns();
