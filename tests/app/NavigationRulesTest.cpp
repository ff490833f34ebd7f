/*
 * Checks the table of navigation rules without a window or a database, by asking
 * MatchNavigationRule which rule a caption and its parent reach. One table of selections is run
 * through Walk, which restarts after a category rule as if no category row had been found, and
 * collects the rules it passes. That set is then held against the whole rule table, so a rule
 * without a case fails the test. The other tests look at the restart by itself through Outcome and
 * at the slot, entry call and filter stored in chosen rules.
 */
#include "app/NavigationRules.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

#include <set>

namespace {

// Free to mean no match, because the rule numbers expected below start at 1.
constexpr int kNothing = 0;
// The search was ended by a rule, which is not the same as finding none: 已发货物 under 售后管理 stops,
// while 发货管理 at the top level merely finds nothing.
constexpr int kStopped = -1;

// Every rule of the switchboard with a selection that reaches it, and the selections where the
// parent decides. parent null: a top-level item.
struct RuleCase
{
    const char16_t* caption;
    const char16_t* parent;
    // A rule number, kNothing or kStopped.
    int expected;
};

// Equal captions appear once for each parent that matters: 未完成 gives 6 under 我提交的, 9 under 我审核的
// and 57 under 回款计划. Different captions may also share a rule, as 客户管理 and 客户池 do with 70.
const RuleCase kCases[] = {
    {u"团队管理", nullptr, 1},
    {u"团队管理", u"办公管理", kNothing},
    {u"考核管理", u"成员管理", 2},
    {u"审核管理", u"办公管理", 3},
    {u"我提交的", u"审核管理", 4},
    {u"已完成", u"我提交的", 5},
    {u"未完成", u"我提交的", 6},
    {u"我审核的", u"审核管理", 7},
    {u"已完成", u"我审核的", 8},
    {u"未完成", u"我审核的", 9},
    {u"采购管理", u"产品/仓库管理", 10},
    {u"供应商管理", u"采购管理", 11},
    {u"采购单", u"采购管理", 12},
    {u"采购明细", u"采购管理", 13},
    {u"付款计划", u"采购管理", 14},
    {u"产品/仓库管理", nullptr, 15},
    {u"入库单", u"仓库管理", 16},
    {u"仓库管理", u"产品/仓库管理", 17},
    {u"库存流水", u"仓库管理", 18},
    {u"出库单", u"仓库管理", 19},
    {u"销售管理", nullptr, 20},
    {u"客户跟进管理", nullptr, 21},
    {u"客户联系记录", u"客户跟进管理", 22},
    {u"退货管理", u"售后管理", 23},
    {u"退货明细", u"售后管理", 24},
    {u"成交记录", u"销售管理", 25},
    {u"交易明细", u"销售管理", 26},
    {u"发货管理", u"销售管理", 27},
    {u"发货管理", nullptr, kNothing},
    {u"已发货物", u"发货管理", 28},
    {u"已发货物", u"售后管理", kStopped},
    {u"已发明细", u"发货管理", 29},
    {u"已发明细", u"其他", kStopped},
    {u"待发货物", u"发货管理", 30},
    {u"待发货物", nullptr, 30},
    {u"待发明细", u"发货管理", 31},
    {u"待发明细", u"其他", kStopped},
    {u"竞争对手管理", u"销售管理", 32},
    {u"快递管理", u"销售管理", 33},
    {u"资金账户", u"财务管理", 34},
    {u"账户明细", u"资金账户", 35},
    {u"账户流水", u"资金账户", 36},
    {u"账间转账", u"资金账户", 37},
    {u"财务管理", nullptr, 38},
    {u"收支流水", u"财务管理", 38},
    {u"应收账款", u"财务管理", 39},
    {u"应付账款", u"财务管理", 40},
    {u"文档分类", u"文档管理", 41},
    {u"文档管理", nullptr, 42},
    {u"报价管理", u"销售管理", 43},
    {u"所有成员", u"成员管理", 44},
    {u"成员权限设置", u"成员管理", 45},
    {u"部门管理", u"团队管理", 46},
    {u"新建部门", u"部门管理", 47},
    {u"成员管理", u"团队管理", 48},
    {u"售后管理", nullptr, 49},
    {u"售后回访", u"售后管理", 50},
    {u"设置售后回访", u"售后管理", 51},
    {u"售后服务预约/提醒", u"售后管理", 51},
    {u"售后服务", u"售后管理", kNothing},
    {u"售后回访提醒", u"售后管理", 52},
    {u"售后回访提醒", nullptr, kNothing},
    {u"客户投诉", u"售后管理", 53},
    {u"办公管理", nullptr, 54},
    {u"待办记事", u"办公管理", 55},
    {u"回款计划", u"待办记事", 56},
    {u"未完成", u"回款计划", 57},
    {u"已完成", u"回款计划", 58},
    {u"逾期应收款", u"回款计划", 59},
    {u"收款记录", u"待办记事", 60},
    {u"日程/回访安排", u"客户跟进管理", 61},
    {u"逾期未完成日程/回访", u"日程/回访安排", 61},
    {u"本日日程/回访", u"日程/回访安排", 62},
    {u"本周日程/回访", u"日程/回访安排", 63},
    {u"本月日程/回访", u"日程/回访安排", 64},
    {u"工作报告", u"客户跟进管理", 65},
    {u"日报", u"工作报告", 66},
    {u"周报", u"工作报告", 67},
    {u"月报", u"工作报告", 68},
    {u"我的公告", u"办公管理", 69},
    {u"客户管理", nullptr, 70},
    {u"客户池", u"客户管理", 70},
    {u"意向客户", u"客户状态", kNothing},
    {u"共享客户", u"客户管理", 72},
    {u"公共客户池", u"客户管理", 73},
    {u"客户报备保护设置", u"客户管理", 74},
    {u"客户生日提醒", u"客户管理", 75},
    {u"最近未联系客户", u"客户跟进管理", 76},
    {u"共享给别人的客户", u"共享客户", 77},
    {u"别人共享给自己的客户", u"共享客户", 78},
    {u"统计分析", nullptr, 79},
    {u"综合分析", u"统计分析", 79},
    {u"产品统计", u"统计分析", 80},
    {u"客户分析", u"统计分析", 81},
    {u"销售分析", u"统计分析", 82},
    {u"设置", nullptr, 83},
    {u"库存台账", u"仓库管理", 84},
    {u"仓库设置", u"仓库管理", 85},
    {u"库存盘点", u"仓库管理", 86},
    {u"库存提醒", u"仓库管理", 87},
    // Captions compare without regard to case.
    {u"Abc", u"X", kNothing},
};

int Outcome(const QString& caption, const char16_t* parent, int from = 0)
{
    // Makes a single search from index from and does not go on after a category rule. Whether
    // there is a parent is passed apart from its caption, so a top-level item differs from one
    // whose parent has an empty caption.
    const NavigationMatch m = MatchNavigationRule(caption, parent != nullptr,
                                                  parent ? QString::fromUtf16(parent) : QString(), from);
    if (m.stopped)
        return kStopped;
    return m.rule ? m.rule->number : kNothing;
}

// The switchboard's walk for an item that is no category value: the category dispatch finds no
// row and the search goes on after it. Every rule passed on the way is recorded.
int Walk(const QString& caption, const char16_t* parent, std::set<int>* passed)
{
    // For 共享客户 under 客户管理 the first round finds the category rule, records it and moves from
    // behind it; the second round finds 72.
    int from = 0;
    for (;;) {
        const NavigationMatch m = MatchNavigationRule(caption, parent != nullptr,
                                                      parent ? QString::fromUtf16(parent) : QString(), from);
        if (m.stopped)
            return kStopped;
        if (!m.rule)
            return kNothing;
        // Recorded before the category test below, since a category rule is never returned and
        // would otherwise count as uncovered.
        passed->insert(m.rule->number);
        if (!m.rule->categoryDispatch)
            return m.rule->number;
        // Without the + 1 the search would find the same category rule again and the loop would
        // not end.
        from = NavigationRuleIndex(m.rule) + 1;
    }
}

TEST(NavigationRules, EverySelectionReachesItsRuleAndTheParentDecidesBetweenEqualCaptions)
{
    std::set<int> covered;
    for (const RuleCase& c : kCases) {
        const int got = Walk(QString::fromUtf16(c.caption), c.parent, &covered);
        EXPECT_EQ(got, c.expected) << QString::fromUtf16(c.caption).toStdString() << " under "
                                   << (c.parent ? QString::fromUtf16(c.parent).toStdString() : "(top)");
    }
    // The reverse check: the cases must reach every rule in the table. None of them expects 71, so
    // a rule of that number can be covered only by being passed on the way.
    for (const NavigationRule& r : NavigationRules())
        EXPECT_TRUE(covered.contains(r.number)) << "rule " << r.number << " has no case";
    // A rule added or removed fails here until the count is changed too.
    EXPECT_EQ(NavigationRules().size(), 87u);
}

TEST(NavigationRules, TheSearchGoesOnAfterTheCategoryDispatchWhenNoCategoryRowQualifies)
{
    // Callers restart after the category rule; the same caption then reaches the later rules.
    const NavigationMatch dispatch = MatchNavigationRule(u"共享客户"_s, true, u"客户管理"_s);
    // Fatal, because the lines below dereference the rule.
    ASSERT_TRUE(dispatch.rule);
    EXPECT_TRUE(dispatch.rule->categoryDispatch);
    const int after = NavigationRuleIndex(dispatch.rule) + 1;
    EXPECT_EQ(Outcome(u"共享客户"_s, u"客户管理", after), 72);
    // The parent still counts after the restart: this caption gives 52 under 售后管理 but nothing at
    // the top level, whereas 客户生日提醒 reaches 75 without a parent.
    EXPECT_EQ(Outcome(u"售后回访提醒"_s, nullptr, after), kNothing);
    EXPECT_EQ(Outcome(u"客户生日提醒"_s, nullptr, after), 75);
}

TEST(NavigationRules, KeptViewsCarryTheirEntryCallAndFilter)
{
    struct Kept
    {
        int rule;
        KeptSlot slot;
        const char* entry;
        // The meaning depends on the slot: 1 is 已完成 for Audit (rule 5) but 待发货物 for Delivery (rule
        // 30). The rows with -1 belong to items that set no such choice, such as 审核管理 (rule 3).
        int filter;
    };
    const Kept cases[] = {
        {3, KeptSlot::Audit, "LoadSubmitted", -1},
        {5, KeptSlot::Audit, "LoadSubmitted", 1},
        {9, KeptSlot::Audit, "LoadToAudit", 0},
        {28, KeptSlot::Delivery, "LoadDeliveries", 0},
        {30, KeptSlot::Delivery, "LoadDeliveries", 1},
        {31, KeptSlot::DeliveryDetail, "LoadDeliveryProducts", 1},
        {38, KeptSlot::YingShouRecord, "LoadRecords", -1},
        {42, KeptSlot::FileManage, "LoadFiles", -1},
        {59, KeptSlot::YingShou, "LoadPlans", 2},
        {65, KeptSlot::Report, "OnQuery", 0},
        {68, KeptSlot::Report, "SetupColumns", 2},
        {73, KeptSlot::Customer, "ShowPublicPool", -1},
        {79, KeptSlot::Appraisal, "RunQuery", -1},
    };
    for (const Kept& k : cases) {
        // Rule n is expected at index n - 1. The fatal check of the number comes first, so that a
        // shifted table is reported as such and not as wrong slots and filters.
        const NavigationRule& r = NavigationRules()[static_cast<size_t>(k.rule - 1)];
        ASSERT_EQ(r.number, k.rule);
        EXPECT_EQ(r.slot, k.slot) << k.rule;
        // Compares the text; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(r.entry, k.entry) << k.rule;
        EXPECT_EQ(r.filter, k.filter) << k.rule;
    }
    // Rule 60 opens the receipts by class, without the slot.
    EXPECT_EQ(NavigationRules()[59].slot, KeptSlot::None);
    // Index 59 is rule 60, by the same offset as in the loop. Rule 38 in the cases above does
    // carry the slot YingShouRecord.
    EXPECT_STREQ(NavigationRules()[59].viewClass, "CYingShouRecord");
}

} // namespace
