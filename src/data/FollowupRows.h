#pragma once

#include "data/CustomerRows.h"
#include "data/Money.h"

#include <QString>

// Rows of contact records, schedules and work-report replies.

// One contactrecord row.
struct ContactRecordInfo
{
    int contactrecordid = 0;
    int customerid = 0;
    QString contactorname;
    QString compname;
    QString productname;
    QString contactmethod;
    QString contactcontent;
    QString contactresult;
    QString contacttime;
    QString nextcontacttime;
    int remind = 0;
    QString addtime;
    QString member;
    QString auditcontent;
    QString auditpersion;
    QString customertype;
    QString selfdeftext0;
    QString selfdeftext1;
    QString selfdeftext2;
    QString selfdeftext3;
    QString selfdeftext4;
    QString selfcomb0;
    QString selfcomb1;
    QString selfcomb2;
    QString selfcomb3;
    QString selftime0;
    QString selftime1;
    QString selftime2;
    QString selftime3;
};

// One timeschedule row.
struct TimeScheduleInfo
{
    int timescheduleid = 0;
    int customerid = 0;
    QString scheduletitle;
    QString asscustomer;
    QString scheduletime;
    QString content;
    int finishstatus = 0; // 0 open, 1 done
    QString contentresult;
    QString comment;
    QString procpersion;
    QString addpersion;
    // The kind and row id of the record the entry was made for; typeid 0 marks an entry made on
    // its own. A contact record's return visit has type 0 and typeid the contact record's id.
    int type = 0;
    int typeId = 0; // column typeid (a C++ keyword)
};

// One planandsummary row: a member's plan or summary of a week or a month, with its comment.
struct PlanAndSummaryInfo
{
    int planandsummaryid = 0;
    QString asstime;     // the period's first day, "%Y-%m-%d"
    int timetype = 0;    // 1 week, 2 month
    int contenttype = 0; // 0 plan, 1 summary
    QString content;
    int issubmit = 0;
    QString comment;
    QString procpersion; // the member the text belongs to
};

// One replyreport row (a reply to a member's day, week or month report).
struct ReplyReportInfo
{
    int replyreportid = 0;
    int memberreportid = 0;
    QString replycontent;
    QString replypersion;
    QString addtime;
};

// One contactrecordcolumn row or built-in contact-record column, with the layout data the
// contact-record editor gives it at run time.
struct ContactRecordColumnInfo
{
    int contactrecordcolumnid = 0;
    int isshow = 0;
    QString listctrlcolumnname;
    QString databasecolumnname;
    int columntype = 0; // 0 text, 1 value list, 2 date
    int isuniq = 0;
    int isforce = 0;
    int staticid = 0;  // the label's control id; 0 none
    int contentid = 0; // the input's control id; 0 none
    int extraid = 0;
    LayoutRect staticrect;
    LayoutRect contentrect;
    QString origname;
    QString asscustomerdbname; // the customers column that fills the field when a customer is chosen
    QString asscustomername;
    LayoutRect extrarect;
};

// One memberreport row (a member's day, week or month report).
struct MemberReportInfo
{
    int memberreportid = 0;
    int reporttype = 0; // 0 day, 1 week, 2 month
    QString begtime;
    QString timeperiode;
    QString summary;
    QString nextplan;
    QString addtime;
    int contactcustomer = 0;
    int newcustomer = 0;
    int donecustomer = 0;
    double donemoney = 0.0;
    QString addpersion;
    int reportstatus = 0; // 0 not handed in
    QString nextplanbegtime;
};

// One figure row of a member report: what was done or planned in the period.
struct WorkFigureInfo
{
    QString label;
    int contactedCount = 0;
    int newCustomerCount = 0;
    int dealCustomerCount = 0;
    MoneySum dealAmount; // exact
};

// One rate row of a member report: done against planned, in percent.
struct WorkRateInfo
{
    QString label;
    double contactedRate = 0.0;
    double newCustomerRate = 0.0;
    double dealCustomerRate = 0.0;
    double dealAmountRate = 0.0;
};

// One line of the drill-down of a report figure.
struct FinishedThingInfo
{
    int customerid = 0;
    int listKind = 0; // which list the drill-down shows
    QString text;
};

// A customer not contacted for some days.
struct RecentUnContactInfo
{
    int daysUncontacted = 0;
    CustomerInfo customer;
};
