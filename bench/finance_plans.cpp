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

#include "BenchSetup.h"
#include "ListBench.h"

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

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int plans = CountArgument(argc, argv, 1, 100000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    CreatePlans(plans);

    CYingShouView receivable;
    receivable.OnInitialUpdate();
    receivable.Filter(CYingShouView::kPeriodFilter)->SetOn(false);
    std::vector<YingShouPlanInfo> receivableRows;
    MeasureListQuery(path, receivable,
                     {"receivable plans, mode -1, period off",
                      "select * from yingshou",
                      {},
                      [&] { LoadPlanRows({}, &receivableRows); },
                      [&] { return receivable.Plans().size(); }});

    CPayPlanView payable;
    payable.OnInitialUpdate();
    payable.Filter(CPayPlanView::kPeriodFilter)->SetOn(false);
    std::vector<PayPlanInfo> payableRows;
    MeasureListQuery(path, payable,
                     {"payable plans, period off",
                      "select * from planpay",
                      {},
                      [&] { LoadPlanRows({}, &payableRows); },
                      [&] { return payable.Plans().size(); }});
    return 0;
}
