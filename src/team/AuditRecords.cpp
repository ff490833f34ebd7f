/*
 * Keeps the audits and the history of their decisions in the local database on behalf of the
 * signed-in user. SubmitForAudit opens an audit with an auditor, two loaders list it for its
 * submitter and its auditor, and WriteAuditDecisions adds a history row and sets the new status
 * and, when it is passed on, the next auditor. A finished audit can be submitted again, or deleted
 * by its submitter. The audit and suggestion loaders replace the caller's list only on success,
 * and the writes commit through a DbTransaction.
 */
#include "team/AuditRecords.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "platform/Clock.h"
#include "team/Rights.h"

namespace {

// Filter 1 picks the finished audits (1 approved, 2 rejected) and filter 0 the open ones (0 new, 3
// passed on). The parentheses keep each "or" together when LoadAudits joins the parts with "and".
QString StatusCondition(int filter)
{
    if (filter == 1)
        return QStringLiteral("(status = 1 or status = 2)");
    if (filter == 0)
        return QStringLiteral("(status = 0 or status = 3)");
    return {};
}

// The audits of the owner column (none for the administrator) and the status filter.
bool LoadAudits(const QString& ownerColumn, int filter, std::vector<AuditInfo>& rows)
{
    QStringList parts;
    QVariantList params;
    if (!g_currentUser.IsAdministrator()) {
        parts << ownerColumn + QStringLiteral(" = ?");
        params << g_currentUser.name;
    }
    // Any other filter adds no part, since an empty one would leave a dangling "and" in the joined
    // text.
    if (filter == 0 || filter == 1)
        parts << StatusCondition(filter);
    // An administrator without a status filter has no parts, and "1 = 1" then selects every audit.
    const QString where = parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" and "));
    return QueryRowsWhere<AuditInfo>(where, params, &rows);
}

} // namespace

// The number is the type that SubmitForAudit stores; together with typedbid it identifies the
// audited record.
QString AuditKindText(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("联系记录");
    case 2:
        return QStringLiteral("合同/文档");
    case 3:
        return QStringLiteral("费用");
    case 4:
        return QStringLiteral("成交记录");
    case 5:
        return QStringLiteral("采购记录");
    default:
        return QStringLiteral("未知");
    }
}

QString AuditStatusText(int status)
{
    switch (status) {
    case 0:
        return QStringLiteral("未完成");
    case 1:
        return QStringLiteral("审核完成:批准");
    case 2:
        return QStringLiteral("审核完成:驳回");
    case 3:
        return QStringLiteral("未完成:需进一步审核");
    default:
        return QStringLiteral("未知");
    }
}

bool LoadSubmittedAudits(int filter, std::vector<AuditInfo>& out)
{
    // Without a login this counts as success and leaves out as it was.
    if (!g_currentUser.loggedIn)
        return true;
    std::vector<AuditInfo> rows;
    if (!LoadAudits(QStringLiteral("submitpersion"), filter, rows))
        return false;
    out = std::move(rows);
    return true;
}

bool LoadAuditsToAudit(int filter, std::vector<AuditInfo>& out)
{
    if (!g_currentUser.loggedIn)
        return true;
    std::vector<AuditInfo> rows;
    if (!LoadAudits(QStringLiteral("auditpersion"), filter, rows))
        return false;
    // The administrator's first query is not limited to an owner, so it already covers the audits
    // passed on.
    if (!g_currentUser.IsAdministrator()) {
        // the audits he decided on and passed on, whatever the filter
        std::vector<AuditInfo> passed;
        // Requiring a different current auditor keeps an audit that still lies with him from being
        // listed twice. If he passed audit 7 to a colleague, the first query misses it and his row
        // in auditsuggest brings it back.
        if (!QueryRowsWhere<AuditInfo>(QStringLiteral("auditpersion != ? and auditid in (select auditid "
                                                      "from auditsuggest where auditpersion = ?)"),
                                       {g_currentUser.name, g_currentUser.name}, &passed))
            return false;
        rows.insert(rows.end(), passed.begin(), passed.end());
    }
    out = std::move(rows);
    return true;
}

bool LoadAuditSuggestions(int auditid, std::vector<AuditSuggestInfo>& out)
{
    if (!g_localDb.ExecQuery(
            QStringLiteral("select * from auditsuggest where auditid = ? order by auditsuggestid"),
            {auditid}))
        return false;
    std::vector<AuditSuggestInfo> rows;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        AuditSuggestInfo s;
        g_localDb.GetIntField(QStringLiteral("auditsuggestid"), &s.auditsuggestid);
        g_localDb.GetIntField(QStringLiteral("auditid"), &s.auditid);
        g_localDb.GetStringField(QStringLiteral("submitpersion"), &s.submitpersion);
        g_localDb.GetStringField(QStringLiteral("auditpersion"), &s.auditpersion);
        g_localDb.GetStringField(QStringLiteral("suggest"), &s.suggest);
        g_localDb.GetIntField(QStringLiteral("lockstatus"), &s.lockstatus);
        g_localDb.GetStringField(QStringLiteral("audittime"), &s.audittime);
        rows.push_back(s);
    }
    out = std::move(rows);
    return true;
}

// All decisions share one transaction, so the first one that fails returns before Commit and none
// of the batch is committed.
bool WriteAuditDecisions(const std::map<int, AuditDecision>& decisions)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    for (const auto& [auditid, d] : decisions) {
        if (!d.decided)
            continue;
        // decided by the auditor it lies with, while it is open
        if (!g_localDb.ExecQuery(QStringLiteral("select status, auditpersion from audit where auditid = ?"),
                                 {auditid}) ||
            g_localDb.IsEof())
            return false;
        int status = 0;
        QString auditor;
        g_localDb.GetIntField(QStringLiteral("status"), &status);
        g_localDb.GetStringField(QStringLiteral("auditpersion"), &auditor);
        // Checked against the row just read and not against what the caller shows, because the
        // audit may have been decided or passed on since it was listed.
        if (!IsAuditOpen(status) || auditor.compare(g_currentUser.name, Qt::CaseInsensitive) != 0)
            return false;
        // Status 3 passes the audit on and therefore needs a next auditor; 1 and 2 finish it.
        if (d.status < 1 || d.status > 3 || (d.status == 3 && d.nextAuditor.isEmpty()))
            return false;
        const AuditSuggestInfo& s = d.suggestion;
        if (!g_localDb.Execute(
                QStringLiteral("insert into auditsuggest (auditid, submitpersion, auditpersion, "
                               "suggest, lockstatus, audittime) values (?, ?, ?, ?, 1, ?)"),
                {auditid, s.submitpersion, s.auditpersion, s.suggest, s.audittime}))
            return false;
        // For status 3 with a next auditor B, the audit moves to B and stays open; for 1 or 2 it
        // keeps its auditor.
        if (d.status == 3 &&
            !g_localDb.Execute(QStringLiteral("update audit set auditpersion = ? where auditid = ?"),
                               {d.nextAuditor, auditid}))
            return false;
        if (!g_localDb.Execute(QStringLiteral("update audit set status = ? where auditid = ?"),
                               {d.status, auditid}))
            return false;
    }
    return transaction.Commit();
}

// The submitter is checked before the status, so anyone else gets the first message even for an
// open audit. An empty text means the audit may be deleted.
QString AuditDeleteRefusal(const AuditInfo& audit)
{
    if (audit.submitpersion.compare(g_currentUser.name, Qt::CaseInsensitive) != 0)
        return QStringLiteral("只有提交人才有权限删除");
    if (!IsAuditFinished(audit.status))
        return QStringLiteral("审核未完成不能删除");
    return {};
}

// False with a text in refusal means a rule forbids it; false with an empty refusal means the
// audit was not found or the database failed.
bool DeleteAuditWithHistory(int auditid, QString* refusal)
{
    refusal->clear();
    DbTransaction transaction;
    std::vector<AuditInfo> stored;
    if (!transaction.ok() || !QueryRowsWhere<AuditInfo>(QStringLiteral("auditid = ?"), {auditid}, &stored) ||
        stored.empty())
        return false;
    *refusal = AuditDeleteRefusal(stored.front());
    if (!refusal->isEmpty())
        return false;
    // Both deletes belong to one transaction, so no history remains without its audit.
    return g_localDb.Execute(QStringLiteral("delete from audit where auditid = ?"), {auditid}) &&
           g_localDb.Execute(QStringLiteral("delete from auditsuggest where auditid = ?"), {auditid}) &&
           transaction.Commit();
}

// Each item has its own transaction, so a failure stops the run but keeps the items before it. If
// the second of three is already under audit, the first stays submitted, the third is not tried
// and error names the second.
bool SubmitForAudit(int type, const std::vector<AuditItem>& items, const QString& auditor, QString* error)
{
    const QString time = NowText();
    for (const AuditItem& item : items) {
        DbTransaction transaction;
        std::vector<AuditInfo> found;
        if (!transaction.ok() ||
            !QueryRowsWhere<AuditInfo>(QStringLiteral("typedbid = ? and type = ? order by auditid"),
                                       {item.id, type}, &found)) {
            *error = QStringLiteral("查询audit失败");
            return false;
        }
        bool written = false;
        if (!found.empty()) {
            // With several audits for one record, the lowest auditid decides.
            const AuditInfo& audit = found.front();
            if (!IsAuditFinished(audit.status)) {
                *error = QStringLiteral("文件:%1 已经提交了").arg(item.name);
                return false;
            }
            // a finished audit opens again for the new submitter, auditor and time
            written = g_localDb.Execute(QStringLiteral("update audit set status = 0, auditpersion = ?, "
                                                       "submitpersion = ?, submittime = ? where auditid = ?"),
                                        {auditor, g_currentUser.name, time, audit.auditid});
        } else {
            AuditInfo audit;
            audit.type = type;
            audit.typedbid = item.id;
            audit.submitpersion = g_currentUser.name;
            audit.auditpersion = auditor;
            audit.submittime = time;
            written = InsertAudit(audit) == 1;
        }
        if (!written || !transaction.Commit()) {
            *error = QStringLiteral("提交审核失败");
            return false;
        }
    }
    return true;
}

bool LoadAuditors(QStringList& names)
{
    // Cleared before anything can fail, so after an error or without a login the list is empty.
    names.clear();
    if (!g_currentUser.loggedIn)
        return true;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select name, nickname, memberright from members order by memberid")))
        return false;
    struct Candidate
    {
        QString name;
        QString nickname;
        int right = 0;
    };
    // The members are copied out first, because g_localDb holds the position of this walk and
    // another query inside the loop would replace it.
    std::vector<Candidate> members;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        Candidate m;
        g_localDb.GetStringField(QStringLiteral("name"), &m.name);
        g_localDb.GetStringField(QStringLiteral("nickname"), &m.nickname);
        g_localDb.GetIntField(QStringLiteral("memberright"), &m.right);
        members.push_back(m);
    }
    for (const Candidate& m : members) {
        // An administrator qualifies without a look at his right set. Others need a right above 0
        // whose set has auditCompanyInfo; with right 0 no set is loaded.
        if (IsAdministratorMember(m.right, m.nickname) ||
            (m.right > 0 && DecodeRightSet(LoadRightSet(m.right)).auditCompanyInfo))
            names << m.name;
    }
    return true;
}
