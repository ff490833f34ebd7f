/*
 * Stores contact records together with the return visits they ask for, and supplies the columns,
 * texts and row commands that contact-record windows use. Each store function writes the record
 * and its schedule entry in one transaction and announces the change only after the commit.
 * ModifyListedContactRecord takes a list row through the editor into StoreChangedContactRecord and
 * puts the result back into the row. New records go through StoreNewContactRecord, which hands the
 * new id back to the caller.
 */
#include "followup/ContactRecords.h"
#include "lists/ListTexts.h"

#include "common/RecordEvents.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "followup/DialogContactRecord.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecord.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"

std::vector<ContactRecordColumnInfo> ContactRecordListCatalogue()
{
    std::vector<ContactRecordColumnInfo> rows = BuildContactRecordColumns();
    // A later stored row replaces an earlier one of the same column, which is how the last one
    // wins. Stored rows without a built-in counterpart are dropped, and the built-in order stays,
    // because a row's position later becomes its cell index.
    for (const ContactRecordColumnInfo& stored : LoadContactRecordColumns()) {
        for (ContactRecordColumnInfo& row : rows) {
            if (row.databasecolumnname.compare(stored.databasecolumnname, Qt::CaseInsensitive) == 0) {
                row = stored;
                break;
            }
        }
    }
    return rows;
}

std::vector<ReportColumnInfo> ContactRecordColumnDefinitions(const std::vector<ContactRecordColumnInfo>& rows)
{
    std::vector<ReportColumnInfo> defs;
    for (size_t i = 0; i < rows.size(); ++i) {
        ReportColumnInfo c;
        c.caption = rows[i].listctrlcolumnname;
        c.fieldName = rows[i].databasecolumnname;
        // Hidden columns keep their position too, so showing or hiding one does not shift the
        // cells of the others.
        c.itemIndex = static_cast<int>(i);
        c.shown = rows[i].isshow;
        defs.push_back(c);
    }
    return defs;
}

QString ContactRecordReturnVisitTitle()
{
    return QStringLiteral("客户回访");
}

TimeScheduleInfo BuildReturnVisit(const ContactRecordInfo& record)
{
    TimeScheduleInfo s;
    s.customerid = record.customerid;
    s.scheduletitle = ContactRecordReturnVisitTitle();
    if (!record.compname.isEmpty())
        s.asscustomer = QStringLiteral("单位: ") + record.compname;
    // The leading space separates the two parts: unit A and contact B give "单位: A 联系人: B".
    if (!record.contactorname.isEmpty())
        s.asscustomer += QStringLiteral(" 联系人: ") + record.contactorname;
    s.scheduletime = record.nextcontacttime;
    s.content = QStringLiteral("添加客户跟进记录生成的回访计划");
    s.finishstatus = 0;
    s.procpersion = g_currentUser.name;
    s.addpersion = g_currentUser.name;
    s.type = 0;
    s.typeId = record.contactrecordid;
    return s;
}

// Gives 0 for an id of 0, for a failed query and for a record without visits alike.
int CountReturnVisits(int contactrecordid)
{
    if (contactrecordid == 0 ||
        !g_localDb.ExecQuery(QStringLiteral("select count(*) as visits from timeschedule "
                                            "where type = 0 and typeid = ?"),
                             {contactrecordid}) ||
        g_localDb.GetRowCount() == 0)
        return 0;
    int visits = 0;
    g_localDb.GetIntField(QStringLiteral("visits"), &visits);
    return visits;
}

bool StoreNewContactRecord(ContactRecordInfo* record)
{
    // Every return before Commit leaves the transaction uncommitted, so a record is not kept
    // without the visit it asked for.
    DbTransaction transaction;
    if (!transaction.ok() || InsertContactRecord(*record) != 1)
        return false;
    // Works on a copy, so the caller's record gets its id only once the commit has succeeded.
    ContactRecordInfo stored = *record;
    // The id must be read before the schedule insert, which would make another row the last one
    // inserted, and BuildReturnVisit needs it for the link.
    stored.contactrecordid = static_cast<int>(GetLastInsertId());
    if (stored.remind != 0 && InsertTimeSchedule(BuildReturnVisit(stored)) != 1)
        return false;
    if (!transaction.Commit())
        return false;
    *record = stored;
    // Sent after the commit, so that a listener that queries again finds the stored row.
    NotifyRecordSaved(SavedRecordKind::ContactRecord);
    return true;
}

bool StoreChangedContactRecord(const ContactRecordInfo& before, const ContactRecordInfo& after)
{
    DbTransaction transaction;
    if (!transaction.ok() || UpdateContactRecord(after) != 1)
        return false;
    // With the reminder off the schedule is not touched, so a visit made earlier stays as it is.
    if (after.remind != 0) {
        const bool switchedOn = before.remind == 0;
        // The times are compared as text. A reminder going from 0 to 1 at the same time still
        // passes through switchedOn; one that stays at 1 with the same time skips the schedule.
        const bool moved = before.nextcontacttime.compare(after.nextcontacttime, Qt::CaseInsensitive) != 0;
        if (switchedOn || moved) {
            // One return visit per record: an earlier one is moved (and opened again), never doubled.
            if (CountReturnVisits(after.contactrecordid) > 0) {
                // A result below 1 means no visit was moved, and the change to the record is then
                // given up as well.
                if (RescheduleLinkedSchedule(after.nextcontacttime, 0, after.contactrecordid) < 1)
                    return false;
            } else if (InsertTimeSchedule(BuildReturnVisit(after)) != 1) {
                return false;
            }
        }
    }
    if (!transaction.Commit())
        return false;
    NotifyRecordSaved(SavedRecordKind::ContactRecord);
    return true;
}

QString ContactSummaryText(const ContactRecordInfo& record)
{
    const QString content = record.contactcontent.trimmed();
    const QString result = record.contactresult.trimmed();
    QString text;
    if (!content.isEmpty())
        text = QStringLiteral("内容: ") + content;
    if (!result.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("结果: ") + result;
    }
    return text;
}

QString ContactQueryFailedText()
{
    return QStringLiteral("查询数据库表Contactrecord失败");
}

QString ContactSaveFailedText()
{
    return QStringLiteral("保存联系记录失败");
}

QString ContactDeleteFailedText()
{
    return QStringLiteral("删除联系记录失败");
}

QString ContactModifyRefusedText()
{
    return QStringLiteral("您没有权限修改联系记录");
}

QString ContactRecordSheetName()
{
    return QStringLiteral("联系记录");
}

bool ModifyListedContactRecord(ReportRecord* record, QWidget* owner, int ownerKind)
{
    // A null record also ends up as a null row here, so callers can pass nullptr for an empty
    // selection and the user gets the prompt.
    auto* row = dynamic_cast<CMessageRecordContactRecord*>(record);
    if (!row) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    ContactRecordInfo shown;
    row->GetInfo(row->GetIndex(), &shown);
    // The same stored copy fills the editor and later serves as "before", so the reminder
    // comparison sees exactly what the user changed.
    const ContactRecordInfo before = StoredRowOf(shown);
    CDialogContactRecord editor;
    editor.modifyMode = 1;
    editor.record = before;
    editor.ownerView = owner;
    editor.ownerKind = ownerKind;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    if (!StoreChangedContactRecord(before, editor.record)) {
        ShowMessage(ContactSaveFailedText());
        return false;
    }
    // Reached only after a successful store; on cancel or failure the row keeps what it showed.
    row->SetInfo(row->GetIndex(), editor.record);
    return true;
}

bool DeleteListedContactRecord(ReportRecord* record)
{
    auto* r = dynamic_cast<CMessageRecordContactRecord*>(record);
    if (!r)
        return false;
    ContactRecordInfo info;
    r->GetInfo(r->GetIndex(), &info);
    // Any result other than 1 counts as a failed delete.
    return DeleteContactRecord(info.contactrecordid) == 1;
}
