/*
 * Builds the where-conditions that customer loads use, as SQL text with its values bound
 * separately, and runs no query itself. The small conditions are joined with && into the two full
 * loads, each of which includes the visibility condition. An empty condition adds no restriction,
 * while NoRow matches nothing.
 */
#include "customers/CustomerListLoads.h"

#include "common/listpage/ListRights.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Schema.h"
#include "data/SharedHelpers.h"

namespace {

// Used where an empty condition would wrongly open up the whole table, as for a missing member
// name.
SqlCondition NoRow()
{
    return {QStringLiteral("1 = 0"), {}};
}

} // namespace

SqlCondition CustomerStripCondition(const CustomerQueryStrip& strip)
{
    SqlCondition c;
    if (strip.periodOn) {
        c = c && DayRangeCondition(QStringLiteral("addtime"),
                                   strip.firstDay.toString(QStringLiteral("yyyy-MM-dd")),
                                   strip.lastDay.toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (strip.ownerOn)
        c = c && SqlCondition{QStringLiteral("seller = ?"), {strip.owner}};
    return c;
}

// Without a table entry the filter is built on seller with both flags off.
SqlCondition CustomerVisibilityCondition()
{
    // The customer list's row of the visibility table; the search and the chooser see alike.
    const ListRightsRow* rights = FindListRights(QStringLiteral("CCustomerView"));
    return rights ? VisibleRowsCondition(*rights)
                  : BuildVisibleRowsFilter(QStringLiteral("seller"), false, false);
}

SqlCondition CustomerValuesCondition(const QString& column, const QStringList& values)
{
    QStringList taken;
    for (const QString& v : values) {
        if (!taken.contains(v, Qt::CaseInsensitive))
            taken << v;
    }
    // Checked before the column name, so an empty value list restricts nothing even for an unknown
    // column.
    if (taken.isEmpty())
        return {};
    // A column name cannot be bound and goes into the SQL text itself, so only names from the
    // schema may pass.
    if (!IsSchemaColumn(QStringLiteral("customers"), column))
        return NoRow();
    SqlCondition c;
    QStringList pieces;
    // Values A, a and B give two comparisons joined by "or", bound to A and B.
    for (const QString& v : taken) {
        pieces << column + QStringLiteral(" = ?");
        c.params << v;
    }
    c.sql = pieces.join(QStringLiteral(" or "));
    return c;
}

SqlCondition SharedCustomersCondition(const QString& member)
{
    if (member.isEmpty())
        return NoRow();
    // Covers both narrower lists below; the member is bound twice, once for each placeholder.
    return {QStringLiteral("isshare != '' and (sharedwith(isshare, ?) = 1 or seller = ? collate nocase)"),
            {member, member}};
}

SqlCondition CustomersSharedByCondition(const QString& member)
{
    if (member.isEmpty())
        return NoRow();
    return {QStringLiteral("isshare != '' and seller = ? collate nocase"), {member}};
}

SqlCondition CustomersSharedWithCondition(const QString& member)
{
    if (member.isEmpty())
        return NoRow();
    return {QStringLiteral("isshare != '' and sharedwith(isshare, ?) = 1"), {member}};
}

SqlCondition PublicPoolCondition()
{
    return {QStringLiteral("seller = ''"), {}};
}

SqlCondition CustomerQueryCondition(const CustomerQueryStrip& strip, const SqlCondition& extra)
{
    return CustomerStripCondition(strip) && CustomerVisibilityCondition() && extra;
}

SqlCondition CustomerValuesQueryCondition(const CustomerQueryStrip& strip, const QString& column,
                                          const QStringList& values)
{
    return CustomerStripCondition(strip) && CustomerVisibilityCondition() &&
           CustomerValuesCondition(column, values);
}

QString CustomerQueryFailedText()
{
    return QStringLiteral("查询数据库 customers失败");
}
