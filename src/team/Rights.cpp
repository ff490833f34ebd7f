/*
 * Translates between the separate flags of RightsInfo and the bit masks stored per category, with
 * kFlags as the single map for both directions. DecodeRightSet turns stored rows into flags, while
 * EncodeRightSet and BuildRightSetRows go the other way through MaskOfType. The functions keep no
 * state, so a flag's stored place depends on its type and bit in the table alone; changing either
 * gives rows already stored a different meaning. The administrator test at the end stands apart
 * and does not look at the flags.
 */
#include "team/Rights.h"

#include <array>

namespace {

// Field order; the category and bit columns decide the storage, not the order of the fields.
const std::array<RightFlagDef, 101> kFlags = {{
    {&RightsInfo::modifyCustomer, 1663, u"修改客户信息", 1, 0},
    {&RightsInfo::deleteCustomer, 1657, u"删除客户信息", 1, 1},
    {&RightsInfo::viewDeptCustomers, 1659, u"查看所在部门或下级部门成员的客户", 1, 3},
    {&RightsInfo::shareCustomerToDept, 1660, u"共享客户给所在部门或下级部门成员", 1, 5},
    {&RightsInfo::viewAllCustomers, 1661, u"查看所有客户信息", 1, 4},
    {&RightsInfo::modifyOthersCustomer, 1662, u"修改他人客户信息", 1, 6},
    {&RightsInfo::assignCustomerToDept, 1658, u"分配客户给所在部门或下级部门成员", 1, 2},
    {&RightsInfo::exportCustomers, 1656, u"导出客户到Excel", 1, 7},
    {&RightsInfo::printCustomers, 1673, u"打印客户", 1, 8},
    {&RightsInfo::modifyContactRecord, 1665, u"修改联系记录", 2, 0},
    {&RightsInfo::deleteContactRecord, 1664, u"删除联系记录", 2, 1},
    {&RightsInfo::viewDeptContactRecords, 1666, u"查看所在部门或下级部门联系记录", 2, 2},
    {&RightsInfo::viewAllContactRecords, 1667, u"查看所有成员的联系记录", 2, 3},
    {&RightsInfo::modifyOthersContactRecord, 1289, u"修改他人联系记录", 2, 4},
    {&RightsInfo::exportContactRecords, 1288, u"导出联系记录到Excel", 2, 5},
    {&RightsInfo::modifyTransaction, 1255, u"修改成交记录", 3, 0},
    {&RightsInfo::deleteTransaction, 1256, u"删除成交记录", 3, 1},
    {&RightsInfo::viewDeptTransactions, 1290, u"查看所在部门或下级部门成交记录", 3, 2},
    {&RightsInfo::viewAllTransactions, 1291, u"查看所有成员的成交记录", 3, 3},
    {&RightsInfo::modifyOthersTransaction, 1292, u"修改他人成交记录", 3, 4},
    {&RightsInfo::printTransactions, 1293, u"打印成交记录", 3, 6},
    {&RightsInfo::modifyAfterSale, 1257, u"修改售后记录", 4, 0},
    {&RightsInfo::deleteAfterSale, 1258, u"删除售后记录", 4, 1},
    {&RightsInfo::viewDeptAfterSales, 1295, u"查看所在部门或下级部门售后记录", 4, 2},
    {&RightsInfo::viewAllAfterSales, 1296, u"查看所有成员的售后记录", 4, 3},
    {&RightsInfo::exportTransactions, 1294, u"导出成交记录到Excel", 3, 5},
    {&RightsInfo::exportAfterSales, 1297, u"导出售后记录到Excel", 4, 4},
    {&RightsInfo::modifyDelivery, 1496, u"修改发货记录", 5, 0},
    {&RightsInfo::deleteDelivery, 1497, u"删除发货记录", 5, 1},
    {&RightsInfo::viewDeptDeliveries, 1498, u"查看所在部门或下级部门发货记录", 5, 2},
    {&RightsInfo::viewAllDeliveries, 1499, u"查看所有成员的发货记录", 5, 3},
    {&RightsInfo::modifyOthersDelivery, 1500, u"修改他人发货记录", 5, 4},
    {&RightsInfo::exportDeliveries, 1501, u"导出发货记录到Excel", 5, 5},
    {&RightsInfo::modifyQuotation, 1502, u"修改报价记录", 6, 0},
    {&RightsInfo::deleteQuotation, 1503, u"删除报价记录", 6, 1},
    {&RightsInfo::viewDeptQuotations, 1504, u"查看所在部门或下级部门报价记录", 6, 2},
    {&RightsInfo::viewAllQuotations, 1505, u"查看所有成员的报价记录", 6, 3},
    {&RightsInfo::modifyOthersQuotation, 1506, u"修改他人报价记录", 6, 4},
    {&RightsInfo::exportQuotations, 1507, u"导出报价记录到Excel", 6, 5},
    {&RightsInfo::modifyReturn, 1508, u"修改退货记录", 7, 0},
    {&RightsInfo::deleteReturn, 1509, u"删除退货记录", 7, 1},
    {&RightsInfo::viewDeptReturns, 1510, u"查看所在部门或下级部门退货记录", 7, 2},
    {&RightsInfo::viewAllReturns, 1511, u"查看所有成员的退货记录", 7, 3},
    {&RightsInfo::modifyOthersReturn, 1512, u"修改他人退货记录", 7, 4},
    {&RightsInfo::exportReturns, 1513, u"导出退货记录到Excel", 7, 5},
    {&RightsInfo::viewDeptFees, 1514, u"查看所在部门或下级部门费用信息", 8, 0},
    {&RightsInfo::viewAllFees, 1515, u"查看所有费用信息", 8, 1},
    {&RightsInfo::viewDeptReceipts, 1516, u"查看所在部门或下级部门收款记录", 8, 2},
    {&RightsInfo::viewAllReceipts, 1517, u"查看所有收款记录", 8, 3},
    {&RightsInfo::viewDeptPrepayments, 1521, u"查看所在部门或下级部门预付款", 8, 4},
    {&RightsInfo::viewAllPrepayments, 1520, u"查看所有预付款", 8, 5},
    {&RightsInfo::exportFinance, 1522, u"导出费用/收款记录/预付款到Excel", 8, 8},
    {&RightsInfo::viewAllPendingInvoices, 1519, u"查看所有待开发票", 8, 6},
    {&RightsInfo::viewAllPendingContracts, 1518, u"查看所有待发合同", 8, 7},
    {&RightsInfo::viewDeptSchedules, 1668, u"查看所在部门或下级部门日程安排", 9, 0},
    {&RightsInfo::viewAllSchedules, 1669, u"查看所有成员日程安排", 9, 1},
    {&RightsInfo::viewDeptReports, 1670, u"查看所在部门或下级部门日/周/月报", 9, 2},
    {&RightsInfo::viewAllReports, 1671, u"查看所有成员日/周/月报", 9, 3},
    {&RightsInfo::viewDeptDocuments, 1672, u"查看所在部门文档", 9, 4},
    {&RightsInfo::editProductsAndStorages, 1447, u"添加/修改/删除产品,仓库", 10, 0},
    {&RightsInfo::viewCostPrice, 1448, u"查看产品成本价格", 10, 1},
    {&RightsInfo::exportProducts, 1449, u"导出产品到Excel", 10, 2},
    {&RightsInfo::viewDeptPurchases, 1451, u"查看所在部门或下级部门采购信息", 10, 4},
    {&RightsInfo::viewAllPurchases, 1452, u"查看所有的采购信息", 10, 3},
    {&RightsInfo::editDeptMembers, 1450, u"添加/修改/删除所在部门成员", 11, 0},
    {&RightsInfo::viewDeptAppraisal, 1453, u"查看所在部门或下级部门的考核/统计", 11, 1},
    {&RightsInfo::auditCompanyInfo, 1454, u"审核公司的信息", 11, 2},
    {&RightsInfo::exportStatistics, 1455, u"导出统计信息", 11, 3},
    {&RightsInfo::editReceivablePlans, 1687, u"添加/修改/删除回款计划", 8, 9},
    {&RightsInfo::exportReceivablePlans, 1688, u"导出回款计划到Excel", 8, 10},
    {&RightsInfo::viewDeptReceivablePlans, 1689, u"查看所在部门或下级部门回款计划", 8, 11},
    {&RightsInfo::viewAllReceivablePlans, 1690, u"查看所有回款计划", 8, 12},
    {&RightsInfo::editReceipts, 1691, u"添加/修改收款记录", 8, 13},
    {&RightsInfo::deleteReceipts, 1692, u"删除收款记录", 8, 14},
    {&RightsInfo::editSuppliers, 1693, u"添加/修改供应商", 12, 0},
    {&RightsInfo::modifyOthersSupplier, 1696, u"修改他人供应商", 12, 1},
    {&RightsInfo::deleteSupplier, 1694, u"删除供应商", 12, 2},
    {&RightsInfo::viewDeptSuppliers, 1697, u"查看所在部门或下级部门供应商", 12, 3},
    {&RightsInfo::viewAllSuppliers, 1695, u"查看所有供应商", 12, 4},
    {&RightsInfo::exportSuppliers, 1698, u"导出供应商到Excel", 12, 5},
    {&RightsInfo::viewDeptStorageBills, 1709, u"查看所在部门或下级部门的出库/入库单", 10, 5},
    {&RightsInfo::viewAllStorageBills, 1711, u"查看所有出库/入库单", 10, 6},
    {&RightsInfo::editPurchases, 1713, u"添加/修改采购", 10, 7},
    {&RightsInfo::deletePurchase, 1715, u"删除采购", 10, 8},
    {&RightsInfo::exportPurchases, 1716, u"导出采购", 10, 9},
    {&RightsInfo::editPayments, 1721, u"添加/修改付款记录", 10, 10},
    {&RightsInfo::deletePayment, 1722, u"删除付款记录", 10, 11},
    {&RightsInfo::exportPayments, 1723, u"导出付款记录", 10, 12},
    {&RightsInfo::viewDeptPayments, 1724, u"查看所在部门或下级部门付款记录", 10, 13},
    {&RightsInfo::viewAllPayments, 1725, u"查看所有付款记录", 10, 14},
    {&RightsInfo::auditMemberSchedules, 1674, u"审核成员日程安排", 9, 5},
    {&RightsInfo::viewSharedCustomerOthersInfo, 1675, u"查看共享客户中他人添加的信息", 1, 9},
    {&RightsInfo::modifySharedCustomer, 1676, u"修改被共享的客户信息", 1, 10},
    {&RightsInfo::viewAllAppraisal, 1456, u"查看所有成员的考核/统计", 11, 4},
    {&RightsInfo::addSalesTarget, 1832, u"添加销售目标", 11, 5},
    {&RightsInfo::modifySalesTarget, 1833, u"修改销售目标", 11, 6},
    {&RightsInfo::deleteSalesTarget, 1834, u"删除销售目标", 11, 7},
    {&RightsInfo::takePublicCustomer, 1677, u"领用公共客户", 1, 11},
    {&RightsInfo::commentContactRecord, 1298, u"点评联系记录", 2, 6},
    {&RightsInfo::modifySchedule, 1678, u"修改日程安排", 9, 6},
    {&RightsInfo::deleteSchedule, 1679, u"删除日程安排", 9, 7},
}};

// Packs the flags of one category into an int by scanning the whole table; any nonzero flag counts
// as set. With only modifyCustomer (bit 0) and viewDeptCustomers (bit 3) set, category 1 gives 1 +
// 8 = 9. A category with no flag set gives 0. The highest bit in the table is 14, so the shifts
// stay well inside an int.
int MaskOfType(const RightsInfo& rights, int type)
{
    int mask = 0;
    for (const RightFlagDef& d : kFlags) {
        if (d.type == type && rights.*(d.flag) != 0)
            mask |= 1 << d.bit;
    }
    return mask;
}

// The range check matters most to EncodeRightSet: MaskOfType finds no table entry for an unknown
// category and returns 0, which would wipe that row's stored value.
bool IsKnownType(int type)
{
    return type >= 1 && type <= kRightTypeCount;
}

} // namespace

std::span<const RightFlagDef> RightFlagTable()
{
    // The span points into a constant array that lives as long as the program, so callers may keep
    // it.
    return kFlags;
}

RightsInfo DecodeRightSet(std::vector<RightSetInfo> rows)
{
    RightsInfo rights;
    for (const RightSetInfo& row : rows) {
        if (!IsKnownType(row.righttype))
            continue;
        for (const RightFlagDef& d : kFlags) {
            // Flags are set to 1 here and not cleared, so a flag without a stored bit keeps the
            // value RightsInfo starts with. For example, value 5 in category 2 has bits 0 and 2,
            // which set modifyContactRecord and viewDeptContactRecords.
            if (d.type == row.righttype && (row.rightvalue & (1 << d.bit)) != 0)
                rights.*(d.flag) = 1;
        }
    }
    return rights;
}

void EncodeRightSet(RightsInfo rights, std::vector<RightSetInfo>& rows)
{
    // The mask replaces the old value instead of being merged into it, so bits that no table entry
    // uses are dropped. Two rows of the same category both receive the full mask: values 1 and 8
    // in category 1, decoded and encoded again unchanged, become 9 and 9.
    for (RightSetInfo& row : rows) {
        if (IsKnownType(row.righttype))
            row.rightvalue = MaskOfType(rights, row.righttype);
    }
}

std::vector<RightSetInfo> BuildRightSetRows(RightsInfo rights)
{
    // Each category from 1 to 12 appears once. The order only decides the order of the returned
    // rows, since decoding goes by righttype. If kRightTypeCount grows without a new entry here,
    // the spare slot is filled with 0, which is not a known category.
    static constexpr std::array<int, kRightTypeCount> kOrder = {4, 2, 1, 6, 5, 8, 10, 7, 11, 3, 9, 12};
    std::vector<RightSetInfo> rows;
    rows.reserve(kOrder.size());
    // A category gets its row even when its mask is 0. EncodeRightSet adds no rows, so a category
    // left out here could not store a flag switched on later.
    for (int type : kOrder)
        rows.push_back({0, 0, type, MaskOfType(rights, type)});
    return rows;
}

bool IsAdministratorMember(int memberright, const QString& nickname)
{
    // Both conditions must hold, and the nickname comparison is case-sensitive: -1 with "Admin" is
    // not the administrator, nor is "admin" with another right id.
    return memberright == -1 && nickname == QLatin1String("admin");
}
