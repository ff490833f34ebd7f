#pragma once

#include "data/Money.h"
#include "data/SqlCondition.h"
#include "data/StoredAmountSum.h"
#include "data/TeamRows.h"

#include <QDate>
#include <QString>

#include <vector>

// Sales targets: what one member is to reach in one period (sales, collections, new customers,
// customers with deals), one targetinfo row each, and their assessment against the sales
// records of the same member and period.

// Period kinds (targettype), as stored.
enum TargetKind : int
{
    MonthTarget = 0,
    WeekTarget = 1,
    YearTarget = 2,
    DayTarget = 3,
    OtherTarget = 4,
};
inline constexpr int kTargetKindCount = 5;

// One targetinfo row. Dates are whole days "yyyy-MM-dd"; the two counts are kept as doubles.
struct TargetInfo
{
    int targetinfoid = 0; // 0: not stored yet
    int targettype = MonthTarget;
    QString procpersion;       // the member who is to reach it
    QString addpersion;        // who set it
    QString lastmodifypersion; // who saved it last
    QString begtime;
    QString endtime;
    double sellprice = 0.0;
    double returnprice = 0.0;
    double newcustomer = 0.0;
    double donecustomer = 0.0;
    QString summary;
};

// One line of an assessment: a member's target sum and actual value over a period, exact (a count
// is a whole number of them).
struct TargetAssessInfo
{
    QString memberName;
    QString beginText; // the period the line was computed for, "yyyy-MM-dd"
    QString endText;
    StoredAmountSum targetValue; // as the rows show it
    StoredAmountSum actualValue;
};

// How the period days are written and shown.
inline const QString kTargetDayFormat = QStringLiteral("yyyy-MM-dd");

// "月目标" … "其他目标" (the list's text of a kind); empty outside the kinds.
QString TargetKindText(int kind);

// The week of a day runs from its Sunday to the Saturday six days later. Its number is one more
// than the Monday-based week of the year of that Sunday (the days before a year's first Monday
// are week 0), so 2012-12-30 begins week 53 and 2013-01-06 week 1.
QDate WeekSunday(const QDate& day);
int WeekNumber(const QDate& sunday);
// "第%d周(%s~%s)" of the day's week.
QString WeekText(const QDate& day);

// The first and last day of a month (month 1 to 12).
QDate MonthFirstDay(int year, int month);
QDate MonthLastDay(int year, int month);

// A target touches the period when it begins on or before its last day and ends on or after its
// first day (whole days; a target without dates touches nothing). Nothing touches a period whose
// first day lies after its last.
SqlCondition TargetOverlapCondition(const QDate& from, const QDate& to);

// The targets touching the period that the current user may see (his own, his departments' with
// viewDeptAppraisal, all with viewAllAppraisal or as administrator), in table order. False when
// the query failed.
bool LoadTargets(const QDate& from, const QDate& to, std::vector<TargetInfo>& out);
// Writes of one target; false when the database refused. InsertTarget sets the new id.
bool InsertTarget(TargetInfo& row);
bool UpdateTarget(const TargetInfo& row);
// The listed target as stored now; the listed copy itself when the table no longer holds it.
TargetInfo StoredTarget(const TargetInfo& listed);
bool DeleteTarget(int targetinfoid);

// The four assessments, one row each of the table in TargetRecords.cpp.
enum class TargetMeasure
{
    Trade,         // sales: doneprice of the deals
    AreadyRecv,    // collections: areadyrecvprice of the deals
    NewCustomer,   // new customers by addtime
    DoneCustomers, // deals counted
};

// What one assessment shows and says.
struct TargetMeasureTexts
{
    QString tabCaption;
    QString targetCaption; // list column 2
    QString actualCaption; // list column 3
    QString totalLabel;
    QString sheetTitle;
    QString actualFailed; // the message when the actual query failed
    QString targetFailed; // the message when the target query failed
    bool tooltips = false;
};
TargetMeasureTexts TargetMeasureTextsOf(TargetMeasure measure);

// Computes one line per member name, in order: the sum of the member's targets touching the
// period (any kind) and his actual value in it (whole days, both ends in). Names compare
// ignoring case. False with the measure's message in *failure when a query failed (out is then
// empty).
bool ComputeTargetAssessment(TargetMeasure measure, const std::vector<QString>& members, const QDate& from,
                             const QDate& to, std::vector<TargetAssessInfo>& out, QString* failure);
