/*
 * Lists receivable plans on top of the shared plan page, which supplies the columns, the editing
 * and the totals. The constructor extends the base declaration with filters and buttons, builds
 * the page and connects the list. Navigation sets the mode and reloads; LoadRows joins the mode
 * with the visible rows and the strip's filters and reads into m_plans, which the base class's
 * FillList then shows.
 */
#include "finance/YingShouView.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "finance/PlanStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace {

// Translates the navigation mode into a condition. Mode 2 is mode 0 narrowed by the expected date,
// so a finished plan never appears as overdue. Any value outside 0 to 2, such as -1, gives an
// empty condition and narrows nothing. Today is read on each call, so a view left open overnight
// uses the new date at its next reload.
SqlCondition ModeCondition(int mode)
{
    switch (mode) {
    case 0:
        return {QStringLiteral("isyingshoufinish = 0"), {}};
    case 1:
        return {QStringLiteral("isyingshoufinish = 1"), {}};
    case 2:
        return SqlCondition{QStringLiteral("isyingshoufinish = 0"), {}} &&
               DayBeforeCondition(QStringLiteral("expectrecvtime"),
                                  Today().toString(QStringLiteral("yyyy-MM-dd")));
    default:
        return {};
    }
}

} // namespace

CYingShouView::CYingShouView(QWidget* parent) : CReceivablePlanPage(parent)
{
    ListPageDecl decl = PlanDecl(QStringLiteral("YingShouView.ini"));
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("欠款时间"),
                                          QStringLiteral("owetime"), PeriodFrom::MonthStart, true)),
                  FilterItem(MembersFilter(kResponsibleFilter, QStringLiteral("对应销售员"),
                                           QStringLiteral("responspersion"))),
                  FilterItem(TextFilter(kSearchFilter, QStringLiteral("查询"), QStringLiteral("条件："),
                                        {{QStringLiteral("联系人姓名"), QStringLiteral("contactname")},
                                         {QStringLiteral("公司名称"), QStringLiteral("compname")},
                                         {QStringLiteral("客户电话"), QStringLiteral("compphone")},
                                         {QStringLiteral("添加人"), QStringLiteral("addpersion")},
                                         {QStringLiteral("备注"), QStringLiteral("summary")}})),
                  QueryButton(), StatusLine()};
    decl.buttons = {{QStringLiteral("添加回款计划"), ListCommand::Add, [this] { OnAddPlan(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyPlan(); }},
                    {QStringLiteral("删除"), ListCommand::Delete, {}},
                    {QStringLiteral("导出到Excel"), ListCommand::Export, {}}};
    Build(std::move(decl));
    // Has to follow Build(), as the base class requires.
    ConnectList();
}

void CYingShouView::ApplyNavigation(const NavigationEntry& entry)
{
    // Set before Reload, because LoadRows reads it.
    mode = entry.filter;
    Reload();
}

bool CYingShouView::LoadRows()
{
    // Without a login the load succeeds without a query, so no failure message is shown.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = VisibleRows() && ModeCondition(mode) && FilterCondition();
    if (!LoadPlanRows(where, m_plans.Start())) {
        ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
        return false;
    }
    return true;
}
