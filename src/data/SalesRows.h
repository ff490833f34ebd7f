#pragma once

#include <QString>

// Rows of quotations, transactions (orders) and returns.

// One declareprice row (a quotation).
struct DeclarePriceInfo
{
    int declarepriceid = 0;
    int customerid = 0;
    QString declarepriceno;
    QString contactorname;
    QString compname;
    QString phone;
    QString customertype;
    QString declaretime;
    QString declareendtime;
    QString declarepersion;
    QString addpersion;
    QString summary;
    QString declaretitle;
    double declaretotalprice = 0.0;
};

// One declareproduct row (a quotation line).
struct DeclareProductInfo
{
    int declareproductid = 0;
    int declarepriceid = 0;
    int customerid = 0;
    int productid = 0;
    QString productno;
    QString productname;
    QString specs;
    QString producttype;
    QString unit;
    double perprice = 0.0;
    double num = 0.0;
    double discount = 0.0;
    double totalprice = 0.0;
    int includetax = 0;
    QString summary;
    QString contactorname;
    QString compname;
    QString declaretime;
    QString declarepersion;
    QString declareproductself0;
    QString declareproductself1;
    QString declareproductself2;
    QString declareproductself3;
    QString declareproductself4;
    QString declareproductself5;
    QString declareproductself6;
    QString declareproductself7;
    QString declareproductself8;
    QString declareproductself9;
    QString declareproductself10;
    QString declareproductself11;
    QString picpath;
    int unitid = 0;
    int multunit = 0;
    int multspecs = 0;
    double unitpercent = 0.0;
    QString declareno;
    QString declaretitle;
    double costprice = 0.0;
};

// One transactionlog row (an order).
struct TransactionInfo
{
    int transactionid = 0;
    int customerid = 0;
    int productcontentid = 0;
    int contactneed = 0;
    int contactstatus = 0;
    QString contactorname;
    QString compname;
    QString productname;
    QString producttable;
    double productnum = 0.0;
    QString donetime;
    QString seller;
    double integ = 0.0;
    QString processor;
    double doneprice = 0.0;
    double yingshouprice = 0.0; // still outstanding: doneprice minus areadyrecvprice
    QString selfdef0;
    QString selfdef1;
    QString selfdef2;
    QString selfdef3;
    QString selfdef4;
    QString selfdef5;
    QString selfdef6;
    QString selfdef7;
    QString compphone;
    QString summary;
    QString fax;
    QString addr;
    int aftersell = 0;
    int aftersellday = 0;
    double totalprofits = 0.0;
    int isreturn = 0;
    double returnmonery = 0.0;
    QString expectdeliverytime;
    QString area; // the customer's area, copied into the lines; no column
    QString selltitle;
    QString sellno;
    int tradestatus = 0; // 0 processing, 1 done, 2 ended
    double checkedmoney = 0.0;
    double needcheckmoney = 0.0;
    double areadyrecvprice = 0.0; // 回款金额 as stored: typed in the order editor, or its receipts' sum
    QString recordtime;
    int isdelivery = 0;
    int ispaid = 0;
    // What the order received as every window shows it (已收), computed as the row is read, never
    // stored: the sum of the cents its receipts show, or, with no receipt, areadyrecvprice as it
    // shows (OrderReceivedSql). An order made in memory holds what its editor shows.
    double received = 0.0;
};

// One transactionproduct row (an order line).
struct TransactionProductInfo
{
    int transactionproductid = 0;
    int tradeid = 0; // the transaction's id
    int customerid = 0;
    QString sellor;
    QString selltitle;
    QString sellno;
    QString compname;
    QString contactor;
    QString selltime;
    QString pricename;
    double tichengpercent = 0.0;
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
    double profits = 0.0;
    double basecost0 = 0.0;
    QString area;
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
    double selfcost0 = 0.0;
    double selfcost1 = 0.0;
    double selfcost2 = 0.0;
    double selfcost3 = 0.0;
    double selfcost4 = 0.0;
    double selfcost5 = 0.0;
    double selfrecv0 = 0.0;
    double selfrecv1 = 0.0;
    double selfrecv2 = 0.0;
    double selfrecv3 = 0.0;
    double selfrecv4 = 0.0;
    double selfrecv5 = 0.0;
};

// One returngoods row: a return bill against one order.
struct ReturnGoodsInfo
{
    int returngoodsid = 0;
    int customerid = 0;
    int tradeid = 0; // the order's transactionid
    QString contactorname;
    QString compname;
    QString compphone;
    QString compfax;
    QString sellor;
    QString returnreason;
    double returnmoney = 0.0; // the refund
    QString returnmoneymethod;
    QString returngoodsaddr;
    QString returngoodsmethod;
    QString returntime; // "%Y-%m-%d"
    QString addperson;
    QString summary;
    int returnproductstatus = 0; // 0 not yet back in stock, 1 back in stock
    QString returnno;
    QString asstrade; // the order's selltitle
};

// One returnproduct row (a returned line); its discount is in tenths (10 = full price).
struct ReturnProductInfo
{
    int returnproductid = 0;
    int returngoodid = 0;
    int tradeid = 0;
    int customerid = 0;
    QString productno;
    QString productname;
    QString specs;
    QString producttype;
    QString unit;
    double perprice = 0.0;
    double num = 0.0;
    double discount = 0.0;
    double totalprice = 0.0;
    int includetax = 0;
    QString summary;
    int productid = 0;
    QString compname;
    QString contactorname;
    QString returntime;
    QString returnpersion;
    QString asstrade;
    QString returnproductself0;
    QString returnproductself1;
    QString returnproductself2;
    QString returnproductself3;
    QString returnproductself4;
    QString returnproductself5;
    QString returnproductself6;
    QString returnproductself7;
    QString returnproductself8;
    QString returnproductself9;
    QString returnproductself10;
    QString returnproductself11;
    QString addpersion;
    double unitpercent = 1.0; // base units per unit of the line, as the order sold it
};

// A short transactionlog row: the transactions of a customer, or one transaction's title.
struct TransactionBriefInfo
{
    QString selltitle;
    QString sellno;
    int transactionid = 0;
    int customerid = 0;
    QString donetime;
    QString seller;
    double doneprice = 0.0;
    double areadyrecvprice = 0.0;
    int ispaid = 0;
    int isdelivery = 0;
};

// One declarecontactcolumn row: a configurable column of quotations and contracts.
struct ContractColumnInfo
{
    int listctrlcolumnsid = 0;
    int isshow = 1; // shown unless the catalogue says otherwise (the table's default is 0)
    QString listctrlcolumnname;
    QString databasecolumnname;
};
