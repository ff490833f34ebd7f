#pragma once

#include "team/TeamRecords.h"

#include <span>
#include <vector>

// The per-operation permissions of a right: one flag per guarded operation, 0 or 1.
// Copied by value; the current user's copy lives in g_currentUser.rights.
struct RightsInfo
{
    int modifyCustomer = 0;
    int deleteCustomer = 0;
    int viewDeptCustomers = 0;
    int shareCustomerToDept = 0;
    int viewAllCustomers = 0;
    int modifyOthersCustomer = 0;
    int assignCustomerToDept = 0;
    int exportCustomers = 0;
    int printCustomers = 0;
    int modifyContactRecord = 0;
    int deleteContactRecord = 0;
    int viewDeptContactRecords = 0;
    int viewAllContactRecords = 0;
    int modifyOthersContactRecord = 0;
    int exportContactRecords = 0;
    int modifyTransaction = 0;
    int deleteTransaction = 0;
    int viewDeptTransactions = 0;
    int viewAllTransactions = 0;
    int modifyOthersTransaction = 0;
    int printTransactions = 0;
    int modifyAfterSale = 0;
    int deleteAfterSale = 0;
    int viewDeptAfterSales = 0;
    int viewAllAfterSales = 0;
    int exportTransactions = 0;
    int exportAfterSales = 0;
    int modifyDelivery = 0;
    int deleteDelivery = 0;
    int viewDeptDeliveries = 0;
    int viewAllDeliveries = 0;
    int modifyOthersDelivery = 0;
    int exportDeliveries = 0;
    int modifyQuotation = 0;
    int deleteQuotation = 0;
    int viewDeptQuotations = 0;
    int viewAllQuotations = 0;
    int modifyOthersQuotation = 0;
    int exportQuotations = 0;
    int modifyReturn = 0;
    int deleteReturn = 0;
    int viewDeptReturns = 0;
    int viewAllReturns = 0;
    int modifyOthersReturn = 0;
    int exportReturns = 0;
    int viewDeptFees = 0;
    int viewAllFees = 0;
    int viewDeptReceipts = 0;
    int viewAllReceipts = 0;
    int viewDeptPrepayments = 0;
    int viewAllPrepayments = 0;
    int exportFinance = 0;
    int viewAllPendingInvoices = 0;
    int viewAllPendingContracts = 0;
    int viewDeptSchedules = 0;
    int viewAllSchedules = 0;
    int viewDeptReports = 0;
    int viewAllReports = 0;
    int viewDeptDocuments = 0;
    int editProductsAndStorages = 0;
    int viewCostPrice = 0;
    int exportProducts = 0;
    int viewDeptPurchases = 0;
    int viewAllPurchases = 0;
    int editDeptMembers = 0;
    int viewDeptAppraisal = 0;
    int auditCompanyInfo = 0;
    int exportStatistics = 0;
    int editReceivablePlans = 0;
    int exportReceivablePlans = 0;
    int viewDeptReceivablePlans = 0;
    int viewAllReceivablePlans = 0;
    int editReceipts = 0;
    int deleteReceipts = 0;
    int editSuppliers = 0;
    int modifyOthersSupplier = 0;
    int deleteSupplier = 0;
    int viewDeptSuppliers = 0;
    int viewAllSuppliers = 0;
    int exportSuppliers = 0;
    int viewDeptStorageBills = 0;
    int viewAllStorageBills = 0;
    int editPurchases = 0;
    int deletePurchase = 0;
    int exportPurchases = 0;
    int editPayments = 0;
    int deletePayment = 0;
    int exportPayments = 0;
    int viewDeptPayments = 0;
    int viewAllPayments = 0;
    int auditMemberSchedules = 0;
    int viewSharedCustomerOthersInfo = 0;
    int modifySharedCustomer = 0;
    int viewAllAppraisal = 0;
    int addSalesTarget = 0;
    int modifySalesTarget = 0;
    int deleteSalesTarget = 0;
    int takePublicCustomer = 0;
    int commentContactRecord = 0;
    int modifySchedule = 0;
    int deleteSchedule = 0;
};

// Where one flag is stored: bit `bit` of rightvalue in the rightset row of category `type`
// (1 to 12), and the check box that edits it in the right editor.
struct RightFlagDef
{
    int RightsInfo::*flag;
    int checkBoxId;
    const char16_t* caption;
    int type;
    int bit;
};

// The 101 flags in field order.
std::span<const RightFlagDef> RightFlagTable();

constexpr int kRightTypeCount = 12;

// Flags from the stored rows of one right; rows of an unknown category and unused bits are
// ignored; two rows of one category give the union of their bits.
RightsInfo DecodeRightSet(std::vector<RightSetInfo> rows);

// Rewrites rightvalue of every row of a known category from the flags; other rows and every
// id stay. No row is added: a category without a row stores nothing.
void EncodeRightSet(RightsInfo rights, std::vector<RightSetInfo>& rows);

// The twelve rows of a new right (ids 0; the caller sets rightid before inserting).
std::vector<RightSetInfo> BuildRightSetRows(RightsInfo rights);

// The rule of every guarded action: the flag is granted or the user is the administrator.
bool HasRight(int RightsInfo::*flag);
