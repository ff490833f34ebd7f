#pragma once

#include "data/TeamRows.h"

#include <QString>

#include <map>
#include <vector>

// One auditsuggest row: one auditor's decision on one audit. The rows of an audit are its
// history; none is ever changed or deleted alone.
struct AuditSuggestInfo
{
    int auditsuggestid = 0;
    int auditid = 0;
    QString submitpersion;
    QString auditpersion; // the auditor who decided
    QString suggest;
    int lockstatus = 0;
    QString audittime;
};

// A decision collected in the audit dialog, written when it closes with OK.
struct AuditDecision
{
    AuditSuggestInfo suggestion;
    int status = 0; // 1 approve, 2 reject, 3 needs further audit (0 undecided)
    QString nextAuditor;
    int decided = 0;
};

// The kinds of audited item and the states of an audit, with the texts lists show.
enum AuditKind
{
    AuditContactRecord = 1,
    AuditFile = 2,
    AuditFee = 3,
    AuditTransaction = 4,
    AuditPurchase = 5,
};
QString AuditKindText(int type);
QString AuditStatusText(int status);
inline bool IsAuditFinished(int status)
{
    return status == 1 || status == 2;
}
inline bool IsAuditOpen(int status)
{
    return status == 0 || status == 3;
}

// The audits of "我提交的" (submitted by the current member) and "我审核的" (his to audit, then
// those he passed on to someone else, whatever the filter); the administrator sees every audit.
// filter: -1 all, 0 unfinished, 1 finished. False when the query failed (out unchanged).
bool LoadSubmittedAudits(int filter, std::vector<AuditInfo>& out);
bool LoadAuditsToAudit(int filter, std::vector<AuditInfo>& out);
bool LoadAuditSuggestions(int auditid, std::vector<AuditSuggestInfo>& out);

// Writes the decided entries in ascending auditid order, all in one transaction: the history
// row, for status 3 the further auditor, then the status. An audit that is no longer open, or
// whose auditor is no longer the current member, makes the whole write fail. False (nothing
// written) on failure.
bool WriteAuditDecisions(const std::map<int, AuditDecision>& decisions);

// Why the current member may not delete the audit (empty when he may): only the submitter, and
// only a finished audit.
QString AuditDeleteRefusal(const AuditInfo& audit);
// Deletes the audit and its history in one transaction, judged by the audit as stored inside
// that transaction (a list row may be older: the audit reopened or passed on since). False
// with nothing deleted: *refusal holds the refusal when there is one, else it stays empty (the
// audit is gone or a statement failed).
bool DeleteAuditWithHistory(int auditid, QString* refusal);

// Submits items of one kind to the auditor, each in its own transaction, stopping at the first
// that cannot be submitted: an item without audit gets a new one; a finished audit opens again
// with the auditor, the submitter and the time anew; an open audit refuses the item with
// "文件:%s 已经提交了" (its name). False with the message in *error.
struct AuditItem
{
    int id = 0;
    QString name;
};
bool SubmitForAudit(int type, const std::vector<AuditItem>& items, const QString& auditor, QString* error);

// The members who may audit: the administrator and members whose right has "审核公司的信息", in
// table order. False when the members could not be read.
bool LoadAuditors(QStringList& names);
