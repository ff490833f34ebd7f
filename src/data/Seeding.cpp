/*
 * Fills settings tables that are still empty with their default rows. A fixed list pairs each
 * table with the function that inserts its defaults, and SeedConfigTables walks that list inside
 * one transaction. The functions share one convention: zero means failure and ends the walk before
 * the commit.
 */
#include "data/Seeding.h"

#include "data/DefaultRows.h"
#include "data/RowIo.h"

using rowio::HasRows;
using rowio::InsertRowReturningId;

QString DefaultCategoryName()
{
    return QStringLiteral("默认分类");
}

QString DefaultStorageName()
{
    return QStringLiteral("默认仓库");
}

namespace {
// Turns the id of the new row into the step convention: an id above 0 becomes 1, anything else 0.
int SeedDefaultCategory()
{
    return InsertRowReturningId(QStringLiteral("ProductContent"),
                                {{u"contentname", DefaultCategoryName()}, {u"parentname", QString()}}) > 0
               ? 1
               : 0;
}

int SeedDefaultStorage()
{
    return InsertRowReturningId(QStringLiteral("storage"), {{u"storagename", DefaultStorageName()}}) > 0 ? 1
                                                                                                         : 0;
}
} // namespace

int SeedConfigTables()
{
    struct Step
    {
        const char16_t* table;
        int (*seed)();
    };
    static constexpr Step kSteps[] = {
        {u"listctrlcolumns", SeedListCtrlColumns},
        {u"tradecolumns", SeedTradeColumns},
        {u"ProductContent", SeedDefaultCategory},
        {u"productcolumn", SeedProductColumns},
        {u"storage", SeedDefaultStorage},
        {u"treeparametes", SeedTreeParameters},
        {u"declarecontactcolumn", SeedDeclareContactColumns},
        {u"contactrecordcolumn", SeedContactRecordColumns},
        {u"gloabset", SeedGloabset},
        {u"tradeproductcolumn", SeedTradeProductColumns},
    };
    DbTransaction transaction;
    if (!transaction.ok())
        return 0;
    for (const Step& step : kSteps) {
        // HasRows gives false both for an empty table and for a failed query, so ok tells the two
        // apart.
        bool ok = false;
        if (HasRows(QString::fromUtf16(step.table), &ok))
            continue;
        // The check result is tested first, so a table that could not be read is never seeded.
        // Returning here skips Commit.
        if (!ok || step.seed() == 0)
            return 0;
    }
    return transaction.Commit() ? 1 : 0;
}
