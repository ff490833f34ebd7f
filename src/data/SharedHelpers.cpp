/*
 * Builds the SQL conditions that limit lists to what a user may see, and answers related questions
 * about his rights. Column names are written into the statement text and so must pass
 * IsPlainColumnName, while member names are only bound as values. An empty condition means no
 * restriction, so refusals use NoRows instead.
 */
#include "data/SharedHelpers.h"

#include "data/CurrentUser.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Matches no row.
SqlCondition NoRows()
{
    return {QStringLiteral("(1 = 0)"), {}};
}

} // namespace

bool IsPlainColumnName(const QString& text)
{
    // Accepts one name or two joined by a dot; "a.b.c", spaces, quotes and brackets fail.
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(text).hasMatch();
}

QString TableColumnName(const QString& table, const QString& column)
{
    return g_localDb.ColumnName(table, column);
}

SqlCondition BuildVisibleRowsFilter(const QString& column, bool seeAll, bool seeDept)
{
    const CurrentUserInfo& user = g_currentUser;
    if (user.rightId == -1 || seeAll)
        return {};
    if (!IsPlainColumnName(column))
        return NoRows();

    QStringList names;
    if (seeDept && user.departmentId != 0) {
        for (const DeptMemberInfo& m : user.visibleMembers) {
            // An empty name would match the rows nobody owns (the public pool).
            if (!m.name.isEmpty() && !names.contains(m.name))
                names << m.name;
        }
    }
    // Reached without department scope, and also when that scope gave no usable name.
    if (names.isEmpty()) {
        if (user.name.isEmpty())
            return NoRows();
        names << user.name;
    }

    // Placeholders and params must agree in number: three names give "(seller in (?, ?, ?))" and
    // three values.
    SqlCondition c;
    if (names.size() == 1) {
        c.sql = QLatin1Char('(') + column + QStringLiteral(" = ?)");
    } else {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        c.sql = QLatin1Char('(') + column + QStringLiteral(" in (") + marks.join(QStringLiteral(", ")) +
                QStringLiteral("))");
    }
    for (const QString& n : names)
        c.params << n;
    return c;
}

bool CanSeeCostPrice()
{
    return g_currentUser.rightId == -1 || g_currentUser.rights.viewCostPrice != 0;
}

bool IsSharedWith(const QString& isshare, const QString& name)
{
    if (name.isEmpty() || isshare.isEmpty())
        return false;
    // Compares whole pieces: in "Ann;Bob;" the name "bob" is found, "Bo" is not.
    for (QStringView piece : QStringView(isshare).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (piece.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

SqlCondition BuildShareListCondition(const QString& column, const QString& name)
{
    if (!IsPlainColumnName(column) || name.isEmpty())
        return NoRows();
    // sharedwith is not built into SQLite, so the connection must have it registered before this
    // condition runs.
    return {QStringLiteral("(sharedwith(%1, ?) = 1)").arg(column), {name}};
}

SqlCondition BuildEnclosedListCondition(const QString& column, const QString& name)
{
    if (!IsPlainColumnName(column) || name.isEmpty())
        return NoRows();
    // The added semicolons force a whole-name match: "Ann" searches for ";ann;", which ";Joanna;"
    // does not contain.
    return {QStringLiteral("(instr(lower(%1), lower(';' || ? || ';')) > 0)").arg(column), {name}};
}
