/*
 * Builds the SQL conditions of the customer searches as pairs of text and parameters, which have
 * to stay in the same order. Typed values travel as parameters, while column names become part of
 * the text; CustomerSearchColumn therefore maps a requested name to a known one first in the field
 * searches. The simple search joins one field with what the user may see. The advanced query
 * starts from the visible customers and adds one clause after another, ending with subqueries over
 * transactions, deliveries and returns.
 */
#include "customers/CustomerSearchConditions.h"

#include "customers/CustomerListLoads.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Money.h"
#include "data/SharedHelpers.h"
#include "platform/LeadingNumber.h"

#include <cmath>

namespace {

// These spellings go into the SQL text as they stand, because a column name cannot be a bound
// parameter. A name added here must therefore be a real column of the customer table.
const char* const kCustomerSearchColumns[] = {"contactor",
                                              "companyname",
                                              "hotcustomer",
                                              "protectkeywords",
                                              "seller",
                                              "customertype",
                                              "customerstate",
                                              "totalinteg",
                                              "valueeval",
                                              "isshare",
                                              "processor",
                                              "phone",
                                              "fax",
                                              "email",
                                              "address",
                                              "zip",
                                              "industry",
                                              "area",
                                              "fromwhere",
                                              "netaddr",
                                              "bank",
                                              "bankaccount",
                                              "accbalance",
                                              "recentcontent",
                                              "recentresult",
                                              "summary",
                                              "addtime",
                                              "begowntime",
                                              "selfdef0",
                                              "selfdef1",
                                              "selfdef2",
                                              "selfdef3",
                                              "selfdef4",
                                              "selfdef5",
                                              "selfdef6",
                                              "selfdef7",
                                              "selfdefcombox0",
                                              "selfdefcombox1",
                                              "selfdefcombox2",
                                              "selfdefcombox3",
                                              "selfdefcombox4",
                                              "selfdefcombox5",
                                              "selfdeftime0",
                                              "selfdeftime1",
                                              "selfdeftime2",
                                              "selfdeftime3"};

// Each of these names also stands in kCustomerSearchColumns; seller, type, state, area, amounts,
// dates and the selfdefcombox columns are among those left out.
const char* const kMoreConditionTextColumns[] = {
    "contactor", "companyname", "protectkeywords", "isshare",  "processor", "phone",
    "fax",       "email",       "address",         "zip",      "industry",  "netaddr",
    "bank",      "bankaccount", "summary",         "selfdef0", "selfdef1",  "selfdef2",
    "selfdef3",  "selfdef4",    "selfdef5",        "selfdef6", "selfdef7"};

// "customerid in (select customerid from <table> [where ...] group by customerid having ...)"
// with the ticked bounds of one table (four starting at `first`).
SqlCondition AdvancedBoundClause(const AdvancedQueryOptions& o, int first, const QString& table,
                                 const QString& amount, const SqlCondition& where)
{
    // pieces and params grow together, one value for each question mark, so the n-th value belongs
    // to the n-th bound.
    QStringList pieces;
    QVariantList params;
    const QString ops[] = {QStringLiteral(">="), QStringLiteral("<=")};
    for (int i = 0; i < 4; ++i) {
        // Position in the full set of twelve: with first = 4 and i = 2 it is 6, the lower bound of
        // the delivery count.
        const size_t k = static_cast<size_t>(first + i);
        if (!o.boundOn[k])
            continue;
        // The dialog refuses what has no value before it closes.
        const double v = AdvancedBoundValue(static_cast<int>(k), o.bounds[k]).value_or(0.0);
        // The first two bounds compare the sum, the last two the number of rows. The comparison
        // result is tested against 0, so i = 1 gives "<= 0" and a sum equal to the bound still
        // passes. For counts, ops[i - 2] starts again at ">=".
        if (i < 2)
            pieces << QStringLiteral("amountcompare(amountsum(%1), ?) %2 0").arg(amount, ops[i]); // exact
        else
            pieces << QStringLiteral("count(customerid) %1 ?").arg(ops[i - 2]);
        params << v;
    }
    // With neither a bound nor a row filter the table is not consulted, so customers without rows
    // in it stay in the result. A row filter alone still selects the customers that have at least
    // one matching row.
    if (pieces.isEmpty() && where.isEmpty())
        return {};
    // `table` and `amount` are this file's own names; every bound is a parameter.
    QString sql = QStringLiteral("customerid in (select customerid from %1").arg(table);
    QVariantList all;
    if (!where.isEmpty()) {
        sql += QStringLiteral(" where ") + where.sql;
        // The where values come before the having values because their question marks stand
        // earlier in the text.
        all << where.params;
    }
    if (!pieces.isEmpty()) {
        sql += QStringLiteral(" group by customerid having ") + pieces.join(QStringLiteral(" and "));
        all << params;
    }
    sql += QStringLiteral(")");
    return {sql, all};
}

} // namespace

bool AdvancedBoundIsAmount(int bound)
{
    // Each table has four bounds, amounts first: 5 % 4 is 1, an amount, and 6 % 4 is 2, a count.
    // AdvancedBoundClause relies on the same split.
    return bound % 4 < 2;
}

std::optional<double> AdvancedBoundValue(int bound, const QString& text, NumberRefusal* refusal)
{
    if (AdvancedBoundIsAmount(bound)) {
        // Amounts pass through Money, so the bound is rounded or refused by the same type before
        // it becomes a double.
        const std::optional<Money> amount = Money::FromLeadingText(text, refusal);
        return amount ? std::optional<double>(amount->ToDouble()) : std::nullopt;
    }
    const std::optional<double> count = ParseLeadingNumber(text, refusal);
    // whole, as typed: a count beyond int bounds nothing away
    return count ? std::optional<double>(std::trunc(*count)) : std::nullopt;
}

QString CustomerSearchColumn(const QString& column)
{
    // Returns the spelling from the table above, not the caller's, and an empty string for an
    // unknown name; callers take empty as "no condition".
    for (const char* name : kCustomerSearchColumns)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QLatin1String(name);
    return {};
}

QString LikeContainsPattern(const QString& text)
{
    QString escaped;
    // Room for the text and the two outer percent signs; escaped characters make the string grow
    // further.
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        // The backslash has to be escaped too, being the escape character itself: "5%_a" becomes
        // "%5\%\_a%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

SqlCondition LikeContainsCondition(const QString& column, const QString& text)
{
    return {column + QStringLiteral(" like ? escape '\\'"), {LikeContainsPattern(text)}};
}

SqlCondition CustomerFieldCondition(const QString& column, const QString& text)
{
    // The trimmed text is also what is searched for, so blanks typed around a word do not take
    // part in the match.
    const QString trimmed = text.trimmed();
    const QString name = CustomerSearchColumn(column);
    if (trimmed.isEmpty() || name.isEmpty())
        return {};
    return LikeContainsCondition(name, trimmed);
}

SqlCondition CustomerSearchCondition(const QString& column, const QString& text, bool queryAll)
{
    const SqlCondition field = CustomerFieldCondition(column, text);
    if (queryAll)
        return field;
    const SqlCondition visible = CustomerVisibilityCondition();
    // An empty visibility condition means no restriction, so the share clause is left out; it
    // could only narrow the result.
    if (visible.isEmpty())
        return field;
    // The parentheses are needed: && binds tighter than ||, and without them the field would
    // filter only the shared customers while every visible one came through.
    return (visible || BuildShareListCondition(QStringLiteral("isshare"), g_currentUser.name)) && field;
}

const std::array<const char*, 5>& AdvancedValueColumns()
{
    // The order is that of AdvancedQueryOptions::values, since AdvancedCustomerCondition pairs the
    // two by index. Moving a name here would compare a value with the wrong column.
    static const std::array<const char*, 5> columns = {"fromwhere", "customertype", "area", "valueeval",
                                                       "customerstate"};
    return columns;
}

SqlCondition AdvancedCustomerCondition(const AdvancedQueryOptions& o)
{
    // Who: the seller wins over the department; either narrows what the user may see.
    SqlCondition who;
    // Each member of the department adds one mark and one name, so three members give "seller in
    // (?, ?, ?)".
    if (o.departmentOn && o.departmentId > 0) {
        QStringList marks;
        for (const DeptMemberInfo& m : g_currentUser.allMembers) {
            if (m.departmentid != o.departmentId)
                continue;
            marks << QStringLiteral("?");
            who.params << m.name;
        }
        if (!marks.isEmpty())
            who.sql = QStringLiteral("seller in (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    // Replaces text and parameters together; keeping the department's names would leave more
    // values than question marks.
    if (o.sellerOn)
        who = {QStringLiteral("seller = ?"), {o.seller}};
    // The visibility condition is joined by "and", so choosing a seller or department cannot show
    // customers the user may not see.
    SqlCondition c = CustomerVisibilityCondition() && who;

    for (size_t i = 0; i < o.values.size(); ++i) {
        // A ticked option with an empty value adds nothing instead of searching for customers
        // whose column is empty.
        if (o.valueOn[i] && !o.values[i].isEmpty())
            c = c && SqlCondition{QLatin1String(AdvancedValueColumns()[i]) + QStringLiteral(" = ?"),
                                  {o.values[i]}};
    }
    for (const AdvancedQueryOptions::FieldFilter& f : o.fields) {
        // A filter without a column (none offered, or a stale saved choice) adds nothing.
        const QString column = CustomerSearchColumn(f.column);
        // Unlike CustomerFieldCondition, the text is not trimmed: a single blank counts as text
        // and matches columns that contain one.
        if (f.on && !column.isEmpty() && !f.text.isEmpty())
            c = c && LikeContainsCondition(column, f.text);
    }
    if (o.addTimeOn)
        c = c && MoreConditionDateRange(QStringLiteral("addtime"), o.addFrom, o.addTo);

    // The deal period goes inside the transaction subquery, so sum and count cover only the deals
    // of that period. Without amount or count bounds it selects the customers with any deal in it.
    const SqlCondition dealTime =
        o.dealTimeOn ? MoreConditionDateRange(QStringLiteral("donetime"), o.dealFrom, o.dealTo)
                     : SqlCondition{};
    // The offsets 0, 4 and 8 pick each table's group of four bounds. Deliveries and returns get no
    // period, so their totals run over all their rows.
    c = c &&
        AdvancedBoundClause(o, 0, QStringLiteral("transactionlog"), QStringLiteral("doneprice"), dealTime);
    c = c &&
        AdvancedBoundClause(o, 4, QStringLiteral("delivery"), QStringLiteral("deliveryproductvalue"), {});
    c = c && AdvancedBoundClause(o, 8, QStringLiteral("returngoods"), QStringLiteral("returnmoney"), {});
    return c;
}

SqlCondition MoreConditionValue(const QString& column, const QString& value)
{
    // The column is qualified, so the statement using this piece must have customers among its
    // tables. The name goes into the text unchecked and must be a known column.
    return {QStringLiteral("customers.%1 = ?").arg(column), {value}};
}

SqlCondition MoreConditionDateRange(const QString& column, const QDate& from, const QDate& to)
{
    // The year-first form sorts as text in date order. An invalid date becomes an empty string
    // here.
    return DayRangeCondition(column, from.toString(QStringLiteral("yyyy-MM-dd")),
                             to.toString(QStringLiteral("yyyy-MM-dd")));
}

SqlCondition MoreConditionAreas(const QStringList& names)
{
    // The first spelling of a name is kept: "East", "east", "North" leave two marks with the
    // values "East" and "North". An empty list gives an empty condition.
    QStringList taken;
    for (const QString& n : names)
        if (!taken.contains(n, Qt::CaseInsensitive))
            taken << n;
    SqlCondition c;
    QStringList pieces;
    for (const QString& n : taken) {
        pieces << QStringLiteral("customers.area = ?");
        c.params << n;
    }
    c.sql = pieces.join(QStringLiteral(" or "));
    return c;
}

bool IsMoreConditionTextColumn(const QString& column)
{
    // Only answers yes or no; the caller's own spelling of the column is not corrected.
    for (const char* name : kMoreConditionTextColumns)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
