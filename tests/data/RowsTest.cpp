/*
 * Checks the values that row types and the current-user record hold straight after construction,
 * and which movement kinds count as incoming, without opening a database.
 */
#include "data/Rows.h"
#include "data/CurrentUser.h"

#include <gtest/gtest.h>

// Construction defaults that loaders and forms rely on.
TEST(RowsTest, ConstructionDefaults)
{
    const ContractColumnInfo column;
    EXPECT_EQ(column.isshow, 1);
    EXPECT_EQ(column.listctrlcolumnsid, 0);
    EXPECT_TRUE(column.listctrlcolumnname.isEmpty());

    const TransactionBriefInfo brief;
    EXPECT_EQ(brief.transactionid, 0);
    EXPECT_EQ(brief.doneprice, 0.0);
    EXPECT_TRUE(brief.selltitle.isEmpty());

    const StorageStockInfo stock;
    EXPECT_EQ(stock.productid, 0);
    EXPECT_EQ(stock.lastprice, 0.0);
    EXPECT_TRUE(stock.storagename.isEmpty());

    const ProtectDayInfo rule;
    EXPECT_EQ(rule.protectdowncustomer, 1);
    EXPECT_EQ(rule.protectselfadd, 1);
    EXPECT_EQ(rule.protectday, 0);

    // These ratios start at 1.0, so a line whose unit was never set counts one to one; 0 would
    // turn its quantity into nothing.
    EXPECT_EQ(InStorageInfo().unitpercent, 1.0);
    EXPECT_EQ(PurchaseProductInfo().unitpercent, 1.0);
    EXPECT_EQ(TransactionProductInfo().unitpercent, 1.0);
    EXPECT_EQ(ModuleShowInfo().isshow, 1);

    const CurrentUserInfo user;
    EXPECT_EQ(user.loggedIn, 0);
    EXPECT_EQ(user.rightId, 0);
    // rightId starts at 0, not at the administrator's -1, so a default user has no administrator
    // rights.
    EXPECT_FALSE(user.IsAdministrator());
    EXPECT_EQ(user.rights.viewCostPrice, 0);
    EXPECT_TRUE(user.visibleMembers.empty());
}

TEST(RowsTest, InKindsCarryTheirQuantityInInnum)
{
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(IsStockInKind(kind), kind % 2 == 0) << kind;
}
