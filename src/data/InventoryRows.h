#pragma once

#include <QString>

// Rows of storages, stock bills, stock movements and stock checks.

// Movement kinds of instorage.type.
enum StockMoveKind
{
    StockIn = 0,          // 入库
    StockOut = 1,         // 出库
    StockTransferIn = 2,  // 调入
    StockTransferOut = 3, // 调出
    StockBorrowIn = 4,    // 借入
    StockLendOut = 5,     // 借出
    StockPurchaseIn = 6,  // 采购入库
    StockOrderOut = 7,    // 订单出库
    StockCheckGain = 8,   // 盘盈: a stock check found more than the books hold
    StockCheckLoss = 9,   // 盘亏: a stock check found less
};

// True for the kinds whose quantity lies in innum (0, 2, 4, 6, 8).
inline bool IsStockInKind(int type)
{
    return type == StockIn || type == StockTransferIn || type == StockBorrowIn || type == StockPurchaseIn ||
           type == StockCheckGain;
}

// True for the kinds whose quantity lies in outnum (1, 3, 5, 7, 9).
inline bool IsStockOutKind(int type)
{
    return type == StockOut || type == StockTransferOut || type == StockLendOut || type == StockOrderOut ||
           type == StockCheckLoss;
}

// One instorage row: a stock-bill line or stock movement. The stock of a product in a storage
// is the sum of innum minus the sum of outnum over its lines whose isproc is 1.
struct InStorageInfo
{
    int instorageid = 0;
    int productid = 0;
    QString productname;
    QString productno;
    QString specs;
    QString producttype;
    QString storagename;
    double innum = 0.0;
    QString intime;
    QString procpersion;
    QString addpersion;
    QString summary;
    int instoragebillid = 0; // an instoragebill id for in-kinds, an outstoragebill id for out-kinds
    int type = 0;            // StockMoveKind
    int isproc = 0;          // 1 once the movement has been carried out
    QString productunit;
    QString supplierorcustomer;
    QString inproductselfdef0;
    QString inproductselfdef1;
    QString inproductselfdef2;
    QString inproductselfdef3;
    QString inproductselfdef4;
    QString inproductselfdef5;
    QString inproductselfdef6;
    QString inproductselfdef7;
    QString inproductselfdef8;
    QString inproductselfdef9;
    QString inproductselfdef10;
    QString inproductselfdef11;
    double num = 0.0; // the quantity in its bill's direction (innum or outnum); no column
    QString billname;
    double outnum = 0.0;
    QString productpic;
    int unitid = 0;
    int multunit = 0;
    int multspecs = 0;
    double unitpercent = 1.0;
    int puchaseid = 0;
    QString tradepurchaseno;
    int customersupplyerid = 0;
    double perprice = 0.0;
    double discount = 0.0;
    double totalprice = 0.0;
};

// One instoragebill row.
struct InStorageBillInfo
{
    int instoragebillid = 0;
    QString instoragetitle;
    QString instorageno;
    QString storagename;
    QString addpersion;
    QString asspurchase;
    QString assreturngoods;
    int asspurchaseid = 0;
    int assreturngoodsid = 0;
    int instoragestatus = 0; // 0 not finished, other values finished
    QString intime;
    QString inpersion;
    QString addtime;
    QString summary;
    int intype = 0;
    QString supplyername;
    int supplyerid = 0;
};

// One outstoragebill row.
struct OutStorageBillInfo
{
    int outstoragebillid = 0;
    QString outstoragetitle;
    QString outstorageno;
    QString storagename;
    QString addpersion;
    QString asstradetitle;
    int asstradeid = 0;
    int outstoragestatus = 0; // 0 not finished, 1 finished, 2 not delivered
    QString outtime;
    QString outpersion;
    QString addtime;
    QString summary;
    int outtype = 0;
    QString customername;
    int customerid = 0;
};

// One storage row.
struct StorageNameInfo
{
    int storageid = 0;
    QString storagename;
    QString canprocpersion;
};

// One productcheck row (a product line of a stock check).
struct ProductCheckInfo
{
    int productcheckid = 0;
    int checkstorageid = 0;
    int productid = 0;
    QString productinfo;
    double accnum = 0.0;
    double actualnum = 0.0;
    double disnum = 0.0;
    double perprice = 0.0;
    double totalprice = 0.0;
    QString summary;
};

// One storagecheck row (a stock check).
struct StorageCheckInfo
{
    int storagecheckid = 0;
    QString checktitle;
    QString checktime;
    QString storagename;
    QString checkpersion;
    QString summary;
};

// One computed stock-alert line of a product.
struct StorageRemindInfo
{
    int productid = 0;
    QString productinfo;
    double above = 0.0;     // the upper limit maxnum
    double below = 0.0;     // the lower limit minnum
    double infactnum = 0.0; // the current stock curstoragenum
};

// One computed stock-ledger line of a product in a storage over a period.
struct StorageStockInfo
{
    int productid = 0;
    QString storagename;
    QString productname;
    QString productunit;
    QString productno;
    QString specs;
    QString producttype;
    double orignum = 0.0;   // opening quantity
    double origprice = 0.0; // opening amount
    double innum = 0.0;     // taken in during the period
    double inprice = 0.0;
    double outnum = 0.0; // taken out during the period
    double outpirce = 0.0;
    double lastnum = 0.0; // closing quantity
    double lastprice = 0.0;
};
