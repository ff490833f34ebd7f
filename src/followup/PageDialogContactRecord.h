#pragma once

#include "common/listpage/CustomerTabPage.h"
#include "data/FollowupRows.h"

#include <vector>

class ReportRecord;

// "联系记录", the customer editor's tab of the customer's contact records: the list (columns from
// the field catalogue, the company hidden at first: every row is this customer's), newest first
// when it opens, their count, add, modify, delete and Excel export. A record added here leaves its
// summary with the editor, which finishes a schedule opened from the customer's link with it.
class CPageDialogContactRecord final : public CCustomerTabPage
{
    Q_OBJECT

public:
    CPageDialogContactRecord(ICustomerEditorContext& editor, QWidget* parent = nullptr);

    // The records as loaded (and added since).
    const std::vector<ContactRecordInfo>& Records() const { return m_records; }

    void OnAddRecord();
    void OnRowDblClick(ReportRecord* record, int itemIndex);
    void OnModifyRecord();
    void OnExport();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    std::vector<ReportColumnInfo> CatalogueColumns(bool stored) const;

    std::vector<ContactRecordInfo> m_records;
    bool m_sortedOnce = false;
};
