#include "data/Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {
const SchemaTable kTables[] = {
#include "data/SchemaTables.inc"
#include "data/SchemaTables2.inc"
#include "data/SchemaTables3.inc"
};
// A text that starts with a day of the stored form "yyyy-MM-dd" (StoredDayGlob), and one merely
// shaped like it (StoredShapeGlob): '?' costs the engine less than a class of digits.
#define PELTO_STORED_DAY_GLOB u"glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"
#define PELTO_STORED_SHAPE_GLOB u"glob '\?\?\?\?-\?\?-[0-9][0-9]*'"
// The customer lists select by owner and add time and sort by company name; the product
// chooser and the catalogue list the products of one folder. A period of add times finds the
// few add times not of the stored form through the second index on the column
// (DayRangeCondition), which holds only them. An order's 已收 is read from its receipts
// (OrderReceivedSql), found by the order they name.
const char16_t* const kIndexes[] = {
    u"create index if not exists customers_seller on customers(seller)",
    u"create index if not exists customers_addtime on customers(addtime)",
    u"create index if not exists customers_addtime_odd on customers(addtime) where addtime "
    u"not " PELTO_STORED_SHAPE_GLOB,
    u"create index if not exists customers_companyname on customers(companyname)",
    u"create index if not exists product_productcontent on product(productcontent)",
    u"create index if not exists yingshourecord_tradeid on yingshourecord(tradeid)",
};
// A returned line keeps the unit it was sold in: unitpercent base units per unit (1 for the lines
// of older files, which knew no other).
const SchemaAddedColumn kAddedColumns[] = {
    {u"returnproduct", u"unitpercent",
     u"alter table returnproduct add column unitpercent float not null default 1"},
    // A stored file keeps the server folder it went to, whatever its category is renamed to.
    {u"filemanage", u"serverfolder",
     u"alter table filemanage add column serverfolder varchar(200) not null default ''"},
};
} // namespace

QString StoredDayGlob()
{
    return QString::fromUtf16(PELTO_STORED_DAY_GLOB);
}

QString StoredShapeGlob()
{
    return QString::fromUtf16(PELTO_STORED_SHAPE_GLOB);
}
#undef PELTO_STORED_DAY_GLOB
#undef PELTO_STORED_SHAPE_GLOB

std::span<const SchemaAddedColumn> SchemaAddedColumns()
{
    return kAddedColumns;
}

std::span<const char16_t* const> SchemaIndexes()
{
    return kIndexes;
}

std::span<const SchemaTable> SchemaTables()
{
    return kTables;
}

QStringList SchemaColumns(const QString& table)
{
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> all;
        for (const SchemaTable& t : kTables) {
            const QString sql = QString::fromUtf16(t.createSql);
            const int open = sql.indexOf(QLatin1Char('('));
            QStringList names;
            for (const QString& def : sql.mid(open + 1).split(QStringLiteral(", ")))
                names.append(def.trimmed().section(QLatin1Char(' '), 0, 0));
            all.insert(QString::fromUtf16(t.name), names);
        }
        return all;
    }();
    return columns.value(table);
}

bool IsSchemaColumn(const QString& table, const QString& column)
{
    return SchemaColumns(table).contains(column, Qt::CaseInsensitive);
}
