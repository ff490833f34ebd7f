#pragma once

#include "common/BillPrinting.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/DeliveryRows.h"

#include <QString>

#include <vector>

class ReportRecord;

// "发货管理" / "已发货物" / "待发货物": the delivery bills the user may see (all, delivered or
// pending by the navigation's mode), narrowed by delivery, arrival and expected arrival days and a
// free text; add, modify (also the "确认发货" link of a pending bill), delete, assign the
// customers, export and print the selected bills.
class CDeliveryView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CDeliveryView(QWidget* parent = nullptr);
    ~CDeliveryView() override;

    static constexpr int kDeliveryTimeFilter = 1288;
    static constexpr int kArrivalFilter = 1255;
    static constexpr int kArrivalChoice = 1706;
    static constexpr int kExpectedFilter = 1256;
    static constexpr int kExpectedChoice = 1707;
    static constexpr int kOtherFilter = 1291;

    int mode = -1; // -1 all, 0 delivered, 1 pending
    const std::vector<DeliveryInfo>& Deliveries() const { return m_deliveries; }

    // The filters, the mode and the member's visibility as one condition.
    SqlCondition BuildCondition() const;
    void ApplyNavigation(const NavigationEntry& entry) final override;

    void OnAddDelivery();
    void OnModifyDelivery();
    void OnAssignAfterSalesPerson();
    void OnPrint();
    // A click on a row (or its link) makes it the selected row the commands act on.
    void OnReportClick(ReportRecord* record);
    // Where multi-bill printing sends its bills: the default printer, or (tests) one PDF per
    // bill in `pdfFolder`, numbered in printing order ("1.pdf", ...).
    void PrintTo(BillOutput output, const QString& pdfFolder);
    int PrintedCount() const { return m_printedCount; }
    // The summary line: count, quantity and amount of the rows in the list.
    void UpdateSummary();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;

private:
    std::vector<DeliveryInfo> m_deliveries;
    BillOutput m_printOutput = BillOutput::Printer;
    QString m_printPdfFolder;
    int m_printedCount = 0;
    BillPrintState m_printState;
};

// "已发明细" / "待发明细": the lines of sent or pending deliveries the user may see, narrowed by
// delivery and arrival days and a text; the bill number and order number open their bill.
class CDeliveryDetailView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CDeliveryDetailView(QWidget* parent = nullptr);
    ~CDeliveryDetailView() override;

    static constexpr int kDeliveryTimeFilter = 1288;
    static constexpr int kArrivalFilter = 1289;
    static constexpr int kArrivalChoice = 1706;
    static constexpr int kOtherFilter = 1255;

    int mode = -1; // -1 all, 0 sent, 1 pending
    const std::vector<DeliveryProductInfo>& Lines() const { return m_lines; }

    SqlCondition BuildCondition() const;
    void ApplyNavigation(const NavigationEntry& entry) final override;
    void OnHyperlinkClick(ReportRecord* record, int itemIndex);
    void OnAssignAfterSalesPerson();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;

private:
    std::vector<DeliveryProductInfo> m_lines;
};

// The columns of a list of delivered lines: the eight of the delivery, then the product
// catalogue's (bound by column name).
std::vector<ReportColumnInfo> DeliveryLineColumns();
// Wraps the bill-number cell of a delivered line's row into a link, and the order-number cell
// too where the order opens from it.
void MarkDeliveryLineLinks(ReportRecord* record, bool orderLink);
