#pragma once

#include "common/BillPrinting.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/SalesRows.h"
#include "lists/MessageRecordTransaction.h"
#include "sales/SalesBillKinds.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ReportRecord;

// "成交记录": the orders of a period the user may see, narrowed by delivery, payment, return,
// seller and a free text, with red status links for what is not yet delivered or paid and the
// totals of the rows shown. Add, modify, delete, reassign the customers, export, columns,
// multi-order printing, the delivery and payment menus of the status cells and the row menu's
// "添加退货".
class CTransactionView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CTransactionView(QWidget* parent = nullptr);
    ~CTransactionView() override;

    // The cells of the status links.
    static constexpr int kDeliveryCell = 3;
    static constexpr int kPaymentCell = 4;
    static constexpr int kAuditCell = 5;

    // The strip's filters by their control ids.
    static constexpr int kPeriodFilter = 1288;
    static constexpr int kDeliveryFilter = 1255;
    static constexpr int kPaymentFilter = 1256;
    static constexpr int kReturnFilter = 1257;
    static constexpr int kSellerFilter = 1312;
    static constexpr int kOtherFilter = 1289;

    // The last load (and the orders added since).
    const std::vector<TransactionInfo>& Orders() const { return m_orders; }

    // The filters as one condition (without the visibility of the user).
    SqlCondition BuildFilterCondition() const;
    // Totals and status links of the rows now in the list.
    void UpdateStatus();
    // An order was added from elsewhere (a quotation turned into an order): the list reloads.
    void ApplyNavigation(const NavigationEntry& entry) final override;

    // Also the main frame's "添加交易记录" once it has put this list into the working pane.
    Q_INVOKABLE void AddTransaction();
    void ModifyTransaction();
    void OnAssignAfterSalesPerson();
    void OnMoreQuery();
    void OnPrint();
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

    // Where multi-order printing sends its bills: the default printer, or (tests) one PDF per
    // order in `pdfFolder`, numbered in printing order ("1.pdf", "2.pdf", ...).
    void PrintTo(BillOutput output, const QString& pdfFolder);
    int PrintedCount() const { return m_printedCount; }

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void ColumnsApplied() final override;
    void RowsChanged() final override;

private:
    std::vector<ReportColumnInfo> ColumnDefinitions(bool stored) const;
    // The record shows the order (as stored, or as a dialog gave it back), its cells made as the
    // load makes them; the loaded order takes it too, and the totals follow.
    void ShowOrder(CMessageRecordTransaction* record, const TransactionInfo& order);
    // The same with the order as stored now; an order gone from the table leaves the list.
    void ShowStoredOrder(CMessageRecordTransaction* record, int transactionid);
    void RemoveGoneOrder(CMessageRecordTransaction* record);
    bool PrintBill(const TransactionInfo& order);
    // The records shown keep their rows while the rows themselves change.
    void KeepShownRows();

    std::vector<TransactionInfo> m_orders;
    // The loaded rows the records show; they keep showing them until the next FillList.
    std::shared_ptr<TransactionRowStore> m_shownOrders;
    BillOutput m_printOutput = BillOutput::Printer;
    QString m_printPdfFolder;
    int m_printedCount = 0;
    BillPrintState m_printState;
};

// The orders' sheet name and the order list's messages shared with its tests.
QString OrderListQueryFailedText();
// An order another member deleted after the list was filled: its row leaves the list.
QString OrderGoneText();
