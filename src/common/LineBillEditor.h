#pragma once

#include "common/BillEditor.h"
#include "lists/ReportColumnInfo.h"

#include <vector>

class CMyReport;
class ReportRecord;

// A bill editor whose product lines stand in one editable grid with a saved column layout (the
// delivery and purchase bills): the form is filled when it first shows, and the grid's column
// layout is saved when it closes.
class CLineBillEditor : public CBillEditor
{
    Q_OBJECT

public:
    CLineBillEditor(int kind, const QString& iniName, const QString& numberPrefix, QWidget* parent = nullptr);
    ~CLineBillEditor() override;

    // Fills the form from the members the caller set; runs once, before the editor first shows.
    virtual void OnInitDialog() = 0;
    // A click on a line cell's button (the unit of a line).
    virtual void OnUnitButton(ReportRecord* record, int itemIndex) = 0;
    // A unit name typed into a line's unit cell: the line takes the product's unit of that name
    // with its ratio, or the unit is refused with its message (TakeTypedUnit).
    virtual void OnUnitTyped(ReportRecord* record, int itemIndex, const QString& text) = 0;
    // The totals again after a line changed.
    virtual void RecalcTotals() = 0;

    CMyReport* lineGrid = nullptr;
    std::vector<ReportColumnInfo> lineColumns;

protected:
    // The line grid, made where the form wants it (its place among the controls is their tab order):
    // editable, one line selected at a time, its unit buttons and changed lines reported here.
    CMyReport* MakeLineGrid();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    bool m_initialised = false;
};
