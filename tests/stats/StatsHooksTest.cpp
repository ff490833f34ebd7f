/*
 * Checks that after RegisterStatsModule() the three hooks open the stats dialogs and hand over
 * their arguments. For each hook a handler is queued before Open() is called; it runs on the
 * dialog, copies out what is compared and returns Rejected as the dialog's result.
 */
#include "common/hooks/StatsDialogs.h"
#include "stats/DialogChart.h"
#include "stats/DialogPersionalStatics.h"
#include "stats/DialogStaticsBuyProduct.h"
#include "stats/StatsModule.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartData.h"
#include "support/Fixtures.h"

#include "lists/StripeListCtrl.h"

#include <gtest/gtest.h>

// The appraisal view reaches the three dialogs through the hooks the stats module installs.
class StatsHooksTest : public DbTest
{
};

TEST_F(StatsHooksTest, TheModuleServesTheMemberDialogs)
{
    MessageLog messages;
    RegisterStatsModule();
    DialogScript script;
    QString chartTitle;
    // A value no chart can have, so that a handler that never ran is not mistaken for an empty
    // chart.
    int bars = -1;
    script.Next<CDialogChart>([&](CDialogChart* d) {
        chartTitle = d->title;
        bars = d->chart()->seriesSet().GetPointCount(0);
        return int(QDialog::Rejected);
    });
    MemberStatInfo a, b;
    a.name = QStringLiteral("张三");
    b.name = QStringLiteral("李四");
    MemberStatisticsChartDialog().Open({a, b}, QStringLiteral("2013-09-01到2013-09-30"));
    EXPECT_EQ(chartTitle, QStringLiteral("2013-09-01到2013-09-30"));
    EXPECT_EQ(bars, 2);

    int rows = -1;
    script.Next<CDialogPersionalStatics>([&](CDialogPersionalStatics* d) {
        rows = d->list()->GetItemCount();
        return int(QDialog::Rejected);
    });
    std::map<QString, MemberStatInfo> daily{{QStringLiteral("2013-09-01"), a},
                                            {QStringLiteral("2013-09-02"), b},
                                            {QStringLiteral("2013-10-01"), a}};
    // Period 0 groups by month: the two September days share a row and October has its own, which
    // makes 2 rows from 3 days.
    MemberPeriodStatisticsDialog().Open(daily, 0, QStringLiteral("张三: 每月统计情况"),
                                        QStringLiteral("成员张三"));
    EXPECT_EQ(rows, 2);

    std::vector<int> ids;
    script.Next<CDialogStaticsBuyProduct>([&](CDialogStaticsBuyProduct* d) {
        ids = d->transactionIds;
        return int(QDialog::Rejected);
    });
    MemberSoldProductsDialog().Open({7, 9});
    EXPECT_EQ(ids, (std::vector<int>{7, 9}));
    // No dialog came up beyond those the script expected.
    EXPECT_TRUE(script.Unhandled().isEmpty());
    EXPECT_TRUE(messages.Texts().isEmpty());
}
