#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class CMessageRecord;

// One active filter of a list column, set through the column header's "过滤" menu. A list
// keeps at most one per column, in the order set; all of them apply together to the rows of
// the last load, without a new query.
struct ColumnFilterInfo
{
    int kind = 0; // 0 text contains, 1 value is one of a list, 2 date range, 3 number range
    double minValue = 0;
    double maxValue = 0;
    QDateTime fromDate;
    QDateTime toDate;
    QString text;
    QStringList values;
    QString caption;
    QString extraText;
    int column = 0; // the list column's item index: the identity of the filter
    QString description;
    int fromOn = 0;
    int toOn = 0;
    int minOn = 0;
    int maxOn = 0;
};

// A text filter: rows whose cell contains the text (letter case counts).
ColumnFilterInfo MakeTextColumnFilter(int column, const QString& caption, const QString& text);
// A value filter: rows whose cell equals one of the values (ignoring case); none ticked: no row.
ColumnFilterInfo MakeValueColumnFilter(int column, const QString& caption, const QStringList& values);
// A date filter from the two "%Y-%m-%d" texts of the date dialog; a text that is no date is
// taken as today.
ColumnFilterInfo MakeDateColumnFilter(int column, const QString& caption, bool fromOn,
                                      const QString& fromText, bool toOn, const QString& toText);

// Replaces the column's filter, or appends it.
void SetColumnFilter(std::vector<ColumnFilterInfo>* filters, const ColumnFilterInfo& filter);
// Drops the column's filter; false when it had none.
bool DropColumnFilter(std::vector<ColumnFilterInfo>* filters, int column);

// Whether the record passes one filter / every filter.
bool PassesColumnFilter(const CMessageRecord& record, const ColumnFilterInfo& filter);
bool PassesColumnFilters(const CMessageRecord& record, const std::vector<ColumnFilterInfo>& filters);
// The descriptions of the filters, in order: what the count line adds.
QString ColumnFiltersDescription(const std::vector<ColumnFilterInfo>& filters);
