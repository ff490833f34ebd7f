/*
 * Lists payable plans with a totals line and lets the user add, modify, delete and export them.
 * LoadRows fills m_plans from the database, and FillList builds the records and the first totals
 * from it. After an add or a modification the totals are taken from the list's records instead,
 * through RowsChanged.
 */
#include "finance/PayPlanView.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "finance/DialogPayPlan.h"
#include "finance/PlanStore.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordPayPlan.h"
#include "lists/MyReport.h"
#include "lists/PlanStatus.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

std::vector<ReportColumnInfo> PayPlanColumns()
{
    return CaptionColumns({u"计划付款时间", u"付款金额", u"供应商", u"采购单号", u"期数", u"是否完成",
                           u"负责人", u"添加人", u"备注"});
}

// Null for a null record and for one of another type, so callers test the result before they use
// it.
CMessageRecordPayPlan* PayPlanRecord(ReportRecord* record)
{
    return dynamic_cast<CMessageRecordPayPlan*>(record);
}

} // namespace

CPayPlanView::CPayPlanView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPayPlanView");
    decl.layoutFile = QStringLiteral("payplanview.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("计划付款时间"), QStringLiteral("planpaytime"),
                                PeriodFrom::MonthStart, true)),
        FilterItem(ChoiceFilter(kStateFilter, QStringLiteral("完成状态"),
                                {{QStringLiteral("未完成"), {QStringLiteral("paystatus = 0"), {}}},
                                 {QStringLiteral("已完成"), {QStringLiteral("paystatus <> 0"), {}}}})),
        QueryButton(), StatusLine()};
    decl.buttons = {{QStringLiteral("添加付款计划"), ListCommand::Add, [this] { OnAddPlan(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyPlan(); }},
                    {QStringLiteral("删除"), ListCommand::Delete, {}},
                    {QStringLiteral("导出到Excel"), ListCommand::Export, {}}};
    decl.defineColumns = PayPlanColumns;
    decl.sheetName = QStringLiteral("应付账款");
    decl.emptyExportText = QStringLiteral("没有数据");
    // Succeeds only when exactly one database row went; a record that is no plan counts as a
    // failure without touching the database.
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* r = PayPlanRecord(record);
        if (!r)
            return false;
        PayPlanInfo plan;
        r->GetInfo(r->GetIndex(), &plan);
        return DeletePlanPay(plan.planpayid) == 1;
    };
    decl.remove.failedText = QStringLiteral("删除付款计划失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        if (PayPlanRecord(r))
            RunCommand(ListCommand::Modify);
    });
}

bool CPayPlanView::LoadRows()
{
    // Without a login the load succeeds with no query, so the user sees no database error.
    if (!g_currentUser.loggedIn)
        return true;
    // Joins the limit to rows the user may see with the period and state filters; dropping
    // VisibleRows() would list other members' plans.
    const SqlCondition where = VisibleRows() && FilterCondition();
    if (!LoadPlanRows(where, m_plans.Start())) {
        ShowMessage(QStringLiteral("查询数据库planpay失败"));
        return false;
    }
    return true;
}

void CPayPlanView::FillList()
{
    List()->ResetContent();
    m_plans.AddRecords<CMessageRecordPayPlan>(List());
    PlanTotals totals;
    // One date serves the whole pass, so plans with the same planned day get the same label even
    // if midnight passes meanwhile.
    const QDate today = Today();
    for (const PayPlanInfo& plan : m_plans.Rows())
        totals.Add(plan.paymoney, PlanStatusLabel(plan.paystatus, plan.planpaytime, today));
    List()->Populate();
    SetStatusText(PayableTotalsText(totals));
}

void CPayPlanView::RowsChanged()
{
    // Counts the list's records, since ModifyChosenPlan writes the changed plan into its record
    // and not into m_plans.
    List()->Populate();
    SetStatusText(PayableTotalsText(TotalsOfRows(List()->GetRecords())));
}

void CPayPlanView::OnAddPlan()
{
    CDialogPayPlan editor(this);
    editor.OnInitDialog();
    // An accepted dialog whose plan has no id is left out: later changes and deletes find the plan
    // by planpayid.
    if (ExecModal(&editor) != IDOK || editor.plan.planpayid <= 0)
        return;
    m_plans.Rows().push_back(editor.plan);
    List()->AddRecord(new CMessageRecordPayPlan(editor.plan));
    RowsChanged();
}

void CPayPlanView::OnModifyPlan()
{
    if (ModifyChosenPlan<CMessageRecordPayPlan, CDialogPayPlan>(this, List()))
        RowsChanged();
}
