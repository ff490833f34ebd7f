// The plan lists with a busy business: 100,000 receivable plans and 100,000 payable plans over
// four years. Opens the receivable plan list over all plans (mode -1, the debt period off) and
// the payable plan list with its period off, each beside a bare SQLite scan of the same rows in
// the same run (BareScan.h), and the loader alone, to tell reading from filling.
//
//     bench_finance_plans [plans]   (default 100000, of each kind)
#include "common/listpage/FilterStrip.h"
#include "data/PurchaseFinanceHelpers.h"
#include "finance/PayPlanView.h"
#include "finance/PlanStore.h"
#include "finance/YingShouView.h"

#include "BareScan.h"
#include "BenchDatabase.h"
#include "BenchTiming.h"

#include <QApplication>

#include <cstdio>
#include <random>

namespace {

QString Day(std::mt19937& rng)
{
    return QStringLiteral("%1-%2-%3")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'));
}

void CreatePlans(int plans)
{
    std::mt19937 rng(11);
    DbTransaction transaction;
    for (int i = 0; i < plans; ++i) {
        YingShouPlanInfo p;
        p.customerid = static_cast<int>(rng() % 20000) + 1;
        p.compname = QStringLiteral("公司%1").arg(p.customerid);
        p.yinshouprice = static_cast<double>(rng() % 1000000) / 100.0;
        p.owetime = Day(rng);
        p.expectrecvtime = Day(rng);
        p.addtime = p.owetime;
        p.isyingshoufinish = static_cast<int>(rng() % 2);
        p.responspersion = QStringLiteral("成员%1").arg(rng() % 30);
        p.addpersion = p.responspersion;
        p.sellno = QStringLiteral("XS%1").arg(i);
        p.yingshouplancount = QStringLiteral("%1期").arg(rng() % 10 + 1);
        InsertYingShou(p);
    }
    for (int i = 0; i < plans; ++i) {
        PayPlanInfo p;
        p.supplyerid = static_cast<int>(rng() % 5000) + 1;
        p.supplyer = QStringLiteral("供应商%1").arg(p.supplyerid);
        p.paymoney = static_cast<double>(rng() % 1000000) / 100.0;
        p.planpaytime = Day(rng);
        p.paystatus = static_cast<int>(rng() % 2);
        p.responpersion = QStringLiteral("成员%1").arg(rng() % 30);
        p.addpersion = p.responpersion;
        p.purchaseid = i + 1;
        p.purchasetitle = QStringLiteral("CG%1").arg(i);
        p.periode = QStringLiteral("%1期").arg(rng() % 10 + 1);
        p.summary = QStringLiteral("备注");
        InsertPlanPay(p);
    }
    transaction.Commit();
}

// Opens `view` kRuns times (the best run counts) beside the bare scan of `bareSql` and the
// list's loader alone (`load`), and prints the figures.
template <class View, class Row>
void Measure(const char* name, const QString& path, const char* bareSql, View& view,
             const std::vector<Row>& (View::*rows)() const, void (*load)(std::vector<Row>*))
{
    constexpr int kRuns = 3;
    BestTime bare;
    size_t bareRows = 0;
    for (int run = 0; run < kRuns; ++run)
        BareScan(path, bareSql, &bareRows, &bare);
    BestTime list;
    for (int run = 0; run < kRuns; ++run)
        list.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
    BestTime loader;
    std::vector<Row> loaded;
    for (int run = 0; run < kRuns; ++run)
        loader.Run([&] { load(&loaded); });
    std::printf("%s: bare scan of %zu rows %.1f ms (cpu %.1f), list of %zu rows %.1f ms (cpu %.1f), "
                "ratio %.2f (cpu %.2f); the loader alone %.1f ms (cpu %.1f)\n",
                name, bareRows, bare.wallMs, bare.cpuMs, (view.*rows)().size(), list.wallMs, list.cpuMs,
                list.wallMs / bare.wallMs, list.cpuMs / bare.cpuMs, loader.wallMs, loader.cpuMs);
}

} // namespace

int main(int argc, char** argv)
{
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const int plans = BenchArgument(argc, argv, 1, 100000);
    QTemporaryDir dir;
    const QString path = OpenBenchDatabase(dir);
    if (path.isEmpty())
        return 1;
    CreatePlans(plans);

    CYingShouView receivable;
    receivable.OnInitialUpdate();
    receivable.Filter(CYingShouView::kPeriodFilter)->SetOn(false);
    Measure<CYingShouView, YingShouPlanInfo>(
        "receivable plans, mode -1, period off", path, "select * from yingshou", receivable,
        &CYingShouView::Plans, [](std::vector<YingShouPlanInfo>* rows) { LoadPlanRows({}, rows); });

    CPayPlanView payable;
    payable.OnInitialUpdate();
    payable.Filter(CPayPlanView::kPeriodFilter)->SetOn(false);
    Measure<CPayPlanView, PayPlanInfo>("payable plans, period off", path, "select * from planpay", payable,
                                       &CPayPlanView::Plans,
                                       [](std::vector<PayPlanInfo>* rows) { LoadPlanRows({}, rows); });
    return 0;
}
