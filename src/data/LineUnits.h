#pragma once

#include <QString>

#include <optional>
#include <vector>

// The units a bill line can count its product in. A line's unit and its ratio always agree: a
// unit name typed into a line takes the ratio of the product's unit of that name, or is refused.

// One unit of a product: its name as stored, how many base units it holds, and the unit group it
// belongs to (0 for the one plain unit of a product with a single unit).
struct LineUnit
{
    QString name;
    double ratio = 1.0;
    int groupid = 0;
};

// Why the units of a line's product cannot be known.
enum class UnitsUnknown
{
    ProductGone, // the product is no longer stored
    ReadFailed,  // the product could not be read
};

// The units of the product: those of its unit group when it has several units, else its one unit
// at ratio 1. Empty for no product (a line typed by hand) and for a product that names no unit;
// nothing when its units cannot be known, and *why, when given, tells why.
std::optional<std::vector<LineUnit>> ProductLineUnits(int productid, UnitsUnknown* why = nullptr);

// The unit of the product named `typed` (blanks at both ends ignored, letter case too), with its
// stored name and ratio. A line without units to choose from (typed by hand, or of a product that
// names no unit) keeps the typed text as its own unit, at ratio 1. Nothing when the product has no
// such unit, or its units cannot be known (no ratio is guessed for a product since removed), and
// *refusal, when given, is the message that says why (UnitRefusedText, UnitsUnknownText);
// `productname` is the line's name for its product.
std::optional<LineUnit> TypedLineUnit(int productid, const QString& productname, const QString& typed,
                                      QString* refusal = nullptr);

// The message that refuses every unit for a line of the product, whose units cannot be known;
// empty when they can: a product no longer stored takes no unit, typed or chosen.
QString LineUnitsRefusal(int productid, const QString& productname);

// The message of a refused unit: "产品“螺丝”没有单位“吨”".
QString UnitRefusedText(const QString& productname, const QString& unit);
// The message of a unit refused because the product's units cannot be known: "产品“螺丝”已被删除，
// 不能更改单位" for a product no longer stored, "查询数据库product失败" for a failed read.
QString UnitsUnknownText(const QString& productname, UnitsUnknown why);
