#pragma once

#include "data/Money.h"
#include "data/RowTable.h"
#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QString>

#include <vector>

class QWidget;
class ReportRecord;

// Quotations as the quotation list and the customer editor's quotation tab store them: a
// quotation, its lines and its contract fields are written and deleted together.

// One declarecontact row: the contract fields typed into a quotation, kept by its id.
struct DeclareContactInfo
{
    int declarecontactid = 0;
    int customerid = 0;
    int declarepriceid = 0;
    QString contactno; // 合同编号
    QString selfdef0;
    QString selfdef1;
    QString selfdef2;
    QString selfdef3;
    QString selfdef4;
    QString selfdef5;
    QString selfdef6;
};

template <> const RowTable<DeclareContactInfo>& TableOf<DeclareContactInfo>();

// The contract fields of a quotation; the empty record when it has none.
DeclareContactInfo LoadQuotationContract(int declarepriceid);

// Stores a new quotation with its lines and contract fields (each gets the new id). All or
// nothing; false after "保存报价记录失败".
bool StoreNewQuotation(DeclarePriceInfo& quotation, std::vector<DeclareProductInfo>& lines,
                       DeclareContactInfo& contract);
// Stores a changed quotation: its lines are reconciled with the stored ones by line id
// (StoreBillLines: new lines inserted, the others updated by their own id, lines no longer there
// deleted, a line of another quotation refused) and its contract fields written. All or nothing;
// false after the message.
bool StoreChangedQuotation(const DeclarePriceInfo& quotation, std::vector<DeclareProductInfo>& lines,
                           DeclareContactInfo& contract);
// Deletes quotations with their lines and contract fields, all or nothing; false after
// "删除报价记录失败".
bool DeleteQuotations(const std::vector<int>& declarepriceids);
// The quotations of a quotation list's rows (CMessageRecordDeclare), deleted together by
// DeleteQuotations; false (nothing deleted) when a row holds no quotation or the delete failed.
bool DeleteQuotationsOfRows(const std::vector<ReportRecord*>& records);

// The quotation as an order: the order editor prefilled with the customer (as stored now, the
// quotation's own texts when the customer is gone) and the quotation's lines, each with its
// profit; 成交数目 is the sum of their quantities. The working pane shows the order list
// ("成交记录") first. On OK the order, its lines and, when "添加售后回访" was ticked, the return
// visit due aftersellday days after the order date are stored all-or-nothing; the quotation is
// not changed. True with the stored order.
bool CreateOrderFromQuotation(QWidget* parent, const DeclarePriceInfo& quotation, TransactionInfo* stored);

// The line columns of quotations from the product catalogue: the catalogue in table order
// without the picture, stock and limit rows; the cost, list-price, used and minimum rows become
// 数目, 单价, 折扣 and 总价 (always shown). Item indexes are the positions plus `itemOffset`.
std::vector<ReportColumnInfo> QuotationLineColumns(int itemOffset);

// Texts the quotation windows share.
QString QuotationQueryFailedText();                     // "查询数据库 declareprice失败"
QString QuotationDeleteRefusedText();                   // "您没有删除报价的权限"
QString QuotationSelectToModifyText();                  // "请选择修改的报价"
QString QuotationTotalsText(int count, MoneySum total); // "数目: %d, 总金额: %.2f"
QString QuotationExportRefusedText();                   // "你没有权限导出数据到Excel"
