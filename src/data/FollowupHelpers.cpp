/*
 * Stores and reads the rows of follow-up work: contact records, schedules, plans, reports and
 * replies, audits and after-sales entries. Inserts, whole-row updates and loads by id hand the
 * struct type to the row templates, so the table's column bindings decide what is written. Deletes
 * and the two partial schedule updates are spelled out as statements with bound values on the
 * shared g_localDb. No function here calls another, so a caller combining several writes sets
 * their order itself.
 */
#include "data/FollowupHelpers.h"

#include "data/LocalDatabase.h"
#include "data/RowTables.h"

int InsertContactRecord(const ContactRecordInfo& r)
{
    return InsertRowReturningCount(r);
}

int UpdateContactRecord(const ContactRecordInfo& r)
{
    return UpdateRow(r);
}

ContactRecordInfo LoadContactRecord(int contactrecordid)
{
    return LoadRowById<ContactRecordInfo>(contactrecordid);
}

int DeleteContactRecord(int contactrecordid)
{
    // Names contactrecord alone; schedules made for the record (type 0, typeid its id) are a
    // separate matter for the caller.
    return g_localDb.ExecSql(QStringLiteral("delete from contactrecord where contactrecordid = ?"),
                             {contactrecordid});
}

int InsertTimeSchedule(const TimeScheduleInfo& s)
{
    return InsertRowReturningCount(s);
}

int UpdateTimeSchedule(const TimeScheduleInfo& s)
{
    return UpdateRow(s);
}

int UpdateScheduleResult(int timescheduleid, const QString& contentresult, int finishstatus)
{
    // Both columns go in one statement, so the result text and the status cannot be stored one
    // without the other.
    return g_localDb.ExecSql(
        QStringLiteral(
            "update timeschedule set contentresult = ?, finishstatus = ? where timescheduleid = ?"),
        {contentresult, finishstatus, timescheduleid});
}

int RescheduleLinkedSchedule(const QString& scheduletime, int type, int typeId)
{
    // Entries made on their own also hold type 0 and typeid 0, so without "typeid != 0" a call
    // with (time, 0, 0) would move them all. For contact record 12 the call passes 0 and 12; a
    // finished visit opens again but keeps its contentresult.
    return g_localDb.ExecSql(QStringLiteral("update timeschedule set scheduletime = ?, finishstatus = 0 "
                                            "where typeid != 0 and type = ? and typeid = ?"),
                             {scheduletime, type, typeId});
}

int DeleteTimeSchedule(int timescheduleid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from timeschedule where timescheduleid = ?"),
                             {timescheduleid});
}

int InsertPlanAndSummary(const PlanAndSummaryInfo& p)
{
    return InsertRowReturningCount(p);
}

int UpdatePlanAndSummary(const PlanAndSummaryInfo& p)
{
    return UpdateRow(p);
}

int InsertMemberReport(const MemberReportInfo& m)
{
    return InsertRowReturningCount(m);
}

int UpdateMemberReport(const MemberReportInfo& m)
{
    return UpdateRow(m);
}

int DeleteMemberReport(int memberreportid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from memberreport where memberreportid = ?"),
                             {memberreportid});
}

int InsertReplyReport(const ReplyReportInfo& r)
{
    return InsertRowReturningCount(r);
}

int DeleteReplyReport(int replyreportid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from replyreport where replyreportid = ?"),
                             {replyreportid});
}

int InsertAudit(const AuditInfo& a)
{
    return InsertRowReturningCount(a);
}

FileInfo LoadFileManageEntry(int filemanageid)
{
    return LoadRowById<FileInfo>(filemanageid);
}

int InsertAfterMarket(const AfterMarketInfo& a)
{
    return InsertRowReturningCount(a);
}

int InsertAfterSellReturnPlan(const AfterSellPlanInfo& p)
{
    return InsertRowReturningCount(p);
}

int InsertAfterSellReturn(const AfterSellReturnInfo& r)
{
    return InsertRowReturningCount(r);
}
