/*
 * Builds, for the customer, follow-up, team and file rows, the table that ties each row
 * structure's members to the columns of one database table. A call to TableOf with a row type
 * picks its specialization, which builds a constant RowTable on the first call and returns a
 * reference to that same object from then on. Each table is made of the database table's name, the
 * key column, and the remaining columns, some of them restricted in when they are written. The
 * specializations share no state, so they can be called in any order.
 */
#include "data/RowTables.h"

#include "data/RowColumnGroups.h"

// ---------------------------------------------------------------- customers

template <> const RowTable<CustomerInfo>& TableOf<CustomerInfo>()
{
    using Row = CustomerInfo;
    // BIND_COLUMN is given a name but no structure, so it depends on the Row alias above; every
    // specialization needs that alias before its table. The key is passed apart from the other
    // columns and must not be repeated among them. Here the others come from three lists: 27
    // columns written out, the group from SelfDef8Columns, then 11 more from hotcustomer to
    // selfdeftime3. A column of the shared group is changed in that group, not here, and adding it
    // here as well would bind it twice.
    static const RowTable<Row> table(
        "customers", BIND_COLUMN(customerid),
        JoinColumns(
            ColumnList<Row>{BIND_COLUMN(contactor),  BIND_COLUMN(companyname),   BIND_COLUMN(protectkeywords),
                            BIND_COLUMN(seller),     BIND_COLUMN(customertype),  BIND_COLUMN(customerstate),
                            BIND_COLUMN(totalinteg), BIND_COLUMN(valueeval),     BIND_COLUMN(isshare),
                            BIND_COLUMN(processor),  BIND_COLUMN(phone),         BIND_COLUMN(fax),
                            BIND_COLUMN(email),      BIND_COLUMN(address),       BIND_COLUMN(zip),
                            BIND_COLUMN(industry),   BIND_COLUMN(area),          BIND_COLUMN(fromwhere),
                            BIND_COLUMN(netaddr),    BIND_COLUMN(bank),          BIND_COLUMN(bankaccount),
                            BIND_COLUMN(accbalance), BIND_COLUMN(recentcontent), BIND_COLUMN(recentresult),
                            BIND_COLUMN(summary),    BIND_COLUMN(addtime),       BIND_COLUMN(begowntime)},
            SelfDef8Columns<Row>(),
            ColumnList<Row>{BIND_COLUMN(hotcustomer), BIND_COLUMN(selfdefcombox0),
                            BIND_COLUMN(selfdefcombox1), BIND_COLUMN(selfdefcombox2),
                            BIND_COLUMN(selfdefcombox3), BIND_COLUMN(selfdefcombox4),
                            BIND_COLUMN(selfdefcombox5), BIND_COLUMN(selfdeftime0), BIND_COLUMN(selfdeftime1),
                            BIND_COLUMN(selfdeftime2), BIND_COLUMN(selfdeftime3)}));
    // The reference stays valid until static objects are destroyed at exit, because the table is a
    // local static and not a temporary. Its construction runs once, even when several threads make
    // the first call together, so callers can keep the reference and need no lock to obtain it.
    return table;
}

template <> const RowTable<ContactorInfo>& TableOf<ContactorInfo>()
{
    using Row = ContactorInfo;
    // customerid is an ordinary column here although it is the key of the customers table: a
    // contactor row is identified by contactorid and only refers to its customer. With no joined
    // group, the braced list is the complete set of bound columns.
    static const RowTable<Row> table(
        "contactor", BIND_COLUMN(contactorid),
        {BIND_COLUMN(customerid), BIND_COLUMN(isprimary), BIND_COLUMN(contactorname), BIND_COLUMN(sex),
         BIND_COLUMN(birthday), BIND_COLUMN(department), BIND_COLUMN(position), BIND_COLUMN(phone),
         BIND_COLUMN(mobilephone), BIND_COLUMN(email), BIND_COLUMN(qq), BIND_COLUMN(msn),
         BIND_COLUMN(homeaddr), BIND_COLUMN(zip), BIND_COLUMN(favorite), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<CustomerColumnInfo>& TableOf<CustomerColumnInfo>()
{
    using Row = CustomerColumnInfo;
    // Two of the eight columns carry InsertReadUse. Changing listctrlcolumnname on an existing row
    // can therefore be saved, while a new value put in isqueryshow or listorigname reaches the
    // database only if the row is inserted.
    static const RowTable<Row> table(
        "listctrlcolumns", BIND_COLUMN(listctrlcolumnsid),
        {BIND_COLUMN(isshow), BIND_COLUMN(listctrlcolumnname), BIND_COLUMN(databasecolumnname),
         BIND_COLUMN(columntype), BIND_COLUMN(isuniq), BIND_COLUMN(isforce),
         BIND_COLUMN_USE(isqueryshow, InsertReadUse), BIND_COLUMN_USE(listorigname, InsertReadUse)});
    return table;
}

template <> const RowTable<ProtectDayInfo>& TableOf<ProtectDayInfo>()
{
    using Row = ProtectDayInfo;
    // The key follows the table name, protectcustomerdayid, and not the structure name;
    // customertype is a plain column, so this binding does not itself keep a customer type from
    // appearing in two rows.
    static const RowTable<Row> table("protectcustomerday", BIND_COLUMN(protectcustomerdayid),
                                     {BIND_COLUMN(customertype), BIND_COLUMN(protectday),
                                      BIND_COLUMN(expireto), BIND_COLUMN(protectdowncustomer),
                                      BIND_COLUMN(protectselfadd), BIND_COLUMN(buffertime),
                                      BIND_COLUMN(bufferstatus)});
    return table;
}

template <> const RowTable<ProtectNumInfo>& TableOf<ProtectNumInfo>()
{
    using Row = ProtectNumInfo;
    // rightid and customertype are both plain columns beside protectnum. Code that wants one
    // number for each pair has to look for an existing row first, since only protectcustomernumid
    // identifies a row here.
    static const RowTable<Row> table(
        "protectcustomernum", BIND_COLUMN(protectcustomernumid),
        {BIND_COLUMN(rightid), BIND_COLUMN(protectnum), BIND_COLUMN(customertype)});
    return table;
}

// ---------------------------------------------------------------- follow-up, team and files

template <> const RowTable<ContactRecordInfo>& TableOf<ContactRecordInfo>()
{
    using Row = ContactRecordInfo;
    // The customer, add time and member stay what they were when the record was added.
    static const RowTable<Row> table("contactrecord", BIND_COLUMN(contactrecordid),
                                     {BIND_COLUMN_USE(customerid, InsertReadUse),
                                      BIND_COLUMN(contactorname),
                                      BIND_COLUMN(compname),
                                      BIND_COLUMN(productname),
                                      BIND_COLUMN(contactmethod),
                                      BIND_COLUMN(contactcontent),
                                      BIND_COLUMN(contactresult),
                                      BIND_COLUMN(contacttime),
                                      BIND_COLUMN(nextcontacttime),
                                      BIND_COLUMN(remind),
                                      BIND_COLUMN_USE(addtime, InsertReadUse),
                                      BIND_COLUMN_USE(member, InsertReadUse),
                                      BIND_COLUMN(auditcontent),
                                      BIND_COLUMN(auditpersion),
                                      BIND_COLUMN(customertype),
                                      BIND_COLUMN(selfdeftext0),
                                      BIND_COLUMN(selfdeftext1),
                                      BIND_COLUMN(selfdeftext2),
                                      BIND_COLUMN(selfdeftext3),
                                      BIND_COLUMN(selfdeftext4),
                                      BIND_COLUMN(selfcomb0),
                                      BIND_COLUMN(selfcomb1),
                                      BIND_COLUMN(selfcomb2),
                                      BIND_COLUMN(selfcomb3),
                                      BIND_COLUMN(selftime0),
                                      BIND_COLUMN(selftime1),
                                      BIND_COLUMN(selftime2),
                                      BIND_COLUMN(selftime3)});
    // Of the 28 columns besides the key, 25 use the default binding and can be changed later,
    // among them the audit columns and the selfdef, selfcomb and selftime ones.
    return table;
}

template <> const RowTable<TimeScheduleInfo>& TableOf<TimeScheduleInfo>()
{
    using Row = TimeScheduleInfo;
    // The last column is bound by hand because typeid is a C++ keyword and cannot name a member.
    // The explicit ColumnBinding pairs the column name "typeid" with the member typeId, which
    // BIND_COLUMN cannot do from a single name.
    static const RowTable<Row> table(
        "timeschedule", BIND_COLUMN(timescheduleid),
        {BIND_COLUMN(scheduletime), BIND_COLUMN(procpersion), BIND_COLUMN(content), BIND_COLUMN(finishstatus),
         BIND_COLUMN(contentresult), BIND_COLUMN(comment), BIND_COLUMN(addpersion), BIND_COLUMN(customerid),
         BIND_COLUMN(asscustomer), BIND_COLUMN(scheduletitle), BIND_COLUMN(type),
         ColumnBinding<Row>{"typeid", &Row::typeId}});
    return table;
}

template <> const RowTable<PlanAndSummaryInfo>& TableOf<PlanAndSummaryInfo>()
{
    using Row = PlanAndSummaryInfo;
    static const RowTable<Row> table("planandsummary", BIND_COLUMN(planandsummaryid),
                                     {BIND_COLUMN(asstime), BIND_COLUMN(timetype), BIND_COLUMN(contenttype),
                                      BIND_COLUMN(content), BIND_COLUMN(issubmit), BIND_COLUMN(comment),
                                      BIND_COLUMN(procpersion)});
    return table;
}

template <> const RowTable<ReplyReportInfo>& TableOf<ReplyReportInfo>()
{
    using Row = ReplyReportInfo;
    // memberreportid links the reply to its report and is the key only in the memberreport table.
    // A reply is found by replyreportid, so several replies can carry the same memberreportid.
    static const RowTable<Row> table("replyreport", BIND_COLUMN(replyreportid),
                                     {BIND_COLUMN(memberreportid), BIND_COLUMN(replycontent),
                                      BIND_COLUMN(replypersion), BIND_COLUMN(addtime)});
    return table;
}

template <> const RowTable<MemberReportInfo>& TableOf<MemberReportInfo>()
{
    using Row = MemberReportInfo;
    // addtime has the default binding here, unlike in contactrecord, so an update can write it.
    // Load the full row before changing it, or a blank addtime may replace the stored one.
    static const RowTable<Row> table(
        "memberreport", BIND_COLUMN(memberreportid),
        {BIND_COLUMN(reporttype), BIND_COLUMN(begtime), BIND_COLUMN(timeperiode), BIND_COLUMN(summary),
         BIND_COLUMN(nextplan), BIND_COLUMN(addtime), BIND_COLUMN(newcustomer), BIND_COLUMN(donecustomer),
         BIND_COLUMN(donemoney), BIND_COLUMN(addpersion), BIND_COLUMN(reportstatus),
         BIND_COLUMN(nextplanbegtime), BIND_COLUMN(contactcustomer)});
    return table;
}

template <> const RowTable<AuditInfo>& TableOf<AuditInfo>()
{
    using Row = AuditInfo;
    static const RowTable<Row> table("audit", BIND_COLUMN(auditid),
                                     {BIND_COLUMN(type), BIND_COLUMN(typedbid), BIND_COLUMN(submitpersion),
                                      BIND_COLUMN(auditpersion), BIND_COLUMN(status),
                                      BIND_COLUMN(submittime)});
    return table;
}

template <> const RowTable<RightSetInfo>& TableOf<RightSetInfo>()
{
    using Row = RightSetInfo;
    static const RowTable<Row> table("rightset", BIND_COLUMN(rightsetid),
                                     {BIND_COLUMN(rightid), BIND_COLUMN(righttype), BIND_COLUMN(rightvalue)});
    return table;
}

template <> const RowTable<FileInfo>& TableOf<FileInfo>()
{
    using Row = FileInfo;
    // The columns describe a file through values such as filename and serverfolder; none is bound
    // for its contents, so the file itself has to be handled separately from its row.
    static const RowTable<Row> table("filemanage", BIND_COLUMN(filemanageid),
                                     {BIND_COLUMN(customerid), BIND_COLUMN(customercomp),
                                      BIND_COLUMN(filename), BIND_COLUMN(fileright), BIND_COLUMN(uppersion),
                                      BIND_COLUMN(uptime), BIND_COLUMN(filetype), BIND_COLUMN(fileattribute),
                                      BIND_COLUMN(filestatus), BIND_COLUMN(serverfolder)});
    return table;
}
