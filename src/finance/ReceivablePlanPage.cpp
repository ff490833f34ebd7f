/*
 * Shows receivable plans in a list and keeps the totals line in step as plans are added, edited
 * and deleted. A derived view takes PlanDecl, adds its strip and buttons, calls Build() and then
 * ConnectList(), and loads its rows into m_plans. FillList makes records and totals from m_plans,
 * while RowsChanged counts the records in the list, because OnAddPlan puts a new plan into the
 * list and not into m_plans.
 */
#include "finance/ReceivablePlanPage.h"

#include "data/CurrentUser.h"
#include "finance/DialogYingShou.h"
#include "finance/PlanStore.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordYingShouPlan.h"
#include "lists/MyReport.h"
#include "lists/PlanStatus.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

std::vector<ReportColumnInfo> ReceivablePlanColumns()
{
    return CaptionColumns({u"预计收款时间", u"金额", u"关联客户", u"关联订单", u"期数", u"收款是否完成",
                           u"欠款时间", u"负责人", u"添加时间", u"添加人", u"备注"});
}

CMessageRecordYingShouPlan* PlanRecord(ReportRecord* record)
{
    return dynamic_cast<CMessageRecordYingShouPlan*>(record);
}

} // namespace

CReceivablePlanPage::CReceivablePlanPage(QWidget* parent) : CListPage(parent) {}

ListPageDecl CReceivablePlanPage::PlanDecl(const QString& layoutFile)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CYingShouView");
    decl.layoutFile = layoutFile;
    decl.defineColumns = ReceivablePlanColumns;
    decl.sheetName = QStringLiteral("回款计划");
    decl.emptyExportText = QStringLiteral("没有数据");
    decl.commands[ListCommand::Modify] = [this] { OnModifyPlan(); };
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* r = PlanRecord(record);
        if (!r)
            return false;
        YingShouPlanInfo plan;
        // The id is read from the row being deleted; a record of another type, or a result other
        // than 1, counts as a failed delete.
        r->GetInfo(r->GetIndex(), &plan);
        return DeleteYingShou(plan.yingshouid) == 1;
    };
    decl.remove.failedText = QStringLiteral("删除回款计划失败");
    return decl;
}

void CReceivablePlanPage::ConnectList()
{
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        if (PlanRecord(r))
            RunCommand(ListCommand::Modify);
    });
}

void CReceivablePlanPage::FillList()
{
    List()->ResetContent();
    m_plans.AddRecords<CMessageRecordYingShouPlan>(List());
    PlanTotals totals;
    // Read once, so that one pass judges every plan against the same day even when it runs across
    // midnight.
    const QDate today = Today();
    for (const YingShouPlanInfo& plan : m_plans.Rows())
        totals.Add(plan.yinshouprice, PlanStatusLabel(plan.isyingshoufinish, plan.expectrecvtime, today));
    List()->Populate();
    SetStatusText(ReceivableTotalsText(totals));
}

void CReceivablePlanPage::RowsChanged()
{
    List()->Populate();
    SetStatusText(ReceivableTotalsText(TotalsOfRows(List()->GetRecords())));
}

void CReceivablePlanPage::OnAddPlan()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceivablePlans) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogYingShou editor(this);
    // Presets go in before OnInitDialog, so that the editor's initialisation already finds them.
    PresetNewPlan(editor);
    editor.OnInitDialog();
    // The page stores nothing itself: a plan that comes back without a positive id gets no row.
    if (ExecModal(&editor) != IDOK || editor.plan.yingshouid <= 0)
        return;
    List()->AddRecord(new CMessageRecordYingShouPlan(editor.plan));
    RowsChanged();
}

void CReceivablePlanPage::OnModifyPlan()
{
    if (ModifyChosenPlan<CMessageRecordYingShouPlan, CDialogYingShou>(this, List()))
        RowsChanged();
}
