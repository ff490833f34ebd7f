#include "team/TargetRecords.h"

#include "team/AppraisalStats.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/RowTable.h"
#include "data/SalesHelpers.h"
#include "data/SharedHelpers.h"

#include <QStringList>

template <> const RowTable<TargetInfo>& TableOf<TargetInfo>()
{
    using Row = TargetInfo;
    static const RowTable<Row> table("targetinfo", BIND_COLUMN(targetinfoid),
                                     {BIND_COLUMN(targettype), BIND_COLUMN(procpersion),
                                      BIND_COLUMN(addpersion), BIND_COLUMN(lastmodifypersion),
                                      BIND_COLUMN(begtime), BIND_COLUMN(endtime), BIND_COLUMN(sellprice),
                                      BIND_COLUMN(returnprice), BIND_COLUMN(newcustomer),
                                      BIND_COLUMN(donecustomer), BIND_COLUMN(summary)});
    return table;
}

namespace {

// The literals in which the four assessments differ.
struct MeasureRow
{
    TargetMeasure measure;
    const char* table;        // where the actual values are
    const char* dateColumn;   // the day that puts a row into the period
    const char* actualValue;  // the aggregate of a seller's rows
    const char* targetColumn; // the targetinfo column
    const char16_t* tabCaption;
    const char16_t* targetCaption;
    const char16_t* actualCaption;
    const char16_t* totalLabel;
    const char16_t* sheetTitle;
    const char16_t* actualFailed;
    const char16_t* targetFailed;
    bool tooltips;
};

const MeasureRow kMeasures[] = {
    {TargetMeasure::Trade, "transactionlog", "donetime", "amountsumexact(doneprice)", "sellprice",
     u"销售目标查看", u"目标销售额", u"实际销售额", u"合计", u"销售目标考核",
     u"查询数据库 transactionlog失败", u"查询数据库 transactionlog失败", false},
    // What each deal received as its receipts show (OrderReceivedSql, put in by ActualValue).
    {TargetMeasure::AreadyRecv, "transactionlog", "donetime", "amountsumexact(%1)", "returnprice",
     u"回款目标查看", u"目标回款额", u"实际回款额", u"总计", u"回款目标考核",
     u"查询数据库 transactionlog失败", u"查询数据库 transactionlog失败", true},
    {TargetMeasure::NewCustomer, "customers", "addtime", "count(customerid)", "newcustomer",
     u"新客户目标查看", u"目标新客户", u"实际发展新客户", u"合计", u"发展新客户考核",
     u"查询数据库 customer失败", u"查询数据库 targetinfo失败", true},
    {TargetMeasure::DoneCustomers, "transactionlog", "donetime", "count(transactionid)", "donecustomer",
     u"成交客户目标查看", u"目标成交客户数", u"实际成交客户数", u"总计", u"成交客户考核",
     u"查询数据库 transactionlog失败", u"查询数据库 targetinfo失败", true},
};

// The aggregate of a seller's rows as the statement takes it.
QString ActualValue(const MeasureRow& m)
{
    const QString value = QLatin1String(m.actualValue);
    return m.measure == TargetMeasure::AreadyRecv ? value.arg(OrderReceivedSql(QLatin1String(m.table)))
                                                  : value;
}

const MeasureRow& RowOf(TargetMeasure measure)
{
    for (const MeasureRow& r : kMeasures)
        if (r.measure == measure)
            return r;
    return kMeasures[0];
}

// More names than this are not written into the statement (the engine's limit of bound values);
// the names are matched afterwards in any case.
constexpr size_t kMaxBoundNames = 500;

// "<column> collate nocase in (?, ...)" for the names; empty for none or too many.
SqlCondition NamesCondition(const QString& column, const std::vector<QString>& names)
{
    if (names.empty() || names.size() > kMaxBoundNames)
        return {};
    SqlCondition c;
    QStringList marks;
    for (const QString& n : names) {
        marks << QStringLiteral("?");
        c.params << n;
    }
    c.sql = QStringLiteral("%1 collate nocase in (%2)").arg(column, marks.join(QStringLiteral(", ")));
    return c;
}

// Runs "<select> where <condition> <tail>", whose rows are (name, value), and adds each row's
// value to the member of that name (ignoring case), exactly: a value is a sum amountsumexact made
// (of the cents the rows show), or an amount or a count of its own, as stored. False when the query failed.
bool AddValuesByName(const QString& select, const SqlCondition& where, const QString& tail,
                     const std::vector<QString>& members, std::vector<StoredAmountSum>& sums)
{
    if (!g_localDb.ExecQuery(select + QStringLiteral(" where ") + where.sql + tail, where.params))
        return false;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString name;
        StoredAmountSum value;
        g_localDb.GetStringField(QStringLiteral("name"), &name);
        g_localDb.GetAmountSumField(QStringLiteral("value"), &value);
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].compare(name, Qt::CaseInsensitive) == 0) {
                sums[i] += value;
                break; // names are unique ignoring case: the first is the member
            }
    }
    return true;
}

} // namespace

QString TargetKindText(int kind)
{
    static const char16_t* const texts[kTargetKindCount] = {u"月目标", u"周目标", u"年目标", u"日目标",
                                                            u"其他目标"};
    return kind >= 0 && kind < kTargetKindCount ? QString::fromUtf16(texts[kind]) : QString();
}

QDate WeekSunday(const QDate& day)
{
    return day.addDays(-(day.dayOfWeek() % 7)); // Qt counts Monday 1 … Sunday 7
}

int WeekNumber(const QDate& sunday)
{
    const int yearDay = sunday.dayOfYear() - 1;    // 0-based
    const int fromMonday = sunday.dayOfWeek() - 1; // Monday 0 … Sunday 6
    return (yearDay + 7 - fromMonday) / 7 + 1;
}

QString WeekText(const QDate& day)
{
    const QDate sunday = WeekSunday(day);
    return QStringLiteral("第%1周(%2~%3)")
        .arg(WeekNumber(sunday))
        .arg(sunday.toString(kTargetDayFormat), sunday.addDays(6).toString(kTargetDayFormat));
}

QDate MonthFirstDay(int year, int month)
{
    return QDate(year, month, 1);
}

QDate MonthLastDay(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

SqlCondition TargetOverlapCondition(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return {QStringLiteral("0"), {}};
    const QString first = from.toString(kTargetDayFormat);
    return DayUpToCondition(QStringLiteral("begtime"), to.toString(kTargetDayFormat)) &&
           DayRangeCondition(QStringLiteral("endtime"), first, {});
}

bool LoadTargets(const QDate& from, const QDate& to, std::vector<TargetInfo>& out)
{
    out.clear();
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("procpersion"), g_currentUser.rights.viewAllAppraisal != 0,
                               g_currentUser.rights.viewDeptAppraisal != 0);
    const SqlCondition where = TargetOverlapCondition(from, to) && visible;
    return QueryRowsWhere<TargetInfo>(where.sql + QStringLiteral(" order by targetinfoid"), where.params,
                                      &out);
}

bool InsertTarget(TargetInfo& row)
{
    if (InsertRowReturningCount(row) != 1)
        return false;
    row.targetinfoid = static_cast<int>(GetLastInsertId());
    return true;
}

bool UpdateTarget(const TargetInfo& row)
{
    return UpdateRow(row) == 1;
}

TargetInfo StoredTarget(const TargetInfo& listed)
{
    return StoredRowOf(listed);
}

bool DeleteTarget(int targetinfoid)
{
    return g_localDb.Execute(QStringLiteral("delete from targetinfo where targetinfoid = ?"), {targetinfoid});
}

TargetMeasureTexts TargetMeasureTextsOf(TargetMeasure measure)
{
    const MeasureRow& r = RowOf(measure);
    TargetMeasureTexts t;
    t.tabCaption = QString::fromUtf16(r.tabCaption);
    t.targetCaption = QString::fromUtf16(r.targetCaption);
    t.actualCaption = QString::fromUtf16(r.actualCaption);
    t.totalLabel = QString::fromUtf16(r.totalLabel);
    t.sheetTitle = QString::fromUtf16(r.sheetTitle);
    t.actualFailed = QString::fromUtf16(r.actualFailed);
    t.targetFailed = QString::fromUtf16(r.targetFailed);
    t.tooltips = r.tooltips;
    return t;
}

bool ComputeTargetAssessment(TargetMeasure measure, const std::vector<QString>& members, const QDate& from,
                             const QDate& to, std::vector<TargetAssessInfo>& out, QString* failure)
{
    out.clear();
    const MeasureRow& m = RowOf(measure);
    const QString begin = from.toString(kTargetDayFormat), end = to.toString(kTargetDayFormat);
    std::vector<StoredAmountSum> actuals(members.size()), targets(members.size());

    // The actual values: the period's rows, summed per seller by the engine; the sums of sellers
    // who are not members are passed over (a test of the names in the statement costs more than
    // the few groups it saves).
    const QString dateColumn = QLatin1String(m.dateColumn);
    const SqlCondition actualWhere = DayRangeCondition(dateColumn, begin, end);
    const QString actualSql = QStringLiteral("select seller as name, %1 as value from %2")
                                  .arg(ActualValue(m), QLatin1String(m.table));
    if (!AddValuesByName(actualSql, actualWhere, QStringLiteral(" group by seller"), members, actuals)) {
        if (failure)
            *failure = QString::fromUtf16(m.actualFailed);
        return false;
    }

    // The targets touching the period, of every kind.
    const SqlCondition targetWhere =
        TargetOverlapCondition(from, to) && NamesCondition(QStringLiteral("procpersion"), members);
    const QString targetSql = QStringLiteral("select procpersion as name, %1 as value from targetinfo")
                                  .arg(QLatin1String(m.targetColumn));
    if (!AddValuesByName(targetSql, targetWhere, QString(), members, targets)) {
        if (failure)
            *failure = QString::fromUtf16(m.targetFailed);
        return false;
    }

    out.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i)
        out.push_back({members[i], begin, end, targets[i], actuals[i]});
    return true;
}
