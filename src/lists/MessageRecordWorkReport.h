#pragma once

#include "data/FollowupRows.h"
#include "lists/MessageRecord.h"

// A figure row or a rate row of a member's day, week or month report.
class CMessageRecordFinishedAndPlan : public CMessageRecord
{
public:
    CMessageRecordFinishedAndPlan() = default;
    explicit CMessageRecordFinishedAndPlan(WorkFigureInfo info);
    explicit CMessageRecordFinishedAndPlan(WorkRateInfo info);

    void GetInfo(int index, WorkFigureInfo* out) const;
};

// A member report of the report lists. The period cell shows the period text and sorts by
// the period's first day.
class CMessageRecordMemberReport : public CMessageRecord
{
public:
    CMessageRecordMemberReport() = default;
    explicit CMessageRecordMemberReport(MemberReportInfo info);

    void GetInfo(int index, MemberReportInfo* out) const;
    void SetInfo(int index, MemberReportInfo info);

    static int CellCount();
};

// A line of the drill-down of a report figure.
class CMessageRecordAreadyFinishThings : public CMessageRecord
{
public:
    CMessageRecordAreadyFinishThings() = default;
    explicit CMessageRecordAreadyFinishThings(FinishedThingInfo info);
};
