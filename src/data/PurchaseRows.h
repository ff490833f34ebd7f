#pragma once

#include <QString>

// Rows of purchases and suppliers.

// One purchase row.
struct PurchaseInfo
{
    int purchaseid = 0;
    int customerid = 0; // the supplier's id
    QString supplier;
    QString contactor;
    QString phone;
    QString fax;
    int purchasenum = 0;
    double purchaseacc = 0.0;
    QString purchasetime;
    int purchasestatus = 0; // 0 executing, 1 under audit, 2 finished
    QString donetime;
    QString purchasepersion;
    QString addpersion;
    QString summary;
    int haspaid = 0;
    double needpay = 0.0;
    QString purchasetilte;
    QString purchaseno;
    QString instoragename;
    int needinstorage = 0; // 0 stocked in, 1 not stocked in, 2 partly stocked in
    int asscustomerid = 0;
    int asstradeid = 0;
    QString asscustomername;
    QString asstradeno;
    int purchasetype = 0;
    double returnpurchasemoney = 0.0;
};

// One purchaseproduct row (a purchase line).
struct PurchaseProductInfo
{
    int purchaseproductid = 0;
    int purchaseid = 0;
    int customerid = 0;
    QString productno;
    QString productname;
    QString specs;
    QString producttype;
    QString unit;
    double perprice = 0.0;
    double num = 0.0;
    double discount = 0.0; // percent
    double totalprice = 0.0;
    int includetax = 0;
    QString summary;
    int productid = 0;
    double innum = 0.0;
    double uninnum = 0.0;
    QString purchasepersion;
    QString purchasetitle;
    QString purchaseno;
    QString supplier;
    QString purchasetime;
    QString selfdef0;
    QString selfdef1;
    QString selfdef2;
    QString selfdef3;
    QString selfdef4;
    QString selfdef5;
    QString selfdef6;
    QString selfdef7;
    QString selfdef8;
    QString selfdef9;  // date
    QString selfdef10; // date
    QString selfdef11; // date
    QString picpath;
    int unitid = 0;
    int multunit = 0;
    int multspecs = 0;
    double unitpercent = 1.0;
    int type = 0;
    double returnnum = 0.0;
    double returnperprice = 0.0;
    double returndiscount = 0.0;
    double returntotalprice = 0.0;
};

// One supplyproduct row (a product a supplier supplies).
struct SupplyProductInfo
{
    int supplyproductid = 0;
    int productid = 0;
    int supplyerid = 0;
    QString supplyer;
    QString contactor;
    QString phone;
    QString productname;
    QString productspecs;
    QString producttype;
    QString productno;
    double supplycostprice = 0.0;
    double sellprice = 0.0;
    QString otherinfo;
    QString summary;
};

// One suppliertable row with two computed totals.
struct SupplierInfo
{
    int suppliertabletid = 0;
    QString suppliercomp;
    QString contactorname;
    QString contactorphone;
    QString addr;
    QString fax;
    QString supplyproduct;
    QString legagent;
    QString legagentphone;
    QString establishtime;
    QString taxno;
    QString regno;
    QString bankacc;
    QString bankname;
    QString ownpersion;
    QString addpersion;
    QString summary;
    double totalacc = 0.0;     // sum of the supplier's purchaseacc
    double totalneedpay = 0.0; // sum of the supplier's needpay
};
