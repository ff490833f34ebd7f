/*
 * Works out which days a day, week or month report covers, and counts, reads and stores reports by
 * that period. ReportPeriodOf turns a date into a WorkReportPeriod, which then becomes an
 * SqlCondition whose text and parameters travel together into a query. The reached figures are
 * read from g_localDb, which holds the result of its last query, so each result is taken before
 * the next query runs. Reports are read in ascending id order, so the last suitable row is the one
 * that counts. StoreMemberReport derives the period again from the record itself.
 */
#include "followup/WorkReports.h"

#include "data/CurrentUser.h"
#include "data/CustomerRows.h"
#include "data/FollowupHelpers.h"
#include "data/ListConditions.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesRows.h"
#include "platform/Clock.h"

#include <algorithm>
#include <limits>

namespace {

QString WorkReportDayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A run of digits, at most 260 of them.
bool IsWorkReportDigitRun(const QString& text)
{
    // Empty runs fail too, which is why NormalizeNumberText refuses "5." and ".5".
    if (text.isEmpty() || text.size() > 260)
        return false;
    for (QChar c : text) {
        // Only the ASCII digits pass; a sign, a blank inside or a full-width digit ends the check.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The digits as an int without leading zeros; false beyond the range of int.
bool WorkReportIntegerText(const QString& digits, QString* out)
{
    qsizetype i = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty text.
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    const QString trimmed = digits.mid(i);
    bool ok = false;
    // Ten digits always fit a qlonglong, and anything longer exceeds int anyway, so ok simply
    // stays false for it. "2147483648" is converted but then fails the comparison with the int
    // maximum.
    const qlonglong value = trimmed.size() <= 10 ? trimmed.toLongLong(&ok) : 0;
    if (!ok || value > std::numeric_limits<int>::max())
        return false;
    *out = QString::number(value);
    return true;
}

// One count or sum of a query; false when the query failed.
bool WorkReportAggregate(const QString& sql, const QVariantList& params, const QString& column, double* out)
{
    *out = 0;
    if (!g_localDb.ExecQuery(sql, params))
        return false;
    // A query that gives no row still succeeds, with the 0 set above.
    if (g_localDb.GetRowCount() > 0)
        g_localDb.GetFloatField(column, out);
    return true;
}

// Reports in every state match, drafts as well as submitted ones; callers look at reportstatus
// themselves.
SqlCondition WorkReportOwnPeriod(const QString& reporter, const WorkReportPeriod& period)
{
    return SqlCondition{QStringLiteral("reporttype = ? and addpersion = ?"), {period.kind, reporter}} &&
           ReportPeriodCondition(QStringLiteral("begtime"), period);
}

} // namespace

QString WorkReportPeriod::FirstText() const
{
    return WorkReportDayText(first);
}

QString WorkReportPeriod::LastText() const
{
    return WorkReportDayText(last);
}

WorkReportPeriod ReportPeriodOf(int kind, const QDate& day)
{
    WorkReportPeriod p;
    p.kind = kind;
    if (kind == kWeekReport) {
        // Qt numbers Sunday 7, so the remainder makes it 0. Wednesday 2013-09-11 gives 3 and goes
        // back to 2013-09-08.
        const int weekday = day.dayOfWeek() % 7; // 0 Sunday
        p.first = day.addDays(-weekday);
        p.last = p.first.addDays(6);
        p.nextStart = p.last.addDays(1);
        // strftime's %W of the Sunday: weeks start on Monday, days before the first Monday are week 0.
        const int yday = p.first.dayOfYear() - 1;
        // For Sunday 2013-09-08 yday is 250, so 251 / 7 = 35 and the number is 36. The year is the
        // Sunday's: 2013-01-01 lies in the week of 2012-12-30, which is number 53.
        p.number = (yday + 7 - 6) / 7 + 1;
        p.text = QStringLiteral("第%1周(%2~%3)").arg(p.number).arg(p.FirstText(), p.LastText());
    } else if (kind == kMonthReport) {
        p.first = QDate(day.year(), day.month(), 1);
        // The last day is found by stepping back from the first of the next month, so month
        // lengths and leap years need no table.
        p.nextStart = p.first.addMonths(1);
        p.last = p.nextStart.addDays(-1);
        p.number = day.month();
        p.text = QStringLiteral("第%1月(%2~%3)").arg(p.number).arg(p.FirstText(), p.LastText());
    } else {
        p.first = day;
        p.last = day;
        p.nextStart = day.addDays(1);
        p.text = p.FirstText();
    }
    return p;
}

SqlCondition ReportPeriodCondition(const QString& column, const WorkReportPeriod& period)
{
    return DayRangeCondition(column, period.FirstText(), period.LastText());
}

bool NormalizeNumberText(QString* text)
{
    *text = text->trimmed();
    // Splits at the first point; a second one, as in "1.2.3", lands in the fraction and is refused
    // there.
    const qsizetype point = text->indexOf(u'.');
    if (point >= 0) {
        const QString whole = text->left(point);
        const QString fraction = text->mid(point + 1);
        QString integer;
        // The fraction is checked for digits only and keeps its zeros, while the int limit applies
        // to the whole part alone.
        if (!IsWorkReportDigitRun(whole) || !IsWorkReportDigitRun(fraction) ||
            !WorkReportIntegerText(whole, &integer))
            return false;
        *text = integer + u'.' + fraction;
        return true;
    }
    QString integer;
    if (!IsWorkReportDigitRun(*text) || !WorkReportIntegerText(*text, &integer))
        return false;
    *text = integer;
    return true;
}

// The queries run in the order new customers, deals, contacts. An early return therefore keeps the
// figures already counted, so a failed deal query still reports the new customers.
WorkFigureInfo CountReachedFigures(const QString& member, const WorkReportPeriod& period)
{
    WorkFigureInfo f;
    const SqlCondition added = ReportPeriodCondition(QStringLiteral("addtime"), period);
    double value = 0;
    if (!WorkReportAggregate(QStringLiteral("select count(customerid) as totalnewcurstomer from customers "
                                            "where seller = ? and ") +
                                 added.sql,
                             QVariantList{member} + added.params, QStringLiteral("totalnewcurstomer"),
                             &value))
        return f;
    f.newCustomerCount = static_cast<int>(value);
    const SqlCondition done = ReportPeriodCondition(QStringLiteral("donetime"), period);
    // A customer with two deals in the period counts once in a week report and twice in a day or
    // month report. The distinct sits inside the count, so the amount beside it still covers both
    // deals.
    const QString counted = period.kind == kWeekReport ? QStringLiteral("count(distinct customerid)")
                                                       : QStringLiteral("count(customerid)");
    // The member comes first in the parameters because its placeholder stands before those of the
    // period condition. The same order holds in the other two queries.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select %1 as donecustomer, amountsum(doneprice) as totalprice from "
                           "transactionlog where seller = ? and ")
                    .arg(counted) +
                done.sql,
            QVariantList{member} + done.params))
        return f;
    if (g_localDb.GetRowCount() > 0) {
        g_localDb.GetIntField(QStringLiteral("donecustomer"), &f.dealCustomerCount);
        g_localDb.GetAmountSumField(QStringLiteral("totalprice"), &f.dealAmount); // 0.00 without deals
    }
    const SqlCondition contacted = ReportPeriodCondition(QStringLiteral("contacttime"), period);
    if (WorkReportAggregate(QStringLiteral("select count(contactrecordid) as contactcount from contactrecord "
                                           "where member = ? and ") +
                                contacted.sql,
                            QVariantList{member} + contacted.params, QStringLiteral("contactcount"), &value))
        f.contactedCount = static_cast<int>(value);
    return f;
}

bool LoadPlannedFigures(const QString& reporter, const WorkReportPeriod& period, WorkFigureInfo* out)
{
    // Cleared before the query so that a failure or a missing plan leaves zeros; other members of
    // out, such as its label, are not touched.
    out->contactedCount = out->newCustomerCount = out->dealCustomerCount = 0;
    out->dealAmount = MoneySum();
    const SqlCondition where =
        SqlCondition{QStringLiteral("reporttype = ? and reportstatus = 1 and addpersion = ?"),
                     {period.kind, reporter}} &&
        ReportPeriodCondition(QStringLiteral("nextplanbegtime"), period);
    std::vector<MemberReportInfo> rows;
    if (!QueryRowsWhere(where.sql + QStringLiteral(" order by memberreportid"), where.params, &rows))
        return false;
    if (!rows.empty()) {
        // With submitted reports 12 and 15 planning for the same period, the figures of 15 are
        // used.
        const MemberReportInfo& last = rows.back();
        out->contactedCount = last.contactcustomer;
        out->newCustomerCount = last.newcustomer;
        out->dealCustomerCount = last.donecustomer;
        out->dealAmount = Money::FromDouble(last.donemoney);
    }
    return true;
}

double CompletionRate(double planned, double reached)
{
    // The test for 0 avoids a division by zero, so 5 reached with nothing planned gives 0. Rates
    // are not capped: 6 reached of 4 planned gives 150.
    return planned == 0 ? 0.0 : reached * 100.0 / planned;
}

WorkRateInfo CompletionRates(const WorkFigureInfo& planned, const WorkFigureInfo& reached)
{
    WorkRateInfo r;
    r.label = QStringLiteral("完成比例");
    r.contactedRate = CompletionRate(planned.contactedCount, reached.contactedCount);
    r.newCustomerRate = CompletionRate(planned.newCustomerCount, reached.newCustomerCount);
    r.dealCustomerRate = CompletionRate(planned.dealCustomerCount, reached.dealCustomerCount);
    r.dealAmountRate = CompletionRate(planned.dealAmount.ToDouble(), reached.dealAmount.ToDouble());
    return r;
}

bool MaySeeReport(const MemberReportInfo& report)
{
    // Names are compared without regard to case, so a reporter stored as "Anna" still matches the
    // user "anna".
    return report.reportstatus != 0 ||
           report.addpersion.compare(g_currentUser.name, Qt::CaseInsensitive) == 0;
}

bool LoadReportOfPeriod(const QString& reporter, const WorkReportPeriod& period, MemberReportInfo* out)
{
    *out = MemberReportInfo{};
    // Returns true with the empty record, so a caller cannot tell this from a period without a
    // report.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = WorkReportOwnPeriod(reporter, period);
    std::vector<MemberReportInfo> rows;
    if (!QueryRowsWhere(where.sql + QStringLiteral(" order by memberreportid"), where.params, &rows))
        return false;
    // Runs through all rows instead of taking the last, since the last may be hidden: with a
    // visible report 4 and another user's draft 7, the result is 4.
    for (const MemberReportInfo& r : rows) {
        if (MaySeeReport(r))
            *out = r;
    }
    return true;
}

// The record must already carry reporttype, begtime, addpersion and its reportstatus: submit only
// selects the rules below and is not written into the record.
QString StoreMemberReport(MemberReportInfo* report, bool submit)
{
    const WorkReportPeriod period = ReportPeriodOf(report->reporttype, ParseStoredDate(report->begtime));
    const SqlCondition own = WorkReportOwnPeriod(report->addpersion, period);
    // The reports of the period are read and written inside one transaction, so no other save
    // of the period comes between the "already submitted" rule and the write.
    DbTransaction transaction;
    if (!transaction.ok())
        return StoreReportFailedText();
    std::vector<MemberReportInfo> stored;
    if (!QueryRowsWhere(own.sql + QStringLiteral(" order by memberreportid"), own.params, &stored))
        return ReportQueryFailedText();
    const bool submitted = std::any_of(stored.begin(), stored.end(),
                                       [](const MemberReportInfo& r) { return r.reportstatus == 1; });
    if (submitted) {
        if (!submit && period.kind == kDayReport)
            return QStringLiteral("%1已经提交，不能修改保存").arg(period.text);
        // Looks at the id as handed in, before the period's stored id is borrowed below. Moving
        // that step up would let a new record pass as the stored one and overwrite a submitted
        // report.
        if (!submit || report->memberreportid < 1)
            return QStringLiteral("%1已经提交，不能重复提交").arg(period.text);
        if (!HasRight(&RightsInfo::modifySchedule))
            return QStringLiteral("您没有修改工作报告的权限");
    }
    // Works on a copy, so a failed write or commit leaves the caller's record without a borrowed
    // id.
    MemberReportInfo row = *report;
    if (row.memberreportid < 1 && !stored.empty())
        row.memberreportid = stored.back().memberreportid;
    if (!StoreRow(row) || !transaction.Commit())
        return StoreReportFailedText();
    *report = row;
    return {};
}

bool LoadFinishedThings(int kind, const QString& member, const QString& first, const QString& last,
                        std::vector<FinishedThingInfo>* out)
{
    out->clear();
    // The column and owner names are fixed texts from the calls below and are joined into the SQL;
    // the member is passed as a parameter.
    const auto within = [&](const char* column, const char* owner) {
        return SqlCondition{QLatin1String(owner) + QStringLiteral(" = ?"), {member}} &&
               DayRangeCondition(QLatin1String(column), first, last);
    };
    const auto nameOr = [](const QString& company, const QString& contact) {
        return company.isEmpty() ? contact : company;
    };
    // Each line carries its kind beside the id, because the ids come from different tables
    // depending on the kind.
    if (kind == 0) {
        std::vector<ContactRecordInfo> rows;
        const SqlCondition where = within("contacttime", "member");
        if (!QueryRowsWhere(where.sql, where.params, &rows))
            return false;
        for (const ContactRecordInfo& r : rows)
            out->push_back({r.contactrecordid, kind,
                            r.contacttime + u' ' + nameOr(r.compname, r.contactorname) + u' ' +
                                r.contactcontent + r.contactresult});
        return true;
    }
    if (kind == 1) {
        std::vector<CustomerInfo> rows;
        const SqlCondition where = within("addtime", "seller");
        if (!QueryRowsWhere(where.sql, where.params, &rows))
            return false;
        for (const CustomerInfo& c : rows)
            out->push_back({c.customerid, kind, c.addtime + c.companyname + c.contactor});
        return true;
    }
    // Both kinds list one line per deal, so a week's deal customer figure of 1 can open two lines
    // when that customer bought twice.
    if (kind == 2 || kind == 3) {
        std::vector<TransactionInfo> rows;
        const SqlCondition where = within("donetime", "seller");
        if (!QueryRowsWhere(where.sql, where.params, &rows))
            return false;
        for (const TransactionInfo& t : rows)
            out->push_back(
                {t.transactionid, kind,
                 t.donetime + nameOr(t.compname, t.contactorname) + Money::FromDouble(t.doneprice).Text()});
        return true;
    }
    // Another kind gives an empty list and counts as success.
    return true;
}

QString ReportQueryFailedText()
{
    return QStringLiteral("查询数据库memberreport失败");
}

QString StoreReportFailedText()
{
    return QStringLiteral("保存工作报告失败");
}

QString ReplyQueryFailedText()
{
    return QStringLiteral("查询数据库replyreport失败");
}
