#pragma once

#include "common/listpage/ListPage.h"
#include "customers/DialogCompete.h"
#include "lists/PlainRecordList.h"

#include <vector>

// "竞争对手管理": the competitors (table competelist) with add, modify and delete. The column order
// and the sort state are kept in config/competeview.ini.
class CCompeteView final : public CListPage
{
    Q_OBJECT

public:
    explicit CCompeteView(QWidget* parent = nullptr);

    // The rows as the list shows them (row i shows element i), and the competitor the list has
    // selected, which 修改 changes (0: none).
    const std::vector<CompeteInfo>& Competitors() const { return m_records.rows; }
    int SelectedId() const;

    void OnAddCompetitor();
    void OnModifyCompetitor();
    void OnDeleteCompetitor();
    void OnDblClick(int row);

    static int InsertCompetitor(const CompeteInfo& c);
    static int UpdateCompetitor(const CompeteInfo& c);
    static int DeleteCompetitor(int competeid);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    // Makes the competitor the one selected and focused row (none when it is not listed).
    void SelectById(int competeid);
    int IndexOfId(int competeid) const;

    CPlainRecords<CompeteInfo> m_records;
};
