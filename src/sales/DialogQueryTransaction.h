#pragma once

#include "data/SalesRows.h"

#include <QDialog>
#include <QString>

#include <vector>

class CStripeListCtrl;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "查询交易记录": finds one order among those the user may see (by customer name, company or
// telephone, delivery and payment state and deal date) and returns it. A double click opens the
// order to look at; the right-click menu shows the products the order's customer bought.
class CDialogQueryTransaction : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogQueryTransaction(QWidget* parent = nullptr);
    ~CDialogQueryTransaction() override;

    std::vector<TransactionInfo> m_allOrders;   // the visible orders, loaded on opening
    std::vector<TransactionInfo> m_foundOrders; // the rows of the list
    TransactionInfo m_result;                   // the chosen order after OK

    QComboBox* wayCombo = nullptr;
    QLineEdit* queryEdit = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QCheckBox* deliveryCheck = nullptr;
    QComboBox* deliveryCombo = nullptr;
    QCheckBox* paidCheck = nullptr;
    QComboBox* paidCombo = nullptr;
    CStripeListCtrl* resultList = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    // Loads m_allOrders; when the query fails the user is told so ("查询数据库 transactionlog失败")
    // and false is returned. A query (OnQuery) after a failed load tries the load again.
    bool LoadOrders();
    void OnQuery();
    void OnOK();
    void OpenOrder();
    // The popup menu's two entries: the lines of the selected order, all lines of its customer.
    void ShowOrderProducts();
    void ShowCustomerProducts();
    // The found order of the list's selected row; null when none is selected.
    const TransactionInfo* SelectedOrder() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    void OnContextMenu(const QPoint& pos);
    bool m_initialised = false;
    bool m_loadFailed = false;
};
