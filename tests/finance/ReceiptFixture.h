/*
 * Gives finance tests a customer context to hang a tab on, and helpers that insert bills, read
 * back their paid state and fill in an editor. Orders belong to customer 5 and purchases to
 * counterparty 9, so a test can tell payer from payee by id alone. The insert helpers return the
 * new row's id, which a test hands to the state helpers to compare several columns with one
 * string.
 */
#pragma once

#include "FinanceFixture.h"
#include "common/CustomerTabPages.h"
#include "data/CustomerRows.h"
#include "data/Loaders.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "finance/MoneyRecordEditor.h"
#include "lists/DropTreeCombo.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

// The customer editor a finance tab belongs to: customer 5, 甲公司.
class FinanceTabEditor final : public ICustomerEditorContext
{
public:
    int CustomerId() const final override { return 5; }
    CustomerInfo CurrentCustomer() final override
    {
        CustomerInfo c;
        c.customerid = 5;
        c.companyname = QStringLiteral("甲公司");
        return c;
    }
    bool SaveCustomer() final override { return true; }
    bool IsReadOnly() const final override { return readOnly; }
    // A test may flip this between making one tab and the next; IsReadOnly reports its value at
    // the time of the call.
    bool readOnly = false;
};

// Orders and purchases that receipts and payments name, and the editor's fields as a user fills
// them.
class ReceiptTest : public FinanceTest
{
protected:
    static int Order(double doneprice, int isdelivery = 1, const QString& sellno = QStringLiteral("NO: 1"))
    {
        TransactionInfo t;
        t.customerid = 5;
        t.compname = QStringLiteral("甲公司");
        t.sellno = sellno;
        t.doneprice = doneprice;
        // Nothing is received yet, so the outstanding amount starts as the full price.
        t.yingshouprice = doneprice;
        t.isdelivery = isdelivery;
        t.donetime = QStringLiteral("2026-03-01");
        EXPECT_EQ(InsertTransaction(t), 1);
        // Has to follow the insert directly, as another insert in between would change the last
        // id.
        return static_cast<int>(GetLastInsertId());
    }

    static int Purchase(double purchaseacc, int needinstorage = 0, int purchasestatus = 0)
    {
        PurchaseInfo p;
        p.customerid = 9;
        p.supplier = QStringLiteral("乙供应");
        p.purchaseno = QStringLiteral("CG-1");
        p.purchaseacc = purchaseacc;
        p.needpay = purchaseacc;
        p.needinstorage = needinstorage;
        p.purchasestatus = purchasestatus;
        EXPECT_EQ(InsertPurchase(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // ispaid|received|outstanding|tradestatus of an order.
    static QString OrderState(int id)
    {
        // Reads the stored row, not a dialog's copy. An order of 100 with 60 received gives
        // 0|60.00|40.00|0.
        const TransactionInfo t = LoadTransaction(id);
        return QStringLiteral("%1|%2|%3|%4")
            .arg(t.ispaid)
            .arg(t.areadyrecvprice, 0, 'f', 2)
            .arg(t.yingshouprice, 0, 'f', 2)
            .arg(t.tradestatus);
    }

    // haspaid|needpay|purchasestatus of a purchase.
    static QString PurchaseState(int id)
    {
        const PurchaseInfo p = LoadPurchase(id);
        return QStringLiteral("%1|%2|%3").arg(p.haspaid).arg(p.needpay, 0, 'f', 2).arg(p.purchasestatus);
    }

    // Fills what OK needs: a category, a counterparty, an amount.
    static void FillValid(CMoneyRecordEditor* dlg, const QString& amount, int counterparty = 5)
    {
        const QString category = dlg->Kind().type == 1 ? QStringLiteral("货款") : QStringLiteral("销售收入");
        dlg->categoryTree->SelectPath(category);
        // Sets the id without going through a chooser; 0 or less keeps the counterparty the editor
        // already has.
        if (counterparty > 0)
            dlg->counterpartyId = counterparty;
        dlg->counterpartyEdit->setText(QStringLiteral("甲公司"));
        dlg->amountEdit->setText(amount);
    }

    // If OnOK leaves the dialog unaccepted, the script gets IDCANCEL.
    static int Accepted(QDialog* dlg) { return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL; }
};
