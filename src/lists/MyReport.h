#pragma once

#include "lists/ReportColumnInfo.h"
#include "platform/report/ReportControl.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The list of the whole system: a report list with one way of making columns and one look for
// every list, a column layout (order, widths, shown columns) saved per owner in an INI file,
// word wrap, Enter moving the editor to the row below, check-all requests from the header,
// header filter requests passed on to the owner, and today's group row drawn red.
//
// Owner's order: set iniPath; LoadColumnLayout(); build one ReportColumnInfo per column
// (caption, fieldName, itemIndex = position, width/shown/keepShown where not the default);
// RebuildColumns(infos); infos = ApplyColumnLayout(infos); add records and Populate(); on
// close SaveColumnLayout(infos).
class CMyReport : public ReportControl
{
    Q_OBJECT

public:
    explicit CMyReport(QWidget* parent = nullptr);
    ~CMyReport() override;

    // Full path of the owner's layout file; empty: nothing is read or saved.
    QString iniPath;

    // Reads the saved layout ([Column] colcount, [ColumnOrder] col%d, [ColumnWidth] colwd%d,
    // [ColumnShow] colshowcount and colshow%d); before the columns are made.
    void LoadColumnLayout();
    // Replaces every column by one per entry (showing the cell the entry's itemIndex names, its
    // position when the entry has none; the entry's caption, width 100, resizable, sortable,
    // visible) and sets the common look.
    void RebuildColumns(std::vector<ReportColumnInfo> infos);
    // Whether the columns RebuildColumns makes from now on are editable (they are unless set
    // otherwise); a list that edits nothing in place and has no check box says so.
    void SetColumnsEditable(bool on) { m_columnsEditable = on; }
    // Applies the saved widths (by display position), shown flags (by creation position) and
    // order; binds each entry to its column; repopulates; returns the updated entries.
    std::vector<ReportColumnInfo> ApplyColumnLayout(std::vector<ReportColumnInfo> infos);
    // Writes the current order, widths and the entries' shown flags to iniPath.
    void SaveColumnLayout(std::vector<ReportColumnInfo> infos);
    // Word wrap of every column on or off (rows grow to fit when on).
    void SetWordWrap(bool on);

    // Group rows whose caption begins with today's date ("%Y-%m-%d") are drawn red; other rows
    // go to the list's default hook.
    void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) override;

    // Starts editing the record shown on the row below `record`'s, in the same column, as every
    // grid moves down the screen, however the rows are sorted (the Enter key of the in-place
    // editor ends up here). Nothing below the last row.
    void EditNextRow(ReportRecord* record, ReportColumn* column);
    // Tick or untick the first cell of every record, filtered ones included; no redraw.
    void CheckAllRows();
    void UncheckAllRows();
    // A filter request from the header at (x, y) of this widget: passed on as reportHeaderFilter.
    void ForwardHeaderFilter(int x, int y);
    // Whether the bill's lines keep their money with `line` as its cells show it now, a number
    // typed into it included (lists/BillLineMoney.h): the bill's editor says, giving the message
    // that refuses the line when they do not, and a bill-line cell (CBillLineNumberItem) takes the
    // number only when there is none. Without an editor's rule every line keeps it.
    using BillLineRule = std::function<std::optional<QString>(const ReportRecord* line)>;
    void SetBillLineRule(BillLineRule refusal) { m_billLineRule = std::move(refusal); }
    std::optional<QString> BillLineRefusal(const ReportRecord* line) const
    {
        return m_billLineRule ? m_billLineRule(line) : std::nullopt;
    }
    // Reported by the bill-line cells after they recomputed their line.
    void NotifyBillLineChanged();
    // Reported by a bill line's unit cell (CBillLineUnitItem) when a unit name was typed into it.
    void NotifyUnitTyped(ReportRecord* record, int itemIndex, const QString& text);

    const std::vector<ReportColumnInfo>& GetColumnInfos() const { return columnInfos; }
    const std::vector<int>& GetSavedOrder() const { return savedOrder; }

Q_SIGNALS:
    // A bill line of this list was recomputed after an edit: the owner sums the bill again.
    void billLineChanged();
    // A unit name was typed into the unit cell `itemIndex` of a bill line. The cell has not taken
    // it: the bill's editor gives the line the product's unit of that name with its ratio, or
    // refuses it, and the cell keeps its unit.
    void unitTyped(ReportRecord* record, int itemIndex, const QString& text);
    // The owner's OnReportHeaderFilter(x, y): offer the filter of the column at that point.
    void reportHeaderFilter(int x, int y);

protected:
    void OnEditEnter(ReportRecord* record, ReportColumn* column) override;

private:
    std::vector<ReportColumnInfo> columnInfos;
    std::vector<int> savedOrder;
    std::vector<int> savedWidths;
    std::vector<int> savedShown;
    int savedColumnCount = 0;
    int savedShownCount = 0;
    bool m_columnsEditable = true;
    BillLineRule m_billLineRule;
};
