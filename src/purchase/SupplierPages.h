#pragma once

#include "data/PurchaseRows.h"
#include "lists/PlainRecordList.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <vector>

class CDialogSupplyInfo;
class CMyReport;
class CStripeListCtrl;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// The columns of a supplier's offered products, shared by the editor's page and the product
// picker: the supplier's name, contact and telephone hidden.
std::vector<ReportColumnInfo> SupplyProductColumns();

// "采购记录" of the supplier editor: the purchase lines bought from the supplier, all or those of
// a period, sorted by a header click; it writes nothing.
class CPageSupplyerPurchase : public QWidget
{
    Q_OBJECT

public:
    explicit CPageSupplyerPurchase(QWidget* parent = nullptr);
    ~CPageSupplyerPurchase() override;

    SupplierInfo supplier;
    QRadioButton* allRadio = nullptr;
    QRadioButton* periodRadio = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* exportButton = nullptr;
    CStripeListCtrl* list = nullptr;
    QLabel* statusLabel = nullptr;
    std::unique_ptr<CPlainRecords<PurchaseProductInfo>> records;

    void OnInitDialog();
    bool LoadRecords();
    void FillList();
    void OnQuery();
    void OnExportExcel();
    const std::vector<PurchaseProductInfo>& Rows() const { return records->rows; }
};

// "供应产品" of the supplier editor: the products the supplier offers. Products added while the
// supplier has no id wait in pendingProducts until the supplier list has stored the supplier.
class CPageSupplyerProduct : public QWidget
{
    Q_OBJECT

public:
    explicit CPageSupplyerProduct(QWidget* parent = nullptr);

    SupplierInfo supplier;
    CDialogSupplyInfo* owner = nullptr;
    std::vector<SupplyProductInfo> products;        // the stored rows
    std::vector<SupplyProductInfo> pendingProducts; // added to a supplier not stored yet
    CMyReport* grid = nullptr;
    QPushButton* addButton = nullptr;

    void OnInitDialog();
    bool LoadRecords();
    void FillList();
    void OnAddProducts();
};

// "供应产品列表": products picked from the product chooser with the prices typed into the grid.
class CDialogSupplyProductEdit : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSupplyProductEdit(QWidget* parent = nullptr);

    std::vector<SupplyProductInfo> products; // the grid's rows after OK
    CMyReport* grid = nullptr;
    QPushButton* chooseButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void FillList();
    void AddProducts(const std::vector<SupplyProductInfo>& added);
    void OnChooseProducts();
    void OnOK();
};
