// The plan lists with a busy business: 100,000 receivable plans and 100,000 payable plans over
// four years, and 20,000 advances received and paid drawn on by 100,000 receipts and payments
// (with 5,000 direct deductions). Opens the receivable plan list over all plans (mode -1, the debt
// period off), the payable plan list with its period off and the advance list over all dates,
// each beside a bare SQLite scan of the same rows in the same run (BareScan.h), and the loader
// alone, to tell reading from filling.
//
//     bench_finance_plans [plans] [advances]   (default 100000 plans of each kind, 20000
//                                               advances, five receipts or payments each)
#include "common/listpage/FilterStrip.h"
#include "data/PurchaseFinanceHelpers.h"
#include "finance/AdvanceStore.h"
#include "finance/PayPlanView.h"
#include "finance/PlanStore.h"
#include "finance/PreShouFuAddView.h"
#include "finance/YingShouView.h"

#include "BenchSetup.h"
#include "ListBench.h"

#include <QApplication>
#include <QDate>

#include <cmath>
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

// `advances` advances, half received and half paid, in a few categories each; five receipts or
// payments drawing on each (picked at random) and one direct deduction for every fourth.
void CreateAdvances(int advances)
{
    const QString received[] = {QStringLiteral("预收货款"), QStringLiteral("定金"), QStringLiteral("押金")};
    const QString paid[] = {QStringLiteral("预付货款"), QStringLiteral("预付租金"), QStringLiteral("保证金")};
    std::mt19937 rng(23);
    std::vector<PrePayShouInfo> stored;
    stored.reserve(static_cast<size_t>(advances));
    DbTransaction transaction;
    for (int i = 0; i < advances; ++i) {
        PrePayShouInfo a;
        a.inouttype = static_cast<int>(rng() % 2);
        a.yewutype = a.inouttype; // customers pay ahead, suppliers are paid ahead
        a.customerid = static_cast<int>(rng() % 5000) + 1;
        a.compname = QStringLiteral("往来单位%1").arg(a.customerid);
        const double amount = static_cast<double>(rng() % 10000000 + 100000) / 100.0;
        (a.inouttype == 0 ? a.preshoumoney : a.prepaymoney) = amount;
        a.prepayshoutype = a.inouttype == 0 ? received[rng() % 3] : paid[rng() % 3];
        a.owetime = Day(rng);
        a.addtime = a.owetime;
        a.prepayshouno = QStringLiteral("YS: 20260101-%1").arg(i);
        a.responspersion = QStringLiteral("成员%1").arg(rng() % 30);
        a.addpersion = QStringLiteral("admin");
        a.paymethod = QStringLiteral("转账");
        a.summary = QStringLiteral("用途");
        InsertPrePayShou(a);
        a.prepayshouid = i + 1;
        stored.push_back(a);
    }
    for (int i = 0; i < advances * 5; ++i) {
        const PrePayShouInfo& a = stored[rng() % stored.size()];
        YingShouRecordInfo r;
        r.prepayrecordid = a.prepayshouid;
        r.type = a.inouttype;
        r.yewutype = a.inouttype;
        r.customerid = a.customerid;
        r.compname = a.compname;
        r.decpremoney = std::floor(AdvanceAmount(a) * 100.0 / 20.0) / 100.0;
        (r.type == 0 ? r.inmoneyrecord : r.outmoneyrecord) = r.decpremoney;
        r.owetime = Day(rng);
        r.addtime = r.owetime;
        r.yingshoutype = r.type == 0 ? QStringLiteral("销售收入") : QStringLiteral("货款");
        r.recvno = QStringLiteral("SK: 20260101-%1").arg(i);
        r.responspersion = a.responspersion;
        r.addpersion = QStringLiteral("admin");
        InsertYingShouRecord(r);
    }
    for (int i = 0; i < advances; i += 4) {
        const PrePayShouInfo& a = stored[static_cast<size_t>(i)];
        PrePayShouInfo d;
        d.customerid = a.prepayshouid;
        d.compname = a.compname;
        d.inouttype = a.inouttype;
        d.yewutype = 3;
        d.prepayshoutype = DirectDeductionCategory();
        (d.inouttype == 0 ? d.preshoumoney : d.prepaymoney) = -10.0;
        d.owetime = a.owetime;
        d.addtime = a.owetime;
        d.addpersion = QStringLiteral("admin");
        InsertPrePayShou(d);
    }
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int plans = CountArgument(argc, argv, 1, 100000);
    const int advances = CountArgument(argc, argv, 2, 20000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    CreatePlans(plans);
    CreateAdvances(advances);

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

    // The advance list over all dates; the bare scan reads the advances and the two grouped sums of what drew
    // on them.
    CPreShouFuAddView advanceList;
    advanceList.OnInitialUpdate();
    // Its period cannot be switched off: it spans every advance.
    advanceList.Filter(CPreShouFuAddView::kPeriodFilter)->SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    std::vector<PrePayShouInfo> advanceRows;
    MeasureListQuery(path, advanceList,
                     {"advances, all dates",
                      "select * from prepayshou where yewutype != 3;"
                      "select prepayrecordid, round(sum(decpremoney) * 100) from yingshourecord "
                      "where prepayrecordid != 0 group by prepayrecordid;"
                      "select customerid, round(sum(preshoumoney) * 100), round(sum(prepaymoney) * 100) "
                      "from prepayshou where yewutype = 3 and customerid != 0 group by customerid",
                      {},
                      [&] { LoadAdvances(advanceList.ListCondition(), &advanceRows); },
                      [&] { return advanceList.Advances().size(); }});
    return 0;
}
