#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "lists/ShownRows.h"

#include <QStringList>

#include <vector>

// "收支流水": the receipts and payments the user may see, by type and category (set by the
// navigation), period, invoice state, handler and a text, with their income, expense and balance.
// Adds, modifies and deletes them through the receipt and payment editors (the orders and
// purchases they name keep their paid state) and exports them.
class CYingShouRecord final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CYingShouRecord(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kInvoiceFilter = 1289;
    static constexpr int kHandlerFilter = 1255;
    static constexpr int kTextFilter = 1291;

    // "LoadRecords": filter -1 all, 0 receipts, 1 payments; values: the categories (none: all).
    void ApplyNavigation(const NavigationEntry& entry) final override;

    int typeFilter = -1;
    QStringList categories;

    const std::vector<YingShouRecordInfo>& Records() const { return m_records.Rows(); }

    void OnAddRecord();
    void OnModifyRecord();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    ShownRows<YingShouRecordInfo> m_records;
};
