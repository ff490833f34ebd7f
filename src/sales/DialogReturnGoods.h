#pragma once

#include "common/BillEditor.h"
#include "data/InventoryRows.h"
#include "data/Money.h"
#include "data/SalesRows.h"
#include "lists/KeptFigure.h"
#include "lists/ReportColumnInfo.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnProductListCtrl.h"
#include "sales/SalesBillKinds.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SplitPrintButton;

// "退货信息": one return bill and its returned lines. Its OK (CBillEditor) stores the bill with
// its lines (StoreReturnBill) and stays open with the message when that fails; the bill counter is
// written once the bill is stored. The stock-in ("退货入库") is kept and stored with the bill on
// OK; Cancel drops it. From the stock-in on, the goods (which products, their units and
// quantities) stay as they went into stock, and are never taken in again; only a stock-in marks
// the bill "退货已入库".
class CDialogReturnGoods : public CBillEditor
{
    Q_OBJECT

public:
    explicit CDialogReturnGoods(QWidget* parent = nullptr);
    ~CDialogReturnGoods() override;

    // Members bound to the controls.
    QString contactName;
    QString companyName;
    QString returnReason;
    QString refundMethod;
    QString returnAddress;
    QString returnMethod;
    QDateTime returnDate;
    QString remark;
    int customerId = 0;
    int linkedOrderId = 0;
    int isModify = 0;
    ReturnGoodsInfo returnInfo;
    QString phone;
    QString fax;
    std::vector<ReturnProductInfo> lines;
    QString adder;
    QString seller;
    MoneySum refundAmount;    // the lines' sum shown exactly; OK stores only an amount the cents keep
    KeptFigure m_shownRefund; // the stored refund and its text (modify)
    QString billNumber;
    QString linkedOrderText;
    std::vector<TransactionBriefInfo> linkedOrders;
    QString iniPath;
    int stockStatus = 0;
    bool stockLocked = false;                    // taken in (stored or pending): the goods and the mark stay
    std::optional<ReturnStockIn> pendingStockIn; // the bill's stock-in, stored with it on OK
    bool viewOnly = false;                       // opened to show the bill: nothing can be confirmed
    bool headOnly = false; // given no lines: OK stores the bill alone (StoreReturnBillHead)
    std::vector<ReportColumnInfo> columns;

    // Controls.
    QLineEdit* contactEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QPlainTextEdit* reasonEdit = nullptr;
    QLineEdit* refundMethodEdit = nullptr;
    QLineEdit* addressEdit = nullptr;
    QLineEdit* methodEdit = nullptr;
    QDateEdit* dateEdit = nullptr;
    QPlainTextEdit* remarkEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* sellerEdit = nullptr;
    QLineEdit* refundEdit = nullptr;
    QLineEdit* numberEdit = nullptr;
    QComboBox* orderCombo = nullptr;
    QRadioButton* notInStockRadio = nullptr;
    QRadioButton* inStockRadio = nullptr;
    CReturnProductListCtrl* grid = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* addProductButton = nullptr; // hidden
    QPushButton* modifyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* stockInButton = nullptr;
    SplitPrintButton* printButton = nullptr;
    QPushButton* templateButton = nullptr;
    QPushButton* columnButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    // The refund typed into 退款金额 by the checked parser; false after the message.
    bool CheckRefund();
    QString NextReturnNo();
    void OnQueryOrder();
    void OnOrderChosen(int index);
    // "修改": the selected line's 是否含税 changes between 含税 and 不含税.
    void OnModifyLine();
    // "删除": the selected line goes, and the refund is the rest's total.
    void OnDeleteLine();
    void OnStockRadio();
    // The radios, "退货入库" and the commands that change the goods as the stock state allows.
    void ShowStockState();
    void OnStockIn();
    // The check of a finished cell edit of the line; true accepts the text.
    bool CheckCellEdit(int line, int column, const QString& text);
    void OnColumnSettings();

    // The print of the bill as the dialog shows it (BillOutput::Preview unless a test asks).
    BillPrintRequest MakePrintRequest(BillOutput output) override;
    // The bill as the form shows it (UpdateData(true) first).
    ReturnGoodsInfo FormBill() const;

    void UpdateData(bool save); // true: controls into members; false: members into controls
    void FillGrid();
    void RecalcRefund();

protected:
    bool IsViewOnly() const override { return viewOnly; }
    // The rights, the refund and the contact, then StoreReturnBill.
    bool StoreBill() override;
    bool CheckPrint() override { return CheckRefund(); }

private:
    std::vector<ReportColumnInfo> BuildColumns() const;
    void FillOrderCombo();
    // The grid's columns from `columns`, each sorting its cells by what they hold.
    void SetupGrid();
    // The cells of the row from the line it shows.
    void SetRowCells(int row);
    // The line the grid has selected (none after a refill); -1 after "请选择产品" when none is.
    int RequireSelectedLine();
};

// Text shown by the check of 折扣 (also used by the tests).
QString ReturnDiscountRangeText(); // "折扣应该大于0小于10"
