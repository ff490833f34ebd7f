#pragma once

#include "data/DeliveryRows.h"
#include "data/FollowupRows.h"
#include "data/MessagingRows.h"
#include "data/TeamRows.h"

#include <QString>

// Writes and look-ups of contact records, schedules, report replies, audit requests, file
// entries under audit, complaints and after-sales return visits. Writes return the rows
// changed (0 on failure); new ids come from GetLastInsertId() right after the insert.

int InsertContactRecord(const ContactRecordInfo& info);
// customerid, addtime and member keep what was stored when the record was added.
int UpdateContactRecord(const ContactRecordInfo& info);
// The stored record; the empty record when there is no such row.
ContactRecordInfo LoadContactRecord(int contactrecordid);
int DeleteContactRecord(int contactrecordid);

int InsertTimeSchedule(const TimeScheduleInfo& info);
int UpdateTimeSchedule(const TimeScheduleInfo& info);
// An entry's result and status, and nothing else of it.
int UpdateScheduleResult(int timescheduleid, const QString& contentresult, int finishstatus);
// Moves every schedule made for the record (type, typeid; typeid not 0) to the new time and
// opens it again.
int RescheduleLinkedSchedule(const QString& scheduletime, int type, int typeId);
int DeleteTimeSchedule(int timescheduleid);

int InsertPlanAndSummary(const PlanAndSummaryInfo& info);
int UpdatePlanAndSummary(const PlanAndSummaryInfo& info);

// A member's work report: every column but the key. A record with memberreportid 0 updates no row.
int InsertMemberReport(const MemberReportInfo& info);
int UpdateMemberReport(const MemberReportInfo& info);
int DeleteMemberReport(int memberreportid);

int InsertReplyReport(const ReplyReportInfo& info);
int DeleteReplyReport(int replyreportid);

int InsertAudit(const AuditInfo& info);

FileInfo LoadFileManageEntry(int filemanageid);

int InsertAfterMarket(const AfterMarketInfo& info);
int InsertAfterSellReturnPlan(const AfterSellPlanInfo& info);
int InsertAfterSellReturn(const AfterSellReturnInfo& info);
