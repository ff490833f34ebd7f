/*
 * Sums plan lists for their totals lines and writes receivable and payable plans to the database.
 * PlanTotals::Add sorts each amount by its state label, whether the caller reads stored rows or
 * list records. The store functions work on a copy and hand it back only after success, so a
 * failed write leaves the caller's plan as it was.
 */
#include "finance/PlanStore.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "lists/MessageRecord.h"
#include "lists/MessageRecordPayPlan.h"
#include "lists/MessageRecordYingShouPlan.h"
#include "lists/PlanStatus.h"
#include "platform/Clock.h"

namespace {

// The count fills %1 first; the six texts then fill %2 to %7 in a single call, so their order must
// follow the pattern.
QString PlanTotalsLine(const PlanTotals& t, const QString& finished, const QString& open)
{
    return QStringLiteral("数目: %1, 金额: %2, %3: %4, %5: %6, 逾期金额: %7")
        .arg(t.count)
        .arg(t.total.Text(), finished, t.finished.Text(), open, t.outstanding.Text(), t.overdue.Text());
}

} // namespace

// The state sums do not overlap: 100.00 labelled "未完成" and 50.00 labelled "逾期" give count 2, total
// 150.00, outstanding 100.00 and overdue 50.00. An amount with another label enters only the count
// and the total.
void PlanTotals::Add(double amount, const QString& stateLabel)
{
    ++count;
    total += amount;
    if (stateLabel == FinishedLabel())
        finished += amount;
    else if (stateLabel == UnfinishedLabel())
        outstanding += amount;
    else if (stateLabel == OverdueLabel())
        overdue += amount;
}

PlanTotals TotalsOfRows(const ReportRecords* records)
{
    PlanTotals totals;
    // the states of the rows not drawn yet are worked out against one today
    const QDate today = Today();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i));
        if (!r)
            continue;
        QString state;
        // Records of the two plan types work out their state from their data; for others the text
        // of the state cell decides.
        if (auto* receivable = dynamic_cast<const CMessageRecordYingShouPlan*>(r))
            state = receivable->StatusText(today);
        else if (auto* payable = dynamic_cast<const CMessageRecordPayPlan*>(r))
            state = payable->StatusText(today);
        else
            state = r->CellText(kPlanStateCell);
        totals.Add(r->CellNumber(kPlanAmountCell), state);
    }
    return totals;
}

QString ReceivableTotalsText(const PlanTotals& totals)
{
    return PlanTotalsLine(totals, QStringLiteral("已收金额"), QStringLiteral("未收金额"));
}

QString PayableTotalsText(const PlanTotals& totals)
{
    return PlanTotalsLine(totals, QStringLiteral("已付金额"), QStringLiteral("未付金额"));
}

TimeScheduleInfo PlanFollowUp(const YingShouPlanInfo& plan)
{
    QString who;
    if (!plan.compname.trimmed().isEmpty())
        who += QStringLiteral("单位: ") + plan.compname;
    if (!plan.contactname.trimmed().isEmpty())
        who += QStringLiteral(" 联系人: ") + plan.contactname;
    if (!plan.compphone.trimmed().isEmpty())
        who += QStringLiteral(" 电话: ") + plan.compphone;
    TimeScheduleInfo s;
    s.scheduletitle = QStringLiteral("收款");
    s.asscustomer = who;
    s.scheduletime = plan.expectrecvtime;
    s.content = QStringLiteral("添加收款记录生成的回访计划");
    s.finishstatus = 0;
    s.procpersion = g_currentUser.name;
    s.addpersion = g_currentUser.name;
    s.customerid = plan.customerid;
    s.type = 1;
    // Links the reminder to its plan, so a new plan must have its id before this function is
    // called.
    s.typeId = plan.yingshouid;
    return s;
}

bool StoreReceivablePlan(YingShouPlanInfo& plan, bool followUp)
{
    YingShouPlanInfo stored = plan;
    DbTransaction transaction;
    bool ok = transaction.ok();
    // An id above 0 means update, otherwise insert. The new id is read right after the insert,
    // before the reminder's own insert can replace the last id.
    if (ok && stored.yingshouid > 0)
        ok = UpdateYingShou(stored) == 1;
    else if (ok && (ok = InsertYingShou(stored) == 1))
        stored.yingshouid = static_cast<int>(GetLastInsertId());
    if (ok && followUp)
        ok = InsertTimeSchedule(PlanFollowUp(stored)) == 1;
    // The commit is tried only when each earlier step wrote exactly one row; plan receives the new
    // id after that and not before.
    ok = ok && transaction.Commit();
    if (ok)
        plan = stored;
    return ok;
}

YingShouPlanInfo LoadReceivablePlan(int yingshouid)
{
    return LoadRowById<YingShouPlanInfo>(yingshouid);
}

int DeleteYingShou(int yingshouid)
{
    return g_localDb.ExecSql(QStringLiteral("Delete from yingshou where yingshouid = ?"), {yingshouid});
}

bool StorePayPlan(PayPlanInfo& plan)
{
    PayPlanInfo stored = plan;
    bool ok = false;
    if (stored.planpayid > 0) {
        ok = UpdatePlanPay(stored) == 1;
    } else {
        // The insert and the reading of its id share one transaction, while the update above is a
        // single statement and needs none.
        DbTransaction transaction;
        ok = transaction.ok() && InsertPlanPay(stored) == 1;
        if (ok)
            stored.planpayid = static_cast<int>(GetLastInsertId());
        ok = ok && transaction.Commit();
    }
    if (ok)
        plan = stored;
    return ok;
}

int DeletePlanPay(int planpayid)
{
    return g_localDb.ExecSql(QStringLiteral("Delete from planpay where planpayid = ?"), {planpayid});
}
