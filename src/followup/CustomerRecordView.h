#pragma once

#include "common/listpage/ListPage.h"
#include "data/FollowupRows.h"

#include <vector>

class ReportRecord;

// "客户联系记录": the contact records of a period, an owner and a free-text condition that the user
// may see, in a list whose columns follow the field catalogue and whose contact names open the
// customer. Add, modify, delete, Excel export, column show/hide and word wrap. A record with a
// reminder gets its return visit in the schedule.
class CCustomerRecordView final : public CListPage
{
    Q_OBJECT

public:
    explicit CCustomerRecordView(QWidget* parent = nullptr);

    // The strip's filters by their control ids.
    static constexpr int kTimeFilter = 1288;
    static constexpr int kSellerFilter = 1312;
    static constexpr int kSearchFilter = 1255;

    // The last successful load.
    const std::vector<ContactRecordInfo>& Rows() const { return m_rows; }

    void OnAddContactRecord();
    void OnModifyContactRecord();
    void OnListDblClk(ReportRecord* record, int itemIndex);
    void OnExport();
    void OnContactLinkClick(ReportRecord* record, int itemIndex);
    // Marks the contact links of every record, lays the rows out and counts them.
    void RefreshLinks();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;

private:
    std::vector<ReportColumnInfo> CatalogueColumns(bool stored);
    void MarkLink(ReportRecord* record);

    std::vector<ContactRecordInfo> m_rows;
    std::vector<ContactRecordColumnInfo> m_catalogue;
    bool m_loadedOnce = false;
};
