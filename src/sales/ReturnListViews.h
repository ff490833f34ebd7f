#pragma once

#include "data/LocalDatabase.h"
#include "data/SalesRows.h"
#include "lists/PlainRecordList.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "退货管理": the return bills of a period of return dates the user may see, the lines of the
// bill clicked and the total refund. Modify (through the return editor), details, delete and
// export of the chosen bills. Return bills are made from their order, never here.
class CReturnGoodsView : public QWidget
{
    Q_OBJECT

public:
    explicit CReturnGoodsView(QWidget* parent = nullptr);
    ~CReturnGoodsView() override;

    std::vector<ReturnProductInfo> returnProducts;
    int currentRow = -1;
    int clickedRow = -1;
    int usePeriod = 1;
    QDate periodFrom;
    QDate periodTo;
    QString totalText;
    QString iniPath;
    int initialised = 0;

    CStripeListCtrl* billList = nullptr; // 1280
    CStripeListCtrl* lineList = nullptr; // 1606
    QPushButton* addButton = nullptr;    // 1012
    QPushButton* modifyButton = nullptr; // 1015
    QPushButton* deleteButton = nullptr; // 1016
    QCheckBox* periodCheck = nullptr;    // 1288
    QDateEdit* fromEdit = nullptr;       // 1383
    QDateEdit* toEdit = nullptr;         // 1384
    QLabel* totalLabel = nullptr;        // 1454
    QPushButton* queryButton = nullptr;  // 1124

    void OnInitialUpdate();
    bool LoadReturnGoods();
    void FillList();
    void FillProductList();
    void OnQuery();
    void OnAddReturn();
    void OnModifyReturn();
    void OnReturnDetails();
    void OnDeleteReturn();
    void OnExportExcel();
    void OnListClick(int row);
    void OnListDoubleClick(int row);
    void OnHeaderClick(int column);
    // The bill rows: row i of the list is element i.
    std::vector<ReturnGoodsInfo>& ReturnGoods() { return m_bills->rows; }
    CPlainRecords<ReturnGoodsInfo>& Bills() { return *m_bills; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void ShowControls();
    void LayoutControls();
    void OnListRightClick(const QPoint& pos);
    // Runs the return editor on the bill at `row` and stores it; true when stored.
    bool EditBill(int row);

    std::unique_ptr<CPlainRecords<ReturnGoodsInfo>> m_bills;
};

// "退货明细": the returned lines the user may see, of a period of return dates and, on request,
// with a text in a chosen field; the count of lines and an export of the whole list.
class CReturnGoodsDetailView : public QWidget
{
    Q_OBJECT

public:
    explicit CReturnGoodsDetailView(QWidget* parent = nullptr);
    ~CReturnGoodsDetailView() override;

    int usePeriod = 1;
    QDate periodFrom;
    QDate periodTo;
    int useOtherCondition = 0;
    QString conditionText;
    QString totalText;
    QString iniPath;
    int initialised = 0;

    QCheckBox* periodCheck = nullptr;    // 1288
    QDateEdit* fromEdit = nullptr;       // 1383
    QDateEdit* toEdit = nullptr;         // 1384
    QCheckBox* otherCheck = nullptr;     // 1255
    QComboBox* fieldCombo = nullptr;     // 1705
    QLineEdit* conditionEdit = nullptr;  // 1742
    QPushButton* queryButton = nullptr;  // 1124
    QLabel* totalLabel = nullptr;        // 1454
    QPushButton* exportButton = nullptr; // 1005
    CStripeListCtrl* lineList = nullptr; // 1822

    void OnInitialUpdate();
    bool QueryReturnProducts();
    SqlCondition BuildOtherCondition(QString text);
    void FillList();
    void OnQuery();
    void OnExportExcel();
    void OnHeaderClick(int column);
    std::vector<ReturnProductInfo>& ReturnProducts() { return m_lines->rows; }
    CPlainRecords<ReturnProductInfo>& Lines() { return *m_lines; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void ShowControls();
    void LayoutControls();

    std::unique_ptr<CPlainRecords<ReturnProductInfo>> m_lines;
};
