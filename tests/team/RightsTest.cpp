#include "team/Rights.h"

#include <gtest/gtest.h>

#include <set>

namespace {

int Flag(const RightsInfo& r, int index)
{
    return r.*(RightFlagTable()[static_cast<size_t>(index)].flag);
}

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
    ASSERT_EQ(RightFlagTable().size(), 101u);
    std::set<std::pair<int, int>> places;
    for (const RightFlagDef& d : RightFlagTable()) {
        EXPECT_GE(d.type, 1);
        EXPECT_LE(d.type, 12);
        EXPECT_TRUE(places.insert({d.type, d.bit}).second) << d.type << "/" << d.bit;
    }
}

TEST(Rights, EachSingleFlagSurvivesBuildAndEncode)
{
    for (size_t i = 0; i < RightFlagTable().size(); ++i) {
        RightsInfo granted;
        granted.*(RightFlagTable()[i].flag) = 1;

        const RightsInfo built = DecodeRightSet(BuildRightSetRows(granted));
        EXPECT_EQ(Flag(built, static_cast<int>(i)), 1) << i;
        EXPECT_EQ(CountSet(built), 1) << i;

        std::vector<RightSetInfo> rows = BuildRightSetRows(RightsInfo{});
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

TEST(Rights, StoredBitsFollowTheTableNotTheFieldOrder)
{
    RightsInfo r;
    r.viewDeptCustomers = 1; // type 1 bit 3
    r.exportFinance = 1;     // type 8 bit 8
    r.viewAllPurchases = 1;  // type 10 bit 3
    const std::vector<RightSetInfo> rows = BuildRightSetRows(r);
    const std::vector<int> order = {4, 2, 1, 6, 5, 8, 10, 7, 11, 3, 9, 12};
    ASSERT_EQ(rows.size(), order.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].righttype, order[i]);
        EXPECT_EQ(rows[i].rightid, 0);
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
    EXPECT_EQ(CountSet(DecodeRightSet({{1, 1, 0, -1}, {2, 1, 13, -1}, {3, 1, -1, -1}})), 0);

    const RightsInfo wide = DecodeRightSet({{1, 1, 8, 1 << 15}});
    EXPECT_EQ(CountSet(wide), 0);

    const RightsInfo both = DecodeRightSet({{1, 1, 2, 1 << 0}, {2, 1, 2, 1 << 1}});
    EXPECT_EQ(both.modifyContactRecord, 1);
    EXPECT_EQ(both.deleteContactRecord, 1);
    EXPECT_EQ(CountSet(both), 2);

    std::vector<RightSetInfo> rows = {
        {1, 1, 2, 1 << 0}, {2, 1, 2, 1 << 1}, {3, 1, 8, 1 << 15}, {4, 1, 13, 77}};
    EncodeRightSet(both, rows);
    EXPECT_EQ(rows[0].rightvalue, 3);
    EXPECT_EQ(rows[1].rightvalue, 3);
    EXPECT_EQ(rows[2].rightvalue, 0); // unused bits are cleared
    EXPECT_EQ(rows[3].rightvalue, 77);
}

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
