#pragma once

#include "data/TeamRows.h"
#include "team/TargetRecords.h"

#include <QWidget>

#include <vector>

class CBitmapTreeCtrl;
class CStripeListCtrl;
class QDateEdit;
class QTreeWidgetItem;

// An assessment page of "目标设置": for a period, one line per member with the sum of his
// targets touching the period, what he really achieved and the ratio, then the totals line.
// The department tree narrows the lines to a department's members or one member without a new
// query; "查询" recomputes for every member. The four pages differ only in their measure.
class CTargetAssessPage : public QWidget
{
    Q_OBJECT

public:
    CTargetAssessPage(TargetMeasure measure, QWidget* parent = nullptr);

    // Whom to assess and the departments of the tree, set by the host before OnInitDialog.
    std::vector<DeptMemberInfo> memberList;
    std::vector<DepartmentInfo> departmentList;

    TargetMeasure Measure() const { return m_measure; }
    const TargetMeasureTexts& Texts() const { return m_texts; }
    // The last computation (one line per member) and the lines shown.
    const std::vector<TargetAssessInfo>& AssessRows() const { return m_assessRows; }
    const std::vector<TargetAssessInfo>& ShownRows() const { return m_shownRows; }

    // Columns, tree and the first computation for the current month.
    void OnInitDialog();
    // Recomputes for the pickers' period; false after the failure message (the shown lines stay).
    bool LoadAssessment();
    void FillList();
    void OnQuery();
    void OnExportExcel();
    // A tree selection: a department shows its members at every depth, a member himself, the
    // root changes nothing.
    void OnSelChanged(QTreeWidgetItem* item);
    // The first line of the last computation with that name (ignoring case); empty when none.
    TargetAssessInfo FindRowByName(const QString& name) const;

    QDateEdit* periodBegin = nullptr;
    QDateEdit* periodEnd = nullptr;
    CBitmapTreeCtrl* memberTree = nullptr;
    CStripeListCtrl* assessList = nullptr;

private:
    void BuildMemberTree();

    TargetMeasure m_measure;
    TargetMeasureTexts m_texts;
    std::vector<TargetAssessInfo> m_assessRows;
    std::vector<TargetAssessInfo> m_shownRows;
};

// The four pages, each the assessment page over its measure.
template <TargetMeasure M> class CTargetPageOf final : public CTargetAssessPage
{
public:
    explicit CTargetPageOf(QWidget* parent = nullptr) : CTargetAssessPage(M, parent) {}
};
using CTargetPageTrade = CTargetPageOf<TargetMeasure::Trade>;
using CTargetPageAreadyRecv = CTargetPageOf<TargetMeasure::AreadyRecv>;
using CTargetPageNewCustomer = CTargetPageOf<TargetMeasure::NewCustomer>;
using CTargetPageDoneCustomers = CTargetPageOf<TargetMeasure::DoneCustomers>;

// "添加目标": the targets touching a period, with add, modify, delete and export.
class CTargetPageSetTarget : public QWidget
{
    Q_OBJECT

public:
    explicit CTargetPageSetTarget(QWidget* parent = nullptr);

    const std::vector<TargetInfo>& Rows() const { return m_rows; }

    // Columns and the first load for the current month.
    void OnInitDialog();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnQuery();
    void OnExportExcel();

    QDateEdit* periodBegin = nullptr;
    QDateEdit* periodEnd = nullptr;
    CStripeListCtrl* targetList = nullptr;

private:
    void LoadRows();
    void FillList();

    std::vector<TargetInfo> m_rows;
};
