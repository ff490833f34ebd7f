#pragma once

#include "data/CustomerRows.h"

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
