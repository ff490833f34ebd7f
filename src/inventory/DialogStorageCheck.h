#pragma once

#include "data/InventoryRows.h"

#include <QDialog>

#include <functional>
#include <vector>

class CStockLineGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "库存盘点": one stock check of a warehouse — the products counted with their book quantity (the
// warehouse's booked stock in base units when the product is added), the quantity found, the
// difference and its value. The counted, difference, price and remark cells are typed in place;
// a counted quantity sets the difference and a difference the counted quantity, and either, like
// a price, sets the value. Every edit goes into `lines` at once. The editor writes nothing itself:
// when the caller set `store`, it runs inside 确定 and the editor stays open when it fails.
class CDialogStorageCheck : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogStorageCheck(QWidget* parent = nullptr);

    // Line columns.
    enum Column
    {
        InfoColumn,
        BookColumn,
        CountedColumn,
        DifferenceColumn,
        PriceColumn,
        AmountColumn,
        RemarkColumn,
        ColumnCount
    };

    StorageCheckInfo checkInfo;
    std::vector<ProductCheckInfo> lines;
    int isModify = 0;
    std::vector<StorageNameInfo> storages;
    std::function<bool()> store;

    QLineEdit* titleEdit = nullptr;
    QComboBox* storageCombo = nullptr;
    QDateEdit* dateEdit = nullptr;
    QLineEdit* personEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    CStockLineGrid* grid = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    void OnAddProducts();
    void OnDeleteLine();
    void OnExport();
    void OnOK();
    void OnLineClick(int row);
    void FillLines();
    // The warehouses of the choice; false after "查询数据库 storage失败".
    bool LoadStorages();

private:
    bool CheckCellEdit(int line, int column, const QString& text);
    // The cells of the row from the line it shows.
    void SetRowCells(int row);
};
