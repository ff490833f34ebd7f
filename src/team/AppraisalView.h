#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/MemberStatRows.h"
#include "data/TeamRows.h"
#include "lists/PlainRecordList.h"

#include <QDate>
#include <QPoint>
#include <QString>

#include <map>
#include <vector>

// The member appraisal ("考核管理"): for a period, one line per appraised member with new
// customers, deals, amounts received and owed, unsent contracts and contacts, and the totals
// under the list. A line opens the member's figures by month, year or day and the products he
// sold; "生成图表" draws every line. The navigation keeps one and tells it whom to appraise:
// everyone the user may appraise (RunQuery), a department's members or one member.
class CAppraisalView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CAppraisalView(QWidget* parent = nullptr);

    // The members the user may appraise, then the "无销售人员" entry.
    std::vector<MemberInfo> allMembers;
    // Whom the next computation appraises, in this order.
    std::vector<MemberInfo> queryMembers;
    // Results of the last computation: one line per queryMembers entry, every day of the period
    // per member name, and the deals counted per member name.
    const std::vector<MemberStatInfo>& MemberStats() const { return m_records.rows; }
    std::map<QString, std::map<QString, MemberStatInfo>> dailyStats;
    std::map<QString, std::vector<int>> memberTransactions;
    // "2013-09-01到2013-09-30" of the last computation.
    QString periodText;
    QString summaryText;

    // The appraisal item, or one of its member items, chosen again: the members are read anew
    // (a member renamed meanwhile is appraised under his new name), then appraised.
    void ApplyNavigation(const NavigationEntry& entry) override;
    // Reads the members the user may appraise into allMembers, then the "无销售人员" entry;
    // false, with allMembers unchanged, after "查询数据库 members失败".
    bool LoadMembers();
    // Recomputes for queryMembers and the period of the pickers and refills the list.
    void RunQuery();
    // What the department (id) and member (id) items of the navigation appraise.
    void AppraiseDepartment(int departmentId);
    void AppraiseMember(int memberId);
    void SetPeriod(const QDate& from, const QDate& to);

    // The list's clicks at a viewport position, and the commands of the "统计分析" menu.
    void OnListRClick(const QPoint& pos);
    void OnListDblClick(const QPoint& pos);
    void OnMonthDetails() { ShowDetails(0); }
    void OnYearDetails() { ShowDetails(1); }
    void OnDayDetails() { ShowDetails(2); }
    void OnProductDetails();
    void OnChart();
    void OnExportExcel();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDetails(int grouping);
    // The name of the selected line; empty after "请选择".
    QString SelectedName() const;

    CPlainRecords<MemberStatInfo> m_records;
    bool m_membersLoaded = false;
};
