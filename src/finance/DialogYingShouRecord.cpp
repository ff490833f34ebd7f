/*
 * Supplies the receipt side of the shared money record editor: a filled MoneyRecordKind for the
 * base constructor and two overrides the base calls back. BillsOf gives the orders offered for a
 * payer, and MenuEntries gives the actions of the counterparty chooser.
 */
#include "finance/DialogYingShouRecord.h"

#include "data/Loaders.h"
#include "data/SalesRows.h"

namespace {

MoneyRecordKind ReceiptKind()
{
    MoneyRecordKind k;
    k.type = 0;
    k.title = QStringLiteral("收款记录");
    k.numberPrefix = QStringLiteral("SK: ");
    k.iniFile = QStringLiteral("dlgyingshourecord.ini");
    k.categoryTreeType = 3;
    k.categoryRoot = QStringLiteral("收入");
    k.categoryCaption = QStringLiteral("收入类别：");
    k.categoryEmptyText = QStringLiteral("收入类别不能为空");
    k.numberCaption = QStringLiteral("收款编号：");
    k.amountCaption = QStringLiteral("收入金额：");
    k.amountEmptyText = QStringLiteral("收款金额不能为空");
    k.totalBelowDeductionText = QStringLiteral("收款总额：%1 小于抵扣金额: %2");
    k.linkCaption = QStringLiteral("销售单号：");
    k.chooserCaption = QStringLiteral("选择客户");
    k.dateCaption = QStringLiteral("此次收款时间：");
    k.billFolder = QStringLiteral("ShouRecord_%1");
    k.storeFailedText = QStringLiteral("保存收款记录失败");
    // OnOK then asks about an advance of another payer before it tests for an empty amount.
    k.askCounterpartyBeforeAmount = true;
    return k;
}

} // namespace

CDialogYingShouRecord::CDialogYingShouRecord(QWidget* parent) : CMoneyRecordEditor(ReceiptKind(), parent) {}

std::vector<LinkedBill> CDialogYingShouRecord::BillsOf(int kind, int id) const
{
    std::vector<LinkedBill> out;
    // Kind 0 is the customer, as ChooseCustomer passes it. A supplier (1), a member (2) or an id
    // below 1 gets no orders.
    if (kind != 0 || id < 1)
        return out;
    for (const TransactionBriefInfo& t : LoadTransactionsOfCustomer(id))
        out.push_back({t.sellno, t.transactionid});
    return out;
}

std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> CDialogYingShouRecord::MenuEntries()
{
    // The order matters: the chooser's main button runs the first entry, so the customer has to
    // stay in front.
    return {{QStringLiteral("查询客户"), &CMoneyRecordEditor::ChooseCustomer},
            {QStringLiteral("查询供应商"), &CMoneyRecordEditor::ChooseSupplier},
            {QStringLiteral("查询成员"), &CMoneyRecordEditor::ChooseMember}};
}
