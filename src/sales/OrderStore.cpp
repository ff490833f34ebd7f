#include "sales/OrderEditing.h"

#include "common/RecordEvents.h"
#include "data/BillLines.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/SalesHelpers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace {

QString OrderStoreFailedText()
{
    return QStringLiteral("保存订单失败");
}

// The line's copies of its order, so the lists that show lines alone show where they came from.
void OrderStoreCopyIntoLine(const TransactionInfo& order, TransactionProductInfo& line)
{
    line.tradeid = order.transactionid;
    line.customerid = order.customerid;
    line.area = order.area;
    line.sellor = order.seller;
    line.sellno = order.sellno;
    line.selltitle = order.selltitle;
    line.compname = order.compname;
    line.contactor = order.contactorname;
    line.selltime = order.donetime;
}

// The return visit of a new order: due the order's day count after its deal time (after now
// when the deal time does not read as one).
AfterSellPlanInfo OrderStoreAfterSalesPlan(const TransactionInfo& order)
{
    QDateTime due = ParseStoredDateTime(order.donetime);
    if (!due.isValid())
        due = Now();
    AfterSellPlanInfo plan;
    plan.customerid = order.customerid;
    plan.tradeid = order.transactionid;
    plan.contactorname = order.contactorname;
    plan.compname = order.compname;
    plan.phone = order.compphone;
    plan.plantime = due.addDays(order.aftersellday).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    plan.addtime = NowText();
    plan.status = 0;
    plan.addpersion = g_currentUser.name;
    plan.appointpersion = g_currentUser.name;
    plan.summary = QStringLiteral("添加成交记录生成售后提醒");
    return plan;
}

bool OrderStoreWriteAll(TransactionInfo& order, std::vector<TransactionProductInfo>& lines,
                        OrderStoreOptions options)
{
    const bool isNew = order.transactionid <= 0;
    if (isNew) {
        if (InsertTransaction(order) != 1)
            return false;
        order.transactionid = static_cast<int>(GetLastInsertId());
    } else if (UpdateTransaction(order) != 1) {
        return false;
    }

    for (TransactionProductInfo& line : lines)
        OrderStoreCopyIntoLine(order, line);
    if (!StoreBillLines(&TransactionProductInfo::tradeid, order.transactionid, lines))
        return false;
    if (isNew && options.addAfterSalesPlan && order.aftersell != 0 &&
        InsertAfterSellReturnPlan(OrderStoreAfterSalesPlan(order)) != 1)
        return false;
    // The customer is a deal customer once the order is stored, and only then. A customer that
    // no longer exists changes no row, which is no failure.
    if (options.markDealCustomer && order.customerid > 0 &&
        !g_localDb.Execute(QStringLiteral("update customers set customerstate = ? where customerid = ?"),
                           {QStringLiteral("成交客户"), order.customerid}))
        return false;
    return true;
}

} // namespace

bool StoreOrder(TransactionInfo& order, std::vector<TransactionProductInfo>& lines, OrderStoreOptions options)
{
    const TransactionInfo orderBefore = order;
    const std::vector<TransactionProductInfo> linesBefore = lines;
    bool stored = false;
    {
        DbTransaction transaction;
        stored = transaction.ok() && OrderStoreWriteAll(order, lines, options) && transaction.Commit();
    }
    if (!stored) {
        // Nothing was written: the caller keeps what it had, new ids included.
        order = orderBefore;
        lines = linesBefore;
        ShowMessage(OrderStoreFailedText());
        return false;
    }
    NotifyRecordSaved(SavedRecordKind::Order);
    return true;
}

bool DeleteOrder(int transactionid)
{
    bool deleted = false;
    {
        DbTransaction transaction;
        deleted = transaction.ok() &&
                  g_localDb.Execute(QStringLiteral("delete from transactionlog where transactionid = ?"),
                                    {transactionid}) &&
                  g_localDb.Execute(QStringLiteral("delete from transactionproduct where tradeid = ?"),
                                    {transactionid}) &&
                  transaction.Commit();
    }
    if (!deleted) {
        ShowMessage(QStringLiteral("删除订单失败"));
        return false;
    }
    NotifyRecordSaved(SavedRecordKind::Order);
    return true;
}
