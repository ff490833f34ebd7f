#pragma once

#include "data/FinanceRows.h"
#include "data/FollowupRows.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SqlCondition.h"
#include "data/StoredAmountSum.h"
#include "lists/ListTexts.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QString>

#include <vector>

// Receivable plans (yingshou) and payable plans (planpay): their states summed for the totals
// line, their follow-up reminders and their writes.

// The receivable (YingShouPlanInfo) or payable (PayPlanInfo) plans of the condition (every plan
// when it is empty), read straight into `rows`; false when the query failed (`rows` untouched).
template <class Plan> bool LoadPlanRows(const SqlCondition& where, std::vector<Plan>* rows)
{
    return LoadTableRows(where, rows);
}

// The amount and state cells of both plan lists' rows.
constexpr int kPlanAmountCell = 1;
constexpr int kPlanStateCell = 5;

// The count and sums of a plan list. Each plan counts by its state label (PlanStatusLabel, the
// same text its state cell shows): "已完成" finished, "未完成" outstanding, "逾期" overdue.
struct PlanTotals
{
    int count = 0;
    // the sums of the cents the plans' stored amounts show
    StoredAmountSum total;
    StoredAmountSum finished;
    StoredAmountSum outstanding;
    StoredAmountSum overdue;

    void Add(double amount, const QString& stateLabel);
};

// The totals of a plan list's rows by their amount and state cells.
PlanTotals TotalsOfRows(const ReportRecords* records);

// The plan a change means: of the rows selected in the list now, the one the user selected last;
// null when none is (nothing is selected after a refill).
template <class Record> Record* ChosenPlanRecord(CMyReport* list)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    return selected.empty() ? nullptr : dynamic_cast<Record*>(selected.back());
}

// Opens the plan editor on the chosen plan ("请选择" when there is none) and writes the plan as
// stored back into its row; true when it was changed.
template <class Record, class Editor> bool ModifyChosenPlan(QWidget* owner, CMyReport* list)
{
    auto* record = ChosenPlanRecord<Record>(list);
    if (!record) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    Editor editor(owner);
    editor.isModify = 1;
    record->GetInfo(record->GetIndex(), &editor.plan);
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    record->SetInfo(record->GetIndex(), editor.plan);
    return true;
}

// "数目: %d, 金额: %.2f, 已收金额: %.2f, 未收金额: %.2f, 逾期金额: %.2f" (receivable plans).
QString ReceivableTotalsText(const PlanTotals& totals);
// "数目: %d, 金额: %.2f, 已付金额: %.2f, 未付金额: %.2f, 逾期金额: %.2f" (payable plans).
QString PayableTotalsText(const PlanTotals& totals);

// The follow-up reminder ("收款") of a receivable plan, due on its expected day, for the current
// user; typeid is the plan's id.
TimeScheduleInfo PlanFollowUp(const YingShouPlanInfo& plan);

// Stores a receivable plan: a new one (id 0) gets its id, a stored one is rewritten. With
// `followUp` its reminder is added in the same transaction. False when anything failed: nothing
// is stored and the plan keeps its id.
bool StoreReceivablePlan(YingShouPlanInfo& plan, bool followUp);
// The stored plan; an empty plan (id 0) when there is none.
YingShouPlanInfo LoadReceivablePlan(int yingshouid);
int DeleteYingShou(int yingshouid);

// Stores a payable plan: a new one gets its id, a stored one is rewritten. False when it was not
// written (the plan keeps its id).
bool StorePayPlan(PayPlanInfo& plan);
int DeletePlanPay(int planpayid);
