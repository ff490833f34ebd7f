#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/TeamRows.h"
#include "lists/PlainRecordList.h"
#include "team/AuditRecords.h"

#include <vector>

class CStripeListCtrl;

// The audits ("审核管理"): above, the audits the member submitted ("我提交的") or has to audit
// ("我审核的"), filtered by state; below, the decisions of the audit chosen in the list; at the right
// "审核", "删除审核" and "批量审核". The navigation keeps one and sets its filter.
class CAuditView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CAuditView(QWidget* parent = nullptr);

    int filterMode = -1; // -1 all, 0 unfinished, 1 finished
    const std::vector<AuditInfo>& Audits() const { return m_audits.rows; }
    const std::vector<AuditSuggestInfo>& Suggestions() const { return m_suggestions; }
    CStripeListCtrl* SuggestionList() const { return m_suggestionList; }

    void ApplyNavigation(const NavigationEntry& entry) override;
    // Load the list ("我提交的" or "我审核的") with the filter; false after "查询数据库 audit失败".
    bool LoadSubmitted();
    bool LoadToAudit();
    // Shows the decisions of the audit at that index of the list; none for -1.
    void ShowSuggestions(int index);

    void OnAudit();
    void OnBatchAudit();
    void OnDeleteAudit();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AuditThese(const std::vector<AuditInfo>& audits);
    void FillSuggestionList();

    CPlainRecords<AuditInfo> m_audits;
    std::vector<AuditSuggestInfo> m_suggestions;
    CStripeListCtrl* m_suggestionList = nullptr;
    bool m_toAudit = false; // the list shown is "我审核的"
};
