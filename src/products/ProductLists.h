#pragma once

#include "common/DatePicker.h"

#include "lists/ReportColumnInfo.h"

#include <QString>

#include <vector>

class CMyReport;
class QDateEdit;
class QWidget;

// One column definition of the product windows' lists (width 100 unless told).
ReportColumnInfo ListColumn(const char* field, const QString& caption, int itemIndex, int shown = 1,
                            int width = 100);

// The layout file of a list in the config folder.
QString ListLayoutPath(const char* iniName);

// Makes the list's columns and applies its saved layout (when it has a layout file); the
// definitions with the layout applied.
std::vector<ReportColumnInfo> SetUpListColumns(CMyReport* list, std::vector<ReportColumnInfo> columns);

// The picker's day as stored ("yyyy-MM-dd").
QString PickerDayText(const QDateEdit* picker);
