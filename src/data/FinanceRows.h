#pragma once

#include <QString>

// Rows of bank accounts, receivables and payables, receipts, payments, advances and fees.

// One planpay row (a supplier pay plan).
struct PayPlanInfo
{
    int planpayid = 0;
    QString planpaytime;
    QString periode;
    double paymoney = 0.0;
    QString responpersion;
    QString addpersion;
    int purchaseid = 0;
    int supplyerid = 0;
    QString supplyer;
    QString purchasetitle;
    int paystatus = 0; // 0 open, 1 finished
    QString summary;
};

// One yingshou row (a receivable plan).
struct YingShouPlanInfo
{
    int yingshouid = 0;
    int customerid = 0;
    int tradeid = 0;
    QString contactname;
    QString compname;
    QString compphone;
    double yinshouprice = 0.0;
    QString owetime;
    QString expectrecvtime;
    int isyingshoufinish = 0; // 0 open, 1 finished
    QString addtime;
    QString responspersion;
    QString addpersion;
    QString summary;
    double expireday = 0.0;
    double expirefees = 0.0;
    QString selltitle;
    QString sellno;
    QString yingshouplancount;
};

// One yingshourecord row (a receipt or a payment).
struct YingShouRecordInfo
{
    int yingshourecordid = 0;
    int yingshouinfoid = 0;
    int customerid = 0;
    int tradeid = 0; // a transactionid when yewutype is 0, a purchaseid when it is 1
    QString compname;
    QString owetime;
    QString addtime;
    QString responspersion;
    QString addpersion;
    QString summary;
    QString sellno;
    QString paymethod;
    QString checkstatus;
    QString checkhead;
    int prepayrecordid = 0;
    QString yingshoutype;
    QString recvno;
    QString recvbankacc;
    int recvbankid = 0;
    int type = 0; // 0 receipt, 1 payment
    double inmoneyrecord = 0.0;
    double outmoneyrecord = 0.0;
    double decpremoney = 0.0;
    int yewutype = 0; // 0 sale, 1 purchase
    double inbankmoney = 0.0;
    double outbankmoney = 0.0;
};

// One fees row.
struct FeeInfo
{
    int feeid = 0;
    int customerid = 0;
    QString compname;
    QString contactorname;
    QString feetype;
    double fee = 0.0;
    QString feestatus;
    QString feetime;
    QString sellpersion;
    QString donepersion;
    QString addpersion;
    QString summary;
};

// One bankaccinfo row with the balances the account view computes.
struct BankAccInfo
{
    int bankaccinfoid = 0;
    QString bankpersion;
    QString accname;
    QString bankname;
    QString bankacc;
    QString childdepartment;
    QString moneytype;
    QString lookpersion; // member names each enclosed in ';'
    QString summary;
    double lastmoney = 0.0; // closing balance
    double origmoney = 0.0; // opening balance
    double inmoney = 0.0;   // income of the period
    double outmoney = 0.0;  // expense of the period
};

// One account-flow line.
struct BankAccDetailInfo
{
    int bankproclistid = 0;
    int bankaccid = 0;
    QString proctime;
    int proctype = 0; // 0 deposit, 1 withdrawal
    double inmoneynum = 0.0;
    double outmoneynum = 0.0;
    QString bankaccname;
    QString addpersion;
    QString summary;
    int fromrecord = 0; // source: 0 bankproclist, 1 a receipt or payment, 2 an advance; no column
    int genid = 0;      // the transfer that wrote the entry; 0 for a direct entry
};

// One bankaccchange row (a transfer between accounts).
struct BankAccChangeInfo
{
    int bankaccchangeid = 0;
    double chanagemoney = 0.0;
    int inbankid = 0;
    QString inbankaccname;
    int outbankid = 0;
    QString outbankaccname;
    QString addpersion;
    QString proctime;
    QString summary;
};

// One prepayshou row (an advance received or paid) with the two amounts the view computes.
struct PrePayShouInfo
{
    int prepayshouid = 0;
    int customerid = 0;
    int tradeid = 0;
    QString sellno;
    QString paymethod;
    QString checkstatus;
    QString checkhead;
    QString compname;
    double preshoumoney = 0.0;
    double prepaymoney = 0.0;
    QString owetime;
    QString responspersion;
    QString addpersion;
    QString summary;
    QString prepayshoutype;
    QString prepayshouno;
    QString assbankacc;
    int assbankid = 0;
    int inouttype = 0; // 0 received, 1 paid
    QString addtime;
    double deductedmoney = 0.0;   // already deducted from the advance
    double deductiblemoney = 0.0; // still deductible
    int yewutype = 0;             // 3 marks a direct deduction
};
