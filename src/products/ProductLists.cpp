/*
 * Small helpers for lists: they build column definitions, resolve layout file paths, set up a
 * list's columns and format a picker's date.
 */
#include "products/ProductLists.h"

#include "lists/MyReport.h"
#include "platform/AppPaths.h"

#include <QDateEdit>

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

QString ListLayoutPath(const char* iniName)
{
    return ConfigPath(QLatin1String(iniName));
}

std::vector<ReportColumnInfo> SetUpListColumns(CMyReport* list, std::vector<ReportColumnInfo> columns)
{
    // The saved layout is loaded first and applied last, once the columns exist; the returned
    // definitions are the ones to keep.
    list->LoadColumnLayout();
    list->RebuildColumns(columns);
    return list->ApplyColumnLayout(std::move(columns));
}

QString PickerDayText(const QDateEdit* picker)
{
    return picker->date().toString(QStringLiteral("yyyy-MM-dd"));
}
