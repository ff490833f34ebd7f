/*
 * Turns the shared money record editor into the one for payments. PaymentKind gives the base
 * constructor its texts, ini file and type numbers, and the two overrides answer what differs in
 * behaviour: which bills can be linked to a counterparty, and which choosers the menu offers.
 */
#include "finance/DialogPayRecord.h"

#include "data/Loaders.h"
#include "data/PurchaseRows.h"

namespace {

MoneyRecordKind PaymentKind()
{
    MoneyRecordKind k;
    k.type = 1;
    k.title = QStringLiteral("付款记录");
    k.numberPrefix = QStringLiteral("FK: ");
    k.iniFile = QStringLiteral("dlgpayrecord.ini");
    k.categoryTreeType = 4;
    k.categoryRoot = QStringLiteral("支出");
    k.categoryCaption = QStringLiteral("付款类别：");
    k.categoryEmptyText = QStringLiteral("付款类别不能为空");
    k.numberCaption = QStringLiteral("付款编号：");
    k.amountCaption = QStringLiteral("付款金额：");
    k.amountEmptyText = QStringLiteral("付款金额不能为空");
    // Both markers must survive a rewording: %1 is the payment total, %2 the deduction.
    k.totalBelowDeductionText = QStringLiteral("付款总额：%1 小于抵扣金额: %2");
    k.linkCaption = QStringLiteral("采购单号：");
    k.chooserCaption = QStringLiteral("查询");
    k.dateCaption = QStringLiteral("付款日期：");
    k.billFolder = QStringLiteral("PayRecord_%1");
    k.storeFailedText = QStringLiteral("保存付款记录失败");
    return k;
}

} // namespace

CDialogPayRecord::CDialogPayRecord(QWidget* parent) : CMoneyRecordEditor(PaymentKind(), parent) {}

std::vector<LinkedBill> CDialogPayRecord::BillsOf(int kind, int id) const
{
    std::vector<LinkedBill> out;
    // Purchases are offered for kind 1 with a real id; with another kind or an id below 1 the list
    // stays empty and no query runs.
    if (kind != 1 || id < 1)
        return out;
    for (const PurchaseInfo& p : LoadPurchasesOfCustomer(id))
        out.push_back({p.purchaseno, p.purchaseid});
    return out;
}

std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> CDialogPayRecord::MenuEntries()
{
    return {{QStringLiteral("查询供应商"), &CMoneyRecordEditor::ChooseSupplier},
            {QStringLiteral("查询客户"), &CMoneyRecordEditor::ChooseCustomer},
            {QStringLiteral("查询成员"), &CMoneyRecordEditor::ChooseMember}};
}
