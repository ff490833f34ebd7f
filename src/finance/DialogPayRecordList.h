#pragma once

#include "data/PurchaseRows.h"

#include <QDialog>

class CReceiptListPage;

// "付款记录": the payments of one purchase (type 1, yewutype 1, tradeid the purchase). Adds,
// modifies and deletes them; after each change the purchase's haspaid, purchasestatus and
// needpay follow every payment linked to it, in `currentPurchase` too.
class CDialogPayRecordList final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPayRecordList(const PurchaseInfo& purchase, QWidget* parent = nullptr);

    PurchaseInfo currentPurchase;
    CReceiptListPage* page = nullptr;

    void OnAddPayment();
    void OnModifyPayment();

private:
    void Refresh();
};
