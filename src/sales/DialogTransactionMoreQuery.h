#pragma once

#include "data/LocalDatabase.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;

// "更多查询": further conditions of an order search: on the customer (the customer search's
// condition builder), on one product, on the summed line totals of an order and on the period
// the customer was added. Runs no query: after OK the caller reads the conditions.
class CDialogTransactionMoreQuery : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTransactionMoreQuery(QWidget* parent = nullptr);

    int useTotalAbove = 0;
    QString totalAboveText;
    int useTotalBelow = 0;
    QString totalBelowText;
    int useAddTime = 0;
    QDateTime addTimeFrom;
    QDateTime addTimeTo;
    QString customerConditionText;
    QString productConditionText;

    // The results: over customers' columns, over transactionproduct, over the summed line
    // totals (with the summed expression once a bound is used).
    SqlCondition customerCondition;
    SqlCondition productCondition;
    SqlCondition amountCondition;
    QString amountExpression;

    QCheckBox* totalAboveCheck = nullptr; // 1289
    QLineEdit* totalAboveEdit = nullptr;  // 1749
    QCheckBox* totalBelowCheck = nullptr; // 1290
    QLineEdit* totalBelowEdit = nullptr;  // 1020
    QCheckBox* addTimeCheck = nullptr;    // 1288
    QDateEdit* addTimeFromEdit = nullptr; // 1383
    QDateEdit* addTimeToEdit = nullptr;   // 1384
    QLineEdit* customerEdit = nullptr;    // 1019
    QLineEdit* productEdit = nullptr;     // 1025

    void OnCustomerCondition();
    void OnProductCondition();
    // Refuses a ticked amount that is no number (checked parser) with its message.
    void OnOK();

private:
    void TakeControls();
    void ShowControls();
};
