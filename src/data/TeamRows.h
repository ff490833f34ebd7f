#pragma once

#include <QString>

#include <vector>

// Rows of members, departments, rights and the audit workflow.

// The per-operation right flags of a right (role), each 0 or 1. Stored as one rightset row per
// category whose rightvalue holds the category's flags as bits.
struct RightsInfo
{
    int modifyCustomer = 0;               // 修改客户信息
    int deleteCustomer = 0;               // 删除客户信息
    int viewDeptCustomers = 0;            // 查看所在部门或下级部门成员的客户
    int shareCustomerToDept = 0;          // 共享客户给所在部门或下级部门成员
    int viewAllCustomers = 0;             // 查看所有客户信息
    int modifyOthersCustomer = 0;         // 修改他人客户信息
    int assignCustomerToDept = 0;         // 分配客户给所在部门或下级部门成员
    int exportCustomers = 0;              // 导出客户到Excel
    int printCustomers = 0;               // 打印客户
    int modifyContactRecord = 0;          // 修改联系记录
    int deleteContactRecord = 0;          // 删除联系记录
    int viewDeptContactRecords = 0;       // 查看所在部门或下级部门联系记录
    int viewAllContactRecords = 0;        // 查看所有成员的联系记录
    int modifyOthersContactRecord = 0;    // 修改他人联系记录
    int exportContactRecords = 0;         // 导出联系记录到Excel
    int modifyTransaction = 0;            // 修改成交记录
    int deleteTransaction = 0;            // 删除成交记录
    int viewDeptTransactions = 0;         // 查看所在部门或下级部门成交记录
    int viewAllTransactions = 0;          // 查看所有成员的成交记录
    int modifyOthersTransaction = 0;      // 修改他人成交记录
    int printTransactions = 0;            // 打印成交记录
    int modifyAfterSale = 0;              // 修改售后记录
    int deleteAfterSale = 0;              // 删除售后记录
    int viewDeptAfterSales = 0;           // 查看所在部门或下级部门售后记录
    int viewAllAfterSales = 0;            // 查看所有成员的售后记录
    int exportTransactions = 0;           // 导出成交记录到Excel
    int exportAfterSales = 0;             // 导出售后记录到Excel
    int modifyDelivery = 0;               // 修改发货记录
    int deleteDelivery = 0;               // 删除发货记录
    int viewDeptDeliveries = 0;           // 查看所在部门或下级部门发货记录
    int viewAllDeliveries = 0;            // 查看所有成员的发货记录
    int modifyOthersDelivery = 0;         // 修改他人发货记录
    int exportDeliveries = 0;             // 导出发货记录到Excel
    int modifyQuotation = 0;              // 修改报价记录
    int deleteQuotation = 0;              // 删除报价记录
    int viewDeptQuotations = 0;           // 查看所在部门或下级部门报价记录
    int viewAllQuotations = 0;            // 查看所有成员的报价记录
    int modifyOthersQuotation = 0;        // 修改他人报价记录
    int exportQuotations = 0;             // 导出报价记录到Excel
    int modifyReturn = 0;                 // 修改退货记录
    int deleteReturn = 0;                 // 删除退货记录
    int viewDeptReturns = 0;              // 查看所在部门或下级部门退货记录
    int viewAllReturns = 0;               // 查看所有成员的退货记录
    int modifyOthersReturn = 0;           // 修改他人退货记录
    int exportReturns = 0;                // 导出退货记录到Excel
    int viewDeptFees = 0;                 // 查看所在部门或下级部门费用信息
    int viewAllFees = 0;                  // 查看所有费用信息
    int viewDeptReceipts = 0;             // 查看所在部门或下级部门收款记录
    int viewAllReceipts = 0;              // 查看所有收款记录
    int viewDeptPrepayments = 0;          // 查看所在部门或下级部门预付款
    int viewAllPrepayments = 0;           // 查看所有预付款
    int exportFinance = 0;                // 导出费用/收款记录/预付款到Excel
    int viewAllPendingInvoices = 0;       // 查看所有待开发票
    int viewAllPendingContracts = 0;      // 查看所有待发合同
    int viewDeptSchedules = 0;            // 查看所在部门或下级部门日程安排
    int viewAllSchedules = 0;             // 查看所有成员日程安排
    int viewDeptReports = 0;              // 查看所在部门或下级部门日/周/月报
    int viewAllReports = 0;               // 查看所有成员日/周/月报
    int viewDeptDocuments = 0;            // 查看所在部门文档
    int editProductsAndStorages = 0;      // 添加/修改/删除产品,仓库
    int viewCostPrice = 0;                // 查看产品成本价格
    int exportProducts = 0;               // 导出产品到Excel
    int viewDeptPurchases = 0;            // 查看所在部门或下级部门采购信息
    int viewAllPurchases = 0;             // 查看所有的采购信息
    int editDeptMembers = 0;              // 添加/修改/删除所在部门成员
    int viewDeptAppraisal = 0;            // 查看所在部门或下级部门的考核/统计
    int auditCompanyInfo = 0;             // 审核公司的信息
    int exportStatistics = 0;             // 导出统计信息
    int editReceivablePlans = 0;          // 添加/修改/删除回款计划
    int exportReceivablePlans = 0;        // 导出回款计划到Excel
    int viewDeptReceivablePlans = 0;      // 查看所在部门或下级部门回款计划
    int viewAllReceivablePlans = 0;       // 查看所有回款计划
    int editReceipts = 0;                 // 添加/修改收款记录
    int deleteReceipts = 0;               // 删除收款记录
    int editSuppliers = 0;                // 添加/修改供应商
    int modifyOthersSupplier = 0;         // 修改他人供应商
    int deleteSupplier = 0;               // 删除供应商
    int viewDeptSuppliers = 0;            // 查看所在部门或下级部门供应商
    int viewAllSuppliers = 0;             // 查看所有供应商
    int exportSuppliers = 0;              // 导出供应商到Excel
    int viewDeptStorageBills = 0;         // 查看所在部门或下级部门的出库/入库单
    int viewAllStorageBills = 0;          // 查看所有出库/入库单
    int editPurchases = 0;                // 添加/修改采购
    int deletePurchase = 0;               // 删除采购
    int exportPurchases = 0;              // 导出采购
    int editPayments = 0;                 // 添加/修改付款记录
    int deletePayment = 0;                // 删除付款记录
    int exportPayments = 0;               // 导出付款记录
    int viewDeptPayments = 0;             // 查看所在部门或下级部门付款记录
    int viewAllPayments = 0;              // 查看所有付款记录
    int auditMemberSchedules = 0;         // 审核成员日程安排
    int viewSharedCustomerOthersInfo = 0; // 查看共享客户中他人添加的信息
    int modifySharedCustomer = 0;         // 修改被共享的客户信息
    int viewAllAppraisal = 0;             // 查看所有成员的考核/统计
    int addSalesTarget = 0;               // 添加销售目标
    int modifySalesTarget = 0;            // 修改销售目标
    int deleteSalesTarget = 0;            // 删除销售目标
    int takePublicCustomer = 0;           // 领用公共客户
    int commentContactRecord = 0;         // 点评联系记录
    int modifySchedule = 0;               // 修改日程安排
    int deleteSchedule = 0;               // 删除日程安排
};

// One Department row; departments form a tree through parentname.
struct DepartmentInfo
{
    int departmentid = 0;
    QString departmentname;
    QString parentname; // empty for a top-level department
};

// One entry of the current user's member lists: the member's department, then the member.
struct DeptMemberInfo
{
    int departmentid = 0;
    QString departmentname;
    QString parentname;
    QString name; // the member's name, as stored in owner columns such as customers.seller
    int memberid = 0;
};

// One members row.
struct MemberInfo
{
    int memberid = 0;
    QString account;
    QString password; // MD5 digest as 32 lower-case hex digits
    QString name;
    QString nickname;
    int isonline = 0;
    QString lastip;
    int department = 0; // departmentid; 0 none, -1 "不指定部门"
    QString position;
    int memberright = 0; // rightid; 0 none, -1 the administrator
    QString phone;
    QString email;
    QString qq;
    QString msn;
    QString sex;
    QString summary;
    QString idcard;
    QString collage;
    QString curaddr;
    QString origaddr;
    QString degree;
    QString intime;
    QString expiretime;
    QString leavetime;
    QString skill;
    QString experice;
    QString financial;
};

// One rightset row: the flags of one category (righttype 1 to 12) of a right as bits.
struct RightSetInfo
{
    int rightsetid = 0;
    int rightid = 0;
    int righttype = 0;
    int rightvalue = 0;
};

// One right with its stored rightset rows.
struct MemberRightWithSetInfo
{
    int rightid = 0;
    QString rightname;
    std::vector<RightSetInfo> rightSets;
};

// One treeguidshow row: a navigation module that a right may see.
struct ModuleShowInfo
{
    int treeguidshowid = 0;
    int rightid = 0;
    int treeid = 0;
    int isshow = 1;
};

// One audit row.
struct AuditInfo
{
    int auditid = 0;
    int type = 0;     // 1 contact record, 2 contract or document, 3 fee, 4 transaction, 5 purchase
    int typedbid = 0; // the id of the audited row
    QString submitpersion;
    QString auditpersion;
    int status = 0; // 0 open, 1 approved, 2 rejected, 3 needs further audit
    QString submittime;
};

// One annoucement row.
struct AnnouncementInfo
{
    int annoucementid = 0;
    QString annname;
    QString anncontent;
    int annstatus = 0; // 1 shown on the home page
    QString anntime;
    QString annpersion;
};
