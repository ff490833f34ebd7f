/*
 * Checks how a unit name typed on an order line is resolved for a product: to a stored name, a
 * ratio and a unit group, or to a message saying why it is refused. A unit group and products
 * pointing at it in different ways are stored first, then a table of cases runs TypedLineUnit over
 * them. LineUnitsRefusal is checked last, because that part renames the product table away for a
 * moment.
 */
#include "data/LineUnits.h"
#include "QuickDbTest.h"
#include "data/ProductHelpers.h"

namespace {

class LineUnitsTest : public QuickDbTest
{
protected:
    // Stores a fixed product name that differs from the one the tests pass to the functions, so a
    // refusal that shows the passed name proves it came from the argument and not from the table.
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
        // The first unit is the base with ratio 1; the others are measured against it.
        units[i].isbaseunit = i == 0 ? 1 : 0;
    }
    int group = 0;
    ASSERT_TRUE(SaveUnitGroup(0, &units, &group));
    const int grouped = AddProduct(QStringLiteral("个"), 1, group);
    const int single = AddProduct(QStringLiteral("台"), 0, 0);
    // Points at a group id that was never saved. The product then counts as having only its own
    // unit, at ratio 1 and with group 0.
    const int groupGone = AddProduct(QStringLiteral("瓶"), 1, group + 1);
    const int noUnit = AddProduct(QString(), 0, 0);

    struct Case
    {
        const char* what;
        int product;
        const char* typed;
        bool taken;
        const char* name; // taken: the unit's stored name; refused: the message
        double ratio;
        int groupid;
    };
    const Case cases[] = {
        {"the base unit of a group", grouped, "个", true, "个", 1, group},
        {"another unit of the group", grouped, "箱", true, "箱", 20, group},
        {"blanks and letter case aside", grouped, " KG ", true, "kg", 0.5, group},
        {"no unit of the group", grouped, "吨", false, "产品“螺丝”没有单位“吨”", 0, 0},
        {"a part of a unit's name", grouped, "箱子", false, "产品“螺丝”没有单位“箱子”", 0, 0},
        {"the one unit of a product", single, "台", true, "台", 1, 0},
        {"another name for it", single, " 个 ", false, "产品“螺丝”没有单位“个”", 0, 0},
        {"a group left without units", groupGone, "瓶", true, "瓶", 1, 0},
        {"not the unit it names", groupGone, "箱", false, "产品“螺丝”没有单位“箱”", 0, 0},
        {"a product naming no unit", noUnit, "件", true, "件", 1, 0},
        {"a line typed by hand", 0, " 次 ", true, "次", 1, 0},
        // Its units cannot be known: no name is taken at a ratio guessed for it, not even the one
        // its group had.
        {"a product since removed", 9999, "个", false, "产品“螺丝”已被删除，不能更改单位", 0, 0},
    };
    for (const Case& c : cases) {
        QString refusal;
        const std::optional<LineUnit> unit =
            TypedLineUnit(c.product, QStringLiteral("螺丝"), QString::fromUtf8(c.typed), &refusal);
        // Fatal, because the lines below read the unit or the refusal depending on this result.
        ASSERT_EQ(unit.has_value(), c.taken) << c.what;
        if (!unit) {
            EXPECT_EQ(refusal, QString::fromUtf8(c.name)) << c.what;
            continue;
        }
        EXPECT_EQ(unit->name, QString::fromUtf8(c.name)) << c.what;
        // Exact comparison works here since 0, 0.5, 1 and 20 have exact binary forms.
        EXPECT_EQ(unit->ratio, c.ratio) << c.what;
        EXPECT_EQ(unit->groupid, c.groupid) << c.what;
    }
    // Every unit is refused while the product's units cannot be known; only then.
    EXPECT_EQ(LineUnitsRefusal(9999, QStringLiteral("螺丝")),
              QStringLiteral("产品“螺丝”已被删除，不能更改单位"));
    // Id 0 is a line without a product, so there is nothing to look up and nothing to refuse.
    for (const int known : {grouped, single, noUnit, 0})
        EXPECT_EQ(LineUnitsRefusal(known, QStringLiteral("螺丝")), QString()) << known;
    // With the table renamed the query itself fails. That has to give its own message and not be
    // reported as a deleted product, even though the product exists.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table product rename to product_away")));
    EXPECT_EQ(LineUnitsRefusal(grouped, QStringLiteral("螺丝")), QStringLiteral("查询数据库product失败"));
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table product_away rename to product")));
}
