#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"

#include <QStringList>

#include <vector>

class QToolButton;

// "预收预付": the advances received and paid that the user may see, by kind and category (set by
// the navigation), period and a text, each with what has been deducted from it and what is left.
// Adds, changes and deletes advances (never one that something drew on), deducts from one by a
// receipt or payment ("收支抵扣") or directly ("直接抵扣"), shows its deduction records and exports.
class CPreShouFuAddView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CPreShouFuAddView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1383;
    static constexpr int kTextFilter = 1291;

    // "LoadRecords": filter -1 all, 0 received, 1 paid; values: the categories (none: all).
    void ApplyNavigation(const NavigationEntry& entry) final override;

    int inOutType = -1;
    QStringList categories;

    const std::vector<PrePayShouInfo>& Advances() const { return m_advances; }
    // The condition of the rows the list loads (without the direct deductions).
    SqlCondition ListCondition() const;

    void OnAddRecord();
    void OnModifyRecord();
    void OnDeductByRecord(); // "收支抵扣"
    void OnDeductDirectly(); // "直接抵扣"
    void OnDeductMenu();     // the arrow of "抵扣预收预付"
    void OnShowDeductions(); // "抵扣记录" of the first selected advance

    QPushButton* deductButton = nullptr;
    QToolButton* deductArrow = nullptr;

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    // The advance of the first selected row and its record; false after "请选择".
    bool SelectedAdvance(ReportRecord** record, PrePayShouInfo* advance) const;
    // The checks of both deductions; false after the refusal.
    bool MayDeduct(ReportRecord** record, PrePayShouInfo* advance) const;
    // The row shows the advance as it is stored now.
    void RefreshRow(ReportRecord* record, int prepayshouid);

    std::vector<PrePayShouInfo> m_advances;
};
