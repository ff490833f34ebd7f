/*
 * Connects the stats dialogs and views to the rest of the program through hooks and a registry
 * keyed by class name. Each hook handler builds its dialog on the stack, copies the arguments into
 * its fields, calls OnInitDialog and then runs it modally, so the dialog is gone when the handler
 * returns. Each view factory returns a new view that has already run its first analysis.
 */
#include "stats/StatsModule.h"

#include "common/ViewRegistry.h"
#include "common/hooks/StatsDialogs.h"
#include "platform/Dialogs.h"
#include "stats/CustomerAnalysisNewView.h"
#include "stats/DialogChart.h"
#include "stats/DialogPersionalStatics.h"
#include "stats/DialogStaticsBuyProduct.h"
#include "stats/ProductAnlysisView.h"
#include "stats/TradeAnalysisView.h"

void RegisterStatsModule()
{
    MemberStatisticsChartDialog().Install(
        [](const std::vector<MemberStatInfo>& members, const QString& periodText) {
            CDialogChart dialog;
            dialog.memberRows = members;
            dialog.title = periodText;
            dialog.OnInitDialog();
            ExecModal(&dialog);
        });
    MemberPeriodStatisticsDialog().Install([](const std::map<QString, MemberStatInfo>& daily, int period,
                                              const QString& label, const QString& chartTitle) {
        CDialogPersionalStatics dialog;
        dialog.dailyStatistics = daily;
        dialog.periodMode = period;
        dialog.label = label;
        dialog.chartTitle = chartTitle;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
    MemberSoldProductsDialog().Install([](const std::vector<int>& tradeIds) {
        CDialogStaticsBuyProduct dialog;
        dialog.transactionIds = tradeIds;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
    // The constructor does not call OnInitialUpdate, so the factory has to. The view is created
    // without a parent, which leaves its placement and lifetime to the code that asked for it.
    RegisterViewClass(QStringLiteral("CCustomerAnalysisNewView"), [] {
        auto* view = new CCustomerAnalysisNewView;
        view->OnInitialUpdate();
        return view;
    });
    RegisterViewClass(QStringLiteral("CProductAnlysisView"), [] {
        auto* view = new CProductAnlysisView;
        view->OnInitialUpdate();
        return view;
    });
    RegisterViewClass(QStringLiteral("CTradeAnalysisView"), [] {
        auto* view = new CTradeAnalysisView;
        view->OnInitialUpdate();
        return view;
    });
}
