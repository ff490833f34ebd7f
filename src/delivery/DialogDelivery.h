#pragma once

#include "common/LineBillEditor.h"
#include "data/DeliveryRows.h"
#include "data/SalesRows.h"
#include "delivery/DeliveryBillKinds.h"
#include "lists/KeptFigure.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class CMyReport;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ReportRecord;
class SplitPrintButton;

// "发货信息": one delivery bill and its product lines. The caller fills the members and runs it;
// its OK (CBillEditor) checks the bill and stores it with its lines (StoreDeliveryBill), bringing
// the delivered state of its order, and of the order it was linked to before, up to date; when
// that fails it stays open with the message and what was typed. A bill opened as a delivery plan
// (isPlan) is stored pending unless it is confirmed with "确认发货". A new delivery of what an
// out-storage bill took out of stock (outStorageBillId) marks that bill "已完成" in the same store,
// so nothing is held open while the editor, or a chooser it opens, is up.
class CDialogDelivery : public CLineBillEditor
{
    Q_OBJECT

public:
    explicit CDialogDelivery(QWidget* parent = nullptr);
    ~CDialogDelivery() override;

    // In: the stored bill (isModify 1); out after OK: the stored bill with its id.
    DeliveryInfo delivery;
    // In: the lines to show; out after OK: the stored lines with their ids.
    std::vector<DeliveryProductInfo> lines;
    int isModify = 0;
    int isPlan = 0;
    int isConfirmed = 0;
    bool viewOnly = false; // opened to look at a bill: OK only closes
    int customerId = 0;
    int tradeId = 0;
    int outStorageBillId = 0; // the out-storage bill whose goods a new delivery carries; 0: none
    QString transactionTitle;
    QString customerName;
    QString address;
    QString contactName;
    QString contactPhone;
    QString fax;
    QString addPerson;
    std::vector<TransactionBriefInfo> transactions;

    // Controls.
    QLineEdit* customerEdit = nullptr;
    QPushButton* queryCustomerButton = nullptr;
    QComboBox* transactionCombo = nullptr;
    QLineEdit* addressEdit = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* contactPhoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* billNoEdit = nullptr;
    QLineEdit* senderEdit = nullptr;
    QLineEdit* senderPhoneEdit = nullptr;
    QDateEdit* expectedDeliveryPicker = nullptr;
    QLabel* deliveryTimeLabel = nullptr;
    QDateEdit* deliveryTimePicker = nullptr;
    QLineEdit* methodEdit = nullptr;
    QPushButton* addProductButton = nullptr;
    QPushButton* deleteProductButton = nullptr;
    SplitPrintButton* printButton = nullptr;
    QPushButton* templateButton = nullptr;
    QPushButton* columnsButton = nullptr;
    QLineEdit* totalValueEdit = nullptr;
    QLineEdit* totalNumEdit = nullptr;
    QLineEdit* feeEdit = nullptr;
    QLineEdit* expressEdit = nullptr;
    QPushButton* queryExpressButton = nullptr;
    QLineEdit* trackingEdit = nullptr;
    QRadioButton* expectedUnknownRadio = nullptr;
    QRadioButton* expectedKnownRadio = nullptr;
    QDateEdit* expectedArrivalPicker = nullptr;
    QRadioButton* arrivalUnknownRadio = nullptr;
    QRadioButton* arrivalKnownRadio = nullptr;
    QDateEdit* arrivalPicker = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* confirmDeliveryButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog() override;
    void OnConfirmDelivery();
    void OnQueryCustomer();
    void OnQueryExpress();
    void OnTransactionChanged(int index);
    void OnAddProduct();
    void OnDeleteProduct();
    void OnSetColumns();
    void OnUnitButton(ReportRecord* record, int itemIndex) override;
    void OnUnitTyped(ReportRecord* record, int itemIndex, const QString& text) override;
    void RecalcTotals() override;
    // The lines as the grid shows them, each taken back into a copy of the line it was made from.
    std::vector<DeliveryProductInfo> GridLines() const;
    // The bill as the form shows it now (the lines carry its copies).
    DeliveryInfo FormBill(std::vector<DeliveryProductInfo>* formLines) const;

    BillPrintRequest MakePrintRequest(BillOutput output) override;

protected:
    bool StoreBill() override;
    bool IsViewOnly() const override { return viewOnly; }

private:
    void SetupColumns();
    void RefillLines();
    void FillTransactionCombo();

    int m_previousTradeId = 0;
    bool m_noSendDay = false;                       // a pending bill opened to look at it
    KeptFigure m_shownFee;                          // the stored fee and its text (modify)
    std::vector<DeliveryProductInfo> m_storedLines; // the lines as the editor was opened on them
    // What the form gave of the stored bill and its lines when it opened on them (modify).
    std::optional<DeliveryInfo> m_openedBill;
    std::vector<DeliveryProductInfo> m_openedLines;
    // The time of day of the send moment, which the picker (a day) does not show: the opening's
    // for a new bill, the stored one's (midnight for a day alone), the confirmed moment's.
    QTime m_sendClock;
};

// "发货时间": asks the day a planned delivery leaves.
class CDialogDeliveryTime : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDeliveryTime(QWidget* parent = nullptr);

    QDateTime time;
    QString timeText;
    QDateEdit* picker = nullptr;

    void OnConfirm();
};
