/*
 * Builds the column definitions that report lists are made from and applies them to a list. A
 * definition's itemIndex names the record cell it reads, so the product builders take it from
 * BillLineCellOf or from the caller's cellOf, which must match how the rows are filled. Captions
 * and shown flags of product columns come from the stored catalogue, or from the built-in one when
 * the stored one is empty.
 */
#include "lists/ListColumns.h"

#include "data/Catalogues.h"
#include "lists/MyReport.h"

#include <algorithm>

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
    // Must run before the next line, which moves the definitions away. The caller should go on
    // with the returned vector, as that one has the layout applied.
    list->RebuildColumns(columns);
    return list->ApplyColumnLayout(std::move(columns));
}

std::vector<ReportColumnInfo> ProductLineColumns(std::initializer_list<const char*> skipped,
                                                 std::initializer_list<LineColumnStandIn> standIns,
                                                 const std::function<int(const QString&)>& cellOf)
{
    std::vector<ColumnFieldInfo> catalogue = LoadProductColumns();
    if (catalogue.empty())
        catalogue = BuildProductColumns();
    std::vector<ReportColumnInfo> defs;
    for (const ColumnFieldInfo& c : catalogue) {
        const QString db = c.dbname.toLower();
        const int cell = cellOf(db);
        if (cell < 0 || std::any_of(skipped.begin(), skipped.end(),
                                    [&db](const char* s) { return db == QLatin1String(s); }))
            continue;
        ReportColumnInfo d;
        d.itemIndex = cell;
        d.columnType = c.columntype;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        for (const LineColumnStandIn& standIn : standIns) {
            if (db != QLatin1String(standIn.productColumn))
                continue;
            d.caption = standIn.caption;
            d.fieldName = QString::fromLatin1(standIn.lineField);
            d.shown = 1;
            d.keepShown = 1;
        }
        defs.push_back(d);
    }
    return defs;
}

int BillLineCellOf(const QString& dbname, int standIns)
{
    static const char* const kLeading[] = {"productname", "productno",    "specs",  "producttype", "unit",
                                           "costprice",   "declareprice", "isused", "remindmin"};
    const int leading = 5 + std::clamp(standIns, 0, 4);
    const QString name = dbname.toLower();
    for (int i = 0; i < leading; ++i)
        if (name == QLatin1String(kLeading[i]))
            return i;
    for (int i = 0; i < 12; ++i)
        if (name == QStringLiteral("selfdef%1").arg(i))
            return leading + i;
    return -1;
}

std::vector<ReportColumnInfo> LineDetailColumns(std::initializer_list<const char16_t*> captions)
{
    std::vector<ReportColumnInfo> columns = CaptionColumns(captions);
    const int first = static_cast<int>(columns.size());
    std::vector<ColumnFieldInfo> catalogue = LoadProductColumns();
    if (catalogue.empty())
        catalogue = BuildProductColumns();
    for (const ColumnFieldInfo& f : catalogue) {
        // the product's five named cells, then its twelve own fields
        const int cell = BillLineCellOf(f.dbname, 0);
        if (cell < 0)
            continue;
        ReportColumnInfo c;
        c.caption = f.caption;
        c.fieldName = f.dbname;
        c.shown = f.isshow;
        c.itemIndex = first + cell;
        columns.push_back(c);
    }
    ReportColumnInfo summary;
    summary.caption = QStringLiteral("备注");
    summary.fieldName = QStringLiteral("summary");
    // The cell is fixed by the row's layout, not by how many columns the catalogue gave. With 3
    // captions the product name is cell 3, selfdef0 cell 8 and this one cell 20.
    summary.itemIndex = first + 5 + 12;
    columns.push_back(summary);
    return columns;
}
