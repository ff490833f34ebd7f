#pragma once

#include "data/RowTable.h"

// Column lists that several row tables share (RowTables.cpp, RowTablesSales.cpp, RowTablesStock.cpp).

// A line keeps its own copy of the product it was made for: every line table holds these.
template <class Row> ColumnList<Row> ProductSnapshotColumns()
{
    return {BIND_COLUMN(productid),  BIND_COLUMN(productno),   BIND_COLUMN(productname),
            BIND_COLUMN(specs),      BIND_COLUMN(producttype), BIND_COLUMN(unit),
            BIND_COLUMN(perprice),   BIND_EXACT(num),          BIND_EXACT(discount),
            BIND_COLUMN(totalprice), BIND_COLUMN(includetax),  BIND_COLUMN(summary)};
}

// The picture and the unit a line was counted in (unitpercent base units per unit).
template <class Row> ColumnList<Row> ProductUnitColumns()
{
    return {BIND_COLUMN(picpath), BIND_COLUMN(unitid), BIND_COLUMN(multunit), BIND_COLUMN(multspecs),
            BIND_EXACT(unitpercent)};
}

// What came back of an order, delivery or purchase line.
template <class Row> ColumnList<Row> LineReturnColumns()
{
    return {BIND_COLUMN(type), BIND_EXACT(returnnum), BIND_COLUMN(returnperprice), BIND_EXACT(returndiscount),
            BIND_COLUMN(returntotalprice)};
}

// The user-defined fields selfdef0 to selfdef7, and to selfdef11.
template <class Row> ColumnList<Row> SelfDef8Columns()
{
    return {BIND_COLUMN(selfdef0), BIND_COLUMN(selfdef1), BIND_COLUMN(selfdef2), BIND_COLUMN(selfdef3),
            BIND_COLUMN(selfdef4), BIND_COLUMN(selfdef5), BIND_COLUMN(selfdef6), BIND_COLUMN(selfdef7)};
}

template <class Row> ColumnList<Row> SelfDef12Columns()
{
    return JoinColumns(SelfDef8Columns<Row>(),
                       ColumnList<Row>{BIND_COLUMN(selfdef8), BIND_COLUMN(selfdef9), BIND_COLUMN(selfdef10),
                                       BIND_COLUMN(selfdef11)});
}
