#pragma once

#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QString>

#include <functional>

#include <vector>

class CMyReport;
class ReportRecord;

// What the contact-record list and the customer editor's contact-record tab share: the columns
// from the field catalogue, storing a record with its return visit, the summary a record leaves
// with the customer editor, and the export of a list.

// The field catalogue behind the lists: the built-in rows, each replaced by the stored row of the
// same column name (ignoring case; the last stored one wins). Falls back to the built-in rows
// when the catalogue cannot be read.
std::vector<ContactRecordColumnInfo> ContactRecordListCatalogue();
// One column definition per catalogue row, in catalogue order: the row's caption, column name and
// shown flag, item index its position (cell i of CMessageRecordContactRecord).
std::vector<ReportColumnInfo>
ContactRecordColumnDefinitions(const std::vector<ContactRecordColumnInfo>& rows);

// The return visit a record with a reminder asks for: "客户回访" at the next contact time, linked
// to the record (type 0, typeid its id), executed and added by the current user.
TimeScheduleInfo BuildReturnVisit(const ContactRecordInfo& record);

// Stores a new record and, when it asks for a reminder, its return visit, all or nothing; the
// record gets its id. False (nothing stored) on failure.
bool StoreNewContactRecord(ContactRecordInfo* record);
// Stores a changed record. Its return visit follows the reminder: a reminder switched on gets an
// entry (the one made earlier when there is one, moved to the new time), a changed next contact
// time moves the entry and opens it again; an unchanged reminder writes nothing to the schedule.
// All or nothing; false on failure.
bool StoreChangedContactRecord(const ContactRecordInfo& before, const ContactRecordInfo& after);
// The return visits made for the record (type 0, typeid its id).
int CountReturnVisits(int contactrecordid);

// The contact-record editor on the record a list row shows, as stored now (the return-visit rule
// compares the edit with what is stored, not with an older copy), stored inside the command; the
// row then shows the stored record. "请选择" when the row is no contact-record row; the failure
// message when the store failed. True when the record was changed.
bool ModifyListedContactRecord(ReportRecord* record, QWidget* owner, int ownerKind);
// Deletes the contact record a list row shows; false when it is no contact-record row or the
// delete failed.
bool DeleteListedContactRecord(ReportRecord* record);

// "内容: <content>\r\n结果: <result>" of a record (each part only when it is not blank; trimmed),
// empty when both are blank: what the customer editor tells a schedule finished from it.
QString ContactSummaryText(const ContactRecordInfo& record);

// Texts the contact-record windows share.
QString ContactQueryFailedText();        // "查询数据库表Contactrecord失败"
QString ContactSaveFailedText();         // "保存联系记录失败"
QString ContactDeleteFailedText();       // "删除联系记录失败"
QString ContactModifyRefusedText();      // "您没有权限修改联系记录"
QString ContactRecordSheetName();        // "联系记录"
QString ContactRecordReturnVisitTitle(); // "客户回访"
