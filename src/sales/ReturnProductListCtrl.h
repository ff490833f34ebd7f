#pragma once

#include "lists/ReportColumnInfo.h"
#include "lists/SheetListCtrl.h"

#include <QString>

#include <functional>
#include <vector>

// The returned lines' grid: cells are edited in place with a line editor (double click or F2),
// every finished edit is checked by the owner, and the column layout lives in the owner's INI
// file (sections Column, ColumnOrder, ColumnWidth, ColumnShow; at most 100 entries each).
class CReturnProductListCtrl : public CSheetListCtrl
{
    Q_OBJECT

public:
    explicit CReturnProductListCtrl(QWidget* parent = nullptr);

    QString iniPath;
    // (line, column, text), the line the edited row shows: true accepts the text, false keeps
    // the cell as it was.
    std::function<bool(int, int, const QString&)> checkEdit;
    // Columns whose cells open no editor for now (the goods of a bill taken in).
    std::function<bool(int column)> isColumnLocked;

    // One column per definition, in order, then the saved layout: order, widths and shown flags
    // (a definition marked to stay hidden stays hidden; a shown column narrower than 11 gets 100).
    void SetupColumns(const std::vector<ReportColumnInfo>& definitions);
    // Writes order, widths and the definitions' shown flags.
    void SaveColumnLayout(const std::vector<ReportColumnInfo>& definitions);

    int QueryEditOnClick(int row, int column, bool doubleClick) override;
    QWidget* CreateCellEditor(int row, int column) override;
    bool CommitCellEdit(int row, int column, QWidget* editor, const QString& text) override;
};
