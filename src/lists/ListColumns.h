#pragma once

#include "lists/ReportColumnInfo.h"

#include <QString>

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
