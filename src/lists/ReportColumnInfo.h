#pragma once

#include <QString>

class ReportColumn;

// One column definition an owner hands to CMyReport: entry i describes the i-th column created,
// which shows the cell itemIndex of the row record (usually i). A plain value.
struct ReportColumnInfo
{
    int width = 100;                // replaced by a saved width
    QString caption;                // header text, set on the column when the layout is applied
    QString fieldName;              // the database column the owner shows here; the list does not read it
    int itemIndex = -1;             // the record cell the column shows; -1: the entry's position
    int ownerIndex = -1;            // the owner's; the list does not read it
    int shown = 1;                  // 1 shown, 0 hidden
    int ownerFlag = 0;              // the owner's; the list does not read it
    ReportColumn* column = nullptr; // bound by ApplyColumnLayout
    // The owner's catalogue values; the list does not read them. The column settings dialog
    // keeps the in-place editing flag of a column in columnType.
    int columnType = 0;
    int inStorageFill = 0;
    int ownerValue = 0;
    int keepShown = 0; // nonzero: a saved "hidden" never hides this column
};
