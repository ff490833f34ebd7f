#pragma once

#include "common/listpage/ListPage.h"
#include "common/listpage/ListRecordRows.h"
#include "data/InventoryRows.h"
#include "lists/MessageRecordInstorageBill.h"
#include "lists/MessageRecordOutstorageBill.h"
#include "lists/MessageRecordProductStorageDetail.h"

#include <optional>
#include <vector>

class ReportRecord;

// Registers the inventory views by class name (common/ViewRegistry.h).
void RegisterInventoryViews();

// "入库单": the in-storage bills of a period the user may see (a keeper sees them all), narrowed
// by state and one text field; adds, changes and deletes the selected bills through the
// in-storage bill editor, each bill with its lines, stock changes and the stock-in state of its
// purchase stored in one transaction.
class CInStorageBill final : public CListPage
{
    Q_OBJECT

public:
    explicit CInStorageBill(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kDateKindFilter = 1710;
    static constexpr int kStateFilter = 1289;
    static constexpr int kTextFilter = 1255;

    const std::vector<InStorageBillInfo>& Bills() const { return m_bills.Rows(); }

    void OnAdd();
    void OnModify();
    // Makes the record the one selected row, as a click on it does.
    void OnRowClick(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    ListRecordRows<InStorageBillInfo, CMessageRecordInstorageBill> m_bills;
};

// "出库单": the out-storage bills of a period the user may see (a keeper sees them all), narrowed
// by state and one text field; adds, changes and deletes the selected bills through the
// out-storage bill editor. A bill booked for an order that is not yet delivered shows the red
// link "未发货", which records its delivery and completes the bill in one transaction.
class COutStorageBillView final : public CListPage
{
    Q_OBJECT

public:
    explicit COutStorageBillView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kDateKindFilter = 1710;
    static constexpr int kStateFilter = 1289;
    static constexpr int kTextFilter = 1255;

    const std::vector<OutStorageBillInfo>& Bills() const { return m_bills.Rows(); }

    void OnAddBill();
    void OnModifyBill();
    // Makes the record the one selected row, as a click on it does.
    void OnRowClick(ReportRecord* record);
    // "未发货": the delivery of the bill's lines; a stored delivery completes the bill.
    void OnDeliveryLinkClick(ReportRecord* record, int itemIndex);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;
    void OnOpening() final override;

private:
    ListRecordRows<OutStorageBillInfo, CMessageRecordOutstorageBill> m_bills;
};

// "库存盘点": the stock checks of a period the user may see (a keeper sees them all), all
// warehouses or one; adds, changes and deletes checks through the stock-check editor, each check
// stored with its lines in one transaction. A check records differences: it moves no stock.
class CStorageCheckView final : public CListPage
{
    Q_OBJECT

public:
    explicit CStorageCheckView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1383;
    static constexpr int kStorageFilter = 1910;

    const std::vector<StorageCheckInfo>& Checks() const { return m_checks; }

    void OnAddCheck();
    void OnModifyCheck();
    // Makes the record the one selected row, as a click on it does.
    void OnRowClick(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    std::vector<StorageCheckInfo> m_checks;
};

// "仓库设置": the warehouses, added, renamed and deleted with the warehouse name dialog. A warehouse
// that a stock movement names (or whose use cannot be read) is neither renamed nor deleted.
class CStorageContentView final : public CListPage
{
    Q_OBJECT

public:
    explicit CStorageContentView(QWidget* parent = nullptr);

    const std::vector<StorageNameInfo>& Storages() const { return m_storages; }

    void OnAddStorage();
    void OnModifyStorage();
    // Whether a stock movement names the warehouse; a failed query counts as in use.
    static bool IsStorageInUse(const QString& storagename);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    std::vector<StorageNameInfo> m_storages;
};

// "库存提醒": the products whose stock (all warehouses together) is below their lower limit or
// above their upper limit, where those alerts are on; computed when the view opens, and only for
// a member who may edit products and warehouses (empty for the others). A product's
// link opens the product editor, which stores what it changed as the product list does.
class CStorageRemindView final : public CListPage
{
    Q_OBJECT

public:
    explicit CStorageRemindView(QWidget* parent = nullptr);

    const std::vector<StorageRemindInfo>& Rows() const { return m_rows; }

    void OnProductLinkClick(ReportRecord* record, int itemIndex);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    std::vector<StorageRemindInfo> m_rows;
};

// "库存流水": the stock movements (every line of every stock bill) of a period, narrowed by
// state, direction and one text field ("数目" finds the quantity taken in, exactly); a
// movement's bill number opens its bill read-only.
class CInStorageView final : public CListPage
{
    Q_OBJECT

public:
    explicit CInStorageView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kStateFilter = 1289;
    static constexpr int kKindFilter = 1255;
    static constexpr int kTextFilter = 1291;
    // Fields of the text condition: it starts on "产品名称"; "数目" compares innum as a number.
    static constexpr int kProductNameField = 2;
    static constexpr int kQuantityField = 8;

    const std::vector<InStorageInfo>& Movements() const { return m_moves.Rows(); }

    void OnBillLinkClick(ReportRecord* record, int itemIndex);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void ColumnsApplied() final override;

private:
    // The condition of the quantity sought; nothing, after the message, when its text gives no
    // number ("inf", "1e999").
    std::optional<SqlCondition> QuantityCondition() const;

    ListRecordRows<InStorageInfo, CMessageRecordProductStorageDetail> m_moves;
};

// "库存台账": per product and warehouse, the booked stock before the period, taken in and out
// within it and at its end, in the product's base unit (quantity times unit ratio), one line per
// product and warehouse however many units it moved in. The lines are grouped by warehouse; each
// heading carries the sums of its lines.
class CStorageView final : public CListPage
{
    Q_OBJECT

public:
    explicit CStorageView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1383;
    static constexpr int kStorageFilter = 1711;

    const std::vector<StorageStockInfo>& Lines() const { return m_lines; }
    // "    期初合计: %.2f, 本期入库合计: %.2f, 本期出库合计: %.2f, 期末合计: %.2f" of a warehouse.
    QString TotalsText(const QString& storagename) const;

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;

private:
    std::vector<StorageStockInfo> m_lines;
};
