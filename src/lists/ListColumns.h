#pragma once

#include "lists/ReportColumnInfo.h"

#include <QString>

#include <functional>

#include <initializer_list>
#include <vector>

class CMyReport;

// Column definitions of the report lists.

// One definition: the database field it shows, its caption, the record cell, shown flag and
// width (100 unless told).
ReportColumnInfo ListColumn(const char* field, const QString& caption, int itemIndex, int shown = 1,
                            int width = 100);

// One shown definition per caption, cell i for caption i, without field names.
std::vector<ReportColumnInfo> CaptionColumns(std::initializer_list<const char16_t*> captions);

// Makes the list's columns and applies its saved layout (read from its layout file first); the
// definitions with the layout applied.
std::vector<ReportColumnInfo> SetUpListColumns(CMyReport* list, std::vector<ReportColumnInfo> columns);

// A product catalogue column that a bill line shows as one of its own fields under a fixed
// caption, always shown (e.g. the cost price column stands for the line's quantity "数目").
struct LineColumnStandIn
{
    const char* productColumn;
    QString caption;
    const char* lineField;
};

// The columns of a bill's product lines from the product catalogue (the built-in one when none
// is stored): each catalogue column the line has a cell for (cellOf gives -1 for none), less the
// skipped ones, with the stand-ins put in their product column's place.
std::vector<ReportColumnInfo> ProductLineColumns(std::initializer_list<const char*> skipped,
                                                 std::initializer_list<LineColumnStandIn> standIns,
                                                 const std::function<int(const QString&)>& cellOf);

// A cellOf for ProductLineColumns: the cell of a product catalogue column in a bill line row whose
// cells are the product's name, number, specs, kind and unit, then `standIns` cells for the
// catalogue columns that stand in for the line's own fields (costprice, declareprice, isused and,
// with four, remindmin), then selfdef0 to selfdef11; -1 for a column the row has no cell for.
int BillLineCellOf(const QString& dbname, int standIns);

// The columns of a list of bill lines beside their bills: one column per caption (cells 0, 1, …),
// then the product catalogue's name, number, specs, kind, unit and selfdef0 to selfdef11 columns
// as the catalogue names and shows them (the built-in one when none is stored), then "备注".
std::vector<ReportColumnInfo> LineDetailColumns(std::initializer_list<const char16_t*> captions);
