#pragma once

#include "common/BillPrinting.h"
#include "common/ViewRegistry.h"
#include "data/LocalDatabase.h"
#include "data/SalesRows.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CMyReport;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportRecord;

// "成交记录": the orders of a period the user may see, narrowed by delivery, payment, return,
// seller and a free text, with red status links for what is not yet delivered or paid and the
// totals of the rows shown. Add, modify, delete, reassign the customers, export, columns,
// multi-order printing and the delivery and payment menus of the status cells.
class CTransactionView : public QWidget, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CTransactionView(QWidget* parent = nullptr);

    // The cells of the status links.
    static constexpr int kDeliveryCell = 3;
    static constexpr int kPaymentCell = 4;
    static constexpr int kAuditCell = 5;

    std::vector<TransactionInfo> orders; // the last load
    // The loaded rows the records show; they keep showing them until the next FillReport.
    std::shared_ptr<TransactionRowStore> shownOrders;
    int selectedIndex = -1; // record index of the last clicked row
    std::vector<ReportColumnInfo> columns;
    QString iniPath;
    int initialised = 0;
    int usePeriod = 1;
    QDateTime periodFrom;
    QDateTime periodTo;
    int useOtherQuery = 0;
    QString conditionText;
    int useDeliveryFilter = 0;
    int usePaymentFilter = 0;
    int useReturnFilter = 0;
    int useSellerFilter = 1;
    QString summaryText;

    // Where multi-order printing sends its bills: the default printer, or (tests) one PDF per
    // order in printPdfFolder, numbered in printing order ("1.pdf", "2.pdf", ...).
    BillOutput printOutput = BillOutput::Printer;
    QString printPdfFolder;
    int printedCount = 0;
    BillPrintState printState;

    CMyReport* list = nullptr;
    QCheckBox* periodCheck = nullptr;      // 1288
    QDateEdit* fromEdit = nullptr;         // 1385
    QDateEdit* toEdit = nullptr;           // 1386
    QCheckBox* otherCheck = nullptr;       // 1289
    QComboBox* fieldCombo = nullptr;       // 1705
    QLineEdit* conditionEdit = nullptr;    // 1747
    QCheckBox* deliveryCheck = nullptr;    // 1255
    QComboBox* deliveryCombo = nullptr;    // 1035
    QCheckBox* paymentCheck = nullptr;     // 1256
    QComboBox* paymentCombo = nullptr;     // 1030
    QCheckBox* returnCheck = nullptr;      // 1257
    QComboBox* returnCombo = nullptr;      // 1031
    QCheckBox* sellerCheck = nullptr;      // 1312
    QComboBox* sellerCombo = nullptr;      // 1034
    QPushButton* queryButton = nullptr;    // 1124
    QLabel* summaryLabel = nullptr;        // 1454
    QPushButton* addButton = nullptr;      // 1012
    QPushButton* modifyButton = nullptr;   // 1015
    QPushButton* deleteButton = nullptr;   // 1016
    QPushButton* exportButton = nullptr;   // 1005
    QPushButton* assignButton = nullptr;   // 1008
    QPushButton* printButton = nullptr;    // 1009
    QPushButton* settingsButton = nullptr; // 1316

    void OnInitialUpdate();
    bool LoadTransactions();
    // The filters as one condition (without the visibility of the user).
    SqlCondition BuildFilterCondition();
    SqlCondition BuildOtherCondition(const QString& text);
    void FillReport();
    void UpdateStatus();
    void SetupColumns();
    void ReloadColumns();
    void OnQuery();
    // An order was added from elsewhere (a quotation turned into an order): the list reloads.
    void ApplyNavigation(const NavigationEntry& entry) override;

    // Also the main frame's "添加交易记录" once it has put this list into the working pane.
    Q_INVOKABLE void AddTransaction();
    void ModifyTransaction();
    void OnDeleteTransaction();
    void OnAssignAfterSalesPerson();
    void OnExport();
    void OnColumnSettings();
    void OnMoreQuery();
    void OnPrint();
    void OnReportClick(ReportRecord* record);
    void OnReportDblClick(ReportRecord* record);
    void OnHyperlinkClick(ReportRecord* record, int itemIndex);

    // The entries of the popup menu of a status cell showing `cellText`; none for other cells.
    static QStringList StatusMenuEntries(int itemIndex, const QString& cellText);
    // Runs entry `entry` (0-based) of the status menu of the record's cell.
    void RunStatusCommand(ReportRecord* record, int itemIndex, int entry);

    // The row menu of an order (right click): "添加退货".
    static QStringList RowMenuEntries();
    void OnRowMenu(ReportRecord* record, const QPoint& globalPos);
    // Runs entry `entry` (0-based) of the row menu for the record's order.
    void RunRowCommand(ReportRecord* record, int entry);
    // "添加退货": a return bill taken over from the row's order; the row then shows its mark.
    void AddReturn(ReportRecord* record);

    // The order of a record of the list.
    TransactionInfo OrderOf(const ReportRecord* record) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void ShowControls();
    void LayoutControls();
    void FillCombos();
    bool PrintBill(const TransactionInfo& order);
};

// The orders' sheet name and the order list's messages shared with its tests.
QString OrderListQueryFailedText();
