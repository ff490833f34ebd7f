#pragma once

#include "data/FollowupRows.h"
#include "lists/MessageRecord.h"

// A contact record of the contact-record lists.
class CMessageRecordContactRecord : public CMessageRecord
{
public:
    CMessageRecordContactRecord() = default;
    explicit CMessageRecordContactRecord(ContactRecordInfo info);

    void GetInfo(int index, ContactRecordInfo* out) const;
    void SetInfo(int index, ContactRecordInfo info);

    static int CellCount();
};

// A schedule entry of the day, week, month and overdue schedule lists; drawn on its own
// background colour.
class CMessageRecordTimeSchedule : public CMessageRecord
{
public:
    CMessageRecordTimeSchedule() = default;
    explicit CMessageRecordTimeSchedule(TimeScheduleInfo info);

    void GetInfo(int index, TimeScheduleInfo* out) const;
    void SetInfo(int index, TimeScheduleInfo info);

    void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const override;

    static int CellCount();
};

// A contact plan: no list builds one.
class CMessageRecordContactPlan : public CMessageRecord
{
};
