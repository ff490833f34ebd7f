#pragma once

#include "common/BillCounter.h"
#include "data/FinanceRows.h"
#include "finance/CounterpartyChoice.h"
#include "lists/KeptFigure.h"

#include <QDialog>

#include <functional>

class CDropTreeCombo;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "预支预付": one advance received (预收) or paid (预付), new or stored. For a new one the caller
// presets the kind and a category; to change one it sets isModify and the stored advance. OK
// checks the form, fills `record` and stores it through `store` (the dialog stays open when that
// fails); a new advance's number "YS: yyyyMMdd-nnn" is drawn when the editor opens and its counter
// (dlgprepayshouinfo.ini) written back only once the advance was stored.
class CDialogPrePayShouInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPrePayShouInfo(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnKindChanged(int kind);
    void OnChooseCounterparty();
    void OnCounterpartyMenu();
    void ChooseBy(CounterpartyKind kind);
    void OnEditCategories();
    void OnEditPayMethods();
    void OnConfirm();

    // Presets.
    PrePayShouInfo record; // modify: the stored advance; after OK: the advance
    int isModify = 0;
    int defaultKind = 0; // 0 预收, 1 预付
    QString defaultCategory;
    std::function<bool(PrePayShouInfo&)> store;

    int counterpartyId = 0;
    int counterpartyKind = 0; // 0 customer, 1 supplier, 2 member

    QComboBox* kindCombo = nullptr;
    QLabel* categoryLabel = nullptr;
    CDropTreeCombo* categoryTree = nullptr;
    QPushButton* categoryButton = nullptr;
    QLabel* numberLabel = nullptr;
    QLineEdit* numberEdit = nullptr;
    QLineEdit* counterpartyEdit = nullptr;
    CCounterpartyButton* chooser = nullptr;
    QComboBox* billCombo = nullptr;
    QLabel* amountLabel = nullptr;
    QLineEdit* amountEdit = nullptr;
    QComboBox* payMethodCombo = nullptr;
    QPushButton* payMethodButton = nullptr;
    QComboBox* accountCombo = nullptr;
    QLabel* dateLabel = nullptr;
    QDateEdit* datePicker = nullptr;
    QComboBox* responsibleCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int Kind() const;
    void SetKindLabels(int kind);
    void FillCategories(int kind);
    // The business bills of a customer (orders) or supplier (purchases), an empty entry first;
    // selects the bill `selectId` (kept under `number` when not among them).
    void FillBills(int kind, int id, int selectId, const QString& number);

    CBillCounter m_counter;
    QString m_addPerson;
    QString m_addDay;
    bool m_initialised = false;
    KeptFigure m_shownAmount; // the stored amount and its text (modify)
};
