/*
 * Builds the contract column list, whose one entry is the contract number, contactno.
 */
#include "common/ContractColumnInfo.h"

std::vector<ContractColumnInfo> BuildContractColumns()
{
    ContractColumnInfo number;
    number.isshow = 1;
    number.listctrlcolumnname = QStringLiteral("合同编号");
    number.databasecolumnname = QStringLiteral("contactno");
    return {number};
}
