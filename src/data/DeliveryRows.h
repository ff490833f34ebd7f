#pragma once

#include <QString>

// Rows of deliveries and after-sales.

// One delivery row (a delivery bill).
struct DeliveryInfo
{
    int deliveryid = 0;
    int customerid = 0;
    int tradeid = 0;
    QString expresscompname;
    QString fax;
    QString deliveryphone;
    QString recvname;
    QString recvaddr;
    QString contactorname;
    QString contactorphone;
    QString deliverypersion;
    QString deliverytime;
    QString deliverno;
    double fees = 0.0;
    QString arrivetime;
    QString summary;
    QString deliverymethod;
    QString sendno;
    QString addpersion;
    double deliveryproductvalue = 0.0;
    double deliveryproductnum = 0.0;
    QString expectarrivetime;
    QString asstradetitle;
    QString expectdeliverytime;
};

// One deliveryproduct row (a delivered line).
struct DeliveryProductInfo
{
    int deliveryproductid = 0;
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
    int deliveryid = 0;
    // Carried with the line, never stored: zero when a line is made, and the quantity of the
    // order line the delivery line was made from.
    double reservedNum = 0.0;
    double orderedNum = 0.0;
    QString compname;
    QString contactorname;
    QString deliverytime;
    QString asstrade;
    QString deliverypersion;
    QString arrivetime;
    int isarrived = 0;
    QString expressno;
    QString comphone;
    QString sellorpersion;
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
    QString expectdeliverytime;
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

// One expresscomp row (an express company that carries deliveries).
struct ExpressInfo
{
    int expressid = 0;
    QString expresscompname;
    QString contactorname;
    QString contactorphone;
    QString expressprice;
    QString summary;
};

// One aftermarket row (an after-sales complaint).
struct AfterMarketInfo
{
    int aftermarketid = 0;
    int customerid = 0;
    QString contactorname;
    QString compname;
    QString donepers;
    QString type;
    QString status;
    QString time;
    int mergedep = 0;
    QString member;
    QString reason;
    QString donesuggest;
    QString doneresult;
    QString summary;
};

// One aftersellreturnplan row (a planned return visit).
struct AfterSellPlanInfo
{
    int aftersellreturnplanid = 0;
    int customerid = 0;
    int tradeid = 0;
    QString contactorname;
    QString compname;
    QString phone;
    QString plantime;
    QString addtime;
    int status = 0;
    QString addpersion;
    QString appointpersion;
    QString summary;
};

// One aftersellreturn row (a return visit made).
struct AfterSellReturnInfo
{
    int aftersellreturnid = 0;
    int customerid = 0;
    int tradeid = 0;
    QString contactorname;
    QString compname;
    QString phone;
    QString addr;
    QString productprotect;
    QString productpacket;
    QString productstais;
    QString delevery;
    QString service;
    QString question;
    QString customersuggest;
    QString compsuggest;
    QString summary;
    QString addpersion;
    QString returntime;
    int nextcontact = 0;
    QString nextcontacttime;
};
