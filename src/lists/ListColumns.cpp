#include "lists/ListColumns.h"

#include "lists/MyReport.h"

ReportColumnInfo ListColumn(const char* field, const QString& caption, int itemIndex, int shown, int width)
{
    ReportColumnInfo c;
    c.fieldName = QLatin1String(field);
    c.caption = caption;
    c.itemIndex = itemIndex;
    c.shown = shown;
    c.width = width;
    return c;
}

std::vector<ReportColumnInfo> CaptionColumns(std::initializer_list<const char16_t*> captions)
{
    std::vector<ReportColumnInfo> columns;
    for (const char16_t* caption : captions) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        c.itemIndex = static_cast<int>(columns.size());
        columns.push_back(c);
    }
    return columns;
}

std::vector<ReportColumnInfo> SetUpListColumns(CMyReport* list, std::vector<ReportColumnInfo> columns)
{
    list->LoadColumnLayout();
    list->RebuildColumns(columns);
    return list->ApplyColumnLayout(std::move(columns));
}
