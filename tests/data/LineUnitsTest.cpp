#include "data/LineUnits.h"
#include "QuickDbTest.h"
#include "data/ProductHelpers.h"

namespace {

class LineUnitsTest : public QuickDbTest
{
protected:
    static int AddProduct(const QString& unit, int multunit, int unitid)
    {
        EXPECT_EQ(
            g_localDb.ExecSql(QStringLiteral("insert into product (productname, unit, multunit, unitid) "
                                             "values ('产品', ?, ?, ?)"),
                              {unit, multunit, unitid}),
            1);
        return static_cast<int>(GetLastInsertId());
    }
};

} // namespace

TEST_F(LineUnitsTest, ATypedNameIsTheProductsUnitOfThatNameOrNone)
{
    std::vector<ProductUnitInfo> units(3);
    const char* names[] = {"个", "箱", "kg"};
    const double ratios[] = {1, 20, 0.5};
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].unit = QString::fromUtf8(names[i]);
        units[i].unitpercent = ratios[i];
        units[i].isbaseunit = i == 0 ? 1 : 0;
    }
    int group = 0;
    ASSERT_TRUE(SaveUnitGroup(0, &units, &group));
    const int grouped = AddProduct(QStringLiteral("个"), 1, group);
    const int single = AddProduct(QStringLiteral("台"), 0, 0);
    const int groupGone = AddProduct(QStringLiteral("瓶"), 1, group + 1);
    const int noUnit = AddProduct(QString(), 0, 0);

    struct Case
    {
        const char* what;
        int product;
        const char* typed;
        bool taken;
        const char* name;
        double ratio;
        int groupid;
    };
    const Case cases[] = {
        {"the base unit of a group", grouped, "个", true, "个", 1, group},
        {"another unit of the group", grouped, "箱", true, "箱", 20, group},
        {"blanks and letter case aside", grouped, " KG ", true, "kg", 0.5, group},
        {"no unit of the group", grouped, "吨", false, "", 0, 0},
        {"a part of a unit's name", grouped, "箱子", false, "", 0, 0},
        {"the one unit of a product", single, "台", true, "台", 1, 0},
        {"another name for it", single, "个", false, "", 0, 0},
        {"a group left without units", groupGone, "瓶", true, "瓶", 1, 0},
        {"not the unit it names", groupGone, "箱", false, "", 0, 0},
        {"a product naming no unit", noUnit, "件", true, "件", 1, 0},
        {"a line typed by hand", 0, " 次 ", true, "次", 1, 0},
        // Its units cannot be known: no name is taken at a ratio guessed for it.
        {"a product since removed", 9999, "次", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<LineUnit> unit = TypedLineUnit(c.product, QString::fromUtf8(c.typed));
        ASSERT_EQ(unit.has_value(), c.taken) << c.what;
        if (!unit)
            continue;
        EXPECT_EQ(unit->name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(unit->ratio, c.ratio) << c.what;
        EXPECT_EQ(unit->groupid, c.groupid) << c.what;
    }
    EXPECT_EQ(UnitRefusedText(QStringLiteral("螺丝"), QStringLiteral("吨")),
              QStringLiteral("产品“螺丝”没有单位“吨”"));
}
