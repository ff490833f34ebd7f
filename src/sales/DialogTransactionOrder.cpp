#include "sales/DialogTransaction.h"

#include "data/CurrentUser.h"
#include "data/FieldChecks.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/SalesHelpers.h"
#include "data/StoredAmountSum.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "sales/OrderEditing.h"
#include "sales/OrderLineArithmetic.h"
#include "sales/OrderLineGrid.h"
#include "sales/ReturnEditing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

// The order the editor's form makes: its checks, its store, its print request and the return
// added from it.

namespace {

// How the form's numbers are read. 成交数目, 成交总价 and 回款金额 are the numbers their texts
// begin with, 0 when none ("12件" is 12, "1e2" is 100: ParseLeadingNumber, Money::FromLeadingText);
// the profit is a number field, read whole. An amount is rounded once to the cent.
// CheckTypedNumbers refuses what these refuse.
std::optional<Money> OrderProfit(const QString& text, NumberRefusal* refusal = nullptr)
{
    // nothing typed is none
    if (text.trimmed().isEmpty())
        return Money();
    return Money::FromTypedText(text, refusal);
}
// What is still to be received: the total less what was received.
std::optional<Money> OrderOutstanding(Money total, Money received)
{
    return KeptSum(total, -received);
}

std::optional<Money> OrderLeadingAmount(const QString& text)
{
    return Money::FromLeadingText(text);
}

} // namespace

TransactionInfo CDialogTransaction::FormOrder() const
{
    TransactionInfo t = m_transaction;
    // A figure left as shown is the stored one (KeptFigure).
    const double total = m_shownTotal.Read(totalPriceEdit->text(), OrderLeadingAmount).value_or(0.0);
    const double received = m_shownReceived.Read(receivedEdit->text(), OrderLeadingAmount).value_or(0.0);
    t.productnum = ParseLeadingNumber(totalNumEdit->text()).value_or(0.0);
    t.doneprice = total;
    t.customerid = m_customerId;
    t.productcontentid = m_productContentId;
    t.totalprofits =
        m_shownProfit.Read(profitEdit->text(), [](const QString& text) { return OrderProfit(text); })
            .value_or(0.0);
    t.processor = m_processor;
    t.recordtime = m_recordTime;
    t.producttable = m_productTable;
    t.compname = companyEdit->text().trimmed();
    t.contactorname = contactEdit->text().trimmed();
    t.compphone = phoneEdit->text().trimmed();
    t.summary = summaryEdit->text().trimmed();
    t.fax = faxEdit->text().trimmed();
    t.addr = addrEdit->text().trimmed();
    t.selltitle = sellTitleEdit->text().trimmed();
    t.sellno = sellNoEdit->text().trimmed();
    t.selfdef0 = customTextEdits[0]->text().trimmed();
    t.selfdef1 = customTextEdits[1]->text().trimmed();
    t.selfdef2 = customTextEdits[2]->text().trimmed();
    t.selfdef3 = customTextEdits[3]->text().trimmed();
    t.selfdef4 = customDateEdits[0]->date().toString(QStringLiteral("yyyy-MM-dd"));
    t.selfdef5 = customDateEdits[1]->date().toString(QStringLiteral("yyyy-MM-dd"));
    t.aftersellday = afterSellDaysEdit->text().toInt();
    t.aftersell = afterSellCheck->isChecked() ? 1 : 0;
    t.seller = sellerCombo->currentIndex() >= 0 ? sellerCombo->currentText() : QString();
    t.donetime = doneTimeEdit->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.isdelivery = std::max(0, deliveryCombo->currentIndex());
    t.ispaid = std::max(0, paidCombo->currentIndex());
    t.areadyrecvprice = received;
    // What the order shows as received: as it showed when opened while left so (its receipts' sum,
    // whatever 回款金额 stored), else what was typed.
    t.received = m_shownReceived.Unchanged(receivedEdit->text()) ? m_receivedShown : received;
    // What is still to be received follows the total and what was received as they show, as the
    // paid state stores it; with both as stored it stays as stored.
    if (!m_shownTotal.Unchanged(totalPriceEdit->text()) || !m_shownReceived.Unchanged(receivedEdit->text()))
        t.yingshouprice = StoredDifference(StoredAmountSum::Of(total), StoredAmountSum::Of(t.received),
                                           m_transaction.yingshouprice);
    for (int i = 0; i < 3; ++i)
        if (statusRadios[i]->isChecked())
            t.tradestatus = i;
    return t;
}

bool CDialogTransaction::CheckOrderFields()
{
    const FieldCheckResult result = CheckRequiredAndUnique<TransactionInfo>(
        m_form.FieldChecks(), m_modifyMode ? m_transaction.transactionid : 0);
    if (result.Passed())
        return true;
    ShowMessage(result.Message(QStringLiteral("查询数据库 transactionlog失败")));
    return false;
}

bool CDialogTransaction::StoreBill()
{
    if (m_modifyMode) {
        if (!HasRight(&RightsInfo::modifyTransaction)) {
            ShowMessage(QStringLiteral("您没有修改订单的权限"));
            return false;
        }
        if (m_transaction.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersTransaction)) {
            ShowMessage(QStringLiteral("您没有修改他人订单的权限"));
            return false;
        }
    }
    if (!CheckOrderFields())
        return false;
    if (totalNumEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("产品数目不能为空"));
        return false;
    }
    if (totalPriceEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("成交总价不能为空"));
        return false;
    }
    std::vector<TransactionProductInfo> lines = GridLines();
    if (lines.empty()) {
        ShowMessage(QStringLiteral("产品不能为空"));
        return false;
    }
    if (!CheckTypedNumbers())
        return false;
    // Stored here, all or nothing (every line takes the order's copies with it): a failure leaves
    // the dialog open with what was typed.
    TransactionInfo order = FormOrder();
    OrderStoreOptions options;
    options.addAfterSalesPlan = m_addAfterSalesPlan;
    options.markDealCustomer = dealStateCheck->isChecked();
    if (!StoreOrder(order, lines, options))
        return false;
    m_transaction = order;
    m_lines = std::move(lines);
    return true;
}

bool CDialogTransaction::CheckTypedNumbers()
{
    if (!ReadNumberOrSay(QStringLiteral("成交数目"), totalNumEdit->text(), ParseLeadingNumber))
        return false;
    const std::optional<Money> total =
        ReadAmountOrSay(OrderTotalCaption(), totalPriceEdit->text(), Money::FromLeadingText);
    if (!total || !ReadAmountOrSay(QStringLiteral("利润"), profitEdit->text(), OrderProfit))
        return false;
    const QString receivedCaption = QStringLiteral("回款金额");
    const std::optional<Money> received =
        ReadAmountOrSay(receivedCaption, receivedEdit->text(), Money::FromLeadingText);
    if (!received)
        return false;
    // What is still to be received is an amount too: the refusal names it.
    if (!OrderOutstanding(*total, *received)) {
        ShowMessage(TypedAmountRefusedText(QStringLiteral("未收金额"), (MoneySum(*total) - *received).Text(),
                                           NumberRefusal::TooLarge));
        return false;
    }
    return true;
}

void CDialogTransaction::OnAddReturn()
{
    if (m_transaction.transactionid <= 0)
        return;
    if (!AddReturnFromOrder(this, m_transaction.transactionid))
        return;
    // The order now carries its return mark: a later OK keeps it.
    const TransactionInfo stored = LoadTransaction(m_transaction.transactionid);
    if (stored.transactionid > 0) {
        m_transaction.isreturn = stored.isreturn;
        m_transaction.returnmonery = stored.returnmonery;
    }
}

BillPrintRequest CDialogTransaction::MakePrintRequest(BillOutput output)
{
    TransactionInfo order = FormOrder();
    // The salesperson prints as chosen, and nothing when none is.
    if (sellerCombo->currentIndex() < 0)
        order.seller.clear();
    BillPrintRequest request = MakeOrderPrintRequest(order, GridLines(), output);
    request.folder = templateFolder;
    request.parent = this;
    return request;
}
