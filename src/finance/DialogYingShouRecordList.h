#pragma once

#include "data/SalesRows.h"

#include <QDialog>

class CReceiptListPage;

// "收款列表": the receipts of one order (type 0, yewutype 0, tradeid the order). Adds, modifies
// and deletes them; after each change the order's received and outstanding amounts and paid
// state are those of its stored receipts, in `transaction` too, which the caller reads back.
class CDialogYingShouRecordList final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogYingShouRecordList(const TransactionInfo& order, QWidget* parent = nullptr);

    TransactionInfo transaction;
    CReceiptListPage* page = nullptr;

    void OnAddRecord();
    void OnModifyRecord();

private:
    void Refresh();
};
