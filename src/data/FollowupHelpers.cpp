#include "data/FollowupHelpers.h"

#include "data/LocalDatabase.h"
#include "data/SqlWrite.h"

int InsertContactRecord(const ContactRecordInfo& r)
{
    return InsertRow("contactrecord", {{"customerid", r.customerid},
                                       {"contactorname", r.contactorname},
                                       {"compname", r.compname},
                                       {"productname", r.productname},
                                       {"contactmethod", r.contactmethod},
                                       {"contactcontent", r.contactcontent},
                                       {"contactresult", r.contactresult},
                                       {"contacttime", r.contacttime},
                                       {"nextcontacttime", r.nextcontacttime},
                                       {"remind", r.remind},
                                       {"addtime", r.addtime},
                                       {"member", r.member},
                                       {"auditcontent", r.auditcontent},
                                       {"auditpersion", r.auditpersion},
                                       {"customertype", r.customertype},
                                       {"selfdeftext0", r.selfdeftext0},
                                       {"selfdeftext1", r.selfdeftext1},
                                       {"selfdeftext2", r.selfdeftext2},
                                       {"selfdeftext3", r.selfdeftext3},
                                       {"selfdeftext4", r.selfdeftext4},
                                       {"selfcomb0", r.selfcomb0},
                                       {"selfcomb1", r.selfcomb1},
                                       {"selfcomb2", r.selfcomb2},
                                       {"selfcomb3", r.selfcomb3},
                                       {"selftime0", r.selftime0},
                                       {"selftime1", r.selftime1},
                                       {"selftime2", r.selftime2},
                                       {"selftime3", r.selftime3}});
}

int UpdateContactRecord(const ContactRecordInfo& r)
{
    return UpdateRow("contactrecord",
                     {{"contactorname", r.contactorname},
                      {"compname", r.compname},
                      {"productname", r.productname},
                      {"contactmethod", r.contactmethod},
                      {"contactcontent", r.contactcontent},
                      {"contactresult", r.contactresult},
                      {"contacttime", r.contacttime},
                      {"nextcontacttime", r.nextcontacttime},
                      {"remind", r.remind},
                      {"auditcontent", r.auditcontent},
                      {"auditpersion", r.auditpersion},
                      {"customertype", r.customertype},
                      {"selfdeftext0", r.selfdeftext0},
                      {"selfdeftext1", r.selfdeftext1},
                      {"selfdeftext2", r.selfdeftext2},
                      {"selfdeftext3", r.selfdeftext3},
                      {"selfdeftext4", r.selfdeftext4},
                      {"selfcomb0", r.selfcomb0},
                      {"selfcomb1", r.selfcomb1},
                      {"selfcomb2", r.selfcomb2},
                      {"selfcomb3", r.selfcomb3},
                      {"selftime0", r.selftime0},
                      {"selftime1", r.selftime1},
                      {"selftime2", r.selftime2},
                      {"selftime3", r.selftime3}},
                     "contactrecordid", r.contactrecordid);
}

ContactRecordInfo LoadContactRecord(int contactrecordid)
{
    ContactRecordInfo r;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from contactrecord where contactrecordid = ?"),
                             {contactrecordid}))
        return r;
    if (g_localDb.GetRowCount() == 0)
        return r;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("contactrecordid"), &r.contactrecordid);
        g_localDb.GetIntField(QStringLiteral("customerid"), &r.customerid);
        g_localDb.GetStringField(QStringLiteral("contactorname"), &r.contactorname);
        g_localDb.GetStringField(QStringLiteral("compname"), &r.compname);
        g_localDb.GetStringField(QStringLiteral("productname"), &r.productname);
        g_localDb.GetStringField(QStringLiteral("contactmethod"), &r.contactmethod);
        g_localDb.GetStringField(QStringLiteral("contactcontent"), &r.contactcontent);
        g_localDb.GetStringField(QStringLiteral("contactresult"), &r.contactresult);
        g_localDb.GetStringField(QStringLiteral("contacttime"), &r.contacttime);
        g_localDb.GetStringField(QStringLiteral("nextcontacttime"), &r.nextcontacttime);
        g_localDb.GetIntField(QStringLiteral("remind"), &r.remind);
        g_localDb.GetStringField(QStringLiteral("addtime"), &r.addtime);
        g_localDb.GetStringField(QStringLiteral("member"), &r.member);
        g_localDb.GetStringField(QStringLiteral("auditcontent"), &r.auditcontent);
        g_localDb.NextRow();
    }
    return r;
}

int InsertTimeSchedule(const TimeScheduleInfo& s)
{
    return InsertRow("timeschedule", {{"scheduletime", s.scheduletime},
                                      {"procpersion", s.procpersion},
                                      {"content", s.content},
                                      {"finishstatus", s.finishstatus},
                                      {"contentresult", s.contentresult},
                                      {"comment", s.comment},
                                      {"addpersion", s.addpersion},
                                      {"customerid", s.customerid},
                                      {"asscustomer", s.asscustomer},
                                      {"scheduletitle", s.scheduletitle},
                                      {"type", s.type},
                                      {"typeid", s.typeId}});
}

int UpdateTimeSchedule(const TimeScheduleInfo& s)
{
    return UpdateRow("timeschedule",
                     {{"scheduletime", s.scheduletime},
                      {"procpersion", s.procpersion},
                      {"content", s.content},
                      {"finishstatus", s.finishstatus},
                      {"contentresult", s.contentresult},
                      {"comment", s.comment},
                      {"addpersion", s.addpersion},
                      {"customerid", s.customerid},
                      {"asscustomer", s.asscustomer},
                      {"scheduletitle", s.scheduletitle},
                      {"type", s.type},
                      {"typeid", s.typeId}},
                     "timescheduleid", s.timescheduleid);
}

int RescheduleLinkedSchedule(const QString& scheduletime, int type, int typeId)
{
    return g_localDb.ExecSql(QStringLiteral("update timeschedule set scheduletime = ?, finishstatus = 0 "
                                            "where typeid != 0 and type = ? and typeid = ?"),
                             {scheduletime, type, typeId});
}

int InsertReplyReport(const ReplyReportInfo& r)
{
    return InsertRow("replyreport", {{"memberreportid", r.memberreportid},
                                     {"replycontent", r.replycontent},
                                     {"replypersion", r.replypersion},
                                     {"addtime", r.addtime}});
}

int DeleteReplyReport(int replyreportid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from replyreport where replyreportid = ?"),
                             {replyreportid});
}

int InsertAudit(const AuditInfo& a)
{
    return InsertRow("audit", {{"type", a.type},
                               {"typedbid", a.typedbid},
                               {"submitpersion", a.submitpersion},
                               {"auditpersion", a.auditpersion},
                               {"status", a.status},
                               {"submittime", a.submittime}});
}

FileInfo LoadFileManageEntry(int filemanageid)
{
    FileInfo f;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from filemanage where filemanageid = ?"),
                             {filemanageid}))
        return f;
    if (g_localDb.GetRowCount() == 0)
        return f;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("filemanageid"), &f.filemanageid);
        g_localDb.GetIntField(QStringLiteral("customerid"), &f.customerid);
        g_localDb.GetStringField(QStringLiteral("customercomp"), &f.customercomp);
        g_localDb.GetStringField(QStringLiteral("filename"), &f.filename);
        g_localDb.GetIntField(QStringLiteral("fileright"), &f.fileright);
        g_localDb.GetStringField(QStringLiteral("uppersion"), &f.uppersion);
        g_localDb.GetStringField(QStringLiteral("uptime"), &f.uptime);
        g_localDb.GetStringField(QStringLiteral("filetype"), &f.filetype);
        g_localDb.GetIntField(QStringLiteral("fileattribute"), &f.fileattribute);
        g_localDb.GetIntField(QStringLiteral("filestatus"), &f.filestatus);
        g_localDb.NextRow();
    }
    return f;
}

int InsertAfterMarket(const AfterMarketInfo& a)
{
    return InsertRow("aftermarket", {{"customerid", a.customerid},
                                     {"contactorname", a.contactorname},
                                     {"compname", a.compname},
                                     {"donepers", a.donepers},
                                     {"type", a.type},
                                     {"status", a.status},
                                     {"time", a.time},
                                     {"mergedep", a.mergedep},
                                     {"member", a.member},
                                     {"reason", a.reason},
                                     {"donesuggest", a.donesuggest},
                                     {"doneresult", a.doneresult},
                                     {"summary", a.summary}});
}

int InsertAfterSellReturnPlan(const AfterSellPlanInfo& p)
{
    return InsertRow("aftersellreturnplan", {{"customerid", p.customerid},
                                             {"tradeid", p.tradeid},
                                             {"contactorname", p.contactorname},
                                             {"compname", p.compname},
                                             {"phone", p.phone},
                                             {"plantime", p.plantime},
                                             {"addtime", p.addtime},
                                             {"status", p.status},
                                             {"addpersion", p.addpersion},
                                             {"appointpersion", p.appointpersion},
                                             {"summary", p.summary}});
}

int InsertAfterSellReturn(const AfterSellReturnInfo& r)
{
    return InsertRow("aftersellreturn", {{"customerid", r.customerid},
                                         {"tradeid", r.tradeid},
                                         {"contactorname", r.contactorname},
                                         {"compname", r.compname},
                                         {"phone", r.phone},
                                         {"addr", r.addr},
                                         {"productpacket", r.productpacket},
                                         {"productprotect", r.productprotect},
                                         {"productstais", r.productstais},
                                         {"delevery", r.delevery},
                                         {"service", r.service},
                                         {"question", r.question},
                                         {"customersuggest", r.customersuggest},
                                         {"compsuggest", r.compsuggest},
                                         {"returntime", r.returntime},
                                         {"addpersion", r.addpersion},
                                         {"nextcontact", r.nextcontact},
                                         {"nextcontacttime", r.nextcontacttime},
                                         {"summary", r.summary}});
}
