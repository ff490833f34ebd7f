#pragma once

#include "common/BillCounter.h"
#include "data/FinanceRows.h"
#include "lists/KeptFigure.h"

#include <QDialog>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

class CDropTreeCombo;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SplitPrintButton;

// A bill the receipt or payment can name: an order (receipts) or a purchase (payments).
struct LinkedBill
{
    QString number; // sellno or purchaseno
    int id = 0;     // transactionid or purchaseid
};

// What tells the receipt editor from the payment editor.
struct MoneyRecordKind
{
    int type = 0; // 0 receipt, 1 payment
    QString title;
    QString numberPrefix; // "SK: ", "FK: "
    QString iniFile;      // the counter's file in the config folder
    int categoryTreeType = 3;
    QString categoryRoot;
    QString categoryCaption;
    QString categoryEmptyText;
    QString numberCaption;
    QString amountCaption;
    QString amountEmptyText;
    QString totalBelowDeductionText; // "%1 小于抵扣金额: %2"
    QString linkCaption;
    QString chooserCaption;
    QString dateCaption;
    QString billFolder; // "PayRecord_%1"
    QString storeFailedText;
    bool askCounterpartyBeforeAmount = false; // the order of the checks on OK
};

// The editor of one receipt or payment (a yingshourecord row): counterparty, amount and the part
// drawn from an advance, date, category, pay method, account, invoice, handler, linked bill.
// OK checks the form, fills `record` and stores it through `store` (by default
// StoreYingShouRecord, which keeps the paid state of what it names); it stays open with the
// failure text when the store fails. A new bill's number is drawn when the editor opens and its
// counter written back only once the bill is stored.
class CMoneyRecordEditor : public QDialog
{
    Q_OBJECT

public:
    // Presets of the caller (before OnInitDialog).
    YingShouRecordInfo record; // modify: the stored row; after OK: the stored row
    int isModify = 0;
    QString counterpartyName;
    int counterpartyId = 0;
    int counterpartyKind = 0;       // 0 customer, 1 supplier, 2 member
    bool counterpartyFixed = false; // the preset counterparty is the only one (no chooser)
    bool billFixed = false;         // the preset bill is the only one offered (PinToBill)
    // The bill the record names; another payer chosen takes the link away (a bill is paid by
    // its own counterparty).
    int tradeId = 0;
    QString linkNumber;            // the number of the bill tradeId names
    std::vector<LinkedBill> bills; // offered when the counterparty's own are not loaded
    QString amountText;
    QString deductionText;
    QString deductionInfoText;
    int deductFromAdvance = 0;
    int advanceCounterpartyId = 0;
    double deductibleAmount = 0.0;
    QString presetCategory;
    std::function<bool(YingShouRecordInfo&)> store;

    // The form.
    CDropTreeCombo* categoryTree = nullptr;
    QPushButton* categoryButton = nullptr;
    QLineEdit* numberEdit = nullptr;
    QLineEdit* counterpartyEdit = nullptr;
    SplitPrintButton* chooser = nullptr;
    QComboBox* linkCombo = nullptr;
    QLineEdit* amountEdit = nullptr;
    QLabel* deductionLabel = nullptr;
    QLineEdit* deductionEdit = nullptr;
    QLabel* deductionInfoLabel = nullptr;
    QDateEdit* datePicker = nullptr;
    QComboBox* payMethodCombo = nullptr;
    QPushButton* payMethodButton = nullptr;
    QComboBox* accountCombo = nullptr;
    QComboBox* invoiceCombo = nullptr;
    QPushButton* invoiceButton = nullptr; // receipts only
    QLineEdit* invoiceHeadEdit = nullptr; // receipts only
    QComboBox* handlerCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QPushButton* attachButton = nullptr;
    QPushButton* okButton = nullptr;

    void OnInitDialog();
    void OnOK();
    void OnChooseClick();
    void OnChooseMenu();
    void ChooseCustomer();
    void ChooseSupplier();
    void ChooseMember();
    void OnEditCategories();
    void OnEditPayMethods();
    void OnEditInvoiceStates();
    void OnAttachments();
    const MoneyRecordKind& Kind() const { return m_kind; }
    // Opens the editor for one bill's receipt or payment: the bill's counterparty is the payer,
    // fixed, and the bill is the only one offered, so the record is stored as shown: against
    // that bill and payer.
    void PinToBill(const LinkedBill& bill, int kind, int id, const QString& name);

protected:
    explicit CMoneyRecordEditor(MoneyRecordKind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    // The counterparty's own bills (an order's customer, a purchase's supplier); none for a
    // counterparty of another kind.
    virtual std::vector<LinkedBill> BillsOf(int kind, int id) const = 0;
    // The entries of the counterparty menu, in their order, with what each does.
    virtual std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> MenuEntries() = 0;

    void FillBills(int selectId);

private:
    void FillCategories();
    void FillPayMethods();
    void FillInvoiceStates();
    void FillFromRecord();
    // The record as the form gives it with these figures (amount, deduction).
    YingShouRecordInfo FormRow(double amount, double deduction) const;
    QString CategoryName() const;
    // Whether the record settles part of an advance: opened in deduction mode, or a stored
    // record that drew on one.
    bool DeductsFromAdvance() const;
    void SetCounterparty(int kind, int id, const QString& name);

    MoneyRecordKind m_kind;
    CBillCounter m_counter;
    QTime m_time;
    QString m_addTime;
    QString m_addPerson;
    double m_oldDeduction = 0.0;
    KeptFigure m_shownAmount;    // the stored amount and its text (modify)
    KeptFigure m_shownDeduction; // the stored deduction and its text (modify)
    // What the form gave of the stored record when it opened on it (modify).
    std::optional<YingShouRecordInfo> m_openedRow;
    bool m_initialised = false;
};
