#pragma once

#include "data/AnalysisRows.h"
#include "stats/AnalysisCustomersDialog.h"

class ReportRecord;

// "成交客户分析": the customers with deals done in a day range, with the number of their deals
// and the summed amount; the listed customers can be modified, deleted, exported, given an
// owner and changed column by column.
class CDialogDoneCustomerAnalysis : public CAnalysisCustomersDialog
{
    Q_OBJECT
public:
    explicit CDialogDoneCustomerAnalysis(QWidget* parent = nullptr);

    const std::vector<CustomerDealInfo>& results() const { return m_results; }

    // The list's context menu at a point of the screen, and its commands.
    void OnContextMenu(const QPoint& globalPos);
    // "修改客户" (and a double-click): the first selected customer in the editor.
    void OnModifyCustomer();
    // "删除客户": the selected customers with their contact persons; nothing when one of them is
    // a customer the user may not change.
    void OnDeleteCustomers();
    // "导出客户" and "导出到Excel": the rows shown, as customers or their contact persons.
    void OnExportCustomers();
    // "指派领用人": a new owner for the selected customers, within his protection limit; nothing
    // when one of them is a customer the user may not change.
    void OnAssignOwner();
    // A "批量修改列" entry: 6000 + the column's listctrlcolumnsid.
    void OnBatchColumn(int command);

    static constexpr int kBatchCommandBase = 6000;

protected:
    bool Load(const QString& fromDay, const QString& toDay) override;
    void AddRecords() override;
    QString ValueDescription(const QString& caption, const QStringList& values) const override;
    QString TextDescription(const QString& caption, const QString& text) const override;

private:
    CustomerDealInfo InfoOf(ReportRecord* record) const;
    // Whether the user may change the customers of all the records (his own, or others' with
    // the right to change them); else the refusal is shown and nothing may be changed.
    bool MayChangeAll(const std::vector<ReportRecord*>& records) const;
    // The selected rows, the last selected first.
    std::vector<ReportRecord*> SelectedLastFirst() const;

    std::vector<CustomerDealInfo> m_results;
};
