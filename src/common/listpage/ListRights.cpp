#include "common/listpage/ListRights.h"

#include "data/CurrentUser.h"
#include "data/ScopedLookups.h"
#include "data/SharedHelpers.h"
#include "platform/Dialogs.h"

#include <iterator>

namespace {

using R = RightsInfo;
constexpr ListPlace V = ListPlace::View;
constexpr ListPlace T = ListPlace::CustomerTab;
constexpr ListPlace P = ListPlace::ProductTab;

// clang-format off
const ListRightsRow kListRights[] = {
    // key, place, table, owner column,
    //   view all, view department,
    //   export right and refusal, modify right and refusal, delete right and refusal
    {u"CCompeteView", V, "competelist", nullptr},
    {u"CCustomerView", V, "customers", "seller", nullptr, nullptr,
     &R::viewAllCustomers, &R::viewDeptCustomers,
     &R::exportCustomers, u"你没有权限导出客户数据到Excel", nullptr, nullptr,
     &R::deleteCustomer, u"你没有权限删除客户数据"},
    {u"CCustomerAnalysisNewView", V, "customers", "seller", nullptr, nullptr,
     &R::viewAllCustomers, &R::viewDeptCustomers,
     &R::exportStatistics, u"你没有权限导出数据到Excel"},
    {u"CProductAnlysisView", V, "transactionproduct", "sellor", "transactionproduct", nullptr,
     &R::viewAllTransactions, &R::viewDeptTransactions},
    {u"CTradeAnalysisView", V, "transactionlog", "seller", "transactionlog", nullptr,
     &R::viewAllTransactions, &R::viewDeptTransactions},
    {u"CCustomerBirthdayView", V, "contactor", "seller", "customers", "isshare",
     &R::viewAllCustomers, &R::viewDeptCustomers},
    {u"CDayReportView", V, "timeschedule", "procpersion", nullptr, nullptr,
     &R::viewAllSchedules, &R::viewDeptSchedules,
     nullptr, nullptr, nullptr, nullptr,
     &R::deleteSchedule, u"你没有权限删除"},
    {u"CWeekReportView", V, "timeschedule", "procpersion", nullptr, nullptr,
     &R::viewAllSchedules, &R::viewDeptSchedules,
     nullptr, nullptr, nullptr, nullptr,
     &R::deleteSchedule, u"你没有权限删除"},
    {u"CMonthReportView", V, "timeschedule", "procpersion", nullptr, nullptr,
     &R::viewAllSchedules, &R::viewDeptSchedules,
     nullptr, nullptr, nullptr, nullptr,
     &R::deleteSchedule, u"你没有权限删除"},
    {u"CExpireTimeScheduleView", V, "timeschedule", "procpersion", nullptr, nullptr,
     &R::viewAllSchedules, &R::viewDeptSchedules},
    {u"CCustomerRecordView", V, "contactrecord", "member", nullptr, nullptr,
     &R::viewAllContactRecords, &R::viewDeptContactRecords,
     &R::exportContactRecords, u"您没有权限导出联系记录",
     &R::modifyContactRecord, u"您没有权限修改联系记录",
     &R::deleteContactRecord, u"您没有权限删除联系记录"},
    {u"CRecentUnContactView", V, "customers", "seller", "customers", nullptr,
     &R::viewAllCustomers, &R::viewDeptCustomers},
    {u"CReportView", V, "memberreport", "addpersion", nullptr, nullptr,
     &R::viewAllReports, &R::viewDeptReports,
     nullptr, nullptr, nullptr, nullptr,
     &R::deleteSchedule, u"您没有删除工作报告的权限"},
    {u"CTransactionView", V, "transactionlog", "seller", nullptr, nullptr,
     &R::viewAllTransactions, &R::viewDeptTransactions,
     &R::exportTransactions, u"你没有权限导出成交客户数据到Excel", nullptr, nullptr,
     &R::deleteTransaction, u"您没有删除交易记录的权限"},
    {u"CDelarePriceView", V, "declareprice", "addpersion", nullptr, nullptr,
     &R::viewAllQuotations, &R::viewDeptQuotations,
     nullptr, nullptr, nullptr, nullptr,
     &R::deleteQuotation, u"您没有删除报价的权限"},
    {u"CQueryTransactionView", V, "transactionproduct", "sellor", nullptr, nullptr,
     &R::viewAllTransactions, &R::viewDeptTransactions,
     &R::exportTransactions, u"你没有权限导出成交客户数据到Excel"},
    {u"CReturnGoodsView", V, "returngoods", "sellor", nullptr, nullptr,
     &R::viewAllReturns, &R::viewDeptReturns,
     &R::exportReturns, u"你没有权限导出数据到Excel", nullptr, nullptr,
     &R::deleteReturn, u"您没有权限删除退货记录"},
    {u"CReturnGoodsDetailView", V, "returnproduct", "addpersion", nullptr, nullptr,
     &R::viewAllReturns, &R::viewDeptReturns},
    {u"CDeliveryView", V, "delivery", "addpersion", nullptr, nullptr,
     &R::viewAllDeliveries, &R::viewDeptDeliveries,
     &R::exportDeliveries, u"你没有权限导出数据到Excel", nullptr, nullptr,
     &R::deleteDelivery, u"您没有权限删除发货记录"},
    {u"CDeliveryDetailView", V, "deliveryproduct", "deliverypersion", nullptr, nullptr,
     &R::viewAllDeliveries, &R::viewDeptDeliveries,
     &R::exportDeliveries, u"你没有权限导出数据到Excel"},
    {u"CExpressView", V, "expresscomp", nullptr},
    // Every complaint is listed to everyone (its member column names whoever saved it last).
    // Complaints, visits and plans are changed and deleted without a right of their own.
    {u"CAftermarketView", V, "aftermarket", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     &R::exportAfterSales, u"你没有权限导出数据到Excel"},
    {u"CAfterSellReturnView", V, "aftersellreturn", "addpersion", nullptr, nullptr,
     &R::viewAllAfterSales, &R::viewDeptAfterSales,
     &R::exportAfterSales, u"你没有权限导出数据到Excel"},
    {u"CAfterSellReturnSet", V, "aftersellreturnplan", "addpersion", nullptr, nullptr,
     &R::viewAllAfterSales, &R::viewDeptAfterSales},
    // The customer editor's tabs: the rows of one customer; the owner column names who added a
    // row (the sharing member's own rows). Every complaint of the customer is listed, as in the
    // complaint list.
    {u"投诉记录", T, "aftermarket", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     &R::exportAfterSales, u"你没有权限导出数据到Excel"},
    {u"售后回访记录", T, "aftersellreturn", "addpersion", nullptr, nullptr,
     nullptr, nullptr,
     &R::exportAfterSales, u"你没有权限导出数据到Excel"},
    {u"联系记录", T, "contactrecord", "member", nullptr, nullptr,
     nullptr, nullptr,
     &R::exportContactRecords, u"您没有权限导出联系记录",
     &R::modifyContactRecord, u"您没有权限修改联系记录",
     &R::deleteContactRecord, u"您没有权限删除联系记录"},
    {u"报价记录", T, "declareprice", "addpersion", nullptr, nullptr,
     nullptr, nullptr,
     &R::exportQuotations, u"你没有权限导出数据到Excel", nullptr, nullptr,
     &R::deleteQuotation, u"您没有删除报价的权限"},
    {u"交易记录", T, "transactionlog", "seller", nullptr, nullptr,
     nullptr, nullptr,
     &R::exportTransactions, u"你没有权限导出成交客户数据到Excel", nullptr, nullptr,
     &R::deleteTransaction, u"您没有删除交易记录的权限"},
    // The product editor's tabs and the ledger of one product.
    {u"CPageProductBaseInfo", P, "storage", nullptr},
    {u"CPageProductInStorage", P, "instorage", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"CPageProductPurchase", P, "purchaseproduct", "purchasepersion", nullptr, nullptr,
     &R::viewAllPurchases, &R::viewDeptPurchases,
     &R::exportPurchases, u"你没有权限导出数据到Excel"},
    // Adding an offer asks the right to edit suppliers (the tab itself); changing and deleting
    // one ask none.
    {u"CPageProductSupplyInfo", P, "supplyproduct", "ownpersion", "suppliertable", nullptr,
     &R::viewAllSuppliers, &R::viewDeptSuppliers,
     &R::exportSuppliers, u"您没有权限导出供应商信息",
     nullptr, nullptr, nullptr, nullptr,
     "supplyerid", "suppliertabletid"},
    // The bank accounts and what moves through them: the accounts whose viewers name the member.
    {u"CBankAccInfoView", V, "bankaccinfo", "lookpersion", nullptr, nullptr,
     nullptr, nullptr,
     &R::exportFinance, u"你没有权限导出数据到Excel", nullptr, nullptr,
     &R::deleteReceipts, u"你没有权限删除", "customerid", "customerid", true},
    {u"CBankAccChangeView", V, "bankaccchange", "lookpersion", "bankaccinfo", nullptr,
     nullptr, nullptr,
     &R::exportFinance, u"你没有权限导出数据到Excel",
     &R::editReceipts, u"你没有权限修改",
     &R::deleteReceipts, u"你没有权限删除", "inbankid", "bankaccinfoid", true},
    {u"CBankAccDetailView", V, "bankproclist", "lookpersion", "bankaccinfo", nullptr,
     nullptr, nullptr,
     &R::exportFinance, u"你没有权限导出数据到Excel",
     &R::editReceipts, u"你没有权限修改",
     &R::deleteReceipts, u"你没有权限删除", "bankaccid", "bankaccinfoid", true},
    // The receivable and payable plans: the responsible member's, his department's or all. A
    // receivable plan's change is refused inside its editor.
    {u"CYingShouView", V, "yingshou", "responspersion", nullptr, nullptr,
     &R::viewAllReceivablePlans, &R::viewDeptReceivablePlans,
     &R::exportReceivablePlans, u"你没有权限导出数据到Excel", nullptr, nullptr,
     &R::editReceivablePlans, u"你没有权限删除"},
    {u"CPayPlanView", V, "planpay", "responpersion", nullptr, nullptr,
     &R::viewAllPayments, &R::viewDeptPayments,
     &R::exportPayments, u"你没有权限导出数据到Excel"},
    // Receipts and payments: the member's own entries, his department's or all; the customer
    // editor's tab lists every entry of the customer.
    {u"CYingShouRecord", V, "yingshourecord", "addpersion", nullptr, nullptr,
     &R::viewAllReceipts, &R::viewDeptReceipts,
     &R::exportFinance, u"你没有权限导出数据到Excel",
     &R::editReceipts, u"你没有权限修改",
     &R::deleteReceipts, u"你没有权限删除"},
    {u"财务记录", T, "yingshourecord", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     &R::exportFinance, u"你没有权限导出数据到Excel",
     &R::editReceipts, u"你没有权限修改",
     &R::deleteReceipts, u"你没有权限删除"},
    // Advances: the member's own entries, his department's or all.
    {u"CPreShouFuAddView", V, "prepayshou", "addpersion", nullptr, nullptr,
     &R::viewAllReceipts, &R::viewDeptReceipts,
     &R::exportFinance, u"你没有权限导出数据到Excel",
     &R::editReceipts, u"你没有权限修改",
     &R::deleteReceipts, u"你没有权限删除"},
    // The stock bills: the member's own, his department's, or all (also with the right to edit
    // products and warehouses, which the lists add).
    {u"CInStorageBill", V, "instoragebill", "addpersion", nullptr, nullptr,
     &R::viewAllStorageBills, &R::viewDeptStorageBills,
     nullptr, nullptr,
     &R::editProductsAndStorages, u"您没有权限",
     &R::editProductsAndStorages, u"您没有权限"},
    {u"COutStorageBillView", V, "outstoragebill", "addpersion", nullptr, nullptr,
     &R::viewAllStorageBills, &R::viewDeptStorageBills,
     nullptr, nullptr,
     &R::editProductsAndStorages, u"您没有权限",
     &R::editProductsAndStorages, u"您没有权限"},
    // A warehouse is renamed with the right to edit products and warehouses; deleting one (only
    // while no movement names it) asks none.
    {u"CStorageContentView", V, "storage", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     nullptr, nullptr,
     &R::editProductsAndStorages, u"你没有修改仓库的权限"},
    // The alerts are listed to keepers only (the view's load); their export asks no right.
    {u"CStorageRemindView", V, "product", nullptr},
    {u"CInStorageView", V, "instorage", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     &R::exportProducts, u"你没有权限导出数据到Excel"},
    {u"CStorageView", V, "instorage", nullptr},
    {u"CStorageCheckView", V, "storagecheck", "checkpersion", nullptr, nullptr,
     &R::viewAllStorageBills, &R::viewDeptStorageBills,
     nullptr, nullptr,
     &R::editProductsAndStorages, u"您没有权限",
     &R::editProductsAndStorages, u"您没有权限"},
    // Suppliers are deleted without a right of their own.
    {u"CSupplierView", V, "suppliertable", "ownpersion", nullptr, nullptr,
     &R::viewAllSuppliers, &R::viewDeptSuppliers,
     &R::exportSuppliers, u"您没有权限导出供应商信息",
     &R::editSuppliers, u"您没有权限修改供应商"},
    {u"CPurchaseView", V, "purchase", "addpersion", nullptr, nullptr,
     &R::viewAllPurchases, &R::viewDeptPurchases,
     nullptr, nullptr,
     &R::editPurchases, u"您没有权限",
     &R::deletePurchase, u"您没有权限"},
    {u"CPurchaseDetailView", V, "purchaseproduct", "purchasepersion", nullptr, nullptr,
     &R::viewAllPurchases, &R::viewDeptPurchases,
     &R::exportPurchases, u"你没有权限导出数据到Excel"},
};
// clang-format on

int RightsInfo::*RightOf(const ListRightsRow& row, ListCommand command)
{
    switch (command) {
    case ListCommand::Export:
        return row.exportRight;
    case ListCommand::Modify:
        return row.modifyRight;
    case ListCommand::Delete:
        return row.deleteRight;
    case ListCommand::Add:
    case ListCommand::View:
    case ListCommand::None:
        break;
    }
    return nullptr;
}

const char16_t* RefusalOf(const ListRightsRow& row, ListCommand command)
{
    switch (command) {
    case ListCommand::Export:
        return row.exportRefused;
    case ListCommand::Modify:
        return row.modifyRefused;
    case ListCommand::Delete:
        return row.deleteRefused;
    case ListCommand::Add:
    case ListCommand::View:
    case ListCommand::None:
        break;
    }
    return nullptr;
}

bool Flag(int RightsInfo::*flag)
{
    return flag && g_currentUser.rights.*flag != 0;
}

} // namespace

std::span<const ListRightsRow> ListRightsTable()
{
    return kListRights;
}

const ListRightsRow* FindListRights(const QString& key)
{
    for (const ListRightsRow& row : kListRights)
        if (key == QString::fromUtf16(row.key))
            return &row;
    return nullptr;
}

bool HasListRight(const ListRightsRow& row, ListCommand command)
{
    int RightsInfo::*right = RightOf(row, command);
    return !right || HasRight(right);
}

bool MayRunListCommand(const ListRightsRow& row, ListCommand command)
{
    if (HasListRight(row, command))
        return true;
    if (const char16_t* refused = RefusalOf(row, command))
        ShowMessage(QString::fromUtf16(refused));
    return false;
}

SqlCondition VisibleRowsCondition(const ListRightsRow& row)
{
    if (!row.ownerColumn)
        return {};
    const QString prefix = row.ownerTable ? QLatin1String(row.ownerTable) + QLatin1Char('.') : QString();
    if (row.viewersList)
        return g_currentUser.IsAdministrator()
                   ? SqlCondition{}
                   : BuildEnclosedListCondition(prefix + QLatin1String(row.ownerColumn), g_currentUser.name);
    const SqlCondition own = BuildVisibleRowsFilter(prefix + QLatin1String(row.ownerColumn),
                                                    Flag(row.viewAll), Flag(row.viewDept));
    if (own.isEmpty() || !row.shareColumn)
        return own;
    return own || BuildShareListCondition(prefix + QLatin1String(row.shareColumn), g_currentUser.name);
}

std::vector<DeptMemberInfo> VisibleMembersOf(const ListRightsRow& row)
{
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(Flag(row.viewAll) ? 1 : 0, Flag(row.viewDept) ? 1 : 0, &members);
    return members;
}
