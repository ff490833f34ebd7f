#pragma once

#include "data/Money.h"
#include "data/ProductRows.h"

#include <QString>

// The price (or cost) a new bill line takes from its product is the product's stored price as the
// line shows it (PriceAsShown, data/Money.h), so that what the line works out agrees with what the
// user sees on it. A product at 60.125 starts a line at 60.13, and three of them make 180.39.
// Every bill that starts a line from a chosen product takes its prices through it.

// What a bill line takes from the product chosen for it: its names, unit, twelve own fields (the
// line's twelve, in order, in `ownFields`), picture and units, then one unit at the declared price
// as shown, full price, tax included. Orders and quotations start their lines this way.
template <class Line>
void StartLineFromProduct(Line& l, const ProductInfo& p, QString* const (&ownFields)[12])
{
    l.productid = p.productid;
    l.productname = p.productname;
    l.productno = p.productno;
    l.specs = p.specs;
    l.producttype = p.producttype;
    l.unit = p.unit;
    const QString* productFields[] = {&p.selfdef0, &p.selfdef1, &p.selfdef2,  &p.selfdef3,
                                      &p.selfdef4, &p.selfdef5, &p.selfdef6,  &p.selfdef7,
                                      &p.selfdef8, &p.selfdef9, &p.selfdef10, &p.selfdef11};
    for (int i = 0; i < 12; ++i)
        *ownFields[i] = *productFields[i];
    l.picpath = p.productpic;
    l.unitid = p.unitid;
    l.multunit = p.multunit;
    l.multspecs = p.multspecs;
    l.unitpercent = 1.0;
    l.num = 1.0;
    l.discount = 100.0;
    l.includetax = 1;
    l.perprice = PriceAsShown(p.declareprice);
}

// A line started from the product as above, at the product's cost price as shown: what is bought
// from a supplier or sent out (purchase and delivery lines, with their own fields selfdef0 …
// selfdef11).
template <class Line> Line StartLineAtCostPrice(const ProductInfo& p)
{
    Line l;
    QString* const own[12] = {&l.selfdef0, &l.selfdef1, &l.selfdef2, &l.selfdef3, &l.selfdef4,  &l.selfdef5,
                              &l.selfdef6, &l.selfdef7, &l.selfdef8, &l.selfdef9, &l.selfdef10, &l.selfdef11};
    StartLineFromProduct(l, p, own);
    l.perprice = PriceAsShown(p.costprice);
    return l;
}
