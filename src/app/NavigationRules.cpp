/*
 * Maps a selected navigation item to the view class to open, using one ordered table. The search
 * compares the item's caption and, where a rule asks for it, its parent's caption, and the first
 * rule that fits wins. One entry in the table fits every caption and stands for a category lookup
 * done by the caller, which resumes the search behind it when the lookup finds nothing. Table
 * order is therefore part of the behaviour, and the results point into the table itself.
 */
#include "app/NavigationRules.h"

#include <iterator>

namespace {

using P = ParentMatch;
using K = KeptSlot;

// Shorthands: a plain view, a kept view, a rule whose parent is tested after its caption.
constexpr NavigationRule V(int n, const char16_t* c, P p, const char16_t* pc, const char* cls,
                           const char16_t* alt = nullptr)
{
    // The values are positional and follow the field order of NavigationRule, so a field added or
    // moved there has to be matched in all three helpers and in the rule written out by hand.
    return {n, c, alt, p, pc, cls, K::None, nullptr, -1, false, false};
}
constexpr NavigationRule Kept(int n, const char16_t* c, P p, const char16_t* pc, const char* cls, K slot,
                              const char* entry, int filter, const char16_t* alt = nullptr)
{
    // A filter value has meaning only together with its entry call: 0 goes with unfinished items
    // for LoadSubmitted, but with shipped goods for LoadDeliveries.
    return {n, c, alt, p, pc, cls, slot, entry, filter, false, false};
}
constexpr NavigationRule Guarded(int n, const char16_t* c, const char16_t* pc, const char* cls, K slot,
                                 const char* entry, int filter)
{
    // HasParent is stored only for completeness: the search handles a guarded rule before it looks
    // at this field, and compares the parent caption itself.
    return {n, c, nullptr, P::HasParent, pc, cls, slot, entry, filter, true, false};
}

// Captions may repeat as long as the parents differ. "未完成" under "回款计划" fits the caption of rules
// 6 and 9, fails on their parents and ends at rule 57 with filter 0. The numbers run without gaps
// from 1, so a rule's index is its number minus one. Rule 71 ends any search that reaches it, so
// the rules behind it are found only by a search started after it: "共享客户" gives rule 71 from index
// 0, and rule 72 from index 71.
const NavigationRule kRules[] = {
    V(1, u"团队管理", P::TopLevel, nullptr, "CTeamManageView"),
    Kept(2, u"考核管理", P::Named, u"成员管理", "CAppraisalView", K::Appraisal, "RunQuery", -1),
    Kept(3, u"审核管理", P::Named, u"办公管理", "CAuditView", K::Audit, "LoadSubmitted", -1),
    Kept(4, u"我提交的", P::Named, u"审核管理", "CAuditView", K::Audit, "LoadSubmitted", -1),
    Kept(5, u"已完成", P::Named, u"我提交的", "CAuditView", K::Audit, "LoadSubmitted", 1),
    Kept(6, u"未完成", P::Named, u"我提交的", "CAuditView", K::Audit, "LoadSubmitted", 0),
    Kept(7, u"我审核的", P::Named, u"审核管理", "CAuditView", K::Audit, "LoadToAudit", -1),
    Kept(8, u"已完成", P::Named, u"我审核的", "CAuditView", K::Audit, "LoadToAudit", 1),
    Kept(9, u"未完成", P::Named, u"我审核的", "CAuditView", K::Audit, "LoadToAudit", 0),
    V(10, u"采购管理", P::Any, nullptr, "CPurchaseView"),
    V(11, u"供应商管理", P::Named, u"采购管理", "CSupplierView"),
    V(12, u"采购单", P::Named, u"采购管理", "CPurchaseView"),
    V(13, u"采购明细", P::Named, u"采购管理", "CPurchaseDetailView"),
    V(14, u"付款计划", P::Named, u"采购管理", "CPayPlanView"),
    V(15, u"产品/仓库管理", P::Any, nullptr, "CInStorageBill"),
    V(16, u"入库单", P::Any, nullptr, "CInStorageBill"),
    V(17, u"仓库管理", P::Any, nullptr, "CInStorageBill"),
    V(18, u"库存流水", P::Any, nullptr, "CInStorageView"),
    V(19, u"出库单", P::Any, nullptr, "COutStorageBillView"),
    V(20, u"销售管理", P::TopLevel, nullptr, "CTransactionView"),
    V(21, u"客户跟进管理", P::TopLevel, nullptr, "CCustomerRecordView"),
    V(22, u"客户联系记录", P::Named, u"客户跟进管理", "CCustomerRecordView"),
    V(23, u"退货管理", P::Named, u"售后管理", "CReturnGoodsView"),
    V(24, u"退货明细", P::Named, u"售后管理", "CReturnGoodsDetailView"),
    V(25, u"成交记录", P::Named, u"销售管理", "CTransactionView"),
    V(26, u"交易明细", P::Named, u"销售管理", "CQueryTransactionView"),
    Kept(27, u"发货管理", P::HasParent, nullptr, "CDeliveryView", K::Delivery, "LoadDeliveries", -1),
    Guarded(28, u"已发货物", u"发货管理", "CDeliveryView", K::Delivery, "LoadDeliveries", 0),
    Guarded(29, u"已发明细", u"发货管理", "CDeliveryDetailView", K::DeliveryDetail, "LoadDeliveryProducts",
            0),
    Kept(30, u"待发货物", P::Any, nullptr, "CDeliveryView", K::Delivery, "LoadDeliveries", 1),
    Guarded(31, u"待发明细", u"发货管理", "CDeliveryDetailView", K::DeliveryDetail, "LoadDeliveryProducts",
            1),
    V(32, u"竞争对手管理", P::Named, u"销售管理", "CCompeteView"),
    V(33, u"快递管理", P::Named, u"销售管理", "CExpressView"),
    V(34, u"资金账户", P::Any, nullptr, "CBankAccInfoView"),
    V(35, u"账户明细", P::Any, nullptr, "CBankAccInfoView"),
    V(36, u"账户流水", P::Any, nullptr, "CBankAccDetailView"),
    V(37, u"账间转账", P::Any, nullptr, "CBankAccChangeView"),
    Kept(38, u"财务管理", P::Any, nullptr, "CYingShouRecord", K::YingShouRecord, "LoadRecords", -1,
         u"收支流水"),
    V(39, u"应收账款", P::Named, u"财务管理", "CYingShouView"),
    V(40, u"应付账款", P::Named, u"财务管理", "CPayPlanView"),
    Kept(41, u"文档分类", P::Named, u"文档管理", "CFileManageView", K::FileManage, "LoadFiles", -1),
    Kept(42, u"文档管理", P::TopLevel, nullptr, "CFileManageView", K::FileManage, "LoadFiles", -1),
    V(43, u"报价管理", P::Named, u"销售管理", "CDelarePriceView"),
    V(44, u"所有成员", P::Named, u"成员管理", "CTeamManageView"),
    V(45, u"成员权限设置", P::Named, u"成员管理", "CMemberRightView"),
    V(46, u"部门管理", P::Named, u"团队管理", "CDepartmentView"),
    V(47, u"新建部门", P::Named, u"部门管理", "CDepartmentView"),
    V(48, u"成员管理", P::Named, u"团队管理", "CTeamManageView"),
    V(49, u"售后管理", P::Any, nullptr, "CAfterSellReturnView"),
    V(50, u"售后回访", P::Any, nullptr, "CAfterSellReturnView"),
    // The seeded tree names the plan list "售后服务预约/提醒".
    V(51, u"设置售后回访", P::HasParent, nullptr, "CAfterSellReturnSet", u"售后服务预约/提醒"),
    V(52, u"售后回访提醒", P::HasParent, nullptr, "CAfterSellPlanRemindView"),
    V(53, u"客户投诉", P::Named, u"售后管理", "CAftermarketView"),
    V(54, u"办公管理", P::Any, nullptr, "CYingShouView"),
    V(55, u"待办记事", P::Any, nullptr, "CYingShouView"),
    V(56, u"回款计划", P::Any, nullptr, "CYingShouView"),
    Kept(57, u"未完成", P::Named, u"回款计划", "CYingShouView", K::YingShou, "LoadPlans", 0),
    Kept(58, u"已完成", P::Named, u"回款计划", "CYingShouView", K::YingShou, "LoadPlans", 1),
    Kept(59, u"逾期应收款", P::Named, u"回款计划", "CYingShouView", K::YingShou, "LoadPlans", 2),
    V(60, u"收款记录", P::Named, u"待办记事", "CYingShouRecord"),
    V(61, u"日程/回访安排", P::Any, nullptr, "CExpireTimeScheduleView", u"逾期未完成日程/回访"),
    V(62, u"本日日程/回访", P::Any, nullptr, "CDayReportView"),
    V(63, u"本周日程/回访", P::Any, nullptr, "CWeekReportView"),
    V(64, u"本月日程/回访", P::Any, nullptr, "CMonthReportView"),
    Kept(65, u"工作报告", P::Any, nullptr, "CReportView", K::Report, "OnQuery", 0),
    Kept(66, u"日报", P::Any, nullptr, "CReportView", K::Report, "SetupColumns", 0),
    Kept(67, u"周报", P::Any, nullptr, "CReportView", K::Report, "SetupColumns", 1),
    Kept(68, u"月报", P::Any, nullptr, "CReportView", K::Report, "SetupColumns", 2),
    V(69, u"我的公告", P::Any, nullptr, "CAnnouncementView"),
    Kept(70, u"客户管理", P::Any, nullptr, "CCustomerView", K::Customer, "QueryCustomers", -1, u"客户池"),
    {71, u"", nullptr, P::Any, nullptr, nullptr, K::None, nullptr, -1, false, true},
    Kept(72, u"共享客户", P::Any, nullptr, "CCustomerView", K::Customer, "ShowSharedCustomers", -1),
    Kept(73, u"公共客户池", P::Any, nullptr, "CCustomerView", K::Customer, "ShowPublicPool", -1),
    V(74, u"客户报备保护设置", P::Any, nullptr, "CCustomerSetView"),
    V(75, u"客户生日提醒", P::Any, nullptr, "CCustomerBirthdayView"),
    V(76, u"最近未联系客户", P::Any, nullptr, "CRecentUnContactView"),
    Kept(77, u"共享给别人的客户", P::Named, u"共享客户", "CCustomerView", K::Customer,
         "ShowCustomersSharedByMe", -1),
    Kept(78, u"别人共享给自己的客户", P::Named, u"共享客户", "CCustomerView", K::Customer,
         "ShowCustomersSharedWithMe", -1),
    Kept(79, u"统计分析", P::Any, nullptr, "CAppraisalView", K::Appraisal, "RunQuery", -1, u"综合分析"),
    V(80, u"产品统计", P::Any, nullptr, "CProductAnlysisView"),
    V(81, u"客户分析", P::Any, nullptr, "CCustomerAnalysisNewView"),
    V(82, u"销售分析", P::Any, nullptr, "CTradeAnalysisView"),
    V(83, u"设置", P::Any, nullptr, "CSetView"),
    V(84, u"库存台账", P::Any, nullptr, "CStorageView"),
    V(85, u"仓库设置", P::Any, nullptr, "CStorageContentView"),
    V(86, u"库存盘点", P::Any, nullptr, "CStorageCheckView"),
    V(87, u"库存提醒", P::Any, nullptr, "CStorageRemindView"),
};

bool SameText(const QString& a, const char16_t* b)
{
    // A null caption equals nothing, not even an empty text, so a rule without a second caption
    // can't match through it.
    return b && a.compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const NavigationRule> NavigationRules()
{
    // The span views the static table, so it and the rule pointers taken from it stay valid while
    // the program runs.
    return kRules;
}

int NavigationRuleIndex(const NavigationRule* rule)
{
    // Plain pointer subtraction: the rule must be an element of the table, neither null nor a
    // copy. For rule 71 the result is 70, so a caller resumes from 71.
    return static_cast<int>(rule - std::begin(kRules));
}

// Three outcomes are possible: a rule, a stop without a rule, or neither when the table runs out.
// A start index at or past the end gives the last of these; a negative one isn't allowed, as it is
// used directly as an array index.
NavigationMatch MatchNavigationRule(const QString& caption, bool hasParent, const QString& parentCaption,
                                    int from)
{
    NavigationMatch match;
    for (int i = from; i < static_cast<int>(std::size(kRules)); ++i) {
        const NavigationRule& r = kRules[i];
        // Tested before the captions, because this rule's own caption is empty and would not match
        // the selected item. A caption that fits no earlier rule, such as "已完成" under an unlisted
        // parent, ends here.
        if (r.categoryDispatch) {
            match.rule = &r;
            return match;
        }
        if (!SameText(caption, r.caption) && !SameText(caption, r.altCaption))
            continue;
        // For a guarded rule the caption settles the search once the item has a parent. "已发货物"
        // under "发货管理" gives rule 28; under another parent the search stops, so the category
        // dispatch isn't reached either.
        if (r.stopWhenParentDiffers) {
            // A top-level item is not stopped: it passes on to the later rules, and "已发货物" without
            // a parent arrives at the category dispatch.
            if (!hasParent)
                continue;
            if (SameText(parentCaption, r.parentCaption))
                match.rule = &r;
            else
                match.stopped = true;
            return match;
        }
        bool parentOk = true;
        switch (r.parent) {
        case ParentMatch::Any:
            break;
        case ParentMatch::TopLevel:
            parentOk = !hasParent;
            break;
        case ParentMatch::HasParent:
            parentOk = hasParent;
            break;
        case ParentMatch::Named:
            // The parent's caption counts only when there is a parent, so whatever text is passed
            // for a top-level item has no effect.
            parentOk = hasParent && SameText(parentCaption, r.parentCaption);
            break;
        }
        // A caption that fits under the wrong parent doesn't end the search; a later rule with the
        // same caption may still fit.
        if (parentOk) {
            match.rule = &r;
            return match;
        }
    }
    return match;
}
