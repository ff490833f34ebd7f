#pragma once

#include "data/PurchaseRows.h"

#include <QDialog>

#include <vector>

class CStripeListCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// "供应商查询": finds a supplier among those the user may see by one field and returns it. The
// list stays empty until 查询; in select mode a double click picks the row at once.
class CDialogSupplierQuery : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSupplierQuery(QWidget* parent = nullptr);
    ~CDialogSupplierQuery() override;

    std::vector<SupplierInfo> suppliers; // the rows of the list
    SupplierInfo chosenSupplier;         // the picked row after OK
    int selectMode = 0;

    QComboBox* fieldCombo = nullptr;
    QLineEdit* queryEdit = nullptr;
    CStripeListCtrl* list = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnQuery();
    bool LoadRecords();
    void FilterRows();
    void FillList();
    void OnOK();
    void OnListDblClick(int row);
};
