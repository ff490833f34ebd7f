#pragma once

#include "data/RowTable.h"
#include "data/Rows.h"

// The column table of every row structure that mirrors a business table (see RowTable.h).
// Columns of a table that no member mirrors are not bound: contactrecord.selfdeftext5,
// transactionlog.producttotalprice and selfdef8, returnproduct.picpath, purchase.instoragenum.

// customers, contactor and the protection rules
template <> const RowTable<CustomerInfo>& TableOf<CustomerInfo>();
template <> const RowTable<ContactorInfo>& TableOf<ContactorInfo>();
template <> const RowTable<ProtectDayInfo>& TableOf<ProtectDayInfo>();
template <> const RowTable<ProtectNumInfo>& TableOf<ProtectNumInfo>();
// listctrlcolumns, the customer column catalogue: the customer editor's column settings write
// the shown flag, caption, column, kind and rules; the query flag and built-in caption are
// written only with a new row.
template <> const RowTable<CustomerColumnInfo>& TableOf<CustomerColumnInfo>();

// follow-up, team and files
template <> const RowTable<ContactRecordInfo>& TableOf<ContactRecordInfo>();
template <> const RowTable<TimeScheduleInfo>& TableOf<TimeScheduleInfo>();
template <> const RowTable<PlanAndSummaryInfo>& TableOf<PlanAndSummaryInfo>();
template <> const RowTable<ReplyReportInfo>& TableOf<ReplyReportInfo>();
template <> const RowTable<MemberReportInfo>& TableOf<MemberReportInfo>();
template <> const RowTable<AuditInfo>& TableOf<AuditInfo>();
template <> const RowTable<RightSetInfo>& TableOf<RightSetInfo>();
template <> const RowTable<FileInfo>& TableOf<FileInfo>();

// quotations, transactions and returns
template <> const RowTable<DeclarePriceInfo>& TableOf<DeclarePriceInfo>();
template <> const RowTable<DeclareProductInfo>& TableOf<DeclareProductInfo>();
template <> const RowTable<TransactionInfo>& TableOf<TransactionInfo>();
template <> const RowTable<TransactionProductInfo>& TableOf<TransactionProductInfo>();
template <> const RowTable<ReturnGoodsInfo>& TableOf<ReturnGoodsInfo>();
template <> const RowTable<ReturnProductInfo>& TableOf<ReturnProductInfo>();
// The short transactionlog record: read only, from a query that selects some of its columns.
template <> const RowTable<TransactionBriefInfo>& TableOf<TransactionBriefInfo>();

// deliveries and after-sales
template <> const RowTable<DeliveryInfo>& TableOf<DeliveryInfo>();
template <> const RowTable<DeliveryProductInfo>& TableOf<DeliveryProductInfo>();
template <> const RowTable<ExpressInfo>& TableOf<ExpressInfo>();
template <> const RowTable<AfterMarketInfo>& TableOf<AfterMarketInfo>();
template <> const RowTable<AfterSellPlanInfo>& TableOf<AfterSellPlanInfo>();
template <> const RowTable<AfterSellReturnInfo>& TableOf<AfterSellReturnInfo>();

// products and inventory
template <> const RowTable<ProductInfo>& TableOf<ProductInfo>();
template <> const RowTable<InStorageInfo>& TableOf<InStorageInfo>();
template <> const RowTable<InStorageBillInfo>& TableOf<InStorageBillInfo>();
template <> const RowTable<OutStorageBillInfo>& TableOf<OutStorageBillInfo>();
template <> const RowTable<StorageNameInfo>& TableOf<StorageNameInfo>();
template <> const RowTable<ProductCheckInfo>& TableOf<ProductCheckInfo>();
template <> const RowTable<StorageCheckInfo>& TableOf<StorageCheckInfo>();
template <> const RowTable<StepPriceInfo>& TableOf<StepPriceInfo>();
template <> const RowTable<ProductUnitInfo>& TableOf<ProductUnitInfo>();
template <> const RowTable<ProductContentInfo>& TableOf<ProductContentInfo>();

// purchase and finance
template <> const RowTable<PurchaseInfo>& TableOf<PurchaseInfo>();
template <> const RowTable<PurchaseProductInfo>& TableOf<PurchaseProductInfo>();
template <> const RowTable<SupplyProductInfo>& TableOf<SupplyProductInfo>();
template <> const RowTable<PayPlanInfo>& TableOf<PayPlanInfo>();
template <> const RowTable<YingShouPlanInfo>& TableOf<YingShouPlanInfo>();
template <> const RowTable<YingShouRecordInfo>& TableOf<YingShouRecordInfo>();
template <> const RowTable<FeeInfo>& TableOf<FeeInfo>();
// bankaccinfo (the four balances are computed, never stored), bankproclist (fromrecord is not a
// column) and bankaccchange.
template <> const RowTable<BankAccInfo>& TableOf<BankAccInfo>();
template <> const RowTable<BankAccDetailInfo>& TableOf<BankAccDetailInfo>();
template <> const RowTable<BankAccChangeInfo>& TableOf<BankAccChangeInfo>();
// prepayshou: advances and direct deductions (deductedmoney and deductiblemoney are computed,
// never stored).
template <> const RowTable<PrePayShouInfo>& TableOf<PrePayShouInfo>();
