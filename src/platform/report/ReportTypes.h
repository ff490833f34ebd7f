#pragma once

#include <QColor>
#include <QString>

class ReportColumn;
class ReportControl;
class ReportRecord;
class ReportRecordItem;

// What the cell being drawn is: handed to the metrics hooks of the record and of the control.
// For a group row `record`, `item` and `column` are null and `groupCaption` holds its caption.
struct ReportDrawArgs
{
    ReportControl* control = nullptr;
    ReportRecord* record = nullptr;
    ReportColumn* column = nullptr;
    ReportRecordItem* item = nullptr;
    bool groupRow = false;
    QString groupCaption;
    int displayRow = 0; // row number from the top of the list (odd rows are striped)
};

// How a cell is drawn. Hooks change what they want and leave the rest; invalid colours mean
// "the list's default".
struct ReportItemMetrics
{
    QColor foreground;
    QColor background;
    bool bold = false;
};

// The cell whose in-place edit just ended, for the items' edit hook.
struct ReportEditArgs
{
    ReportControl* control = nullptr;
    ReportRecord* record = nullptr;
    ReportColumn* column = nullptr;
    ReportRecordItem* item = nullptr;
};

// A button drawn inside a cell at its right edge ("..." by default). Pressing it reaches the
// owner as ReportControl::itemButtonClicked.
struct ReportItemButton
{
    QString caption;
    int width = 22;
};
