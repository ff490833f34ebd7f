#pragma once

#include <QString>

// Rows of the product tables.

// One product row.
struct ProductInfo
{
    int productid = 0;
    int selected = 0; // the product chooser's tick; no column
    QString productname;
    QString unit;
    double costprice = 0.0;
    double declareprice = 0.0;
    int remindmin = 0;
    double minnum = 0.0;
    int remindmax = 0;
    double maxnum = 0.0;
    int productcontent = 0;
    QString selfdef0;
    QString selfdef1;
    QString selfdef2;
    QString selfdef3;
    QString selfdef4;
    QString selfdef5;
    QString selfdef6;
    QString selfdef7;
    QString selfdef8;
    QString selfdef9;
    QString selfdef10;
    QString selfdef11;
    QString productno;
    QString specs;
    QString producttype;
    double curstoragenum = 0.0; // running stock total over all storages
    int isused = 0;             // 0 not on sale, 1 on sale
    QString productpic;
    int unitid = 0;
    int multunit = 0;
    int multprice = 0;
    int multspecs = 0;
    int usedstorage = 0;
};

// The instoragefill flags of the product columns productname, productno, specs, producttype
// and selfdef0 to selfdef11, in that order.
struct ProductColumnFlags
{
    int productname = 0;
    int productno = 0;
    int specs = 0;
    int producttype = 0;
    int selfdef0 = 0;
    int selfdef1 = 0;
    int selfdef2 = 0;
    int selfdef3 = 0;
    int selfdef4 = 0;
    int selfdef5 = 0;
    int selfdef6 = 0;
    int selfdef7 = 0;
    int selfdef8 = 0;
    int selfdef9 = 0;
    int selfdef10 = 0;
    int selfdef11 = 0;
};

// One productunit row.
struct ProductUnitInfo
{
    int productunitid = 0;
    int groupnameid = 0;
    int isbaseunit = 0;
    double unitpercent = 0.0;
    QString groupname;
    QString unit;
    QString baseunit;
};

// One stepprice row: a named selling price of a product besides its list price.
struct StepPriceInfo
{
    int steppriceid = 0;
    int type = 0;      // always 0 in this program
    QString typeName;  // column typename; always empty in this program
    int productid = 0; // 0 while the product is not stored
    double price = 0.0;
    QString pricename;
};

// One ProductContent row: a folder of the product catalogue. The tree is linked by name: a
// folder's children are the rows whose parentname is its contentname.
struct ProductContentInfo
{
    int productcontentid = 0;
    QString contentname;
    QString parentname; // empty for a top-level folder
};

// One storage's stock of a product.
struct ProductStockInfo
{
    double curnum = 0.0; // the stock of the product in that storage
    QString storagename;
};
