/*
 * Works out which units a product may be counted in on a line and matches a typed unit against
 * them. ProductLineUnits does the reading; TypedLineUnit and LineUnitsRefusal build on it and turn
 * its reason into a message. Its two bare results differ: no value means the units could not be
 * learned, an empty list means there are none to hold the line to.
 */
#include "data/LineUnits.h"

#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"

namespace {

std::nullopt_t Unknown(UnitsUnknown* why, UnitsUnknown reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<LineUnit>> ProductLineUnits(int productid, UnitsUnknown* why)
{
    std::vector<LineUnit> units;
    // An id of 0 or less names no stored product: an empty list, not a failure, and no query is
    // run.
    if (productid <= 0)
        return units;
    if (!g_localDb.ExecQuery(QStringLiteral("select unit, multunit, unitid from product where productid = ?"),
                             {productid}))
        return Unknown(why, UnitsUnknown::ReadFailed);
    if (g_localDb.GetRowCount() == 0)
        return Unknown(why, UnitsUnknown::ProductGone);
    QString unit;
    int multunit = 0;
    int unitid = 0;
    g_localDb.GetStringField(QStringLiteral("unit"), &unit);
    g_localDb.GetIntField(QStringLiteral("multunit"), &multunit);
    g_localDb.GetIntField(QStringLiteral("unitid"), &unitid);
    if (multunit != 0 && unitid > 0) {
        bool ok = false;
        for (const ProductUnitInfo& u : LoadGroupUnits(unitid, &ok))
            units.push_back({u.unit, u.unitpercent, u.groupnameid});
        // Checked after the loop, because a failed read must not pass for an empty group and fall
        // through to the single unit with ratio 1.
        if (!ok)
            return Unknown(why, UnitsUnknown::ReadFailed);
    }
    // A product with one unit, or whose group has no units left, counts in the unit it names.
    if (units.empty() && !unit.trimmed().isEmpty())
        units.push_back({unit, 1.0, 0});
    return units;
}

std::optional<LineUnit> TypedLineUnit(int productid, const QString& productname, const QString& typed,
                                      QString* refusal)
{
    const QString name = typed.trimmed();
    UnitsUnknown why = UnitsUnknown::ReadFailed;
    const std::optional<std::vector<LineUnit>> units = ProductLineUnits(productid, &why);
    if (!units) {
        if (refusal)
            *refusal = UnitsUnknownText(productname, why);
        return std::nullopt;
    }
    // With no units to compare, the typed name is taken as it is, trimmed, with ratio 1.
    if (units->empty())
        return LineUnit{name, 1.0, 0};
    // Trimmed and case-blind, so " KG " finds "kg"; the stored spelling and ratio are returned,
    // not the typed text.
    for (const LineUnit& u : *units)
        if (u.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return u;
    if (refusal)
        *refusal = UnitRefusedText(productname, name);
    return std::nullopt;
}

// Empty when the units could be read, even if the list has none.
QString LineUnitsRefusal(int productid, const QString& productname)
{
    UnitsUnknown why = UnitsUnknown::ReadFailed;
    return ProductLineUnits(productid, &why) ? QString() : UnitsUnknownText(productname, why);
}

QString UnitRefusedText(const QString& productname, const QString& unit)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a product name stays
    // as text.
    return QStringLiteral("产品“%1”没有单位“%2”").arg(productname, unit);
}

QString UnitsUnknownText(const QString& productname, UnitsUnknown why)
{
    if (why == UnitsUnknown::ReadFailed)
        return QStringLiteral("查询数据库product失败");
    return QStringLiteral("产品“%1”已被删除，不能更改单位").arg(productname);
}
