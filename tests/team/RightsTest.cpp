/*
 * Checks how member rights travel between a structure of flags and the rows that store them as bit
 * values, one category number per row. BuildRightSetRows makes a fresh set of rows, EncodeRightSet
 * writes flags into rows that exist already, and DecodeRightSet reads rows back into flags. The
 * tests send flags through both writing paths and compare what the decoder returns. They reach the
 * flags by their position in RightFlagTable, and the last test pins that table entry by entry.
 */
#include "team/Rights.h"

#include <gtest/gtest.h>

#include <QString>

#include <iterator>
#include <set>

namespace {

// Reads one flag through the member pointer stored at that position of the table, so a loop can
// visit the flags without naming them. The index is not checked here and must lie below the
// table's size.
int Flag(const RightsInfo& r, int index)
{
    return r.*(RightFlagTable()[static_cast<size_t>(index)].flag);
}

// Adds up the flag values, so the result is the number of granted rights only while each flag is 0
// or 1. A decoder that kept the masked value, say 8 for bit 3, would make the count 8 and fail the
// comparisons with 1.
int CountSet(const RightsInfo& r)
{
    int n = 0;
    for (size_t i = 0; i < RightFlagTable().size(); ++i)
        n += Flag(r, static_cast<int>(i));
    return n;
}

} // namespace

TEST(Rights, EveryFlagHasItsOwnPlace)
{
    // The literal size makes adding or removing a flag a visible change: this number and the
    // expected list in the last test have to change with the table.
    ASSERT_EQ(RightFlagTable().size(), 101u);
    std::set<std::pair<int, int>> places;
    for (const RightFlagDef& d : RightFlagTable()) {
        EXPECT_GE(d.type, 1);
        EXPECT_LE(d.type, 12);
        // insert reports false when the pair is already in the set. Two flags sharing type 1 bit 3
        // would be granted and withdrawn together; the message would then print 1/3.
        EXPECT_TRUE(places.insert({d.type, d.bit}).second) << d.type << "/" << d.bit;
    }
}

// Takes each flag alone through both writing paths. The pair of checks after each decode matters:
// the first shows that the flag came back, the count shows that its bit switched on no neighbour.
TEST(Rights, EachSingleFlagSurvivesBuildAndEncode)
{
    for (size_t i = 0; i < RightFlagTable().size(); ++i) {
        RightsInfo granted;
        granted.*(RightFlagTable()[i].flag) = 1;

        const RightsInfo built = DecodeRightSet(BuildRightSetRows(granted));
        EXPECT_EQ(Flag(built, static_cast<int>(i)), 1) << i;
        EXPECT_EQ(CountSet(built), 1) << i;

        // The second path starts from rows built for empty rights, so the bit seen after decoding
        // can only come from EncodeRightSet.
        std::vector<RightSetInfo> rows = BuildRightSetRows(RightsInfo{});
        // Gives each row an id derived from its type, for example 104 for type 4, so the loop at
        // the end can tell that encoding changed neither the ids nor which id belongs to which
        // category.
        for (RightSetInfo& row : rows)
            row.rightsetid = row.righttype + 100;
        EncodeRightSet(granted, rows);
        const RightsInfo encoded = DecodeRightSet(rows);
        EXPECT_EQ(Flag(encoded, static_cast<int>(i)), 1) << i;
        EXPECT_EQ(CountSet(encoded), 1) << i;
        for (const RightSetInfo& row : rows)
            EXPECT_EQ(row.rightsetid, row.righttype + 100);
    }
}

// The flags are chosen where position and bit differ: viewDeptCustomers is third in the table but
// uses bit 3, not 2, and viewAllPurchases uses bit 3 although it follows viewDeptPurchases, which
// uses bit 4.
TEST(Rights, StoredBitsFollowTheTableNotTheFieldOrder)
{
    RightsInfo r;
    r.viewDeptCustomers = 1; // type 1 bit 3
    r.exportFinance = 1;     // type 8 bit 8
    r.viewAllPurchases = 1;  // type 10 bit 3
    const std::vector<RightSetInfo> rows = BuildRightSetRows(r);
    // The order in which BuildRightSetRows returns the categories. It is not ascending, and the
    // loop compares by position, so a sorted result would fail.
    const std::vector<int> order = {4, 2, 1, 6, 5, 8, 10, 7, 11, 3, 9, 12};
    ASSERT_EQ(rows.size(), order.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].righttype, order[i]);
        EXPECT_EQ(rows[i].rightid, 0);
        // Types 1 and 10 both expect 8 and type 8 expects 256. The same bit in two categories does
        // not clash because each category has a row of its own; the other nine rows must hold 0.
        const int expected = rows[i].righttype == 1    ? (1 << 3)
                             : rows[i].righttype == 8  ? (1 << 8)
                             : rows[i].righttype == 10 ? (1 << 3)
                                                       : 0;
        EXPECT_EQ(rows[i].rightvalue, expected) << rows[i].righttype;
    }
}

TEST(Rights, DecodeIgnoresUnknownTypesAndUnusedBitsAndUnitesRows)
{
    EXPECT_EQ(CountSet(DecodeRightSet({})), 0);
    // The last two numbers of a row are its type and its value. A value of -1 has all bits set, so
    // the count of 0 shows that types 0, 13 and -1 are skipped because of the type and not for
    // lack of bits.
    EXPECT_EQ(CountSet(DecodeRightSet({{1, 1, 0, -1}, {2, 1, 13, -1}, {3, 1, -1, -1}})), 0);

    // Type 8 uses bits 0 to 14, so bit 15 is the first one without a flag and must grant nothing.
    const RightsInfo wide = DecodeRightSet({{1, 1, 8, 1 << 15}});
    EXPECT_EQ(CountSet(wide), 0);

    // Two rows of one type are combined bit by bit. If the later row replaced the earlier one,
    // modifyContactRecord would be lost.
    const RightsInfo both = DecodeRightSet({{1, 1, 2, 1 << 0}, {2, 1, 2, 1 << 1}});
    EXPECT_EQ(both.modifyContactRecord, 1);
    EXPECT_EQ(both.deleteContactRecord, 1);
    EXPECT_EQ(CountSet(both), 2);

    std::vector<RightSetInfo> rows = {
        {1, 1, 2, 1 << 0}, {2, 1, 2, 1 << 1}, {3, 1, 8, 1 << 15}, {4, 1, 13, 77}};
    EncodeRightSet(both, rows);
    // Both rows of type 2 receive the whole value, 1 + 2 = 3. Since decoding unites duplicates, a
    // row left with an old bit would keep granting a right that had been taken away.
    EXPECT_EQ(rows[0].rightvalue, 3);
    EXPECT_EQ(rows[1].rightvalue, 3);
    EXPECT_EQ(rows[2].rightvalue, 0); // unused bits are cleared
    // Type 13 has no flags in the table, so encoding leaves that row's value as it was.
    EXPECT_EQ(rows[3].rightvalue, 77);
}

// EncodeRightSet fills the rows it is given. With just a type 1 row present, the type 12 flag has
// nowhere to go and is gone after decoding, so a caller that needs all categories must start from
// a full set such as BuildRightSetRows returns.
TEST(Rights, ACategoryWithoutARowStoresNothing)
{
    RightsInfo r;
    r.editSuppliers = 1; // type 12
    r.modifyCustomer = 1;
    std::vector<RightSetInfo> rows = {{1, 5, 1, 0}};
    EncodeRightSet(r, rows);
    const RightsInfo back = DecodeRightSet(rows);
    EXPECT_EQ(back.modifyCustomer, 1);
    EXPECT_EQ(back.editSuppliers, 0);
}

// Every flag in field order with its check box, caption and stored place, as the rights are
// stored in data.db: a moved bit would hand members rights they were never given.
TEST(Rights, TheFlagTableIsTheStoredOne)
{
    using R = RightsInfo;
    // A second, independent copy of what a table entry holds. A changed entry in the table then
    // disagrees with this list instead of changing both sides at once.
    struct Expected
    {
        int R::*flag;
        int checkBoxId;
        const char16_t* caption;
        int type;
        int bit;
    };
    // clang-format off
    const Expected expected[] = {
        {&R::modifyCustomer, 1663, u"修改客户信息", 1, 0},
        {&R::deleteCustomer, 1657, u"删除客户信息", 1, 1},
        {&R::viewDeptCustomers, 1659, u"查看所在部门或下级部门成员的客户", 1, 3},
        {&R::shareCustomerToDept, 1660, u"共享客户给所在部门或下级部门成员", 1, 5},
        {&R::viewAllCustomers, 1661, u"查看所有客户信息", 1, 4},
        {&R::modifyOthersCustomer, 1662, u"修改他人客户信息", 1, 6},
        {&R::assignCustomerToDept, 1658, u"分配客户给所在部门或下级部门成员", 1, 2},
        {&R::exportCustomers, 1656, u"导出客户到Excel", 1, 7},
        {&R::printCustomers, 1673, u"打印客户", 1, 8},
        {&R::modifyContactRecord, 1665, u"修改联系记录", 2, 0},
        {&R::deleteContactRecord, 1664, u"删除联系记录", 2, 1},
        {&R::viewDeptContactRecords, 1666, u"查看所在部门或下级部门联系记录", 2, 2},
        {&R::viewAllContactRecords, 1667, u"查看所有成员的联系记录", 2, 3},
        {&R::modifyOthersContactRecord, 1289, u"修改他人联系记录", 2, 4},
        {&R::exportContactRecords, 1288, u"导出联系记录到Excel", 2, 5},
        {&R::modifyTransaction, 1255, u"修改成交记录", 3, 0},
        {&R::deleteTransaction, 1256, u"删除成交记录", 3, 1},
        {&R::viewDeptTransactions, 1290, u"查看所在部门或下级部门成交记录", 3, 2},
        {&R::viewAllTransactions, 1291, u"查看所有成员的成交记录", 3, 3},
        {&R::modifyOthersTransaction, 1292, u"修改他人成交记录", 3, 4},
        {&R::printTransactions, 1293, u"打印成交记录", 3, 6},
        {&R::modifyAfterSale, 1257, u"修改售后记录", 4, 0},
        {&R::deleteAfterSale, 1258, u"删除售后记录", 4, 1},
        {&R::viewDeptAfterSales, 1295, u"查看所在部门或下级部门售后记录", 4, 2},
        {&R::viewAllAfterSales, 1296, u"查看所有成员的售后记录", 4, 3},
        {&R::exportTransactions, 1294, u"导出成交记录到Excel", 3, 5},
        {&R::exportAfterSales, 1297, u"导出售后记录到Excel", 4, 4},
        {&R::modifyDelivery, 1496, u"修改发货记录", 5, 0},
        {&R::deleteDelivery, 1497, u"删除发货记录", 5, 1},
        {&R::viewDeptDeliveries, 1498, u"查看所在部门或下级部门发货记录", 5, 2},
        {&R::viewAllDeliveries, 1499, u"查看所有成员的发货记录", 5, 3},
        {&R::modifyOthersDelivery, 1500, u"修改他人发货记录", 5, 4},
        {&R::exportDeliveries, 1501, u"导出发货记录到Excel", 5, 5},
        {&R::modifyQuotation, 1502, u"修改报价记录", 6, 0},
        {&R::deleteQuotation, 1503, u"删除报价记录", 6, 1},
        {&R::viewDeptQuotations, 1504, u"查看所在部门或下级部门报价记录", 6, 2},
        {&R::viewAllQuotations, 1505, u"查看所有成员的报价记录", 6, 3},
        {&R::modifyOthersQuotation, 1506, u"修改他人报价记录", 6, 4},
        {&R::exportQuotations, 1507, u"导出报价记录到Excel", 6, 5},
        {&R::modifyReturn, 1508, u"修改退货记录", 7, 0},
        {&R::deleteReturn, 1509, u"删除退货记录", 7, 1},
        {&R::viewDeptReturns, 1510, u"查看所在部门或下级部门退货记录", 7, 2},
        {&R::viewAllReturns, 1511, u"查看所有成员的退货记录", 7, 3},
        {&R::modifyOthersReturn, 1512, u"修改他人退货记录", 7, 4},
        {&R::exportReturns, 1513, u"导出退货记录到Excel", 7, 5},
        {&R::viewDeptFees, 1514, u"查看所在部门或下级部门费用信息", 8, 0},
        {&R::viewAllFees, 1515, u"查看所有费用信息", 8, 1},
        {&R::viewDeptReceipts, 1516, u"查看所在部门或下级部门收款记录", 8, 2},
        {&R::viewAllReceipts, 1517, u"查看所有收款记录", 8, 3},
        {&R::viewDeptPrepayments, 1521, u"查看所在部门或下级部门预付款", 8, 4},
        {&R::viewAllPrepayments, 1520, u"查看所有预付款", 8, 5},
        {&R::exportFinance, 1522, u"导出费用/收款记录/预付款到Excel", 8, 8},
        {&R::viewAllPendingInvoices, 1519, u"查看所有待开发票", 8, 6},
        {&R::viewAllPendingContracts, 1518, u"查看所有待发合同", 8, 7},
        {&R::viewDeptSchedules, 1668, u"查看所在部门或下级部门日程安排", 9, 0},
        {&R::viewAllSchedules, 1669, u"查看所有成员日程安排", 9, 1},
        {&R::viewDeptReports, 1670, u"查看所在部门或下级部门日/周/月报", 9, 2},
        {&R::viewAllReports, 1671, u"查看所有成员日/周/月报", 9, 3},
        {&R::viewDeptDocuments, 1672, u"查看所在部门文档", 9, 4},
        {&R::editProductsAndStorages, 1447, u"添加/修改/删除产品,仓库", 10, 0},
        {&R::viewCostPrice, 1448, u"查看产品成本价格", 10, 1},
        {&R::exportProducts, 1449, u"导出产品到Excel", 10, 2},
        {&R::viewDeptPurchases, 1451, u"查看所在部门或下级部门采购信息", 10, 4},
        {&R::viewAllPurchases, 1452, u"查看所有的采购信息", 10, 3},
        {&R::editDeptMembers, 1450, u"添加/修改/删除所在部门成员", 11, 0},
        {&R::viewDeptAppraisal, 1453, u"查看所在部门或下级部门的考核/统计", 11, 1},
        {&R::auditCompanyInfo, 1454, u"审核公司的信息", 11, 2},
        {&R::exportStatistics, 1455, u"导出统计信息", 11, 3},
        {&R::editReceivablePlans, 1687, u"添加/修改/删除回款计划", 8, 9},
        {&R::exportReceivablePlans, 1688, u"导出回款计划到Excel", 8, 10},
        {&R::viewDeptReceivablePlans, 1689, u"查看所在部门或下级部门回款计划", 8, 11},
        {&R::viewAllReceivablePlans, 1690, u"查看所有回款计划", 8, 12},
        {&R::editReceipts, 1691, u"添加/修改收款记录", 8, 13},
        {&R::deleteReceipts, 1692, u"删除收款记录", 8, 14},
        {&R::editSuppliers, 1693, u"添加/修改供应商", 12, 0},
        {&R::modifyOthersSupplier, 1696, u"修改他人供应商", 12, 1},
        {&R::deleteSupplier, 1694, u"删除供应商", 12, 2},
        {&R::viewDeptSuppliers, 1697, u"查看所在部门或下级部门供应商", 12, 3},
        {&R::viewAllSuppliers, 1695, u"查看所有供应商", 12, 4},
        {&R::exportSuppliers, 1698, u"导出供应商到Excel", 12, 5},
        {&R::viewDeptStorageBills, 1709, u"查看所在部门或下级部门的出库/入库单", 10, 5},
        {&R::viewAllStorageBills, 1711, u"查看所有出库/入库单", 10, 6},
        {&R::editPurchases, 1713, u"添加/修改采购", 10, 7},
        {&R::deletePurchase, 1715, u"删除采购", 10, 8},
        {&R::exportPurchases, 1716, u"导出采购", 10, 9},
        {&R::editPayments, 1721, u"添加/修改付款记录", 10, 10},
        {&R::deletePayment, 1722, u"删除付款记录", 10, 11},
        {&R::exportPayments, 1723, u"导出付款记录", 10, 12},
        {&R::viewDeptPayments, 1724, u"查看所在部门或下级部门付款记录", 10, 13},
        {&R::viewAllPayments, 1725, u"查看所有付款记录", 10, 14},
        {&R::auditMemberSchedules, 1674, u"审核成员日程安排", 9, 5},
        {&R::viewSharedCustomerOthersInfo, 1675, u"查看共享客户中他人添加的信息", 1, 9},
        {&R::modifySharedCustomer, 1676, u"修改被共享的客户信息", 1, 10},
        {&R::viewAllAppraisal, 1456, u"查看所有成员的考核/统计", 11, 4},
        {&R::addSalesTarget, 1832, u"添加销售目标", 11, 5},
        {&R::modifySalesTarget, 1833, u"修改销售目标", 11, 6},
        {&R::deleteSalesTarget, 1834, u"删除销售目标", 11, 7},
        {&R::takePublicCustomer, 1677, u"领用公共客户", 1, 11},
        {&R::commentContactRecord, 1298, u"点评联系记录", 2, 6},
        {&R::modifySchedule, 1678, u"修改日程安排", 9, 6},
        {&R::deleteSchedule, 1679, u"删除日程安排", 9, 7},
    };
    // clang-format on
    ASSERT_EQ(RightFlagTable().size(), std::size(expected));
    // Entries are compared position by position, so the order counts too: an entry inserted in the
    // middle makes the ones after it fail, even if their bits are unchanged.
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RightFlagDef& d = RightFlagTable()[i];
        const Expected& e = expected[i];
        EXPECT_TRUE(d.flag == e.flag) << i;
        EXPECT_EQ(d.checkBoxId, e.checkBoxId) << i;
        // Converted to QString so that the characters are compared; comparing the two char16_t
        // pointers would compare addresses.
        EXPECT_EQ(QString::fromUtf16(d.caption), QString::fromUtf16(e.caption)) << i;
        EXPECT_EQ(d.type, e.type) << i;
        EXPECT_EQ(d.bit, e.bit) << i;
    }
}
