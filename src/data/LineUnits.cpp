#include "data/LineUnits.h"

#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"

std::optional<std::vector<LineUnit>> ProductLineUnits(int productid)
{
    std::vector<LineUnit> units;
    if (productid <= 0)
        return units;
    if (!g_localDb.ExecQuery(QStringLiteral("select unit, multunit, unitid from product where productid = ?"),
                             {productid}))
        return std::nullopt;
    if (g_localDb.GetRowCount() == 0)
        return std::nullopt;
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
        if (!ok)
            return std::nullopt;
    }
    // A product with one unit, or whose group has no units left, counts in the unit it names.
    if (units.empty() && !unit.trimmed().isEmpty())
        units.push_back({unit, 1.0, 0});
    return units;
}

std::optional<LineUnit> TypedLineUnit(int productid, const QString& typed)
{
    const QString name = typed.trimmed();
    const std::optional<std::vector<LineUnit>> units = ProductLineUnits(productid);
    if (!units)
        return std::nullopt;
    if (units->empty())
        return LineUnit{name, 1.0, 0};
    for (const LineUnit& u : *units)
        if (u.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return u;
    return std::nullopt;
}

QString UnitRefusedText(const QString& productname, const QString& unit)
{
    return QStringLiteral("产品“%1”没有单位“%2”").arg(productname, unit);
}
